/*
 * Ties a modal dialog to a LoteyPosicion object and works directly on that object's grid. The
 * constructor builds the widgets with ArmaVentana and connects them: editor keys reach CampoValida
 * through TeclaEditor, the three toolbar buttons change the quantity column, and accepting closes
 * the window only if Acepta agrees. The result stays in the logic object, in Posiciones, Lotes and
 * Aceptado.
 */
#include "stock/frmloteyposicion.h"

#include "platform/ui/funcionesformulario.h"
#include "platform/ui/operador.h"
#include "platform/ui/vistagrilla.h"
#include "startup/ventanas.h"
#include "stock/loteyposicion.h"
#include "stock/ventanastock.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace platform::ui;

namespace stock {

FrmLoteyPosicion::FrmLoteyPosicion(LoteyPosicion& logica, QWidget* parent) : QDialog(parent, Qt::Tool), logica_(logica)
{
    setObjectName(QStringLiteral("FrmLoteyPosicion"));
    FuncionesFormulario::AplicaEstilo(this, false);
    ModGlobal::InicializaFormulario(this);
    setWindowTitle(logica_.Caption);

    PiezasVentana p = ArmaVentana(this, logica_.grilla,
                                  {QStringLiteral("Llenar las demas celdas con el valor de las seleccionadas"),
                                   QStringLiteral("Blanquear las Celdas a partir de la celda seleccionada"),
                                   QStringLiteral("Proponer Automaticamente")},
                                  QStringLiteral("&Aceptar"));
    grilla_ = p.grilla;
    editor_ = p.editor;
    lblArticulo_ = p.etiqueta;
    cmdAceptar_ = p.aceptar;
    cmdCancelar_ = p.cancelar;
    // The button order has to follow the texts above and the numbers tested in
    // Toolbar1_ButtonClick: 1 fills down, 2 zeroes, 3 proposes.
    for (int i = 0; i < 3; ++i)
        botones_[i] = p.botones.value(i);
    lblArticulo_->setText(logica_.TextoArticulo);

    // The row plays no part here: the quantity column can be typed in on every row, the deposit
    // row included.
    editor_->setFiltro([this](int, int col, int&) { return logica_.ColumnaEditable(col); });
    connect(editor_, &EditorCelda::teclaAbajo, this, [this](int key, Qt::KeyboardModifiers) { TxtEdit_KeyDown(key); });
    connect(cmdAceptar_, &QPushButton::clicked, this, &FrmLoteyPosicion::CmdAceptar_Click);
    connect(cmdCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    for (int i = 0; i < 3; ++i)
        connect(botones_[i], &QToolButton::clicked, this, [this, i] { Toolbar1_ButtonClick(i + 1); });
}

void FrmLoteyPosicion::Muestra(LoteyPosicion& logica)
{
    // The factory captures logica by reference, so the object must stay alive until the window has
    // been closed.
    operador().Ventana(FabricaVentana{
        QStringLiteral("FrmLoteyPosicion"),
        [&logica](QWidget* padre) -> QObject* { return new FrmLoteyPosicion(logica, padre); },
        {}});
}

QToolButton* FrmLoteyPosicion::Boton(int indice) const
{
    // Numbers start at 1: Boton(3) gives botones_[2], while 0 or 4 gives null.
    return indice >= 1 && indice <= 3 ? botones_[indice - 1] : nullptr;
}

void FrmLoteyPosicion::CmdAceptar_Click()
{
    // An open editor is confirmed first, because Acepta adds up what is in the grid.
    if (editor_->Abierto())
        editor_->Confirma();
    if (logica_.Acepta())
        accept();
}

void FrmLoteyPosicion::Toolbar1_ButtonClick(int indice)
{
    Grilla& g = logica_.grilla;
    if (indice == 1)
        logica_.LlenarDemas(g.Row(), g.Col());
    else if (indice == 2)
        logica_.Blanquear(g.Row(), g.Col());
    else if (indice == 3)
        logica_.Proponer();
}

void FrmLoteyPosicion::TxtEdit_KeyDown(int key)
{
    TeclaEditor(editor_, logica_.grilla, key, cmdAceptar_, [this](const QString& texto, int fila, int columna) {
        return logica_.CampoValida(texto, logica_.CampoDeColumna(columna), fila);
    });
}

}  // namespace stock
