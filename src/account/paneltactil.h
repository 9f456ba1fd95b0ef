// The touch panel of the account tab without its widgets: the top-sales and
// sector lists of the configuration (filled into the configuration tab's
// two grids), the category buttons, the article buttons of a category or of
// the top sales, the article click that types a code into a new line, and
// the layout of a set of buttons in rows.
//
//   account::PanelTactil panel(campos, cuenta, estado);
//   panel.CargarPanelTactil(topVentas, sectores, false);   // grids, then the two button sets
//   for (const auto& b : panel.Rubros()) ...caption, tag, colour...
//   panel.CargarArticulosTactil(panel.Rubros()[2].tag);    // a category's articles
//   panel.OptThumb1_Click(0);                                // its first article into the grid
#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform::ui { class Grilla; }
namespace controlwindow { class ControlHotel; }

namespace account {

class CamposCuenta;
class CuentaHabitacion;

// One button of the panel.
struct BotonTactil {
    QString caption;
    QString tag;          // article code, category code or "@TOP@"
    qint64 color = 0;     // back colour (BGR); 0 keeps the button face
    QString imagen;       // picture file; empty: the default picture
};

// Where the buttons of a set go: rows of `columnas` from the top left.
struct DisposicionTactil {
    int columnas = 1;
    QList<QPoint> posiciones;
    int anchoSuperficie = 0;
    int altoSuperficie = 0;
    int maximoBarra = 0;      // scrolling range
    bool barraHabilitada = false;
};

// The layout of `cantidad` buttons of one size in a viewport. At least one
// column is laid out, even when no button fits across.
DisposicionTactil PosicionaThumbs(int anchoInterior, int altoInterior, int anchoBarra, int anchoBoton, int altoBoton,
                                  int cantidad);

// The items of a configuration list: "|A|B|" gives A and B.
QStringList LeeLista(const QString& texto);

class PanelTactil {
public:
    PanelTactil(CamposCuenta& campos, CuentaHabitacion& cuenta, controlwindow::ControlHotel& estado);

    // The configuration grids (top sales, sectors) refilled from the
    // configuration; with `soloGrillas` false, the two button sets too.
    void CargarPanelTactil(platform::ui::Grilla* topVentas, platform::ui::Grilla* sectores, bool soloGrillas);
    // The article buttons of a category, or of the top sales ("@TOP@").
    // A category without articles leaves the buttons as they were.
    void CargarArticulosTactil(const QString& rubro);
    void CargarRubrosTactil();
    // An article button: its code typed into a new last line (nothing while
    // the account is closed).
    void OptThumb1_Click(int indice);
    // A category button: its articles (ignored while one is loading).
    void OptThumb2_Click(int indice);
    // The row of the account grid that holds an article; 0 when none.
    int BuscarArticuloEnGrilla(const QString& codigo) const;

    const QList<BotonTactil>& Articulos() const { return articulos_; }
    const QList<BotonTactil>& Rubros() const { return rubros_; }
    // The article buttons' size from the configuration (0: the design size).
    int AnchoBoton() const { return ancho_; }
    int AltoBoton() const { return alto_; }

    // Told when a set of buttons changed (articles: false, categories: true).
    std::function<void(bool rubros)> Cambio;
    bool mCargandoRubro = false;

private:
    QString ImagenArticulo(const QString& ruta) const;

    CamposCuenta& campos_;
    CuentaHabitacion& cuenta_;
    controlwindow::ControlHotel& estado_;
    QList<BotonTactil> top_;
    QList<BotonTactil> articulos_;
    QList<BotonTactil> rubros_;
    int ancho_ = 0;
    int alto_ = 0;
};

}  // namespace account
