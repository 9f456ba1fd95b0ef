// The salon layout on the demo hotel: the icons of a layout, and a layout
// saved and read back in one transaction.
#include "rooms_fixture.h"

#include "rooms/cuadrohabitaciones.h"
#include "rooms/salon.h"

#include <gtest/gtest.h>

using rooms::SectorSalon;
using rooms::PosicionIconoSalon;
using rooms::Salon;

class SalonTest : public roomstest::HotelFixture {
protected:
    QString Formularios(const QString& formulario)
    {
        return Valor("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE FORMULARIO = '" + QString(formulario).replace("'", "''")
                     + "'");
    }
};

TEST_P(SalonTest, IconosDeCadaDiagrama)
{
    struct Caso {
        const char* nombre;
        std::vector<SectorSalon> sectores;
        int cantidad;
        const char* primera;  // key and text of the first icon
        const char* texto;
        int imagen;
    };
    const std::vector<SectorSalon> bar = {{"B", "Bar", "31", "40"}, {"R", "Restaurante", "41", "60"}};
    const Caso casos[] = {
        // The default layout shows the rooms by their numbers (room 1 is 101).
        {"", bar, 30, "M1", "101", 11},
        {"default", bar, 30, "M1", "101", 11},
        {"Bar", bar, 10, "M31", "31 - L", 2},
        {" bar ", bar, 10, "M31", "31 - L", 2},
        {"Patio", bar, 0, "", "", 0},
        // Blank or zero ends, and a reversed range, add nothing.
        {"X", {{"1", "X", "", "40"}, {"2", "X", "0", "40"}, {"3", "X", "45", "41"}}, 0, "", "", 0},
        // Several rows of one sector add all their numbers once.
        {"X", {{"1", "X", "31", "33"}, {"2", "x", "33", "35"}}, 5, "M31", "31 - L", 2},
    };
    for (const Caso& c : casos) {
        QString nombre = QString::fromUtf8(c.nombre);
        const auto iconos = Salon::Iconos(nombre, c.sectores);
        ASSERT_EQ(iconos.size(), c.cantidad) << c.nombre;
        if (c.cantidad == 0)
            continue;
        EXPECT_EQ(iconos[0].Clave, c.primera) << c.nombre;
        EXPECT_EQ(iconos[0].Texto, c.texto) << c.nombre;
        EXPECT_EQ(iconos[0].Imagen, c.imagen) << c.nombre;
        EXPECT_EQ(iconos[0].ToolTip, "  Libre");
    }
    QString vacio;
    const auto todos = Salon::Iconos(vacio, {});
    EXPECT_EQ(vacio, "DEFAULT");
    // Room 7 is 107 on its door: the icon shows the number, its key and
    // code stay the room's code; the icons follow the numbers.
    EXPECT_EQ(todos[6].Clave, "M7");
    EXPECT_EQ(todos[6].Habitacion, "7");
    EXPECT_EQ(todos[6].Texto, "107");
    EXPECT_EQ(todos[15].Texto, "201");
    EXPECT_EQ(todos.last().Clave, "M30");

    // Numbers in numeric order, a room without a name by its code, and a
    // name that is no number first.
    Ejecuta("UPDATE H_MA_HABITACIONES SET Nombre = '1001' WHERE IdHabitacion = '   1'");
    Ejecuta("UPDATE H_MA_HABITACIONES SET Nombre = NULL WHERE IdHabitacion = '   2'");
    Ejecuta("UPDATE H_MA_HABITACIONES SET Nombre = 'Suite' WHERE IdHabitacion = '  30'");
    QString d0;
    QStringList orden;
    for (const auto& i : Salon::Iconos(d0, {}))
        orden << i.Clave + '=' + i.Texto;
    EXPECT_EQ(orden.mid(0, 4).join(' '), "M30=Suite M2=2 M3=103 M4=104");
    EXPECT_EQ(orden.last(), "M1=1001");

    // Without rooms the default layout still shows room 1.
    Ejecuta("DELETE FROM H_MA_HABITACIONES");
    QString d;
    const auto uno = Salon::Iconos(d, {});
    ASSERT_EQ(uno.size(), 1);
    EXPECT_EQ(uno[0].Clave, "M1");
}

TEST_P(SalonTest, GrabaYLeeElDiagrama)
{
    Salon salon;
    QString nombre;
    const QList<PosicionIconoSalon> iconos = {{"M1", 100.5, 200}, {"M2", 1234.56789, 0}};
    ASSERT_TRUE(salon.GrabarPosicionesSalon(nombre, [&] { return iconos; }));
    EXPECT_EQ(nombre, "DEFAULT");
    EXPECT_EQ(Formularios("FrmCrtolHotel"), "4");
    // Four decimals at most.
    EXPECT_EQ(Valor("SELECT VALOR FROM TA_CONFIG_FORM WHERE FORMULARIO = 'FrmCrtolHotel' AND DATAFIELD = 'M2' AND "
                    "PROPIEDAD = 'LEFT'"),
              "1234.5679");

    QString bar = "Bar";
    ASSERT_TRUE(salon.GrabarPosicionesSalon(bar, [] { return QList<PosicionIconoSalon>{{"M31", 3000, 1500}}; }));
    // A sector's layout leaves the default layout alone, and a second save
    // replaces its own rows whole.
    ASSERT_TRUE(salon.GrabarPosicionesSalon(bar, [] { return QList<PosicionIconoSalon>{{"M32", 45, 60}}; }));
    EXPECT_EQ(Formularios("FrmCrtolHotelBar"), "2");
    EXPECT_EQ(Formularios("FrmCrtolHotel"), "4");

    QString vacio;
    const auto p = Salon::Posiciones(vacio);
    EXPECT_EQ(vacio, "DEFAULT");
    ASSERT_EQ(p.size(), 2);
    EXPECT_DOUBLE_EQ(p["M1"].x(), 100.5);
    EXPECT_DOUBLE_EQ(p["M1"].y(), 200);
    EXPECT_DOUBLE_EQ(p["M2"].x(), 1234.5679);
    QString otro = "bar";
    const auto pb = Salon::Posiciones(otro);
    ASSERT_EQ(pb.size(), 1);
    EXPECT_DOUBLE_EQ(pb["M32"].y(), 60);

    // A value stored with a decimal comma reads the same.
    Ejecuta("UPDATE TA_CONFIG_FORM SET VALOR = '1234,5' WHERE FORMULARIO = 'FrmCrtolHotel' AND DATAFIELD = 'M1' AND "
            "PROPIEDAD = 'LEFT'");
    EXPECT_DOUBLE_EQ(Salon::Posiciones(vacio)["M1"].x(), 1234.5);
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

// The sector's name is the operator's text: it enters SQL as a literal.
TEST_P(SalonTest, ElNombreDelSectorEntraComoLiteral)
{
    Salon salon;
    QString l = "L";
    ASSERT_TRUE(salon.GrabarPosicionesSalon(l, [] { return QList<PosicionIconoSalon>{{"M1", 15, 30}}; }));
    QString nombre = "L' OR '1'='1";
    ASSERT_TRUE(salon.GrabarPosicionesSalon(nombre, [] { return QList<PosicionIconoSalon>{{"M2", 45, 60}}; }));
    EXPECT_EQ(Formularios("FrmCrtolHotelL' OR '1'='1"), "2");
    EXPECT_EQ(Formularios("FrmCrtolHotelL"), "2");
    const auto p = Salon::Posiciones(nombre);
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p.contains("M2"));
}

// A save that fails is rolled back whole and reported.
TEST_P(SalonTest, UnaGrabacionFallidaSeDeshaceYSeInforma)
{
    Salon salon;
    QString nombre;
    ASSERT_TRUE(salon.GrabarPosicionesSalon(nombre, [] { return QList<PosicionIconoSalon>{{"M1", 15, 30}}; }));
    Ejecuta("CREATE UNIQUE INDEX UX_PRUEBA_CONFIG_FORM ON TA_CONFIG_FORM (FORMULARIO, DATAFIELD, PROPIEDAD)");
    op.Responde(platform::ui::vbOK, "No se pudo grabar");
    EXPECT_FALSE(salon.GrabarPosicionesSalon(
        nombre, [] { return QList<PosicionIconoSalon>{{"M2", 90, 90}, {"M3", 90, 90}, {"M3", 120, 120}}; }));
    EXPECT_EQ(op.Pendientes(), 0);
    const auto p = Salon::Posiciones(nombre);
    ASSERT_EQ(p.size(), 1);
    EXPECT_DOUBLE_EQ(p["M1"].y(), 30);
    EXPECT_FALSE(salon.Grabando());
}

// A save asked for while one runs follows it instead of running inside it.
TEST_P(SalonTest, LaGrabacionNoSeReentra)
{
    Salon salon;
    int llamadas = 0;
    bool interna = true;
    std::function<QList<PosicionIconoSalon>()> posiciones = [&] {
        ++llamadas;
        if (llamadas == 1) {
            QString n;
            interna = salon.GrabarPosicionesSalon(n, posiciones);
            EXPECT_TRUE(salon.Grabando());
        }
        return QList<PosicionIconoSalon>{{"M1", 15.0 * llamadas, 0}, {"M2", 30, 30}};
    };
    QString nombre;
    EXPECT_TRUE(salon.GrabarPosicionesSalon(nombre, posiciones));
    EXPECT_FALSE(interna);
    EXPECT_EQ(llamadas, 2);
    EXPECT_EQ(Formularios("FrmCrtolHotel"), "4");
    EXPECT_DOUBLE_EQ(Salon::Posiciones(nombre)["M1"].x(), 30);
}

// The board's icon view takes the stored places of the sector it shows.
TEST_P(SalonTest, ElCuadroUsaLasPosicionesGuardadas)
{
    Salon salon;
    QString nombre;
    ASSERT_TRUE(salon.GrabarPosicionesSalon(nombre, [] { return QList<PosicionIconoSalon>{{"M5", 3000, 1500}}; }));
    rooms::CuadroHabitaciones cuadro;
    cuadro.FechaOperativa = roomstest::kFecha;
    ASSERT_TRUE(cuadro.CmdSearch_Click());
    EXPECT_EQ(cuadro.mSectorActual, "DEFAULT");
    ASSERT_TRUE(cuadro.Posiciones.contains("M5"));
    EXPECT_DOUBLE_EQ(cuadro.Posiciones["M5"].x(), 3000);

    cuadro.VistaDetalle = true;
    ASSERT_TRUE(cuadro.CmdSearch_Click());
    EXPECT_TRUE(cuadro.Posiciones.isEmpty());
    cuadro.VistaDetalle = false;
    cuadro.mRestaurandoSalon = true;
    ASSERT_TRUE(cuadro.CmdSearch_Click());
    EXPECT_TRUE(cuadro.Posiciones.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Motores, SalonTest, ::testing::ValuesIn(testsupport::Engines()));
