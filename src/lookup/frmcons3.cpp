/*
 * Runs a query, or takes a ready list of options, and lets the operator pick rows whose fields go
 * back to the caller. The caller fills public fields such as SQL and CampoDevuelto first; showing
 * the window loads it unless Cargar or CargaOpciones already ran. Typing in a search box moves the
 * selection, while F5 adds a condition to SQL and loads again. Aceptar leaves the result in
 * ValorDevuelto, Valores and Cantidades. Descarga saves the column widths and closes the model
 * once per use; Reinicia then prepares the same window for another lookup.
 */
#include "lookup/frmcons3.h"

#include <cstdio>
#undef EOF

#include "database/db_dll.h"
#include "lookup/cons3composicion.h"
#include "lookup/frmcons3lista.h"
#include "lookup/titulos.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/importe.h"
#include "platform/sql/adodb.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/operador.h"
#include "startup/lanzador.h"
#include "startup/modglobal.h"
#include "startup/servicios.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTextStream>
#include <QVBoxLayout>

namespace lookup {

using platform::lib::FuncionesGenerales;

namespace {

// The holder is built on first use, so InstalaAltaArticuloRapida may run at any point of the
// start-up. Until then it is empty, and Nuevo tests for that before calling it.
AltaArticuloRapida& Alta()
{
    static AltaArticuloRapida alta;
    return alta;
}

// Widths are stored in the widths file in twips and used on screen in pixels: 100 pixels are
// written as 1500.
constexpr int kTwipsPorPixel = 15;

// The window's caption and its heading until a look-up names them, and its
// size before a look-up sizes it.
const char* const kTitulo = "Consulta...";
const char* const kLetrero = "CONSULTA";
constexpr int kAncho = 484, kAlto = 335;

// The data field a search box starts with, before a query gives it a column.
QString CampoInicial(int caja) { return caja == 0 ? QStringLiteral("IdArticulo") : QString(); }

bool ContieneFrmCons3(const QString& t, const char* parte) { return t.contains(QLatin1String(parte), Qt::CaseInsensitive); }

// QString::number writes a dot whatever the locale, so the dot is swapped for the regional
// separator: 1.5 with one decimal becomes "1,5" where that is a comma.
QString FormatoCantidad(double v, int decimales)
{
    return QString::number(v, 'f', decimales).replace(u'.', platform::lib::Regional::SeparadorDecimal());
}

int AnchoPantalla(const QWidget* w)
{
    // A widget may have no screen yet; the primary screen stands in, and with no screen at all
    // 1024 pixels are assumed.
    const QScreen* pantalla = w->screen() ? w->screen() : QApplication::primaryScreen();
    return pantalla ? pantalla->availableGeometry().width() : 1024;
}

void ColorCaja(QLineEdit* caja, const QColor& color)
{
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, color);
    caja->setPalette(p);
}

}  // namespace

void InstalaAltaArticuloRapida(AltaArticuloRapida alta) { Alta() = std::move(alta); }

Lib_FrmCons3::Lib_FrmCons3(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("Lib_FrmCons3"));
    // The suite's look, before the controls exist so that they inherit it.
    platform::ui::FuncionesFormulario::AplicaEstilo(this, false);
    setWindowTitle(QLatin1String(kTitulo));
    resize(kAncho, kAlto);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    raiz->setSpacing(2);

    auto* arriba = new QHBoxLayout;
    static const QFont chica = [] {
        QFont f(QStringLiteral("Calibri"));
        f.setPointSizeF(8.25);
        return f;
    }();
    nuevo_ = new QPushButton(QStringLiteral("N&uevo"), this);
    nuevo_->setObjectName(QStringLiteral("CmdNuevo"));
    nuevo_->setFont(chica);
    // The other buttons give up autoDefault so that Enter does not press them when they have the
    // focus; it stays with Aceptar, the default button.
    nuevo_->setAutoDefault(false);
    label1_ = new QLabel(QLatin1String(kLetrero), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setAlignment(Qt::AlignCenter);
    label1_->setFont(chica);
    label1_->setAutoFillBackground(true);
    {
        QPalette p = label1_->palette();
        p.setColor(QPalette::Window, QColor(0xFF, 0xC0, 0x80));
        label1_->setPalette(p);
    }
    todos_ = new QPushButton(QStringLiteral("&Marcar"), this);
    todos_->setObjectName(QStringLiteral("CmdTodos"));
    todos_->setFont(chica);
    todos_->setAutoDefault(false);
    arriba->addWidget(nuevo_);
    arriba->addWidget(label1_, 1);
    arriba->addWidget(todos_);
    raiz->addLayout(arriba);

    picFields_ = new QWidget(this);
    picFields_->setObjectName(QStringLiteral("picFields"));
    picFields_->setFixedHeight(QFontMetrics(font()).height() + 10);
    // The boxes are placed by hand and not by a layout, so a resize of picFields_ has to reach
    // eventFilter, which places them again.
    picFields_->installEventFilter(this);
    raiz->addWidget(picFields_);
    // One box exists from the start, before any query. Cargar, CargaOpciones and Reinicia rely on
    // this when they use the first box without a check.
    AjustaCajas(1);

    // Creates lista_ and modelo_, so it must come before the event filter and the connections
    // below, which use them.
    ArmaLista();
    lista_->installEventFilter(this);
    raiz->addWidget(lista_, 1);

    auto* abajo = new QHBoxLayout;
    aceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar_->setObjectName(QStringLiteral("CmdAceptar"));
    aceptar_->setDefault(true);
    cancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    cancelar_->setAutoDefault(false);
    nueva_ = new QPushButton(QStringLiteral("&Nueva Busqueda"), this);
    nueva_->setObjectName(QStringLiteral("CmdNueva"));
    nueva_->setAutoDefault(false);
    abajo->addWidget(aceptar_);
    abajo->addStretch(1);
    abajo->addWidget(cancelar_);
    abajo->addStretch(1);
    abajo->addWidget(nueva_);
    raiz->addLayout(abajo);

    connect(aceptar_, &QPushButton::clicked, this, &Lib_FrmCons3::Aceptar);
    connect(cancelar_, &QPushButton::clicked, this, &Lib_FrmCons3::Cancelar);
    connect(nueva_, &QPushButton::clicked, this, &Lib_FrmCons3::NuevaBusqueda);
    connect(todos_, &QPushButton::clicked, this, &Lib_FrmCons3::Marcar);
    connect(nuevo_, &QPushButton::clicked, this, &Lib_FrmCons3::Nuevo);
    connect(lista_, &QTableView::doubleClicked, this, [this](const QModelIndex&) { Aceptar(); });
    connect(lista_->horizontalHeader(), &QHeaderView::sectionClicked, this, &Lib_FrmCons3::OrdenarPorColumna);
    // A column dragged wider, a header laid out again or a sideways scroll moves the columns under
    // the boxes; each of these signals puts the boxes back over their columns.
    connect(lista_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { RecolocaCajas(); });
    connect(lista_->horizontalHeader(), &QHeaderView::geometriesChanged, this, [this] { RecolocaCajas(); });
    connect(lista_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { RecolocaCajas(); });
    connect(lista_->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { RecolocaCajas(); });
}

// A window destroyed without Reinicia still saves its widths and closes its model here; if
// Descarga already ran for this use, the call does nothing.
Lib_FrmCons3::~Lib_FrmCons3() { Descarga(); }

void Lib_FrmCons3::ArmaLista()
{
    lista_ = new QTableView(this);
    lista_->setObjectName(QStringLiteral("ListView1"));
    modelo_ = new ListaCons3(lista_);
    lista_->setModel(modelo_);
    lista_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista_->verticalHeader()->hide();
    lista_->verticalHeader()->setDefaultSectionSize(QFontMetrics(lista_->font()).height() + 4);
    lista_->setShowGrid(false);
    lista_->setWordWrap(false);
    lista_->horizontalHeader()->setSectionsClickable(true);
    lista_->horizontalHeader()->setHighlightSections(false);
    lista_->horizontalHeader()->setStretchLastSection(false);
    {
        QFont f = lista_->font();
        f.setBold(true);
        f.setPointSize(10);
        lista_->setFont(f);
    }
}

// --- search boxes -----------------------------------------------------------

void Lib_FrmCons3::AjustaCajas(int cantidad)
{
    // Boxes are added and not removed: a query with fewer columns hides the extra ones, and a
    // later one shows them again. Box i belongs to column i, and the captured i ties its typing to
    // that column.
    while (cajas_.size() < cantidad) {
        const int i = static_cast<int>(cajas_.size());
        auto* caja = new QLineEdit(picFields_);
        caja->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
        caja->setObjectName(QStringLiteral("CmbSearch_%1").arg(i));
        caja->setProperty("Index", i);
        caja->setProperty("DataField", CampoInicial(i));
        caja->installEventFilter(this);
        connect(caja, &QLineEdit::textChanged, this, [this, i] { BusquedaIncremental(i); });
        if (!cajas_.isEmpty())
            QWidget::setTabOrder(cajas_.last(), caja);
        cajas_ << caja;
    }
    for (int i = 0; i < cajas_.size(); ++i)
        cajas_[i]->setVisible(i < cantidad);
}

void Lib_FrmCons3::RecolocaCajas()
{
    // Events can ask for this before ArmaLista has made the list; there is nothing to line up with
    // then.
    if (!lista_)
        return;
    QHeaderView* h = lista_->horizontalHeader();
    // The left edge of the list's viewport, measured inside picFields_: both positions are taken
    // in the dialog's coordinates and subtracted.
    const int x0 = lista_->viewport()->mapTo(this, QPoint(0, 0)).x() - picFields_->x();
    const int alto = picFields_->height() - 2;
    const int columnas = modelo_->columnCount();
    for (int i = 0; i < cajas_.size(); ++i) {
        QLineEdit* caja = cajas_[i];
        // Without columns the first box spans the whole list; other boxes beyond the last column
        // keep their place, as AjustaCajas hides them.
        if (i >= columnas) {
            if (i == 0)
                caja->setGeometry(x0, 1, lista_->viewport()->width(), alto);
            continue;
        }
        // The section position already counts the sideways scroll, so it may be negative. A column
        // 80 pixels wide at 100 gets a box of 77 at x0 + 100; the 3 pixels leave a gap, and a very
        // narrow column still gets 8.
        caja->setGeometry(x0 + h->sectionViewportPosition(i), 1, std::max(8, h->sectionSize(i) - 3), alto);
    }
}

void Lib_FrmCons3::BusquedaIncremental(int caja)
{
    if (caja < 0 || caja >= cajas_.size())
        return;
    // Runs on each change of a box's text. When the model finds no row the selection stays where
    // it was.
    const int fila = Busqueda(caja, cajas_[caja]->text().trimmed());
    if (fila >= 0)
        SeleccionaFila(fila);
}

int Lib_FrmCons3::Busqueda(int Clave, const QString& QueValor) { return modelo_->Busqueda(Clave <= 0 ? 0 : Clave, QueValor); }

// Counts columns from 1, and a result of 0 or less means there is no such column; callers take 1
// off before asking the model for a cell.
int Lib_FrmCons3::IndiceColumna(const QString& Columna) const { return modelo_->IndiceColumna(Columna); }

int Lib_FrmCons3::FilaSeleccionada() const
{
    const QModelIndexList sel = lista_->selectionModel() ? lista_->selectionModel()->selectedRows() : QModelIndexList();
    return sel.isEmpty() ? -1 : sel.first().row();
}

void Lib_FrmCons3::SeleccionaFila(int fila)
{
    // A row outside the list is ignored, so SeleccionaFila(0) on an empty list does nothing.
    if (fila < 0 || fila >= modelo_->rowCount())
        return;
    const QModelIndex i = modelo_->index(fila, 0);
    const bool otra = lista_->currentIndex() != i;
    lista_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The list brings a new current row into view itself (a hidden list when
    // it shows, once laid out); the row that already was current is brought
    // back here.
    if (!otra)
        lista_->scrollTo(i);
}

// --- loading ------------------------------------------------------------------

void Lib_FrmCons3::Cargar()
{
    // Set before anything can return early, so that showEvent does not load a second time, even
    // when the query brought no list.
    cargada_ = true;
    esConsultaArticulos_ = ContieneFrmCons3(SQL, "articulos");
    // Both result lists start empty on each load, so values left by an earlier pick do not mix
    // with the next.
    Valores = QStringList();
    Cantidades = QStringList();
    // The rows listed stay until the new ones replace them (one reset of the
    // list), or go now when none come.
    modelo_->Cierra();
    if (SQL.trimmed().isEmpty()) {
        modelo_->Vacia();
        return;
    }
    // The added space closes a table name that ends the statement. In "SELECT * FROM V_TA_RUBROS "
    // p is 9, the search for the next space starts at 14 and finds 25, and the 12 characters from
    // 13 trim to V_TA_RUBROS. Without a "from", tablaSQL_ keeps its value.
    SQL += u' ';
    const qsizetype p = SQL.indexOf(QLatin1String("from"), 0, Qt::CaseInsensitive);
    if (p >= 0) {
        const qsizetype fin = SQL.indexOf(u' ', p + 5);
        tablaSQL_ = SQL.mid(p + 4, fin < 0 ? -1 : fin - (p + 4)).trimmed();
    }
    // Kept from the first load and not overwritten by the narrowed ones, so NuevaBusqueda can go
    // back to it.
    if (sqlOriginal_.isEmpty())
        sqlOriginal_ = SQL;
    // The caption says what to pick, where the list is one the program knows.
    if (const QString titulo = TituloVentana(tablaSQL_, CampoDevuelto); !titulo.isEmpty()) {
        setWindowTitle(titulo);
        label1_->setText(titulo.toUpper());
    }

    // A statement that ConsultaUnica turns down is not run; the list is just emptied.
    if (!ConsultaUnica(SQL)) {
        modelo_->Vacia();
        return;
    }
    // The recordset is read forward only and read-only. It is opened inside its own block so that
    // the wait cursor object ends as soon as the query returns.
    DB_Dll& db = gDB();
    auto rs = std::make_unique<adodb::Recordset>();
    {
        platform::ui::CursorEspera espera;
        db.AbrirRecordset(SQL, *rs, nullptr, adodb::adOpenForwardOnly, adodb::adLockReadOnly, adodb::adOptionUnspecified,
                          true);
    }
    if (rs->State() == adodb::adStateOpen) {
        QList<ListaCons3::Columna> columnas;
        const bool articulos = ContieneFrmCons3(SQL, "V_MA_ARTICULOS") || ContieneFrmCons3(SQL, "STK_MA_ARTICULOS");
        for (long b = 0; b < rs->FieldCount(); ++b) {
            const adodb::Field& f = rs->FieldAt(b);
            // The column's width in letters: 12 for floating-point fields and fields without a
            // size, otherwise the defined size up to 60. A text of 255 gets 60.
            int n = static_cast<int>(f.DefinedSize);
            const bool importe = f.Type == QMetaType::Double || f.Type == QMetaType::Float;
            if (importe || n <= 0)
                n = 12;
            if (n >= 60)
                n = 60;
            QString titulo = TituloColumna(tablaSQL_, f.Name);
            if (articulos) {
                // In the article lists the captions of PRECIO1 to PRECIO8 come from the settings
                // NOM_PCLASE1 to NOM_PCLASE8 and replace the one TituloColumna gave.
                for (int k = 1; k <= 8; ++k)
                    if (f.Name.compare(QStringLiteral("PRECIO%1").arg(k), Qt::CaseInsensitive) == 0)
                        titulo = ModGlobal::Cfg(QStringLiteral("NOM_PCLASE%1").arg(k));
            } else if (ValoresDefault.compare(QLatin1String("@10"), Qt::CaseInsensitive) == 0) {
                // Added after the limit of 60, so a long text column can reach 70 letters here.
                n += 10;
            }
            columnas << ListaCons3::Columna{f.Name, titulo, n};
        }
        AjustesLista a;
        a.esConsultaArticulos = esConsultaArticulos_;
        a.muestraStock = MuestraStock.trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
        a.stkNiveles = {StkNivel1, StkNivel2, StkNivel3, StkNivel4};
        a.checkBoxes = CheckBoxes;
        a.campoDevuelto = CampoDevuelto;
        a.valoresDefault = ValoresDefault;
        // The sort a column click chose stays for the whole lookup; a list
        // that sorts itself starts by its first column, ascending.
        if (!ordenPorClic_ && OrdenarPorLwv && columnaOrden_ < 0) {
            columnaOrden_ = 0;
            orden_ = Qt::AscendingOrder;
        }
        if (OrdenarPorLwv || ordenPorClic_)
            modelo_->FijaOrden(columnaOrden_, orden_);  // applied as rows arrive
        // Ownership of the recordset goes to the model, so rs must not be used after this line.
        // The sort is fixed before it because rows are ordered as they arrive.
        modelo_->Carga(std::move(rs), &db, columnas, a);
        // Must come before the loop, which expects a box for each column. The box's DataField is
        // the field that F5 will search.
        AjustaCajas(static_cast<int>(columnas.size()));
        for (int i = 0; i < columnas.size(); ++i) {
            // The wider of the two wins: with an X of 9 pixels, 12 letters need 108, but a caption
            // of 130 makes the column 142.
            lista_->setColumnWidth(i, std::max(AnchoLetra() * columnas[i].letras, AnchoTexto(columnas[i].titulo) + 12));
            cajas_[i]->setProperty("DataField", columnas[i].campo);
        }
        if (OrdenarPorLwv || ordenPorClic_)
            lista_->horizontalHeader()->setSortIndicator(columnaOrden_, orden_);
        lista_->horizontalHeader()->setSortIndicatorShown(OrdenarPorLwv || ordenPorClic_);
    } else {
        modelo_->Vacia();
    }
    // Selects the first match and hides no rows. The direct call is needed when the box already
    // holds this text, as setText then sends no textChanged.
    if (!FiltroInicial.trimmed().isEmpty()) {
        cajas_[0]->setText(FiltroInicial);
        BusquedaIncremental(0);
    }
    // The order matters: saved widths replace the computed ones first, and the window is then
    // sized to the columns as they ended up.
    LeerAnchos();
    CalcularAncho();
}

void Lib_FrmCons3::MideEnLaFuente()
{
    // The list's captions come back look-up after look-up: each is measured
    // once in the list's font.
    if (anchoLetra_ > 0 && lista_->font() == fuenteAnchos_)
        return;
    // Reached on first use or after the list's font changed; the stored text widths belong to the
    // old font, so they go too. AnchoLetra and AnchoTexto both pass through here before using a
    // stored width.
    fuenteAnchos_ = lista_->font();
    anchosTexto_.clear();
    anchoLetra_ = QFontMetrics(fuenteAnchos_).horizontalAdvance(QLatin1Char('X'));
}

int Lib_FrmCons3::AnchoLetra()
{
    MideEnLaFuente();
    return anchoLetra_;
}

int Lib_FrmCons3::AnchoTexto(const QString& texto)
{
    MideEnLaFuente();
    const auto it = anchosTexto_.constFind(texto);
    if (it != anchosTexto_.cend())
        return *it;
    const int ancho = QFontMetrics(fuenteAnchos_).horizontalAdvance(texto);
    anchosTexto_.insert(texto, ancho);
    return ancho;
}

void Lib_FrmCons3::CargaOpciones(const QString& titulo, const QStringList& opciones, const QList<bool>& marcas)
{
    // Marks the window as loaded: otherwise showEvent would call Cargar, which finds no SQL and
    // empties the list.
    cargada_ = true;
    Valores = QStringList();
    Cantidades = QStringList();
    // The single column goes by the title, so this is the field Aceptar looks up to return the
    // chosen option.
    CampoDevuelto = titulo;
    modelo_->CargaTextos(titulo, opciones, marcas, CheckBoxes);
    AjustaCajas(1);
    cajas_[0]->setProperty("DataField", titulo);
    int largo = static_cast<int>(titulo.size());
    for (const QString& o : opciones)
        largo = std::max(largo, static_cast<int>(o.size()));
    // 120 twips per character of the longest text, at most the screen's width.
    const int ancho = largo * 120 / kTwipsPorPixel;
    // At 15 twips per pixel this is 8 pixels per character: a longest text of 40 characters asks
    // for 320.
    const int anchoPantalla = AnchoPantalla(this);
    resize(ancho < anchoPantalla ? ancho : anchoPantalla, height());
    // The one column fills the whole list. Reinicia turns this off again for queries with several
    // columns.
    lista_->horizontalHeader()->setStretchLastSection(true);
    RecolocaCajas();
}

// For lists without SQL: pressing that button there would load an empty query and clear the
// options. Reinicia shows the button again.
void Lib_FrmCons3::OcultaNuevaBusqueda() { nueva_->hide(); }

// The file name is appended directly, so CarpetaPrograma must end with its separator.
QString Lib_FrmCons3::RutaAnchos() { return ModGlobal::CarpetaPrograma() + QStringLiteral("CONSULTASLEN.QVX"); }

namespace {

// A line of the widths file: "TABLE","w1|w2|".
bool LeeLineaAnchos(const QString& linea, QString& tabla, QString& anchos)
{
    // For the line "V_TA_RUBROS","1500|3000|" coma is the position of the quote that closes the
    // name; taking coma - 1 characters from 1 gives V_TA_RUBROS, and skipping the three characters
    // "," leaves 1500|3000|. A line that does not start with a quote or lacks the separator is
    // refused.
    const qsizetype coma = linea.indexOf(QLatin1String("\",\""));
    if (!linea.startsWith(u'"') || coma < 0)
        return false;
    tabla = linea.mid(1, coma - 1);
    anchos = linea.mid(coma + 3);
    if (anchos.endsWith(u'"'))
        anchos.chop(1);
    return true;
}

}  // namespace

void Lib_FrmCons3::LeerAnchos()
{
    QFile f(RutaAnchos());
    if (!f.open(QIODevice::ReadOnly))
        return;  // no widths saved
    QString tabla = tablaSQL_;
    // Queries on this table take the widths stored under VT_MA_ARTICULOS.
    if (tabla.compare(QLatin1String("Stk_ma_articulos"), Qt::CaseInsensitive) == 0)
        tabla = QStringLiteral("VT_MA_ARTICULOS");
    while (!f.atEnd()) {
        QString linea = QString::fromLatin1(f.readLine());
        while (linea.endsWith(u'\n') || linea.endsWith(u'\r'))
            linea.chop(1);
        QString t, anchos;
        if (!LeeLineaAnchos(linea, t, anchos) || t.compare(tabla, Qt::CaseInsensitive) != 0)
            continue;
        // Takes one number off the front per column. If the numbers run out or one cannot be read,
        // the remaining columns keep the width Cargar gave them.
        for (int i = 0; i < modelo_->columnCount(); ++i) {
            const qsizetype barra = anchos.indexOf(u'|');
            if (barra < 0)
                return;
            const auto v = platform::lib::Importe::Lee(anchos.left(barra));
            if (!v)
                return;
            // Twips back to pixels: 1500 sets a width of 100.
            lista_->setColumnWidth(i, static_cast<int>(v->ADouble() / kTwipsPorPixel));
            anchos = anchos.mid(barra + 1);
        }
    }
}

void Lib_FrmCons3::GrabarAnchos()
{
    // Widths are kept only when the caller asked for it through GrabarCfg and the query named a
    // table to store them under.
    if (!GrabarCfg || tablaSQL_.isEmpty())
        return;
    QStringList lineas;
    QFile viejo(RutaAnchos());
    // Lines of other tables are carried over as they are, and the old line of this table is left
    // out because a new one is added at the end. A file that cannot be opened for reading adds
    // nothing.
    if (viejo.open(QIODevice::ReadOnly)) {
        while (!viejo.atEnd()) {
            QString linea = QString::fromLatin1(viejo.readLine());
            while (linea.endsWith(u'\n') || linea.endsWith(u'\r'))
                linea.chop(1);
            QString t, anchos;
            if (LeeLineaAnchos(linea, t, anchos) && t.compare(tablaSQL_, Qt::CaseInsensitive) == 0)
                continue;
            lineas << linea;
        }
        viejo.close();
    }
    QString anchos;
    for (int i = 0; i < modelo_->columnCount(); ++i)
        anchos += platform::lib::Importe::DeDouble(lista_->columnWidth(i) * kTwipsPorPixel).Texto(0, false) + u'|';
    lineas << u'"' + tablaSQL_ + QStringLiteral("\",\"") + anchos + u'"';
    // Written beside the file and renamed over it.
    QSaveFile nuevo(RutaAnchos());
    if (!nuevo.open(QIODevice::WriteOnly)) {
        platform::ui::MsgBox(nuevo.errorString(), platform::ui::vbCritical, QStringLiteral("Aviso al Operador"));
        return;
    }
    for (const QString& l : lineas)
        nuevo.write(l.toLatin1() + "\r\n");
    if (!nuevo.commit())
        platform::ui::MsgBox(nuevo.errorString(), platform::ui::vbCritical, QStringLiteral("Aviso al Operador"));
}

void Lib_FrmCons3::CalcularAncho()
{
    int total = 0;
    for (int i = 0; i < modelo_->columnCount(); ++i)
        total += lista_->columnWidth(i);
    const int anchoPantalla = AnchoPantalla(this);
    // Columns, scroll bar, frame and 16 pixels more. What does not fit is cut to the screen less
    // 32, so 1100 on a 1024 screen gives 992; a small list still gets 320.
    const int deseado = total + lista_->verticalScrollBar()->sizeHint().width() + 2 * lista_->frameWidth() + 16;
    const int ancho = deseado >= anchoPantalla ? anchoPantalla - 32 : std::max(deseado, 320);
    resize(ancho, height());
    RecolocaCajas();
}

void Lib_FrmCons3::resizeEvent(QResizeEvent* evento)
{
    QDialog::resizeEvent(evento);
    RecolocaCajas();
}

void Lib_FrmCons3::showEvent(QShowEvent* evento)
{
    // The load comes before the base handler, so the window has its rows and width when it
    // appears. The boxes are placed again afterwards, when the layout is known.
    if (!cargada_)
        Cargar();
    QDialog::showEvent(evento);
    RecolocaCajas();
    if (!cajas_.isEmpty())
        cajas_[0]->setFocus();
}

// --- keys -----------------------------------------------------------------

bool Lib_FrmCons3::eventFilter(QObject* objeto, QEvent* evento)
{
    // Serves three kinds of object: the strip that holds the boxes, the boxes and the list. For
    // objects that are not a box the cast or the search gives -1, and the event goes on.
    if (objeto == picFields_ && evento->type() == QEvent::Resize) {
        RecolocaCajas();
        return false;
    }
    if (evento->type() == QEvent::FocusIn) {
        const int i = cajas_.indexOf(qobject_cast<QLineEdit*>(objeto));
        if (i >= 0) {
            // Remembers the last box that had the focus; TeclaLista sends text typed in the list
            // to that one.
            indiceBusqueda_ = i;
            ColorCaja(cajas_[i], QColor(0x00, 0xFF, 0xFF));
        }
        return false;
    }
    if (evento->type() == QEvent::FocusOut) {
        const int i = cajas_.indexOf(qobject_cast<QLineEdit*>(objeto));
        if (i >= 0)
            ColorCaja(cajas_[i], QColor(0xFF, 0xFF, 0xFF));
        return false;
    }
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto* e = static_cast<QKeyEvent*>(evento);
    if (e->key() == Qt::Key_F12 && esConsultaArticulos_) {
        InformaFaltante();
        return true;
    }
    if (objeto == lista_)
        return TeclaLista(e);
    const int i = cajas_.indexOf(qobject_cast<QLineEdit*>(objeto));
    if (i < 0)
        return false;
    switch (e->key()) {
    case Qt::Key_F5:
        Filtrar(i);
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        // The key only moves the focus to the list, with the first row selected if none was; it is
        // consumed, so the selection starts to move with the next press.
        lista_->setFocus();
        if (FilaSeleccionada() < 0)
            SeleccionaFila(0);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Returning true keeps Enter from going on to the dialog, where keyPressEvent would accept
        // a second time.
        Aceptar();
        return true;
    default:
        return false;
    }
}

void Lib_FrmCons3::keyPressEvent(QKeyEvent* evento)
{
    // Takes the keys that the controls let through, for instance Enter on a button without
    // autoDefault. Escape goes on to QDialog, which ends in reject and so in Cancelar.
    if (evento->key() == Qt::Key_F12 && esConsultaArticulos_) {
        InformaFaltante();
        return;
    }
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        Aceptar();
        return;
    }
    QDialog::keyPressEvent(evento);
}

bool Lib_FrmCons3::TeclaLista(QKeyEvent* e)
{
    // The keypad flag is dropped so that Insert and Delete on the keypad count as plain keys in
    // the comparisons below.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int fila = FilaSeleccionada();
    // Space toggles the row's mark. It is consumed even without a row, so in a list with check
    // boxes it does not reach the search box.
    if (e->key() == Qt::Key_Space && CheckBoxes) {
        if (fila >= 0)
            modelo_->Marca(fila, !modelo_->Marcada(fila));
        return true;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Aceptar();
        return true;
    }
    if (e->key() == Qt::Key_Insert && UsaCantidades && mods == Qt::ShiftModifier) {
        IngresaCantidad(fila);
        return true;
    }
    if (e->key() == Qt::Key_Insert && UsaCantidades && mods == Qt::NoModifier) {
        CambiaCantidad(fila, 1);
        return true;
    }
    if (e->key() == Qt::Key_Delete && UsaCantidades && mods == Qt::NoModifier) {
        CambiaCantidad(fila, -1);
        return true;
    }
    // value() gives null for an index without a box, where indexing would fail.
    QLineEdit* caja = cajas_.value(indiceBusqueda_);
    if (!caja)
        return false;
    // Shortens the search text from within the list and moves the focus to the box; the change of
    // text starts the incremental search.
    if (e->key() == Qt::Key_Backspace) {
        QString t = caja->text();
        t.chop(1);
        caja->setText(t);
        caja->setFocus();
        return true;
    }
    // Typed text, as the keyboard gives it (keypad digits are digits).
    const QString texto = e->text();
    // Shortcuts with Ctrl, Alt or Meta are left alone. The text goes at the end of the box, and
    // the cursor is set there with nothing selected, so the next key adds to it and does not
    // replace it.
    if (!texto.isEmpty() && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        std::all_of(texto.begin(), texto.end(), [](QChar c) { return c.isPrint(); })) {
        caja->setText(caja->text() + texto);
        caja->setFocus();
        caja->deselect();
        caja->setCursorPosition(static_cast<int>(caja->text().size()));
        return true;
    }
    return false;
}

void Lib_FrmCons3::CambiaCantidad(int fila, double delta)
{
    const int k = IndiceColumna(QStringLiteral("**Cantidad**"));
    if (fila < 0 || k <= 0)
        return;
    const double v = FuncionesGenerales::TextoADoble(modelo_->Celda(fila, k - 1)) + delta;
    // A decrease stops at zero and takes the mark off: 1 less 1 gives 0 with two decimals and an
    // unmarked row. From 3 it gives 2 with one decimal and leaves the mark alone.
    if (delta < 0 && v <= 0) {
        modelo_->FijaCelda(fila, k - 1, FormatoCantidad(0, 2));
        modelo_->Marca(fila, false);
        return;
    }
    modelo_->FijaCelda(fila, k - 1, FormatoCantidad(v, 1));
    // Adding a quantity also picks the row, so Insert is enough to have it returned by Aceptar.
    if (delta > 0)
        modelo_->Marca(fila, true);
}

void Lib_FrmCons3::IngresaCantidad(int fila)
{
    const int k = IndiceColumna(QStringLiteral("**Cantidad**"));
    if (fila < 0 || k <= 0)
        return;
    // The box opens with the present quantity. If InputBox returns false, neither the quantity nor
    // the mark changes.
    QString valor = modelo_->Celda(fila, k - 1);
    if (!platform::ui::operador().InputBox(QStringLiteral("Ingrese la Cantidad del Articulo..."),
                                           QStringLiteral("Carga de Datos"), valor))
        return;
    const double v = FuncionesGenerales::TextoADoble(valor);
    if (v == 0)
        return;  // nothing typed, not a number or zero: the row stays as it was
    modelo_->FijaCelda(fila, k - 1, FormatoCantidad(v, 2));
    modelo_->Marca(fila, true);
}

// --- narrowing, new search, sorting, marks -----------------------------------

void Lib_FrmCons3::Filtrar(int caja)
{
    QLineEdit* c = cajas_.value(caja);
    // A window without a query (option lists) has nothing to narrow.
    if (!c || modelo_->columnCount() == 0 || SQL.trimmed().isEmpty())
        return;
    QString texto = c->text();
    busqueda_.Toma(SQL);
    SQL = busqueda_.Agrega(
        CondicionBusqueda(busqueda_.Base(), c->property("DataField").toString(), texto, CfgUsaConsultaLIKE));
    // The text is set again before it is cleared because clear() can be undone, so an undo in the
    // box brings the search back. Signals are blocked during the clearing so that the empty text
    // does not start a search.
    c->setText(texto);
    {
        const QSignalBlocker b(c);
        c->clear();
    }
    Cargar();
}

void Lib_FrmCons3::NuevaBusqueda()
{
    // Drops the conditions added by F5. The column sort chosen by a click is not touched and
    // applies to the new load.
    SQL = sqlOriginal_;
    Cargar();
    if (!cajas_.isEmpty())
        cajas_[0]->setFocus();
}

void Lib_FrmCons3::OrdenarPorColumna(int columna)
{
    if (columna < 0 || columna >= modelo_->columnCount())
        return;
    // The direction turns round on each click, also when another column is clicked: after an
    // ascending list, the click sorts descending.
    orden_ = orden_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    columnaOrden_ = columna;
    // From here on Cargar applies this column and direction to later loads, until Reinicia clears
    // the flag.
    ordenPorClic_ = true;
    modelo_->sort(columna, orden_);
    lista_->horizontalHeader()->setSortIndicatorShown(true);
    lista_->horizontalHeader()->setSortIndicator(columna, orden_);
}

void Lib_FrmCons3::Marcar() { modelo_->InvierteMarcas(); }

// --- results ----------------------------------------------------------------

QString Lib_FrmCons3::ValorFila(int fila, int columna1) const
{
    // Takes the column as IndiceColumna gives it, from 1; a field the list does not have gives an
    // empty text, not an error.
    if (columna1 <= 0)
        return {};
    return modelo_->Celda(fila, columna1 - 1);
}

void Lib_FrmCons3::Aceptar()
{
    if (CheckBoxes) {
        // Without a field named by the caller, the first column is the one returned.
        if (CampoDevuelto.isEmpty() && modelo_->columnCount() > 0)
            CampoDevuelto = modelo_->Columnas().first().campo;
        const int k = IndiceColumna(CampoDevuelto);
        const int q = IndiceColumna(QStringLiteral("**Cantidad**"));
        // Rows are read as the list needs them, so the rest must be fetched before the loop counts
        // them.
        modelo_->LeeTodo();
        // Valores and Cantidades may hold no list, as after Cancelar, and need one before anything
        // is appended.
        if (!Valores)
            Valores = QStringList();
        if (!Cantidades)
            Cantidades = QStringList();
        for (int i = 0; i < modelo_->CantidadFilas(); ++i) {
            if (!modelo_->Marcada(i))
                continue;
            // With UsaCantidades both lists grow together: the quantity at position i belongs to
            // the value at position i. Rows come in list order, and the highlighted row counts
            // only if it is marked.
            Valores->append(ValorFila(i, k));
            if (UsaCantidades)
                Cantidades->append(ValorFila(i, q));
        }
        done(1);
        return;
    }
    const int fila = FilaSeleccionada();
    // Accepting with no row selected still ends with result 1 and sets no value, so callers must
    // look at ValorDevuelto and not at the result alone.
    if (fila < 0) {
        done(1);
        return;
    }
    if (!Valores)
        Valores = QStringList();
    QString ultimo;
    bool alguno = false;
    if (CmpsDevueltos) {
        // Values follow the order of the names asked for, and a name not in the list adds an empty
        // text, so positions keep matching.
        for (const QString& nombre : *CmpsDevueltos) {
            ultimo = ValorFila(fila, IndiceColumna(nombre));
            Valores->append(ultimo);
            alguno = true;
        }
    }
    // CampoDevuelto decides when it is given; otherwise the last of the requested fields is
    // returned. For Codigo and Nombre with no CampoDevuelto, that is the Nombre of the row.
    if (!CampoDevuelto.trimmed().isEmpty())
        ValorDevuelto = ValorFila(fila, IndiceColumna(CampoDevuelto));
    else
        ValorDevuelto = alguno ? ultimo : QString();
    done(1);
}

void Lib_FrmCons3::Cancelar()
{
    // Clears the value and leaves Valores without a list, which is how a caller tells a cancel
    // from an accept that picked nothing.
    ValorDevuelto.clear();
    CmpsDevueltos.reset();
    Valores.reset();
    done(0);
}

// QDialog calls this for Escape, so the key gives the same cleared results as the button.
void Lib_FrmCons3::reject() { Cancelar(); }

void Lib_FrmCons3::closeEvent(QCloseEvent* evento)
{
    // The close box ends the lookup without accept or cancel.
    evento->accept();
    // Result 0 as with Cancelar, but ValorDevuelto, CmpsDevueltos and Valores stay as they are.
    done(0);
}

void Lib_FrmCons3::Descarga()
{
    // Runs once per use, whether Reinicia or the destructor comes first; Reinicia drops the flag
    // again for the next use.
    if (descargada_)
        return;
    descargada_ = true;
    UsarUDBC = false;
    // Comes before the model is closed because GrabarAnchos asks it for its columns.
    GrabarAnchos();
    if (modelo_)
        modelo_->Cierra();
}

void Lib_FrmCons3::Reinicia()
{
    // Must come first: saving the widths needs GrabarCfg and tablaSQL_, which are cleared further
    // down.
    Descarga();

    StkNivel1 = StkNivel2 = StkNivel3 = StkNivel4 = QVariant();
    MuestraStock.clear();
    SQL.clear();
    CampoDevuelto.clear();
    CmpsDevueltos.reset();
    CheckBoxes = false;
    gConnString.clear();
    ValorDevuelto.clear();
    FiltroInicial.clear();
    CampoBusqueda.clear();
    OrdenarPorLwv = false;
    Valores.reset();
    Cantidades.reset();
    UsaCantidades = false;
    ValoresDefault.clear();
    CfgUsaConsultaLIKE = false;
    GrabarCfg = false;
    UsarUDBC = false;

    cargada_ = false;
    descargada_ = false;
    esConsultaArticulos_ = false;
    tablaSQL_.clear();
    // Has to be empty, or the next lookup would keep this one's query and NuevaBusqueda would
    // return to it.
    sqlOriginal_.clear();
    busqueda_ = ConsultaBusqueda();
    indiceBusqueda_ = 0;
    // -1 means no column chosen, which lets Cargar start by the first column when OrdenarPorLwv
    // asks for a sort.
    columnaOrden_ = -1;
    orden_ = Qt::AscendingOrder;
    ordenPorClic_ = false;
    setResult(0);

    // No sort, nothing scrolled; the rows, columns, widths and selection
    // listed now go with the next load.
    modelo_->Reinicia();
    QHeaderView* h = lista_->horizontalHeader();
    h->setSortIndicator(-1, Qt::AscendingOrder);
    h->setSortIndicatorShown(false);
    h->setStretchLastSection(false);
    lista_->horizontalScrollBar()->setValue(0);
    lista_->verticalScrollBar()->setValue(0);
    // The boxes empty, with no colour and nothing to undo.
    for (int i = 0; i < cajas_.size(); ++i) {
        QLineEdit* caja = cajas_[i];
        {
            // Signals are blocked so that emptying the boxes does not search the list of the
            // lookup that just ended.
            const QSignalBlocker b(caja);
            caja->setText(QString());  // unlike clear(), leaves nothing to undo
        }
        caja->setPalette(QPalette());
        caja->setProperty("DataField", CampoInicial(i));
    }
    AjustaCajas(1);

    setWindowTitle(QLatin1String(kTitulo));
    label1_->setText(QLatin1String(kLetrero));
    nueva_->setVisible(true);
    resize(kAncho, kAlto);
}

// --- new record, missing stock ---------------------------------------------------

void Lib_FrmCons3::Nuevo()
{
    const QString t = tablaSQL_.trimmed();
    auto es = [&t](const char* n) { return t.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    qint64 tarea = 0;
    // Picks the program that maintains the table of the query. Customers and suppliers share one
    // program and differ in the argument, "1" or "0".
    if (es("V_TA_RUBROS") || es("V_TA_UNIDAD")) {
        ModGlobal::MenuExes(QLatin1String(programas::kTablas), t, tarea);
    } else if (es("VT_CLIENTES")) {
        ModGlobal::MenuExes(QLatin1String(programas::kClientes), QStringLiteral("1"), tarea);
    } else if (es("VT_PROVEEDORES")) {
        ModGlobal::MenuExes(QLatin1String(programas::kClientes), QStringLiteral("0"), tarea);
    } else if (es("V_TA_Tecnicos")) {
        ModGlobal::MenuExes(QLatin1String(programas::kTecnicos), QString(), tarea);
    } else if (es("V_TA_VENDEDORES")) {
        ModGlobal::MenuExes(QLatin1String(programas::kVendedores), QString(), tarea);
    } else if (es("V_MA_ARTICULOS") || es("VT_MA_ARTICULOS")) {
        const bool rapida =
            ModGlobal::Cfg(QStringLiteral("ArticulosPermitealtaAutomatica")).trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
        // The quick entry needs both the setting and an installed function; lacking either, the
        // full articles program opens.
        if (!rapida || !Alta()) {
            ModGlobal::MenuExes(QLatin1String(programas::kArticulos), QString(), tarea);
            return;
        }
        QString propuesto;
        // Proposes the number after the highest code that starts with a blank: a highest of 1041
        // proposes 1042. If the search fails or the code is not a number the proposal stays empty,
        // and the entry opens all the same.
        try {
            const QVariant maximo = gDB().BuscaMaximo(QStringLiteral("v_ma_articulos"), QStringLiteral("idarticulo"),
                                                      QVariant(), QStringLiteral("  SUBSTRING(IDARTICULO,1,1) = ' '"));
            const QString m = maximo.toString().trimmed();
            if (FuncionesGenerales::EsNumerico(m))
                propuesto = QString::number(FuncionesGenerales::TextoALargo(m) + 1);
        } catch (const ErrorDB&) {
        }
        const QString codigo = Alta()(propuesto);
        // A code coming back closes the lookup as if it had been picked from the list; an empty
        // one leaves the window open.
        if (!codigo.isEmpty()) {
            ValorDevuelto = codigo;
            done(1);
        }
    } else {
        // Tables without a case of their own go to the general tables program, which gets the
        // table's name.
        ModGlobal::MenuExes(QLatin1String(programas::kTablas), t, tarea);
    }
}

void Lib_FrmCons3::InformaFaltante()
{
    const int fila = FilaSeleccionada();
    if (fila < 0)
        return;  // the report needs a row
    // A column missing from the query gives an empty text here, so the question and the record
    // then go without it.
    const QString codigo = ValorFila(fila, IndiceColumna(QStringLiteral("idarticulo"))).trimmed();
    const QString descripcion = ValorFila(fila, IndiceColumna(QStringLiteral("Descripcion"))).trimmed();
    const int r = platform::ui::MsgBox(QStringLiteral("Desea informar el articulo ") + codigo + u' ' + descripcion +
                                           QStringLiteral("\r\ncomo un faltante de stock?"),
                                       platform::ui::vbQuestion + platform::ui::vbYesNo, QStringLiteral("Atención!"));
    if (r != platform::ui::vbYes)
        return;
    DB_Dll& db = gDB();
    // The code was trimmed for the question, so it goes through FormateaClave with 25 before it is
    // stored. The code, description and user pass through TextoLiteral on their way into the
    // quotes; a further text value needs the same.
    QString sql = QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) values(") +
                  FuncionesGenerales::FechaSQL(QDateTime::currentDateTime()) + QStringLiteral(",'") +
                  TextoLiteral(FuncionesGenerales::FormateaClave(codigo, 25)) + QStringLiteral("','") +
                  TextoLiteral(descripcion) + QStringLiteral("','") + TextoLiteral(db.gUsuario) + QStringLiteral("')");
    db.EjecutaConsultaSQL(sql);
}

}  // namespace lookup
