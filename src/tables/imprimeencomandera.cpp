/*
 * Prints a voucher on the station's receipt printer over a serial port, either whole with prices
 * or as a kitchen or bar slip holding just the quantities still to be sent. ImprimeEnComandera
 * finds the printer's record, opens its port, reads lines and header from the database and sends
 * each piece through Envio, which remembers the first failure. The record's "S" marks decide which
 * optional parts are printed. Once the port is open, each exit passes through Termina, which
 * closes it and settles the result. Nothing here records quantities as sent; that is left to the
 * caller.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "tables/imprimeencomandera.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "startup/habitacion.h"
#include "platform/lib/archivoregistros.h"
#include "platform/lib/cp1252.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/importe.h"
#include "platform/serial/puertoserie.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"
#include "stationfiles/archivosestacion.h"

#include <optional>

namespace tables {

namespace {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
using R = stationfiles::RegistroComandera;

// ESC/POS sequences, each sent as one piece.
const QByteArray kAnchoCentrado("\x1b\x21\x20\x0d\x1b\x61\x01", 7);
// The length is given because the sequence holds a zero byte, at which a QByteArray built from a
// plain C string would stop. ESC ! sets the print mode (0x20 is double width, 0 normal) and ESC a
// the alignment: 0 left, 1 centred, 2 right.
const QByteArray kNormalCentrado("\x1b\x21\x00\x0d\x1b\x61\x01", 7);
const QByteArray kNormalDerecha("\x1b\x21\x00\x0d\x1b\x61\x02", 7);
const QByteArray kNormalIzquierda("\x1b\x21\x00\x0d\x1b\x61\x00", 7);
const QByteArray kAnchoDerecha("\x1b\x21\x20\x0d\x1b\x61\x02", 7);
// GS V 0, the full cut; here too the explicit length keeps the final zero.
const QByteArray kCorte("\x1d\x56\x00", 3);

// Width of a priced line and of a kitchen line's description.
constexpr int kAnchoImporte = 33;
// Kitchen and bar descriptions are broken into pieces of this many characters, three at most.
constexpr int kAnchoDescripcion = 27;

// Invalid until EstableceMomentoImpresion sets it, and while invalid the clock is used.
QDateTime gMomento;

const QString kRutina = QStringLiteral("ImprimeEnComandera");

QString Dos(const Importe& i) { return i.Texto(2, false); }

QString TextoDe(const adodb::Recordset& rs, const char* campo)
{
    return FuncionesGenerales::ValorTexto(rs.Value(QLatin1String(campo)));
}
Importe Cantidad(const adodb::Recordset& rs, const char* campo)
{
    return FuncionesGenerales::TextoAImporte(TextoDe(rs, campo));
}

// One order on its way to the port; remembers whether every piece went out.
class Envio {
public:
    // Holds a reference, so the port must outlive this object.
    explicit Envio(platform::serial::PuertoSerie& p) : puerto(p) {}
    void Secuencia(const QByteArray& s) { Pieza(s); }
    // Texts (observations, descriptions, names) go out as text only: a
    // control character in them (an escape, a drawer pulse, a form feed)
    // would reach the printer as a command, so none passes.
    void Linea(const QString& texto)
    {
        QString limpio;
        limpio.reserve(texto.size());
        for (const QChar c : texto)
            if (c.category() != QChar::Other_Control)
                limpio += c;
        // Encoded to one byte per character in code page 1252. The line feed is added after the
        // filter, which would have removed it.
        Pieza(platform::lib::cp1252::Codifica(limpio) + '\n');
    }
    void Vacias(int n)
    {
        for (int i = 0; i < n; ++i) Pieza(QByteArray(1, '\n'));
    }
    bool ok = true;

private:
    void Pieza(const QByteArray& b)
    {
        // After the first failed write nothing more is sent, so the caller can go on to its end
        // and look at `ok` once.
        if (ok && !puerto.Escribe(b)) ok = false;
    }
    platform::serial::PuertoSerie& puerto;
};

void AvisoPuerto(const QString& campoPuerto)
{
    platform::ui::MsgBox(QStringLiteral("Error de Comunicacion con el Puerto seleccionado (") + campoPuerto
                             + QStringLiteral(") verifiquelo y vuelva a intentarlo. EL COMPROBANTE NO SE HA IMPRESO"),
                         platform::ui::vbCritical | platform::ui::vbOKOnly, QStringLiteral("Aviso al operador!!"));
}

// Opens a recordset; a failure goes to the error dialog: retry repeats it,
// ignore goes on without rows; false when the operator leaves.
bool Abre(const QString& sql, adodb::Recordset& rs, bool exigeFila)
{
    // Repeats until the query gives what is needed or the operator decides. With `exigeFila` an
    // empty result counts as a failure too, which is how a missing voucher is reported.
    for (;;) {
        gDB().AbrirRecordset(sql, rs);
        const bool abierto = rs.State() == adodb::adStateOpen;
        if (abierto && (!exigeFila || !rs.EOF())) return true;
        const QString motivo = abierto ? QStringLiteral("No se encontró el comprobante")
                                       : QStringLiteral("No se pudo leer el comprobante");
        const int r = FuncionesGenerales::TrataError(abierto ? 3021 : 3704, motivo, -1, kRutina);
        if (r == 4) continue;
        // Ignoring also returns true, though the recordset may be closed or empty, so callers must
        // test State before EOF and the fields.
        if (r == 5) return true;
        return false;
    }
}

}  // namespace

QString Comandera::Campo(int campo) const { return platform::lib::TextoCampoFijo(campos.value(campo)); }
bool Comandera::Marca(int campo) const { return Campo(campo).compare(QLatin1String("S"), Qt::CaseInsensitive) == 0; }

// Takes the first record of this station whose name matches without regard to case. An empty
// `nombre` takes the station's first named printer; records without a name are skipped.
// `comandera` is written only on success.
bool ExisteComanderaConfigurada(const QString& nombre, Comandera& comandera)
{
    // A missing file is left behind empty (where the folder allows it), as
    // the suite's programs leave it, for the station's printers to be added.
    platform::lib::ArchivoRegistros archivo(platform::lib::Estacion::ArchivoDatos(QLatin1String(R::Archivo)),
                                            R::Largo);
    if (!archivo.Existe()) {
        archivo.Crea();
        return false;
    }
    const QString estacion = platform::lib::Estacion::EquipoUsuario().trimmed();
    const QString buscado = nombre.trimmed();
    for (const QByteArray& registro : archivo.LeeTodos()) {
        Comandera c{R::Formato().Separa(registro)};
        if (c.Campo(R::Estacion).compare(estacion, Qt::CaseInsensitive) != 0) continue;
        const QString suNombre = c.Campo(R::NombreComandera);
        if (suNombre.isEmpty()) continue;
        if (buscado.isEmpty() || suNombre.compare(buscado, Qt::CaseInsensitive) == 0) {
            comandera = c;
            return true;
        }
    }
    return false;
}

// The last nine characters are "$ " and a seven-character amount, so a width of 33 leaves 24 for
// the description, cut or padded. A longer amount is not cut and makes the line wider. The floor
// of 0 matters because QString::left returns the whole text for a negative length.
QString FormateaLineaImporte(const QString& descripcion, const Importe& importe, int ancho)
{
    const int largo = std::max(0, ancho - 9);
    return descripcion.left(largo).leftJustified(largo, QLatin1Char(' ')) + QStringLiteral("$ ")
        + Dos(importe).rightJustified(7, QLatin1Char(' '));
}

// Fixes the printed date and time for all later vouchers; an invalid QDateTime goes back to the
// clock.
void EstableceMomentoImpresion(const QDateTime& momento) { gMomento = momento; }

bool ImprimeEnComandera(const QString& TC, const QString& IdComprobante, const QString& Texto, bool Cocina,
                        bool Barra)
{
    // 1. The printer.
    QString nombre = Texto;
    // The text may come with its "Comandera :" label. If nothing remains after removing it, the
    // station's first named printer is used.
    nombre.replace(QStringLiteral("Comandera :"), QString(), Qt::CaseInsensitive);
    Comandera comandera;
    if (!ExisteComanderaConfigurada(nombre.trimmed(), comandera)) {
        platform::ui::MsgBox(
            QStringLiteral("No se ha configurado una comandera en este equipo, verifiquelo y vuelva a intentarlo!!!"),
            platform::ui::vbCritical | platform::ui::vbOKOnly, QStringLiteral("Aviso al operador!!! - 7"));
        return false;
    }

    // 2. The port.
    const QString campoPuerto = comandera.campos.value(R::Puerto);
    QString puerto = comandera.Campo(R::Puerto);
    puerto.replace(QStringLiteral("COM"), QString(), Qt::CaseInsensitive);
    bool esNumero = false;
    const int numero = puerto.trimmed().toInt(&esNumero);
    // "COM3" and "3" both give 3; an empty field, other text, zero or a negative number is refused
    // before any port is opened.
    if (!esNumero || numero <= 0) {
        FuncionesGenerales::TrataError(8002, QStringLiteral("Número de puerto no válido: ") + campoPuerto, -1,
                                       kRutina);
        return false;
    }
    platform::serial::PuertoSerie salida;
    if (!salida.Abre(QStringLiteral("COM%1").arg(numero))) {
        AvisoPuerto(campoPuerto);
        return false;
    }
    Envio envio(salida);
    const bool completo = !Cocina && !Barra;  // the whole priced voucher
    // Closes the port first, since a failed close also turns a good result into false with a
    // warning. When `bien` is already false no second message is shown, as Abre has already told
    // the operator.
    auto Termina = [&](bool bien) {
        const bool cerrado = salida.Cierra();
        if (bien && (!envio.ok || !cerrado)) {
            AvisoPuerto(campoPuerto);
            return false;
        }
        return bien;
    };

    // 3. The voucher.
    const QString sqlCabecera = QStringLiteral("SELECT * FROM V_MV_CPTE WITH(NOLOCK) WHERE TC = ")
        + database::Literal(TC) + QStringLiteral(" AND IDCOMPROBANTE = ") + database::Literal(IdComprobante);
    // The outer join keeps lines whose article has no row in the article table, and the order by
    // ID keeps the slip in a fixed sequence.
    const QString sqlLineas = QStringLiteral(
        "SELECT V_MV_CpteInsumos.IDARTICULO,V_MV_CpteInsumos.DESCRIPCION,V_MV_CpteInsumos.CANTIDAD,"
        "V_MV_CpteInsumos.Cantidadpreparada,V_MV_CpteInsumos.CANTIDADAFACTURAR, V_MV_CpteInsumos.IMPORTE_S_IVA, "
        "V_MV_CpteInsumos.IMPORTE, v_ma_articulos.Pesable, v_ma_articulos.talledefault FROM V_MV_CPTEINSUMOS "
        "LEFT OUTER JOIN dbo.V_MA_ARTICULOS ON dbo.V_MV_CpteInsumos.IDARTICULO = dbo.V_MA_ARTICULOS.IDARTICULO "
        "WHERE TC = ") + database::Literal(TC) + QStringLiteral(" AND IDCOMPROBANTE = ")
        + database::Literal(IdComprobante) + QStringLiteral(" ORDER BY V_MV_CpteInsumos.ID");
    adodb::Recordset cabecera, lineas;
    // Read before anything is sent, so leaving at this point prints nothing. A voucher without
    // lines is accepted and still gets its heading and foot.
    if (!Abre(sqlLineas, lineas, false)) return Termina(false);

    // 4. The heading.
    if (comandera.Marca(R::ImprimeEncabezado1)) {
        envio.Secuencia(kAnchoCentrado);
        const QString e = comandera.Campo(R::Encabezado1);
        envio.Linea(e.isEmpty() ? ModGlobal::Cfg(QStringLiteral("NOMBRE")) : e);
    }
    if (comandera.Marca(R::ImprimeEncabezado2)) {
        envio.Secuencia(kNormalCentrado);
        const QString e = comandera.Campo(R::Encabezado2);
        envio.Linea(e.isEmpty() ? ModGlobal::Cfg(QStringLiteral("CALLE")) + u' ' + ModGlobal::Cfg(QStringLiteral("NUMERO"))
                                      + QStringLiteral(" - ") + ModGlobal::Cfg(QStringLiteral("LOCALIDAD"))
                                : e);
    }
    envio.Secuencia(kNormalDerecha);
    envio.Vacias(1);
    const QDateTime ahora = gMomento.isValid() ? gMomento : QDateTime::currentDateTime();
    envio.Linea(ahora.toString(QStringLiteral("dd/MM/yy HH:mm")));

    // The header row is needed from here on.
    if (!Abre(sqlCabecera, cabecera, true)) return Termina(false);
    // When the operator ignored a missing header the slip goes on, and DeCabecera gives empty
    // texts instead of reading a row that is not there.
    const bool hayCabecera = cabecera.State() == adodb::adStateOpen && !cabecera.EOF();
    auto DeCabecera = [&](const char* campo) { return hayCabecera ? TextoDe(cabecera, campo) : QString(); };

    const QString idMozo = DeCabecera("IdVendedor").trimmed();
    const QString mozo = idMozo.isEmpty()
        ? QString()
        : gDB().DatosTabla(QStringLiteral("V_TA_VENDEDORES"), idMozo, QStringLiteral("NOMBRE"),
                           QStringLiteral("IdVendedor"), QVariant(8), QString(), true, true);
    // The table, or the room by the number on its door (its name) rather
    // than its code.
    envio.Linea(QStringLiteral("MESA:") + ModGlobal::NumeroHabitacion(DeCabecera("Transporte"))
                + QStringLiteral("  Mozo:") + mozo.left(15).trimmed());
    if (comandera.Marca(R::ImprimeComprobante)) {
        envio.Secuencia(kNormalDerecha);
        envio.Linea(TC + u' ' + IdComprobante);
    }
    if (comandera.Marca(R::ImprimeCliente)) {
        envio.Secuencia(kNormalIzquierda);
        envio.Linea(DeCabecera("Nombre").trimmed());
        envio.Vacias(2);
    }

    // 5 and 6. The lines.
    const bool separado = comandera.Marca(R::DetalleSeparado);
    while (lineas.State() == adodb::adStateOpen && !lineas.EOF()) {
        const QString descripcion = TextoDe(lineas, "Descripcion");
        const Importe unitario = Cantidad(lineas, "Importe");
        Importe cantidad = Cantidad(lineas, "Cantidad");
        bool imprime = true;
        // With 5 ordered and 3 already sent, 2 are printed. Only an exact zero is left out, so a
        // quantity lowered from 3 to 2 after sending prints as -1.
        if (!completo) {
            // The quantity not yet sent; a line without a sent quantity has
            // sent nothing yet.
            cantidad = cantidad - Cantidad(lineas, Cocina ? "Cantidadpreparada" : "CANTIDADAFACTURAR");
            const QString categorias = TextoDe(lineas, "talledefault");
            // The article's `talledefault` must contain "C" for the kitchen or "B" for the bar;
            // one with both letters goes on both slips.
            imprime = !cantidad.EsCero()
                && categorias.contains(Cocina ? QLatin1Char('C') : QLatin1Char('B'), Qt::CaseInsensitive);
        }
        if (imprime) {
            // Two units at 12.50 make 25.00, rounded to cents here for each line.
            const Importe importe = Importe::DeDouble(unitario.ADouble() * cantidad.ADouble()).Redondeado(2);
            const QString detalle =
                QStringLiteral("[") + Dos(cantidad) + QStringLiteral(" X $ ") + Dos(unitario) + QStringLiteral("]");
            // Alignment stays in force until changed, so lines printed without this mark keep the
            // one left by the heading.
            if (separado) envio.Secuencia(kNormalIzquierda);
            if (completo && separado) {
                envio.Linea(detalle);
                envio.Linea(FormateaLineaImporte(descripcion, importe, kAnchoImporte));
            } else if (completo) {
                // Detail and description share 24 characters: a detail of 16, as for 2 units at
                // 12.50, and its space leave 7 for the description.
                envio.Linea(FormateaLineaImporte(detalle + u' ' + descripcion, importe, kAnchoImporte));
            } else {
                envio.Linea(Dos(cantidad) + QStringLiteral("  ") + descripcion.left(kAnchoDescripcion));
                // A description of 70 characters prints as 27, 27 and 16, the later pieces
                // indented under the first; whatever passes 81 is dropped.
                for (int desde = kAnchoDescripcion; desde < 3 * kAnchoDescripcion && desde < descripcion.size();
                     desde += kAnchoDescripcion)
                    envio.Linea(QStringLiteral("      ") + descripcion.mid(desde, kAnchoDescripcion));
            }
        }
        // Runs for skipped lines too, otherwise the loop would stay on the same row.
        lineas.MoveNext();
    }

    // The foot.
    envio.Vacias(2);
    envio.Secuencia(kAnchoDerecha);
    // The total is the header's stored Importe, not a sum of the printed lines. Slips get a blank
    // line in its place.
    if (completo)
        envio.Linea(QStringLiteral("TOTAL $")
                    + FuncionesGenerales::TextoAImporte(DeCabecera("Importe")).Texto(2, false).rightJustified(9));
    else
        envio.Vacias(1);
    envio.Vacias(1);
    if (Cocina) envio.Linea(QStringLiteral("** COCINA **"));
    if (Barra) envio.Linea(QStringLiteral("** BARRA **"));
    envio.Vacias(2);
    if (completo && comandera.Marca(R::ImprimePie)) {
        envio.Secuencia(kNormalCentrado);
        envio.Linea(comandera.Campo(R::Pie));
    }
    // Feeds the last text forward before the paper is cut.
    envio.Vacias(3);
    envio.Secuencia(kCorte);
    // The result is still false if any write failed along the way.
    return Termina(true);
}

}  // namespace tables
