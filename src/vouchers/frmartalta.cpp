/*
 * Lets the operator create an article on the spot when a lookup finds none, and gives the new
 * article's code back to that lookup. The window holds no rules of its own: each button or
 * function key copies the boxes into the ArtAlta, runs one of its actions and shows the resulting
 * state again. The ArtAlta outlives the window, so the outcome is read from it once the window's
 * call returns.
 */
#include "vouchers/frmartalta.h"

#include "lookup/frmcons3.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/operador.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vouchers {

FrmArtAlta::FrmArtAlta(ArtAlta& alta, QWidget* padre) : QDialog(padre), alta_(alta)
{
    setObjectName(QStringLiteral("FrmArtAlta"));
    setWindowTitle(QStringLiteral("Articulos"));
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("El Articulo informado es inexistente...!"), this);
    titulo->setStyleSheet(QStringLiteral("color: white; background: red; font-weight: bold;"));
    raiz->addWidget(titulo);
    raiz->addWidget(new QLabel(QStringLiteral("Pulse ESC para cerrar esta pantalla. "), this));

    auto* marco = new QGroupBox(this);
    marco->setObjectName(QStringLiteral("FramAlta"));
    frame_ = marco;
    auto* g = new QGridLayout(marco);
    auto* instrucciones = new QLabel(
        QStringLiteral("Puede obtener los datos desde la base de codigos de barra (F7) o completar los datos y pulsar F2 "
                       "para dar de alta el producto desde esta misma pantalla."),
        marco);
    instrucciones->setWordWrap(true);
    g->addWidget(instrucciones, 0, 0, 1, 2);
    const char* rotulos[3] = {"Codigo de Barras", "Descripción", "Precio"};
    const char* campos[3] = {"Codigo", "Descripcion", "Precio"};
    for (int i = 0; i < 3; ++i) {
        g->addWidget(new QLabel(QString::fromUtf8(rotulos[i]), marco), i + 1, 0);
        Txtfields[i] = new QLineEdit(marco);
        Txtfields[i]->setObjectName(QStringLiteral("Txtfields(%1)").arg(i));
        Txtfields[i]->setProperty("DataField", QString::fromLatin1(campos[i]));
        // The focused box gets key presses first; the filter lets the window see them before the
        // box does.
        Txtfields[i]->installEventFilter(this);
        g->addWidget(Txtfields[i], i + 1, 1);
    }
    CmdMaestro = new QPushButton(QStringLiteral("[F7] Obtener de Base Maestra"), marco);
    g->addWidget(CmdMaestro, 4, 0);
    LblProceso = new QLabel(marco);
    LblProceso->setFrameShape(QFrame::Box);
    LblProceso->setAlignment(Qt::AlignCenter);
    g->addWidget(LblProceso, 4, 1);
    raiz->addWidget(marco);

    auto* botones = new QHBoxLayout;
    CmdAlta = new QPushButton(this);
    CmdCancelar = new QPushButton(QStringLiteral("[ESC] &Cancelar"), this);
    botones->addStretch();
    botones->addWidget(CmdAlta);
    botones->addWidget(CmdCancelar);
    raiz->addLayout(botones);
    // In a QDialog push buttons are auto-default, so Enter in a box could click one; here Enter
    // has to move to the next box.
    for (QPushButton* b : {CmdMaestro, CmdAlta, CmdCancelar})
        b->setAutoDefault(false);

    connect(CmdMaestro, &QPushButton::clicked, this, [this] { Ejecuta(&ArtAlta::CmdMaestro_Click); });
    connect(CmdAlta, &QPushButton::clicked, this, [this] { Ejecuta(&ArtAlta::CmdAlta_Click); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { Ejecuta(&ArtAlta::cmdCancelar_Click); });
    // An action runs inside the event handler, so a changed label would not be painted until it
    // ended; repaint() shows the progress text at once.
    alta_.Repinta = [this] {
        LblProceso->setText(alta_.LblProceso);
        LblProceso->repaint();
    };
    platform::ui::FuncionesFormulario::AplicaEstilo(this);
    Muestra();
}

void FrmArtAlta::Lee()
{
    alta_.Codigo = Txtfields[0]->text();
    alta_.Descripcion = Txtfields[1]->text();
    alta_.Precio = Txtfields[2]->text();
}

void FrmArtAlta::Muestra()
{
    Txtfields[0]->setText(alta_.Codigo);
    Txtfields[1]->setText(alta_.Descripcion);
    Txtfields[2]->setText(alta_.Precio);
    LblProceso->setText(alta_.LblProceso);
    frame_->setVisible(alta_.FramAltaVisible);
    CmdAlta->setText(alta_.CmdAltaCaption);
    // Foco is a one-time request: it is cleared once served, so a later refresh doesn't pull the
    // cursor back to that box.
    if (alta_.Foco == QLatin1String("Descripcion"))
        Txtfields[1]->setFocus();
    else if (alta_.Foco == QLatin1String("Precio"))
        Txtfields[2]->setFocus();
    alta_.Foco.clear();
}

// Lee comes first so the action works on what is typed, and Muestra after it so the boxes show
// what the action changed.
void FrmArtAlta::Ejecuta(void (ArtAlta::*accion)())
{
    Lee();
    // Cleared beforehand, so that only a request to hide made by this action closes the window.
    alta_.Oculta = false;
    (alta_.*accion)();
    Muestra();
    if (alta_.Oculta)
        done(alta_.pAceptar ? QDialog::Accepted : QDialog::Rejected);
}

// Escape goes through the cancel action instead of QDialog's own reject, so the ArtAlta takes part
// in the closing.
void FrmArtAlta::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F2: Ejecuta(&ArtAlta::CmdAlta_Click); return;
    case Qt::Key_Escape: Ejecuta(&ArtAlta::cmdCancelar_Click); return;
    case Qt::Key_F7: Ejecuta(&ArtAlta::CmdMaestro_Click); return;
    default: QDialog::keyPressEvent(e);
    }
}

bool FrmArtAlta::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_F2 || k->key() == Qt::Key_Escape || k->key() == Qt::Key_F7) {
            keyPressEvent(k);
            // Consumed here: passed on, the key could travel from the box up to the window and run
            // the action a second time.
            return true;
        }
        // A confirming key moves on to the next box.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

QString AltaArticuloRapida(const QString& codigoPropuesto)
{
    // One window for the program: what was typed stays for the next opening
    // until an article is created.
    static std::unique_ptr<ArtAlta> alta;
    if (!alta)
        alta = std::make_unique<ArtAlta>();
    alta->DesdeConsulta = true;
    // The proposed code replaces the one kept from before; the description and price typed earlier
    // stay.
    alta->Codigo = codigoPropuesto;
    // A kept ArtAlta still carries its last outcome; without this, a window closed without any
    // action could count as accepted.
    alta->pAceptar = false;
    platform::ui::operador().Ventana(platform::ui::FabricaVentana{
        QStringLiteral("FrmArtAlta"), [](QWidget* padre) -> QObject* { return new FrmArtAlta(*alta, padre); }, {}});
    if (!alta->pAceptar || alta->CodArtNuevo.isEmpty())
        return QString();
    // Copied before the reset, which destroys the ArtAlta holding it; the next opening then starts
    // with a new one.
    const QString codigo = alta->CodArtNuevo;
    alta.reset();
    return codigo;
}

void InstalaAltaArticulo() { lookup::InstalaAltaArticuloRapida(&AltaArticuloRapida); }

}  // namespace vouchers
