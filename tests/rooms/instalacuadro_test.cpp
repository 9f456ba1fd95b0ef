// The board plugged into the control window: loading from the window's date
// box, the account tab it turns on, and a double click that ends on the
// account tab.
#include "controlwindow/control_fixture.h"

#include "platform/ui/grilla.h"
#include "rooms/cuadrohabitaciones.h"
#include "rooms/instalacuadro.h"
#include "rooms/vistacuadrohabitaciones.h"
#include "rooms/vistasalon.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QListWidget>
#include <QTabWidget>

using controltest::ControlFixture;
using controlwindow::FrmCrtolHotel;

class CuadroEnVentana : public ControlFixture {
protected:
    FrmCrtolHotel& AbreConCuadro(bool conCuenta)
    {
        return Abre([&](FrmCrtolHotel& w) {
            // The board replaces the recording hook of the fixture.
            rooms::InstalaCuadro(w);
            if (conCuenta) {
                // The account tab's room box, as the room account lays it out.
                w.Campos().Agrega(new QLineEdit(w.SSTab1()->widget(controlwindow::TabHabitacion)), "Mesa", "HABITACION");
                w.EstableceValidacion([this](QLineEdit* caja) {
                    llamadas << "CampoValida " + caja->text();
                    return true;
                });
            }
        });
    }
    rooms::VistaCuadroHabitaciones* Vista(FrmCrtolHotel& w)
    {
        return qobject_cast<rooms::VistaCuadroHabitaciones*>(w.Panel(controlwindow::TabCuadro));
    }
};

TEST_P(CuadroEnVentana, CargaConLaFechaDeLaVentana)
{
    auto& w = AbreConCuadro(true);
    auto* vista = Vista(w);
    ASSERT_NE(vista, nullptr);
    EXPECT_FALSE(w.SSTab1()->isTabEnabled(controlwindow::TabHabitacion));
    w.txtfields().SetTexto("FHOPERATIVA", "13/12/2026");
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    EXPECT_EQ(vista->LvwDBIconos->count(), 30);
    EXPECT_TRUE(w.SSTab1()->isTabEnabled(controlwindow::TabHabitacion));
    EXPECT_EQ(w.txtfields().Texto("Fecha_Desde"), "13/12/2026");
    EXPECT_EQ(w.txtfields().Texto("Fecha_Hasta"), "13/12/2026");
    EXPECT_FALSE(w.Estado().mRecargarCuadro);

    // A free room: occupied, its number in "Mesa", validated, account tab.
    ASSERT_TRUE(vista->Selecciona("M4"));
    vista->LvwDB_DblClick();
    EXPECT_EQ(w.txtfields().Texto("Mesa"), "4");
    EXPECT_TRUE(llamadas.contains("CampoValida 4")) << llamadas.join(", ").toStdString();
    EXPECT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion);

    // A refused date leaves the account tab off.
    Cfg("CIERREVENTAS", "13/12/2026");
    op.Responde(platform::ui::vbOK, "cierre de ventas");
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    EXPECT_TRUE(w.Estado().mHayError);
    EXPECT_FALSE(w.SSTab1()->isTabEnabled(controlwindow::TabHabitacion));
    EXPECT_EQ(vista->LvwDBIconos->count(), 0);
}

TEST_P(CuadroEnVentana, SinCuentaElCuadroMuestraLaOcupacion)
{
    auto& w = AbreConCuadro(false);
    auto* vista = Vista(w);
    w.txtfields().SetTexto("FHOPERATIVA", "13/12/2026");
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    ASSERT_TRUE(vista->Selecciona("M4"));
    vista->LvwDB_DblClick();
    EXPECT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabCuadro);
    ASSERT_TRUE(vista->Selecciona("M4"));
    EXPECT_EQ(vista->LvwDBIconos->currentItem()->text(), "104 - OC");
}

// The board loads at once only after a self-restart, whatever the marker's case.
TEST_P(CuadroEnVentana, ReinicioCargaElCuadro)
{
    const struct { const char* linea; bool carga; } casos[] = {
        {"@Caja=1;", false},
        {"@Caja=1; ;@PREVIAINSTANCIA", true},
        {"@Caja=1; ;@previainstancia", true},
    };
    for (const auto& c : casos) {
        llamadas.clear();
        startup::ctx().gLineaComando = c.linea;
        AbreConCuadro(false);
        EXPECT_EQ(llamadas.count("CmdSearch_Click"), c.carga ? 1 : 0) << c.linea;
    }
}

// Brought back to the front, the board reloads only when it went stale.
TEST_P(CuadroEnVentana, CuadroSeRecargaSoloSiQuedoViejo)
{
    FrmCrtolHotel& w = AbreConCuadro(false);
    w.Estado().mRecargarCuadro = true;
    llamadas.clear();
    w.SeleccionaPestana(controlwindow::TabInformes);
    w.SeleccionaPestana(controlwindow::TabCuadro);
    w.SeleccionaPestana(controlwindow::TabInformes);
    w.SeleccionaPestana(controlwindow::TabCuadro);
    EXPECT_EQ(llamadas.count("CmdSearch_Click"), 1);
}

// The sector labels above the board ("Bar" and "Restaurante", whose tables
// hold no room of the board) say what they show, and "Ver todas las
// habitaciones" brings every room back; a reload keeps the sector chosen.
TEST_P(CuadroEnVentana, LosSectoresDicenQueMuestranYElCuadroVuelve)
{
    auto& w = AbreConCuadro(false);
    auto* vista = Vista(w);
    // The sector grid as order entry fills it from "TRUF_SECTORES".
    platform::ui::Grilla& g = w.GrillaCfg(controlwindow::GrillaConfiguracion::Sectores);
    g.SetCols(4);
    g.SetRows(4);
    const QStringList sectores[] = {{"B", "Bar", "31", "40"}, {"R", "Restaurante", "41", "60"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            g.SetTextMatrix(r + 1, c, sectores[r][c]);
    w.Ejecuta(controlwindow::Comando::Cuadro);
    w.txtfields().SetTexto("FHOPERATIVA", "13/12/2026");
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    ASSERT_EQ(vista->TiraSectoresPri->Etiquetas().size(), 2);
    const auto etiqueta = [&](const QString& nombre) -> QLabel* {
        for (QLabel* l : vista->TiraSectoresPri->Etiquetas())
            if (l->text() == nombre)
                return l;
        return nullptr;
    };
    const QString nada = QString::fromUtf8(": ninguna habitación del cuadro está en este sector; sus mesas se ubican en "
                                           "«Conf.Lugar».");
    const struct {
        const char* accion;  // a sector label, "Cargar" or "Todas"
        int iconos;
        QString aviso;       // empty: none shown, nor the way back
    } pasos[] = {
        {"", 30, ""},
        {"Bar", 0, "Sector Bar (mesas 31 a 40)" + nada},
        {"Cargar", 0, "Sector Bar (mesas 31 a 40)" + nada},
        {"Restaurante", 0, "Sector Restaurante (mesas 41 a 60)" + nada},
        {"Todas", 30, ""},
        {"Cargar", 30, ""},
    };
    for (const auto& p : pasos) {
        SCOPED_TRACE(p.accion);
        const QString accion = p.accion;
        if (accion == "Cargar") {
            w.Ejecuta(controlwindow::Comando::CargarCuadro);
        } else if (accion == "Todas") {
            ASSERT_FALSE(vista->CmdTodas->isHidden());
            QTest::mouseClick(vista->CmdTodas, Qt::LeftButton);
        } else if (!accion.isEmpty()) {
            QLabel* l = etiqueta(accion);
            ASSERT_NE(l, nullptr);
            QTest::mouseClick(l, Qt::LeftButton);
        }
        EXPECT_EQ(vista->LvwDBIconos->count(), p.iconos);
        EXPECT_EQ(vista->lblAvisoSector->isHidden(), p.aviso.isEmpty());
        EXPECT_EQ(vista->CmdTodas->isHidden(), p.aviso.isEmpty());
        if (!p.aviso.isEmpty()) {
            EXPECT_EQ(vista->lblAvisoSector->text(), p.aviso);
        }
    }
    EXPECT_EQ(w.Estado().mSectorActual, "DEFAULT");
}

INSTANTIATE_TEST_SUITE_P(Motores, CuadroEnVentana, ::testing::ValuesIn(testsupport::Engines()));
