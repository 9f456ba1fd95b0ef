/*
 * Builds the cash-opening dialog in code and ties its controls to an AperturaCaja object that
 * holds the values and takes the decisions. The constructor creates the widgets, fills them from
 * that object and only then lets edits flow back to it. Each later change to a count is stored
 * there and the total is read back from it. The date box is checked when the operator presses an
 * accept key or the ">>" button, which closes the window only if the logic object agrees. Keys
 * reach the boxes through one event filter installed on the date and count boxes.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "cash/desk/frmaperturacaja.h"

#include "cash/desk/aperturacaja.h"
#include "platform/ui/barraestado.h"
#include "platform/ui/funcionesformulario.h"
#include "startup/contexto.h"
#include "startup/ventanas.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cash {

using platform::ui::FuncionesFormulario;

namespace {

// The suite's colours are written 0x00BBGGRR.
QString ColorFondo(quint32 bgr)
{
    // Red is the lowest byte, so 0xFFFFC0 gives rgb(192, 255, 255), a pale cyan and not a yellow.
    return QStringLiteral("background-color: rgb(%1, %2, %3);")
        .arg(bgr & 0xFF)
        .arg((bgr >> 8) & 0xFF)
        .arg((bgr >> 16) & 0xFF);
}

// The label belongs to `padre`, which deletes it; the caller only has to place it in a layout.
QLabel* Etiqueta(QWidget* padre, const QString& nombre, const QString& texto, quint32 fondo)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("font-weight: bold; ") + ColorFondo(fondo));
    return l;
}

}  // namespace

FrmAperturaCaja::FrmAperturaCaja(AperturaCaja& logica, QWidget* parent) : QDialog(parent), logica_(logica)
{
    // Holds back the textChanged handlers of the count boxes until the window is filled. Without
    // it, each setText in MuestraCuentas would write the count back to the logic object and total
    // it again.
    cargando_ = true;
    setObjectName(QStringLiteral("FrmAperturaCaja"));
    setWindowTitle(QStringLiteral("Apertura de Caja"));
    // CustomizeWindowHint drops the default title bar buttons, so only the title and the close box
    // asked for here remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    FuncionesFormulario::AplicaEstilo(this, false);

    auto* raiz = new QVBoxLayout(this);

    auto* fila = new QHBoxLayout;
    fila->addWidget(Etiqueta(this, QStringLiteral("Label2"), QStringLiteral("FECHA OPERATIVA:"), 0xC0FFC0));
    auto* fecha = new QLineEdit(this);
    fecha->setObjectName(QStringLiteral("txtFields"));
    fecha->setMaxLength(10);
    // FechaOperativa() finds this box as txtFields_[0], and the event filter compares against that
    // pointer, so the box must stay at index 0.
    txtFields_.Agrega(fecha, QStringLiteral("FHOPERATIVA"), QStringLiteral("fecha"), 0);
    fecha->installEventFilter(this);
    fila->addWidget(fecha);
    cmdSearch_ = new QPushButton(QStringLiteral(">>"), this);
    cmdSearch_->setObjectName(QStringLiteral("CmdSearch"));
    cmdSearch_->setToolTip(QStringLiteral("Continuar"));
    cmdSearch_->setStyleSheet(ColorFondo(0xFFFFC0));
    fila->addWidget(cmdSearch_);
    raiz->addLayout(fila);

    lblUsuario_ = Etiqueta(this, QStringLiteral("LblUsuario"), QString(), 0xFFFFC0);
    lblFechaHora_ = Etiqueta(this, QStringLiteral("LblFechaHora"), QString(), 0xC0FFC0);
    raiz->addWidget(lblUsuario_);
    raiz->addWidget(lblFechaHora_);

    // The change counts: built, filled and kept hidden.
    frmBillete_ = new QGroupBox(QStringLiteral("Confirme la cantidad de Billetes en caja para CAMBIO"), this);
    frmBillete_->setObjectName(QStringLiteral("FrmBillete"));
    auto* rejilla = new QGridLayout(frmBillete_);
    lblEfectivo_ = new QLabel(frmBillete_);
    lblEfectivo_->setObjectName(QStringLiteral("LblEfectivo"));
    lblEfectivo_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // Column 0 holds the row captions, so box i sits in column i + 1 and the full width is kCajas
    // + 1. The member arrays have 12 places and are indexed unchecked here, so kCajas must not
    // exceed 12.
    rejilla->addWidget(lblEfectivo_, 0, 0, 1, AperturaCaja::kCajas + 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Denominacion"), frmBillete_), 1, 0);
    rejilla->addWidget(new QLabel(QStringLiteral("Cantidad"), frmBillete_), 2, 0);
    for (int i = 0; i < AperturaCaja::kCajas; ++i) {
        auto* billete = new QLineEdit(frmBillete_);
        billete->setObjectName(QStringLiteral("TxtBilletes"));
        billete->setProperty(platform::ui::kIndex, i);
        platform::ui::SetDataField(billete, QStringLiteral("Denominacion"));
        billete->setEnabled(false);
        txtBilletes_[static_cast<size_t>(i)] = billete;
        rejilla->addWidget(billete, 1, i + 1);

        auto* cantidad = new QLineEdit(frmBillete_);
        cantidad->setObjectName(QStringLiteral("TxtCantidad"));
        cantidad->setProperty(platform::ui::kIndex, i);
        platform::ui::SetDataField(cantidad, QStringLiteral("Cantidad"));
        cantidad->installEventFilter(this);
        // `i` is captured by value because the handler outlives the loop. The new text is stored
        // before Totaliza runs, and the total's text is read only afterwards.
        connect(cantidad, &QLineEdit::textChanged, this, [this, i](const QString& texto) {
            if (cargando_)
                return;
            logica_.Cantidades[static_cast<size_t>(i)] = texto;
            logica_.Totaliza();
            txtTotal_->setText(logica_.TextoTotal);
        });
        txtCantidad_[static_cast<size_t>(i)] = cantidad;
        rejilla->addWidget(cantidad, 2, i + 1);
    }
    auto* etiquetaTotal = new QLabel(QStringLiteral("Total Efectivo para cambio:   "), frmBillete_);
    etiquetaTotal->setObjectName(QStringLiteral("Label1"));
    etiquetaTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    etiquetaTotal->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // The caption and the total share the row: with 12 boxes the caption covers columns 0 to 9 and
    // the total columns 10 to 12.
    rejilla->addWidget(etiquetaTotal, 3, 0, 1, AperturaCaja::kCajas - 2);
    txtTotal_ = new QLineEdit(QStringLiteral("0.00"), frmBillete_);
    txtTotal_->setObjectName(QStringLiteral("TxtTotal"));
    txtTotal_->setEnabled(false);
    txtTotal_->setAlignment(Qt::AlignRight);
    txtTotal_->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(0, 255, 0); background-color: black;"));
    rejilla->addWidget(txtTotal_, 3, AperturaCaja::kCajas - 2, 1, 3);
    // A hidden frame takes no room in the layout, so the size hint used at the end leaves it out.
    frmBillete_->setVisible(false);
    raiz->addWidget(frmBillete_);

    cmdCancelar_ = new QPushButton(QStringLiteral("[ESC] Cancelar"), this);
    cmdCancelar_->setObjectName(QStringLiteral("CmdCancelar"));
    cmdCancelar_->setToolTip(QStringLiteral("Cancelar"));
    raiz->addWidget(cmdCancelar_);

    // Enter in the date box checks the date; no button is pressed by it
    // from there (Enter on a focused button presses that button).
    for (QPushButton* b : {cmdSearch_, cmdCancelar_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(cmdSearch_, &QPushButton::clicked, this, &FrmAperturaCaja::CmdSearch_Click);
    connect(cmdCancelar_, &QPushButton::clicked, this, &FrmAperturaCaja::reject);

    // The status bar every window of the program shows: connection,
    // register and version.
    sbStatusBar_ = new platform::ui::BarraEstado(this);
    sbStatusBar_->setObjectName(QStringLiteral("sbStatusBar"));
    const auto& c = startup::ctx();
    for (const char* panel : {"VERSION", "SERVER", "BASEDEDATOS", "USUARIO", "CAJA"})
        sbStatusBar_->AgregaPanel(QString::fromLatin1(panel), 0);
    sbStatusBar_->AgregaPanel(QStringLiteral("MENSAJE"), 1);
    raiz->addWidget(sbStatusBar_);
    ModGlobal::ActualizaBarraEstado(sbStatusBar_, QString());

    fecha->setText(logica_.FechaPropuesta);
    lblUsuario_->setText(c.gUsuarioLogeado);
    lblFechaHora_->setText(logica_.FechaHoraServidor);
    MuestraCuentas();
    cargando_ = false;

    resize(501, 244);
    // The larger measure wins in each direction: a hint of 480 x 300 would fix the window at 501 x
    // 300.
    setFixedSize(sizeHint().expandedTo(QSize(501, 244)));
}

// The answer is read from the logic object, not from the dialog's result code.
bool FrmAperturaCaja::Aceptar() const { return logica_.Aceptar; }

// Copies one way, from the logic object to the boxes. Call it with cargando_ set, or the counts it
// writes trigger the textChanged handlers.
void FrmAperturaCaja::MuestraCuentas()
{
    lblEfectivo_->setText(logica_.TextoCuenta);
    for (int i = 0; i < AperturaCaja::kCajas; ++i) {
        const auto k = static_cast<size_t>(i);
        txtBilletes_[k]->setText(logica_.Denominaciones[k]);
        txtCantidad_[k]->setText(logica_.Cantidades[k]);
        txtCantidad_[k]->setEnabled(logica_.CantidadHabilitada[k]);
    }
    txtTotal_->setText(logica_.TextoTotal);
}

// Passes the date as typed; on any refusal the window stays open. Accepting goes through accept(),
// so Cancela is not called on this path.
void FrmAperturaCaja::CmdSearch_Click()
{
    if (logica_.Acepta(FechaOperativa()->text())) {
        accept();
        return;
    }
    // Refused for the register's open date: the box offers that date.
    if (logica_.FechaAbierta.isValid()) {
        FechaOperativa()->setText(AperturaCaja::TextoFecha(logica_.FechaAbierta));
        activateWindow();
        // Focus and a full selection let the operator type straight over the offered date.
        FechaOperativa()->setFocus();
        FechaOperativa()->selectAll();
    }
}

// Qt sends Esc and the close box here too, so every such exit calls Cancela. It runs before the
// base call, which hides the window and returns control to whoever is waiting on it.
void FrmAperturaCaja::reject()
{
    logica_.Cancela();
    QDialog::reject();
}

// Finds the box by its pointer. A helper that returns true consumes the event; false passes it on
// to the base class and then to the box itself.
bool FrmAperturaCaja::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == FechaOperativa())
        return TeclaFecha(FechaOperativa(), evento) || QDialog::eventFilter(objeto, evento);
    for (int i = 0; i < AperturaCaja::kCajas; ++i)
        if (objeto == txtCantidad_[static_cast<size_t>(i)])
            return TeclaCantidad(i, evento) || QDialog::eventFilter(objeto, evento);
    return QDialog::eventFilter(objeto, evento);
}

bool FrmAperturaCaja::TeclaFecha(QLineEdit* caja, QEvent* evento)
{
    if (evento->type() == QEvent::FocusOut) {
        caja->setStyleSheet(QStringLiteral("background-color: white; color: black;"));
        return false;
    }
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto* tecla = static_cast<QKeyEvent*>(evento);
    int codigo = tecla->key();
    // The key is consumed even when the date fails the check, so focus then simply stays in the
    // box.
    if (FuncionesFormulario::EsTeclaAceptar(codigo)) {
        if (logica_.CampoValida(caja->text()))
            FuncionesFormulario::MueveFoco(codigo, caja);
        return true;
    }
    const QString texto = tecla->text();
    // Keys without printable text, such as the arrows, Backspace or Ctrl+C, skip the character
    // filter and reach the box as usual.
    if (texto.size() != 1 || texto.at(0).unicode() < 32)
        return false;
    int ascii = texto.at(0).unicode();
    // The filter may change `ascii`: 0 swallows the key, and another code is inserted in place of
    // the typed one. If 45 came back as 47, "/" would be inserted and "-" dropped. An unchanged
    // code is left to the box.
    FuncionesFormulario::FiltraTecla(caja, ascii);
    if (ascii == 0)
        return true;
    if (ascii != texto.at(0).unicode()) {
        caja->insert(QString(QChar(ascii)));
        return true;
    }
    return false;
}

bool FrmAperturaCaja::TeclaCantidad(int indice, QEvent* evento)
{
    QLineEdit* caja = txtCantidad_[static_cast<size_t>(indice)];
    if (evento->type() == QEvent::FocusIn) {
        // Set before the box's own focus handling, which still runs because false is returned.
        caja->setSelection(0, caja->text().trimmed().size());
        return false;
    }
    if (evento->type() != QEvent::KeyPress)
        return false;
    if (!FuncionesFormulario::EsTeclaAceptar(static_cast<QKeyEvent*>(evento)->key()))
        return false;
    // The accept key on the last count has nowhere to go: it is consumed and focus stays put.
    if (indice + 1 < AperturaCaja::kCajas)
        txtCantidad_[static_cast<size_t>(indice + 1)]->setFocus(Qt::TabFocusReason);
    return true;
}

}  // namespace cash
