#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "printing/correocomprobante.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"

#include <QFile>
#include <QVariant>

namespace printing {

namespace {

bool Marca(const QVariant& v)
{
    if (v.isNull()) return false;
    const QString t = v.toString().trimmed();
    return t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || (v.typeId() == QMetaType::Bool && v.toBool());
}

}  // namespace

QString ObtieneMailsCuenta(const QString& TC, const QString& Cuenta)
{
    const QString tipo = TC.trimmed().toUpper();
    static const QStringList kPagosCobros = {QStringLiteral("PG"), QStringLiteral("OPG"), QStringLiteral("PGFP"),
                                             QStringLiteral("CB"), QStringLiteral("CBFP"), QStringLiteral("CBCT")};
    QString r;
    adodb::Recordset rs;
    gDB().AbrirRecordset(QStringLiteral("Select * from ma_contactos where mailPGCB = 1 and CuentaRel = ")
                             + database::Literal(Cuenta) + QStringLiteral(" and email <> ''"),
                         rs);
    if (rs.State() == adodb::adStateOpen) {
        while (!rs.EOF()) {
            bool toma;
            if (kPagosCobros.contains(tipo)) toma = Marca(rs.Value(QStringLiteral("MAILPGCB")));
            else if (tipo == QLatin1String("OT")) toma = Marca(rs.Value(QStringLiteral("MAILOT")));
            else if (tipo == QLatin1String("OC")) toma = Marca(rs.Value(QStringLiteral("MAILOC")));
            else toma = !platform::lib::FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("eMail"))).isEmpty();
            if (toma)
                r += platform::lib::FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("eMail")))
                    + QLatin1Char(';');
            rs.MoveNext();
        }
    }
    gDB().CierraRecordset(rs);

    if (r.trimmed().isEmpty())
        r = gDB().DatosTabla(QStringLiteral("ma_cuentasadic"), Cuenta, QStringLiteral("mail"), QStringLiteral("Codigo"),
                             8, QString(), true, false);
    if (!r.trimmed().isEmpty() && r.trimmed().endsWith(QLatin1Char(';'))) r = r.trimmed().chopped(1);
    return r;
}

void GeneraPiePaginaHTML(QString& ruta)
{
    const QString carpeta = platform::lib::Estacion::CarpetaTemporal();
    for (;;) {
        QString error;
        const QString archivo = carpeta + QStringLiteral("/PiePag.htm");
        if (platform::lib::Estacion::AseguraCarpetaPrivada(carpeta, &error)) {
            QFile f(archivo);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                // The company's name is text of the page: escaped. The page
                // is UTF-8, as its head declares and as the mail window and
                // the mail's body read it.
                const QStringList lineas = {
                    QStringLiteral("<HTML>"), QStringLiteral("<HEAD>"), QStringLiteral("<META charset=\"utf-8\">"),
                    QStringLiteral("</HEAD>"),
                    QStringLiteral("<BODY>"), QStringLiteral("<BR>"),
                    QStringLiteral("<B>") + ModGlobal::Cfg(QStringLiteral("NOMBRE")).toHtmlEscaped()
                        + QStringLiteral("</B><BR>"),
                    QStringLiteral("<BR>"), QStringLiteral("<BR>"), QStringLiteral("</BODY>"),
                    QStringLiteral("</HTML>")};
                QByteArray contenido;
                for (const QString& l : lineas) contenido += l.toUtf8() + "\r\n";
                if (f.write(contenido) == contenido.size() && f.flush()) {
                    f.close();
                    ruta = archivo;
                    return;
                }
                error = f.errorString();
            } else {
                error = f.errorString();
            }
        }
        const int r = platform::lib::FuncionesGenerales::TrataError(75, error, -1, QString());
        if (r != platform::ui::vbRetry) return;
    }
}

}  // namespace printing
