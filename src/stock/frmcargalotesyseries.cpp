/*
 * Ties a modal dialog to a CargaLotesySeries object, which owns the grid and decides everything
 * about it. The constructor has ArmaVentana build the widgets around that grid and then routes the
 * signals: editor keys go through TeclaEditor to CampoValida, the toolbar buttons go to
 * LlenarDemas or Blanquear, and accepting asks Acepta whether the dialog may close. The dialog
 * holds no copy of the data, so what the operator entered stays in the logic object after the
 * window is gone.
 */
#include "stock/frmcargalotesyseries.h"

#include "platform/ui/funcionesformulario.h"
#include "platform/ui/operador.h"
#include "platform/ui/vistagrilla.h"
#include "startup/ventanas.h"
#include "stock/cargalotesyseries.h"
#include "stock/ventanastock.h"

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

using namespace platform::ui;

namespace stock {

FrmCargaLotesySeries::FrmCargaLotesySeries(CargaLotesySeries& logica, QWidget* parent)
    : QDialog(parent, Qt::Tool), logica_(logica)
{
    setObjectName(QStringLiteral("FrmCargaLotesySeries"));
    FuncionesFormulario::AplicaEstilo(this, false);
    ModGlobal::InicializaFormulario(this);
    setWindowTitle(logica_.Caption);

    PiezasVentana p = ArmaVentana(this, logica_.grilla,
                                  {QStringLiteral("Llenar las demas celdas con el valor de las seleccionadas"),
                                   QStringLiteral("Blanquear las Celdas a partir de la celda seleccionada")},
                                  QStringLiteral("F2 &Aceptar"));
    grilla_ = p.grilla;
    editor_ = p.editor;
    lblArticulo_ = p.etiqueta;
    cmdAceptar_ = p.aceptar;
    cmdCancelar_ = p.cancelar;
    botones_[0] = p.botones.value(0);
    botones_[1] = p.botones.value(1);
    lblArticulo_->setText(logica_.TextoArticulo);

    editor_->setFiltro([this](int fila, int col, int&) { return logica_.CeldaEditable(fila, col); });
    // A quantity has no length limit; a lot or serial as many characters as
    // the stock row keeps.
    connect(editor_, &EditorCelda::abierto, this, [this](int, int col) {
        // One editor serves all the cells, so the limit has to be set again each time it opens.
        editor_->setMaxLength(logica_.CampoDeColumna(col).isEmpty() ? 25 : 32767);
    });
    connect(editor_, &EditorCelda::teclaAbajo, this, [this](int key, Qt::KeyboardModifiers) { TxtEdit_KeyDown(key); });
    connect(cmdAceptar_, &QPushButton::clicked, this, &FrmCargaLotesySeries::CmdAceptar_Click);
    connect(cmdCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    // Toolbar1_ButtonClick counts buttons from 1, hence i + 1; i is captured by value because the
    // loop variable is gone by the time of a click.
    for (int i = 0; i < 2; ++i)
        connect(botones_[i], &QToolButton::clicked, this, [this, i] { Toolbar1_ButtonClick(i + 1); });
    // The "F2" in the button text is only a label; this shortcut makes the key work, wherever in
    // the window the focus is.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f2->setContext(Qt::WindowShortcut);
    connect(f2, &QShortcut::activated, this, &FrmCargaLotesySeries::CmdAceptar_Click);
    Grilla& g = logica_.grilla;
    const int columna = logica_.EsConsultaDeSerieLote ? 3 : 1;
    // With only the header row there is no cell to start on. Otherwise the cursor starts on the
    // quantity in pick mode (column 3) and on column 1 in entry mode.
    if (g.Rows() > 1)
        g.MueveA(1, columna);
}

void FrmCargaLotesySeries::Muestra(CargaLotesySeries& logica)
{
    operador().Ventana(FabricaVentana{
        QStringLiteral("FrmCargaLotesySeries"),
        [&logica](QWidget* padre) -> QObject* { return new FrmCargaLotesySeries(logica, padre); },
        {}});
}

QToolButton* FrmCargaLotesySeries::Boton(int indice) const
{
    // Numbers start at 1: Boton(2) gives botones_[1], while 0 or 3 gives null.
    return indice >= 1 && indice <= 2 ? botones_[indice - 1] : nullptr;
}

void FrmCargaLotesySeries::CmdAceptar_Click()
{
    // Text still in the open editor is confirmed first, so that Acepta judges the grid with the
    // last value typed. When Acepta refuses, the dialog stays open.
    if (editor_->Abierto())
        editor_->Confirma();
    if (logica_.Acepta())
        accept();
}

void FrmCargaLotesySeries::Toolbar1_ButtonClick(int indice)
{
    Grilla& g = logica_.grilla;
    if (indice == 1)
        logica_.LlenarDemas(g.Row(), g.Col());
    else if (indice == 2)
        logica_.Blanquear(g.Row(), g.Col());
}

void FrmCargaLotesySeries::TxtEdit_KeyDown(int key)
{
    // In pick mode Enter always ends on the quantity taken: a lot typed into
    // a return's closing row goes on to the quantity given back to it.
    TeclaEditor(
        editor_, logica_.grilla, key, cmdAceptar_,
        [this](const QString& texto, int fila, int columna) {
            // CampoValida checks by field name, so the column is translated first.
            return logica_.CampoValida(texto, logica_.CampoDeColumna(columna), fila);
        },
        logica_.EsConsultaDeSerieLote ? 3 : -1);
}

}  // namespace stock
