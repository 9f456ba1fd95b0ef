/*
 * Runs the modal window that collects the card data of one payment row and hands it back to the
 * caller. PideDatosTarjetaCredito copies the caller's strings into the dialog's public members and
 * calls Carga, which fills the boxes; on closing, the five editable members are copied back. In
 * between, eventFilter routes Enter and Escape from the boxes to the handlers. Text goes from the
 * boxes to the members in TomarDatos, on acceptance, so what is typed before that stays in the
 * boxes.
 */
#include "payments/frmdatostarjeta.h"

#include "database/largocolumna.h"
#include "payments/dialogospago.h"
#include "payments/grillamediosdepago.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/operador.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace payments {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

namespace {

// Each box of the card window, the column of the collection's entry
// (MV_ASIENTOS) its value goes into, and its caption.
struct ColumnaTarjeta {
    const char* campo;
    const char* columna;
    const char* rotulo;
};
// Read by the constructor to limit the boxes and by CmdAceptar_Click to check the final texts, so
// a new box needs a row here besides its call to nueva. Each campo must be a key of cajas_, as the
// box found is used without a null test.
constexpr ColumnaTarjeta kColumnasTarjeta[] = {
    {"SOCIO", "TJ_NROSOCIO", "Tarjeta Nº"},         {"CUPONNRO", "TJ_NROCUPON", "Cupón Nº"},
    {"CUOTAS", "TJ_CUOTAS", "Cuotas"},               {"AUTORIZACION", "TJ_AUTORIZO", "Autorización"},
    {"OBSERVACIONES", "TJ_OBSERVACIONES", "Observaciones"},
};

}  // namespace

FrmDatosTarjeta::FrmDatosTarjeta(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDatosTarjeta"));
    setWindowTitle(QStringLiteral("Datos Tarjeta de Crédito"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    auto* raiz = new QVBoxLayout(this);
    LblCuenta = new QLabel(this);
    LblCuenta->setObjectName(QStringLiteral("LblCuenta"));
    LblCuenta->setAlignment(Qt::AlignCenter);
    LblCuenta->setAutoFillBackground(true);
    QFont f = LblCuenta->font();
    f.setBold(true);
    f.setItalic(true);
    LblCuenta->setFont(f);
    QPalette p = LblCuenta->palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xE0, 0xFF));
    LblCuenta->setPalette(p);
    raiz->addWidget(LblCuenta);

    auto* g = new QGridLayout;
    // Makes a captioned box in two neighbouring cells and registers it in cajas_. CUOTAS, with
    // fila 1 and columna 2, has its caption in column 2 and its box in column 3, beside the
    // coupon's cells. Field names must be upper case, since Campo looks them up that way.
    auto nueva = [&](const char* campo, const char* rotulo, int largo, int fila, int columna) {
        auto* c = new QLineEdit(this);
        c->setObjectName(QStringLiteral("TxtFields_") + QString::fromLatin1(campo));
        c->setProperty("DataField", QString::fromLatin1(campo));
        if (largo > 0)
            c->setMaxLength(largo);
        c->installEventFilter(this);
        g->addWidget(new QLabel(QString::fromUtf8(rotulo), this), fila, columna);
        g->addWidget(c, fila, columna + 1);
        cajas_.insert(QString::fromLatin1(campo), c);
        return c;
    };
    // The card number's box takes a card reader's whole stripe, which is
    // read down to the number; what it keeps is checked on acceptance.
    nueva("SOCIO", "Tarjeta Nº", 200, 0, 0);
    nueva("CUPONNRO", "Cupón Nº", 20, 1, 0);
    nueva("CUOTAS", "Cuotas", 0, 1, 2);
    nueva("AUTORIZACION", "Autorización", 20, 2, 0);
    nueva("OBSERVACIONES", "Observaciones", 254, 3, 0);
    // SOCIO is left out because a limit fitted to its column could cut a stripe while the reader
    // is still typing it. The loop finds the boxes through cajas_, so it has to follow the nueva
    // calls.
    for (const auto& [campo, columna, rotulo] : kColumnasTarjeta)
        if (QString::fromLatin1(campo) != QLatin1String("SOCIO"))
            database::LimitaCaja(cajas_.value(QString::fromLatin1(campo)), QStringLiteral("MV_ASIENTOS"),
                                 QString::fromLatin1(columna));
    raiz->addLayout(g);
    raiz->addLayout(FilaAceptarCancelar(this, QStringLiteral("&Aceptar"), QStringLiteral("[ESC] &Cancelar"), CmdAceptar,
                                        CmdCancelar));
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmDatosTarjeta::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmDatosTarjeta::CmdCancelar_Click);
    ui::FuncionesFormulario::AplicaEstilo(this);
}

void ColoreaCaja(QLineEdit* caja, const QColor& fondo, const QColor& letra)
{
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, fondo);
    p.setColor(QPalette::Text, letra);
    caja->setPalette(p);
}

// Creates both buttons as children of dialogo and hands them back through the reference
// parameters; connecting the clicks is left to the caller. The returned layout has no parent yet,
// so the caller must add it to one that has.
QHBoxLayout* FilaAceptarCancelar(QWidget* dialogo, const QString& aceptar, const QString& cancelar,
                                 QPushButton*& CmdAceptar, QPushButton*& CmdCancelar, bool alDerecha)
{
    auto* botones = new QHBoxLayout;
    CmdAceptar = new QPushButton(aceptar, dialogo);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdCancelar = new QPushButton(cancelar, dialogo);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    // Buttons in a QDialog are auto-default, and Enter could then press one of them; with this
    // off, Enter is left to the dialog's own handling.
    CmdAceptar->setAutoDefault(false);
    CmdCancelar->setAutoDefault(false);
    if (alDerecha)
        botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    return botones;
}

// The name is trimmed and upper-cased before the lookup, so " cuotas " finds the CUOTAS box. An
// unknown name gives a null pointer.
QLineEdit* FrmDatosTarjeta::Campo(const QString& dataField) const { return cajas_.value(dataField.trimmed().toUpper()); }

// Has to run after the public members are set: it copies them once, and later changes to them do
// not show in the boxes.
void FrmDatosTarjeta::Carga()
{
    LblCuenta->setText(pCodigoCta + QStringLiteral(" - ") + pDescripcionCta);
    AsignarDatos();
}

void FrmDatosTarjeta::AsignarDatos()
{
    Campo(QStringLiteral("SOCIO"))->setText(SocioNro);
    Campo(QStringLiteral("CUPONNRO"))->setText(CuponNro);
    Campo(QStringLiteral("CUOTAS"))->setText(Cuotas);
    Campo(QStringLiteral("AUTORIZACION"))->setText(Autorizacion);
    Campo(QStringLiteral("OBSERVACIONES"))->setText(Observaciones);
    Campo(QStringLiteral("SOCIO"))->setMaxLength(200);
}

// Copies the boxes into the public members, trimmed. It also deals with a stripe still sitting in
// SOCIO, as when the operator clicks Aceptar without pressing Enter. Here the holder's name fills
// Observaciones only if that box is blank, whereas Enter in SOCIO replaces its text.
void FrmDatosTarjeta::TomarDatos()
{
    QLineEdit* socio = Campo(QStringLiteral("SOCIO"));
    // A stripe never leaves the window whole: read (or dropped) first.
    if (EsLecturaBanda(socio->text())) {
        QString numero, titular;
        if (LeeBandaTarjeta(socio->text(), numero, titular)) {
            socio->setText(EnmascaraTarjeta(numero));
            if (Campo(QStringLiteral("OBSERVACIONES"))->text().trimmed().isEmpty())
                Campo(QStringLiteral("OBSERVACIONES"))->setText(titular);
        } else {
            // An unreadable stripe leaves SocioNro empty, which CmdAceptar_Click then reports as a
            // missing field.
            socio->clear();
        }
    }
    SocioNro = socio->text().trimmed();
    CuponNro = Campo(QStringLiteral("CUPONNRO"))->text().trimmed();
    Cuotas = Campo(QStringLiteral("CUOTAS"))->text().trimmed();
    Autorizacion = Campo(QStringLiteral("AUTORIZACION"))->text().trimmed();
    Observaciones = Campo(QStringLiteral("OBSERVACIONES"))->text().trimmed();
}

void FrmDatosTarjeta::InicializaDatos()
{
    SocioNro.clear();
    CuponNro.clear();
    Cuotas.clear();
    Autorizacion.clear();
    Observaciones.clear();
}

bool FrmDatosTarjeta::CampoValida(QLineEdit*)
{
    error_ = false;
    return true;
}

// Other keys and unknown fields are ignored. A stripe in SOCIO ends the handling early because
// that branch sets the focus itself; otherwise the focus moves on from the box.
void FrmDatosTarjeta::TxtFields_KeyDown(const QString& dataField, int keyCode)
{
    if (!ui::FuncionesFormulario::EsTeclaAceptar(keyCode))
        return;
    QLineEdit* caja = Campo(dataField);
    if (!caja)
        return;
    const QString campo = dataField.trimmed().toUpper();
    if (campo == QLatin1String("SOCIO") && EsLecturaBanda(caja->text())) {
        QString numero, titular;
        if (!LeeBandaTarjeta(caja->text(), numero, titular)) {
            // A damaged reading: nothing of it is kept; the card is read again.
            caja->clear();
            caja->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The masked number replaces the stripe at once, so the full number does not stay on
        // screen while the other boxes are filled.
        caja->setText(EnmascaraTarjeta(numero));
        Campo(QStringLiteral("OBSERVACIONES"))->setText(titular);
        Campo(QStringLiteral("CUPONNRO"))->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (campo == QLatin1String("SOCIO") && caja->text().size() > 10) {
        QString t = FuncionesGenerales::LimpiaTexto(caja->text());
        if (t.size() > 10)
            t = t.left(10);
        caja->setText(t);
    }
    CampoValida(caja);
    // Enter on the last box accepts the card data.
    if (campo == QLatin1String("OBSERVACIONES")) {
        CmdAceptar_Click();
        return;
    }
    int k = ui::vbKeyReturn;
    ui::FuncionesFormulario::MueveFoco(k, caja);
}

// TomarDatos comes first because it reduces a pending stripe before the fit check reads the boxes,
// and fills the members that the blank check reads. A return before done keeps the window open for
// correction.
void FrmDatosTarjeta::CmdAceptar_Click()
{
    TomarDatos();
    if (!CampoValida(Campo(QStringLiteral("SOCIO"))))
        return;
    // Each value goes into the card's column of the collection's entry: one
    // that would not fit is refused here, naming its box.
    for (const auto& [campo, columna, rotulo] : kColumnasTarjeta) {
        QLineEdit* caja = Campo(QString::fromLatin1(campo));
        const QString no = database::NoCabeEnSuCampo(QStringLiteral("MV_ASIENTOS"), QString::fromLatin1(columna),
                                                     QString::fromUtf8(rotulo), caja->text().trimmed());
        if (!no.isEmpty()) {
            ui::MsgBox(no, ui::vbExclamation + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
            caja->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Blank data is a warning, not a refusal: Yes goes back to the window, No closes it as
    // accepted with the gaps. An empty Observaciones alone does not raise the question.
    if (CuponNro.isEmpty() || SocioNro.isEmpty() || Cuotas.isEmpty() || Autorizacion.isEmpty()) {
        const int r = ui::MsgBox(
            QStringLiteral("Los Campos Nº de Socio, Nº de Cupón, Cantidad de Cuotas y Autorización son Obligatorios, "
                           "deberá completarlos antes de iniciar la grabación en caso contrario se abortará la misma. "
                           "¿Desea completarlos ahora?"),
            ui::vbQuestion + ui::vbYesNo, QStringLiteral("Confirmación"));
        if (r == ui::vbYes)
            return;
    }
    done(QDialog::Accepted);
}

// Cancelling drops the card data: the payment row gets the five values
// empty, whatever it held when the window opened.
void FrmDatosTarjeta::CmdCancelar_Click()
{
    InicializaDatos();
    done(QDialog::Rejected);
}

// Return and the number pad's Enter are treated alike. They and Escape are reported as handled, so
// neither the box nor QDialog acts on them a second time.
bool FrmDatosTarjeta::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Escape) {
            CmdCancelar_Click();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            TxtFields_KeyDown(objeto->property("DataField").toString(), ui::vbKeyReturn);
            return true;
        }
    } else if (evento->type() == QEvent::FocusOut) {
        if (auto* c = qobject_cast<QLineEdit*>(objeto))
            ColoreaCaja(c, Qt::white, Qt::black);
    }
    return QDialog::eventFilter(objeto, evento);
}

// The five reference strings both preload the window and receive its result. The closing callback
// ignores the result code and copies whatever the members hold, so the Cancelar button or Escape
// reaches the caller as five empty strings.
void PideDatosTarjetaCredito(const QString& pCodigoCta, const QString& pDescripcionCta, QString& SocioNro,
                             QString& CuponNro, QString& Cuotas, QString& Autorizacion, QString& Observaciones)
{
    ui::operador().Ventana(ui::FabricaVentana{
        QStringLiteral("FrmDatosTarjeta"),
        [&](QWidget* padre) -> QObject* {
            auto* f = new FrmDatosTarjeta(padre);
            f->pCodigoCta = pCodigoCta;
            f->pDescripcionCta = pDescripcionCta;
            f->SocioNro = SocioNro;
            f->CuponNro = CuponNro;
            f->Cuotas = Cuotas;
            f->Autorizacion = Autorizacion;
            f->Observaciones = Observaciones;
            f->Carga();
            return f;
        },
        [&](QObject* w, int) {
            auto* f = static_cast<FrmDatosTarjeta*>(w);
            SocioNro = f->SocioNro;
            CuponNro = f->CuponNro;
            Cuotas = f->Cuotas;
            Autorizacion = f->Autorizacion;
            Observaciones = f->Observaciones;
        }});
}

}  // namespace payments
