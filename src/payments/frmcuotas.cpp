/*
 * Asks for the instalments of a card charge and works out its surcharge from the plans stored for
 * the account. VerCuotas opens the dialog when at least one plan carries a surcharge, and reads
 * the result from its fields when it ends. Inside, Enter on the instalments picks a plan and
 * proposes surcharge and amount, and Enter on the amount checks it and accepts. pRecargoTjt links
 * these steps: it holds a percentage while the operator types and an amount after acceptance.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "payments/frmcuotas.h"

#include "database/db_dll.h"
#include "payments/dialogospago.h"
#include "payments/totalesventas.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/operador.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace payments {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
namespace ui = platform::ui;

namespace {

// The ascending order is what lets CuotaValida stop at the first plan that is large enough.
// VerCuotas and CargarCuotas share this query, so both look at the same plans.
QString SentenciaPlanes(const QString& cuenta)
{
    return QStringLiteral("SELECT * FROM TA_MONEDAS_BILLETE WHERE CUENTA = ")
           + gDB().SQLValue(cuenta, QStringLiteral("'")) + QStringLiteral(" ORDER BY DENOMINACION ");
}

// The position is the box index: TxtFields, the captions in the constructor and the index given to
// CampoValida all follow this order.
const char* const kCampos[4] = {"CUOTAS", "IMPORTE", "RECARGO", "TOTAL"};

// A floating-point amount as the regional number text.

Importe Redondea2(Importe v) { return v.Redondeado(2); }

}  // namespace

// The balance starts as the whole total, so the dialog also works when ParaPagar is not called.
FrmCuotas::FrmCuotas(const QString& cuenta, Importe total, QWidget* parent)
    : QDialog(parent), pCuenta(cuenta), pTotalTjt(total), pSaldoTjt(total)
{
    setObjectName(QStringLiteral("FrmCuotas"));
    setWindowTitle(QStringLiteral("Cobranzas con Tarjetas de Crédito. "));
    setModal(true);
    auto* raiz = new QVBoxLayout(this);
    LBLTARJETA = new QLabel(this);
    LBLTARJETA->setObjectName(QStringLiteral("LBLTARJETA"));
    QFont f = LBLTARJETA->font();
    f.setBold(true);
    LBLTARJETA->setFont(f);
    raiz->addWidget(LBLTARJETA);

    auto* marco = new QGroupBox(this);
    marco->setObjectName(QStringLiteral("FrmBillete"));
    auto* gp = new QGridLayout(marco);
    gp->addWidget(new QLabel(QStringLiteral("CUOTAS"), marco), 0, 0);
    gp->addWidget(new QLabel(QStringLiteral("RECARGO"), marco), 1, 0);
    for (int i = 0; i < 24; ++i) {
        TxtBilletes[i] = new QLineEdit(marco);
        TxtBilletes[i]->setObjectName(QStringLiteral("TxtBilletes(%1)").arg(i));
        TxtCantidad[i] = new QLineEdit(marco);
        TxtCantidad[i]->setObjectName(QStringLiteral("TxtCantidad(%1)").arg(i));
        for (QLineEdit* c : {TxtBilletes[i], TxtCantidad[i]}) {
            // The pairs just display the plans; the operator types the instalments in the box
            // below.
            c->setEnabled(false);
            c->setMaximumWidth(40);
            c->setAutoFillBackground(true);
        }
        // Twelve pairs to a band, each band using two rows, with column 0 kept for the captions.
        // Pair 13 goes to column 2, its instalments in row 2 and its surcharge in row 3.
        gp->addWidget(TxtBilletes[i], (i / 12) * 2, 1 + i % 12);
        gp->addWidget(TxtCantidad[i], (i / 12) * 2 + 1, 1 + i % 12);
    }
    raiz->addWidget(marco);

    auto* campos = new QGridLayout;
    const char* rotulos[4] = {"INGRESE LA CANTIDAD DE CUOTAS", "IMPORTE A PAGAR", "IMPORTE RECARGO",
                              "Importe Total Comprobante"};
    for (int i = 0; i < 4; ++i) {
        auto* c = new QLineEdit(this);
        c->setObjectName(QStringLiteral("txtFields(%1)").arg(i));
        c->setProperty("DataField", QString::fromLatin1(kCampos[i]));
        c->setAlignment(Qt::AlignRight);
        // Surcharge and total are computed, so they cannot be typed over.
        c->setReadOnly(i >= 2);
        c->installEventFilter(this);
        campos->addWidget(new QLabel(QString::fromLatin1(rotulos[i]), this), i, 0);
        campos->addWidget(c, i, 1);
        TxtFields[i] = c;
    }
    raiz->addLayout(campos);
    raiz->addLayout(FilaAceptarCancelar(this, QStringLiteral("Aceptar"), QStringLiteral("[ESC] Cancelar"), CmdAceptar,
                                        CmdCancelar));
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmCuotas::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmCuotas::cmdCancelar_Click);

    // Loading.
    ui::FuncionesFormulario::AplicaEstilo(this);
    // The account code serves as the name until ParaPagar supplies a better one.
    LBLTARJETA->setText(QStringLiteral("TARJETA DE CREDITO ") + pCuenta);
    CargarCuotas();
    Campo(QStringLiteral("TOTAL"))->setText(TotalesVentas::TextoMoneda(pTotalTjt));
}

// Call it before the operator types, because the balance is read when a plan is chosen and figures
// already shown are not recomputed. The TOTAL box keeps the voucher total.
void FrmCuotas::ParaPagar(const QString& nombreTarjeta, Importe saldo)
{
    if (!nombreTarjeta.trimmed().isEmpty())
        LBLTARJETA->setText(QStringLiteral("TARJETA DE CREDITO ") + nombreTarjeta.trimmed());
    // With a total of 1000 and a balance of 400, a 10 percent plan adds 40 and proposes 440; a
    // balance of 0 falls back to 1000.
    pSaldoTjt = saldo > Importe() ? saldo : pTotalTjt;
}

// An unknown name gives nullptr, and the callers here use the result unchecked, so pass one of the
// names in kCampos.
QLineEdit* FrmCuotas::Campo(const QString& dataField) const
{
    for (QLineEdit* c : TxtFields)
        if (c->property("DataField").toString().compare(dataField, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void FrmCuotas::CargarCuotas()
{
    // Cleared first, so a query that fails or returns fewer than 24 plans leaves blank pairs and
    // no old values.
    for (int i = 0; i < 24; ++i) {
        TxtBilletes[i]->clear();
        TxtCantidad[i]->clear();
    }
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(SentenciaPlanes(pCuenta), rs, &db.gCnn);
    if (rs.State() != adodb::adStateOpen)
        return;
    // Stops at 24 plans, the number of pairs; rows beyond that are not offered.
    for (int i = 0; i < 24 && !rs.EOF(); ++i, rs.MoveNext()) {
        TxtBilletes[i]->setText(FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("DENOMINACION"))));
        TxtCantidad[i]->setText(FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("Recargo"))));
    }
    db.CierraRecordset(rs);
}

void FrmCuotas::PintaPar(int i, bool elegido)
{
    for (QLineEdit* c : {TxtBilletes[i], TxtCantidad[i]}) {
        QPalette p = c->palette();
        p.setColor(QPalette::Base, elegido ? Qt::yellow : Qt::white);
        c->setPalette(p);
    }
}

// With plans of 1, 3, 6 and 12 instalments, a request for 4 takes the plan of 6 and its surcharge.
// When no plan is large enough it returns false with PlanElegido at -1 and no pair highlighted.
bool FrmCuotas::CuotaValida()
{
    const qint64 pedidas = FuncionesGenerales::TextoALargo(Campo(QStringLiteral("CUOTAS"))->text());
    PlanElegido = -1;
    for (int i = 0; i < 24; ++i)
        PintaPar(i, false);
    for (int i = 0; i < 24; ++i) {
        if (FuncionesGenerales::TextoALargo(TxtBilletes[i]->text()) >= pedidas) {
            PlanElegido = i;
            PintaPar(i, true);
            pRecargoTjt = FuncionesGenerales::TextoAImporte(TxtCantidad[i]->text());
            CalculaRecargo();
            return true;
        }
    }
    return false;
}

// A balance of 1000 at 10 percent shows a surcharge of 100 and an amount of 1100. The amount box
// is overwritten, so choosing a plan again discards an amount typed earlier.
void FrmCuotas::CalculaRecargo()
{
    // Shown in the windows' amount layout, as every other amount.
    const Importe recargo = Importe::DeDouble((pSaldoTjt * pRecargoTjt).ADouble() / 100.0);
    Campo(QStringLiteral("RECARGO"))->setText(TotalesVentas::TextoMoneda(recargo));
    Campo(QStringLiteral("IMPORTE"))->setText(TotalesVentas::TextoMoneda(pSaldoTjt + recargo));
}

// Reports its verdict through ErrorCampo, which TxtFields_KeyDown reads straight afterwards. The
// surcharge and total boxes have no check of their own.
void FrmCuotas::CampoValida(int indice)
{
    ErrorCampo = false;
    if (indice < 0 || indice >= 4)
        return;
    const QString campo = QString::fromLatin1(kCampos[indice]);
    const Importe valor = FuncionesGenerales::TextoAImporte(TxtFields[indice]->text());
    QString mensaje;
    if (campo == QLatin1String("CUOTAS")) {
        if (valor <= Importe())
            mensaje = QStringLiteral("Debe ingresar un valor mayor a cero!!!");
        else if (!CuotaValida())
            mensaje = QStringLiteral("Cantidad de Cuotas incorrecto");
    } else if (campo == QLatin1String("IMPORTE")) {
        // The limit is the balance plus the surcharge shown, 1100 for 1000 at 10 percent. Typing
        // 550 instead sets the surcharge to 10 percent of 550, which is 55. The comparison uses
        // two decimals, so a difference below a cent does not trigger that recalculation.
        const Importe limite =
            FuncionesGenerales::TextoAImporte(Campo(QStringLiteral("RECARGO"))->text()) + pSaldoTjt;
        if (valor <= Importe())
            mensaje = QStringLiteral("Debe ingresar un valor mayor a cero!!!");
        else if (valor > limite)
            mensaje = QStringLiteral("Importe Incorrecto, no puede superar el total mas recargos");
        else if (Redondea2(valor) < Redondea2(limite))
            Campo(QStringLiteral("RECARGO"))
                ->setText(TotalesVentas::TextoMoneda(Importe::DeDouble(valor.ADouble() * pRecargoTjt.ADouble() / 100.0)));
    }
    if (!mensaje.isEmpty()) {
        ErrorCampo = true;
        ui::MsgBox(mensaje, ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al operador..."));
    }
}

void FrmCuotas::TxtFields_KeyDown(int indice, int keyCode)
{
    if (!ui::FuncionesFormulario::EsTeclaAceptar(keyCode))
        return;
    // A rejected value leaves the focus where it is, so the operator can correct the box.
    CampoValida(indice);
    if (ErrorCampo)
        return;
    // Enter on the amount, the last box the operator types, accepts the plan.
    if (indice == 0 && TxtFields[1])
        TxtFields[1]->setFocus(Qt::OtherFocusReason);
    else if (indice == 1)
        CmdAceptar_Click();
}

void FrmCuotas::CmdAceptar_Click()
{
    pAceptar = true;
    // From here pRecargoTjt is an amount and no longer a percentage, so neither CalculaRecargo nor
    // CampoValida may run after this line.
    pRecargoTjt = FuncionesGenerales::TextoAImporte(Campo(QStringLiteral("RECARGO"))->text());
    done(QDialog::Accepted);
}

void FrmCuotas::cmdCancelar_Click()
{
    // Zeroed so that a percentage from a chosen plan cannot be taken for a surcharge amount.
    pRecargoTjt = Importe();
    pAceptar = false;
    done(QDialog::Rejected);
}

bool FrmCuotas::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        for (int i = 0; i < 4; ++i) {
            if (objeto == TxtFields[i] && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
                // Both Enter keys are passed on as the one code that EsTeclaAceptar is asked
                // about. Returning true keeps the key from the box and the dialog.
                TxtFields_KeyDown(i, ui::vbKeyReturn);
                return true;
            }
        }
    } else if (evento->type() == QEvent::FocusOut) {
        if (auto* c = qobject_cast<QLineEdit*>(objeto))
            ColoreaCaja(c, Qt::white, Qt::black);
    }
    return QDialog::eventFilter(objeto, evento);
}

void FrmCuotas::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F2) {
        CmdAceptar_Click();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        cmdCancelar_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void FrmCuotas::closeEvent(QCloseEvent* e)
{
    // Closing by the close box gives up the plan.
    pRecargoTjt = Importe();
    pAceptar = false;
    QDialog::closeEvent(e);
}

// The card instalments of a card account (TotalesVentas).
void TotalesVentas::VerCuotas(const QString& pCuenta, int& Cuotas, Importe& ImporteTJT, Importe& ImporteRecargoTJT,
                              bool& HayRecargos, Importe aPagar, const QString& nombre)
{
    // Set before the query, so a query that does not open counts as no surcharges. In that case no
    // dialog appears and the other arguments keep their values.
    HayRecargos = false;
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(SentenciaPlanes(pCuenta), rs, &db.gCnn);
    if (rs.State() == adodb::adStateOpen) {
        for (; !rs.EOF(); rs.MoveNext())
            if (ImporteDe(FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("Recargo")))) > Importe()) {
                HayRecargos = true;
                // One plan with a surcharge is enough to ask the operator, so the remaining rows
                // are not read.
                break;
            }
        db.CierraRecordset(rs);
    }
    if (!HayRecargos)
        return;
    // The round trip through TextoMoneda gives the dialog the same figure that it will display.
    const Importe total = ImporteDe(TextoMoneda(ImporteDe(Campo("total").texto)));
    bool acepto = false;
    Importe recargo, importe;
    qint64 cuotas = 0;
    ui::operador().Ventana(ui::FabricaVentana{
        QStringLiteral("FrmCuotas"),
        [&](QWidget* padre) -> QObject* {
            auto* f = new FrmCuotas(pCuenta, total, padre);
            f->ParaPagar(nombre, aPagar);
            return f;
        },
        [&](QObject* w, int) {
            auto* f = static_cast<FrmCuotas*>(w);
            // The values are copied out while the dialog is at hand; nothing touches it after this
            // callback. On acceptance pRecargoTjt already holds the surcharge amount.
            acepto = f->pAceptar;
            recargo = f->pRecargoTjt;
            importe = ImporteDe(f->Campo(QStringLiteral("IMPORTE"))->text());
            // This is the number the operator typed, not the size of the plan: 4 stays 4 even when
            // the plan of 6 was applied.
            cuotas = FuncionesGenerales::TextoALargo(f->Campo(QStringLiteral("CUOTAS"))->text());
        }});
    // After a cancel the amounts and instalments stay as the caller had them, while HayRecargos
    // remains true.
    if (!acepto)
        return;
    ImporteRecargoTJT = ImporteDe(TextoMoneda(recargo));
    ImporteTJT = ImporteDe(TextoMoneda(importe));
    Cuotas = static_cast<int>(cuotas);
}

}  // namespace payments
