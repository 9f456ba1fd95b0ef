/*
 * Creates an article from a few text fields, with an optional price row, after looking its
 * description up in a web service. CmdMaestro_Click fills Descripcion through ObtenerDescMaestra,
 * and CmdAlta_Click then hands the fields to AltaArticulos, which checks the bar code and price
 * class, computes a code and saves. The outcome travels in public members: pAceptar tells which
 * button closed the window, CodArtNuevo whether an article was created. pIdLista has to be set
 * before CmdAlta_Click for a price row to be written.
 */
#include "vouchers/artalta.h"

#include <cstdio>
#undef EOF
#include "database/db_dll.h"
#include "database/loteprotegido.h"
#include "json/json.h"
#include "lookup/frmcons3.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"
#include "vouchers/valores.h"


namespace vouchers {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

namespace {

const QString kAviso = QStringLiteral("Aviso al Operador");
const QString kNoExiste = QStringLiteral("Actualmente el codigo informado no existe en la base maestra");
// Attempts at a free code when other stations take the ones computed.
constexpr int kIntentosCodigo = 5;

// The state is tested first, so EOF is not asked of a recordset that did not open.
bool HayFila(const adodb::Recordset& rs) { return rs.State() == adodb::adStateOpen && !rs.EOF(); }

// The price classes a price row has (PRECIO1 .. PRECIO10).
bool ClaseValida(const QString& clase)
{
    // The text must equal its number written back, because it is later appended unquoted to a
    // column name: "3" passes, while "03" and "+3" parse as 3 but are refused.
    bool ok = false;
    const int n = clase.toInt(&ok);
    return ok && n >= 1 && n <= 10 && QString::number(n) == clase;
}

}  // namespace

std::function<std::unique_ptr<ServicioCodigos>()>& FabricaServicioCodigos()
{
    // Returned by reference, so assigning to the result replaces the service for every later
    // request.
    static std::function<std::unique_ptr<ServicioCodigos>()> f = &CreaServicioCodigosHttp;
    return f;
}

QString DescripcionDeRespuesta(const QString& respuesta)
{
    QString t = respuesta;
    // An answer such as [{"Descripcion":"Pan"}] becomes a plain object, so both shapes are read
    // the same way.
    t.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    const JSON::Valor v = JSON::LeerJSON(t);
    return v.EsObjeto() ? v.Item(QStringLiteral("Descripcion")).Texto() : QString();
}

ArtAlta::ArtAlta() { Form_Load(); }

void ArtAlta::Form_Load()
{
    if (ModGlobal::Cfg(QStringLiteral("ArticulosPermitealtaAutomatica")).trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0)
        return;
    // Without quick creation the window only tells that the article does not exist.
    FramAltaVisible = false;
    // With Descripcion empty, CmdAlta_Click skips AltaArticulos, so the button now named "Aceptar"
    // only closes the window.
    Codigo.clear();
    Descripcion.clear();
    Precio.clear();
    CmdAltaCaption = QStringLiteral("Aceptar");
}

void ArtAlta::PonerCodigo()
{
    // CodArtNuevo doubles as input here: it brings the proposed code, and is emptied so that it
    // can later carry the code created.
    Codigo = CodArtNuevo.trimmed();
    CodArtNuevo.clear();
}

// pError is only ever set to true, so the caller must pass it as false. Whenever it is set, the
// returned description is empty and Mensaje holds the reason.
QString ArtAlta::ObtenerDescMaestra(const QString& codigo, bool& pError, QString& Mensaje)
{
    LblProceso = QStringLiteral("Consultando Base Maestra...");
    // Repainting comes before the request, so the operator sees the text while waiting. The
    // callback is optional, and calling an empty std::function would throw.
    if (Repinta)
        Repinta();
    if (codigo.trimmed().isEmpty()) {
        Mensaje = QStringLiteral("Debe informar el codigo.");
        ui::MsgBox(QStringLiteral("Debe informar el numero de Codigo de Barras"), ui::vbCritical, kAviso);
        pError = true;
        return QString();
    }
    QString error;
    // The first call gets the factory and the second builds a service, which lives until this
    // statement ends.
    const std::optional<QString> respuesta =
        FabricaServicioCodigos()()->Pide({{QStringLiteral("opcion"), QStringLiteral("GetCodigo")},
                                          {QStringLiteral("codigo"), codigo.trimmed()}},
                                         error);
    if (!respuesta) {
        // No answer: the operator reads why and types the description.
        pError = true;
        Mensaje = error;
        LblProceso = error;
        return QString();
    }
    QString texto = *respuesta;
    texto.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    const QString descripcion = DescripcionDeRespuesta(texto);
    // An answer whose description is missing or blank counts as an article not found.
    if (!texto.trimmed().isEmpty() && !descripcion.trimmed().isEmpty()) {
        LblProceso = QStringLiteral("Encontrado...");
        return descripcion;
    }
    pError = true;
    Mensaje = kNoExiste;
    LblProceso = kNoExiste;
    return QString();
}

void ArtAlta::CmdMaestro_Click()
{
    bool error = false;
    QString mensaje;
    const QString descripcion = ObtenerDescMaestra(Codigo, error, mensaje);
    // LblProceso keeps the reason left by the look-up, and the focus goes to the description so
    // that it can be typed by hand.
    if (error) {
        Descripcion.clear();
        Foco = QStringLiteral("Descripcion");
        return;
    }
    LblProceso = QStringLiteral("Correcto.");
    Descripcion = descripcion;
    Foco = QStringLiteral("Precio");
}

void ArtAlta::CmdAlta_Click()
{
    // Set even when nothing gets created, for example with a blank description, so callers must
    // also look at CodArtNuevo.
    pAceptar = true;
    if (!Descripcion.trimmed().isEmpty())
        AltaArticulos();
    Oculta = true;
}

void ArtAlta::cmdCancelar_Click()
{
    pAceptar = false;
    Oculta = true;
}

long long ArtAlta::ProximoCodigo()
{
    const QVariant maximo = gDB().BuscaMaximo(QStringLiteral("v_ma_articulos"), QStringLiteral("idarticulo"), QVariant(),
                                              QStringLiteral("  SUBSTRING(IDARTICULO,1,1) = ' '"));
    // A maximum of "   41" gives 42; one that is not numeric counts as 0, so numbering starts at
    // 1.
    const QString m = maximo.toString().trimmed();
    return (FuncionesGenerales::EsNumerico(m) ? FuncionesGenerales::TextoALargo(m) : 0) + 1;
}

void ArtAlta::AltaArticulos()
{
    DB_Dll& db = gDB();
    auto literal = [&db](const QString& t) { return db.SQLValue(t, QStringLiteral("'")); };
    // Copied once, so the checks and every attempt below work on the same values.
    const QString barra = Codigo, descripcion = Descripcion, precio = Precio;
    const QString clase = ModGlobal::Cfg(QStringLiteral("ClasePrecioVenta")).trimmed();

    {
        adodb::Recordset rs;
        db.AbrirRecordset(QStringLiteral("SELECT IdArticulo, Descripcion FROM V_MA_ARTICULOS  with(nolock)  WHERE "
                                         "LTRIM(RTRIM(codigobarra)) = ")
                              + literal(barra.trimmed()),
                          rs);
        const bool existe = HayFila(rs);
        // The other article's data is read before the recordset closes, and the question comes
        // after, so no recordset stays open while the operator decides.
        QString otro;
        if (existe)
            otro = rs.Text(QStringLiteral("IdArticulo")).trimmed() + QStringLiteral(" - ")
                   + rs.Text(QStringLiteral("Descripcion")).trimmed();
        if (rs.State() == adodb::adStateOpen)
            db.CierraRecordset(rs);
        if (existe
            && ui::MsgBox(QStringLiteral("Ya existe un articulo con ese codigo de barras.\r\nArticulo ") + otro
                              + QStringLiteral("\r\n¿Ingresarlo igual?"),
                          ui::vbInformation + ui::vbYesNo, kAviso)
                   != ui::vbYes)
            return;
    }
    // The class names the price column written: only a known class is taken.
    if (!ClaseValida(clase)) {
        // This ends the creation even when pIdLista is empty and no price row would be written.
        ui::MsgBox(QStringLiteral("Debe informar la clase de precio por default desde la Configuración General del Sistema"),
                   ui::vbOKOnly);
        return;
    }
    // From here on, a code in CodArtNuevo means that the article was saved; the paths that give up
    // leave it empty.
    CodArtNuevo.clear();

    for (int intento = 0; intento < kIntentosCodigo; ++intento) {
        const QString nuevo = QString::number(ProximoCodigo());
        const QString clave = FuncionesGenerales::FormateaClave(nuevo, 25);
        {
            // This look-up spares a failing insert but reserves nothing: another station can still
            // take the code before the save, which the duplicate key test below handles.
            adodb::Recordset rs;
            db.AbrirRecordset(QStringLiteral("SELECT IdArticulo FROM V_MA_ARTICULOS  with(nolock)  WHERE IdArticulo = ")
                                  + literal(clave),
                              rs);
            const bool tomado = HayFila(rs);
            if (rs.State() == adodb::adStateOpen)
                db.CierraRecordset(rs);
            if (tomado)
                continue;  // taken meanwhile by another station: compute again
        }
        // The article and its price row are written together or not at all.
        QStringList sentencias;
        sentencias << QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo,CodigoBarra,Descripcion,IdUnidad,UsaSerie,"
                                     "UsaLote,Exento,Suspendido) VALUES (")
                          + literal(clave) + u',' + literal(barra) + u',' + literal(descripcion)
                          + QStringLiteral(",'   1',0,0,0,0)");
        if (!pIdLista.isEmpty()) {
            // The row starts with its prices at 0 and the UPDATE then fills the one column the
            // class names, PRECIO3 for class "3". The INSERT must therefore come first.
            sentencias << QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA,Nombre,IdArticulo,ConIVA,Precio1,Precio2,"
                                         "Precio3,Precio4,Precio5,TipoLista) VALUES (")
                              + literal(pIdLista) + u',' + literal(descripcion) + u',' + literal(clave)
                              + QStringLiteral(",1,0,0,0,0,0,'V')");
            sentencias << QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO") + clase + u'='
                              + FuncionesGenerales::TextoAImporte(precio).TextoPlano()
                              + QStringLiteral(" WHERE IDARTICULO=") + literal(clave) + QStringLiteral(" AND IDLISTA=")
                              + literal(pIdLista);
        }
        // A COMMIT lost with the connection: the save's mark tells.
        const QString articulo = QStringLiteral("el alta del artículo ") + nuevo.trimmed() + QStringLiteral(" (")
            + descripcion.trimmed() + QLatin1Char(')');
        // The lambda holds its own copy of the text, so it does not depend on the local variable.
        const database::MarcaDeGrabacion marca(QStringLiteral("el artículo"),
                                               [articulo](DB_Dll&) { return articulo; });
        bool hayError = false;
        long numero = 0;
        QString texto, descripcionError;
        ModGlobal::GActualizarDatoScript(sentencias, hayError, numero, true, false, texto, descripcionError, false,
                                         marca);
        // The code was taken between the look-up and the insert, so the next round computes a new
        // one. Other errors are shown and end the creation.
        if (hayError && numero == adodb::nativeDuplicateKey)
            continue;
        if (hayError) {
            ui::MsgBox(descripcionError.trimmed(), ui::vbOKOnly);
            return;
        }
        // Assigned before the service is called, so the article counts as created whatever the
        // service answers.
        CodArtNuevo = nuevo;
        if (!pIdLista.isEmpty() && !barra.trimmed().isEmpty() && !descripcion.trimmed().isEmpty()) {
            QString error;
            // Sends the new bar code and description to the service. Its answer and error are not
            // examined, since the article is already saved.
            FabricaServicioCodigos()()->Pide({{QStringLiteral("opcion"), QStringLiteral("InsCodigo")},
                                              {QStringLiteral("codigo"), barra},
                                              {QStringLiteral("desc"), descripcion}},
                                             error);
        }
        return;
    }
}

}  // namespace vouchers
