/*
 * Lets the operator tick pending charges of an account and lower the amount to apply. CargosReales
 * holds the rows and the rules, and VentanaCargos shows them and copies the ticks back before
 * accepting. The result does not come back from MuestraModal: it is left in the list returned by
 * CargosAAplicar, shared by the whole program, which the caller reads after the window closes. The
 * next acceptance or use of the close box overwrites it, so it must be read before then.
 */
#include "tables/dialogs/frmctrlcargosreales.h"

#include "database/db_dll.h"
#include "lookup/frmmenus.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "startup/formatos.h"
#include "vouchers/valores.h"

#include <QCloseEvent>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tables {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
namespace ui = platform::ui;

std::vector<CargoAAplicar>& CargosAAplicar()
{
    // Created on the first call and kept until the program ends. It starts with the one empty
    // entry that also closes every later list, so back() is valid from the beginning.
    static std::vector<CargoAAplicar> lista{CargoAAplicar{}};
    return lista;
}

QString CargosReales::Formatea(const Importe& i)
{
    // The text is padded for the list column, which is why the code that reads an amount back
    // trims it before converting.
    return FuncionesGenerales::AlineaDerecha(ModGlobal::FmtMoneda(i.Texto(4, false), ModGlobal::DecimalesConfigurados, false),
                                             15);
}

void CargosReales::CargarDatos(const QString& cliente)
{
    DB_Dll& db = gDB();
    Titulo = cliente + QLatin1Char(' ')
        + db.DatosTabla(QStringLiteral("ma_cuentas"), cliente, QStringLiteral("Descripcion"), QStringLiteral("Codigo"), 8,
                        QString(), true);
    Filas.clear();
    adodb::Recordset rs;
    // Rows with a null SALDO are wanted too, and need their own condition: in SQL a null is not
    // "<> 0", so the first test alone would lose them.
    db.AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CARGOSAPLICADOS  with(nolock)  WHERE CUENTA = ")
                          + db.SQLValue(cliente, QStringLiteral("'"))
                          + QStringLiteral(" AND ((SALDO <> 0) OR (SALDO IS NULL))"),
                      rs);
    for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
        FilaCargo f;
        const QDateTime fecha = rs.Value(QStringLiteral("Fecha")).toDateTime();
        f.Fecha = fecha.isValid() ? fecha.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        // Aceptar cuts off this one-letter prefix to recover the number: "D125" becomes 125.
        // Changing its length here means changing it there.
        f.Clave = QStringLiteral("D") + rs.Text(QStringLiteral("Id")).trimmed();
        f.Matricula = rs.Text(QStringLiteral("Matricula")).trimmed();
        f.Concepto = rs.Text(QStringLiteral("Concepto")).trimmed();
        f.Observaciones = rs.Text(QStringLiteral("Observaciones")).trimmed();
        const QVariant saldo = rs.Value(QStringLiteral("SALDO"));
        // A charge without a balance is pending for its full amount, so Importe stands in for the
        // null SALDO.
        f.Importe = Formatea(vouchers::ImporteDeValor(saldo.isNull() ? rs.Value(QStringLiteral("Importe")) : saldo));
        Filas << f;
    }
    if (rs.State() == adodb::adStateOpen)
        db.CierraRecordset(rs);
}

bool CargosReales::CambiaImporte(int fila)
{
    if (fila < 0 || fila >= Filas.size())
        return false;
    FilaCargo& f = Filas[fila];
    const QString actual = f.Importe.trimmed();
    // The ceiling is the amount now in the row, not the one loaded from the database. After
    // lowering 100 to 60, a second change accepts at most 60; going back up to 100 requires
    // opening the window again.
    const Importe tope = FuncionesGenerales::TextoAImporte(actual);
    const QString respuesta = ui::InputBox(QStringLiteral("Ingrese el Nuevo Importe debe ser Menor o Igual a ") + actual,
                                           QStringLiteral("Control de Cargos Reales"), actual);
    const Importe nuevo = FuncionesGenerales::TextoAImporte(respuesta.trimmed());
    if (nuevo > tope) {
        ui::MsgBox(QStringLiteral("El Importe debe ser menor o igual al Importe original"), ui::vbCritical,
                   QStringLiteral("Cambio de Importe"));
        return false;
    }
    // Zero and negative amounts leave the row as it was, without a message. An amount equal to the
    // ceiling passes and counts as a change.
    if (!(nuevo > Importe()))
        return false;
    f.Importe = Formatea(nuevo);
    return true;
}

void CargosReales::Aceptar()
{
    auto& lista = CargosAAplicar();
    // The list is started afresh, so an earlier acceptance leaves nothing behind. Each ticked row
    // fills the empty last entry and then adds a new empty one: two ticked rows give three
    // entries, and no ticked rows give just the empty one. A reader must therefore stop before the
    // last entry.
    lista.assign(1, CargoAAplicar{});
    for (const FilaCargo& f : Filas) {
        if (!f.Marcada)
            continue;
        lista.back().Id = f.Clave.mid(1).toLongLong();
        lista.back().Importe = FuncionesGenerales::TextoAImporte(f.Importe.trimmed());
        lista.push_back(CargoAAplicar{});
    }
}

namespace {

// The window: the list with a check box per row; a right click on a ticked
// row offers to lower its amount; "&Aceptar" and Esc hand the ticked rows over.
class VentanaCargos : public QDialog {
public:
    VentanaCargos(const QString& cliente, QWidget* padre) : QDialog(padre)
    {
        setObjectName(QStringLiteral("FrmCtrlCargosReales"));
        setWindowTitle(QStringLiteral("Control de cargos Reales"));
        resize(641, 308);
        auto* v = new QVBoxLayout(this);
        titulo_ = new QLabel(this);
        titulo_->setObjectName(QStringLiteral("Label1"));
        titulo_->setAlignment(Qt::AlignCenter);
        QFont f(QStringLiteral("Times New Roman"));
        f.setBold(true);
        f.setItalic(true);
        titulo_->setFont(f);
        v->addWidget(titulo_);
        lista_ = new QTreeWidget(this);
        lista_->setObjectName(QStringLiteral("ListView1"));
        lista_->setRootIsDecorated(false);
        lista_->setHeaderLabels({QStringLiteral("Fecha"), QStringLiteral("Matricula"), QStringLiteral("Concepto"),
                                 QStringLiteral("Importe Pendiente"), QStringLiteral("Observaciones")});
        lista_->setContextMenuPolicy(Qt::CustomContextMenu);
        v->addWidget(lista_);
        auto* mensaje = new QLabel(
            QStringLiteral("Puede modifcar el Importe a Aplicar, seleccionandolo con el boton derecho del mouse..."), this);
        mensaje->setObjectName(QStringLiteral("LblMensaje"));
        v->addWidget(mensaje);
        auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
        aceptar->setObjectName(QStringLiteral("CmdAceptar"));
        v->addWidget(aceptar, 0, Qt::AlignRight);
        connect(aceptar, &QPushButton::clicked, this, [this] { Acepta(); });
        connect(lista_, &QWidget::customContextMenuRequested, this, [this] {
            // The menu is offered just for a ticked row, since an unticked one is not handed over
            // and its amount would have no effect.
            QTreeWidgetItem* it = lista_->currentItem();
            if (!it || it->checkState(0) != Qt::Checked)
                return;
            if (lookup::gFrmMenus()
                    .Emergente(QStringLiteral("MNU_EmergenteXXVIII"), lista_)
                    .compare(QLatin1String("CambiarImporte"), Qt::CaseInsensitive)
                == 0) {
                // The row's position in the list is also its index in Filas. That holds because
                // the constructor adds the rows in the order of Filas and nothing sorts the list;
                // turning on sorting would change the amount of another charge.
                const int fila = lista_->indexOfTopLevelItem(it);
                if (reglas_.CambiaImporte(fila))
                    it->setText(3, reglas_.Filas[fila].Importe);
            }
        });
        reglas_.CargarDatos(cliente);
        titulo_->setText(reglas_.Titulo);
        for (const FilaCargo& c : reglas_.Filas) {
            auto* it = new QTreeWidgetItem(lista_, QStringList{c.Fecha, c.Matricula, c.Concepto, c.Importe, c.Observaciones});
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(0, Qt::Unchecked);
            it->setTextAlignment(3, Qt::AlignRight);
        }
    }
    void Acepta()
    {
        // The ticks live in the list widget until now; Aceptar looks at Marcada alone, so they
        // must be copied before it runs.
        for (int i = 0; i < lista_->topLevelItemCount() && i < reglas_.Filas.size(); ++i)
            reglas_.Filas[i].Marcada = lista_->topLevelItem(i)->checkState(0) == Qt::Checked;
        reglas_.Aceptar();
        accept();
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Handled before QDialog sees it, because its own treatment of Esc is to reject the
        // dialog, and here Esc accepts.
        if (e->key() == Qt::Key_Escape) {
            Acepta();
            return;
        }
        QDialog::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        // The close box takes nothing.
        CargosAAplicar().assign(1, CargoAAplicar{});
        QDialog::closeEvent(e);
    }

private:
    CargosReales reglas_;
    QLabel* titulo_ = nullptr;
    QTreeWidget* lista_ = nullptr;
};

}  // namespace

void FrmCtrlCargosReales::MuestraModal()
{
    ui::FabricaVentana f;
    f.nombre = QStringLiteral("FrmCtrlCargosReales");
    // The factory captures its own copy of the account code and so does not depend on this object.
    const QString cliente = Cliente;
    f.crear = [cliente](QWidget* padre) -> QObject* { return new VentanaCargos(cliente, padre); };
    ui::operador().Ventana(f);
}

}  // namespace tables
