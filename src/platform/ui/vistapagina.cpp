#include "platform/ui/vistapagina.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace platform::ui {


VistaPagina::VistaPagina(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("wbExplorer"));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { Pulsa(url.toString()); });
}

void VistaPagina::Pulsa(const QString& enlace)
{
    if (Enrutador && Enrutador(enlace))
        return;
    // A link the router lets through is an ordinary page of the folder.
    QString destino = enlace;
    const QUrl url(enlace);
    if (url.isLocalFile())
        destino = url.toLocalFile();
    else if (url.isRelative() && !archivo_.isEmpty())
        destino = QFileInfo(archivo_).absolutePath() + QLatin1Char('/') + enlace;
    Carga(destino);
}

bool VistaPagina::Navega(const QString& destino)
{
    const QString url = destino == QLatin1String("about:blank") ? destino
                                                                  : QStringLiteral("file://") + destino;
    if (Enrutador && Enrutador(url))
        return false;
    return Carga(destino);
}

bool VistaPagina::Carga(const QString& destino)
{
    if (destino == QLatin1String("about:blank")) {
        archivo_.clear();
        clear();
        return true;
    }
    QFile f(destino);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The pages declare ISO-8859-1 and hold nothing outside it (other
    // characters are written as character references).
    QString html = QString::fromLatin1(f.readAll());
    // A no-break space written without its closing semicolon (as the pages'
    // title lines end) is a no-break space, as browsers read it; the view's
    // own reader would show its name.
    static const QRegularExpression espacioSinCierre(QStringLiteral("&nbsp(?![;A-Za-z0-9])"));
    html.replace(espacioSinCierre, QStringLiteral("&nbsp;"));
    archivo_ = QFileInfo(destino).absoluteFilePath();
    const QString carpeta = QFileInfo(archivo_).absolutePath();
    setSearchPaths({carpeta});
    document()->setBaseUrl(QUrl::fromLocalFile(carpeta + QLatin1Char('/')));
    setHtml(html);
    return true;
}

}  // namespace platform::ui
