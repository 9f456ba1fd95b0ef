/*
 * Shows a list of vouchers filled from a query and hands the chosen row's values back to the
 * caller. ConsultaComprobantes creates the window, sets the type and filter and runs the query
 * before the window is shown. ConsultaCptes resolves the type once, builds the statement from the
 * filter and the two search boxes, and adds one item per row it gets. On accept, the type decides
 * which columns of the chosen row go into the public result fields, and these are copied out when
 * the window closes.
 */
#include "lookup/frmconscomprobantes.h"

#include "database/db_dll.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"
#include "startup/ventanas.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

namespace lookup {

namespace {

// Converts twips to pixels at 96 dpi, where 1440 / 96 = 15 twips make one pixel. The division
// truncates: 9090 gives 606 and 2198 gives 146.
constexpr int PConsComprobantes(int twips) { return twips / 15; }

QIcon IconoDe(const QWidget* w, int indice)
{
    // One standard picture per image of the list.
    static const QStyle::StandardPixmap kImagenes[] = {
        QStyle::SP_FileDialogContentsView, QStyle::SP_DialogCancelButton, QStyle::SP_DialogApplyButton,
        QStyle::SP_FileIcon, QStyle::SP_ArrowBack, QStyle::SP_ArrowForward, QStyle::SP_DriveHDIcon,
        QStyle::SP_FileDialogDetailedView, QStyle::SP_ComputerIcon, QStyle::SP_DirIcon, QStyle::SP_DirLinkIcon,
        QStyle::SP_FileLinkIcon};
    // Image numbers count from 1, so 1 takes the first entry and 12 the last; others give an empty
    // icon. The limit has to follow the length of the array.
    if (indice < 1 || indice > 12)
        return {};
    return w->style()->standardIcon(kImagenes[indice - 1]);
}

// True when the setting reads SI, ignoring letter case and blanks around it; any other value,
// including an empty one, counts as no.
bool Si(const QString& clave)
{
    return ModGlobal::Cfg(clave).trimmed().compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0;
}

}  // namespace

FrmConsComprobantes::FrmConsComprobantes(QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmConsComprobantes"));
    setWindowTitle(QStringLiteral("Consulta de Comprobantes"));
    setFixedSize(PConsComprobantes(9090), PConsComprobantes(4995));

    TxtNombre = new QLineEdit(QString::fromLatin1(kPromptNombre), this);
    TxtNombre->setObjectName(QStringLiteral("TxtNombre"));
    TxtNombre->setToolTip(QStringLiteral("Ingrese parte del nombre buscado"));
    TxtNombre->setGeometry(PConsComprobantes(120), PConsComprobantes(120), PConsComprobantes(3615), PConsComprobantes(285) + 2);
    TxtNumero = new QLineEdit(QString::fromLatin1(kPromptNumero), this);
    TxtNumero->setObjectName(QStringLiteral("TxtNumero"));
    TxtNumero->setToolTip(QStringLiteral("Ingrese parte del numero buscado"));
    TxtNumero->setGeometry(PConsComprobantes(3840), PConsComprobantes(120), PConsComprobantes(3495), PConsComprobantes(285) + 2);
    CmdBuscar = new QPushButton(QStringLiteral("&Buscar"), this);
    CmdBuscar->setObjectName(QStringLiteral("CmdBuscar"));
    // No button here is an automatic default, so Enter in a text box presses none of them;
    // eventFilter decides where Enter leads.
    CmdBuscar->setAutoDefault(false);
    CmdBuscar->setGeometry(PConsComprobantes(7440), PConsComprobantes(120), PConsComprobantes(1575), PConsComprobantes(255) + 4);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(0, PConsComprobantes(480), PConsComprobantes(9015), PConsComprobantes(4095));
    ListView1->setRootIsDecorated(false);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);  // the rows' texts cannot be edited
    ListView1->header()->setSectionsClickable(true);
    ListView1->installEventFilter(this);

    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setAutoDefault(false);
    CmdAceptar->setGeometry(PConsComprobantes(2198), PConsComprobantes(4680), PConsComprobantes(2055), PConsComprobantes(255) + 4);
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setAutoDefault(false);
    CmdCancelar->setGeometry(PConsComprobantes(4838), PConsComprobantes(4680), PConsComprobantes(2055), PConsComprobantes(255) + 4);

    for (QLineEdit* caja : {TxtNombre, TxtNumero})
        caja->installEventFilter(this);
    connect(CmdBuscar, &QPushButton::clicked, this, &FrmConsComprobantes::ConsultaCptes);
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmConsComprobantes::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { CmdAceptar_Click(); });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &FrmConsComprobantes::ColumnClick);
    // Closing empties the list, whichever way the dialog ends, so CmdAceptar_Click has to copy the
    // row's texts into the public fields before it calls accept.
    connect(this, &QDialog::finished, ListView1, &QTreeWidget::clear);
}

// Sets the headers and widths for the resolved type, so selector_ has to be set first. The loop
// reads entries 0 to 5 of the column table, which therefore needs at least six. A width of 10
// letters becomes the width of ten X characters in the list's font.
void FrmConsComprobantes::Encolumnar()
{
    const auto columnas = ColumnasCptes(selector_.tipo);
    QStringList titulos;
    for (const ColumnaCptes& c : columnas)
        titulos << c.titulo;
    ListView1->clear();
    ListView1->setColumnCount(6);
    ListView1->setHeaderLabels(titulos);
    const QFontMetrics fm(ListView1->font());
    for (int i = 0; i < 6; ++i)
        ListView1->setColumnWidth(i, fm.horizontalAdvance(QString(columnas[static_cast<size_t>(i)].letras, u'X')));
}

// Runs the query and refills the list, both at load and on each press of Buscar. The result fields
// are not touched here.
void FrmConsComprobantes::ConsultaCptes()
{
    // Each run takes its own number. The loop below lets events through, so another run may start
    // inside this one; the older run then sees that corrida_ has moved on.
    const int corrida = ++corrida_;
    ListView1->clear();
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // TC is overwritten with the bare type, so resolving again would start from that and not from
    // what the opener passed. The selector of the first run serves all later searches.
    if (!resuelto_) {
        selector_ = ResuelveSelector(TC);
        TC = selector_.tipo;
        resuelto_ = true;
    }
    // Only purchase orders get check boxes, matching the branch of CmdAceptar_Click that reads
    // them.
    const bool checks = selector_.tipo.compare(QStringLiteral("OC"), Qt::CaseInsensitive) == 0;
    Encolumnar();
    platform::ui::FuncionesFormulario::AplicaEstilo(this, false);
    ModGlobal::InicializaFormulario(this);

    const QString busqueda = CondicionBusquedaCptes(TxtNombre->text(), TxtNumero->text());
    // The cleaned filter replaces the opener's, so a later search starts from the cleaned text.
    Filtro = LimpiaFiltroCptes(selector_.tipo, Filtro);
    AjustesCptes ajustes;
    ajustes.usaRemitoContado = Si(QStringLiteral("UsaRemitoContado"));
    ajustes.entregaParcialRemito = Si(QStringLiteral("EntregaParcialRemito"));
    const QString sql = SentenciaCptes(selector_, Filtro, busqueda, ajustes);

    adodb::Recordset rs;
    gDB().AbrirRecordset(sql, rs);
    // When the query did not open, the window stays up with its headers and no rows.
    if (rs.State() != adodb::adStateOpen)
        return;
    for (; !rs.EOF(); rs.MoveNext()) {
        // A row for which FilaCpte returns nothing is left out. The text fills column 0 and the
        // subitems follow from column 1, so subitem n is read back as text(n) on accept.
        if (const std::optional<FilaCptes> f = FilaCpte(selector_, rs)) {
            auto* it = new QTreeWidgetItem(ListView1, QStringList{f->texto} << QStringList(f->subitems.begin(), f->subitems.end()));
            if (f->imagen > 0)
                it->setIcon(0, IconoDe(this, f->imagen));
            it->setData(0, Qt::UserRole, f->imagen);
            if (checks) {
                it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                // The box is drawn only once the item has a check state, so the flag alone would
                // not show it.
                it->setCheckState(0, Qt::Unchecked);
            }
        }
        // Keep the window alive on long lists; a newer run ends this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The newer run has already cleared and refilled the list; going on would mix this run's
        // rows into it.
        if (corrida != corrida_)
            return;
    }
    gDB().CierraRecordset(rs);
}

// Fills the result fields from the chosen row and closes. It accepts even when nothing is chosen;
// the caller recognises that by an empty NroComprobante. Fields that a branch does not assign keep
// their earlier value.
void FrmConsComprobantes::CmdAceptar_Click()
{
    const QString& t = selector_.tipo;
    auto es = [&t](std::initializer_list<const char*> tipos) {
        for (const char* x : tipos)
            if (t.compare(QLatin1String(x), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QTreeWidgetItem* sel = ListView1->currentItem();
    // The current item can remain current without being selected; such a row does not count as a
    // choice.
    if (sel && !sel->isSelected())
        sel = nullptr;
    // Ticked orders are joined with commas in list order: rows with 101 and 205 in column 2 give
    // "101,205". With none ticked the selected row is used. This branch comes before the test for
    // a missing selection because ticks count without one.
    if (es({"OC"})) {
        NroComprobante.clear();
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = ListView1->topLevelItem(i);
            if (it->checkState(0) != Qt::Checked)
                continue;
            if (!NroComprobante.isEmpty())
                NroComprobante += u',';
            NroComprobante += it->text(2);
        }
        if (NroComprobante.isEmpty() && sel)
            NroComprobante = sel->text(2);
        IdComplemento = QStringLiteral("0");
    } else if (!sel) {
        NroComprobante.clear();
    } else if (es({"OT", "NP", "FC", "RM", "ND", "NC", "NCFP", "OP", "FP", "GF"})) {
        NroComprobante = sel->text(1);
        IdComplemento = sel->text(2);
    } else if (es({"FCC", "NCC", "NCPE", "NDPR", "NCCP", "NDC", "RMC"})) {
        NroComprobante = sel->text(1);
        Proveedor = sel->text(2);
    } else if (es({"PR"})) {
        NroComprobante = sel->text(1);
        IdComplemento = QStringLiteral("0");
    } else if (es({"T3"})) {
        NroComprobante = sel->text(0);
        IdComplemento = QStringLiteral("0");
    } else {
        NroComprobante = sel->text(1);
    }
    accept();
}

// The direction flips on every click, whichever column it falls on. As orden_ starts ascending,
// the first click sorts descending. The cells are compared as text, so ascending order puts 10
// before 9.
void FrmConsComprobantes::ColumnClick(int columna)
{
    orden_ = orden_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    ListView1->sortItems(columna, orden_);
}

bool FrmConsComprobantes::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn && (objeto == TxtNombre || objeto == TxtNumero)) {
        auto* caja = static_cast<QLineEdit*>(objeto);
        // Selects the box's content on entry so that typing replaces it, the prompt included.
        // Returning false lets the box still handle the focus event itself.
        caja->setSelection(0, static_cast<int>(caja->text().trimmed().size()));
        return false;
    }
    if (evento->type() != QEvent::KeyPress)
        return false;
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter)
        return false;
    // Enter walks from the name to the number and on to the search button; in the list it accepts
    // the row. Handled presses return true and go no further.
    if (objeto == TxtNombre)
        TxtNumero->setFocus();
    else if (objeto == TxtNumero)
        CmdBuscar->setFocus();
    else if (objeto == ListView1)
        CmdAceptar_Click();
    else
        return false;
    return true;
}

// The lambdas capture r and the arguments by reference, which works because Ventana is called
// within this function and returns after the window has closed.
ResultadoCptes ConsultaComprobantes(const QString& TC, const QString& Filtro)
{
    ResultadoCptes r;
    platform::ui::FabricaVentana f;
    f.nombre = QStringLiteral("FrmConsComprobantes");
    f.crear = [&](QWidget* padre) -> QObject* {
        auto* w = new FrmConsComprobantes(padre);
        // Type and filter have to be set before Form_Load, which runs the query at once.
        w->TC = TC;
        w->Filtro = Filtro;
        w->NroComprobante.clear();
        w->Form_Load();
        return w;
    };
    // Copies the values while the window still exists. The close code is ignored: a cancel leaves
    // NroComprobante empty, as set above.
    f.alCerrar = [&r](QObject* ventana, int) {
        if (auto* w = qobject_cast<FrmConsComprobantes*>(ventana))
            r = {w->NroComprobante, w->IdComplemento, w->Proveedor};
    };
    platform::ui::operador().Ventana(f);
    return r;
}

}  // namespace lookup
