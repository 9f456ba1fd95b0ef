/*
 * Works out which room icons a sector of the salon shows and keeps their places on the screen in
 * TA_CONFIG_FORM. Formulario() turns the sector into the form name under which its layout is
 * stored, and loading and saving both use it, so they meet on the same rows. A blank sector name
 * is replaced by the default one in the caller's own string. An icon's place is stored as two
 * rows, LEFT and TOP, tied to the icon by its key. Saves never overlap: a request arriving during
 * one is kept and run by it afterwards.
 */
#include "rooms/salon.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/importe.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "startup/habitacion.h"
#include "startup/modglobal.h"

#include <algorithm>
#include <cmath>

#undef EOF

namespace rooms {

using database::Literal;
using platform::lib::FuncionesGenerales;

namespace {

bool IgualSalon(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

void PoneDefault(QString& nombre)
{
    if (nombre.trimmed().isEmpty())
        nombre = QString::fromLatin1(Salon::kDefault);
}

bool EsDefault(const QString& nombre) { return IgualSalon(nombre, QString::fromLatin1(Salon::kDefault)); }

// A room number of the salon: a whole number of 16 bits.
bool Numero16(double valor, int& numero)
{
    // Rounds before checking the range, so 32767.4 is accepted as 32767 while 32768 is refused. On
    // refusal `numero` keeps its earlier value.
    const double r = std::nearbyint(valor);
    if (!std::isfinite(r) || r < -32768 || r > 32767)
        return false;
    numero = static_cast<int>(r);
    return true;
}

// The rooms of the hotel: their names by trimmed code, and how many there
// are (1 when there are none).
struct Habitaciones {
    // Keys are trimmed and upper-cased; Iconos() looks them up by the plain digits of a room
    // number.
    QHash<QString, QString> nombres;
    int cantidad = 1;
};

Habitaciones LeeHabitaciones()
{
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT IdHabitacion, Nombre FROM H_MA_HABITACIONES"), rs, &db.gCnn);
    Habitaciones h;
    int cantidad = 0;
    for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
        ++cantidad;
        const QString codigo = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
        h.nombres.insert(codigo.toUpper(), FuncionesGenerales::ValorTexto(rs.Value(1L)));
    }
    db.CierraRecordset(rs);
    // A count beyond 16 bits is treated like no rooms at all: 40 rooms give 40, none gives 1 and
    // 40000 gives 1.
    if (cantidad > 32767)
        cantidad = 0;
    h.cantidad = cantidad > 0 ? cantidad : 1;
    return h;
}

}  // namespace

QString Salon::Formulario(QString& NombreSector)
{
    PoneDefault(NombreSector);
    const QString ventana = QString::fromLatin1(kVentana);
    // The default sector uses the window's bare name; another sector's name is appended exactly as
    // given, inner and outer spaces included.
    return EsDefault(NombreSector) ? ventana : ventana + NombreSector;
}

QList<IconoSalon> Salon::Iconos(QString& NombreSector, const std::vector<SectorSalon>& sectores)
{
    PoneDefault(NombreSector);
    const Habitaciones habitaciones = LeeHabitaciones();
    QList<IconoSalon> iconos;
    QHash<QString, bool> claves;
    // The first icon for a number wins. In the default sector the rooms 1 to `cantidad` go in
    // first, so with 10 rooms and a default sector row of 8 to 12 only 11 and 12 are added with
    // the sector's text and image.
    auto agrega = [&](int n, bool enSector) {
        const QString codigo = QString::number(n);
        const QString clave = u'M' + codigo;
        if (claves.contains(clave))
            return;
        claves.insert(clave, true);
        IconoSalon i;
        i.Clave = clave;
        i.Habitacion = codigo;
        i.Numero = ModGlobal::NumeroMostrado(codigo, habitaciones.nombres.value(codigo));
        i.Texto = enSector ? i.Numero + QStringLiteral(" - L") : i.Numero;
        i.Imagen = enSector ? 2 : 11;
        i.ToolTip = QStringLiteral("  Libre");
        iconos << i;
    };
    if (EsDefault(NombreSector)) {
        for (int n = 1; n <= habitaciones.cantidad; ++n)
            agrega(n, false);
    }
    for (const SectorSalon& s : sectores) {
        if (!IgualSalon(s.Descripcion, NombreSector))
            continue;
        int desde = 0, hasta = 0;
        // A row with a bound that is zero or outside 16 bits is skipped whole; one whose start is
        // above its end adds nothing. Several rows with the same description all contribute.
        if (!Numero16(SectorSalon::Numero(s.MesaDesde), desde) || !Numero16(SectorSalon::Numero(s.MesaHasta), hasta)
            || desde == 0 || hasta == 0)
            continue;
        for (int n = desde; n <= hasta; ++n)
            agrega(n, true);
    }
    // OrdenPorNumero returns positions in this list, which can index `iconos` only because both
    // are in the same order. The sort goes by the number shown, not by the key.
    QStringList numeros;
    for (const IconoSalon& i : iconos)
        numeros << i.Numero;
    QList<IconoSalon> ordenados;
    ordenados.reserve(iconos.size());
    for (const qsizetype k : ModGlobal::OrdenPorNumero(numeros))
        ordenados << iconos[k];
    return ordenados;
}

QHash<QString, QPointF> Salon::Posiciones(QString& NombreSector)
{
    const QString formulario = Formulario(NombreSector);
    QHash<QString, QPointF> posiciones;
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    // Reading by ID makes the later row win when a coordinate is stored twice for the same icon.
    db.AbrirRecordset(QStringLiteral("SELECT DATAFIELD, PROPIEDAD, VALOR FROM TA_CONFIG_FORM WHERE FORMULARIO=")
                          + Literal(formulario)
                          + QStringLiteral(" AND TIPOOBJETO='LISTVIEW' AND NOMBRE='LVWDB' ORDER BY ID"),
                      rs, &db.gCnn);
    for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
        const QString clave = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
        const QString propiedad = FuncionesGenerales::ValorTexto(rs.Value(1L)).trimmed();
        double valor = 0;
        if (clave.isEmpty() || !LeeCoordenada(FuncionesGenerales::ValorTexto(rs.Value(2L)), valor))
            continue;
        // An icon without stored rows keeps the place the view gives it; an
        // icon with one coordinate stored keeps the other one at 0.
        if (propiedad.compare(QLatin1String("LEFT"), Qt::CaseInsensitive) == 0)
            posiciones[clave].setX(valor);
        else if (propiedad.compare(QLatin1String("TOP"), Qt::CaseInsensitive) == 0)
            posiciones[clave].setY(valor);
    }
    db.CierraRecordset(rs);
    return posiciones;
}

QString Salon::LiteralCoordenada(double valor)
{
    // The text goes unquoted into the VALUES list, where a decimal comma would be read as the
    // start of another value.
    return platform::lib::Importe::DeDouble(valor).TextoPlano();
}

bool Salon::LeeCoordenada(const QString& texto, double& valor)
{
    QString t = texto.trimmed();
    // Both "12,5" and "12.5" give 12.5. A text with both signs, such as "1.234,5", ends up with
    // two points and is refused, as is an empty one. `valor` is overwritten even then, so it
    // counts only when the result is true.
    t.replace(u',', u'.');
    bool ok = false;
    valor = t.toDouble(&ok);
    return ok && std::isfinite(valor);
}

// The statements replace a whole layout and depend on their order: the old rows go first, then two
// inserts per icon, so three icons give seven statements. An empty list leaves only the DELETE,
// which clears the layout.
QStringList Salon::SentenciasGrabacion(const QString& formulario, const QList<PosicionIconoSalon>& iconos)
{
    const QString f = Literal(formulario);
    QStringList sentencias;
    sentencias << QStringLiteral("DELETE FROM TA_CONFIG_FORM WHERE FORMULARIO=") + f
                      + QStringLiteral(" AND TIPOOBJETO='LISTVIEW'");
    const QString cabeza = QStringLiteral("INSERT INTO TA_CONFIG_FORM (FORMULARIO,TIPOOBJETO,NOMBRE,DATAFIELD,PROPIEDAD,"
                                          "VALOR) VALUES(")
        + f + QStringLiteral(",'LISTVIEW','LVWDB',");
    for (const PosicionIconoSalon& i : iconos) {
        const QString clave = Literal(i.Clave);
        sentencias << cabeza + clave + QStringLiteral(",'LEFT',") + LiteralCoordenada(i.Left) + u')';
        sentencias << cabeza + clave + QStringLiteral(",'TOP',") + LiteralCoordenada(i.Top) + u')';
    }
    return sentencias;
}

bool Salon::GrabarPosicionesSalon(QString& NombreSector, const std::function<QList<PosicionIconoSalon>()>& posiciones)
{
    PoneDefault(NombreSector);
    // False here means only that this request has not been saved yet. One request is kept, so a
    // newer one replaces it. The function is stored instead of its result, so the positions are
    // taken when the save really runs.
    if (grabando_) {
        // The running save is not interrupted: this one follows it.
        pendiente_ = true;
        nombrePendiente_ = NombreSector;
        posicionesPendientes_ = posiciones;
        return false;
    }
    grabando_ = true;
    bool ok = Graba(NombreSector, posiciones ? posiciones() : QList<PosicionIconoSalon>());
    while (pendiente_) {
        // The flag is cleared and the request is taken out of the members before saving, because a
        // further request during Graba() fills them again and gives the loop another turn. The
        // outer call returns the result of the last save.
        pendiente_ = false;
        QString nombre = nombrePendiente_;
        const auto siguiente = std::move(posicionesPendientes_);
        posicionesPendientes_ = nullptr;
        ok = Graba(nombre, siguiente ? siguiente() : QList<PosicionIconoSalon>());
    }
    grabando_ = false;
    return ok;
}

bool Salon::Graba(QString& NombreSector, const QList<PosicionIconoSalon>& iconos)
{
    // Runs the whole replacement as one script and, if that reports an error, tells the operator
    // before returning false. The message names the sector only when it is not the default one.
    const QString formulario = Formulario(NombreSector);
    bool hayError = false;
    long numero = 0;
    QString texto, descripcion;
    ModGlobal::GActualizarDatoScript(SentenciasGrabacion(formulario, iconos), hayError, numero, false, false, texto,
                                     descripcion, false);
    if (!hayError)
        return true;
    // The stored layout stays as it was; the icons on the screen keep their
    // places, so the operator can save again.
    platform::ui::MsgBox(QStringLiteral("No se pudo grabar la ubicación de las habitaciones del salón ")
                             + (EsDefault(NombreSector) ? QString() : QStringLiteral("(sector ") + NombreSector
                                                                          + QStringLiteral(") "))
                             + QStringLiteral(": ") + descripcion.trimmed(),
                         platform::ui::vbCritical, QStringLiteral("Atención"));
    return false;
}

}  // namespace rooms
