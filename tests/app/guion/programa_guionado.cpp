// The program run with a scripted operator, for tests that start it as a
// process of its own and read how it ended.
//
//   programa_guionado [--anula] -- "@Server=...;@DbName=...;"
//
// Every question is written to the standard output as one line
// ("MsgBox<TAB>title<TAB>text", "Ventana<TAB>name<TAB>its status bar", ...)
// as it is asked.
// Message boxes get the reply of Escape (with --anula, Abort where the box
// offers it); windows are built, shown and left with Escape; input boxes,
// file dialogs and date pickers are cancelled.
#include "app/programa.h"
#include "platform/ui/operador.h"
#include "platform/ui/ventanaconservada.h"

#include <QDialog>
#include <QLabel>
#include <QTest>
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

    int MsgBox(const QString& prompt, int buttons, const QString& title) override
    {
        Linea(QStringLiteral("MsgBox"), title, prompt);
        if (anula && RespuestasDe(buttons).contains(vbAbort))
            return vbAbort;
        return RespuestaEscape(buttons);
    }
    bool InputBox(const QString& prompt, const QString& title, QString&) override
    {
        Linea(QStringLiteral("InputBox"), title, prompt);
        return false;
    }
    bool InputBoxOculto(const QString& prompt, const QString& title, QString&) override
    {
        Linea(QStringLiteral("InputBoxOculto"), title, prompt);
        return false;
    }
    QString ArchivoAbrir(const QString& title, const QString&, const QString&) override
    {
        Linea(QStringLiteral("ArchivoAbrir"), title);
        return {};
    }
    QString ArchivoGuardar(const QString& title, const QString&, const QString&) override
    {
        Linea(QStringLiteral("ArchivoGuardar"), title);
        return {};
    }
    bool EligeFecha(const QString& title, QDate&) override
    {
        Linea(QStringLiteral("EligeFecha"), title);
        return false;
    }
    std::unique_ptr<Cartel> MuestraCartel(const QString& texto, bool) override
    {
        Linea(QStringLiteral("Cartel"), texto);
        return std::make_unique<CartelMudo>();
    }
    void CursorOcupado(bool) override {}
    int Ventana(const FabricaVentana& fabrica) override
    {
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
};

}  // namespace

int main(int argc, char** argv)
{
    OperadorDeGuion guion;
    std::vector<char*> argumentos{argv[0]};
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (std::strcmp(argv[i], "--anula") == 0)
            guion.anula = true;
    for (++i; i < argc; ++i)
        argumentos.push_back(argv[i]);
    int n = static_cast<int>(argumentos.size());
    argumentos.push_back(nullptr);
    return app::Programa(n, argumentos.data(), &guion);
}
