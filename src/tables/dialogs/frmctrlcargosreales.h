// "Control de cargos Reales": the applied charges of an account that still
// have something pending; the operator ticks the charges to take, may lower
// the amount to apply of a ticked one, and the acceptance hands them over
// in CargosAAplicar().
//
//   tables::FrmCtrlCargosReales dialogo;
//   vouchers::ClsCmnCptes(...).ControlDeCargosReales(dialogo, "112010001", "AB123CD");
//   for (const auto& c : tables::CargosAAplicar()) ...     // ticked rows, then one empty entry
#pragma once

#include "platform/lib/importe.h"
#include "vouchers/clscmncptes.h"

#include <QList>
#include <QString>
#include <vector>

namespace tables {

struct CargoAAplicar {
    qint64 Id = 0;
    platform::lib::Importe Importe;
};
// The charges of the last acceptance, followed by one empty entry.
std::vector<CargoAAplicar>& CargosAAplicar();

struct FilaCargo {
    QString Fecha, Matricula, Concepto, Importe, Observaciones;
    QString Clave;  // "D" and the charge's id
    bool Marcada = false;
};

class CargosReales {
public:
    // The title and the pending charges of the account.
    void CargarDatos(const QString& cliente);
    // Asks a lower amount for row `fila`; false when it did not change.
    bool CambiaImporte(int fila);
    // The ticked rows into CargosAAplicar().
    void Aceptar();
    // An amount as the list shows it.
    static QString Formatea(const platform::lib::Importe& i);

    QString Titulo;
    QList<FilaCargo> Filas;
};

class FrmCtrlCargosReales final : public vouchers::DialogoCargosReales {
public:
    // Shows the window modally on Cliente.
    void MuestraModal() override;
};

}  // namespace tables
