/*
 * Checks the file of fixed-length records that GrabaMascarasPorDefecto writes at the path in
 * gRutaMascaraConsultas. A record takes 1202 bytes: fields of 100, 100, 500 and 500 bytes padded
 * with blanks, then CR LF. Both cases reset the shared context before setting the path; one starts
 * without a file and the other with data already in it.
 */
#include "startup/contexto.h"
#include "startup/modglobal.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Records are numbered from 1, so record 2 starts at byte 1202.
QByteArray Registro(const QByteArray& datos, int numero) { return datos.mid((numero - 1) * 1202, 1202); }

}  // namespace

TEST(MascarasPorDefecto, OnceRegistrosDeLaLongitudFija)
{
    QTemporaryDir dir;
    startup::ReiniciaContexto();
    startup::ctx().consultas.gRutaMascaraConsultas = dir.filePath("consultas.qvx");
    ASSERT_TRUE(ModGlobal::GrabaMascarasPorDefecto());
    QFile f(dir.filePath("consultas.qvx"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray datos = f.readAll();
    // Eleven records of 1202 bytes.
    ASSERT_EQ(datos.size(), 13222);

    const QByteArray r1 = Registro(datos, 1);
    EXPECT_EQ(r1.left(100), QByteArray("ARTICULOS").leftJustified(100, ' '));
    EXPECT_EQ(r1.mid(100, 100), QByteArray("V_MA_ARTICULOS").leftJustified(100, ' '));
    EXPECT_EQ(r1.mid(200, 500), QByteArray("|DESCRIPCION|IDARTICULO|").leftJustified(500, ' '));
    EXPECT_EQ(r1.mid(700, 500), QByteArray(500, ' '));
    EXPECT_EQ(r1.right(2), QByteArray("\r\n"));

    const QByteArray r9 = Registro(datos, 9);
    EXPECT_EQ(r9.mid(100, 100), QByteArray("V_TA_Tareas").leftJustified(100, ' '));
    EXPECT_EQ(r9.mid(200, 500), QByteArray("|Descripcion|IdTarea|").leftJustified(500, ' '));
    EXPECT_EQ(Registro(datos, 10).left(100).trimmed(), "UnidadNegocio");
    EXPECT_EQ(Registro(datos, 10).mid(200, 500).trimmed(), "|Descripcion|Codigo|");
    EXPECT_EQ(Registro(datos, 11).mid(100, 100).trimmed(), "V_TA_DEPOSITO");
}

TEST(MascarasPorDefecto, SeAgreganTrasLosRegistrosExistentes)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("consultas.qvx");
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1202 + 7, 'x'));  // one record and a broken tail
    }
    startup::ReiniciaContexto();
    startup::ctx().consultas.gRutaMascaraConsultas = ruta;
    ASSERT_TRUE(ModGlobal::GrabaMascarasPorDefecto());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray datos = f.readAll();
    // Writing resumes at byte 1202, the last whole record boundary, so the 7 stray bytes are
    // overwritten. One old record plus eleven new ones make 12.
    EXPECT_EQ(datos.size(), 12 * 1202);
    EXPECT_EQ(Registro(datos, 1), QByteArray(1202, 'x'));
    EXPECT_EQ(Registro(datos, 2).left(100).trimmed(), "ARTICULOS");
}
