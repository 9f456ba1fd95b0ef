/*
 * Fills a tree widget from a query and returns the code of the node chosen, or the list of codes
 * ticked. Cargar picks one of two builders; both start the tree afresh with Raiz, then let Recorre
 * run SQL and call back for each new code, and Agrega adds the node. The list orden_ holds the
 * nodes in load order and serves the code lookup, the typed search and the collection of ticks, so
 * it has to change together with the widget. Aceptar and Cancelar leave the outcome in
 * ValorDevuelto and Valores before they close the dialog.
 */
#include "lookup/frmcons3tree.h"

#include <cstdio>
#undef EOF

#include "database/db_dll.h"
#include "lookup/cons3composicion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lookup {

using platform::lib::FuncionesGenerales;

namespace {
// Item data role of a node's key: the letter A followed by the code, so code 0102 is kept as A0102
// and the root as a bare A. Readers strip the letter with mid(1).
constexpr int kRolClave = Qt::UserRole + 1;

// The third column, relative, is the greatest code that sorts before the row's own and is shorter
// once trimmed: with 01, 0101 and 0102 listed, 0102 gets 01, because 0101 is as long as itself.
// The outer ORDER BY matters too: a parent sorts before its children, so its node already exists
// when they arrive.
const char* const kConsultaFamilias =
    "SELECT     TOP 100 PERCENT IdFamilia, Descripcion, "
    "(SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a  "
    " Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia)))) "
    " ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia";
}  // namespace

Lib_FrmCons3Tree::Lib_FrmCons3Tree(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Lib_FrmCons3Tree"));
    setWindowTitle(QStringLiteral("Consulta..."));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    resize(394, 302);
    auto* raiz = new QVBoxLayout(this);
    caja_ = new QLineEdit(this);
    caja_->setObjectName(QStringLiteral("CmbSearch"));
    caja_->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    caja_->installEventFilter(this);
    arbol_ = new QTreeWidget(this);
    arbol_->setObjectName(QStringLiteral("TreeV"));
    arbol_->setHeaderHidden(true);
    arbol_->setRootIsDecorated(true);
    raiz->addWidget(caja_);
    raiz->addWidget(arbol_, 1);
    auto* abajo = new QHBoxLayout;
    auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("CmdAceptar"));
    aceptar->setDefault(true);
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("CmdCancelar"));
    cancelar->setAutoDefault(false);
    auto* nueva = new QPushButton(QStringLiteral("&Nueva Busqueda"), this);
    nueva->setObjectName(QStringLiteral("CmdNueva"));
    nueva->setAutoDefault(false);
    abajo->addWidget(aceptar);
    abajo->addWidget(cancelar);
    abajo->addWidget(nueva);
    raiz->addLayout(abajo);
    connect(aceptar, &QPushButton::clicked, this, &Lib_FrmCons3Tree::Aceptar);
    connect(cancelar, &QPushButton::clicked, this, &Lib_FrmCons3Tree::Cancelar);
    connect(nueva, &QPushButton::clicked, this, &Lib_FrmCons3Tree::NuevaBusqueda);
    connect(arbol_, &QTreeWidget::itemDoubleClicked, this, [this] { Aceptar(); });
    connect(caja_, &QLineEdit::textChanged, this, &Lib_FrmCons3Tree::Busca);
    // setCheckState emits itemChanged again for each child it changes, so propagando_ keeps this
    // handler from re-entering while Propaga runs. Recorre raises the same flag during a load.
    connect(arbol_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* i, int) {
        if (!propagando_ && CheckBoxes) {
            propagando_ = true;
            Propaga(i, 6);
            propagando_ = false;
        }
    });
}

Lib_FrmCons3Tree::~Lib_FrmCons3Tree() = default;

void Lib_FrmCons3Tree::showEvent(QShowEvent* evento)
{
    // Loads on the first show only; an opener that has already called Cargar does not trigger a
    // second query here.
    if (!cargada_)
        Cargar();
    QDialog::showEvent(evento);
    caja_->setFocus();
}

// Empties the tree and creates its root. The widget deletes its items on clear, so orden_ is
// emptied in the same step; otherwise it would keep dangling pointers.
QTreeWidgetItem* Lib_FrmCons3Tree::Raiz()
{
    arbol_->clear();
    orden_.clear();
    auto* r = new QTreeWidgetItem(arbol_, QStringList(QStringLiteral("Consulta...")));
    // The key of the empty code: Nodo with an empty string finds the root, and in the automatic
    // tree this key is a beginning of every other one.
    r->setData(0, kRolClave, QStringLiteral("A"));
    if (CheckBoxes)
        r->setCheckState(0, Qt::Unchecked);
    r->setExpanded(true);
    orden_ << r;
    return r;
}

// Scans the nodes one by one and compares the whole key with regard to letter case. Recorre calls
// it for each row, so the cost of a load grows with the square of the number of rows.
QTreeWidgetItem* Lib_FrmCons3Tree::Nodo(const QString& codigo) const
{
    const QString clave = u'A' + codigo;
    for (QTreeWidgetItem* n : orden_)
        if (n->data(0, kRolClave).toString() == clave)
            return n;
    return nullptr;
}

void Lib_FrmCons3Tree::Cargar()
{
    cargada_ = true;
    Valores = QStringList();
    // Keeps the first query before ArmarTreeVFamilias or Filtrar overwrites SQL; NuevaBusqueda
    // chooses its builder from this copy.
    if (primeraConsulta_.isEmpty())
        primeraConsulta_ = SQL;
    if (SQL.contains(QLatin1String("v_ta_familias"), Qt::CaseInsensitive))
        ArmarTreeVFamilias();
    else
        ArmarTreeVAutomatico();
}

// Expects Raiz to have run, and porFila to add the node through Agrega, since that is how the next
// row's duplicate check learns of the code. When ConsultaUnica refuses the text, the tree keeps
// just its root.
void Lib_FrmCons3Tree::Recorre(const std::function<void(const adodb::Recordset&)>& porFila)
{
    if (!ConsultaUnica(SQL))
        return;
    // New nodes get their check state while this is set, which would otherwise start a propagation
    // for each of them.
    propagando_ = true;
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(SQL, rs, &db.gCnn, adodb::adOpenForwardOnly, adodb::adLockReadOnly, adodb::adOptionUnspecified, true);
    // State is tested before EOF, so a query that did not open yields no rows. The EOF macro of
    // cstdio is undefined at the top so that this name reaches the recordset's method.
    for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
        // A row without a code, or a code already in the tree, is skipped.
        const QVariant codigo = rs.Value(0L);
        if (!codigo.isNull() && !Nodo(codigo.toString()))
            porFila(rs);
    }
    db.CierraRecordset(rs);
    propagando_ = false;
}

// Makes the node under padre and appends it to orden_. The text is code, hyphen, description, such
// as "12 - Bolts", and Busca relies on that hyphen to tell the two apart.
QTreeWidgetItem* Lib_FrmCons3Tree::Agrega(QTreeWidgetItem* padre, const adodb::Recordset& rs)
{
    const QString codigo = rs.Value(0L).toString();
    auto* n = new QTreeWidgetItem(padre, QStringList(codigo + QStringLiteral(" - ") + FuncionesGenerales::ValorTexto(rs.Value(1L))));
    n->setData(0, kRolClave, u'A' + codigo);
    if (CheckBoxes)
        n->setCheckState(0, Qt::Unchecked);
    orden_ << n;
    return n;
}

void Lib_FrmCons3Tree::ArmarTreeVFamilias()
{
    QTreeWidgetItem* raiz = Raiz();
    // Recorre runs whatever SQL holds, so the family query has to be in place before the call.
    SQL = QString::fromLatin1(kConsultaFamilias);
    Recorre([&](const adodb::Recordset& rs) {
        const QVariant padre = rs.Value(2L);
        // A row with no relative, or with one that has no node, hangs from the root.
        QTreeWidgetItem* p = padre.isNull() ? nullptr : Nodo(padre.toString());
        Agrega(p ? p : raiz, rs);
    });
}

// Tries each node listed so far and keeps the longest key that begins the new one, ignoring letter
// case. With 1 and 11 loaded, 112 matches A, A1 and A11 and goes under 11. The root's key matches
// any code, so a parent is found. Nodes are not moved later: should 112 arrive before 11, it stays
// under 1, so the query's order shapes the tree.
void Lib_FrmCons3Tree::ArmarTreeVAutomatico()
{
    Raiz();
    Recorre([&](const adodb::Recordset& rs) {
        const QString clave = u'A' + rs.Value(0L).toString();
        QTreeWidgetItem* padre = nullptr;
        qsizetype largo = -1;
        for (QTreeWidgetItem* n : orden_) {
            const QString k = n->data(0, kRolClave).toString();
            if (k.size() > largo && clave.left(k.size()).compare(k, Qt::CaseInsensitive) == 0) {
                padre = n;
                largo = k.size();
            }
        }
        Agrega(padre, rs);
    });
}

// Selects the first node, in load order, whose code or description starts with the text: for "12 -
// Bolts" both "1" and "bo" match. The root has no hyphen and counts as description only. An empty
// text matches the root; with no match the current node stays.
void Lib_FrmCons3Tree::Busca(const QString& texto)
{
    for (QTreeWidgetItem* n : orden_) {
        const QString t = n->text(0);
        const qsizetype guion = t.indexOf(u'-');
        const QString codigo = guion < 0 ? QString() : t.left(guion).trimmed();
        const QString descripcion = guion < 0 ? t.trimmed() : t.mid(guion + 1).trimmed();
        if (codigo.left(texto.size()).compare(texto, Qt::CaseInsensitive) == 0 ||
            descripcion.left(texto.size()).compare(texto, Qt::CaseInsensitive) == 0) {
            arbol_->setCurrentItem(n);
            arbol_->scrollToItem(n);
            return;
        }
    }
}

void Lib_FrmCons3Tree::Filtrar()
{
    busqueda_.Toma(SQL);
    SQL = busqueda_.Agrega(QStringLiteral("Descripcion like '%") + PatronLike(caja_->text()) + QStringLiteral("%'"));
    {
        // Clearing the box would emit textChanged and run Busca on the tree that is about to be
        // replaced. The pattern above has to be built first, as it reads the box.
        const QSignalBlocker b(caja_);
        caja_->clear();
    }
    Cargar();
}

void Lib_FrmCons3Tree::NuevaBusqueda()
{
    if (primeraConsulta_.contains(QLatin1String("v_ta_familias"), Qt::CaseInsensitive))
        ArmarTreeVFamilias();
    else
        ArmarTreeVAutomatico();
}

bool Lib_FrmCons3Tree::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto != caja_ || evento->type() != QEvent::KeyPress)
        return false;
    auto* e = static_cast<QKeyEvent*>(evento);
    switch (e->key()) {
    case Qt::Key_F5:
        Filtrar();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        // Only the focus moves; this key press is consumed, and the next one moves within the
        // tree.
        arbol_->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Returning true keeps the key from the dialog, whose default button would call Aceptar a
        // second time.
        Aceptar();
        return true;
    default:
        return false;
    }
}

// Copies the node's check state downwards, one level per call: started with 6, it reaches six
// levels below the node and leaves deeper ones and the ancestors as they are.
void Lib_FrmCons3Tree::Propaga(QTreeWidgetItem* nodo, int generaciones)
{
    if (generaciones <= 0)
        return;
    for (int i = 0; i < nodo->childCount(); ++i) {
        nodo->child(i)->setCheckState(0, nodo->checkState(0));
        Propaga(nodo->child(i), generaciones - 1);
    }
}

// Looks the code up in the table that belongs to CampoDevuelto and returns the field as stored
// there, or an empty string when no row matches.
QString Lib_FrmCons3Tree::BuscaValor(const QString& codigo) const
{
    DB_Dll& db = gDB();
    auto busca = [&](const char* tabla, const char* campo) -> std::optional<QString> {
        adodb::Recordset rs;
        if (db.ExisteEnTabla(QLatin1String(tabla), codigo, QLatin1String(campo), &rs, 8, QString(), true)) {
            const QString v = FuncionesGenerales::ValorTexto(rs.Value(QLatin1String(campo)));
            db.CierraRecordset(rs);
            return v;
        }
        db.CierraRecordset(rs);
        return std::nullopt;
    };
    if (CampoDevuelto.compare(QLatin1String("IDFAMILIA"), Qt::CaseInsensitive) == 0)
        return busca("@admin_V_TA_FAMILIAS", "IDFAMILIA").value_or(QString());
    if (CampoDevuelto.compare(QLatin1String("IDPOSICION"), Qt::CaseInsensitive) == 0)
        return busca("MA_POSICIONES", "IDPOSICION").value_or(QString());
    // For other fields TA_CCOSTO goes first. A row found there ends the search even if its value
    // is empty, because only nullopt leads on to MA_CUENTAS.
    if (auto v = busca("TA_CCOSTO", "CODIGO"))
        return *v;
    return busca("MA_CUENTAS", "CODIGO").value_or(QString());
}

void Lib_FrmCons3Tree::Aceptar()
{
    const bool conocido = CampoDevuelto.compare(QLatin1String("IDFAMILIA"), Qt::CaseInsensitive) == 0 ||
                          CampoDevuelto.compare(QLatin1String("IDPOSICION"), Qt::CaseInsensitive) == 0 ||
                          CampoDevuelto.compare(QLatin1String("CODIGO"), Qt::CaseInsensitive) == 0;
    if (!CheckBoxes) {
        if (conocido) {
            QTreeWidgetItem* n = arbol_->currentItem();
            const QString codigo = n ? n->data(0, kRolClave).toString().mid(1) : QString();
            ValorDevuelto = BuscaValor(codigo);
        }
    } else {
        // Cancelar leaves Valores without a list, so accepting after it needs a new one.
        if (!Valores)
            Valores = QStringList();
        const bool posicion = CampoDevuelto.compare(QLatin1String("IDPOSICION"), Qt::CaseInsensitive) == 0;
        for (QTreeWidgetItem* n : orden_) {
            if (n->checkState(0) != Qt::Checked || !conocido)
                continue;
            const QString codigo = n->data(0, kRolClave).toString().mid(1);
            if (!posicion) {
                Valores->append(codigo.trimmed());
            } else {
                // Positions are read back from their table and dropped when not found; the other
                // fields return the tree's own codes, trimmed.
                const QString v = BuscaValor(codigo);
                if (!v.isEmpty())
                    Valores->append(v);
            }
        }
    }
    done(1);
}

// Resetting Valores lets the opener tell a cancel (no list) from an accept with nothing ticked (an
// empty list). It ends with done(0) because reject is overridden to call this method and would
// recurse.
void Lib_FrmCons3Tree::Cancelar()
{
    ValorDevuelto.clear();
    Valores.reset();
    done(0);
}

// Escape and the window's close button arrive here, so they clear the results just as the button
// does.
void Lib_FrmCons3Tree::reject() { Cancelar(); }

}  // namespace lookup
