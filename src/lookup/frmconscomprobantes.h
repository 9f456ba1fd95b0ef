// The voucher lookup window "Consulta de Comprobantes": the vouchers of one
// type, or a pending selection ("RM/PENDIENTES"), narrowed by part of the
// holder's name or of the number; for purchase orders ("OC") several can
// be ticked.
//
//   auto r = lookup::ConsultaComprobantes("RM/PENDIENTES", filtro);   // through the operator seam
//   if (!r.NroComprobante.isEmpty()) ... r.IdComplemento, r.Proveedor
#pragma once

#include "lookup/frmconscomprobantesconsulta.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace lookup {

class FrmConsComprobantes : public QDialog {
    Q_OBJECT
public:
    explicit FrmConsComprobantes(QWidget* padre = nullptr);

    // Public values, in order.
    QString Filtro;
    QString TC;
    QString NroComprobante;
    QString IdComplemento;
    QString Proveedor;

    QLineEdit* TxtNombre = nullptr;
    QLineEdit* TxtNumero = nullptr;
    QPushButton* CmdBuscar = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;

    // The query and fill (run when the window loads and by Buscar).
    void ConsultaCptes();
    void Form_Load() { ConsultaCptes(); }
    void CmdAceptar_Click();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Encolumnar();
    void ColumnClick(int columna);

    SelectorCptes selector_;
    bool resuelto_ = false;
    int corrida_ = 0;
    Qt::SortOrder orden_ = Qt::AscendingOrder;
};

struct ResultadoCptes {
    QString NroComprobante, IdComplemento, Proveedor;
};
// The opener's protocol: a fresh window with the type and filter, shown
// modally; its three values after it closed.
ResultadoCptes ConsultaComprobantes(const QString& TC, const QString& Filtro);

}  // namespace lookup
