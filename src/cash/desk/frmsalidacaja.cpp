/*
 * Opens a modal window for entering one cash movement by hand and keeps its controls in step with
 * a SalidaCaja object, which holds the values and decides what is valid. Typing and keypad input
 * go into logica_.Textos at once, and Muestra copies the object's values back after each command,
 * each accepted key and each change of business unit. Buttons and function keys meet in
 * ProcesaComando, which collects the controls, runs the command, shows the result and closes the
 * window if the logic asked for it. The index of the box that last had the focus, actual_, tells
 * the keypad and the lookup command which field they work on.
 */
#include "cash/desk/frmsalidacaja.h"

#include "cash/desk/salidacaja.h"
#include "database/db_dll.h"
#include "lookup/tecladonum.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"

#include <QCheckBox>
#include <QComboBox>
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

// The logic object lives on this stack frame and the window only refers to it, so the answer can
// be read from logica.Aceptar once the window has gone.
bool AbreSalidaCaja(const QString& fecha)
{
    SalidaCaja logica;
    // Both defaults must be in place before Inicializa, which reads them to choose the proposed
    // number, the payment account and their descriptions.
    logica.TC_DEFAULT = ModGlobal::Cfg(QStringLiteral("TRUF_TCEGRESO")).trimmed();
    const QString contado = ModGlobal::Cfg(QStringLiteral("MedioDePagoContado")).trimmed();
    // The configured value is matched against CodigoOpcional and the account's Codigo comes back,
    // because the rest of the code works with Codigo.
    logica.CUENTA_DEFAULT = gDB().DatosTabla(QStringLiteral("ma_cuentas"), contado, QStringLiteral("Codigo"),
                                             QStringLiteral("CodigoOpcional"), 8, QString(), true);
    logica.Inicializa();
    // Set after Inicializa, which puts today's date into a blank date field; the caller's date has
    // to be the last one written.
    logica.SetCampo(QStringLiteral("Fecha"), fecha);
    logica.ImporteCaller.clear();
    platform::ui::FabricaVentana f;
    f.nombre = QStringLiteral("FrmSalidaCaja");
    // The lambda holds logica by reference, so it must not be run after this function has
    // returned.
    f.crear = [&logica](QWidget* padre) -> QObject* { return new FrmSalidaCaja(logica, padre); };
    platform::ui::operador().Ventana(f);
    return logica.Aceptar;
}

// Builds the controls, connects them and ends with Muestra. That call has to stay last, since it
// writes to the boxes, labels, combos and check box created above it.
FrmSalidaCaja::FrmSalidaCaja(SalidaCaja& logica, QWidget* parent) : QDialog(parent), logica_(logica)
{
    setObjectName(QStringLiteral("FrmSalidaCaja"));
    setWindowTitle(QStringLiteral("Egresos/Ingresos de caja - Carga manual"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    FuncionesFormulario::AplicaEstilo(this, false);

    auto* raiz = new QHBoxLayout(this);
    auto* izquierda = new QVBoxLayout;
    auto* marco = new QGroupBox(QStringLiteral(" Datos del Asiento "), this);
    auto* rejilla = new QGridLayout(marco);
    // Maximum lengths by field index, in the same order as kCampos in the logic. The 0 belongs to
    // the amount and means that no limit is set on that box; its size is checked by CampoValida
    // instead.
    static const int kLargo[SalidaCaja::CantidadCampos] = {4, 4, 8, 1, 20, 10, 0, 20, 254};
    for (int i = 0; i < SalidaCaja::CantidadCampos; ++i) {
        auto* caja = new QLineEdit(marco);
        caja->setObjectName(QStringLiteral("txtfields"));
        if (kLargo[i] > 0)
            caja->setMaxLength(kLargo[i]);
        txtfields_.Agrega(caja, SalidaCaja::DataField(i), SalidaCaja::TagDe(i), i);
        // With the filter installed, eventFilter sees focus changes and keys before the box itself
        // does.
        caja->installEventFilter(this);
        // textEdited is not emitted by setText, so code that fills a box that way must also store
        // the text in Textos itself, as the keypad handler does.
        connect(caja, &QLineEdit::textEdited, this, [this, i](const QString& t) {
            if (!mostrando_)
                logica_.Textos[static_cast<size_t>(i)] = t;
        });
    }
    // The voucher type and the date are shown but cannot be typed over. Branch, number and letter
    // are switched on or off by Muestra.
    txtfields_[SalidaCaja::TC]->setEnabled(false);
    txtfields_[SalidaCaja::Fecha]->setEnabled(false);
    auto etiqueta = [&](const char* nombre) {
        auto* l = new QLabel(QStringLiteral("..."), marco);
        l->setObjectName(QString::fromLatin1(nombre));
        return l;
    };
    lblTC_ = etiqueta("lblTC");
    lblcuenta_ = etiqueta("lblcuenta");
    lblCuentaContra_ = etiqueta("lblCuentaContra");

    int fila = 0;
    auto* numero = new QHBoxLayout;
    numero->addWidget(txtfields_[SalidaCaja::TC]);
    numero->addWidget(lblTC_, 1);
    numero->addWidget(txtfields_[SalidaCaja::SUCURSAL]);
    numero->addWidget(txtfields_[SalidaCaja::NUMERO]);
    numero->addWidget(txtfields_[SalidaCaja::LETRA]);
    rejilla->addWidget(new QLabel(QStringLiteral("Comprobante"), marco), fila, 0);
    rejilla->addLayout(numero, fila++, 1);
    // Adds one captioned row and moves fila on by one, so the order of these calls is the order on
    // screen. The description label is optional.
    auto filaCuenta = [&](const QString& rotulo, int indice, QLabel* descripcion) {
        auto* h = new QHBoxLayout;
        h->addWidget(txtfields_[indice]);
        if (descripcion)
            h->addWidget(descripcion, 1);
        rejilla->addWidget(new QLabel(rotulo, marco), fila, 0);
        rejilla->addLayout(h, fila++, 1);
    };
    filaCuenta(QStringLiteral("Medio de Pago"), SalidaCaja::Cuenta, lblcuenta_);
    filaCuenta(QStringLiteral("Fecha"), SalidaCaja::Fecha, nullptr);
    filaCuenta(QStringLiteral("Importe"), SalidaCaja::Importe, nullptr);
    cmbTipo_ = new QComboBox(marco);
    cmbTipo_->setObjectName(QStringLiteral("CmbTipo"));
    cmbTipo_->setEditable(true);
    cmbTipo_->addItems({QStringLiteral("Egresos"), QStringLiteral("INGRESOS")});
    // Connected after addItems, because filling an empty combo selects its first entry and emits
    // this signal, which would overwrite the logic's type. Unlike textEdited it also fires on
    // changes made by code, hence the mostrando_ test.
    connect(cmbTipo_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!mostrando_)
            logica_.TipoMovimiento = t;
    });
    rejilla->addWidget(new QLabel(QStringLiteral("Tipo de Movimiento"), marco), fila, 0);
    rejilla->addWidget(cmbTipo_, fila++, 1);
    filaCuenta(QStringLiteral("Imputacion"), SalidaCaja::CuentaContra, lblCuentaContra_);
    filaCuenta(QStringLiteral("Concepto"), SalidaCaja::Observaciones, nullptr);
    izquierda->addWidget(marco);

    auto* abajo = new QHBoxLayout;
    chkImprimir_ = new QCheckBox(QStringLiteral("&Imprimir comprobante Testigo "), this);
    chkImprimir_->setObjectName(QStringLiteral("ChkImprimir"));
    platform::ui::SetDataField(chkImprimir_, QStringLiteral("TRUF_ImprimirSalidaCaja"));
    chkImprimir_->installEventFilter(this);
    abajo->addWidget(chkImprimir_);
    auto* rotuloUnidad = new QLabel(QStringLiteral("Unidad de Negocio:"), this);
    rotuloUnidad->setStyleSheet(QStringLiteral("font-weight: bold;"));
    abajo->addWidget(rotuloUnidad);
    cboUNegocio_ = new QComboBox(this);
    cboUNegocio_->setObjectName(QStringLiteral("cboUNegocio"));
    // activated is emitted for the operator's choice and not for setCurrentIndex, so Muestra can
    // select a unit without asking for a new number. Choosing a unit does fetch one, and Muestra
    // then shows it.
    connect(cboUNegocio_, &QComboBox::activated, this, [this](int i) {
        logica_.EligeUnidad(i);
        Muestra();
    });
    abajo->addWidget(cboUNegocio_, 1);
    izquierda->addLayout(abajo);

    auto* botones = new QHBoxLayout;
    for (const auto& [nombre, texto, key] : {std::tuple{"CmdConsultarDatos", "Consultar", "CONSULTAR"},
                                             std::tuple{"CmdGuardar", "Guardar", "GRABAR"},
                                             std::tuple{"CmdSalir", "Salir", "SALIR"}}) {
        auto* b = new QPushButton(QString::fromLatin1(texto), this);
        b->setObjectName(QString::fromLatin1(nombre));
        // Without auto-default buttons, Enter in the dialog does not press one of them.
        b->setAutoDefault(false);
        // A click leaves the focus in the current box, so the lookup still applies to the field
        // the operator was in.
        b->setFocusPolicy(Qt::NoFocus);
        const QString k = QString::fromLatin1(key);
        connect(b, &QPushButton::clicked, this, [this, k] { ProcesaComando(k); });
        botones->addWidget(b);
    }
    izquierda->addLayout(botones);
    raiz->addLayout(izquierda, 1);

    teclado_ = new lookup::UCTecladoNum(this);
    teclado_->setObjectName(QStringLiteral("UCTecladoNum1"));
    // The keypad sends the whole new text, not a single key, so it replaces the content of the
    // box. Before a box has had the focus actual_ is -1, and the null test then drops the key.
    connect(teclado_, &lookup::UCTecladoNum::TeclaPulsada, this, [this](const QString& t) {
        if (QLineEdit* caja = txtfields_[actual_]) {
            caja->setText(t);
            logica_.Textos[static_cast<size_t>(actual_)] = t;
        }
    });
    // The keypad's OK moves on without validating the field; a wrong value is caught when the
    // movement is posted.
    connect(teclado_, &lookup::UCTecladoNum::TeclaOK, this, [this] { focusNextChild(); });
    raiz->addWidget(teclado_);

    Muestra();
}

// Copies the logic's values into the controls. While mostrando_ is true the change handlers do not
// write back, so a half-filled window cannot overwrite the logic.
void FrmSalidaCaja::Muestra()
{
    mostrando_ = true;
    for (int i = 0; i < SalidaCaja::CantidadCampos; ++i)
        txtfields_[i]->setText(logica_.Textos[static_cast<size_t>(i)]);
    // These three boxes open only when the numbering lets the operator choose the number;
    // otherwise posting takes the number itself.
    for (int i : {SalidaCaja::SUCURSAL, SalidaCaja::NUMERO, SalidaCaja::LETRA})
        txtfields_[i]->setEnabled(logica_.NumeroEditable);
    lblTC_->setText(logica_.lblTC.isEmpty() ? QStringLiteral("...") : logica_.lblTC);
    lblcuenta_->setText(logica_.lblcuenta.isEmpty() ? QStringLiteral("...") : logica_.lblcuenta);
    lblCuentaContra_->setText(logica_.lblCuentaContra.isEmpty() ? QStringLiteral("...") : logica_.lblCuentaContra);
    // The list is refilled only when its size differs, which suffices because the units are loaded
    // by Inicializa before the window exists. A new list of the same length would not appear.
    if (cboUNegocio_->count() != logica_.UnidadesNegocio.size()) {
        cboUNegocio_->clear();
        cboUNegocio_->addItems(logica_.UnidadesNegocio);
    }
    cboUNegocio_->setCurrentIndex(logica_.UnidadElegida);
    cmbTipo_->setCurrentText(logica_.TipoMovimiento);
    chkImprimir_->setChecked(logica_.ImprimirTestigo);
    mostrando_ = false;
}

// Reads the controls into the logic so that a command works on what is on screen, including a
// field the operator has not left yet. The business unit is absent because its combo updates the
// logic when a unit is chosen.
void FrmSalidaCaja::TomaValores()
{
    for (int i = 0; i < SalidaCaja::CantidadCampos; ++i)
        logica_.Textos[static_cast<size_t>(i)] = txtfields_[i]->text();
    logica_.TipoMovimiento = cmbTipo_->currentText();
    logica_.ImprimirTestigo = chkImprimir_->isChecked();
}

void FrmSalidaCaja::ProcesaComando(const QString& key)
{
    TomaValores();
    // The logic sets Oculta but does not clear it, so it is reset before each command.
    logica_.Oculta = false;
    logica_.ProcesaComando(key, actual_);
    // Validation may have rewritten texts, for example padded a number or formatted the amount, so
    // they are shown before the focus is decided.
    Muestra();
    if (logica_.Oculta) {
        hide();
        // Calls done() and not reject(), because reject() would clear the Aceptar of a movement
        // just posted.
        done(logica_.Aceptar ? QDialog::Accepted : QDialog::Rejected);
        return;
    }
    // The focus goes to the refused field if there is one and it is enabled; -1 stands for no
    // field. A refused date, for instance, belongs to a disabled box, so the focus stays where it
    // is. After a lookup without error it moves on to the next control.
    const int refusado = logica_.ErrorCampo ? logica_.CampoRechazado : -1;
    if (QLineEdit* caja = txtfields_[refusado]; caja && caja->isEnabled())
        caja->setFocus(Qt::OtherFocusReason);
    else if (key.compare(QLatin1String("CONSULTAR"), Qt::CaseInsensitive) == 0 && !logica_.ErrorCampo)
        focusNextChild();
}

// Aceptar is cleared here because AbreSalidaCaja returns that flag and not the dialog's result
// code.
void FrmSalidaCaja::reject()
{
    logica_.Aceptar = false;
    QDialog::reject();
}

// Escape is handled as the SALIR command and does not reach QDialog's own handling. Other keys go
// to the base class.
void FrmSalidaCaja::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F2: ProcesaComando(QStringLiteral("GRABAR")); return;
    case Qt::Key_F5: ProcesaComando(QStringLiteral("CONSULTAR")); return;
    case Qt::Key_Escape: ProcesaComando(QStringLiteral("SALIR")); return;
    default: QDialog::keyPressEvent(e);
    }
}

bool FrmSalidaCaja::eventFilter(QObject* objeto, QEvent* evento)
{
    // Leaving the check box stores the choice at once, whether or not a movement is posted
    // afterwards. Returning false lets the box process the event too.
    if (objeto == chkImprimir_ && evento->type() == QEvent::FocusOut) {
        logica_.ImprimirTestigo = chkImprimir_->isChecked();
        logica_.GrabaPreferenciaTestigo();
        return false;
    }
    if (evento->type() == QEvent::KeyPress) {
        // The window sees its keys before its controls.
        const int k = static_cast<QKeyEvent*>(evento)->key();
        if (k == Qt::Key_F2 || k == Qt::Key_F5 || k == Qt::Key_Escape) {
            keyPressEvent(static_cast<QKeyEvent*>(evento));
            // Reporting the key as handled keeps it from also travelling from the box up to the
            // window, which would run the command twice.
            return true;
        }
    }
    // The index is -1 for objects that are not text boxes, such as the check box, and those go
    // straight to the base class.
    const int i = txtfields_.IndiceDe(objeto);
    if (i >= 0 && TeclaCaja(txtfields_[i], evento))
        return true;
    return QDialog::eventFilter(objeto, evento);
}

// Handles focus and keys of one text box. True means that the event is used up; false lets the box
// treat it as usual.
bool FrmSalidaCaja::TeclaCaja(QLineEdit* caja, QEvent* evento)
{
    const int indice = txtfields_.IndiceDe(caja);
    switch (evento->type()) {
    case QEvent::FocusIn:
        // The keypad and the CONSULTAR command act on this index. It is not cleared on focus out,
        // so it survives a tap on the keypad.
        actual_ = indice;
        // The keypad starts from the text already in the box, since what it sends back replaces
        // that text.
        teclado_->Importe(caja->text());
        caja->setStyleSheet(QStringLiteral("background-color: cyan;"));
        FuncionesFormulario::SeleccionaTexto(caja);
        return false;
    case QEvent::FocusOut:
        caja->setStyleSheet(QStringLiteral("background-color: white;"));
        return false;
    case QEvent::KeyPress: break;
    default: return false;
    }
    auto* tecla = static_cast<QKeyEvent*>(evento);
    int codigo = tecla->key();
    // An accept key validates the field, shows the text as the logic left it and moves on only if
    // it was accepted. From Observaciones the focus does not move. The key is used up in both
    // cases.
    if (FuncionesFormulario::EsTeclaAceptar(codigo)) {
        logica_.Textos[static_cast<size_t>(indice)] = caja->text();
        const bool ok = logica_.CampoValida(indice);
        Muestra();
        if (ok && indice != SalidaCaja::Observaciones)
            FuncionesFormulario::MueveFoco(codigo, caja);
        return true;
    }
    const QString texto = tecla->text();
    // Arrows, Backspace and other keys without a single printable character go to the box
    // unfiltered.
    if (texto.size() != 1 || texto.at(0).unicode() < 32)
        return false;
    int ascii = texto.at(0).unicode();
    // The filter answers through ascii: 0 drops the key, the same code lets the box insert it, and
    // a different code is inserted here in its place. If 97 (a) came back as 65 (A), the box would
    // get A and the original key would be used up.
    FuncionesFormulario::FiltraTecla(caja, ascii);
    if (ascii == 0)
        return true;
    if (ascii != texto.at(0).unicode()) {
        caja->insert(QString(QChar(ascii)));
        logica_.Textos[static_cast<size_t>(indice)] = caja->text();
        return true;
    }
    return false;
}

}  // namespace cash
