// The page view: what it shows of a page file.
#include "platform/ui/vistapagina.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

using platform::ui::VistaPagina;

namespace {

QString Escribe(const QTemporaryDir& dir, const QByteArray& contenido)
{
    const QString ruta = dir.filePath(QStringLiteral("pagina.htm"));
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(contenido);
    return ruta;
}

// A no-break space without its semicolon (the pages' title lines end so) is
// shown as a space, wherever it stands; a stored text that reads "&nbsp"
// (escaped in the page) is still shown as written.
TEST(VistaPagina, EspacioSinPuntoYComaNoSeMuestraComoTexto)
{
    QTemporaryDir dir;
    VistaPagina v;
    const QString ruta = Escribe(
        dir, "<html><body><TABLE><TR><td>Control</td></TR></TABLE>&nbsp\r\n"
             "&nbsp<TABLE><TR><td>Caja</td></TR></TABLE>&nbsp <p>a&nbsp;b Cliente &amp;nbsp\xe1</p></body></html>\r\n");
    ASSERT_TRUE(v.Navega(ruta));
    const QString texto = v.toPlainText();
    EXPECT_EQ(texto.count(QStringLiteral("&nbsp")), 1) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Cliente &nbsp\u00e1"))) << texto.toStdString();
    EXPECT_GE(v.document()->toRawText().count(QChar(0xA0)), 3) << texto.toStdString();
    EXPECT_EQ(v.Archivo(), QFileInfo(ruta).absoluteFilePath());
}

}  // namespace
