// The tree pick-list: the rows of a query (code, description) as a tree of
// codes, each row under the row whose code is the longest beginning of its
// own; the article families under the parent their query names.
#pragma once

#include "lookup/cons3composicion.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

namespace adodb { class Recordset; }
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace lookup {

class Lib_FrmCons3Tree : public QDialog {
    Q_OBJECT
public:
    explicit Lib_FrmCons3Tree(QWidget* parent = nullptr);
    ~Lib_FrmCons3Tree() override;

    QString SQL;
    QString CampoDevuelto;
    bool CheckBoxes = false;
    QString ValorDevuelto;
    std::optional<QStringList> Valores;

    void Cargar();
    void ArmarTreeVFamilias();

    QTreeWidget* TreeV() const { return arbol_; }
    QLineEdit* CmbSearch() const { return caja_; }
    // The node of a code ("" is the root); null when none.
    QTreeWidgetItem* Nodo(const QString& codigo) const;

public slots:
    void Aceptar();
    void Cancelar();
    void NuevaBusqueda();
    void Filtrar();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void reject() override;

private:
    void ArmarTreeVAutomatico();
    // Runs the query and hands over each row whose code is new in the tree.
    void Recorre(const std::function<void(const adodb::Recordset&)>& porFila);
    QTreeWidgetItem* Agrega(QTreeWidgetItem* padre, const adodb::Recordset& rs);
    QTreeWidgetItem* Raiz();
    void Busca(const QString& texto);
    QString BuscaValor(const QString& codigo) const;
    void Propaga(QTreeWidgetItem* nodo, int generaciones);

    QTreeWidget* arbol_ = nullptr;
    QLineEdit* caja_ = nullptr;
    QList<QTreeWidgetItem*> orden_;   // nodes in the order they were added
    QString primeraConsulta_;
    ConsultaBusqueda busqueda_;  // the query's parts while it is narrowed
    bool cargada_ = false;
    bool propagando_ = false;
};

}  // namespace lookup
