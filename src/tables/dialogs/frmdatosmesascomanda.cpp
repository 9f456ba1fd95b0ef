#include "tables/dialogs/frmdatosmesascomanda.h"

#include "lookup/defqconsulta.h"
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
    TxtMesa = caja("Mesa", "Mesa", 0, 0);
    TxtMotivo = caja("IdMotivoVta", "Motivo", 10, 1);
    TxtMozo = caja("Mozo", "Mozo", 10, 2);
    TxtCubiertos = caja("Cubiertos", "Cubiertos", 10, 3);
    LblMozo = new QLabel(QStringLiteral("..."), this);
    LblMozo->setObjectName(QStringLiteral("LblMozo"));
    g->addWidget(LblMozo, 2, 2);
    cajas_ = new SeguidorCajas(this, TxtMozo, LblMozo);
    for (QLineEdit* c : {TxtMesa, TxtMotivo, TxtMozo, TxtCubiertos})
        cajas_->Sigue(c);
    CmdAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setAutoDefault(false);
    CmdCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setAutoDefault(false);
    g->addWidget(CmdAceptar, 4, 1);
    g->addWidget(CmdCancelar, 4, 2);
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmDatosMesasComanda::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmDatosMesasComanda::CmdCancelar_Click);
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, &FrmDatosMesasComanda::cmdConsultar);
}

void FrmDatosMesasComanda::CmdAceptar_Click()
{
    Mesa = TxtMesa->text();
    Motivo = TxtMotivo->text();
    Mozo = TxtMozo->text();
    Cubiertos = TxtCubiertos->text();
    accept();
}

void FrmDatosMesasComanda::CmdCancelar_Click()
{
    Mesa = QStringLiteral("NO");
    QDialog::reject();
}

void FrmDatosMesasComanda::reject() { CmdCancelar_Click(); }

void FrmDatosMesasComanda::cmdConsultar()
{
    QLineEdit* actual = cajas_->Actual();
    if (!actual || (actual != TxtMozo && actual != TxtMotivo))
        return;
    QString elegido;
    if (actual == TxtMozo) {
        elegido = ReglasMozo::ConsultaMozo();
    } else {
        QString t = QStringLiteral("V_TA_MOTIVOVTA"), descripcion, display, where;
        lookup::Def_QConsulta::QConsulta(t, descripcion, elegido, display, true, where);
    }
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
    return aceptado && mesa.compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
}

}  // namespace tables
