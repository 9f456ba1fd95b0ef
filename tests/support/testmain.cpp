#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // What a test leaves in the station's data folder (remembered field
    // values, error logs) never reaches the user's own.
    QTemporaryDir datos;
    if (qgetenv("RECEPCION_DATA").isEmpty() && datos.isValid())
        qputenv("RECEPCION_DATA", datos.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
