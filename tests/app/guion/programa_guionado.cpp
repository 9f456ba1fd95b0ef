// The program run with a scripted operator, for tests that start it as a
// process of its own and read how it ended.
//
//   programa_guionado [--anula] [--abre] [--pantalla] -- "@Server=...;@DbName=...;"
//
// Every question is written to the standard output as one line
// ("MsgBox<TAB>title<TAB>text", "Ventana<TAB>name<TAB>its status bar", ...)
// as it is asked.
// Message boxes get the reply of Escape (with --anula, Abort where the box
// offers it); windows are built, shown and left with Escape; input boxes,
// file dialogs and date pickers are cancelled.
//
// With --abre the cash opening, where it is shown, is accepted (Enter on the
// proposed date, Enter on ">>") and the program runs on as at a station
// whose operator is away: once the control window is up, the station holds
// its fiscal claim (as a fiscal close takes it), writes
// "FECHA<TAB>the operating date it works on" and "LISTA<TAB>its claim's name", and
// asks a question of its own on the screen; from then on every question is
// shown on the screen (and written out as it is asked), where nobody
// answers it. The answer its own question got is written as
// "RESPUESTA<TAB>reply".
//
// With --pantalla every question is shown on the screen from the start,
// where nobody answers it (written out as it is asked).
#include "app/programa.h"
#include "controlwindow/frmcrtolhotel.h"
#include "database/db_dll.h"
#include "generation/pendientefiscal.h"
#include "platform/ui/operador.h"
#include "platform/ui/operadorqt.h"
#include "platform/ui/ventanaconservada.h"
#include "startup/contexto.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using namespace platform::ui;

void Linea(const QString& tipo, const QString& a, const QString& b = QString())
{
    QString t = tipo + QLatin1Char('\t') + a + QLatin1Char('\t') + b;
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fputs((t + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

class CartelMudo final : public Cartel {
public:
    void Texto(const QString&) override {}
    bool Cancelado() override { return false; }
};

class OperadorDeGuion final : public Operador {
public:
    bool anula = false;
    bool abre = false;
    bool enPantalla = false;
    // The questions go to the screen, where nobody answers them.
    Operador* pantalla = nullptr;

    int MsgBox(const QString& prompt, int buttons, const QString& title) override
    {
        Linea(QStringLiteral("MsgBox"), title, prompt);
        if (pantalla)
            return pantalla->MsgBox(prompt, buttons, title);
        if (anula && RespuestasDe(buttons).contains(vbAbort))
            return vbAbort;
        return RespuestaEscape(buttons);
    }
    bool InputBox(const QString& prompt, const QString& title, QString& valor) override
    {
        Linea(QStringLiteral("InputBox"), title, prompt);
        return pantalla && pantalla->InputBox(prompt, title, valor);
    }
    bool InputBoxOculto(const QString& prompt, const QString& title, QString& valor) override
    {
        Linea(QStringLiteral("InputBoxOculto"), title, prompt);
        return pantalla && pantalla->InputBoxOculto(prompt, title, valor);
    }
    QString ArchivoAbrir(const QString& title, const QString& filtro, const QString& carpeta) override
    {
        Linea(QStringLiteral("ArchivoAbrir"), title);
        return pantalla ? pantalla->ArchivoAbrir(title, filtro, carpeta) : QString();
    }
    QString ArchivoGuardar(const QString& title, const QString& filtro, const QString& nombre) override
    {
        Linea(QStringLiteral("ArchivoGuardar"), title);
        return pantalla ? pantalla->ArchivoGuardar(title, filtro, nombre) : QString();
    }
    bool EligeFecha(const QString& title, QDate& fecha) override
    {
        Linea(QStringLiteral("EligeFecha"), title);
        return pantalla && pantalla->EligeFecha(title, fecha);
    }
    std::unique_ptr<Cartel> MuestraCartel(const QString& texto, bool cancelable) override
    {
        Linea(QStringLiteral("Cartel"), texto);
        if (pantalla)
            return pantalla->MuestraCartel(texto, cancelable);
        return std::make_unique<CartelMudo>();
    }
    void CursorOcupado(bool) override {}
    int Ventana(const FabricaVentana& fabrica) override
    {
        if (pantalla) {
            Linea(QStringLiteral("Ventana"), fabrica.nombre);
            return pantalla->Ventana(fabrica);
        }
        QObject* ventana = fabrica.crear(nullptr);
        // What the window's status bar shows, its panels joined by " | ".
        QStringList barra;
        if (QWidget* sb = ventana ? ventana->findChild<QWidget*>(QStringLiteral("sbStatusBar")) : nullptr)
            for (const QLabel* panel : sb->findChildren<QLabel*>())
                barra << panel->text();
        Linea(QStringLiteral("Ventana"), fabrica.nombre, barra.join(QStringLiteral(" | ")));
        int resultado = 0;
        if (auto* dialogo = qobject_cast<QDialog*>(ventana)) {
            dialogo->show();
            if (abre && fabrica.nombre == QLatin1String("FrmAperturaCaja")) {
                // Enter on the proposed date moves to ">>", and Enter there
                // accepts it.
                dialogo->activateWindow();
                [[maybe_unused]] const bool activa = QTest::qWaitForWindowActive(dialogo);
                for (int i = 0; i < 2 && dialogo->isVisible(); ++i)
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialogo, Qt::Key_Return);
            }
            if (dialogo->isVisible())
                QTest::keyClick(dialogo, Qt::Key_Escape);
            resultado = dialogo->result();
        }
        if (fabrica.alCerrar)
            fabrica.alCerrar(ventana, resultado);
        if (EsVentanaConservada(ventana))
            static_cast<QWidget*>(ventana)->hide();
        else
            delete ventana;
        return resultado;
    }

    // Once the control window is up and nothing else is open: the claim,
    // "LISTA", and the question of its own on the screen.
    void Atiende()
    {
        const auto arriba = [] {
            if (QApplication::activeModalWidget())
                return false;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<controlwindow::FrmCrtolHotel*>(w) && w->isVisible())
                    return true;
            return false;
        };
        if (!arriba()) {
            QTimer::singleShot(100, [this] { Atiende(); });
            return;
        }
        static OperadorQt enPantalla(QStringLiteral("Recepción"));
        pantalla = &enPantalla;
        if (!generation::RetieneEstacionFiscal(gDB()))
            Linea(QStringLiteral("SinReclamo"), QString());
        std::printf("FECHA\t%s\n", startup::ctx().gFechaOperativa.toUtf8().constData());
        std::printf("LISTA\t%s\n", generation::EstacionFiscal(gDB()).toUtf8().constData());
        std::fflush(stdout);
        const int r = platform::ui::MsgBox(QStringLiteral("¿Graba los cambios?"), vbYesNo + vbQuestion,
                                           QStringLiteral("Aviso al Operador"));
        std::printf("RESPUESTA\t%d\n", r);
        std::fflush(stdout);
    }
};

OperadorDeGuion guion;

// With --abre, from the application's start on (the opening accepted, or
// not shown at all after a self-restart), the station waits for its
// control window.
void AtiendeAlArrancar()
{
    if (guion.enPantalla) {
        static OperadorQt enPantalla(QStringLiteral("Recepción"));
        guion.pantalla = &enPantalla;
    }
    if (guion.abre)
        QTimer::singleShot(0, [] { guion.Atiende(); });
}
Q_COREAPP_STARTUP_FUNCTION(AtiendeAlArrancar)

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> argumentos{argv[0]};
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (std::strcmp(argv[i], "--anula") == 0)
            guion.anula = true;
        else if (std::strcmp(argv[i], "--abre") == 0)
            guion.abre = true;
        else if (std::strcmp(argv[i], "--pantalla") == 0)
            guion.enPantalla = true;
    for (++i; i < argc; ++i)
        argumentos.push_back(argv[i]);
    int n = static_cast<int>(argumentos.size());
    argumentos.push_back(nullptr);
    return app::Programa(n, argumentos.data(), &guion);
}
