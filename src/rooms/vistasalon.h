// The salon-layout tab and its pieces:
// - ListaIconos: an icon list whose icons stand where they are put; the
//   operator drags them with the left button (when dragging is allowed),
//   and every mouse button released over it is reported.
// - TiraSectores: a strip of coloured sector labels; a click names the
//   sector.
// - VistaSalon: the tab itself: the icons of the layout shown, the sector
//   strip below them, the "Mesa", "X:" and "Y:" boxes, the reset button "R"
//   and "Incluir Imagen" (a background picture for this session only).
//   Every rule of storing and reading a layout is Salon's.
//
//   rooms::VistaSalon salon;
//   salon.Sectores = [&] { return SectorSalon::DeGrilla(grilla); };
//   QString nombre;
//   salon.CargarSalon(nombre);       // the default layout
//   salon.CargarSectores();          // the strip
#pragma once

#include "rooms/sectorsalon.h"
#include "rooms/salon.h"

#include <QListWidget>
#include <QHash>
#include <QPixmap>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rooms {

class ListaIconos final : public QListWidget {
    Q_OBJECT
public:
    explicit ListaIconos(QWidget* padre = nullptr);
    // Whether the operator may drag the icons.
    void SetArrastrable(bool si) { arrastrable_ = si; }
    // Icons at places of their own (true), or flowing in rows that follow
    // the list's width (false).
    void SetLibre(bool libre);
    // An item's place on the surface, in twips.
    QPointF Posicion(const QListWidgetItem* item) const;
    // Puts an item at a place of its own; it keeps it when the list lays
    // out the other items again (a change of width).
    void SetPosicion(QListWidgetItem* item, const QPointF& twips);
    // Forgets the places given (the items are about to be replaced).
    void OlvidaUbicaciones() { ubicadas_.clear(); }
    // The item with the key ("M" + number) it carries; nullptr when none.
    QListWidgetItem* ItemClave(const QString& clave) const;
    static constexpr int kRolClave = Qt::UserRole + 2;
    // The room's number as people read it (what the "Mesa" box shows).
    static constexpr int kRolNumero = Qt::UserRole + 3;
    // A picture drawn behind the icons (a null picture: none).
    void SetFondo(const QPixmap& imagen);
    const QPixmap& Fondo() const { return fondo_; }

signals:
    // A mouse button was released over the list.
    void soltado(Qt::MouseButton boton);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Ubica(QListWidgetItem* item, const QPoint& pixeles);
    double Twips(int pixeles) const;
    int Pixeles(double twips) const;
    bool arrastrable_ = true;
    QListWidgetItem* arrastrado_ = nullptr;
    QPoint desfase_;
    QPixmap fondo_;
    QHash<QString, QPointF> ubicadas_;  // item key -> place given, in twips
};

class TiraSectores final : public QWidget {
    Q_OBJECT
public:
    // `prefijo` names the labels: prefijo + "(" + grid row + ")".
    explicit TiraSectores(const QString& prefijo, QWidget* padre = nullptr);
    // Rebuilds the labels.
    void Arma(const std::vector<SectorSalon::Etiqueta>& etiquetas);
    QList<QLabel*> Etiquetas() const { return etiquetas_; }

signals:
    // The caption of the clicked label.
    void elegido(const QString& sector);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QString prefijo_;
    QHBoxLayout* fila_ = nullptr;
    QList<QLabel*> etiquetas_;
};

class VistaSalon final : public QWidget {
    Q_OBJECT
public:
    explicit VistaSalon(QWidget* padre = nullptr);

    // The rows of the window's sector grid.
    std::function<std::vector<SectorSalon>()> Sectores;
    // The window's last chosen sector; a salon label sets it.
    QString* mSectorActual = nullptr;
    // The title above the salon; a salon label names its sector there.
    QLabel* lblInfo2 = nullptr;

    // Shows the icons of a layout (empty: "DEFAULT", written back) at
    // their stored places.
    void CargarSalon(QString& NombreSector);
    // Rebuilds the sector strip from the sector grid.
    void CargarSectores();
    // Stores the icons shown as the layout shown.
    bool GrabarPosicionesSalon();
    // The layout the icons shown belong to ("DEFAULT" or a sector's name).
    const QString& LayoutMostrado() const { return mostrado_; }
    bool mRestaurandoSalon = false;

    // The operator's actions.
    void lblSectorNombre_Click(const QString& sector);
    void LvwSalon_ItemClick(QListWidgetItem* item);
    void LvwSalon_MouseUp();
    void txtMesa_Enter();
    void txtLeft_Enter();
    void txtTop_Enter();
    void cmdRestaurar_Click();
    void cmdImagen_Click();

    Salon& Logica() { return salon_; }

    ListaIconos* LvwSalon = nullptr;
    TiraSectores* Tira = nullptr;
    QLineEdit* txtMesa = nullptr;
    QLineEdit* txtLeft = nullptr;
    QLineEdit* txtTop = nullptr;
    QPushButton* cmdRestaurar = nullptr;
    QPushButton* cmdImagen = nullptr;

    static inline const char* kTitulo = "  Configuración del Salón";

private:
    void Mueve(bool izquierda);
    QList<PosicionIconoSalon> PosicionesEnPantalla() const;
    Salon salon_;
    QString mostrado_ = QString::fromLatin1(Salon::kDefault);
    QString archivoImagen_;
};

// The icon of a salon room (image 11: default layout; 2: a sector).
QIcon IconoMesa(int imagen);

}  // namespace rooms
