// The account tab's controls bound to the room account's model: each box
// shows its data field of the model, and what the program writes into a
// box reaches the model at once; what the operator types reaches it when
// the field is validated (CuentaHabitacion::CampoValida). The voucher-type
// list and the two option boxes write the model when they change.
//
//   account::ControlesCuenta c;
//   c.cajas = &ventana.txtfields();  c.tipo = cmbTC;  c.comanda = chkComanda;
//   account::EnlazaModelo(modelo, c);
//   modelo.SetCampo(account::campo::Comanda, "12");     // the box shows "12"
//   cajas.SetTexto("Mesa", "5");                         // the model's room is "5"
//
// This header pulls in no Widgets header.
#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QObject;

namespace platform::ui { class ConjuntoCampos; }

namespace account {

class ModeloCuenta;

struct ControlesCuenta {
    platform::ui::ConjuntoCampos* cajas = nullptr;  // the header boxes
    QComboBox* tipo = nullptr;                      // the voucher-type list
    QCheckBox* sinDetallar = nullptr;               // "Sin detallar venta"
    QCheckBox* comanda = nullptr;                   // "&Imprimir Comanda"
};

// Binds the controls to the model (the model takes what they show now).
// The bindings live as long as the controls.
void EnlazaModelo(ModeloCuenta& modelo, const ControlesCuenta& controles);

// The voucher-type list brought to the model's type (after a save changed
// it); a type the list does not offer gives way to the list's own.
void MuestraTipo(QComboBox* lista, ModeloCuenta& modelo);

// A box holds the operator's text, not yet validated; and setting it so
// (after a refusal) or not (the text went to the model).
bool Tecleada(const QObject* caja);
void MarcaTecleada(QObject* caja, bool tecleada);

}  // namespace account
