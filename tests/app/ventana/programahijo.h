// The program itself (app::Programa, with the scripted operator of
// programa_guionado) run as a process of its own, with a data folder and a
// temporary folder of its own, and what it writes read as it goes.
#pragma once

#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <string>

namespace programatest {

struct ProgramaHijo {
    // Starts it with `argumentos` (its options, "--" and its command line);
    // `extra` adds variables to the environment it inherits.
    bool Arranca(const QStringList& argumentos, const QProcessEnvironment& extra = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RECEPCION_DATA", datos.path());
        env.insert("TMPDIR", temporal.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert(extra);
        proceso.setProcessEnvironment(env);
        proceso.setProcessChannelMode(QProcess::SeparateChannels);
        proceso.start(PROGRAMA_GUIONADO, argumentos);
        return proceso.waitForStarted();
    }
    // What it wrote, read until `hasta` holds or it ended (a generous
    // guard, not a measure).
    bool Lee(const std::function<bool()>& hasta)
    {
        for (int i = 0; i < 1800 && !hasta() && proceso.state() == QProcess::Running; ++i) {
            proceso.waitForReadyRead(100);
            salida += QString::fromUtf8(proceso.readAllStandardOutput());
        }
        salida += QString::fromUtf8(proceso.readAllStandardOutput());
        return hasta();
    }
    // What it wrote, and the end of its standard error, for a failure's message.
    std::string Relato()
    {
        return salida.toStdString() + "\n--- stderr ---\n" + proceso.readAllStandardError().right(3000).toStdString();
    }

    QTemporaryDir datos, temporal;
    QProcess proceso;
    QString salida;
};

}  // namespace programatest
