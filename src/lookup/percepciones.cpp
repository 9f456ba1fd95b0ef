/*
 * Lets the operator build a list of amounts per province and adds them up on acceptance. One
 * shared dialog is kept between openings together with its rows, so Abre takes a copy of them
 * first and reject puts that copy back, while accepting keeps the edited list and computes
 * pTotalPercepciones. Provinces come from TA_ESTADOS into a combo whose entries hold both
 * description and code. A single event filter gives the keyboard flow: Enter moves from province
 * to amount and adds the row, F2 accepts.
 */
#include "lookup/percepciones.h"

#include "database/db_dll.h"
#include "lookup/frmmenus.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/operador.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

namespace lookup {

using platform::lib::Importe;

namespace {

constexpr int PPercepciones(int twips) { return twips / 15; }
// Blanks placed between description and code in a combo entry; they push the code out of sight and
// let both parts be cut out again by position.
constexpr int kRelleno = 200;

// Expects a code of at most four characters. "Salta", 200 blanks and "A1" end in two blanks and
// "A1", which trims to "A1"; the first 200 characters trim to "Salta".
QString CodigoDe(const QString& entrada) { return entrada.right(4).trimmed(); }
QString DescripcionDe(const QString& entrada) { return entrada.left(kRelleno).trimmed(); }

}  // namespace

// Text that cannot be read as an amount becomes a default Importe, so callers need no error path.
Importe ValorPercepcion(const QString& texto)
{
    return Importe::Lee(texto).value_or(Importe());
}

FrmCargaPercepciones::FrmCargaPercepciones(QWidget* padre)
    : QDialog(padre, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmCargaPercepciones"));
    setWindowTitle(QStringLiteral("Carga de Percepciones"));
    setFixedSize(PPercepciones(6945), PPercepciones(5070) - 20);

    CmbProvincias = new QComboBox(this);
    CmbProvincias->setObjectName(QStringLiteral("CmbProvincias"));
    CmbProvincias->setEditable(false);
    CmbProvincias->setGeometry(PPercepciones(120), PPercepciones(120), PPercepciones(4455), PPercepciones(315) + 2);
    CmbProvincias->installEventFilter(this);

    txtImporte = new QLineEdit(this);
    txtImporte->setObjectName(QStringLiteral("txtImporte"));
    txtImporte->setGeometry(PPercepciones(4680), PPercepciones(120), PPercepciones(1455), PPercepciones(285) + 4);
    txtImporte->installEventFilter(this);

    imgAgregar = new QToolButton(this);
    imgAgregar->setObjectName(QStringLiteral("imgAgregar"));
    imgAgregar->setToolTip(QStringLiteral("Agregar Item"));
    imgAgregar->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    imgAgregar->setCursor(Qt::PointingHandCursor);
    imgAgregar->setAutoRaise(true);
    imgAgregar->setGeometry(PPercepciones(6360), PPercepciones(120), PPercepciones(240), PPercepciones(240));
    imgEliminar = new QToolButton(this);
    imgEliminar->setObjectName(QStringLiteral("imgEliminar"));
    imgEliminar->setToolTip(QStringLiteral("Eliminar Item"));
    imgEliminar->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    imgEliminar->setCursor(Qt::PointingHandCursor);
    imgEliminar->setAutoRaise(true);
    imgEliminar->setGeometry(PPercepciones(6600), PPercepciones(120), PPercepciones(240), PPercepciones(240));

    LstPercepciones = new QTreeWidget(this);
    LstPercepciones->setObjectName(QStringLiteral("LstPercepciones"));
    LstPercepciones->setGeometry(PPercepciones(15), PPercepciones(600), PPercepciones(6840), PPercepciones(3975));
    LstPercepciones->setHeaderLabels({QStringLiteral("Provincia"), QStringLiteral("Descripcion"), QStringLiteral("Percepcion")});
    LstPercepciones->setRootIsDecorated(false);

    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    // With autoDefault on, Enter in a field could press this button and close the dialog instead
    // of moving on.
    CmdAceptar->setAutoDefault(false);
    CmdAceptar->setGeometry(PPercepciones(1725), PPercepciones(4680), PPercepciones(1575), PPercepciones(255) + 6);
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setAutoDefault(false);
    CmdCancelar->setGeometry(PPercepciones(3645), PPercepciones(4680), PPercepciones(1575), PPercepciones(255) + 6);

    connect(imgAgregar, &QToolButton::clicked, this, &FrmCargaPercepciones::imgAgregar_Click);
    connect(imgEliminar, &QToolButton::clicked, this, &FrmCargaPercepciones::imgEliminar_Click);
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmCargaPercepciones::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmCargaPercepciones::CmdCancelar_Click);
    // The window sees every key before its controls (F2 accepts from anywhere).
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // This has to follow the creation of the controls, since findChildren returns just those that
    // exist by then. Qt moves a filter that is already installed instead of adding it twice, so
    // the combo and the amount field still handle a key once.
    installEventFilter(this);

    platform::ui::FuncionesFormulario::AplicaEstilo(this, false);
}

void FrmCargaPercepciones::LlenarComboProvincias()
{
    CmbProvincias->clear();
    adodb::Recordset rs;
    gDB().AbrirRecordset(QStringLiteral("SELECT * FROM TA_ESTADOS ORDER BY DESCRIPCION"), rs);
    // If the table cannot be opened, the combo stays empty and no province can be chosen.
    if (rs.State() != adodb::adStateOpen)
        return;
    for (; !rs.EOF(); rs.MoveNext())
        CmbProvincias->addItem(rs.Text(QStringLiteral("Descripcion")) + QString(kRelleno, u' ')
                               + rs.Text(QStringLiteral("Codigo")));
    gDB().CierraRecordset(rs);
    // The first item added to an empty combo becomes current; clearing it makes the operator
    // choose a province deliberately.
    CmbProvincias->setCurrentIndex(-1);
}

// Has to run before each showing: reject rebuilds the list from the copy taken here, and accepting
// empties that copy.
void FrmCargaPercepciones::Abre()
{
    if (!cargado_) {
        LlenarComboProvincias();
        cargado_ = true;
    }
    filasAlAbrir_.clear();
    for (int i = 0; i < LstPercepciones->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = LstPercepciones->topLevelItem(i);
        // Texts are copied rather than item pointers, because clearing the list in reject destroys
        // the items.
        filasAlAbrir_ << QStringList{it->text(0), it->text(1), it->text(2)};
    }
}

// The flag needs no reset here, because accepting sets it to true and reject, which Esc and the
// close box also reach, sets it to false.
bool FrmCargaPercepciones::Muestra()
{
    Abre();
    exec();
    return pAcepto;
}

void FrmCargaPercepciones::imgAgregar_Click()
{
    auto aviso = [](const QString& m) {
        platform::ui::MsgBox(m, platform::ui::vbCritical + platform::ui::vbOKOnly, QStringLiteral("Aviso al operador!!!"));
    };
    if (CmbProvincias->currentIndex() < 0) {
        aviso(QStringLiteral("Debe seleccionar una provincia, verifiquelo y vuelva a intentarlo!!!"));
        return;
    }
    // Unreadable text ends up here as well as a typed zero, since ValorPercepcion turns it into a
    // default Importe.
    if (ValorPercepcion(txtImporte->text()).EsCero()) {
        aviso(QStringLiteral("Debe Informar un importe, verifiquelo y vuelva a intentarlo!!!"));
        return;
    }
    const QString entrada = CmbProvincias->currentText();
    const QString codigo = CodigoDe(entrada);
    QTreeWidgetItem* fila = nullptr;
    // Looks for a row with the same code so that a province appears once. Entering 100 and later
    // 50 for the same province leaves one row with 50, not 150.
    for (int i = 0; i < LstPercepciones->topLevelItemCount() && !fila; ++i)
        if (LstPercepciones->topLevelItem(i)->text(0).trimmed().compare(codigo, Qt::CaseInsensitive) == 0)
            fila = LstPercepciones->topLevelItem(i);
    if (!fila) {
        fila = new QTreeWidgetItem(LstPercepciones, {codigo});
        fila->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    }
    fila->setText(1, DescripcionDe(entrada));
    // The text is stored as typed and converted again when the total is computed.
    fila->setText(2, txtImporte->text());
    CmbProvincias->setCurrentIndex(-1);
    txtImporte->clear();
}

void FrmCargaPercepciones::imgEliminar_Click()
{
    QTreeWidgetItem* fila = LstPercepciones->currentItem();
    // An item can be current without being selected, so both are required before anything is
    // deleted.
    if (!fila || !fila->isSelected()) {
        platform::ui::MsgBox(QStringLiteral("Debe seleccionar un item para poder eliminarlo"),
                             platform::ui::vbCritical + platform::ui::vbOKOnly, QStringLiteral("Aviso al Operador!!!"));
        return;
    }
    // Deleting the item also takes it out of the list. The copy made by Abre is not touched, so
    // cancelling brings the row back.
    if (platform::ui::MsgBox(QStringLiteral("Realmente desea eliminar el item seleccionado?"),
                             platform::ui::vbYesNo + platform::ui::vbQuestion, QString()) == platform::ui::vbYes)
        delete fila;
}

void FrmCargaPercepciones::CmdAceptar_Click()
{
    // Starts afresh each time, so accepting the same list twice does not double the total. Just
    // the rows count; an amount still in txtImporte is left out.
    pTotalPercepciones = Importe();
    for (int i = 0; i < LstPercepciones->topLevelItemCount(); ++i)
        pTotalPercepciones += ValorPercepcion(LstPercepciones->topLevelItem(i)->text(2));
    pAcepto = true;
    filasAlAbrir_.clear();
    // Closes without passing through reject, so the edited rows stay for the next opening.
    done(QDialog::Accepted);
    hide();
}

void FrmCargaPercepciones::CmdCancelar_Click()
{
    // Takes the same path as Esc and the close box, so the rows are restored in each case.
    reject();
}

void FrmCargaPercepciones::reject()
{
    // The rows go back to what they were when the dialog opened.
    pAcepto = false;
    // pTotalPercepciones is left alone, so it keeps the total of the last acceptance.
    LstPercepciones->clear();
    for (const QStringList& f : filasAlAbrir_) {
        auto* fila = new QTreeWidgetItem(LstPercepciones, f);
        // The copy holds texts alone, so the icon has to be set again.
        fila->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    }
    // Comes after the rows are rebuilt, so the list is already restored when exec returns to
    // Muestra.
    QDialog::reject();
    hide();
}

bool FrmCargaPercepciones::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    // Consuming the key stops it from travelling on to the parent widget, whose filter would
    // accept a second time.
    if (tecla == Qt::Key_F2) {
        CmdAceptar_Click();
        return true;
    }
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter)
        return false;
    if (objeto == CmbProvincias) {
        txtImporte->setFocus();
        return true;
    }
    if (objeto == txtImporte) {
        imgAgregar_Click();
        // The focus returns to the province even if imgAgregar_Click warned and added nothing.
        CmbProvincias->setFocus();
        return true;
    }
    return false;
}

namespace {
std::unique_ptr<FrmCargaPercepciones, BorraVentanaDelPrograma> gPercepciones;
}

// Creates the dialog on first use and then returns the same one, which is how its rows last from
// one opening to the next.
FrmCargaPercepciones& gFrmCargaPercepciones()
{
    if (!gPercepciones)
        gPercepciones.reset(new FrmCargaPercepciones);
    return *gPercepciones;
}

// References obtained earlier must not be used after this. The next gFrmCargaPercepciones call
// builds a new dialog with no rows, and its first Abre loads the provinces again.
void LiberaPercepciones()
{
    gPercepciones.reset();
}

}  // namespace lookup
