/*
 * Shows a salon diagram whose room icons the operator arranges by hand. ListaIconos handles pixels
 * inside Qt and twips towards its callers, and remembers by item key the places it was given, so
 * that a change of width does not lose them. VistaSalon fills that list through Salon and saves
 * the layout after a mouse release, a typed coordinate or a reset. A click on a TiraSectores label
 * loads that sector's layout, and mostrado_ records which layout the icons belong to, so a save
 * goes to the layout last loaded.
 */
#include "rooms/vistasalon.h"

#include "platform/lib/importe.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operador.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

namespace rooms {

using platform::lib::Importe;

namespace {

// The size of a sector label in twips.
constexpr int kAnchoEtiqueta = 1860;
constexpr int kAltoEtiqueta = 435;

// Rounds to the nearest pixel by adding half of 1440 before the integer division; a twip is 1/1440
// inch. At 96 dpi 1860 twips give (178560 + 720) / 1440 = 124, and at 144 dpi 435 twips give 44,
// from 43.5. Without a widget, 96 dpi is assumed.
int APixeles(int twips, const QWidget* w)
{
    const int dpi = w ? w->logicalDpiX() : 96;
    return (twips * dpi + 720) / 1440;
}

}  // namespace

// Draws each of the two icons once and keeps it for later calls. Only image 2 gives the green one;
// any other number gives the brown one.
QIcon IconoMesa(int imagen)
{
    static QIcon iconos[2];
    const int i = imagen == 2 ? 1 : 0;
    if (!iconos[i].isNull())
        return iconos[i];
    // A table seen from above with its chairs: brown in the default layout,
    // green in a sector.
    QPixmap p(40, 40);
    // A new QPixmap holds undefined pixels, so without this the corners around the table could
    // show noise.
    p.fill(Qt::transparent);
    {
        // The painter lives in this inner block so that it has finished with the pixmap before
        // QIcon takes it.
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        const QColor mesa = i == 1 ? QColor(0x3C, 0x9A, 0x4A) : QColor(0x9A, 0x6A, 0x3C);
        g.setPen(Qt::NoPen);
        g.setBrush(mesa.lighter(150));
        for (const QRectF& silla : {QRectF(15, 1, 10, 7), QRectF(15, 32, 10, 7), QRectF(1, 15, 7, 10),
                                    QRectF(32, 15, 7, 10)})
            g.drawRoundedRect(silla, 2, 2);
        g.setPen(QPen(mesa.darker(150), 1.5));
        g.setBrush(mesa);
        g.drawEllipse(QRectF(8, 8, 24, 24));
    }
    iconos[i] = QIcon(p);
    return iconos[i];
}

// ---------------------------------------------------------------------------
// ListaIconos

ListaIconos::ListaIconos(QWidget* padre) : QListWidget(padre)
{
    // The view mode comes first: setViewMode adapts the properties that are still unset, and the
    // calls below then fix the ones this list depends on.
    setViewMode(QListView::IconMode);
    // Icons are moved by this list itself, without drag and drop.
    SetLibre(true);
    setWrapping(true);
    setIconSize(QSize(40, 40));
    // The room board lays out its icons in the same cells.
    setGridSize(QSize(120, 72));
    setWordWrap(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Free with Fixed leaves the icons where Ubica puts them. Static with Adjust lets Qt flow them
// again on a resize, and setPositionForIndex has no effect in that mode.
void ListaIconos::SetLibre(bool libre)
{
    setMovement(libre ? QListView::Free : QListView::Static);
    // These two calls follow setMovement because Qt turns item dragging on for any movement but
    // Static; its own drag and drop would then compete with mouseMoveEvent.
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setResizeMode(libre ? QListView::Fixed : QListView::Adjust);
}

// Inverse of Pixeles: at 96 dpi 10 pixels are 150 twips. In twips a place does not depend on the
// screen's resolution.
double ListaIconos::Twips(int pixeles) const
{
    return static_cast<double>(pixeles) * 1440.0 / logicalDpiX();
}

// Rounds to whole pixels, so at 96 dpi 157 twips (10.47 pixels) become 10, and reading the place
// back through Twips gives 150, not 157.
int ListaIconos::Pixeles(double twips) const
{
    return static_cast<int>(std::lround(twips * logicalDpiX() / 1440.0));
}

// rectForIndex answers in content coordinates, so the place does not depend on how far the list is
// scrolled.
QPointF ListaIconos::Posicion(const QListWidgetItem* item) const
{
    const QRect r = rectForIndex(indexFromItem(item));
    return {Twips(r.left()), Twips(r.top())};
}

// A null item is ignored, and a negative coordinate becomes 0, so an icon cannot be put beyond the
// left or top edge.
void ListaIconos::SetPosicion(QListWidgetItem* item, const QPointF& twips)
{
    if (!item)
        return;
    Ubica(item, QPoint(qMax(0, Pixeles(twips.x())), qMax(0, Pixeles(twips.y()))));
}

// Drags and SetPosicion both end here: the item is moved and its place recorded for the next
// change of width.
void ListaIconos::Ubica(QListWidgetItem* item, const QPoint& pixeles)
{
    const QModelIndex i = indexFromItem(item);
    if (!i.isValid())
        return;
    setPositionForIndex(QPoint(qMax(0, pixeles.x()), qMax(0, pixeles.y())), i);
    // The place is read back from the list, not copied from the argument, so the record holds what
    // the item really has. An item without a key moves but is not remembered.
    const QString clave = item->data(kRolClave).toString();
    if (!clave.isEmpty())
        ubicadas_.insert(clave, Posicion(item));
    viewport()->update();
}

void ListaIconos::resizeEvent(QResizeEvent* e)
{
    QListWidget::resizeEvent(e);
    // Nothing to do when the list flows by itself, when only the height changed or when there are
    // no items.
    if (movement() != QListView::Free || e->size().width() == e->oldSize().width() || count() == 0)
        return;
    // The items without a place of their own flow again in the new width;
    // the others go back to their places.
    const QHash<QString, QPointF> ubicadas = ubicadas_;
    doItemsLayout();
    // Walks a copy because SetPosicion writes to ubicadas_ through Ubica. Keys without an item are
    // skipped.
    for (auto u = ubicadas.cbegin(); u != ubicadas.cend(); ++u)
        if (QListWidgetItem* it = ItemClave(u.key()))
            SetPosicion(it, u.value());
}

// Searches row by row; with a repeated key the first row wins.
QListWidgetItem* ListaIconos::ItemClave(const QString& clave) const
{
    for (int r = 0; r < count(); ++r)
        if (item(r)->data(kRolClave).toString() == clave)
            return item(r);
    return nullptr;
}

void ListaIconos::SetFondo(const QPixmap& imagen)
{
    fondo_ = imagen;
    viewport()->update();
}

void ListaIconos::mousePressEvent(QMouseEvent* e)
{
    QListWidget::mousePressEvent(e);
    // Cleared on each press, so that a press on empty ground or with another button cannot
    // continue an earlier drag.
    arrastrado_ = nullptr;
    if (!arrastrable_ || e->button() != Qt::LeftButton)
        return;
    if (QListWidgetItem* it = itemAt(e->position().toPoint())) {
        arrastrado_ = it;
        // The mouse gives viewport coordinates and item rectangles are in content coordinates, so
        // the scroll offset is added. desfase_ is the point of the icon that was pressed: content
        // point (130, 80) on an icon at (120, 72) gives (10, 8). Subtracting it while moving keeps
        // the icon from jumping to the pointer.
        const QPoint contenido = e->position().toPoint() + QPoint(horizontalOffset(), verticalOffset());
        desfase_ = contenido - rectForIndex(indexFromItem(it)).topLeft();
    }
}

void ListaIconos::mouseMoveEvent(QMouseEvent* e)
{
    // While an icon is dragged the base class is not told of the move, so it does not change the
    // selection or draw a rubber band.
    if (!arrastrado_ || !(e->buttons() & Qt::LeftButton)) {
        QListWidget::mouseMoveEvent(e);
        return;
    }
    const QPoint contenido = e->position().toPoint() + QPoint(horizontalOffset(), verticalOffset());
    Ubica(arrastrado_, contenido - desfase_);
}

void ListaIconos::mouseReleaseEvent(QMouseEvent* e)
{
    // The base class goes first because it emits itemClicked, which fills the boxes, before
    // soltado makes VistaSalon save. soltado goes out whether or not an icon was moved.
    QListWidget::mouseReleaseEvent(e);
    arrastrado_ = nullptr;
    emit soltado(e->button());
}

void ListaIconos::paintEvent(QPaintEvent* e)
{
    // Painted before the items so that the picture lies beneath them, and shifted by the scroll
    // offset so that it travels with them. This painter must be gone before the base class opens
    // its own on the same viewport.
    if (!fondo_.isNull()) {
        QPainter g(viewport());
        g.drawPixmap(-horizontalOffset(), -verticalOffset(), fondo_);
    }
    QListWidget::paintEvent(e);
}

// ---------------------------------------------------------------------------
// TiraSectores

TiraSectores::TiraSectores(const QString& prefijo, QWidget* padre) : QWidget(padre), prefijo_(prefijo)
{
    setObjectName(prefijo + QStringLiteral("_Tira"));
    fila_ = new QHBoxLayout(this);
    fila_->setContentsMargins(0, 0, 0, 0);
    fila_->setSpacing(2);
    // The stretch stays last and keeps the labels packed to the left; Arma inserts them before it.
    fila_->addStretch();
}

void TiraSectores::Arma(const std::vector<SectorSalon::Etiqueta>& etiquetas)
{
    // Deleting a label also takes it out of the layout, so only the stretch remains.
    for (QLabel* l : etiquetas_)
        delete l;
    etiquetas_.clear();
    int posicion = 0;
    for (const SectorSalon::Etiqueta& e : etiquetas) {
        auto* l = new QLabel(this);
        l->setObjectName(prefijo_ + u'(' + QString::number(e.Fila) + u')');
        // The caption is the operator's text, shown as it stands.
        l->setTextFormat(Qt::PlainText);
        l->setText(e.Caption);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumSize(APixeles(kAnchoEtiqueta, this), APixeles(kAltoEtiqueta, this));
        l->setMaximumHeight(APixeles(kAltoEtiqueta, this));
        const QColor fondo = platform::ui::ColorVB(e.Color);
        // The text colour follows the background's HSL lightness, from 0 to 255: yellow, at 127,
        // gets black text and a dark blue (0, 0, 128), at 64, gets white.
        l->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; border: 1px solid #404040; }")
                             .arg(fondo.name(), fondo.lightness() > 110 ? QStringLiteral("black") : QStringLiteral("white")));
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        fila_->insertWidget(posicion++, l);
        etiquetas_ << l;
    }
}

// A QLabel has no click signal, so the strip filters the labels' events. The release of any mouse
// button counts as a click, and the event is then consumed.
bool TiraSectores::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::MouseButtonRelease) {
        if (auto* l = qobject_cast<QLabel*>(objeto); l && etiquetas_.contains(l)) {
            emit elegido(l->text());
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// ---------------------------------------------------------------------------
// VistaSalon

VistaSalon::VistaSalon(QWidget* padre) : QWidget(padre)
{
    setObjectName(QStringLiteral("VistaSalon"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    lblInfo2 = new QLabel(QString::fromUtf8(kTitulo), this);
    lblInfo2->setObjectName(QStringLiteral("lblInfo2"));
    raiz->addWidget(lblInfo2);
    LvwSalon = new ListaIconos(this);
    LvwSalon->setObjectName(QStringLiteral("LvwSalon"));
    raiz->addWidget(LvwSalon, 1);
    Tira = new TiraSectores(QStringLiteral("lblSectorNombre"), this);
    raiz->addWidget(Tira);

    auto* herramientas = new QHBoxLayout;
    auto caja = [&](const char* nombre, const QString& titulo) {
        herramientas->addWidget(new QLabel(titulo, this));
        auto* c = new QLineEdit(this);
        c->setObjectName(QString::fromLatin1(nombre));
        c->setMaximumWidth(110);
        herramientas->addWidget(c);
        return c;
    };
    txtMesa = caja("txtMesa", QStringLiteral("Mesa"));
    txtLeft = caja("txtLeft", QStringLiteral("X:"));
    txtTop = caja("txtTop", QStringLiteral("Y:"));
    cmdRestaurar = new QPushButton(QStringLiteral("R"), this);
    cmdRestaurar->setObjectName(QStringLiteral("cmdRestaurar"));
    cmdRestaurar->setToolTip(QStringLiteral("Restaurar Configuración por Defecto"));
    cmdRestaurar->setMaximumWidth(40);
    herramientas->addWidget(cmdRestaurar);
    cmdImagen = new QPushButton(QStringLiteral("Incluir Imagen"), this);
    cmdImagen->setObjectName(QStringLiteral("cmdImagen"));
    herramientas->addWidget(cmdImagen);
    herramientas->addStretch();
    raiz->addLayout(herramientas);

    connect(LvwSalon, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { LvwSalon_ItemClick(it); });
    connect(LvwSalon, &ListaIconos::soltado, this, [this] { LvwSalon_MouseUp(); });
    connect(Tira, &TiraSectores::elegido, this, [this](const QString& s) { lblSectorNombre_Click(s); });
    connect(txtMesa, &QLineEdit::returnPressed, this, [this] { txtMesa_Enter(); });
    connect(txtLeft, &QLineEdit::returnPressed, this, [this] { txtLeft_Enter(); });
    connect(txtTop, &QLineEdit::returnPressed, this, [this] { txtTop_Enter(); });
    connect(cmdRestaurar, &QPushButton::clicked, this, [this] { cmdRestaurar_Click(); });
    connect(cmdImagen, &QPushButton::clicked, this, [this] { cmdImagen_Click(); });
}

// Replaces the icons with those of a layout. The name goes both ways: an empty one comes back as
// the default's, which is why mostrado_ is taken after the call to Salon::Iconos. Without a
// Sectores callback the sector list is empty.
void VistaSalon::CargarSalon(QString& NombreSector)
{
    const QList<IconoSalon> iconos = Salon::Iconos(NombreSector, Sectores ? Sectores() : std::vector<SectorSalon>{});
    LvwSalon->clear();
    // Old places would otherwise be given to new icons with the same key at the next change of
    // width.
    LvwSalon->OlvidaUbicaciones();
    for (const IconoSalon& i : iconos) {
        // The list given as parent owns the item, so clear() deletes it.
        auto* it = new QListWidgetItem(IconoMesa(i.Imagen), i.Texto, LvwSalon);
        it->setToolTip(i.ToolTip);
        it->setData(ListaIconos::kRolClave, i.Clave);
        it->setData(ListaIconos::kRolNumero, i.Numero);
    }
    // Lays out at once, because a layout still pending could undo the places set below. An icon
    // without a stored place keeps the one it gets here.
    LvwSalon->doItemsLayout();
    mostrado_ = NombreSector;
    // During a reset the stored places are not applied, so the icons stay in the plain flow that
    // cmdRestaurar_Click then saves.
    if (mRestaurandoSalon)
        return;
    QString nombre = NombreSector;
    const QHash<QString, QPointF> posiciones = Salon::Posiciones(nombre);
    for (auto p = posiciones.cbegin(); p != posiciones.cend(); ++p)
        if (QListWidgetItem* it = LvwSalon->ItemClave(p.key()))
            LvwSalon->SetPosicion(it, p.value());
}

void VistaSalon::CargarSectores()
{
    Tira->Arma(SectorSalon::Etiquetas(Sectores ? Sectores() : std::vector<SectorSalon>{}));
}

QList<PosicionIconoSalon> VistaSalon::PosicionesEnPantalla() const
{
    QList<PosicionIconoSalon> posiciones;
    for (int r = 0; r < LvwSalon->count(); ++r) {
        const QListWidgetItem* it = LvwSalon->item(r);
        const QPointF p = LvwSalon->Posicion(it);
        posiciones << PosicionIconoSalon{it->data(ListaIconos::kRolClave).toString(), p.x(), p.y()};
    }
    return posiciones;
}

bool VistaSalon::GrabarPosicionesSalon()
{
    // The icons shown are stored as the layout they belong to.
    QString nombre = mostrado_;
    // mostrado_ decides where the places go, not the sector in mSectorActual. The name is passed
    // as a copy, so the call cannot change mostrado_.
    return salon_.GrabarPosicionesSalon(nombre, [this] { return PosicionesEnPantalla(); });
}

void VistaSalon::lblSectorNombre_Click(const QString& sector)
{
    if (mSectorActual)
        *mSectorActual = sector;
    if (lblInfo2)
        lblInfo2->setText(QString::fromUtf8(kTitulo) + QStringLiteral(" | Sector ") + sector);
    // A copy, because CargarSalon may write to the name it receives.
    QString nombre = sector;
    CargarSalon(nombre);
}

// Fills the boxes from the clicked icon, so the operator can correct one coordinate and press
// Enter; Mueve reads it back in the same unit.
void VistaSalon::LvwSalon_ItemClick(QListWidgetItem* item)
{
    if (!item)
        return;
    const QPointF p = LvwSalon->Posicion(item);
    txtLeft->setText(Importe::DeDouble(p.x()).Texto(2, false));
    txtTop->setText(Importe::DeDouble(p.y()).Texto(2, false));
    txtMesa->setText(item->data(ListaIconos::kRolNumero).toString());
}

void VistaSalon::LvwSalon_MouseUp()
{
    GrabarPosicionesSalon();
}

// Selects each icon whose number equals the typed one, ignoring capitals, and deselects the rest.
// Mueve then works on that selection.
void VistaSalon::txtMesa_Enter()
{
    // The operator types the room's number, as the icons show it.
    const QString buscado = txtMesa->text().trimmed();
    for (int r = 0; r < LvwSalon->count(); ++r) {
        QListWidgetItem* it = LvwSalon->item(r);
        it->setSelected(it->data(ListaIconos::kRolNumero).toString().compare(buscado, Qt::CaseInsensitive) == 0);
    }
}

// Gives the selected icons the typed X or Y and keeps their other coordinate, which lines them up:
// with X at 1500 they all stand 100 pixels from the left at 96 dpi. Text that does not read as a
// number moves nothing, and the layout is saved in either case.
void VistaSalon::Mueve(bool izquierda)
{
    const auto valor = Importe::Lee((izquierda ? txtLeft : txtTop)->text().trimmed());
    if (valor) {
        for (QListWidgetItem* it : LvwSalon->selectedItems()) {
            QPointF p = LvwSalon->Posicion(it);
            (izquierda ? p.rx() : p.ry()) = valor->ADouble();
            LvwSalon->SetPosicion(it, p);
        }
    }
    GrabarPosicionesSalon();
}

void VistaSalon::txtLeft_Enter() { Mueve(true); }
void VistaSalon::txtTop_Enter() { Mueve(false); }

void VistaSalon::cmdRestaurar_Click()
{
    using namespace platform::ui;
    if (MsgBox(QStringLiteral("¿Desea resetear el diagrama de mesas del salón?"), vbYesNo + vbQuestion,
               QStringLiteral("Atención"))
        != vbYes)
        return;
    // Must be set before CargarSalon, which would otherwise put the icons back at their stored
    // places, and cleared after it so that later loads use them again.
    mRestaurandoSalon = true;
    LvwSalon->clear();
    LvwSalon->OlvidaUbicaciones();
    LvwSalon->viewport()->update();
    QString nombre;
    CargarSalon(nombre);
    mRestaurandoSalon = false;
    // The salon now shows the default layout: its title says so, and the
    // next save stores the default layout, whatever sector was chosen.
    if (lblInfo2)
        lblInfo2->setText(QString::fromUtf8(kTitulo));
    GrabarPosicionesSalon();
}

void VistaSalon::cmdImagen_Click()
{
    const QString archivo = platform::ui::operador().ArchivoAbrir(
        QStringLiteral("Incluir Imagen"),
        QStringLiteral("Archivos Jpg|*.jpg|Archivos Bmp|*.bmp|Archivos Gif|*.gif|Todos los Archivos|*.*"), QString());
    if (archivo.isEmpty())
        return;
    const QPixmap imagen(archivo);
    // A file that Qt cannot decode gives a null pixmap; the background shown before then stays.
    if (imagen.isNull()) {
        platform::ui::MsgBox(QStringLiteral("El archivo elegido no es una imagen que se pueda mostrar."),
                             platform::ui::vbInformation, QStringLiteral("Atención"));
        return;
    }
    archivoImagen_ = archivo;
    LvwSalon->SetFondo(imagen);
}

}  // namespace rooms
