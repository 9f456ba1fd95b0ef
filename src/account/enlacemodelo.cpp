#include "account/enlacemodelo.h"

#include "account/modelocuenta.h"
#include "controlwindow/controlhotel.h"
#include "platform/ui/campos.h"
#include "startup/habitacion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QVariant>

namespace account {

namespace {

// Set by the operator's keystroke for the one change it makes.
const char kEditando[] = "recepcion_editando";
// The box holds the operator's text, not yet validated.
const char kTecleada[] = "recepcion_tecleada";
// The room box is being given the number of the account's room.
const char kMostrando[] = "recepcion_mostrando";

bool EsMesa(const QString& campo) { return campo.compare(QLatin1String(campo::Mesa), Qt::CaseInsensitive) == 0; }

// The room box shows the number on the room's door (its code when it has
// none) of the room code `codigo`.
void MuestraHabitacion(QLineEdit* caja, const QString& codigo)
{
    const QString numero = ModGlobal::NumeroHabitacion(codigo);
    const QString mostrado = numero.isEmpty() ? codigo : numero;
    // The box shows the account's room now, also when an entry refused
    // before left the same text typed in it.
    MarcaTecleada(caja, false);
    if (caja->text() == mostrado)
        return;
    caja->setProperty(kMostrando, true);
    caja->setText(mostrado);
    caja->setProperty(kMostrando, false);
}

}  // namespace

bool Tecleada(const QObject* caja)
{
    return caja && caja->property(kTecleada).toBool();
}

void MarcaTecleada(QObject* caja, bool tecleada)
{
    if (caja)
        caja->setProperty(kTecleada, tecleada);
}

void MuestraTipo(QComboBox* lista, ModeloCuenta& modelo)
{
    if (!lista
        || controlwindow::CodigoTipoComprobante(lista->currentText()).compare(modelo.TipoComprobante, Qt::CaseInsensitive)
            == 0)
        return;
    for (int i = 0; i < lista->count(); ++i)
        if (controlwindow::CodigoTipoComprobante(lista->itemText(i)).compare(modelo.TipoComprobante, Qt::CaseInsensitive)
            == 0) {
            lista->setCurrentIndex(i);
            return;
        }
    modelo.TipoComprobante = controlwindow::CodigoTipoComprobante(lista->currentText());
}

void EnlazaModelo(ModeloCuenta& modelo, const ControlesCuenta& c)
{
    if (auto* cajas = c.cajas) {
        for (int i : cajas->Indices()) {
            QLineEdit* caja = (*cajas)[i];
            const QString campo = caja ? platform::ui::DataField(caja).trimmed() : QString();
            if (campo.isEmpty())
                continue;
            modelo.SetCampo(campo, caja->text(), false);
            // The operator's keystroke comes before the change it makes.
            QObject::connect(caja, &QLineEdit::textEdited, caja, [caja] { caja->setProperty(kEditando, true); });
            QObject::connect(caja, &QLineEdit::textChanged, caja, [&modelo, vida = modelo.Vida(), caja, campo](const QString& texto) {
                if (vida.expired() || caja->property(kMostrando).toBool())
                    return;
                if (caja->property(kEditando).toBool()) {
                    caja->setProperty(kEditando, false);
                    MarcaTecleada(caja, true);
                    return;
                }
                // The program wrote the box: that is the account's value now.
                // The program writes a room by its code, which the box
                // shows as the room's number.
                MarcaTecleada(caja, false);
                modelo.SetCampo(campo, texto, false);
                if (EsMesa(campo))
                    MuestraHabitacion(caja, texto);
            });
            if (EsMesa(campo))
                MuestraHabitacion(caja, caja->text());
        }
        modelo.CampoCambiado = [cajas](const QString& campo, const QString& valor) {
            QLineEdit* caja = cajas->Caja(campo);
            if (!caja)
                return;
            if (EsMesa(campo))
                MuestraHabitacion(caja, valor);
            else if (caja->text() != valor) {
                caja->setText(valor);
            }
        };
    }
    if (QComboBox* tipo = c.tipo) {
        modelo.TipoComprobante = controlwindow::CodigoTipoComprobante(tipo->currentText());
        QObject::connect(tipo, &QComboBox::currentTextChanged, tipo, [&modelo, vida = modelo.Vida()](const QString& item) {
            if (!vida.expired())
                modelo.TipoComprobante = controlwindow::CodigoTipoComprobante(item);
        });
    }
    const auto marca = [&modelo](QCheckBox* caja, bool ModeloCuenta::*opcion) {
        if (!caja)
            return;
        modelo.*opcion = caja->isChecked();
        QObject::connect(caja, &QCheckBox::toggled, caja, [&modelo, vida = modelo.Vida(), opcion](bool on) {
            if (!vida.expired())
                modelo.*opcion = on;
        });
    };
    marca(c.sinDetallar, &ModeloCuenta::SinDetallarVenta);
    marca(c.comanda, &ModeloCuenta::ImprimirComanda);
}

}  // namespace account
