/*
 * Turns typed or scanned text into one article row, in stages that each work on what the stage
 * before left in Codigo. The prefixes and the scale label come off first; then a fixed series of
 * statements is tried until one stands on a row, and the supplier's own codes follow only when
 * none did. The stages share the caller's recordset, so each open replaces the previous result,
 * and its closed state is how a failed read is told from a missing article.
 */
#include "lookup/buscaarticulo.h"

#include "database/db_dll.h"
#include "lookup/buscaregistro.h"
#include "lookup/cons3composicion.h"
#include "lookup/mascarasbalanza.h"
#include "platform/lib/funcionesgenerales.h"
#include "startup/contexto.h"

namespace ModGlobal {

using platform::lib::FuncionesGenerales;

// The quantity goes first because the lot test needs digits on both sides of the A. With conLote,
// "3*12A345" gives Cantidad 3, then Lote "12" and Codigo "345".
void QuitaPrefijosArticulo(QString& Codigo, double& Cantidad, QString& Lote, bool conLote)
{
    // A quantity in front of "*".
    if (Codigo.size() >= 3 && Codigo.contains(u'*')) {
        const qsizetype asterisco = Codigo.indexOf(u'*');
        Cantidad = FuncionesGenerales::TextoAImporte(Codigo.left(asterisco)).ADouble();
        // A zero in front of the asterisk leaves Codigo whole, asterisk included, although
        // Cantidad has already been overwritten with 0.
        if (Cantidad != 0.0)
            Codigo = Codigo.mid(asterisco + 1).trimmed();
    }
    // A lot in front of the letter A.
    if (conLote && Codigo.size() >= 3) {
        const qsizetype a = Codigo.indexOf(u'A', 0, Qt::CaseInsensitive);
        if (a >= 0) {
            const QString antes = Codigo.left(a), despues = Codigo.mid(a + 1);
            if (FuncionesGenerales::EsNumerico(antes) && FuncionesGenerales::EsNumerico(despues)) {
                Lote = antes.trimmed();
                Codigo = despues.trimmed();
            } else if (a == 0 && FuncionesGenerales::EsNumerico(despues)) {
                // A leading A with digits after it means no lot: "A345" empties Lote and leaves
                // "345".
                Lote.clear();
                Codigo = despues.trimmed();
            }
        }
    }
}

bool BuscaArticulo(QString& Codigo, adodb::Recordset& Lrcs, bool SoloLectura, bool& PorCodigoBarra,
                   QString& Descripcion, const QString& CuentaProveedor, QString& UdBase, const QString& IdLista,
                   double& Cantidad, platform::lib::Importe& Importe, QString& Lote, const QString& /*TC*/,
                   int& AvisoUnidad)
{
    UdBase.clear();
    // The length is measured before any prefix comes off, so "3*1" counts as three characters and
    // switches the caller's flag off, while "3*12" keeps it.
    if (Codigo.size() <= 3)
        PorCodigoBarra = false;

    const auto& c = startup::ctx();
    QuitaPrefijosArticulo(Codigo, Cantidad, Lote, c.gAsignacionAutomaticaLoteING || c.gAsignacionAutomaticaLoteINGOP);
    lookup::DecodificaEtiquetaBalanza(Codigo, Cantidad, Importe);

    // Opens one statement; a row leaves its base unit in UdBase.
    auto abre = [&](const QString& sql) {
        const bool fila = AbreConsultaCodigo(sql, Lrcs, SoloLectura);
        if (fila)
            UdBase = FuncionesGenerales::ValorTexto(Lrcs.Value(QStringLiteral("UdBase")));
        return fila;
    };
    // The aliases stand before the view's own columns, so that a read by
    // name finds the base unit and, for the DUN and the further bar codes,
    // the unit of that bar code.
    auto clave = [](const QString& codigo) {
        // The statements below end in an open quote; this supplies the value and the closing one.
        // Escaping comes after the formatting to 25, which therefore works on the code itself and
        // not on its escaped form.
        return lookup::TextoLiteral(FuncionesGenerales::FormateaClave(codigo, 25)) + u'\'';
    };

    const QString porCodigo = QStringLiteral("SELECT IDUNIDAD AS UDBASE,*  FROM V_MA_ARTICULOS WHERE IDARTICULO = '");
    const QString porBarra = QStringLiteral("SELECT IDUNIDAD AS UDBASE,*  FROM V_MA_ARTICULOS WHERE codigobarra =  '");
    auto porOtraBarra = [](const char* unidad, const char* columna) {
        // A bar code stored without a unit of its own falls back on the article's base unit.
        return QStringLiteral("SELECT IDUNIDAD AS UDBASE , ISNULL(%1,IDUNIDAD) AS IDUNIDAD,* FROM V_MA_ARTICULOS WHERE %2 = '")
            .arg(QLatin1String(unidad), QLatin1String(columna));
    };
    // The flag decides only the first statement. The fixed rest covers both cases, so the plain
    // code is tried at the start without the flag and at the end with it. The first statement that
    // yields a row wins.
    const QString cadena[] = {
        PorCodigoBarra ? porBarra : porCodigo,
        porBarra,
        porOtraBarra("UD_TTE", "CODIGOBARRADUN"),
        porOtraBarra("UMCB1", "CODIGOBARRA1"),
        porOtraBarra("UMCB2", "CODIGOBARRA2"),
        porOtraBarra("UMCB3", "CODIGOBARRA3"),
        porOtraBarra("UMCB4", "CODIGOBARRA4"),
        porCodigo,
    };

    // A read that failed (the recordset stays closed) is no missing article:
    // the search stops there.
    auto fallo = [&] { return Lrcs.State() != adodb::adStateOpen; };
    bool encontrado = false;
    for (const QString& sentencia : cadena) {
        if (abre(sentencia + clave(Codigo))) {
            encontrado = true;
            break;
        }
        if (fallo())
            return false;
    }
    if (encontrado) {
        Codigo = Lrcs.Text(QStringLiteral("Idarticulo"));
    } else if (!CuentaProveedor.trimmed().isEmpty()) {
        // Stays true once the price list knows the supplier's code, even if the article row is
        // then not found; the supplier columns are searched only while it is false.
        bool porLista = false;
        if (!IdLista.trimmed().isEmpty()) {
            porLista = abre(QStringLiteral("SELECT IDARTICULO,IDARTICULOPROVEEDOR,idunidad as UdBase FROM V_MA_PRECIOS "
                                           "WHERE IDARTICULOPROVEEDOR = '")
                            + clave(Codigo) + QStringLiteral(" and IDLISTA = '")
                            + lookup::TextoLiteral(FuncionesGenerales::FormateaClave(IdLista.trimmed(), 4))
                            + QStringLiteral("' AND TIPOLISTA = 'C'"));
            // No row lets the search go on to the supplier columns; a closed recordset ends it.
            if (!porLista && fallo())
                return false;
            if (porLista) {
                // Must be read before the next open, which replaces the list row in Lrcs with the
                // article row the caller expects.
                Codigo = Lrcs.Text(QStringLiteral("Idarticulo"));
                encontrado = abre(QStringLiteral("SELECT IDUNIDAD AS UDBASE,*  FROM V_MA_ARTICULOS WHERE idarticulo = '")
                                  + clave(Codigo));
                if (encontrado)
                    Codigo = Lrcs.Text(QStringLiteral("Idarticulo"));
            }
        }
        if (!porLista) {
            encontrado = abre(QStringLiteral("SELECT IDUNIDAD AS UDBASE,*  FROM V_MA_ARTICULOS WHERE CodigoArtProveedor = '")
                              + clave(Codigo) + QStringLiteral(" and CuentaProveedor = '")
                              + lookup::TextoLiteral(CuentaProveedor.trimmed()) + u'\'');
            if (encontrado)
                Codigo = Lrcs.Text(QStringLiteral("Idarticulo"));
        }
    }
    if (encontrado) {
        Descripcion = Lrcs.Text(QStringLiteral("Descripcion"));
        // Asked quietly (mode 1): an article kept for another business unit
        // is still found, and the mode says so (2).
        if (AvisoUnidad == 1) {
            // An article with a blank UNEGOCIO is tied to no unit and leaves the mode at 1.
            const QString unidad = Lrcs.Text(QStringLiteral("UNEGOCIO")).trimmed();
            if (!unidad.isEmpty() && unidad != c.gUNegocio.trimmed())
                AvisoUnidad = 2;
        }
    }
    return encontrado;
}

}  // namespace ModGlobal
