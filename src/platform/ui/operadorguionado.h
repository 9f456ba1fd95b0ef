// A scripted operator for tests.
//
//   platform::ui::OperadorGuionado op;
//   platform::ui::OperadorInstalado instalado(op);
//   op.Responde(vbYes, "¿Graba")            // next message box: Yes; its text must contain "¿Graba"
//     .Escribe("1234")                       // next input box: types 1234 and accepts
//     .EligeArchivo("/tmp/x.txt")            // next file dialog ("" cancels)
//     .EligeFecha(QDate(2026, 3, 5))         // next date picker (null date cancels)
//     .Ventana([](QObject* w) { ...fill the window...; return 1; });
//   ... run the logic ...
//   EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
//   EXPECT_EQ(op.Pendientes(), 0);
//   EXPECT_EQ(op.Preguntas()[0].titulo, "Aviso al Operador");
//
// Answers are consumed in order. A question with no answer left, an answer
// of the wrong kind, a text that does not contain the expected part, or a
// reply the box does not offer is recorded in Inesperadas() and answered as
// Escape would.
#pragma once

#include "platform/ui/operador.h"

#include <QList>
#include <QStringList>
#include <deque>

namespace platform::ui {

struct Pregunta {
    QString tipo;      // "MsgBox", "InputBox", "InputBoxOculto", "ArchivoAbrir", "ArchivoGuardar", "EligeFecha", "Ventana"
    QString texto;     // prompt (the window's name for "Ventana")
    QString titulo;
    int botones = 0;   // MsgBox only
    QString filtro;    // file dialogs only
    QString valor;     // default value of an input box, folder or name of a file dialog, start date (ISO)
    int respuesta = 0; // the reply given (MsgBox, Ventana; 1/0 for the others)
};

class OperadorGuionado final : public Operador {
public:
    OperadorGuionado() = default;
    ~OperadorGuionado() override;

    // The next message box answers `respuesta`; with `contiene`, its prompt must contain it.
    OperadorGuionado& Responde(int respuesta, const QString& contiene = QString());
    // The next input box (plain or masked) accepts `texto`.
    OperadorGuionado& Escribe(const QString& texto, const QString& contiene = QString());
    // The next input box is cancelled.
    OperadorGuionado& CancelaEntrada(const QString& contiene = QString());
    // The next file dialog (open or save) returns `ruta`; "" is Cancel.
    OperadorGuionado& EligeArchivo(const QString& ruta);
    // The next date picker returns `fecha`; a null date is Cancel.
    OperadorGuionado& EligeFecha(const QDate& fecha);
    // The next modal window is built and handed to `accion`, whose result is
    // the window's result. The window is deleted after, unless its maker keeps
    // it for the next time (then it is only hidden).
    OperadorGuionado& Ventana(std::function<int(QObject* ventana)> accion, const QString& nombre = QString());
    // Wait signs report a cancel request from the n-th call of Cancelado() on
    // (counting from 1 across every sign); 0 never.
    void CancelaCartelTras(int n) { cancelaTras_ = n; }

    const QList<Pregunta>& Preguntas() const { return preguntas_; }
    const QStringList& Inesperadas() const { return inesperadas_; }
    int Pendientes() const { return static_cast<int>(guion_.size()); }
    // Texts shown by wait signs, in order.
    const QStringList& TextosCartel() const { return textosCartel_; }
    int CartelesAbiertos() const { return cartelesAbiertos_; }
    // Current depth of the busy cursor (0 when balanced).
    int ProfundidadCursor() const { return cursor_; }

    int MsgBox(const QString& prompt, int buttons, const QString& title) override;
    bool InputBox(const QString& prompt, const QString& title, QString& valor) override;
    bool InputBoxOculto(const QString& prompt, const QString& title, QString& valor) override;
    QString ArchivoAbrir(const QString& title, const QString& filtro, const QString& carpeta) override;
    QString ArchivoGuardar(const QString& title, const QString& filtro, const QString& nombre) override;
    bool EligeFecha(const QString& title, QDate& fecha) override;
    std::unique_ptr<Cartel> MuestraCartel(const QString& texto, bool cancelable) override;
    void CursorOcupado(bool ocupado) override;
    int Ventana(const FabricaVentana& fabrica) override;

private:
    enum class Tipo { Respuesta, Texto, Cancela, Archivo, Ventana, Fecha };
    struct Paso {
        Tipo tipo;
        int respuesta = 0;
        QString texto;
        QString contiene;
        std::function<int(QObject*)> accion;
        QDate fecha;
    };
    // Takes the next step when it is of one of the kinds; else records the question as unexpected.
    bool Toma(std::initializer_list<Tipo> tipos, const Pregunta& p, Paso& paso);
    bool Entrada(const QString& tipo, const QString& prompt, const QString& title, QString& valor);
    QString Archivo(const QString& tipo, const QString& title, const QString& filtro, const QString& valor);

    friend class CartelGuionado;
    std::deque<Paso> guion_;
    QList<Pregunta> preguntas_;
    QStringList inesperadas_;
    QStringList textosCartel_;
    int cancelaTras_ = 0;
    int llamadasCancelado_ = 0;
    int cartelesAbiertos_ = 0;
    int cursor_ = 0;
};

}  // namespace platform::ui
