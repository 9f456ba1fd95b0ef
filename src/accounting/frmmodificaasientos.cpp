/*
 * Shows and edits accounting entries in a window that keeps the rules in ModificaAsientos. Typed
 * filters go to the logic with SetCampo, and what the logic changes comes back through three
 * callbacks: CampoCambiado, Progreso and SumaCambiada. The event filter and the cell editor's
 * signals send Enter to ConfirmaCaja or ConfirmaEditor, which ask the logic before moving on.
 * campoActivo_ remembers the last box or cell entered, because the CONSULTAR key looks up a value
 * for it. Form_Load must be called after construction and before use.
 */
#include "accounting/frmmodificaasientos.h"

#include "accounting/modificaasientos.h"
#include "lookup/frmmenus.h"
#include "platform/ui/barraestado.h"
#include "platform/ui/barraherramientas.h"
#include "platform/ui/campos.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operador.h"
#include "platform/ui/vistagrilla.h"
#include "startup/archivotemporal.h"
#include "startup/contexto.h"
#include "startup/ventanas.h"

#include <QAction>
#include <algorithm>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace accounting {

namespace ui = platform::ui;
using ui::FuncionesFormulario;

namespace {

// Auto-default is turned off because QDialog would otherwise let Enter press a button, while here
// Enter confirms a box or a cell.
QPushButton* Boton(const char* nombre, const QString& texto, QWidget* padre)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setAutoDefault(false);
    return b;
}

void Colores(QLineEdit* caja, const QColor& fondo, const QColor& letra)
{
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, fondo);
    p.setColor(QPalette::Text, letra);
    caja->setPalette(p);
}

}  // namespace

// Builds the widgets and connects them, and hooks the logic's callbacks last, when everything they
// write to exists. The logic is held by reference and must outlive the window.
FrmModificaAsientos::FrmModificaAsientos(ModificaAsientos& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), campos_(new ui::ConjuntoCampos)
{
    setObjectName(QStringLiteral("FrmModificaAsientos"));
    setWindowTitle(QStringLiteral("Modificación de Imputación de Asientos"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    resize(662, 406);
    setWindowState(Qt::WindowMaximized);
    auto* raiz = new QVBoxLayout(this);

    // The toolbar and the progress strip.
    auto* arriba = new QHBoxLayout;
    barra_ = new ui::BarraHerramientas(ui::BarraHerramientas::Comandos(), this);
    barra_->setObjectName(QStringLiteral("UtilBel1"));
    // The toolbar starts with all its keys off; Form_Load turns on those that apply.
    for (const QString& k : barra_->Claves())
        barra_->SetHabilitado(k, false);
    connect(barra_, &ui::BarraHerramientas::clicked, this, &FrmModificaAsientos::UtilBel1_click);
    arriba->addWidget(barra_);
    picture1_ = new QLabel(this);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    picture1_->setMinimumSize(200, 20);
    arriba->addWidget(picture1_, 1);
    raiz->addLayout(arriba);

    // The boxes, found by their data field.
    auto caja = [this](int indice, QWidget* padre) {
        // The index selects the field's name, tag and length in kCamposFiltro and is also the
        // box's number in campos_.
        const CampoFiltro& c = kCamposFiltro[static_cast<size_t>(indice)];
        auto* e = new QLineEdit(padre);
        e->setObjectName(QStringLiteral("txtfields"));
        e->setMaxLength(c.MaxLength);
        // As wide as what it takes (up to 15 characters).
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('W')) * std::min(c.MaxLength, 15) * 3 / 4 + 12);
        // Qt's own menu is off because the right button opens the lookup, in eventFilter.
        e->setContextMenuPolicy(Qt::NoContextMenu);
        e->installEventFilter(this);
        campos_->Agrega(e, QString::fromLatin1(c.DataField), QString::fromLatin1(c.Tag), indice);
        const QString campo = QString::fromLatin1(c.DataField);
        // Sends each change to the logic, except while CampoCambiado is copying a value in the
        // other direction.
        connect(e, &QLineEdit::textChanged, this, [this, campo](const QString& t) {
            if (!copiando_)
                logica_.SetCampo(campo, t);
        });
        return e;
    };
    frame1_ = new QGroupBox(QStringLiteral("PARAMETROS DE CONSULTA"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    auto* g = new QGridLayout(frame1_);
    auto etiqueta = [this](const char* t) { return new QLabel(QString::fromUtf8(t), frame1_); };
    g->addWidget(etiqueta("Cuenta....:"), 0, 0);
    g->addWidget(caja(0, frame1_), 0, 1);
    g->addWidget(etiqueta("Hasta"), 0, 2);
    g->addWidget(caja(1, frame1_), 0, 3);
    g->addWidget(etiqueta("UNegocio:"), 0, 4);
    g->addWidget(caja(9, frame1_), 0, 5);
    g->addWidget(etiqueta("Fecha.....: "), 1, 0);
    g->addWidget(caja(2, frame1_), 1, 1);
    g->addWidget(etiqueta("Hasta"), 1, 2);
    g->addWidget(caja(3, frame1_), 1, 3);
    g->addWidget(etiqueta("Usuario"), 1, 4);
    g->addWidget(caja(5, frame1_), 1, 5);
    g->addWidget(etiqueta("Cpte."), 2, 0);
    g->addWidget(caja(6, frame1_), 2, 1);
    g->addWidget(etiqueta("Numero"), 2, 2);
    auto* numero = new QHBoxLayout;
    numero->addWidget(caja(4, frame1_));
    numero->addWidget(caja(7, frame1_), 2);
    numero->addWidget(caja(8, frame1_));
    numero->addStretch(1);
    g->addLayout(numero, 2, 3);
    cmdEjecutar_ = Boton("CmdEjecutar", QStringLiteral("&Ejecutar >>>"), frame1_);
    connect(cmdEjecutar_, &QPushButton::clicked, this, &FrmModificaAsientos::CmdEjecutar_Click);
    g->addWidget(cmdEjecutar_, 2, 5);
    g->setColumnStretch(6, 1);
    cmdCompletar_ = Boton("CmdCompletar", QStringLiteral("Repetir"), frame1_);
    cmdCompletar_->hide();
    connect(cmdCompletar_, &QPushButton::clicked, this, [this] { logica_.CmdCompletar_Click(); });
    g->addWidget(cmdCompletar_, 2, 4);

    frmReemplazo_ = new QGroupBox(QStringLiteral("Reemplazar Cuenta"), this);
    frmReemplazo_->setObjectName(QStringLiteral("FrmReemplazo"));
    auto* r = new QHBoxLayout(frmReemplazo_);
    r->addWidget(new QLabel(QStringLiteral("Origen"), frmReemplazo_));
    r->addWidget(caja(10, frmReemplazo_));
    r->addWidget(new QLabel(QStringLiteral("Destino"), frmReemplazo_));
    r->addWidget(caja(11, frmReemplazo_));
    cmdReemplazar_ = Boton("CmdReemplazar", QStringLiteral("Reemplazar"), frmReemplazo_);
    connect(cmdReemplazar_, &QPushButton::clicked, this, [this] {
        // Shown before the replacement starts, so that its progress has somewhere to be drawn.
        picture1_->show();
        logica_.CmdReemplazar_Click();
    });
    r->addWidget(cmdReemplazar_);
    r->addStretch(1);
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(frame1_, 3);
    filtros->addWidget(frmReemplazo_, 2);
    raiz->addLayout(filtros);

    chkDatosCabecera_ = new QCheckBox(QStringLiteral("&Obtener datos de la cuenta principal"), this);
    chkDatosCabecera_->setObjectName(QStringLiteral("ChkDatosCabecera"));
    connect(chkDatosCabecera_, &QCheckBox::toggled, this, [this](bool on) { logica_.ChkDatosCabecera = on; });
    raiz->addWidget(chkDatosCabecera_);

    // The grid and its cell editor.
    vista_ = new ui::VistaGrilla(&logica_.MSFlexGrid1, this);
    vista_->setObjectName(QStringLiteral("MSFlexGrid1"));
    // Makes the right button emit the signal that opens MenuGrilla.
    vista_->setContextMenuPolicy(Qt::CustomContextMenu);
    raiz->addWidget(vista_, 1);
    txtEdit_ = new ui::EditorCelda(vista_);
    txtEdit_->setObjectName(QStringLiteral("TxtEdit"));
    txtEdit_->installEventFilter(this);
    // Only a light grey cell opens; the editor takes the column's data
    // field, lookup and length.
    txtEdit_->setFiltro([this](int fila, int col, int& keyAscii) {
        if (!logica_.Editable(fila, col))
            return false;
        const ModificaAsientos::PropiedadesEditor p = logica_.TextPropiedades(fila, col);
        ui::SetDataField(txtEdit_, p.DataField);
        ui::SetTag(txtEdit_, p.Tag);
        // 32767 is QLineEdit's own default length; it is used when the column sets no limit and
        // also undoes the limit of the column edited before.
        txtEdit_->setMaxLength(p.MaxLength > 0 ? p.MaxLength : 32767);
        campoActivo_ = txtEdit_;
        // Only visible characters are filtered. A space or a control key just opens the editor,
        // and cmdConsultar relies on that when it opens the editor with a space.
        if (keyAscii > 32)
            FuncionesFormulario::FiltraTecla(txtEdit_, keyAscii);
        return true;
    });
    connect(txtEdit_, &ui::EditorCelda::teclaAbajo, this, [this](int key, Qt::KeyboardModifiers) {
        if (FuncionesFormulario::EsTeclaAceptar(key)) {
            ConfirmaEditor(ui::vbKeyReturn);
        } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // The typed text goes into the cell, unsaved, as when the grid takes the focus.
            txtEdit_->Confirma();
            logica_.EditKeyCode(key == Qt::Key_Up ? ui::vbKeyUp : ui::vbKeyDown);
        }
    });
    // A child of the viewport, so the rectangle of a cell can be used for its position without
    // conversion.
    picRegla_ = new QFrame(vista_->viewport());
    picRegla_->setObjectName(QStringLiteral("PicRegla"));
    picRegla_->setStyleSheet(QStringLiteral("background-color: rgb(0, 0, 255);"));
    picRegla_->hide();
    connect(&logica_.MSFlexGrid1, &ui::Grilla::entrandoCelda, this, [this] {
        AlEntrarCelda();
        MueveRegla();
    });
    connect(vista_, &ui::VistaGrilla::focoRecibido, this, [this] { AlEntrarCelda(); });
    connect(vista_, &ui::VistaGrilla::clic, this, [this] {
        AlEntrarCelda();
        logica_.MSFlexGrid1_Click();
    });
    connect(vista_, &QWidget::customContextMenuRequested, this, [this] { MenuGrilla(); });

    lblSuma_ = new QLabel(QStringLiteral("Debe:"), this);
    lblSuma_->setObjectName(QStringLiteral("LblSuma"));
    lblSuma_->setAutoFillBackground(true);
    raiz->addWidget(lblSuma_);
    sbStatusBar_ = new ui::BarraEstado(this);
    sbStatusBar_->setObjectName(QStringLiteral("sbStatusBar"));
    sbStatusBar_->AgregaPanel(QStringLiteral("MENSAJE"), 1);
    for (const char* p : {"SERVER", "BASEDEDATOS", "USUARIO", "CAJA", "VERSION"})
        sbStatusBar_->AgregaPanel(QString::fromLatin1(p));
    raiz->addWidget(sbStatusBar_);

    // What the rules write shows in the window.
    logica_.CampoCambiado = [this](const QString& campo, const QString& texto) {
        // A field without a box, or one that already shows the text, needs nothing; leaving the
        // text alone also keeps the cursor where the user has it.
        QLineEdit* e = campos_->Caja(campo);
        if (!e || e->text() == texto)
            return;
        // setText emits textChanged before it returns, so the flag has to be up around it or the
        // value would go back into SetCampo.
        copiando_ = true;
        e->setText(texto);
        copiando_ = false;
    };
    // A negative percentage is the signal to clear the strip.
    logica_.Progreso = [this](double porcentaje, const QString& texto) {
        if (porcentaje < 0)
            picture1_->clear();
        else
            ModGlobal::DibujaBarraProgreso(picture1_, porcentaje, 0xFF0000, texto);
    };
    logica_.SumaCambiada = [this] { MuestraSuma(); };
}

// The callbacks hold this window's pointer and the logic can live longer, as it does in
// EditorAsientos, so they are emptied here. campos_ is deleted by hand.
FrmModificaAsientos::~FrmModificaAsientos()
{
    logica_.CampoCambiado = nullptr;
    logica_.Progreso = nullptr;
    logica_.SumaCambiada = nullptr;
    delete campos_;
}

QLineEdit* FrmModificaAsientos::TxtFields(const QString& dataField) const { return campos_->Caja(dataField); }

// The boxes take the logic's present values first; then the logic's own Form_Load runs, and what
// it changes reaches them through CampoCambiado.
void FrmModificaAsientos::Form_Load()
{
    ModGlobal::ActualizaBarraEstado(sbStatusBar_, QString());
    FuncionesFormulario::AplicaEstilo(this, false);
    ModGlobal::InicializaFormulario(this);
    for (const char* k : {"NUEVO", "GRABAR", "CERRAR", "CONSULTAR", "REPORTE"})
        barra_->SetHabilitado(QString::fromLatin1(k), true);
    for (const char* k : {"BORRAR", "PLANILLA", "CANCELAR"})
        barra_->SetHabilitado(QString::fromLatin1(k), false);
    for (int i : campos_->Indices())
        (*campos_)[i]->setText(logica_.Campo(ui::DataField((*campos_)[i])));
    logica_.Form_Load();
    // Opened for one voucher, the window is not maximised and starts in the grid, since there are
    // no filters to type first.
    if (logica_.DesdeComanda) {
        setWindowState(Qt::WindowNoState);
        setTabOrder(vista_, frame1_);
        vista_->setFocus();
    }
}

// Disabling the two groups disables the boxes and buttons inside them. Values set through the
// logic still appear, which CorrigeCobranza relies on.
void FrmModificaAsientos::BloqueaFiltros()
{
    frame1_->setEnabled(false);
    frmReemplazo_->setEnabled(false);
}

// CorrigeCobranza also calls this directly, because the button itself is disabled there.
void FrmModificaAsientos::CmdEjecutar_Click()
{
    logica_.CmdEjecutar_Click();
    vista_->setFocus();
}

// Works on a copy of the text, so the logic keeps its own line breaks. White on red marks a sum
// with a difference; otherwise the label goes back to the window's button colour. The background
// shows because the label fills it automatically.
void FrmModificaAsientos::MuestraSuma()
{
    QString t = logica_.LblSuma;
    lblSuma_->setText(t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QPalette p = lblSuma_->palette();
    if (logica_.SumaConDiferencia) {
        p.setColor(QPalette::Window, QColor(255, 0, 0));
        p.setColor(QPalette::WindowText, QColor(255, 255, 255));
    } else {
        p.setColor(QPalette::Window, palette().color(QPalette::Button));
        p.setColor(QPalette::WindowText, QColor(0, 0, 0));
    }
    lblSuma_->setPalette(p);
}

// The cell editor becomes the active field even while it is closed, so CONSULTAR acts on the
// current cell. The key is on only where the column has a tag to look up.
void FrmModificaAsientos::AlEntrarCelda()
{
    campoActivo_ = txtEdit_;
    const auto& g = logica_.MSFlexGrid1;
    barra_->SetHabilitado(QStringLiteral("CONSULTAR"), !logica_.TextPropiedades(g.Row(), g.Col()).Tag.trimmed().isEmpty());
}

void FrmModificaAsientos::MueveRegla()
{
    // Shown at the first change of the current cell, then just under the current row.
    const QRect celda = vista_->RectCelda(logica_.MSFlexGrid1.Row(), kColCuenta);
    // With no rectangle for the cell, the line stays where it was.
    if (celda.isEmpty())
        return;
    // For a cell with top 40 and height 20, bottom() is 59, so the line covers pixels 58 to 61 and
    // straddles the row's lower edge. The limit keeps the width from going negative in a very
    // narrow viewport.
    picRegla_->setGeometry(3, celda.bottom() - 1, std::max(0, vista_->viewport()->width() - 10), 4);
    picRegla_->show();
    picRegla_->raise();
}

// CampoValida may rewrite the text as well as judge it, so the box is updated in both cases. A
// refused value keeps the focus in the box; an accepted one moves it on according to the key.
void FrmModificaAsientos::ConfirmaCaja(QLineEdit* caja, int keyCode)
{
    QString t = caja->text();
    const bool ok = logica_.CampoValida(ui::DataField(caja), t);
    if (caja->text() != t)
        caja->setText(t);
    if (!ok) {
        caja->setFocus();
        return;
    }
    FuncionesFormulario::MueveFoco(keyCode, caja);
}

// The cell's counterpart of ConfirmaCaja: ConfirmaCelda may change t, and on success it has
// already stored the value. The editor is therefore closed without writing, and only then does
// TrasConfirmar act on the key.
void FrmModificaAsientos::ConfirmaEditor(int keyCode)
{
    QString t = txtEdit_->text();
    if (!logica_.ConfirmaCelda(t)) {
        // Refused: the editor takes back the cell's text and stays.
        txtEdit_->setText(t);
        txtEdit_->setFocus();
        return;
    }
    txtEdit_->Descarta();  // the rules wrote the cell
    logica_.TrasConfirmar(keyCode);
}

// Looks up a value for the active field by its tag and then confirms it as if it had been typed
// and followed by Enter, so the same checks apply. Nothing happens when no field has been active
// or the lookup gives no value.
void FrmModificaAsientos::cmdConsultar()
{
    QLineEdit* c = campoActivo_;
    if (!c)
        return;
    const auto& g = logica_.MSFlexGrid1;
    const bool editor = c == txtEdit_;
    const QString tag = editor ? logica_.TextPropiedades(g.Row(), g.Col()).Tag : ui::Tag(c);
    const std::optional<QString> valor = logica_.Consulta(tag);
    if (!valor)
        return;
    if (editor) {
        // The lookup may have been started from a cell whose editor is closed. It is opened now,
        // and if it stays closed, as on a cell that is not editable, the value is dropped.
        if (!txtEdit_->Abierto())
            txtEdit_->Abrir(ui::vbKeySpace);
        if (!txtEdit_->Abierto())
            return;
        txtEdit_->setText(*valor);
        ConfirmaEditor(ui::vbKeyReturn);
    } else {
        c->setText(*valor);
        ConfirmaCaja(c, ui::vbKeyReturn);
    }
}

// CONSULTAR stays in the window because it depends on the active field; the other keys go to the
// logic, and the window closes when that returns true. done() emits finished, which ends the
// program in ProgramaEditor. GRABAR gives Accepted, any other closing key Rejected.
void FrmModificaAsientos::UtilBel1_click(const QString& key)
{
    if (key.compare(QLatin1String("CONSULTAR"), Qt::CaseInsensitive) == 0) {
        cmdConsultar();
        return;
    }
    if (logica_.UtilBel1_click(key))
        done(key.compare(QLatin1String("GRABAR"), Qt::CaseInsensitive) == 0 ? QDialog::Accepted : QDialog::Rejected);
}

void FrmModificaAsientos::MenuGrilla()
{
    auto& menus = lookup::gFrmMenus();
    // The menu comes from the shared menus object, so both entries are set each time it opens
    // here, whatever state they were left in.
    if (QAction* a = menus.Entrada(QStringLiteral("MNU_Emergente_XV_VerDetalle")))
        a->setVisible(false);
    if (QAction* a = menus.Entrada(QStringLiteral("MNU_Emergente_XV_VerAsiento")))
        a->setVisible(true);
    const QString r = menus.Emergente(QStringLiteral("MNU_Emergente_XV"), this);
    // The answer is compared without the "MNU_Emergente_XV_" prefix that the entry's name carries.
    // The entry shown is that of the current row.
    if (r.compare(QLatin1String("VerAsiento"), Qt::CaseInsensitive) == 0)
        logica_.VerAsiento(logica_.MSFlexGrid1.Row());
}

// Watches the filter boxes and the cell editor. Returning true swallows the event; whatever is not
// handled goes on to the widget. The colours, the right-button lookup and Enter are for the boxes
// only, as the editor has its own signals.
bool FrmModificaAsientos::eventFilter(QObject* o, QEvent* e)
{
    auto* caja = qobject_cast<QLineEdit*>(o);
    if (!caja)
        return QDialog::eventFilter(o, e);
    const bool esEditor = caja == txtEdit_;
    switch (e->type()) {
    case QEvent::FocusIn:
        campoActivo_ = caja;
        if (!esEditor) {
            // Selects up to the trimmed length, so with "AB" followed by blanks only the two
            // letters are selected and typing replaces them.
            caja->setSelection(0, static_cast<int>(caja->text().trimmed().size()));
            barra_->SetHabilitado(QStringLiteral("CONSULTAR"), !ui::Tag(caja).trimmed().isEmpty());
            const auto& c = startup::ctx();
            Colores(caja, ui::ColorVB(c.gColorFondo), ui::ColorVB(c.gColorLetra));
        }
        break;
    case QEvent::FocusOut:
        if (!esEditor)
            Colores(caja, Qt::white, Qt::black);
        break;
    case QEvent::MouseButtonPress:
        // Set before the lookup, because cmdConsultar reads it and the click may fall on a box
        // that was not the active one.
        campoActivo_ = caja;
        if (!esEditor && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            cmdConsultar();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        // Swallowed after confirming, so that the key does not reach the dialog as well.
        if (!esEditor && FuncionesFormulario::EsTeclaAceptar(k->key())) {
            ConfirmaCaja(caja, ui::vbKeyReturn);
            return true;
        }
        // The box's tag filters what is typed (dates, amounts).
        const QString t = k->text();
        // Only single printable characters are filtered; keys such as Backspace, whose code is
        // below 32, pass untouched.
        if (t.size() == 1 && t[0].unicode() >= 32) {
            int ascii = t[0].unicode();
            const int original = ascii;
            FuncionesFormulario::FiltraTecla(caja, ascii);
            // The filter answers through ascii: 0 rejects the character, and a different code
            // replaces it. If 97 (a) came back as 65 (A), the A would be inserted here and the
            // original key swallowed, otherwise both would appear.
            if (ascii == 0)
                return true;
            if (ascii != original) {
                caja->insert(QString(QChar(ascii)));
                return true;
            }
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(o, e);
}

// Receives the keys that the focused widget did not use. QDialog would reject the dialog on
// Escape, so that key is accepted here without doing anything.
void FrmModificaAsientos::keyPressEvent(QKeyEvent* e)
{
    // Escape does not close the window; the function keys press the toolbar's keys.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    int codigo = FuncionesFormulario::CodigoVB(e->key());
    if (codigo != 0 && barra_->ProcesaTecla(codigo)) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Opens the same window for one voucher, with the filters filled in and locked. The logic lives on
// this function's stack and the factory captures it and the parameters by reference, so the window
// must be finished with before this function returns.
void CorrigeCobranza(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra)
{
    ModificaAsientos logica;
    logica.gLlamadoInterno = true;
    ui::FabricaVentana f;
    f.nombre = QStringLiteral("FrmModificaAsientos");
    f.crear = [&](QWidget* padre) -> QObject* {
        auto* w = new FrmModificaAsientos(logica, padre);
        w->Form_Load();
        w->BloqueaFiltros();
        // Set after Form_Load, so they are the values in force when the query runs, and they show
        // in the locked boxes through CampoCambiado.
        logica.SetCampo(QStringLiteral("TC"), TC);
        logica.SetCampo(QStringLiteral("SUCURSAL"), Sucursal);
        logica.SetCampo(QStringLiteral("NUMERO"), Numero);
        logica.SetCampo(QStringLiteral("LETRA"), Letra);
        w->CmdEjecutar_Click();
        return w;
    };
    ui::operador().Ventana(f);
}

}  // namespace accounting
