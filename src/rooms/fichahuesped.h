// The guest's fields as the reservation window and the guest window share
// them: the boxes NroDocumento, Nombre, Telefonos, Domicilio, Localidad,
// CPostal, IdProvincia, idCondIva, TipoDocumento and email, the description
// labels of the three codes and the status line of the taxpayer lookup.
// It checks a confirmed box, loads a recorded guest from its document,
// completes a new one from the taxpayer register and runs the lookups of
// the boxes' tags.
//
//   rooms::FichaHuesped ficha(txtfields, lblprovincia, lblcondiva, lbltipodoc, lblproceso);
//   bool conRegla = false;
//   ficha.CampoValida(caja, grabando, conRegla);   // ficha.HayError: refused
//   rooms::DatosHuesped h = ficha.Datos();
#pragma once

#include "rooms/reservas.h"

#include <QObject>
#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;
namespace platform::ui { class ConjuntoCampos; }

namespace rooms {

class FichaHuesped {
public:
    FichaHuesped(platform::ui::ConjuntoCampos& campos, QLabel* lblprovincia, QLabel* lblcondiva, QLabel* lbltipodoc,
                 QLabel* lblproceso);

    // Outcome of the last check: true when refused.
    bool HayError = false;
    // Whether a recorded guest's other reservations are announced when its
    // document is confirmed (the reservation window does; saving does not).
    std::function<QString(const QString& nroDoc)> AvisoReservas;

    // Checks the box by its data field. `conRegla` tells whether the field
    // is a guest's field with a rule; the others pass untouched. A refusal
    // shows its message titled "Aviso al Operador..." and gives the box the
    // focus back.
    void CampoValida(QLineEdit* caja, bool grabando, bool& conRegla);
    // The taxpayer lookup of the document box.
    void cmdAfip_Click();
    // The lookup of a box by its tag ("H_HUESPED", "TA_ESTADOS",
    // "TA_CONDIVA", "TA_TIPODOCUMENTO"); true when the box has such a tag
    // (its text then holds the chosen value, "" when none was chosen).
    bool Consulta(QLineEdit* caja);

    // The guest as the boxes hold it.
    DatosHuesped Datos() const;
    // Empties the boxes and the description labels.
    void Limpia();

    // Builds the ten guest boxes (indices 0 to 9, captions to their left,
    // the three codes with their description labels) into `grilla` from
    // row `fila`; the labels come back in the pointers.
    static void ArmaCajas(QWidget* padre, QGridLayout* grilla, int fila, platform::ui::ConjuntoCampos& campos,
                          QLabel*& lblprovincia, QLabel*& lblcondiva, QLabel*& lbltipodoc);

private:
    void Rechaza(QLineEdit* caja, const QString& mensaje);
    bool ValidaCodigo(QLineEdit* caja, const char* tabla, QLabel* etiqueta, const QString& mensaje);
    void CargaHuesped(const QString& doc, bool grabando);
    void ValidaCodigos();
    platform::ui::ConjuntoCampos& campos_;
    QLabel* lblprovincia_;
    QLabel* lblcondiva_;
    QLabel* lbltipodoc_;
    QLabel* lblproceso_;
};

// The keys and mouse of a data-entry window's boxes: Enter checks the box
// and, when it passes, moves the focus on (Tab checks a box the operator
// changed, and moves on when it passes); entering a box makes it the
// current one and selects its text; the right button runs the lookup.
class TeclasCampos final : public QObject {
public:
    TeclasCampos(QObject* padre, std::function<bool(QLineEdit*)> valida, std::function<void(QLineEdit*)> actual,
                 std::function<void()> consulta);
    void Vigila(QLineEdit* caja);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::function<bool(QLineEdit*)> valida_;
    std::function<void(QLineEdit*)> actual_;
    std::function<void()> consulta_;
};

}  // namespace rooms
