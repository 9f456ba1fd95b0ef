/*
 * Builds the totals and payments window as a view over one TotalesVentas object, logica_. Edits
 * and ticks are written straight into its fields, while clicks, keys and focus changes call its
 * methods and are followed by Refresca, which repaints the widgets from it. Requests from the
 * logic travel the same way: FocoPedido for the focus, SolapaActual for the tab and Oculta for
 * closing. A call into the logic without a Refresca after it would leave all of these unserved.
 */
#include "payments/frmmvventastotales.h"

#include "payments/panelpagos.h"
#include "payments/totalesventas.h"
#include "platform/ui/campos.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/operador.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace payments {

namespace {

// Takes red from the lowest byte and blue from the highest, the reverse of the usual 0xRRGGBB:
// 0xFFE0C0 gives red 0xC0, green 0xE0 and blue 0xFF.
QColor Color(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// Disabling or hiding the box that has the focus makes Qt send it a focus-out, which reaches
// eventFilter while Refresca is still running; this is one reason Refresca guards against
// re-entry.
void PintaCaja(QLineEdit* caja, const payments::Caja& c)
{
    // Setting the text again would move the cursor to the end and drop the selection while the
    // operator is typing, so equal text is left alone.
    if (caja->text() != c.texto)
        caja->setText(c.texto);
    caja->setReadOnly(c.bloqueada);
    caja->setEnabled(c.habilitada);
    caja->setVisible(c.visible);
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, Color(c.fondo));
    p.setColor(QPalette::Text, Color(c.letra));
    caja->setPalette(p);
}

}  // namespace

// The logic is kept by reference, so it must outlive the window. It is loaded before the tabs are
// built because ArmaTotales reads field names from it, and the first Refresca comes last because
// it uses the widget pointers unchecked.
FrmMvVentasTotales::FrmMvVentasTotales(TotalesVentas& logica, QWidget* parent) : QDialog(parent), logica_(logica)
{
    setObjectName(QStringLiteral("FrmMvVentasTotales"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    logica_.Carga();

    auto* raiz = new QVBoxLayout(this);
    ssTab1_ = new QTabWidget(this);
    ssTab1_->setObjectName(QStringLiteral("SSTab1"));
    ssTab1_->addTab(ArmaTotales(), QStringLiteral("&Totales"));
    ssTab1_->addTab(ArmaPagos(), QStringLiteral("Carga de &Medios de pago"));
    raiz->addWidget(ssTab1_);

    auto* frmBtn = new QWidget(this);
    frmBtn->setObjectName(QStringLiteral("FrmBtn"));
    auto* botones = new QHBoxLayout(frmBtn);
    cmdAceptar_ = new QPushButton(QStringLiteral("[F2]  Aceptar"), frmBtn);
    cmdAceptar_->setObjectName(QStringLiteral("CmdAceptar"));
    cmdCancelar_ = new QPushButton(QStringLiteral("[ESC] Cancelar"), frmBtn);
    cmdCancelar_->setObjectName(QStringLiteral("CmdCancelar"));
    cmdAceptar_->setAutoDefault(false);
    cmdCancelar_->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(cmdAceptar_);
    botones->addWidget(cmdCancelar_);
    raiz->addWidget(frmBtn);

    connect(cmdAceptar_, &QPushButton::clicked, this, [this] {
        logica_.CmdAceptar_Click();
        Refresca();
    });
    connect(cmdCancelar_, &QPushButton::clicked, this, [this] {
        logica_.cmdCancelar_Click();
        Refresca();
    });
    // Refresca changes tabs itself, and those signals must not come back to the logic as the
    // operator's choice. The second test skips a tab the logic already has as current.
    connect(ssTab1_, &QTabWidget::currentChanged, this, [this](int tab) {
        if (refrescando_ || tab == logica_.SolapaActual)
            return;
        logica_.SeleccionaSolapa(tab);
        Refresca();
    });

    // Window keys such as F2 have to work wherever the focus is, so each child existing by now
    // gets the filter. A widget created after this loop would need its own installEventFilter.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    platform::ui::FuncionesFormulario::AplicaEstilo(this);
    Refresca();
}

FrmMvVentasTotales::~FrmMvVentasTotales() = default;

// Registers the label under its name, the key by which Refresca matches it with Rotulos(). Names
// must be unique: a second label with the same name would replace the first, which would no longer
// be updated.
QLabel* FrmMvVentasTotales::NuevoRotulo(const QString& nombre, QWidget* padre)
{
    auto* l = new QLabel(padre);
    l->setObjectName(nombre);
    rotulos_.insert(nombre, l);
    return l;
}

// Refresca paints each index below kCajas without testing the pointer, so each needs a box made
// here; the calls below cover 0 to 37 once each. The page has no parent until addTab gives it one.
QWidget* FrmMvVentasTotales::ArmaTotales()
{
    auto* solapa = new QWidget;
    auto* h = new QHBoxLayout(solapa);
    auto* frameTot = new QGroupBox(solapa);
    frameTot->setObjectName(QStringLiteral("FrameTot"));
    auto* g = new QGridLayout(frameTot);
    auto caja = [&](int indice) {
        auto* c = new QLineEdit(frameTot);
        c->setAlignment(Qt::AlignRight);
        c->setObjectName(QStringLiteral("TxtFields(%1)").arg(indice));
        platform::ui::SetDataField(c, logica_.TxtFields[indice].campo);
        c->setProperty(platform::ui::kIndex, indice);
        txtFields_[indice] = c;
        const int i = indice;
        // textEdited fires for typing but not for setText, so repainting from the logic does not
        // write back into it. The index is captured by value because the slot runs long after this
        // function has returned.
        connect(c, &QLineEdit::textEdited, this, [this, i](const QString& t) { logica_.TxtFields[i].texto = t; });
        return c;
    };
    int fila = 0;
    // Puts a caption and its boxes on the current row, returns that row and moves fila on. The
    // discount line is the second call, so filaDto is 1, and the checkbox and box 13 join that row
    // in columns 3 and 4.
    auto linea = [&](const QString& rotulo, std::initializer_list<int> cajas) {
        g->addWidget(NuevoRotulo(rotulo, frameTot), fila, 0);
        int col = 1;
        for (int i : cajas)
            g->addWidget(caja(i), fila, col++);
        return fila++;
    };
    linea(QStringLiteral("lblTotales(0)"), {0});
    const int filaDto = linea(QStringLiteral("lblTotales(1)"), {1, 2});
    chkDtoParcial_ = new QCheckBox(frameTot);
    chkDtoParcial_->setObjectName(QStringLiteral("ChkDtoParcial"));
    chkDtoParcial_->setToolTip(QStringLiteral(
        "Descuento sobre el Neto (Tilde aqui para aplicar el importe de descuento sobre el neto, caso contrario el "
        "importe se calculara sobre el total) "));
    connect(chkDtoParcial_, &QCheckBox::toggled, this, [this](bool on) { logica_.ChkDtoParcial = on; });
    g->addWidget(chkDtoParcial_, filaDto, 3);
    g->addWidget(caja(13), filaDto, 4);
    // Under the discount's amount: what that amount is.
    g->addWidget(NuevoRotulo(QStringLiteral("lblDescuentoNeto"), frameTot), fila++, 2, Qt::AlignRight);
    const char* grupos[] = {"lbldescServicios", "lbldescArticulos", "LblOtrosConceptos"};
    // Each group takes one row, with three boxes whose indices run in parallel. For i = 1 the row
    // is 4 and the boxes are 30, 33 and 15, after the group's caption and lblPorcDto(1).
    for (int i = 0; i < 3; ++i) {
        g->addWidget(NuevoRotulo(QString::fromLatin1(grupos[i]), frameTot), fila, 0);
        g->addWidget(NuevoRotulo(QStringLiteral("lblPorcDto(%1)").arg(i), frameTot), fila, 1, Qt::AlignRight);
        g->addWidget(caja(29 + i), fila, 2);
        g->addWidget(caja(32 + i), fila, 3);
        g->addWidget(caja(14 + i), fila, 4);
        ++fila;
    }
    linea(QStringLiteral("lblTotales(3)"), {3, 4});
    linea(QStringLiteral("lblTotales(4)"), {5, 6});
    linea(QStringLiteral("lblTotales(21)"), {27, 28});
    linea(QStringLiteral("lblTotales(2)"), {35, 36});
    linea(QStringLiteral("lblTotales(5)"), {7});
    const int filaIb = linea(QStringLiteral("lblTotales(6)"), {8});
    cmdCargaPercepciones_ = new QPushButton(QStringLiteral("<<< Detalle por  provincias"), frameTot);
    cmdCargaPercepciones_->setObjectName(QStringLiteral("CmdCargaPercepciones"));
    cmdCargaPercepciones_->setToolTip(QStringLiteral("Carga de Percepciones"));
    cmdCargaPercepciones_->setAutoDefault(false);
    connect(cmdCargaPercepciones_, &QPushButton::clicked, this, [this] {
        logica_.CmdCargaPercepciones_Click();
        Refresca();
    });
    g->addWidget(cmdCargaPercepciones_, filaIb, 2);
    linea(QStringLiteral("lblTotales(7)"), {37, 9});
    linea(QStringLiteral("lblTotales(8)"), {10});
    linea(QStringLiteral("lblTotales(9)"), {11});
    linea(QStringLiteral("lblTotales(10)"), {12});
    QFont negrita = txtFields_[12]->font();
    negrita.setBold(true);
    txtFields_[12]->setFont(negrita);
    for (int i = 14; i <= 16; ++i) {
        QFont f = txtFields_[i]->font();
        f.setBold(true);
        f.setItalic(true);
        txtFields_[i]->setFont(f);
    }
    h->addWidget(frameTot, 3);

    auto* derecha = new QVBoxLayout;
    frmDtoMultiple_ = new QGroupBox(solapa);
    frmDtoMultiple_->setObjectName(QStringLiteral("FrmDtoMultiple"));
    frmDtoMultiple_->setAutoFillBackground(true);
    QPalette verde = frmDtoMultiple_->palette();
    verde.setColor(QPalette::Window, Color(kVerdeClaro));
    frmDtoMultiple_->setPalette(verde);
    auto* gm = new QGridLayout(frmDtoMultiple_);
    // Five rows of two caption and box pairs. For i = 2 the left pair is lblTotales(13) with box
    // 24 and the right one lblTotales(18) with box 19.
    for (int i = 0; i < 5; ++i) {
        auto* l1 = NuevoRotulo(QStringLiteral("lblTotales(%1)").arg(11 + i), frmDtoMultiple_);
        auto* l2 = NuevoRotulo(QStringLiteral("lblTotales(%1)").arg(16 + i), frmDtoMultiple_);
        gm->addWidget(l1, i, 0);
        gm->addWidget(caja(22 + i), i, 1);
        gm->addWidget(l2, i, 2);
        gm->addWidget(caja(17 + i), i, 3);
        // caja creates its boxes inside frameTot; they must belong to this group so that hiding
        // frmDtoMultiple_ in Refresca hides them too.
        txtFields_[22 + i]->setParent(frmDtoMultiple_);
        txtFields_[17 + i]->setParent(frmDtoMultiple_);
    }
    auto* label3 = new QLabel(QStringLiteral("DESCUENTO OBTENIDO"), frmDtoMultiple_);
    label3->setObjectName(QStringLiteral("Label3"));
    gm->addWidget(label3, 5, 0, 1, 2);
    gm->addWidget(NuevoRotulo(QStringLiteral("lblTotalDescontado"), frmDtoMultiple_), 5, 2, 1, 2);
    auto* lineaDtos = new QLabel(QStringLiteral("..."), frmDtoMultiple_);
    lineaDtos->setObjectName(QStringLiteral("lblLineaDtos"));
    gm->addWidget(lineaDtos, 6, 0, 1, 4);
    derecha->addWidget(frmDtoMultiple_);
    chkNoPasarACosto_ = new QCheckBox(QStringLiteral("No trasladar el Dto Total a Costos"), solapa);
    chkNoPasarACosto_->setObjectName(QStringLiteral("ChkNoPasarACosto"));
    chkNoPasarACosto_->setToolTip(QStringLiteral("No trasladar el descuento total a los costos"));
    connect(chkNoPasarACosto_, &QCheckBox::toggled, this, [this](bool on) { logica_.ChkNoPasarACosto = on; });
    derecha->addWidget(chkNoPasarACosto_);
    derecha->addStretch();
    h->addLayout(derecha, 2);
    return solapa;
}

QWidget* FrmMvVentasTotales::ArmaPagos()
{
    auto* solapa = new QWidget;
    auto* v = new QVBoxLayout(solapa);
    QLabel* titulo = NuevoRotulo(QStringLiteral("Label2"), solapa);
    titulo->setAutoFillBackground(true);
    titulo->setAlignment(Qt::AlignCenter);
    v->addWidget(titulo);
    panelGrilla_ = new QWidget(solapa);
    panelGrilla_->setObjectName(QStringLiteral("MSFlexGrid2"));
    panelGrilla_->setFocusPolicy(Qt::StrongFocus);
    panelGrilla_->setMinimumHeight(120);
    auto* capa = new QVBoxLayout(panelGrilla_);
    capa->setContentsMargins(0, 0, 0, 0);
    panelPagos_ = new PanelPagos(logica_, panelGrilla_);
    capa->addWidget(panelPagos_);
    // Refresca gives the focus to panelGrilla_ when the logic asks for MSFlexGrid2; the proxy
    // passes it on to the payments panel inside.
    panelGrilla_->setFocusProxy(panelPagos_);
    connect(panelPagos_, &PanelPagos::cambio, this, &FrmMvVentasTotales::Refresca);
    v->addWidget(panelGrilla_, 1);

    auto* frm = new QGroupBox(QStringLiteral("TOTALES"), solapa);
    frm->setObjectName(QStringLiteral("FrmTotales"));
    auto* g = new QGridLayout(frm);
    const char* nombres[] = {"TxtTot_Debitos", "TxtTot_Cobrado", "TxtTot_Creditos",
                             "TxtTot_Descuentos", "TxtAnticipo", "TxtImporteRecargo"};
    const char* titulos[] = {"Comprobantes                      ", "Total Medios de Pago       ",
                             "Anticipos/N.Creditos Aplicados", "Importe Descuentos Otorgados",
                             "Anticipo a Generar", "Importe Recargo "};
    // The two arrays above and tot in Refresca share one order, so index i must mean the same
    // total in all three. Only index 3, the discounts, can be typed into, and its edits are
    // connected to the logic below.
    for (int i = 0; i < 6; ++i) {
        g->addWidget(new QLabel(QString::fromLatin1(titulos[i]), frm), 0, i);
        auto* c = new QLineEdit(frm);
        c->setObjectName(QString::fromLatin1(nombres[i]));
        c->setAlignment(Qt::AlignRight);
        c->setReadOnly(i != 3);
        if (i == 5)
            c->setEnabled(false);
        g->addWidget(c, 1, i);
        txtTot_[i] = c;
    }
    connect(txtTot_[3], &QLineEdit::textEdited, this, [this](const QString& t) { logica_.TxtTot_Descuentos = t; });
    v->addWidget(frm);

    auto* pie = new QHBoxLayout;
    chkImprimeCobranza_ = new QCheckBox(QStringLiteral("&Imprimir Recibo"), solapa);
    chkImprimeCobranza_->setObjectName(QStringLiteral("ChkImprimeCobranza"));
    connect(chkImprimeCobranza_, &QCheckBox::toggled, this, [this](bool on) { logica_.ChkImprimeCobranza = on; });
    cmdConsulta_ = new QPushButton(QStringLiteral("[F5] Consultar"), solapa);
    cmdConsulta_->setObjectName(QStringLiteral("CmdConsulta"));
    cmdConsulta_->setAutoDefault(false);
    pie->addWidget(chkImprimeCobranza_);
    pie->addStretch();
    pie->addWidget(cmdConsulta_);
    v->addLayout(pie);
    return solapa;
}

QLineEdit* FrmMvVentasTotales::Caja(const QString& campo) const
{
    const int i = logica_.IndiceCampo(campo);
    return i < 0 ? nullptr : txtFields_[static_cast<size_t>(i)];
}

// Repaints from the logic, then closes the window or moves the focus if asked to. A call arriving
// during a repaint only sets pendiente_, and the running one goes round again, so a nested
// handler's change is still shown without recursion.
void FrmMvVentasTotales::Refresca()
{
    if (refrescando_) {
        pendiente_ = true;
        return;
    }
    refrescando_ = true;
    do {
        pendiente_ = false;
        for (int i = 0; i < TotalesVentas::kCajas; ++i)
            PintaCaja(txtFields_[static_cast<size_t>(i)], logica_.TxtFields[i]);
        for (auto it = logica_.Rotulos().cbegin(); it != logica_.Rotulos().cend(); ++it) {
            QLabel* l = rotulos_.value(it.key());
            if (!l)
                continue;
            const Etiqueta& e = it.value();
            l->setText(e.texto);
            l->setVisible(e.visible);
            QFont f = l->font();
            f.setBold(e.resaltada);
            f.setItalic(e.cursiva);
            if (e.tamano > 0)
                f.setPointSize(e.tamano);
            l->setFont(f);
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, Color(e.resaltada ? kAzul : e.color));
            if (it.key() == QLatin1String("Label2"))
                p.setColor(QPalette::Window, Color(logica_.Label2Fondo));
            l->setPalette(p);
        }
        setWindowTitle(logica_.Caption);
        ssTab1_->setTabVisible(SolapaTotales, logica_.SolapaVisible[SolapaTotales]);
        ssTab1_->setTabVisible(SolapaPagos, logica_.SolapaVisible[SolapaPagos]);
        // Hiding a tab can make QTabWidget pick another, so the current one is set after the
        // visibility.
        if (ssTab1_->currentIndex() != logica_.SolapaActual)
            ssTab1_->setCurrentIndex(logica_.SolapaActual);
        frmDtoMultiple_->setVisible(logica_.FrmDtoMultipleVisible);
        cmdCargaPercepciones_->setVisible(logica_.CmdCargaPercepcionesVisible);
        chkNoPasarACosto_->setVisible(logica_.ChkNoPasarACostoVisible);
        chkNoPasarACosto_->setChecked(logica_.ChkNoPasarACosto);
        chkDtoParcial_->setChecked(logica_.ChkDtoParcial);
        chkImprimeCobranza_->setChecked(logica_.ChkImprimeCobranza);
        const QString tot[6] = {logica_.TxtTot_Debitos,    logica_.TxtTot_Cobrado, logica_.TxtTot_Creditos,
                                logica_.TxtTot_Descuentos, logica_.TxtAnticipo,    logica_.TxtImporteRecargo};
        for (int i = 0; i < 6; ++i)
            if (txtTot_[static_cast<size_t>(i)]->text() != tot[i])
                txtTot_[static_cast<size_t>(i)]->setText(tot[i]);
        panelPagos_->Refresca();
    } while (pendiente_);
    refrescando_ = false;

    // done hides the window, and the focus events this causes may call Refresca again; cerrando_
    // makes sure done runs once. A pending focus request is not served when closing.
    if (logica_.Oculta) {
        if (!cerrando_) {
            cerrando_ = true;
            done(logica_.pAcepto ? QDialog::Accepted : QDialog::Rejected);
        }
        return;
    }
    // The request is taken and cleared before any setFocus, because the focus events call Refresca
    // again and a request still present would be served a second time.
    const QString foco = logica_.FocoPedido;
    logica_.FocoPedido.clear();
    if (foco.isEmpty())
        return;
    if (foco == QLatin1String("CmdAceptar"))
        cmdAceptar_->setFocus(Qt::OtherFocusReason);
    else if (foco == QLatin1String("MSFlexGrid2"))
        panelGrilla_->setFocus(Qt::OtherFocusReason);
    else if (foco == QLatin1String("@siguiente"))
        focusNextChild();
    else if (QLineEdit* c = Caja(foco); c && c->isVisible() && c->isEnabled())
        c->setFocus(Qt::OtherFocusReason);
}

// QDialog also calls this for the title bar's close button. The base reject is not called: the
// logic runs its cancelling, and Refresca closes the window only if Oculta ends up set.
void FrmMvVentasTotales::reject()
{
    if (!logica_.Oculta)
        logica_.cmdCancelar_Click();
    Refresca();
}

void FrmMvVentasTotales::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    logica_.Form_Activate();
    Refresca();
}

// Passes the keys that belong to the whole window to Form_KeyDown with a mask of 1 for Shift, 2
// for Ctrl and 4 for Alt; Ctrl+Shift+F2 arrives as 113 with 3. Enter counts only with Shift alone.
// True means the key goes no further, whatever the logic did with it.
bool FrmMvVentasTotales::TeclaVentana(QEvent* evento)
{
    auto* k = static_cast<QKeyEvent*>(evento);
    int shift = 0;
    if (k->modifiers() & Qt::ShiftModifier)
        shift |= 1;
    if (k->modifiers() & Qt::ControlModifier)
        shift |= 2;
    if (k->modifiers() & Qt::AltModifier)
        shift |= 4;
    int codigo = 0;
    switch (k->key()) {
    case Qt::Key_F2: codigo = 113; break;
    case Qt::Key_F5: codigo = 116; break;
    case Qt::Key_Escape: codigo = platform::ui::vbKeyEscape; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: codigo = shift == 1 ? platform::ui::vbKeyReturn : 0; break;
    default: break;
    }
    if (codigo == 0)
        return false;
    logica_.Form_KeyDown(codigo, shift);
    Refresca();
    return true;
}

// Window keys are tried first, for any child. The rest applies only to the boxes of txtFields_:
// the pointer is compared as well as the index, so another line edit carrying an index of its own
// is not mistaken for one.
bool FrmMvVentasTotales::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress && TeclaVentana(evento))
        return true;
    auto* caja = qobject_cast<QLineEdit*>(objeto);
    const int indice = caja ? platform::ui::IndiceControl(caja) : -1;
    if (indice < 0 || indice >= TotalesVentas::kCajas || txtFields_[static_cast<size_t>(indice)] != caja)
        return QDialog::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::FocusIn:
        if (!refrescando_) {
            logica_.txtfields_GotFocus(indice);
            caja->selectAll();
            Refresca();
        }
        break;
    case QEvent::FocusOut: {
        const auto razon = static_cast<QFocusEvent*>(evento)->reason();
        // Only a move to another control of this window validates the box.
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason && !logica_.Oculta) {
            // The focus has already left by now, so validating cannot hold it; the logic can ask
            // for it back through FocoPedido, which the following Refresca serves.
            logica_.txtfields_Validate(indice);
            logica_.txtfields_LostFocus(indice);
            Refresca();
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            logica_.TxtFields_KeyDown(indice, platform::ui::vbKeyReturn);
            Refresca();
            return true;
        }
        // Control characters such as Backspace, below 32, skip the filter. A key whose ascii comes
        // back from FiltraTecla as 0 is swallowed; with any other result the key goes on to the
        // box.
        if (!k->text().isEmpty() && k->text().at(0).unicode() >= 32 && !caja->isReadOnly()) {
            int ascii = k->text().at(0).unicode();
            platform::ui::FuncionesFormulario::FiltraTecla(caja, ascii);
            if (ascii == 0)
                return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Oculta is cleared before the window is made, because the constructor already ends in a Refresca
// that closes on it. The answer is pAcepto, which the logic holds, and not the dialog's result
// code.
bool TotalesVentas::MuestraModal()
{
    Carga();
    Oculta = false;
    platform::ui::operador().Ventana(platform::ui::FabricaVentana{
        QStringLiteral("FrmMvVentasTotales"),
        [this](QWidget* padre) -> QObject* { return new FrmMvVentasTotales(*this, padre); },
        {}});
    Oculta = true;
    return pAcepto;
}

}  // namespace payments
