#include "support/textopdf.h"

#include <QProcess>

namespace testsupport {

QString TextoPdf(const QString& archivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), archivo,
                                          QStringLiteral("-")});
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<sin pdftotext>");
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

}  // namespace testsupport
