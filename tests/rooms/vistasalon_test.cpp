// The salon tab and the sector labels in the control window on the demo
// hotel: reached by the menu, sector labels, dragging and saving icons, the
// boxes, the reset and the background picture; the board's labels and its
// icons at the stored places.
#include "controlwindow/control_fixture.h"

#include "rooms/sectorsalon.h"
#include "platform/ui/grilla.h"
#include "rooms/instalacuadro.h"
#include "rooms/salon.h"
#include "rooms/vistacuadrohabitaciones.h"
#include "rooms/vistasalon.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using controltest::ControlFixture;
using controlwindow::FrmCrtolHotel;
using rooms::SectorSalon;
using rooms::ListaIconos;
using rooms::VistaSalon;

// Fills the configuration's sector grid from TRUF_SECTORES, as the
// account's touch panel does.
class SectoresComoElPanel final : public controlwindow::ContribucionPestana {
public:
    explicit SectoresComoElPanel(FrmCrtolHotel& w) : w_(w)
    {
        w.Registra(controlwindow::Suceso::Configuracion, [this] { Llena(); });
    }
    controlwindow::Pestana Lugar() const override { return controlwindow::TabHabitacion; }
    QWidget* Panel() override { return nullptr; }
    void Redimensiona() override { Llena(); }

private:
    void Llena()
    {
        QString aux;
        ModGlobal::Cfg("TRUF_SECTORES", &aux);
        platform::ui::Grilla& g = w_.GrillaCfg(controlwindow::GrillaConfiguracion::Sectores);
        g.SetRows(2);
        for (const SectorSalon& s : SectorSalon::LeeLista(aux)) {
            const int r = g.Rows() - 1;
            g.SetTextMatrix(r, 0, s.Codigo);
            g.SetTextMatrix(r, 1, s.Descripcion);
            g.SetTextMatrix(r, 2, s.MesaDesde);
            g.SetTextMatrix(r, 3, s.MesaHasta);
            g.SetRows(r + 2);
        }
    }
    FrmCrtolHotel& w_;
};

class SalonEnVentana : public ControlFixture {
protected:
    FrmCrtolHotel& AbreConSalon()
    {
        auto& w = Abre([](FrmCrtolHotel& v) {
            // The sector grid as the account's touch panel fills it: when the
            // configuration is read and when the window changes its size.
            v.Agrega(std::make_unique<SectoresComoElPanel>(v));
            rooms::InstalaCuadro(v);
        });
        w.resize(1200, 800);
        w.show();
        return w;
    }
    VistaSalon* Salon(FrmCrtolHotel& w) { return qobject_cast<VistaSalon*>(w.Panel(controlwindow::TabConfLugar)); }
    QString Filas(const QString& formulario)
    {
        return Valor("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE FORMULARIO = '" + formulario + "'");
    }
    QString Guardado(const QString& formulario, const QString& clave, const QString& propiedad)
    {
        return Valor("SELECT VALOR FROM TA_CONFIG_FORM WHERE FORMULARIO = '" + formulario + "' AND DATAFIELD = '" + clave
                     + "' AND PROPIEDAD = '" + propiedad + "'");
    }
    static void Suelta(ListaIconos* l)
    {
        // A plain click on an empty place of the list.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(l->viewport()->width() - 3, l->viewport()->height() - 3));
    }
};

TEST_P(SalonEnVentana, SectoresYDiagramaDesdeElMenu)
{
    auto& w = AbreConSalon();
    auto* salon = Salon(w);
    ASSERT_NE(salon, nullptr);
    // The window's loading shows the default layout.
    EXPECT_EQ(salon->LvwSalon->count(), 30);
    EXPECT_EQ(salon->LayoutMostrado(), "DEFAULT");
    // Rooms by the numbers on their doors: room 5 is 105, and typing 107
    // in "Mesa" picks room 7's icon.
    salon->LvwSalon_ItemClick(salon->LvwSalon->ItemClave("M5"));
    EXPECT_EQ(salon->LvwSalon->ItemClave("M5")->text(), "105");
    EXPECT_EQ(salon->txtMesa->text(), "105");
    salon->txtMesa->setText("107");
    QTest::keyClick(salon->txtMesa, Qt::Key_Return);
    ASSERT_EQ(salon->LvwSalon->selectedItems().size(), 1);
    EXPECT_EQ(salon->LvwSalon->selectedItems()[0]->data(ListaIconos::kRolClave).toString(), "M7");

    w.Menu("mnu_CfgSalon")->trigger();
    EXPECT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabConfLugar);
    const auto etiquetas = salon->Tira->Etiquetas();
    ASSERT_EQ(etiquetas.size(), 2);
    EXPECT_EQ(etiquetas[0]->text(), "Bar");
    EXPECT_EQ(etiquetas[1]->text(), "Restaurante");
    EXPECT_TRUE(etiquetas[0]->styleSheet().contains(platform::ui::ColorVB(12648384).name()));

    QTest::mouseClick(etiquetas[0], Qt::LeftButton);
    EXPECT_EQ(w.Estado().mSectorActual, "Bar");
    EXPECT_EQ(w.Control<QLabel>("lblInfo2")->text(), "  Configuración del Salón | Sector Bar");
    ASSERT_EQ(salon->LvwSalon->count(), 10);
    EXPECT_EQ(salon->LvwSalon->item(0)->text(), "31 - L");

    // Drag room 31 with the mouse: the release saves the sector's layout.
    ListaIconos* l = salon->LvwSalon;
    QListWidgetItem* m31 = l->ItemClave("M31");
    ASSERT_NE(m31, nullptr);
    const QRect r = l->visualItemRect(m31);
    QTest::mousePress(l->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseMove(l->viewport(), r.center() + QPoint(200, 150));
    QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, r.center() + QPoint(200, 150));
    const QPointF movida = l->Posicion(m31);
    EXPECT_GT(movida.x(), 0);
    EXPECT_EQ(Filas("FrmCrtolHotelBar"), "20");
    EXPECT_DOUBLE_EQ(Guardado("FrmCrtolHotelBar", "M31", "LEFT").toDouble(), movida.x());

    // A click on an icon shows its place and number; Enter in "Mesa"
    // selects it, Enter in "X:" moves it and saves.
    salon->LvwSalon_ItemClick(m31);
    EXPECT_EQ(salon->txtMesa->text(), "31");
    salon->txtMesa->setText(" 32 ");
    QTest::keyClick(salon->txtMesa, Qt::Key_Return);
    ASSERT_EQ(l->selectedItems().size(), 1);
    EXPECT_EQ(l->selectedItems()[0]->data(ListaIconos::kRolClave).toString(), "M32");
    salon->txtLeft->setText("1500");
    QTest::keyClick(salon->txtLeft, Qt::Key_Return);
    EXPECT_NEAR(l->Posicion(l->ItemClave("M32")).x(), 1500, 15);
    EXPECT_NEAR(Guardado("FrmCrtolHotelBar", "M32", "LEFT").toDouble(), 1500, 15);

    // Reopened, the sector shows its icons where they were left.
    QString vacio;
    salon->CargarSalon(vacio);
    QTest::mouseClick(etiquetas[0], Qt::LeftButton);
    EXPECT_NEAR(l->Posicion(l->ItemClave("M31")).x(), movida.x(), 1);
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

// The reset stores the default layout; a later mouse-up keeps to it and does
// not overwrite the sector chosen before.
TEST_P(SalonEnVentana, ElReinicioNoPisaElSectorElegido)
{
    auto& w = AbreConSalon();
    auto* salon = Salon(w);
    w.Menu("mnu_CfgSalon")->trigger();
    QTest::mouseClick(salon->Tira->Etiquetas()[0], Qt::LeftButton);
    Suelta(salon->LvwSalon);
    ASSERT_EQ(Filas("FrmCrtolHotelBar"), "20");

    op.Responde(platform::ui::vbNo, "resetear");
    QTest::mouseClick(salon->cmdRestaurar, Qt::LeftButton);
    EXPECT_EQ(salon->LvwSalon->count(), 10);
    EXPECT_EQ(Filas("FrmCrtolHotel"), "0");

    op.Responde(platform::ui::vbYes, "resetear");
    QTest::mouseClick(salon->cmdRestaurar, Qt::LeftButton);
    EXPECT_EQ(op.Preguntas().back().titulo, "Atención");
    EXPECT_EQ(salon->LvwSalon->count(), 30);
    EXPECT_EQ(Filas("FrmCrtolHotel"), "60");
    EXPECT_EQ(w.Estado().mSectorActual, "Bar");
    EXPECT_EQ(w.Control<QLabel>("lblInfo2")->text(), "  Configuración del Salón");

    Suelta(salon->LvwSalon);
    EXPECT_EQ(Filas("FrmCrtolHotelBar"), "20");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE FORMULARIO = 'FrmCrtolHotelBar' AND DATAFIELD = 'M1'"), "0");
    EXPECT_EQ(Filas("FrmCrtolHotel"), "60");
}

TEST_P(SalonEnVentana, ImagenDeFondo)
{
    auto& w = AbreConSalon();
    auto* salon = Salon(w);
    QTemporaryDir dir;
    const QString png = dir.filePath("salon.png");
    QImage imagen(64, 48, QImage::Format_RGB32);
    imagen.fill(Qt::darkGreen);
    ASSERT_TRUE(imagen.save(png));
    const QString texto = dir.filePath("salon.txt");
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no es una imagen");
    }
    op.EligeArchivo(png);
    QTest::mouseClick(salon->cmdImagen, Qt::LeftButton);
    EXPECT_EQ(salon->LvwSalon->Fondo().size(), QSize(64, 48));
    EXPECT_TRUE(op.Preguntas().back().filtro.startsWith("Archivos Jpg|*.jpg"));
    // Cancelled, or not a picture: the picture chosen before stays.
    op.EligeArchivo("");
    QTest::mouseClick(salon->cmdImagen, Qt::LeftButton);
    op.EligeArchivo(texto);
    op.Responde(platform::ui::vbOK, "no es una imagen");
    QTest::mouseClick(salon->cmdImagen, Qt::LeftButton);
    EXPECT_EQ(salon->LvwSalon->Fondo().size(), QSize(64, 48));
}

// The board: its sector labels, and its icons at the stored places.
TEST_P(SalonEnVentana, ElCuadroMuestraSectoresYPosiciones)
{
    auto& w = AbreConSalon();
    auto* cuadro = qobject_cast<rooms::VistaCuadroHabitaciones*>(w.Panel(controlwindow::TabCuadro));
    ASSERT_NE(cuadro, nullptr);
    ASSERT_EQ(cuadro->TiraSectoresPri->Etiquetas().size(), 2);

    rooms::Salon salon;
    QString nombre;
    ASSERT_TRUE(salon.GrabarPosicionesSalon(nombre, [] {
        return QList<rooms::PosicionIconoSalon>{{"M5", 3000, 1500}};
    }));
    w.txtfields().SetTexto("FHOPERATIVA", "13/12/2026");
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    ASSERT_EQ(cuadro->LvwDBIconos->count(), 30);
    QListWidgetItem* m5 = cuadro->LvwDBLista->ItemClave("M5");
    ASSERT_NE(m5, nullptr);
    EXPECT_NEAR(cuadro->LvwDBLista->Posicion(m5).x(), 3000, 15);
    EXPECT_NEAR(cuadro->LvwDBLista->Posicion(m5).y(), 1500, 15);

    QTest::mouseClick(cuadro->TiraSectoresPri->Etiquetas()[1], Qt::LeftButton);
    EXPECT_EQ(w.Estado().mSectorActual, "Restaurante");
    // The demo's restaurant tables are no rooms of the hotel.
    EXPECT_EQ(cuadro->LvwDBIconos->count(), 0);
    // The menu "Cuadro de Habitaciones" rebuilds the board's labels.
    w.Menu("mnu_Cuadro")->trigger();
    EXPECT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabCuadro);
    EXPECT_EQ(cuadro->TiraSectoresPri->Etiquetas().size(), 2);
    w.SSTab1()->setCurrentIndex(controlwindow::TabConfLugar);
    w.MostrarCuadroHabitaciones();   // the same, called by the program
    EXPECT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabCuadro);
    EXPECT_EQ(cuadro->TiraSectoresPri->Etiquetas().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Motores, SalonEnVentana, ::testing::ValuesIn(testsupport::Engines()));
