#include "carpetadatos.h"

#include "platform/lib/archivoini.h"
#include "platform/lib/archivoregistros.h"
#include "platform/lib/cp1252.h"

#include <QFileInfo>

using namespace platform::lib;

using ArchivoIniPrueba = CarpetaDatosPrueba;
using ArchivoRegistrosPrueba = CarpetaDatosPrueba;

TEST_F(ArchivoIniPrueba, LeeConLineasRotas)
{
    Escribe("CN000pr.INI",
            "\xEF\xBB\xBF"
            "Estilo=7\r\n"                       // before any section: belongs to none
            "[General]\r\n"
            "StyleBar = 2 \r\n"
            "; Comentario=1\r\n"
            "linea sin igual\r\n"
            "=sin clave\r\n"
            "Vacia=\r\n"
            "Citada=\"  con blancos  \"\r\n"
            "Repetida=primera\r\n"
            "REPETIDA=segunda\r\n"
            "[ PC1|JUAN BaseDeDatos ]\n"
            "Servidor=pg:127.0.0.1=5432\n"
            "[Rota\n"
            "Huerfana=1\n"
            "[general]\r"
            "Tardia=si\r");
    struct Caso { const char* seccion; const char* clave; const char* esperado; };
    const Caso casos[] = {
        {"General", "StyleBar", "2"},
        {"GENERAL", "stylebar", "2"},
        {"General", "Estilo", "<def>"},
        {"General", "Comentario", "<def>"},
        {"General", "linea sin igual", "<def>"},
        {"General", "Vacia", ""},
        {"General", "Citada", "  con blancos  "},
        {"General", "Repetida", "primera"},
        {"pc1|juan basededatos", "Servidor", "pg:127.0.0.1=5432"},
        {"Rota", "Huerfana", "<def>"},
        {"General", "Huerfana", "<def>"},
        {"General", "Tardia", "si"},          // a repeated section adds its keys
        {"Inexistente", "x", "<def>"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ArchivoIni::LeeIni("CN000pr.INI", c.seccion, c.clave, "<def>"), QString::fromUtf8(c.esperado))
            << c.seccion << "/" << c.clave;
    EXPECT_EQ(ArchivoIni::LeeIni("NoExiste.INI", "General", "StyleBar", "9"), "9");
    EXPECT_EQ(ArchivoIni::LeeIni(Ruta("CN000pr.INI"), "General", "StyleBar"), "2");  // absolute path
}

TEST_F(ArchivoIniPrueba, LeeCodigoDeWindows)
{
    Escribe("viejo.ini", "[Sección]\r\nDescripción=Café \x80\r\n" + QByteArray("[Secci\xF3n]\r\nClave=Ca\xF1" "a\r\n"));
    EXPECT_EQ(ArchivoIni::LeeIni("viejo.ini", QStringLiteral("Sección"), "Clave"), QStringLiteral("Caña"));
}

TEST_F(ArchivoIniPrueba, EscribeConservaLoDemas)
{
    Escribe("x.ini", "; cabecera\r\n[A]\r\nUno=1\r\n\r\n[B]\r\nDos=2\r\n");
    ASSERT_TRUE(ArchivoIni::EscribeIni("x.ini", "a", "uno", "uno nuevo"));
    ASSERT_TRUE(ArchivoIni::EscribeIni("x.ini", "A", "Tres", "3"));
    ASSERT_TRUE(ArchivoIni::EscribeIni("x.ini", "C", "Cuatro", "4"));
    EXPECT_EQ(ArchivoIni::LeeIni("x.ini", "A", "Uno"), "uno nuevo");
    EXPECT_EQ(ArchivoIni::LeeIni("x.ini", "A", "Tres"), "3");
    EXPECT_EQ(ArchivoIni::LeeIni("x.ini", "B", "Dos"), "2");
    EXPECT_EQ(ArchivoIni::LeeIni("x.ini", "C", "Cuatro"), "4");
    EXPECT_EQ(ArchivoIni::Claves("x.ini", "A"), (QStringList{"uno", "Tres"}));
    EXPECT_TRUE(Lee("x.ini").startsWith("; cabecera\r\n[A]\r\nuno=uno nuevo\r\nTres=3\r\n\r\n[B]"));
    // A new file holds logins: only its owner reads it.
    ASSERT_TRUE(ArchivoIni::EscribeIni("nuevo.ini", "S", "Usuario", "cifrado"));
    EXPECT_EQ(QFileInfo(Ruta("nuevo.ini")).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST(Cp1252, TablaDeBytesAltos)
{
    QByteArray todos;
    for (int i = 0; i < 256; ++i)
        todos.append(static_cast<char>(i));
    EXPECT_EQ(cp1252::Codifica(cp1252::Decodifica(todos)), todos);  // every byte survives
    EXPECT_EQ(cp1252::Decodifica("\x80\x8A\x93\x94\x9F\xF1\xD1"), QStringLiteral("€Š“”Ÿñ") + QChar(0xD1));
    EXPECT_EQ(cp1252::Codifica(QStringLiteral("ñ€Ω😀")), QByteArray("\xF1\x80??"));
    EXPECT_TRUE(cp1252::Representable(QStringLiteral("Año €")));
    EXPECT_FALSE(cp1252::Representable(QStringLiteral("Ω")));
}

TEST_F(ArchivoRegistrosPrueba, MascaraDeConsultas)
{
    const FormatoRegistro mascara({100, 100, 500, 500}, true);
    ASSERT_EQ(mascara.Largo(), 1202);
    ArchivoRegistros f(Ruta("consultas.qvx"), mascara.Largo());
    EXPECT_EQ(f.CantidadRegistros(), 0);
    EXPECT_FALSE(f.Lee(1).has_value());
    ASSERT_TRUE(f.EscribeBytes(1, mascara.Arma({QStringLiteral("Artículos"), "V_MA_ARTICULOS", "|IDARTICULO|DESCRIPCION|", ""})));
    ASSERT_TRUE(f.EscribeBytes(2, mascara.Arma({"Cuentas", "MA_CUENTAS"})));
    EXPECT_EQ(f.CantidadRegistros(), 2);
    const QByteArray bytes = Lee("consultas.qvx");
    ASSERT_EQ(bytes.size(), 2404);
    EXPECT_EQ(bytes.mid(0, 9), QByteArray("Art\xED" "culos"));      // one byte per character
    EXPECT_EQ(bytes.mid(1200, 2), QByteArray("\r\n"));
    EXPECT_EQ(bytes.mid(2402, 2), QByteArray("\r\n"));
    EXPECT_EQ(bytes.mid(9, 91), QByteArray(91, ' '));
    const QStringList campos = mascara.Separa(*f.LeeBytes(1));
    ASSERT_EQ(campos.size(), 4);
    EXPECT_EQ(TextoCampoFijo(campos[0]), QStringLiteral("Artículos"));
    EXPECT_EQ(campos[1].size(), 100);
    EXPECT_EQ(TextoCampoFijo(campos[2]), "|IDARTICULO|DESCRIPCION|");
    EXPECT_EQ(TextoCampoFijo(campos[3]), "");
}

TEST_F(ArchivoRegistrosPrueba, ArchivoMasCortoQueUnRegistro)
{
    Escribe("Printers.Fis", QByteArray(300, 'x'));
    ArchivoRegistros f(Ruta("Printers.Fis"), 585);
    EXPECT_EQ(f.CantidadRegistros(), 0);
    EXPECT_TRUE(f.TieneRegistroIncompleto());
    EXPECT_FALSE(f.Lee(1).has_value());
    EXPECT_FALSE(f.Escribe(2, "lejos"));
    EXPECT_FALSE(f.Error().isEmpty());
    // The next record goes where the partial one was.
    ASSERT_TRUE(f.Agrega("PC1|JUAN"));
    EXPECT_EQ(f.CantidadRegistros(), 1);
    EXPECT_FALSE(f.TieneRegistroIncompleto());
    EXPECT_EQ(TextoCampoFijo(f.Lee(1)->left(254)), "PC1|JUAN");
}

TEST_F(ArchivoRegistrosPrueba, RegistroParcialAlFinal)
{
    const QByteArray r1 = CampoFijo("uno", 281);
    Escribe("FrmCrtolHotel.PRM", r1 + CampoFijo("dos", 281) + QByteArray("tres"));
    ArchivoRegistros f(Ruta("FrmCrtolHotel.PRM"), 281);
    EXPECT_EQ(f.CantidadRegistros(), 2);
    EXPECT_TRUE(f.TieneRegistroIncompleto());
    EXPECT_FALSE(f.Lee(3).has_value());
    EXPECT_FALSE(f.Lee(0).has_value());
    EXPECT_EQ(TextoCampoFijo(*f.Lee(2)), "dos");
    ASSERT_TRUE(f.Escribe(1, QStringLiteral("cambiado ñ")));
    EXPECT_EQ(Lee("FrmCrtolHotel.PRM").left(11), QByteArray("cambiado \xF1 "));
    EXPECT_EQ(Lee("FrmCrtolHotel.PRM").size(), 281 * 2 + 4);
    EXPECT_EQ(CampoFijo("demasiado largo", 5), QByteArray("demas"));
    EXPECT_EQ(TextoCampoFijo(QString("  x") + QChar(0) + QChar(0)), "x");
}

TEST_F(ArchivoRegistrosPrueba, ReescrituraSegura)
{
    Escribe("Comanderas.cfg", CampoFijo("viejo", 910));
    ArchivoRegistros f(Ruta("Comanderas.cfg"), 910);
    ASSERT_TRUE(f.Reescribe({CampoFijo("a", 910), QByteArray("b"), QByteArray(1000, 'c')}));
    EXPECT_EQ(f.CantidadRegistros(), 3);
    EXPECT_EQ(Lee("Comanderas.cfg").size(), 3 * 910);
    EXPECT_EQ(TextoCampoFijo(*f.Lee(2)), "b");
    // A folder that cannot be written leaves the old file in place.
    ArchivoRegistros imposible(Ruta("no/existe/archivo.cfg"), 910);
    EXPECT_FALSE(imposible.Reescribe({QByteArray("x")}));
    EXPECT_FALSE(imposible.Error().isEmpty());
    EXPECT_FALSE(ArchivoRegistros(Ruta("nada.cfg"), 910).Existe());
    ArchivoRegistros nuevo(Ruta("nada.cfg"), 910);
    ASSERT_TRUE(nuevo.Crea());
    EXPECT_TRUE(nuevo.Existe());
    EXPECT_EQ(nuevo.CantidadRegistros(), 0);
}
