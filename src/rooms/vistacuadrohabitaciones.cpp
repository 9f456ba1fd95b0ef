/*
 * Shows the room board as icons or as a detail table, with a grid of room types and a state
 * history below, and passes the operator's actions on to a CuadroHabitaciones. That object holds
 * the data and takes the decisions: a load hands it the date, lets it fill its items, and then
 * Refresca rebuilds the visible view from them. Each entry carries the index of its item, and
 * clicks, Enter and the context menu go back to the board through that index. The view choice also
 * lives in the board object, so it has to be set there before a reload.
 */
#include "rooms/vistacuadrohabitaciones.h"

#include "lookup/frmmenus.h"
#include "platform/ui/grilla.h"
#include "platform/ui/vistagrilla.h"
#include "rooms/cuadrohabitaciones.h"
#include "rooms/vistasalon.h"
#include "startup/contexto.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rooms {

namespace {

// Detail columns with their widths in twips.
const struct {
    const char* titulo;
    int ancho;
} kColumnas[] = {{"Habitacion", 2500}, {"Estado", 1000}, {"Tipo Hab.", 1900}, {"Fecha Reserva", 1800},
                 {"Ingreso", 1800},   {"Egreso", 1800}, {"Observaciones", 3000}, {"Cobrado", 900}};

// Data role holding the entry's index in cuadro_.Items. It is stored because the visible row stops
// matching that index once the detail rows are sorted by a column.
constexpr int kRolIndice = Qt::UserRole + 1;

QLabel* Titulo(const QString& texto, const QString& fondo, QWidget* padre)
{
    auto* l = new QLabel(texto, padre);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("background-color: %1; color: white; padding: 2px;").arg(fondo));
    return l;
}

}  // namespace

VistaCuadroHabitaciones::VistaCuadroHabitaciones(std::unique_ptr<CuadroHabitaciones> cuadro, QWidget* padre,
                                                 QLineEdit* fecha)
    : VistaCuadroHabitaciones(*cuadro, padre, fecha)
{
    // Ownership is taken only after the other constructor has run with the reference. Moving the
    // pointer does not move the object, so cuadro_ stays valid.
    propio_ = std::move(cuadro);
}

VistaCuadroHabitaciones::~VistaCuadroHabitaciones() = default;

VistaCuadroHabitaciones::VistaCuadroHabitaciones(CuadroHabitaciones& cuadro, QWidget* padre, QLineEdit* fecha)
    : QWidget(padre), cuadro_(cuadro)
{
    setObjectName(QStringLiteral("CuadroHabitaciones"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);

    auto* barra = new QHBoxLayout;
    // A caller that already has a date field passes it in, and the board then reads that one and
    // adds none of its own. Either way, later code uses only txtFHOPERATIVA.
    if (fecha) {
        txtFHOPERATIVA = fecha;
    } else {
        barra->addWidget(new QLabel(QStringLiteral("Fecha Operativa"), this));
        txtFHOPERATIVA = new QLineEdit(this);
        txtFHOPERATIVA->setObjectName(QStringLiteral("txtfields_FHOPERATIVA"));
        txtFHOPERATIVA->setProperty("DataField", QStringLiteral("FHOPERATIVA"));
        txtFHOPERATIVA->setProperty("Tag", QStringLiteral("fecha"));
        txtFHOPERATIVA->setMaxLength(10);
        txtFHOPERATIVA->setText(startup::ctx().gFechaOperativa);
        txtFHOPERATIVA->setMaximumWidth(110);
        barra->addWidget(txtFHOPERATIVA);
    }
    CmdSearch = new QPushButton(QStringLiteral("Cargar  >>"), this);
    CmdSearch->setObjectName(QStringLiteral("CmdSearch"));
    CmdSearch->setStyleSheet(QStringLiteral("background-color: #C0FFFF;"));
    barra->addWidget(CmdSearch);
    barra->addSpacing(20);
    optIconos = new QRadioButton(QStringLiteral("Vista Íconos"), this);
    optIconos->setObjectName(QStringLiteral("optIconos"));
    optDetalles = new QRadioButton(QStringLiteral("Vista Detalle"), this);
    optDetalles->setObjectName(QStringLiteral("optDetalles"));
    (cuadro_.VistaDetalle ? optDetalles : optIconos)->setChecked(true);
    barra->addWidget(optIconos);
    barra->addWidget(optDetalles);
    barra->addStretch();
    LblTotal = new QLabel(this);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    barra->addWidget(LblTotal);
    raiz->addLayout(barra);

    TiraSectoresPri = new TiraSectores(QStringLiteral("lblSectorNombrePri"), this);
    raiz->addWidget(TiraSectoresPri);
    auto* aviso = new QHBoxLayout;
    lblAvisoSector = new QLabel(this);
    lblAvisoSector->setObjectName(QStringLiteral("lblAvisoSector"));
    lblAvisoSector->setTextFormat(Qt::PlainText);
    lblAvisoSector->setWordWrap(true);
    aviso->addWidget(lblAvisoSector, 1);
    CmdTodas = new QPushButton(QStringLiteral("Ver todas las habitaciones"), this);
    CmdTodas->setObjectName(QStringLiteral("CmdTodas"));
    aviso->addWidget(CmdTodas);
    raiz->addLayout(aviso);
    // The button speaks through the sector strip's own signal, so whoever listens to the strip
    // receives "DEFAULT" just as it would receive a sector's name.
    connect(CmdTodas, &QPushButton::clicked, this, [this] { emit TiraSectoresPri->elegido(QStringLiteral("DEFAULT")); });

    auto* division = new QSplitter(Qt::Vertical, this);
    pila_ = new QStackedWidget(division);
    LvwDBLista = new ListaIconos(pila_);
    // Two pointers to one widget: LvwDBLista is used for the placement calls of ListaIconos,
    // LvwDBIconos for the ordinary list calls.
    LvwDBIconos = LvwDBLista;
    LvwDBIconos->setObjectName(QStringLiteral("LvwDB"));
    LvwDBLista->SetArrastrable(false);
    // Free placement starts off; Refresca decides it anew at each rebuild, according to whether
    // there are stored positions.
    LvwDBLista->SetLibre(false);
    LvwDBIconos->setSelectionMode(QAbstractItemView::SingleSelection);
    LvwDBIconos->setIconSize(QSize(48, 36));
    LvwDBIconos->setGridSize(QSize(120, 72));
    LvwDBIconos->setWordWrap(true);
    LvwDBIconos->setSpacing(4);
    LvwDBIconos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LvwDBIconos->setContextMenuPolicy(Qt::CustomContextMenu);
    LvwDBDetalle = new QTreeWidget(pila_);
    LvwDBDetalle->setObjectName(QStringLiteral("LvwDBDetalle"));
    LvwDBDetalle->setRootIsDecorated(false);
    LvwDBDetalle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LvwDBDetalle->setContextMenuPolicy(Qt::CustomContextMenu);
    LvwDBDetalle->setIconSize(QSize(24, 18));
    // The order of kColumnas is tied to Refresca, which puts an item's Texto in column 0 and
    // SubItems[c] in column c + 1. SubItems[0] therefore stands under "Estado", and a column added
    // or moved here needs the same change where the items are filled.
    QStringList titulos;
    for (const auto& c : kColumnas)
        titulos << QString::fromUtf8(c.titulo);
    LvwDBDetalle->setHeaderLabels(titulos);
    for (int i = 0; i < titulos.size(); ++i)
        LvwDBDetalle->setColumnWidth(i, platform::ui::VistaGrilla::TwipsAPixeles(kColumnas[i].ancho, this));
    // A click on a column's title sorts the rows by its texts, ascending.
    LvwDBDetalle->header()->setSectionsClickable(true);
    // This sorts once per click and does not turn on standing sorting, so the next rebuild shows
    // the rows in the order of Items again.
    connect(LvwDBDetalle->header(), &QHeaderView::sectionClicked, this,
            [this](int columna) { LvwDBDetalle->sortItems(columna, Qt::AscendingOrder); });
    pila_->addWidget(LvwDBIconos);
    pila_->addWidget(LvwDBDetalle);

    auto* abajo = new QWidget(division);
    auto* la = new QHBoxLayout(abajo);
    la->setContentsMargins(0, 0, 0, 0);
    auto* colTipos = new QVBoxLayout;
    colTipos->addWidget(Titulo(QStringLiteral("Detalle por tipo de Habitacion"), QStringLiteral("#00C000"), abajo));
    // Both lower grids are given a pointer to a grid that belongs to cuadro_. No values are copied
    // into them in this class; it only adjusts their row heights.
    MSFlexGrid1 = new platform::ui::VistaGrilla(&cuadro_.GrillaTipos(), abajo);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    colTipos->addWidget(MSFlexGrid1);
    auto* colHist = new QVBoxLayout;
    colHist->addWidget(Titulo(QStringLiteral("Historial de Estados"), QStringLiteral("#8080FF"), abajo));
    MSFlexGrid4 = new platform::ui::VistaGrilla(&cuadro_.GrillaHistorial(), abajo);
    MSFlexGrid4->setObjectName(QStringLiteral("MSFlexGrid4"));
    colHist->addWidget(MSFlexGrid4);
    la->addLayout(colTipos, 3);
    la->addLayout(colHist, 2);
    division->addWidget(pila_);
    division->addWidget(abajo);
    division->setStretchFactor(0, 3);
    division->setStretchFactor(1, 1);
    raiz->addWidget(division, 1);

    connect(CmdSearch, &QPushButton::clicked, this, [this] { CmdSearch_Click(); });
    // Enter in the date loads the board and hands the keyboard to it: the
    // arrows choose a room and Enter opens it.
    connect(txtFHOPERATIVA, &QLineEdit::returnPressed, this, [this] {
        // The keyboard moves to the board only after a successful load; otherwise it stays in the
        // date, ready for a correction.
        if (CmdSearch_Click())
            FocoEnCuadro();
    });
    // Key presses go to the view that has the focus, not to this widget, so both views are watched
    // for Enter.
    LvwDBIconos->installEventFilter(this);
    LvwDBDetalle->installEventFilter(this);
    // The click signal comes from the operator's action only, so the setChecked call made during
    // construction does not start a load. VistaDetalle is set before loading because Refresca
    // chooses which view to fill by it.
    connect(optDetalles, &QRadioButton::clicked, this, [this] {
        cuadro_.VistaDetalle = true;
        CmdSearch_Click();
    });
    connect(optIconos, &QRadioButton::clicked, this, [this] {
        cuadro_.VistaDetalle = false;
        CmdSearch_Click();
    });
    connect(LvwDBIconos, &QListWidget::itemDoubleClicked, this, [this] { LvwDB_DblClick(); });
    connect(LvwDBDetalle, &QTreeWidget::itemDoubleClicked, this, [this] { LvwDB_DblClick(); });
    connect(LvwDBIconos, &QListWidget::itemClicked, this, [this] { LvwDB_ItemClick(); });
    connect(LvwDBDetalle, &QTreeWidget::itemClicked, this, [this] { LvwDB_ItemClick(); });
    connect(LvwDBIconos, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { LvwDB_MouseUp(Qt::RightButton, LvwDBIconos->viewport()->mapToGlobal(p)); });
    connect(LvwDBDetalle, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { LvwDB_MouseUp(Qt::RightButton, LvwDBDetalle->viewport()->mapToGlobal(p)); });
    // Shows what the board object already holds, without loading anything.
    Refresca();
}

bool VistaCuadroHabitaciones::CmdSearch_Click()
{
    // The date must reach the board object before it loads. The redraw follows even a failed load,
    // and `cargado` is emitted last, so its listeners find the view already up to date.
    cuadro_.FechaOperativa = txtFHOPERATIVA->text();
    const bool ok = cuadro_.CmdSearch_Click();
    Refresca();
    emit cargado(ok);
    return ok;
}

QIcon VistaCuadroHabitaciones::Icono(int imagen, qint64 color, const QString& codigo)
{
    // Icons are drawn once per combination and reused, since many rooms share a state. Image 11
    // with colour 255 and code "X" gets the key "11|255|X". The image number takes part in the key
    // but not in the drawing.
    const QString clave = QStringLiteral("%1|%2|%3").arg(imagen).arg(color).arg(codigo);
    const auto it = iconos_.constFind(clave);
    if (it != iconos_.cend())
        return *it;
    // A door in the state's colour, with the state's code on it.
    QPixmap p(48, 36);
    p.fill(Qt::transparent);
    {
        // The painter lives in an inner block so that it has finished with the pixmap before the
        // icon is made from it.
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        // A negative colour means that none was given, and the door is then light gray.
        const QColor fondo = color >= 0 ? platform::ui::ColorVB(color) : QColor(Qt::lightGray);
        g.setPen(QPen(fondo.darker(160), 1.5));
        g.setBrush(fondo);
        g.drawRoundedRect(QRectF(2, 2, 44, 32), 5, 5);
        // Black or white text, whichever stands out. Lightness runs from 0 to 255: pure red, at
        // about 127, gets black text, while a dark blue of (0, 0, 128), at about 64, gets white.
        g.setPen(fondo.lightness() > 120 ? Qt::black : Qt::white);
        QFont f = g.font();
        f.setBold(true);
        f.setPixelSize(12);
        g.setFont(f);
        g.drawText(QRectF(2, 2, 44, 32), Qt::AlignCenter, codigo);
    }
    const QIcon icono(p);
    iconos_.insert(clave, icono);
    return icono;
}

// Rebuilds everything visible from cuadro_ and changes nothing in it, so it can be called after
// any change to the board. The entries are made anew, which means that pointers to earlier ones
// must not be kept.
void VistaCuadroHabitaciones::Refresca()
{
    const auto& items = cuadro_.Items;
    lblAvisoSector->setText(cuadro_.AvisoSector);
    lblAvisoSector->setVisible(!cuadro_.AvisoSector.isEmpty());
    CmdTodas->setVisible(!cuadro_.AvisoSector.isEmpty());
    pila_->setCurrentWidget(cuadro_.VistaDetalle ? static_cast<QWidget*>(LvwDBDetalle) : LvwDBIconos);
    // Both views are emptied although only one is filled, so the hidden one keeps no entries with
    // outdated indexes.
    LvwDBIconos->clear();
    LvwDBLista->OlvidaUbicaciones();
    LvwDBDetalle->clear();
    // Each row is filled before it joins its view, so that the view is told
    // of it once (the detail rows all at once) rather than of every value.
    QList<QTreeWidgetItem*> filas;
    if (cuadro_.VistaDetalle)
        filas.reserve(items.size());
    for (int i = 0; i < items.size(); ++i) {
        const ItemCuadro& it = items[i];
        const QIcon icono = Icono(it.Imagen, it.Color, it.Estado);
        if (cuadro_.VistaDetalle) {
            auto* fila = new QTreeWidgetItem;
            fila->setText(0, it.Texto);
            fila->setIcon(0, icono);
            for (int c = 0; c < it.SubItems.size(); ++c)
                fila->setText(c + 1, it.SubItems[c]);
            fila->setData(0, kRolIndice, i);
            filas << fila;
        } else {
            auto* e = new QListWidgetItem(icono, it.Texto);
            e->setToolTip(it.ToolTip);
            e->setData(kRolIndice, i);
            // The key lets ItemClave find this icon when the stored positions are applied further
            // down.
            e->setData(ListaIconos::kRolClave, it.Clave);
            LvwDBIconos->addItem(e);
        }
    }
    if (!filas.isEmpty())
        LvwDBDetalle->addTopLevelItems(filas);
    // Icons with stored places stand there; the others flow as the list lays them out.
    const bool libre = !cuadro_.VistaDetalle && !cuadro_.Posiciones.isEmpty();
    // Set at each rebuild, false included, so that a layout without positions does not inherit
    // free placement from the one before.
    LvwDBLista->SetLibre(libre);
    if (libre) {
        // Item views put off their layout. Running it now gives every icon a place first, and the
        // stored positions are then applied over it; icons without one keep the place the layout
        // gave them.
        LvwDBLista->doItemsLayout();
        // The loop goes by stored position, not by icon: a position whose key matches no icon
        // shown is passed over.
        for (auto p = cuadro_.Posiciones.cbegin(); p != cuadro_.Posiciones.cend(); ++p)
            if (QListWidgetItem* e = LvwDBLista->ItemClave(p.key()))
                LvwDBLista->SetPosicion(e, p.value());
    }
    LblTotal->setText(cuadro_.LblTotal);
    MSFlexGrid1->resizeRowsToContents();
}

// Gives an index into cuadro_.Items, or -1 when nothing is current. If sorting has brought item 4
// to the top row, choosing that row still gives 4.
int VistaCuadroHabitaciones::Seleccionado() const
{
    if (cuadro_.VistaDetalle) {
        const QTreeWidgetItem* f = LvwDBDetalle->currentItem();
        return f ? f->data(0, kRolIndice).toInt() : -1;
    }
    const QListWidgetItem* e = LvwDBIconos->currentItem();
    return e ? e->data(kRolIndice).toInt() : -1;
}

bool VistaCuadroHabitaciones::Selecciona(const QString& clave)
{
    const int i = cuadro_.Indice(clave);
    // A key that the board does not hold leaves the current selection as it was.
    if (i < 0)
        return false;
    if (cuadro_.VistaDetalle)
        LvwDBDetalle->setCurrentItem(LvwDBDetalle->topLevelItem(i));
    else
        LvwDBIconos->setCurrentRow(i);
    return true;
}

void VistaCuadroHabitaciones::LvwDB_DblClick()
{
    // Double click, Enter and the menu's open entry all end here, so they behave alike. The board
    // object does the opening, and the two conditions below decide whether a reload is needed.
    const bool abierta = cuadro_.LvwDB_DblClick(Seleccionado());
    // A room occupied without going on to its account: the board shows it.
    if (!abierta && cuadro_.mOcupoHabitacion)
        CmdSearch_Click();
}

// When nothing is current the first entry is chosen, so that the arrows and Enter have a starting
// point. An empty board just takes the focus.
void VistaCuadroHabitaciones::FocoEnCuadro()
{
    if (cuadro_.VistaDetalle) {
        if (!LvwDBDetalle->currentItem() && LvwDBDetalle->topLevelItemCount() > 0)
            LvwDBDetalle->setCurrentItem(LvwDBDetalle->topLevelItem(0));
        LvwDBDetalle->setFocus();
    } else {
        if (!LvwDBIconos->currentItem() && LvwDBIconos->count() > 0)
            LvwDBIconos->setCurrentRow(0);
        LvwDBIconos->setFocus();
    }
}

bool VistaCuadroHabitaciones::eventFilter(QObject* objeto, QEvent* evento)
{
    if ((objeto == LvwDBIconos || objeto == LvwDBDetalle) && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // Enter is consumed only when a room is selected, so the view does not handle the same key
        // as well. With no selection, and for every other key, the event goes on as usual, which
        // keeps the arrows working.
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && Seleccionado() >= 0) {
            LvwDB_DblClick();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void VistaCuadroHabitaciones::LvwDB_ItemClick()
{
    // The row heights of the history grid are adjusted afterwards because the board object handles
    // the selected room first.
    cuadro_.LvwDB_ItemClick(Seleccionado());
    MSFlexGrid4->resizeRowsToContents();
}

void VistaCuadroHabitaciones::LvwDB_MouseUp(Qt::MouseButton boton, const QPoint&)
{
    // The menu acts on the current entry, not on the one under the pointer's position, which is
    // received but not used. With no current entry there is no menu.
    const int i = Seleccionado();
    if (i < 0)
        return;
    auto& menu = lookup::gFrmMenuHotel();
    // The menu object is shared, so its entries are enabled or disabled again for this room each
    // time before it is shown.
    const CuadroHabitaciones::EntradasMenu m = cuadro_.PreparaMenu(i);
    menu.Entrada(QStringLiteral("mnuAbrir"))->setEnabled(m.Abrir);
    menu.Entrada(QStringLiteral("mnuCambiarEstado"))->setEnabled(m.CambiarEstado);
    menu.Entrada(QStringLiteral("mnuaddmodPasajeros"))->setEnabled(m.Pasajeros);
    menu.Entrada(QStringLiteral("mnuImprimirReserva"))->setEnabled(m.ImprimirReserva);
    menu.Entrada(QStringLiteral("MnuCancelar"))->setEnabled(m.Cancelar);
    if (boton != Qt::RightButton)
        return;
    // Cleared first so that an answer left from an earlier use of the shared menu is not taken for
    // this one.
    menu.PRespuesta2.clear();
    const QString clave = menu.Emergente(QStringLiteral("MnuComanda"), this);
    // Opening takes the same path as a double click and returns at once, since LvwDB_DblClick
    // reloads the board itself when that is needed.
    if (clave.compare(QStringLiteral("AbrirHabitacion"), Qt::CaseInsensitive) == 0) {
        LvwDB_DblClick();
        return;
    }
    cuadro_.EjecutaMenu(i, clave);
    // A state change has reloaded the board.
    Refresca();
}

}  // namespace rooms
