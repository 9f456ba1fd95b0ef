/*
 * Builds a modal-style dialog around the rules in CtrolHotelConfig: it moves stored settings into
 * boxes, check boxes and two grids, and hands them back as one Valores for saving. Abre creates
 * the window, sets its date and then runs Form_Load, which fills the controls and keeps a snapshot
 * that GRABAR later passes to Graba for comparison. The cargando_ flag is shared by every routine
 * that fills cells or checks, so that their change signals are not taken for the operator's edits.
 * Focus events pass through eventFilter, which records the current control and so decides whether
 * CONSULTAR is enabled and which lookup cmdConsultar runs.
 */
#include "controlwindow/config/frmctrolhotelconfig.h"

#include "database/largocolumna.h"
#include "lookup/clscons3.h"
#include "lookup/cons3composicion.h"
#include "lookup/defqconsulta.h"
#include "lookup/subconsulta.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/barraherramientas.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"
#include "startup/contexto.h"
#include "startup/servidor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace controlwindow {

using namespace platform::ui;
using rooms::SectorSalon;

namespace {

// One check box of the window. The constructor reads clave only when alInstante is true; the other
// boxes are stored by the save, through the fields that Lee fills.
struct CheckDef {
    const char* nombre;
    const char* caption;
    const char* clave;  // empty: the computer's touch key
    bool alInstante;
};

// The order here is the order of the rows on the window. Form_Load and Lee find each box by nombre
// through Check and use the result without a null test, so a renamed entry must be renamed there
// too.
const CheckDef kChecks[] = {
    {"ChkRubroDesc", "Ordenar por descripión del rubro", "TRUF_ChkRubroDesc", false},
    {"ChkUsaTouch", "Usa Pantalla Touch Screen", "", false},
    {"ChkImprimirComandaFiscal", "Enviar Comandas a Controlador Fiscal.", "TRUF_ComandasAFiscal", true},
    {"ChkPedirDatosMesas", "Pedir Datos de la Mesas al abrir una nueva", "TRUF_PideDatosMesas", true},
    {"ChkRequiereMozo", "Pedir Datos del Mozo. - Requiere clave", "TRUF_RequiereMozo", false},
    {"ChkImprimirComanda", "Enviar Comandas a Impresora predeterminada", "TRUF_ComandasAImpresora", true},
};

// A cell that was never written has no item at all, so a null item reads as empty text.
QString Celda(const QTableWidget* g, int f, int c)
{
    const QTableWidgetItem* i = g->item(f, c);
    return i ? i->text() : QString();
}

// Both branches make the grid emit cellChanged when the text changes. Callers raise cargando_
// first, except where they want the change handled as an edit, as cmdConsultar does.
void PoneCelda(QTableWidget* g, int f, int c, const QString& t)
{
    if (auto* i = g->item(f, c))
        i->setText(t);
    else
        g->setItem(f, c, new QTableWidgetItem(t));
}

// The cell editor of a grid, limited in length by column (0 = no limit);
// the window sees its keys and focus first.
class LimiteCelda : public QStyledItemDelegate {
public:
    // Limits go by column index; a column beyond the end of the list has no limit, the same as 0.
    LimiteCelda(std::vector<int> limites, QObject* padre) : QStyledItemDelegate(padre), limites_(std::move(limites)) {}
    QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        // The base delegate makes the editor. Only a line edit gets the limit and the filter;
        // another kind of editor is returned untouched.
        QWidget* w = QStyledItemDelegate::createEditor(padre, o, i);
        auto* e = qobject_cast<QLineEdit*>(w);
        const size_t c = static_cast<size_t>(i.column());
        if (e && c < limites_.size() && limites_[c] > 0)
            e->setMaxLength(limites_[c]);
        if (e && filtro_)
            e->installEventFilter(filtro_);
        return w;
    }
    // Set by the window right after construction, before any editor exists; while it is null,
    // editors get no filter and the window would not see their focus or arrow keys.
    QObject* filtro_ = nullptr;

private:
    std::vector<int> limites_;
};

// Only the first text is trimmed, so the literal must be written without outer spaces. Case is
// ignored: a tag "vt_clientes " matches "VT_CLIENTES".
bool Igual(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

}  // namespace

// Creates and connects the controls but loads no values; Form_Load does that. The order matters
// near the end: the grids must exist before InicializaGrillas, and the buttons before the loop
// that stops Enter from pressing them.
FrmCtrolHotelConfig::FrmCtrolHotelConfig(QWidget* padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("FrmCtrolHotelConfig"));
    setWindowTitle(QString::fromUtf8(CtrolHotelConfig::kTitulo));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* raiz = new QVBoxLayout(this);

    auto* barra = new QHBoxLayout;
    utilBel1_ = new BarraHerramientas(BarraHerramientas::Comandos(), this);
    utilBel1_->setObjectName(QStringLiteral("UtilBel1"));
    // CONSULTAR starts disabled like the rest; ControlActual switches it on when a control with a
    // lookup takes the focus.
    for (const QString& k : utilBel1_->Claves())
        utilBel1_->SetHabilitado(k, k == QLatin1String("GRABAR") || k == QLatin1String("CERRAR"));
    connect(utilBel1_, &BarraHerramientas::clicked, this, &FrmCtrolHotelConfig::UtilBel1_click);
    barra->addWidget(utilBel1_);
    auto* abrir = new QPushButton(QStringLiteral("Abrir ultima fecha cerrada"), this);
    abrir->setObjectName(QStringLiteral("CmdAbrirCierre"));
    abrir->setMinimumWidth(abrir->sizeHint().width());
    connect(abrir, &QPushButton::clicked, this, &FrmCtrolHotelConfig::CmdAbrirCierre_Click);
    barra->addWidget(abrir);
    barra->addStretch();
    raiz->addLayout(barra);

    auto* marco = new QGroupBox(this);
    auto* cajas = new QGridLayout(marco);
    // Numbers the boxes and places them nine to a column pair: box 0 goes to row 0, columns 0 and
    // 1; box 10 goes to row 1, columns 2 and 3. Eighteen boxes fill columns 0 to 3, which is why
    // the check boxes sit in column 4.
    int i = 0;
    for (const CampoConfig& c : CtrolHotelConfig::Campos()) {
        auto* e = new QLineEdit(marco);
        e->setObjectName(QStringLiteral("txtconfig_%1").arg(i));
        // The key travels with the widget: Form_Load, Lee, Caja and CampoValida read it from this
        // property, not from the box's position.
        e->setProperty("DataField", QString::fromLatin1(c.Clave));
        // The lookup table of the box; an empty Tag keeps CONSULTAR disabled while the box has the
        // focus.
        e->setProperty("Tag", QString::fromLatin1(c.Tag));
        if (c.MaxLength > 0)
            e->setMaxLength(c.MaxLength);
        // No box holds more than the setting's value column stores.
        database::LimitaCaja(e, QStringLiteral("TA_CONFIGURACION"), QStringLiteral("Valor"));
        // Converts twips to pixels at 15 twips each and caps the result, so a wide box cannot
        // stretch the window: 1800 gives 120, while 3000 would give 200 and is held at 160.
        e->setMinimumWidth(std::min(c.Ancho / 15, 160));
        // Enter passes the focus on only when the text is accepted; after a refusal and its
        // message the focus is not moved.
        connect(e, &QLineEdit::returnPressed, this, [this, e] {
            if (CampoValida(e))
                e->nextInFocusChain()->setFocus(Qt::TabFocusReason);
        });
        // Lets eventFilter see the box gain the focus, which is how ControlActual learns what a
        // lookup would apply to.
        e->installEventFilter(this);
        txtconfig_ << e;
        cajas->addWidget(new QLabel(QString::fromUtf8(c.Etiqueta), marco), i % 9, (i / 9) * 2);
        cajas->addWidget(e, i % 9, (i / 9) * 2 + 1);
        ++i;
    }
    int fila = 0;
    for (const CheckDef& d : kChecks) {
        auto* ch = new QCheckBox(QString::fromUtf8(d.caption), marco);
        ch->setObjectName(QString::fromLatin1(d.nombre));
        if (d.alInstante) {
            const QString clave = QString::fromLatin1(d.clave);
            // toggled also fires when code calls setChecked, so without the cargando_ test
            // Form_Load would write settings back while reading them. The key is captured by value
            // because the handler outlives this loop.
            connect(ch, &QCheckBox::toggled, this, [this, clave](bool m) {
                if (!cargando_)
                    CtrolHotelConfig::GrabaCheck(clave, m);
            });
        }
        cajas->addWidget(ch, fila++, 4);
    }
    raiz->addWidget(marco);

    // Builds one grid with its own apply button and stores it in the member passed as g. The inner
    // click handler captures only this and a copy of sectores, since the references held here end
    // with the constructor.
    auto grilla = [&](const QString& titulo, const QString& nombre, QTableWidget*& g) {
        auto* f = new QGroupBox(titulo, this);
        auto* l = new QVBoxLayout(f);
        auto* aplicar = new QPushButton(QStringLiteral("Aplicar Cambios"), f);
        aplicar->setObjectName(QStringLiteral("cmdAplicar") + nombre);
        // The object name decides which grid is being built, and with it the column limits and the
        // apply routine.
        const bool sectores = nombre == QLatin1String("MSFlexGrid33");
        connect(aplicar, &QPushButton::clicked, this, [this, sectores] {
            QString m;
            // Reads the whole window, although the routine called here applies one grid's part. A
            // success is silent; a refusal shows the text left in m, and the window stays open
            // either way.
            const CtrolHotelConfig::Valores v = Lee();
            mHayError = !(sectores ? CtrolHotelConfig::AplicaSectores(v, m) : CtrolHotelConfig::AplicaTopVentas(v, m));
            if (mHayError)
                MsgBox(m, vbCritical, QStringLiteral("Aviso al usuario"));
        });
        g = new QTableWidget(f);
        g->setObjectName(nombre);
        // For sectors, the code takes 4 characters and the description 50; for top sales, only the
        // code in column 1 is limited, to 25.
        auto* delegado = new LimiteCelda(sectores ? std::vector<int>{4, 50, 0, 0} : std::vector<int>{0, 25, 0, 0}, g);
        delegado->filtro_ = this;
        g->setItemDelegate(delegado);
        g->installEventFilter(this);
        // Four rows in sight, each on one line; the last column takes the
        // rest of the width (descriptions read whole).
        g->setWordWrap(false);
        g->horizontalHeader()->setStretchLastSection(true);
        // Header, four rows and both frame edges: with a header of 24, rows of 30 and a frame of
        // 1, the minimum is 24 + 120 + 2 = 146 pixels.
        g->setMinimumHeight(g->horizontalHeader()->sizeHint().height() + 4 * g->verticalHeader()->defaultSectionSize()
                            + 2 * g->frameWidth());
        l->addWidget(aplicar);
        l->addWidget(g);
        raiz->addWidget(f);
    };
    grilla(QStringLiteral(" Configuración de Sectores  del salon"), QStringLiteral("MSFlexGrid33"), grillaSectores_);
    grilla(QStringLiteral(" Configuración TOP Articulos mas vendidos"), QStringLiteral("MSFlexGrid11"), grillaTop_);
    // The top-sales grid validates the code that changed and fills its row; the sector grid below
    // only gains a new blank row, its contents being checked when applied or saved.
    connect(grillaTop_, &QTableWidget::cellChanged, this, &FrmCtrolHotelConfig::CeldaTopCambiada);
    connect(grillaSectores_, &QTableWidget::cellChanged, this, [this] {
        if (!cargando_)
            AseguraFilaVacia(grillaSectores_);
    });
    InicializaGrillas();
    // Enter confirms a box or a cell; it never presses a button (the
    // reopening of the date, an "Aplicar Cambios").
    for (QPushButton* b : findChildren<QPushButton*>()) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would click
        // one. A button created after this loop would need the same two calls.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // The three lookups are held as replaceable functions, so cmdConsultar depends on their
    // signatures and not on the lookup windows behind them. Each returns the chosen code as text.
    Consulta.Search = [](const QString& origen, const QString& campoDevuelto, const QString& condicion) {
        // This is the shared lookup object: the field to return is set before the call, and the
        // choice is read from ValorDevuelto after it.
        auto& c = lookup::gCons3();
        c.CampoDevuelto = campoDevuelto;
        QString busca, where = condicion;
        c.ConsultaSearch(origen, &c.CmpsDevueltos, QString(), busca, where, QString(), false, QString());
        return c.ValorDevuelto;
    };
    Consulta.Like = [](const QString& tabla, const QString& texto, const QString& condicion) {
        QString elegido;
        ModGlobal::SubConsultaLike(tabla, texto, elegido, 0, condicion);
        return elegido;
    };
    Consulta.QConsulta = [](const QString& tabla) {
        QString t = tabla, descripcion, devuelto, display, where;
        lookup::Def_QConsulta::QConsulta(t, descripcion, devuelto, display, true, where);
        return devuelto;
    };
}

bool FrmCtrolHotelConfig::Abre(const QString& fecha)
{
    // Checked before the window is created, so a user who is not an administrator sees only the
    // message.
    if (!ModGlobal::EsUsuarioAdministrador(startup::ctx().gUsuarioLogeado)) {
        MsgBox(QStringLiteral("El usuario no tiene permiso para configurar el control de habitaciones"),
               vbExclamation, QStringLiteral("Aviso al operador"));
        return false;
    }
    // The date is captured by value for whenever the factory runs. Fecha is set and Form_Load
    // called before the window is handed over, so it arrives already filled.
    operador().Ventana(FabricaVentana{QStringLiteral("FrmCtrolHotelConfig"), [fecha](QWidget* padre) {
                                          auto* w = new FrmCtrolHotelConfig(padre);
                                          w->Fecha = fecha;
                                          w->Form_Load();
                                          return w;
                                      },
                                      {}});
    // True means that the user was admitted and the window requested, not that anything was saved.
    return true;
}

// Finds a box by its key, ignoring case; a key without a box gives null, which the caller must
// test.
QLineEdit* FrmCtrolHotelConfig::Caja(const QString& clave) const
{
    for (QLineEdit* e : txtconfig_)
        if (e->property("DataField").toString().compare(clave, Qt::CaseInsensitive) == 0)
            return e;
    return nullptr;
}

QCheckBox* FrmCtrolHotelConfig::Check(const QString& nombre) const { return findChild<QCheckBox*>(nombre); }

// Runs the row keys of a grid while it is not editing a cell. Delete removes the current row,
// Insert adds one below it and End leaves the grid; without a current row nothing happens.
void FrmCtrolHotelConfig::TeclaGrilla(QTableWidget* g, int tecla)
{
    const int fila = g->currentRow();
    if (fila < 0)
        return;
    // Keeps the row changes and renumbering below from being handled as typed codes by
    // CeldaTopCambiada.
    cargando_ = true;
    if (tecla == Qt::Key_Delete) {
        // The only row is blanked instead of removed, so the grid keeps a row to type in.
        if (g->rowCount() > 1) {
            g->removeRow(fila);
        } else {
            for (int c = 0; c < g->columnCount(); ++c)
                PoneCelda(g, fila, c, QString());
        }
    } else if (tecla == Qt::Key_Insert) {
        g->insertRow(fila + 1);
    } else if (tecla == Qt::Key_End) {
        // This path returns early, so the flag must be lowered here; left raised, later edits
        // would no longer be validated.
        cargando_ = false;
        focusNextChild();
        return;
    }
    // Positions are rewritten from the row index, which keeps them consecutive: removing the
    // second of four rows leaves 1, 2, 3.
    if (g == grillaTop_)
        for (int f = 0; f < g->rowCount(); ++f)
            PoneCelda(g, f, 0, QString::number(f + 1));
    cargando_ = false;
    AseguraFilaVacia(g);
}

// Moves between rows while a cell is being edited. Up keeps the column; Down goes to the first
// column of the next row. At the first or last row the current cell stays: with three rows, Down
// on row 0 goes to row 1, column 0, and on row 2 it stays there.
bool FrmCtrolHotelConfig::TeclaEditor(QTableWidget* g, int tecla)
{
    const int fila = g->currentRow(), col = g->currentColumn();
    if (tecla == Qt::Key_Up) {
        // Taking the focus from the editor makes the delegate commit its text and close it.
        g->setFocus();
        g->setCurrentCell(fila > 0 ? fila - 1 : fila, col);   // the move stores the editor's text
        return true;
    }
    if (tecla == Qt::Key_Down) {
        g->setFocus();
        g->setCurrentCell(fila < g->rowCount() - 1 ? fila + 1 : fila, fila < g->rowCount() - 1 ? 0 : col);
        return true;
    }
    return false;
}

// Records where a lookup will put its result. The Tag is read here, so it must be set before this
// call; null, used when a grid itself takes the focus, disables CONSULTAR.
void FrmCtrolHotelConfig::ControlActual(QObject* control)
{
    mControlActual = control;
    utilBel1_->SetHabilitado(QStringLiteral("CONSULTAR"), control && !control->property("Tag").toString().trimmed().isEmpty());
}

// Watches the boxes, the two grids and their cell editors. Returning true stops the event there;
// whatever is not handled goes on to the widget.
bool FrmCtrolHotelConfig::eventFilter(QObject* o, QEvent* e)
{
    auto* g = qobject_cast<QTableWidget*>(o);
    if (g && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Delete || tecla == Qt::Key_Insert || tecla == Qt::Key_End) {
            TeclaGrilla(g, tecla);
            // Swallowed even when TeclaGrilla did nothing; otherwise the table would also apply
            // its own meaning of the key, such as End jumping along the row.
            return true;
        }
    }
    if (g && e->type() == QEvent::FocusIn) {
        ControlActual(nullptr);
        return false;
    }
    auto* caja = qobject_cast<QLineEdit*>(o);
    if (!caja)
        return QDialog::eventFilter(o, e);
    // A grid's cell editor: its parent is the grid's viewport.
    QTableWidget* deGrilla = caja->parentWidget() ? qobject_cast<QTableWidget*>(caja->parentWidget()->parentWidget()) : nullptr;
    // An editor's Tag depends on the cell being edited, so it is set on each focus, ahead of
    // ControlActual, which reads it. A plain box has no grid behind it and keeps the Tag from the
    // constructor.
    if (e->type() == QEvent::FocusIn) {
        if (deGrilla) {
            // Only the top-sales code column looks articles up.
            caja->setProperty("Tag", deGrilla == grillaTop_ && deGrilla->currentColumn() == 1 ? QStringLiteral("V_MA_ARTICULOS")
                                                                                              : QString());
        }
        ControlActual(caja);
    } else if (deGrilla && e->type() == QEvent::KeyPress && TeclaEditor(deGrilla, static_cast<QKeyEvent*>(e)->key())) {
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Keys that the focused control did not use arrive here and are offered to the toolbar first.
void FrmCtrolHotelConfig::keyPressEvent(QKeyEvent* e)
{
    // The toolbar takes its function keys from anywhere in the window.
    int tecla = FuncionesFormulario::CodigoVB(e->key());
    // The key stops here only if the toolbar reports it handled and tecla is 0 afterwards. In any
    // other case QDialog gets it, so Escape can still close the window.
    if (utilBel1_->ProcesaTecla(tecla) && tecla == 0)
        return;
    QDialog::keyPressEvent(e);
}

// Runs the lookup named by the current control's Tag and puts the choice in that control. It does
// nothing without a current line edit or with an empty Tag.
void FrmCtrolHotelConfig::cmdConsultar()
{
    auto* caja = qobject_cast<QLineEdit*>(mControlActual);
    if (!caja)
        return;
    const QString tag = caja->property("Tag").toString().trimmed();
    if (tag.isEmpty())
        return;
    const auto& ctx = startup::ctx();
    // Leaves out suspended articles; a null in either column counts as not suspended.
    const QString activos = QStringLiteral(" (SUSPENDIDO=0 OR SUSPENDIDO IS NULL) AND (SUSPENDIDOV=0 OR SUSPENDIDOV IS NULL)");
    const QString articulos = ctx.gMostrarStockEnConsultas ? QStringLiteral("Stk_MA_Articulos") : QStringLiteral("V_MA_Articulos");
    // Editor, viewport, grid: the same parent chain that eventFilter uses to recognise a cell
    // editor.
    const bool esGrilla = caja->parentWidget() && caja->parentWidget()->parentWidget() == grillaTop_;
    QString elegido;
    bool articulo = false;
    if (Igual(tag, "V_TA_DEPOSITO")) {
        elegido = Consulta.Search(QStringLiteral("SELECT IDDEPOSITO, DESCRIPCION FROM V_TA_DEPOSITO"), QStringLiteral("IDDEPOSITO"), QString());
    } else if (Igual(tag, "V_MA_PRECIOSCAB")) {
        elegido = Consulta.Search(QStringLiteral("V_MA_PRECIOSCAB"), QStringLiteral("IDLISTA"), QStringLiteral(" TIPOLISTA = 'V'"));
    } else if (Igual(tag, "VT_CLIENTES")) {
        // A full account code is not a search text.
        if (caja->text().trimmed().size() > 2 && caja->text().startsWith(QLatin1String("11")))
            caja->clear();
        // Only the Like search receives the box's text. By then a text such as "1101" has been
        // cleared, while "11" alone, being two characters, is kept as a search text.
        elegido = ctx.gUsaConsultaLike ? Consulta.Like(QStringLiteral("VT_Clientes"), caja->text(), QString())
                                       : Consulta.Search(QStringLiteral("VT_Clientes"), QStringLiteral("CODIGO"), QString());
    } else if (Igual(tag, "V_MA_ARTICULOSCUBIERTOS")) {
        articulo = true;
        elegido = Consulta.Like(articulos, caja->text(), activos);
    } else if (Igual(tag, "V_MA_ARTICULOS")) {
        articulo = true;
        const QString lista = ModGlobal::Cfg(QStringLiteral("TRUF_LISTAPR"));
        // With no price list configured, the suspension filter stands alone; with one, the article
        // must also have a price in that list with TipoLista 'V'.
        const QString condicion = lista.isEmpty()
            ? activos
            : QStringLiteral(" (v_ma_precios.Idlista = '")
                + lookup::TextoLiteral(platform::lib::FuncionesGenerales::FormateaClave(lista.trimmed(), 4))
                + QStringLiteral("' and v_ma_precios.TipoLista = 'V') ") + QStringLiteral(" AND") + activos;
        elegido = Consulta.Like(articulos, caja->text(), condicion);
    } else {
        // A Tag without a branch of its own is handed to the general lookup as the table name.
        elegido = Consulta.QConsulta(tag);
    }
    // For articles, an empty choice ends here with the box cleared and no cell written. For the
    // other lookups, the assignment below empties the box in the same case.
    if (articulo) {
        caja->clear();
        if (elegido.trimmed().isEmpty())
            return;
    }
    caja->setVisible(true);
    caja->setText(elegido.trimmed());
    if (esGrilla) {
        // The chosen article goes into its cell, validated there.
        const int fila = grillaTop_->currentRow();
        // cargando_ is left down on purpose: writing the code then raises cellChanged, and
        // CeldaTopCambiada validates it and fills in the description and image.
        grillaTop_->setFocus();
        if (fila >= 0)
            PoneCelda(grillaTop_, fila, 1, elegido.trimmed());
    }
}

// Leaves both grids with their four columns, headers and a single row. clear() also drops the
// headers, so they are set again each time.
void FrmCtrolHotelConfig::InicializaGrillas()
{
    cargando_ = true;
    grillaTop_->clear();
    grillaTop_->setColumnCount(4);
    grillaTop_->setRowCount(1);
    grillaTop_->setHorizontalHeaderLabels(
        {QStringLiteral("Pos"), QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("Imagen")});
    // The image is hidden but still part of the row: Lee reads it from this column, so removing
    // the column would lose it on saving.
    grillaTop_->setColumnHidden(3, true);
    grillaTop_->verticalHeader()->hide();
    PoneCelda(grillaTop_, 0, 0, QStringLiteral("1"));
    grillaSectores_->clear();
    grillaSectores_->setColumnCount(4);
    grillaSectores_->setRowCount(1);
    grillaSectores_->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descripción"),
                                                QStringLiteral("Mesa Desde"), QStringLiteral("Mesa Hasta")});
    grillaSectores_->verticalHeader()->hide();
    cargando_ = false;
}

// Shows the stored lists, each with one blank row after it for a new entry: three articles give
// four rows.
void FrmCtrolHotelConfig::CargarGrillas(const CtrolHotelConfig::Valores& v)
{
    InicializaGrillas();
    // InicializaGrillas lowers the flag as it ends, so it must be raised again before the cells
    // are filled.
    cargando_ = true;
    grillaTop_->setRowCount(static_cast<int>(v.topVentas.size()) + 1);
    for (int f = 0; f < static_cast<int>(v.topVentas.size()); ++f) {
        const ArticuloTop& a = v.topVentas[f];
        PoneCelda(grillaTop_, f, 0, QString::number(f + 1));
        PoneCelda(grillaTop_, f, 1, a.Codigo);
        PoneCelda(grillaTop_, f, 2, a.Descripcion);
        PoneCelda(grillaTop_, f, 3, a.Imagen);
    }
    grillaSectores_->setRowCount(static_cast<int>(v.sectores.size()) + 1);
    for (int f = 0; f < static_cast<int>(v.sectores.size()); ++f) {
        const SectorSalon& s = v.sectores[f];
        PoneCelda(grillaSectores_, f, 0, s.Codigo);
        PoneCelda(grillaSectores_, f, 1, s.Descripcion);
        PoneCelda(grillaSectores_, f, 2, s.MesaDesde);
        PoneCelda(grillaSectores_, f, 3, s.MesaHasta);
    }
    cargando_ = false;
}

// Adds a row when the last one holds something, so there is always a place to type. It ends with
// cargando_ lowered, so a caller still filling cells must raise it again.
void FrmCtrolHotelConfig::AseguraFilaVacia(QTableWidget* g)
{
    // With no rows, u is -1 and vacia starts false, so one row is created. The position column of
    // the top-sales grid is ignored, as a number there does not make the row used. With three rows
    // and the last one in use, u is 2: the grid grows to four and the new row is numbered 4.
    const int u = g->rowCount() - 1;
    bool vacia = u >= 0;
    for (int c = 0; vacia && c < 4; ++c)
        if (!Celda(g, u, c).trimmed().isEmpty() && !(g == grillaTop_ && c == 0))
            vacia = false;
    if (!vacia) {
        cargando_ = true;
        g->setRowCount(u + 2);
        if (g == grillaTop_)
            PoneCelda(g, u + 1, 0, QString::number(u + 2));
        cargando_ = false;
    }
}

// Reacts only to the operator's changes in the code column. The writes to the same row below would
// call it again without the cargando_ guard.
void FrmCtrolHotelConfig::CeldaTopCambiada(int fila, int columna)
{
    if (cargando_ || columna != 1)
        return;
    QString m;
    ArticuloTop a;
    const QString codigo = Celda(grillaTop_, fila, 1);
    if (!CtrolHotelConfig::CampoValida(QStringLiteral("IdArt"), codigo, m, &a)) {
        mHayError = true;
        MsgBox(m, vbCritical, QStringLiteral("Aviso al operador"));
        cargando_ = true;
        // A refused code is removed from the grid, so it cannot reach Lee and be saved.
        PoneCelda(grillaTop_, fila, 1, QString());
        cargando_ = false;
        return;
    }
    cargando_ = true;
    if (!codigo.trimmed().isEmpty()) {
        // The blank row that CargarGrillas adds after existing articles has no number yet, so it
        // gets one here. The code is replaced by the one the validation returned.
        PoneCelda(grillaTop_, fila, 0, QString::number(fila + 1));
        PoneCelda(grillaTop_, fila, 1, a.Codigo);
        PoneCelda(grillaTop_, fila, 2, a.Descripcion);
        PoneCelda(grillaTop_, fila, 3, a.Imagen);
    }
    cargando_ = false;
    AseguraFilaVacia(grillaTop_);
}

// Fills the controls from the stored values, then takes the snapshot. It must run once before the
// window is used, since Graba compares against cargados_.
void FrmCtrolHotelConfig::Form_Load()
{
    cargando_ = true;
    const CtrolHotelConfig::Valores v = CtrolHotelConfig::Carga();
    for (QLineEdit* e : txtconfig_) {
        // A stored value longer than the box's limit is shown and saved
        // whole: the limit bounds what is typed, never what is there.
        const QString valor = v.cajas.value(e->property("DataField").toString().toUpper());
        // Must come before setText, which cuts the text to the limit: a stored value of 6
        // characters in a box limited to 4 raises that limit to 6.
        if (valor.size() > e->maxLength())
            e->setMaxLength(static_cast<int>(valor.size()));
        e->setText(valor);
    }
    Check(QStringLiteral("ChkRubroDesc"))->setChecked(v.RubroDesc);
    Check(QStringLiteral("ChkUsaTouch"))->setChecked(v.UsaTouch);
    Check(QStringLiteral("ChkImprimirComandaFiscal"))->setChecked(v.ComandasAFiscal);
    Check(QStringLiteral("ChkPedirDatosMesas"))->setChecked(v.PideDatosMesas);
    Check(QStringLiteral("ChkRequiereMozo"))->setChecked(v.RequiereMozo);
    Check(QStringLiteral("ChkImprimirComanda"))->setChecked(v.ComandasAImpresora);
    cargando_ = false;
    CargarGrillas(v);
    // What the window shows as it opens: a save writes only what differs.
    cargados_ = Lee();
    txtconfig_.first()->setFocus();
}

// Collects the window as it stands, without validating. Blank grid rows are included as entries
// with empty fields, so whoever receives the result must allow for them.
CtrolHotelConfig::Valores FrmCtrolHotelConfig::Lee() const
{
    CtrolHotelConfig::Valores v;
    for (QLineEdit* e : txtconfig_)
        v.cajas[e->property("DataField").toString().toUpper()] = e->text();
    v.RubroDesc = Check(QStringLiteral("ChkRubroDesc"))->isChecked();
    v.UsaTouch = Check(QStringLiteral("ChkUsaTouch"))->isChecked();
    v.ComandasAFiscal = Check(QStringLiteral("ChkImprimirComandaFiscal"))->isChecked();
    v.PideDatosMesas = Check(QStringLiteral("ChkPedirDatosMesas"))->isChecked();
    v.RequiereMozo = Check(QStringLiteral("ChkRequiereMozo"))->isChecked();
    v.ComandasAImpresora = Check(QStringLiteral("ChkImprimirComanda"))->isChecked();
    // The position column is not read; an article's place in the vector is its position.
    for (int f = 0; f < grillaTop_->rowCount(); ++f)
        v.topVentas.push_back({Celda(grillaTop_, f, 1), Celda(grillaTop_, f, 2), Celda(grillaTop_, f, 3)});
    for (int f = 0; f < grillaSectores_->rowCount(); ++f)
        v.sectores.push_back({Celda(grillaSectores_, f, 0), Celda(grillaSectores_, f, 1),
                              Celda(grillaSectores_, f, 2), Celda(grillaSectores_, f, 3)});
    return v;
}

// Validates one box and reports a refusal at once; mHayError is reset by each call, so it reflects
// only the latest check.
bool FrmCtrolHotelConfig::CampoValida(QLineEdit* caja)
{
    QString m;
    mHayError = !CtrolHotelConfig::CampoValida(caja->property("DataField").toString(), caja->text(), m);
    if (mHayError)
        MsgBox(m, vbCritical, QStringLiteral("Aviso al operador"));
    return !mHayError;
}

void FrmCtrolHotelConfig::UtilBel1_click(const QString& key)
{
    if (key.compare(QLatin1String("CONSULTAR"), Qt::CaseInsensitive) == 0) {
        cmdConsultar();
    } else if (key.compare(QLatin1String("CERRAR"), Qt::CaseInsensitive) == 0) {
        // Closes without saving the boxes and grids; check boxes marked alInstante were already
        // stored when clicked.
        reject();
    } else if (key.compare(QLatin1String("GRABAR"), Qt::CaseInsensitive) == 0) {
        QString m;
        // A refused save returns before accept(), so the window stays open with everything the
        // operator typed.
        mHayError = !CtrolHotelConfig::Graba(Lee(), m, &cargados_);
        if (mHayError) {
            MsgBox(m, vbCritical, QStringLiteral("Aviso al operador"));
            return;
        }
        accept();
    }
}

// The bool result is not used: the text left in m is shown whatever the outcome, and the window
// stays open. Fecha must have been set, as Abre does.
void FrmCtrolHotelConfig::CmdAbrirCierre_Click()
{
    // The button reopens the date the window was opened for at once; the
    // operator is told how it went.
    QString m;
    CtrolHotelConfig::AbrirCierre(Fecha, m);
    MsgBox(m);
}

}  // namespace controlwindow
