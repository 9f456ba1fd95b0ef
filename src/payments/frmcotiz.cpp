/*
 * Runs the modal dialog that multiplies a quantity by an exchange rate and hands the figures back
 * as text. Typing and keypad presses meet in one loop: a change in the rate or quantity box goes
 * to the keypad, the keypad reports it to TeclaPulsada, and that updates the target box and
 * recomputes the amount. Objetivo ties them together by naming the box the keypad serves.
 * PideMonedaCotizacion fills the boxes, waits for the operator and copies the outcome to its
 * arguments once the dialog was accepted.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "payments/frmcotiz.h"

#include "database/db_dll.h"
#include "lookup/tecladonum.h"
#include "payments/dialogospago.h"
#include "payments/totalesventas.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace payments {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
namespace ui = platform::ui;

FrmCotiz::FrmCotiz(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCotiz"));
    setWindowTitle(QStringLiteral("Ingrese Moneda y Cotización"));
    // No close box: only the buttons close the window.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    auto* raiz = new QHBoxLayout(this);
    auto* g = new QGridLayout;
    CmbMoneda = new QComboBox(this);
    CmbMoneda->setObjectName(QStringLiteral("CmbMoneda"));
    TxtCotiz = new QLineEdit(this);
    TxtCotiz->setObjectName(QStringLiteral("TxtCotiz"));
    TxtCantidad = new QLineEdit(this);
    TxtCantidad->setObjectName(QStringLiteral("TxtCantidad"));
    TxtImporte = new QLineEdit(this);
    TxtImporte->setObjectName(QStringLiteral("TxtImporte"));
    QPalette p = TxtImporte->palette();
    p.setColor(QPalette::Base, QColor(0xC0, 0xFF, 0xFF));
    TxtImporte->setPalette(p);
    for (QLineEdit* c : {TxtCotiz, TxtCantidad, TxtImporte}) {
        c->setAlignment(Qt::AlignRight);
        c->setProperty("Tag", QStringLiteral("IMPORTE"));
        // The filter sees the box's focus and key events before the box does; eventFilter needs
        // them to keep Objetivo current.
        c->installEventFilter(this);
    }
    CmbMoneda->installEventFilter(this);
    g->addWidget(new QLabel(QStringLiteral("Moneda:"), this), 0, 0);
    g->addWidget(CmbMoneda, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Cotización:"), this), 1, 0);
    g->addWidget(TxtCotiz, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Cantidad"), this), 2, 0);
    g->addWidget(TxtCantidad, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Importe"), this), 3, 0);
    g->addWidget(TxtImporte, 3, 1);
    // The two button pointers are filled in by reference, so this call has to come before the
    // connects that use them.
    g->addLayout(FilaAceptarCancelar(this, QStringLiteral("&Aceptar"), QStringLiteral("&Cancelar"), CmdAceptar, CmdCancelar,
                                     false),
                 4, 0, 1, 2);
    raiz->addLayout(g);
    UCTecladoNum1 = new lookup::UCTecladoNum(this);
    UCTecladoNum1->setObjectName(QStringLiteral("UCTecladoNum1"));
    raiz->addWidget(UCTecladoNum1);

    connect(CmdAceptar, &QPushButton::clicked, this, &FrmCotiz::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmCotiz::CmdCancelar_Click);
    connect(UCTecladoNum1, &lookup::UCTecladoNum::TeclaPulsada, this, &FrmCotiz::TeclaPulsada);
    connect(UCTecladoNum1, &lookup::UCTecladoNum::TeclaOK, this, &FrmCotiz::TeclaOK);
    // Every change of the rate or the quantity goes through the keypad,
    // which reports it back: the amount follows each keystroke.
    // A box other than the keypad's target only recomputes the amount.
    auto sigue = [this](int caja, const QString& t) {
        // Text set from code before any box had the focus finds Objetivo at 0 and still takes the
        // keypad route; TeclaPulsada then has no target and just recomputes. Sending the text of a
        // box that is not the target would make the keypad overwrite the target with it.
        if (Objetivo == 0 || Objetivo == caja)
            UCTecladoNum1->Importe(t);
        else
            ObtieneTxtImporte();
    };
    connect(TxtCotiz, &QLineEdit::textChanged, this, [sigue](const QString& t) { sigue(1, t); });
    connect(TxtCantidad, &QLineEdit::textChanged, this, [sigue](const QString& t) { sigue(2, t); });

    // Loading.
    ui::FuncionesFormulario::AplicaEstilo(this);
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    // The order matters: the dialog takes a currency's code to be its position in this list plus
    // one, so the first line stands for 1.
    db.AbrirRecordset(QStringLiteral("SELECT * FROM TA_MONEDAS  with(nolock)  ORDER BY CODIGO"), rs, &db.gCnn);
    if (rs.State() == adodb::adStateOpen) {
        for (; !rs.EOF(); rs.MoveNext())
            CmbMoneda->addItem(rs.Text(QStringLiteral("Descripcion")).trimmed());
        db.CierraRecordset(rs);
    }
    if (CmbMoneda->count() > 0)
        CmbMoneda->setCurrentIndex(0);
    Cancelar = false;
}

void FrmCotiz::ObtieneTxtImporte()
{
    const Importe producto = FuncionesGenerales::TextoAImporte(TxtCantidad->text())
                             * FuncionesGenerales::TextoAImporte(TxtCotiz->text());
    const QString t = TotalesVentas::TextoMoneda(producto);
    // QLineEdit::setText moves the cursor to the end and drops the selection, so an amount that
    // has not changed is left alone.
    if (TxtImporte->text() != t)
        TxtImporte->setText(t);
}

void FrmCotiz::TeclaPulsada(const QString& valor)
{
    QLineEdit* destino = Objetivo == 1 ? TxtCotiz : Objetivo == 2 ? TxtCantidad : Objetivo == 3 ? TxtImporte : nullptr;
    // The comparison ends the loop: setText raises textChanged, which feeds the keypad, which
    // calls back here. Once both texts agree nothing more is written.
    if (destino && destino->text() != valor)
        destino->setText(valor);
    // Needed even when nothing was written above: after a keystroke in the box itself, its text
    // already equals what the keypad reports.
    ObtieneTxtImporte();
}

void FrmCotiz::TeclaOK()
{
    focusNextChild();
    ObtieneTxtImporte();
}

void FrmCotiz::CmdAceptar_Click()
{
    // Recomputed from the boxes before leaving, so a figure typed straight into the amount box
    // gives way to quantity times rate.
    ObtieneTxtImporte();
    const QString cotiz = TxtCotiz->text().trimmed();
    QString mensaje;
    if (!FuncionesGenerales::EsNumerico(cotiz))
        mensaje = QStringLiteral("El campo cotización debe ser numérico");
    else if (FuncionesGenerales::TextoAImporte(cotiz).EsCero())
        mensaje = QStringLiteral("La cotización no puede ser un Cero (0)");
    // A refused rate leaves the dialog open and Moneda empty, so the operator can correct it.
    if (!mensaje.isEmpty()) {
        ui::MsgBox(mensaje, ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        return;
    }
    // The second line, index 1, gives "2". PideMonedaCotizacion also reads a filled Moneda as the
    // sign that the checks above were passed.
    Moneda = QString::number(CmbMoneda->currentIndex() + 1);
    Cotizacion = FuncionesGenerales::TextoAImporte(cotiz);
    done(QDialog::Accepted);
}

void FrmCotiz::CmdCancelar_Click()
{
    Cancelar = true;
    done(QDialog::Rejected);
}

bool FrmCotiz::eventFilter(QObject* objeto, QEvent* evento)
{
    const auto& c = startup::ctx();
    switch (evento->type()) {
    case QEvent::FocusIn:
        if (objeto == TxtCotiz || objeto == TxtCantidad || objeto == TxtImporte) {
            auto* caja = static_cast<QLineEdit*>(objeto);
            // Set before the keypad gets the text below: the keypad reports back through
            // TeclaPulsada, which would otherwise write this box's value into the previous one.
            Objetivo = objeto == TxtCotiz ? 1 : objeto == TxtCantidad ? 2 : 3;
            // The amount box keeps its own background, since FocusOut repaints just the rate and
            // the quantity.
            if (objeto != TxtImporte)
                ColoreaCaja(caja, ui::ColorVB(c.gColorFondo), ui::ColorVB(c.gColorLetra));
            UCTecladoNum1->Importe(caja->text());
        }
        break;
    case QEvent::FocusOut:
        // Objetivo is not reset here, so the keypad goes on editing this box after the focus has
        // left it.
        if (objeto == TxtCotiz || objeto == TxtCantidad) {
            auto* caja = static_cast<QLineEdit*>(objeto);
            ColoreaCaja(caja, Qt::white, Qt::black);
            ObtieneTxtImporte();
        }
        break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(evento);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (objeto == CmbMoneda) {
            if (enter)
                focusNextChild();
            // Key presses on the list stop here, so arrows and letters cannot change the currency.
            return true;
        }
        if (enter && (objeto == TxtCotiz || objeto == TxtCantidad)) {
            if (objeto == TxtCantidad)
                ObtieneTxtImporte();
            focusNextChild();
            return true;
        }
        // Control characters below 32, such as Backspace, skip the filter and reach the box. A
        // code set to 0 refuses the key; otherwise the original event goes on unchanged.
        if (auto* caja = qobject_cast<QLineEdit*>(objeto); caja && !k->text().isEmpty() && k->text().at(0).unicode() >= 32) {
            int ascii = k->text().at(0).unicode();
            ui::FuncionesFormulario::FiltraTecla(caja, ascii);
            if (ascii == 0)
                return true;
        }
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(objeto, evento);
}

// QDialog's own Escape handling would close the window without setting Cancelar.
void FrmCotiz::keyPressEvent(QKeyEvent* e)
{
    // Escape is the cancel button.
    if (e->key() == Qt::Key_Escape) {
        CmdCancelar_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool PideMonedaCotizacion(QString& Moneda, QString& Cotizacion, QString& Cantidad, QString& Importe,
                          QString& FechaAsiento)
{
    const int linea = static_cast<int>(FuncionesGenerales::TextoALargo(Moneda)) - 1;
    bool aceptada = false;
    QString moneda, cotizacion, cantidad, importe;
    ui::operador().Ventana(ui::FabricaVentana{
        QStringLiteral("FrmCotiz"),
        [&](QWidget* padre) -> QObject* {
            auto* f = new FrmCotiz(padre);
            f->TxtCantidad->setText(Cantidad);
            f->TxtImporte->setText(Importe);
            if (linea >= 0 && linea < f->CmbMoneda->count())
                f->CmbMoneda->setCurrentIndex(linea);
            f->FechaAsiento = FuncionesGenerales::LeeFecha(FechaAsiento).date();
            f->CmbMoneda->setEnabled(false);
            // Copies are passed on, so the lookup of the rate cannot alter the caller's currency
            // or date.
            QString m = Moneda, fecha = FechaAsiento;
            // The rate goes in last: its change recomputes the amount, so the Importe passed in is
            // replaced by quantity times the rate of the day.
            f->TxtCotiz->setText(TotalesVentas::TextoPlano(ModGlobal::ObtieneCotizacion(m, fecha)));
            return f;
        },
        [&](QObject* w, int) {
            auto* f = static_cast<FrmCotiz*>(w);
            // Moneda is filled by CmdAceptar_Click alone, so a window closed in some other way
            // counts as cancelled even if Cancelar was never set.
            aceptada = !f->Cancelar && !f->Moneda.isEmpty();
            cantidad = f->TxtCantidad->text();
            cotizacion = f->TxtCotiz->text();
            importe = f->TxtImporte->text();
            moneda = QString::number(f->CmbMoneda->currentIndex() + 1);
        }});
    // A currency with no line in the list cannot be charged.
    if (!aceptada || linea < 0)
        return false;
    // The arguments are written from the local copies after the refusal test, which is what leaves
    // them untouched on a cancel.
    Cantidad = cantidad;
    Cotizacion = cotizacion;
    Importe = importe;
    Moneda = moneda;
    return true;
}

}  // namespace payments
