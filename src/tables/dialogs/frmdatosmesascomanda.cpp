/*
 * Asks for the table, reason, waiter and covers of an order and hands them over once they pass the
 * checks. Pide is the entry: it opens the window with the table filled in and copies the values
 * out when it closes. Accepting runs Rechazo first and moves the boxes' texts into Mesa, Motivo,
 * Mozo and Cubiertos only if nothing is refused. Cancelling is expressed through the table itself,
 * which then holds "NO".
 */
#include "tables/dialogs/frmdatosmesascomanda.h"

#include "lookup/buscaregistro.h"
#include "lookup/defqconsulta.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/campos.h"
#include "platform/ui/operador.h"
#include "tables/dialogs/cajas.h"
#include "tables/dialogs/frmdatosmozo.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace tables {

namespace ui = platform::ui;

FrmDatosMesasComanda::FrmDatosMesasComanda(QWidget* padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("FrmDatosMesasComanda"));
    setWindowTitle(QStringLiteral("Datos Mesa"));
    auto* g = new QGridLayout(this);
    const auto caja = [&](const char* campo, const char* titulo, int largo, int fila) {
        return CajaConTitulo(this, g, campo, titulo, largo, fila);
    };
    // A length of 0 means that the table box gets no limit of its own.
    TxtMesa = caja("Mesa", "Mesa", 0, 0);
    TxtMotivo = caja("IdMotivoVta", "Motivo", 10, 1);
    TxtMozo = caja("Mozo", "Mozo", 10, 2);
    TxtCubiertos = caja("Cubiertos", "Cubiertos", 10, 3);
    LblMozo = new QLabel(QStringLiteral("..."), this);
    LblMozo->setObjectName(QStringLiteral("LblMozo"));
    g->addWidget(LblMozo, 2, 2);
    // The follower keeps the pointers it receives here, so the waiter box and its name label must
    // exist before it is created.
    cajas_ = new SeguidorCajas(this, TxtMozo, LblMozo);
    for (QLineEdit* c : {TxtMesa, TxtMotivo, TxtMozo, TxtCubiertos})
        cajas_->Sigue(c);
    CmdAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    // Enter in the last box reaches "Aceptar", where Enter accepts; on
    // "Cancelar" it cancels.
    CmdAceptar->setDefault(true);
    CmdCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setAutoDefault(true);
    g->addWidget(CmdAceptar, 4, 1);
    g->addWidget(CmdCancelar, 4, 2);
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmDatosMesasComanda::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmDatosMesasComanda::CmdCancelar_Click);
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, &FrmDatosMesasComanda::cmdConsultar);
}

// Gives the message for the first value refused and points caja at its box, or an empty message
// and a null caja when all pass. The two go together: CmdAceptar_Click uses caja without a check
// whenever there is a message. The reason is required, while waiter and covers may be blank.
QString FrmDatosMesasComanda::Rechazo(QLineEdit*& caja) const
{
    const QString motivo = TxtMotivo->text().trimmed();
    if (motivo.isEmpty()) {
        caja = TxtMotivo;
        return QStringLiteral("Debe Informar el Codigo de Motivo");
    }
    if (!ModGlobal::BuscaRegistro(QStringLiteral("V_TA_MotivoVta"), motivo, QStringLiteral("IdMotivoVta"), nullptr, 8,
                                  QString(), true)) {
        caja = TxtMotivo;
        return QStringLiteral("El Código informado para el Campo: IdMotivoVta no existe");
    }
    const QString mozo = TxtMozo->text().trimmed();
    if (!mozo.isEmpty()
        && !ModGlobal::BuscaRegistro(QStringLiteral("V_TA_VENDEDORES"), mozo, QStringLiteral("IDVENDEDOR"), nullptr, 8,
                                     QString(), true)) {
        caja = TxtMozo;
        return QStringLiteral("El Vendedor Informado no existe");
    }
    // The covers become the quantity of the covers line: a whole number.
    const QString cubiertos = TxtCubiertos->text().trimmed();
    bool entero = false;
    const int cantidad = cubiertos.toInt(&entero);
    // toInt also fails on an empty text, so blank is let through first. "4" passes; "0", "-2",
    // "2.5" and "abc" are refused.
    if (!cubiertos.isEmpty() && (!entero || cantidad <= 0)) {
        caja = TxtCubiertos;
        return QStringLiteral("Los cubiertos deben ser un número entero mayor a 0 (Cero)");
    }
    caja = nullptr;
    return QString();
}

void FrmDatosMesasComanda::CmdAceptar_Click()
{
    // A refused value keeps the dialog open on its box; "NO" as the table
    // is the caller's cancel, whatever the other boxes hold.
    QLineEdit* caja = nullptr;
    const bool cancela = TxtMesa->text().trimmed().compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0;
    // With "NO" as the table, Rechazo is not called at all, so an empty reason cannot keep the
    // operator from leaving.
    if (const QString mensaje = cancela ? QString() : Rechazo(caja); !mensaje.isEmpty()) {
        ui::MsgBox(mensaje, ui::vbCritical, QStringLiteral("Aviso al operador"));
        caja->setFocus(Qt::OtherFocusReason);
        caja->selectAll();
        return;
    }
    Mesa = TxtMesa->text();
    Motivo = TxtMotivo->text();
    Mozo = TxtMozo->text();
    Cubiertos = TxtCubiertos->text();
    accept();
}

void FrmDatosMesasComanda::CmdCancelar_Click()
{
    Mesa = QStringLiteral("NO");
    // The base class is named on purpose: a plain reject() would call the override below, which
    // calls this method again without end.
    QDialog::reject();
}

// Esc and the close box arrive here through QDialog, so they leave "NO" in Mesa just as the button
// does.
void FrmDatosMesasComanda::reject() { CmdCancelar_Click(); }

void FrmDatosMesasComanda::cmdConsultar()
{
    QLineEdit* actual = cajas_->Actual();
    // F5 acts on the box that last had the focus, and only waiter and reason have a table to
    // choose from.
    if (!actual || (actual != TxtMozo && actual != TxtMotivo))
        return;
    QString elegido;
    if (actual == TxtMozo) {
        elegido = ReglasMozo::ConsultaMozo();
    } else {
        QString t = QStringLiteral("V_TA_MOTIVOVTA"), descripcion, display, where;
        lookup::Def_QConsulta::QConsulta(t, descripcion, elegido, display, true, where);
    }
    // An empty choice also empties the box, and the focus stays. After a real choice the focus
    // moves on; when it leaves the waiter box, SeguidorCajas shows the name for the new code.
    actual->setText(elegido.trimmed());
    if (!elegido.trimmed().isEmpty())
        focusNextChild();
}

bool FrmDatosMesasComanda::Pide(QString& mesa, QString& motivo, QString& mozo, QString& cubiertos)
{
    bool aceptado = false;
    ui::FabricaVentana f;
    f.nombre = QStringLiteral("FrmDatosMesasComanda");
    f.crear = [&mesa](QWidget* padre) -> QObject* {
        auto* d = new FrmDatosMesasComanda(padre);
        d->TxtMesa->setText(mesa);
        return d;
    };
    f.alCerrar = [&](QObject* ventana, int resultado) {
        auto* d = qobject_cast<FrmDatosMesasComanda*>(ventana);
        aceptado = d && resultado == QDialog::Accepted;
        // On a cancel the table alone is overwritten; the caller's reason, waiter and covers keep
        // what they held before the call.
        if (!aceptado) {
            mesa = QStringLiteral("NO");
            return;
        }
        mesa = d->Mesa;
        motivo = d->Motivo;
        mozo = d->Mozo;
        cubiertos = d->Cubiertos;
    };
    ui::operador().Ventana(f);
    // An accepted dialog can still mean a cancel, since typing "NO" as the table closes it through
    // accept().
    return aceptado && mesa.compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
}

}  // namespace tables
