#include "pages/escritorhtml.h"

#include "database/textosql.h"
#include "numbering/plancuentas.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace pages {

using platform::lib::Estacion;

QString CarpetaPaginas()
{
    const QString carpeta = Estacion::CarpetaTemporal();
    Estacion::AseguraCarpetaPrivada(carpeta);
    return platform::lib::FuncionesGenerales::AgregaBarra(carpeta);
}

QString Texto(const QString& valor) { return valor.toHtmlEscaped(); }

QByteArray ArchivoPagina::Bytes(const QString& texto)
{
    QByteArray b;
    b.reserve(texto.size() + 2);
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
            b.append(static_cast<char>(u));
        else
            b.append("&#" + QByteArray::number(u) + ';');
    }
    b.append("\r\n");
    return b;
}

bool ArchivoPagina::Abre(const QString& ruta)
{
    Cierra();
    error_.clear();
    const QString carpeta = QFileInfo(ruta).absolutePath();
    if (!Estacion::AseguraCarpetaPrivada(carpeta, &error_))
        return false;
    f_.setFileName(ruta);
    if (!f_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error_ = f_.errorString();
        return false;
    }
    return true;
}

bool ArchivoPagina::Linea(const QString& texto)
{
    if (!error_.isEmpty())
        return false;
    if (!f_.isOpen()) {
        error_ = QStringLiteral("El archivo no está abierto");
        return false;
    }
    const QByteArray b = Bytes(texto);
    if (f_.write(b) != b.size()) {
        error_ = f_.errorString();
        return false;
    }
    return true;
}

bool ArchivoPagina::Cierra()
{
    if (!f_.isOpen())
        return error_.isEmpty();
    if (!f_.flush() && error_.isEmpty())
        error_ = f_.errorString();
    f_.close();
    return error_.isEmpty();
}

QString LineaTitulo(const QString& titulo)
{
    return QStringLiteral("<TABLE Border=0 CellPadding=3 CellSpacing=0 WIDTH=100%><TR CLASS=TableTitulo><td ALIGN=center >")
        + Texto(titulo) + QStringLiteral("</td><TD ALIGN=right ></td></TR></TABLE>&nbsp");
}

QString CondicionTexto(const QString& campo, const QString& valor)
{
    if (valor.contains(QLatin1Char('*')) || valor.contains(QLatin1Char('%'))) {
        QString patron = valor;
        patron.replace(QLatin1Char('*'), QLatin1Char('%'));
        return QStringLiteral("  ") + campo + QStringLiteral(" like ") + database::Literal(patron);
    }
    return QStringLiteral("  ") + campo + QStringLiteral(" = ") + database::Literal(valor);
}

QString CondicionDesde(const QString& campo, const QString& fecha)
{
    return campo + QStringLiteral(">=") + platform::lib::FuncionesGenerales::FechaSQL(fecha);
}

QString CondicionHasta(const QString& campo, const QString& fecha)
{
    using platform::lib::FuncionesGenerales;
    const QDateTime hasta = FuncionesGenerales::LeeFecha(fecha);
    return campo + QStringLiteral("<")
        + FuncionesGenerales::FechaSQL(hasta.isValid() ? QDateTime(hasta.date().addDays(1), QTime(0, 0)) : QDateTime());
}

bool EscribePagina(const QString& ruta, const std::function<bool(ArchivoPagina&)>& escribe)
{
    for (;;) {
        ArchivoPagina pagina;
        if (pagina.Abre(ruta) && escribe(pagina) && pagina.Cierra())
            return true;
        QString error = pagina.Error();
        pagina.Cierra();
        if (error.isEmpty())
            error = QStringLiteral("No se pudo leer la consulta de la página");
        if (platform::lib::FuncionesGenerales::TrataError(75, error, -1, QStringLiteral("Generar")) != 4)
            return false;
    }
}

QString CabeceraHTML(const QString& titulo, bool conMarcos, const QString& hoja)
{
    QString producto = QCoreApplication::applicationName();
    if (producto.isEmpty())
        producto = QStringLiteral("recepcion");
    QString h = QStringLiteral("<HTML><HEAD>");
    h += QStringLiteral("<META NAME=\"GENERATOR\" CONTENT=\"") + producto.toHtmlEscaped() + QStringLiteral("\">");
    h += QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">");
    h += QStringLiteral("<!-- ") + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral("-->");
    h += QStringLiteral("<TITLE> ") + titulo.toHtmlEscaped() + QStringLiteral("</TITLE>");
    h += QStringLiteral("<LINK REL =\"stylesheet\" TYPE=\"text/css\" HREF=\"") + hoja.toHtmlEscaped()
        + QStringLiteral("\" TITLE=\"Style\">");
    h += QStringLiteral("</HEAD>");
    if (!conMarcos)
        h += QStringLiteral("<BODY>");
    return h;
}

QStringList LineasEstilo(bool conTableRow2)
{
    QStringList l = {
        QStringLiteral("/* Define colores, fuentes y atributos de estilo  */"),
        QStringLiteral("/* Background de página */"),
        QStringLiteral("body { background-color: #FFFFFF }"),
        QStringLiteral("/* Colores de los enlaces */"),
        QStringLiteral("A:active { COLOR: red; text-decoration: none}"),
        QStringLiteral("A:link { COLOR: black; text-decoration: none }"),
        QStringLiteral("A:visited { COLOR: black; text-decoration: none }"),
        QStringLiteral("A {COLOR: black; text-decoration: none }"),
        QStringLiteral("/* Colores generales */"),
        QStringLiteral(".Header { background: #EEEEEE; font-size: 17; FONT-WEIGHT: bolder; color: black;}"),
        QStringLiteral(".SubroutineHeader { COLOR: #3333cc; FONT-SIZE: 15; FONT-WEIGHT: bolder; Text-Decoration: Underline;}"),
        QStringLiteral("/* Colores de tabla */"),
        QStringLiteral(".TableTitulo{ background: #000066; font-size: 11; FONT-FAMILY: Verdana; Text-Decoration: Bold; color: #FFFFFF; }"),
        QStringLiteral(".TableCaption { background: #000066; font-size: 10; FONT-FAMILY: Verdana; color: #FFFFFF;}"),
        QStringLiteral(".TableSubcaption { background: #EEEEEE; font-size: 12; FONT-WEIGHT: bolder; color: #AA00AA;}"),
        QStringLiteral(".TableDetalles{ Border=0 CellPadding=3 CellSpacing=1;}"),
        QStringLiteral(".TableRow{ background: #34cccc; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
        QStringLiteral(".TableRow2{ background: #EEEEEE; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
        QStringLiteral(".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
        QStringLiteral(".TableRowColor { background: #FFFFFF; }"),
        QStringLiteral(".RowHeader { background: #EEEEFF;}"),
        QStringLiteral(".TableCABDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}"),
        QStringLiteral(".TableRowDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Italic;}"),
        QStringLiteral(".TableCabeceraCaption{ font-size: 11; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}"),
        QStringLiteral(".TableCabeceraValor{ font-size: 10; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}"),
        QStringLiteral(".TableCABpIE{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}"),
        QStringLiteral("/* Barra de navegación */"),
        QStringLiteral(".BotonEnabled {background-color:#EEEEFF; color:#0000FF;}"),
        QStringLiteral(".BotonDisabled {background-color:#CCCCFF; color:#000000;}"),
    };
    if (!conTableRow2)
        l.removeAt(17);
    return l;
}

bool EscritorHTML::writeStyleCSS(const QString& carpeta, QString* error) const
{
    ArchivoPagina f;
    const QString ruta = platform::lib::FuncionesGenerales::AgregaBarra(carpeta) + QString::fromLatin1(kHojaEstilo);
    bool ok = f.Abre(ruta);
    if (ok)
        for (const QString& l : LineasEstilo(ConTableRow2()))
            ok = ok && f.Linea(l);
    ok = f.Cierra() && ok;
    if (!ok && error)
        *error = f.Error();
    return ok;
}

NivelCuenta NivelDeLargo(int largo, const int (&fin)[6])
{
    if (largo == 0)
        return {"#f9aba9", fin[0], 0};
    if (largo == fin[0])
        return {"#f9aba9", fin[1], 0};
    if (largo <= fin[1])
        return {"#f0aaa8", fin[2], fin[0]};
    if (largo <= fin[2])
        return {"#f0bab7", fin[3], fin[1]};
    if (largo <= fin[3])
        return {"#f0cac6", fin[4], fin[2]};
    if (largo <= fin[4])
        return {"#ffcac4", fin[5], fin[3]};
    if (largo <= fin[5])
        return {"#ffcac3", fin[5], fin[4]};
    return {"#f0cac0", fin[5], fin[5]};
}

namespace {

NivelCuenta NivelConfigurado(const QString& cuenta)
{
    ast::PlanCuentas plan;
    plan.CargaDigitosPlanCuentas();
    plan.CargaNivelesPlanCuentas();
    int fin[6];
    for (int i = 0; i < 6; ++i)
        fin[i] = ast::gNivelesPlanCuentas().Fin[static_cast<size_t>(i)];
    return NivelDeLargo(static_cast<int>(cuenta.size()), fin);
}

}  // namespace

QString EscritorHTML::ObtenerColorNivel(const QString& cuenta) const
{
    return QString::fromLatin1(NivelConfigurado(cuenta).color);
}

int EscritorHTML::ObtenerProximaCuenta(const QString& cuenta) const { return NivelConfigurado(cuenta).proxima; }

int EscritorHTML::ObtenerAnteriorCuenta(const QString& cuenta) const { return NivelConfigurado(cuenta).anterior; }

}  // namespace pages
