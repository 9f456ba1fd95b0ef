/*
 * Builds the five-page cash closing dialog and wires its widgets to a CierreCaja, which holds the
 * grids, the message texts and the actions. The constructor adds the pages in order, and each
 * page's "next" button carries that page's index, 0 to 4. Typed messages go to the logic object as
 * they change, and Muestra brings its texts back into the boxes. CmdSiguiente_Click drives the
 * sequence: it moves one page on, runs the extra step of page 3, and on page 4 closes the dialog
 * once the logic object confirms.
 */
#include "cash/closing/frmcierrecaja.h"

#include "cash/closing/cierrecaja.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/vistagrilla.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace cash {

using platform::ui::FuncionesFormulario;

namespace {

// A wrapped label on a pale yellow background, for the operator's instructions. Ownership passes
// to `padre`.
QLabel* Instruccion(const QString& texto, QWidget* padre, bool negrita = false)
{
    auto* l = new QLabel(texto, padre);
    l->setWordWrap(true);
    // Both rules go into one string because a second setStyleSheet call would replace the first
    // and lose the background.
    l->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 192);") + (negrita ? QStringLiteral(" font-weight: bold;") : QString()));
    return l;
}

QPushButton* NuevoBoton(const char* nombre, const QString& texto, QWidget* padre)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    // Inside a QDialog, push buttons are auto-default, so Enter pressed in a text box could click
    // one. Turning it off keeps Enter for accepting a count and stops it from advancing a page by
    // accident.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

FrmCierreCaja::FrmCierreCaja(CierreCaja& logica, QWidget* parent) : QDialog(parent), logica_(logica)
{
    setObjectName(QStringLiteral("FrmCierreCaja"));
    setWindowTitle(QStringLiteral("Cierres de Caja y Turnos"));
    // CustomizeWindowHint drops the default title bar buttons, so only the title and the close
    // button named here are asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    FuncionesFormulario::AplicaEstilo(this, false);
    resize(755, 450);
    auto* raiz = new QVBoxLayout(this);
    tab_ = new QTabWidget(this);
    tab_->setObjectName(QStringLiteral("SSTab1"));
    raiz->addWidget(tab_);
    // Makes the button that ends page `i` and leaves its placing to the caller, since page 2 puts
    // it in a row with another button. `i` must match the order of the addTab calls and stay
    // within 0 to 4, the size of `siguiente_`.
    auto siguiente = [this](int i, QWidget* padre, const QString& texto) {
        // The five buttons share one object name, so a search by name can't tell them apart; the
        // index in `siguiente_` does.
        auto* b = NuevoBoton("CmdSiguiente", texto, padre);
        b->setStyleSheet(QStringLiteral("font-weight: bold;"));
        siguiente_[static_cast<size_t>(i)] = b;
        // `i` is captured by value because the lambda's parameter is gone by the time the button
        // is clicked.
        connect(b, &QPushButton::clicked, this, [this, i] { CmdSiguiente_Click(i); });
        return b;
    };

    // 0: the banknote count.
    {
        // Created without a parent: addTab below hands the page, with its child widgets, to the
        // tab widget.
        auto* p = new QWidget;
        auto* v = new QVBoxLayout(p);
        v->addWidget(Instruccion(QStringLiteral("Ingrese la Totalidad de Billetes que se encuentran en caja. (Recuerde ingresar "
                                                "cuantos billetes hay por denominacion, no el monto que significan)"),
                                 p));
        // The view is a child of the page, but the grid it shows is a member of the logic object,
        // so counts are read from there and not from the window.
        vista1_ = new platform::ui::VistaGrilla(&logica_.MSFlexGrid1, p);
        vista1_->setObjectName(QStringLiteral("MSFlexGrid1"));
        v->addWidget(vista1_, 1);
        txtEdit_ = new platform::ui::EditorCelda(vista1_);
        txtEdit_->setObjectName(QStringLiteral("TxtEdit"));
        // Only the count column opens the editor.
        txtEdit_->setFiltro([](int, int col, int&) { return col == 2; });
        connect(txtEdit_, &platform::ui::EditorCelda::teclaAbajo, this, [this](int key, Qt::KeyboardModifiers) {
            // The accept key confirms only a count that CampoValida takes; with a refused one,
            // Confirma isn't called here.
            if (FuncionesFormulario::EsTeclaAceptar(key) && logica_.CampoValida(txtEdit_->text()))
                txtEdit_->Confirma();
        });
        // A count left by any other way is checked too: a refused one is undone.
        connect(txtEdit_, &platform::ui::EditorCelda::confirmado, this, [this](int row, int col, const QString& text) {
            if (!logica_.CampoValida(text))
                logica_.MSFlexGrid1.SetTextMatrix(row, col, QStringLiteral("0"));
        });
        v->addWidget(Instruccion(QStringLiteral("Asegurese que los datos sean correctos, luego presione el boton Siguiente..."), p));
        v->addWidget(siguiente(0, p, QStringLiteral("Siguiente >>>")), 0, Qt::AlignRight);
        tab_->addTab(p, QStringLiteral("Arqueo"));
    }
    // 1: the card coupons.
    {
        auto* p = new QWidget;
        auto* v = new QVBoxLayout(p);
        v->addWidget(Instruccion(QStringLiteral("Realice el cierre de lotes desde el POSNET. Una vez finalizado, reuna todos los "
                                                "comprobantes y controle que los totales coincidan con la suma de los cupones. "
                                                "Finalmente, compruebe que los cupones coincidan con la informacion que se presenta "
                                                "en esta pantalla. Recuerde abrochar los cupones a los cierres de lote."),
                                 p, true));
        auto* resumen = new platform::ui::VistaGrilla(&logica_.MSFlexGrid3, p);
        resumen->setObjectName(QStringLiteral("MSFlexGrid3"));
        v->addWidget(resumen);
        vista2_ = new platform::ui::VistaGrilla(&logica_.MSFlexGrid2, p);
        vista2_->setObjectName(QStringLiteral("MSFlexGrid2"));
        v->addWidget(vista2_, 1);
        v->addWidget(Instruccion(QStringLiteral(" Si Ud. detecta un cupon que no figura en esta lista, puede corregir la cobranza, "
                                                "o dejar un mensaje al administrador."),
                                 p));
        auto* fila = new QHBoxLayout;
        auto* corregir = NuevoBoton("CmdModificar", QStringLiteral("&Corregir cobranza"), p);
        // Tested once, while the window is built: AbreCorreccion must be set before that, or the
        // button stays disabled.
        corregir->setEnabled(static_cast<bool>(logica_.AbreCorreccion));
        connect(corregir, &QPushButton::clicked, this, [this] {
            // The correction applies to the coupon grid's current row. Muestra then reloads the
            // text boxes, as the action may have changed the texts behind them.
            logica_.CmdModificar_Click(logica_.MSFlexGrid2.Row());
            Muestra();
        });
        fila->addWidget(corregir);
        fila->addWidget(new QLabel(QStringLiteral("Mensaje al Administrador:"), p));
        txtMensaje_ = new QLineEdit(p);
        txtMensaje_->setObjectName(QStringLiteral("TxtMensaje"));
        // Stored on each change, so a later Muestra puts back what the operator typed instead of
        // wiping it.
        connect(txtMensaje_, &QLineEdit::textChanged, this, [this](const QString& t) { logica_.TxtMensaje = t; });
        fila->addWidget(txtMensaje_, 1);
        v->addLayout(fila);
        v->addWidget(Instruccion(QStringLiteral("Una vez que haya verificado que los cupones y totales coinciden, presione el boton "
                                                "Siguiente..."),
                                 p));
        v->addWidget(siguiente(1, p, QStringLiteral("Siguiente >>>")), 0, Qt::AlignRight);
        tab_->addTab(p, QStringLiteral("Control de Tarjetas"));
    }
    // 2: the expenses.
    {
        auto* p = new QWidget;
        auto* v = new QVBoxLayout(p);
        v->addWidget(Instruccion(QStringLiteral("Control si los comprobantes de gastos coinciden con la informacion aqui brindada. "
                                                "Ingrese las observaciones solo si detecta un dato incorrecto."),
                                 p));
        auto* gastos = new platform::ui::VistaGrilla(&logica_.MSFlexGrid4, p);
        gastos->setObjectName(QStringLiteral("MSFlexGrid4"));
        v->addWidget(gastos, 1);
        auto* fila = new QHBoxLayout;
        fila->addWidget(new QLabel(QStringLiteral("Mensaje al Administrador:"), p));
        txtMensajeGs_ = new QLineEdit(p);
        txtMensajeGs_->setObjectName(QStringLiteral("TxtMensajeGs"));
        connect(txtMensajeGs_, &QLineEdit::textChanged, this, [this](const QString& t) { logica_.TxtMensajeGs = t; });
        fila->addWidget(txtMensajeGs_, 1);
        v->addLayout(fila);
        v->addWidget(Instruccion(QStringLiteral("Si detecta un comprobante de gasto no ingresado, puede ingresarlo pulsando el boton "
                                                "Salida de caja."),
                                 p));
        auto* salida = NuevoBoton("CmdSalida", QStringLiteral("Salida de Caja"), p);
        connect(salida, &QPushButton::clicked, this, [this] {
            // Muestra follows for the same reason as after a coupon correction; it leaves the
            // grids alone.
            logica_.CmdSalida_Click();
            Muestra();
        });
        auto* abajo = new QHBoxLayout;
        abajo->addWidget(salida);
        abajo->addStretch();
        abajo->addWidget(siguiente(2, p, QStringLiteral("Siguiente >>>")));
        v->addLayout(abajo);
        tab_->addTab(p, QStringLiteral("Control de Gastos"));
    }
    // 3: the fiscal reports and the cashier's notice.
    {
        auto* p = new QWidget;
        auto* v = new QVBoxLayout(p);
        v->addWidget(Instruccion(QStringLiteral("PASO 1: Realizar un Cierre Z, haga clic en el boton indicado. (Atención: No arranque "
                                                "el papel hasta que el controlador fiscal lo haya cortado) esta operacion puede "
                                                "demorar algunos segundos.)"),
                                 p));
        auto* z = NuevoBoton("CmdCierreZ", QStringLiteral("Clic aqui para REALIZAR UN CIERRE Z"), p);
        connect(z, &QPushButton::clicked, this, [this] { logica_.CmdCierreZ_Click(); });
        auto* x = NuevoBoton("CmdCierreX", QStringLiteral("(Opcional)  CIERRE X"), p);
        connect(x, &QPushButton::clicked, this, [this] { logica_.CmdCierreX_Click(); });
        auto* fila = new QHBoxLayout;
        fila->addWidget(z);
        fila->addWidget(x);
        v->addLayout(fila);
        txtAviso_ = new QPlainTextEdit(p);
        txtAviso_->setObjectName(QStringLiteral("TxtAviso"));
        // The operator can't edit the notice: its text comes from the logic object through
        // Muestra.
        txtAviso_->setReadOnly(true);
        txtAviso_->setStyleSheet(QStringLiteral("font-weight: bold;"));
        v->addWidget(txtAviso_, 1);
        v->addWidget(siguiente(3, p, QStringLiteral("Siguiente >>>")), 0, Qt::AlignRight);
        tab_->addTab(p, QStringLiteral("Cierre"));
    }
    // 4: the sheet, the transfer program and the confirmation.
    {
        auto* p = new QWidget;
        auto* v = new QVBoxLayout(p);
        auto* planilla = NuevoBoton("CmdPlanilla", QStringLiteral("Imprimir Planilla"), p);
        connect(planilla, &QPushButton::clicked, this, [this] { logica_.CmdPlanilla_Click(); });
        auto* trans = NuevoBoton("cmdTrans", QStringLiteral("2.- Transferencias de Saldos"), p);
        // MenuExes is looked up at the click, so it may be assigned after the window is built.
        // While it is empty the button does nothing; calling an empty std::function would throw.
        connect(trans, &QPushButton::clicked, this, [this] {
            if (MenuExes)
                MenuExes(QStringLiteral("SHELL:TRANSFERENCIASCAJA"), logica_.ParametroProgramas());
        });
        v->addWidget(planilla);
        v->addWidget(trans);
        v->addStretch();
        // Index 4 makes this button ask for the confirmation, as no page follows it.
        v->addWidget(siguiente(4, p, QStringLiteral("CONFIRMAR CIERRE Y TERMINAR")));
        tab_->addTab(p, QStringLiteral("Final"));
    }
    // Must come after every page is built: Muestra uses the boxes created on pages 1, 2 and 3.
    Muestra();
    tab_->setCurrentIndex(0);
}

// Copies the three texts from the logic object to the window. Setting a message box fires its
// textChanged handler, which only stores the same text again.
void FrmCierreCaja::Muestra()
{
    txtMensaje_->setText(logica_.TxtMensaje);
    txtMensajeGs_->setText(logica_.TxtMensajeGs);
    txtAviso_->setPlainText(logica_.TxtAviso);
}

// `indice` selects the extra step, while the page change starts from the current tab. From page 3,
// 3 < 4 moves to page 4 and then SaleDePaginaCierre runs; on page 4, 4 < 4 is false, so the tab
// stays and Confirma is asked.
void FrmCierreCaja::CmdSiguiente_Click(int indice)
{
    // A count still open in the editor is confirmed before the page changes.
    if (txtEdit_->Abierto())
        txtEdit_->Confirma();
    if (tab_->currentIndex() < tab_->count() - 1)
        tab_->setCurrentIndex(tab_->currentIndex() + 1);
    if (indice == 3)
        logica_.SaleDePaginaCierre();
    // Confirma is reached only for index 4. When it returns false the dialog stays open on the
    // last page, so the operator can try again.
    if (indice == 4 && logica_.Confirma())
        accept();
}

}  // namespace cash
