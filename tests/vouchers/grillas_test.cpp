// The line grids keep figures as numbers: their texts are the ones the
// figures would have been written as, and reading them back gives what the
// texts read as.
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/importe.h"
#include "startup/contexto.h"
#include "startup/formatos.h"
#include "vouchers/formatoimporte.h"
#include "vouchers/grillas.h"
#include "vouchers/redondeo.h"

#include <QLocale>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
using platform::lib::Regional;
using namespace vouchers;

class GrillasNumeros : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        previo_ = Regional::Locale();
        Regional::EstableceLocale(QLocale(QString::fromLatin1(GetParam())));
        Regional::EstableceDigitosMoneda(2);
        startup::ctx().gCantidadDecimales = QStringLiteral("2");
    }
    void TearDown() override
    {
        Regional::EstableceDigitosMoneda(-1);
        Regional::EstableceLocale(previo_);
        startup::ctx().gCantidadDecimales.clear();
    }
    QLocale previo_;
};

// Numbers as the engine makes them: whole and short decimals, products with
// binary noise, halves at the fourth decimal and next to it, tiny and huge.
const double kNumeros[] = {0.0,        -0.0,         1.0,           7.0,           21.0,         10.5,
                           0.1,        0.3,          36.300000000000004, 12.1 * 3,   1234.5678,    -1234.5678,
                           0.00005,    0.00015,      0.00025,       2.00005,       -2.00005,     1.23455,
                           1.234549999999, 1.2345500000001, 0.00001234, 1e-12,     123456789.12345, 987654321.5,
                           1e10 + 0.00005, 3e14,     1e16,          -7.77777777777, 100.0 / 3.0,  2.0 / 3.0,
                           121.0 * 1.8, 1e300};

TEST_P(GrillasNumeros, UnNumeroSeLeeComoSuTexto)
{
    GrillaArticulos g;
    for (const double d : kNumeros) {
        SCOPED_TRACE(d);
        g.SetNumero(1, 5, d);
        ASSERT_TRUE(g.ValorEn(1, 5));
        const QString texto = TextoNumero(d);
        EXPECT_EQ(g.ImporteEn(1, 5), FuncionesGenerales::TextoAImporte(texto));
        const double leido = g.NumeroEn(1, 5), esperado = FuncionesGenerales::TextoADoble(texto);
        EXPECT_TRUE(leido == esperado && std::signbit(leido) == std::signbit(esperado)) << leido << " " << esperado;
        EXPECT_EQ(g.TextMatrix(1, 5), texto);
    }
}

TEST_P(GrillasNumeros, UnImporteSeLeeYSeMuestraComoSuFormato)
{
    using ModGlobal::DecimalesConfigurados;
    GrillaArticulos g;
    const Importe importes[] = {Importe(), Importe(121), Importe::DeCrudo(5),      Importe::DeCrudo(-5),
                                Importe::DeCrudo(125), Importe::DeCrudo(135),  Importe::DeCrudo(1234565),
                                Importe::DeCrudo(-1234575), Importe::DeCrudo(99999995), Importe::DeCrudo(12345678901234)};
    for (const Importe x : importes) {
        SCOPED_TRACE(x.TextoPlano().toStdString());
        g.SetImporte(1, 3, x);
        EXPECT_EQ(g.TextMatrix(1, 3), TextoImporte(x));
        EXPECT_EQ(g.ImporteEn(1, 3), x);
        EXPECT_EQ(g.NumeroEn(1, 3), FuncionesGenerales::TextoADoble(TextoImporte(x)));
        const int cuentas[] = {static_cast<int>(DecimalesConfigurados), 0, 1, 3, 4, 6,
                               static_cast<int>(ModGlobal::SinDecimales), static_cast<int>(ModGlobal::SinFormato), 40};
        for (const int d : cuentas) {
            SCOPED_TRACE(d);
            for (const char* configurados : {"2", "0", "3", "abc", "3 decimales", "4 decimales"}) {
                startup::ctx().gCantidadDecimales = QString::fromLatin1(configurados);
                const QString texto = Formato(x, d);
                // The amount is laid out as its own text is.
                EXPECT_EQ(texto, Formato(TextoImporte(x), d));
                PonImporteFormato(g, 1, 4, x, d);
                EXPECT_EQ(g.TextMatrix(1, 4), texto);
                EXPECT_EQ(g.ImporteEn(1, 4), FuncionesGenerales::TextoAImporte(texto));
                EXPECT_EQ(g.NumeroEn(1, 4), FuncionesGenerales::TextoADoble(texto));
                // The totals round to the same amount without the text.
                EXPECT_EQ(RedondeoDeFormato(x, d), FuncionesGenerales::TextoAImporte(texto));
                // A figure laid out again, as a text cell would be.
                g.SetImporte(1, 6, x);
                FormateaImporteCelda(g, 1, 6, d);
                EXPECT_EQ(g.TextMatrix(1, 6), texto);
            }
            startup::ctx().gCantidadDecimales = QStringLiteral("2");
        }
    }
    // A typed text that is no amount is laid out as the amount it reads as,
    // or left as it stands when the count leaves texts alone.
    g.SetTextMatrix(1, 6, "abc");
    FormateaImporteCelda(g, 1, 6, ModGlobal::SinFormato);
    EXPECT_EQ(g.TextMatrix(1, 6), "abc");
    FormateaImporteCelda(g, 1, 6, DecimalesConfigurados);
    EXPECT_EQ(g.TextMatrix(1, 6), Formato(QStringLiteral("abc"), DecimalesConfigurados));
}

// The grid behaves as a grid of texts: a number's text is what a view, a
// sort and a search see; a text written over a number replaces it; a cell
// copied keeps what it holds.
TEST_P(GrillasNumeros, ElTextoEsLoQueVeLaGrilla)
{
    GrillaArticulos g;
    g.SetRows(4);
    QSignalSpy cambios(&g, &QAbstractItemModel::dataChanged);
    g.SetNumero(1, 2, 3.25);
    g.SetImporte(2, 2, Importe::DeCrudo(25000));
    g.SetNumero(3, 2, 1.5);
    EXPECT_EQ(cambios.count(), 3);
    g.SetNumero(1, 2, 3.25);
    EXPECT_EQ(cambios.count(), 3) << "the same number again changes nothing";
    const QString tres = TextoNumero(3.25);
    EXPECT_EQ(g.data(g.index(1, 2)).toString(), tres);
    EXPECT_EQ(g.FilaTextos(2).value(2), TextoImporte(Importe::DeCrudo(25000)));
    EXPECT_EQ(g.BuscaFila(2, tres), 1);
    g.MueveA(1, 2);
    g.SetRowSel(3);
    g.Sort(1);
    EXPECT_EQ(g.ImporteEn(1, 2), Importe::DeCrudo(15000));
    EXPECT_EQ(g.ImporteEn(2, 2), Importe::DeCrudo(25000));
    EXPECT_EQ(g.ImporteEn(3, 2), Importe::DeCrudo(32500));
    CopiaCelda(g, 3, 2, 7);
    EXPECT_TRUE(g.ValorEn(3, 7));
    EXPECT_EQ(g.TextMatrix(3, 7), tres);
    g.SetTextMatrix(3, 2, "7");
    EXPECT_FALSE(g.ValorEn(3, 2));
    EXPECT_EQ(g.ImporteEn(3, 2), Importe(7));
    g.SetTextMatrix(2, 2, g.TextMatrix(2, 2));
    EXPECT_TRUE(g.ValorEn(2, 2)) << "its own text written again keeps the number";
    g.Clear();
    EXPECT_FALSE(g.ValorEn(3, 7));
    EXPECT_EQ(g.TextMatrix(3, 7), "");
}

INSTANTIATE_TEST_SUITE_P(Regiones, GrillasNumeros, ::testing::Values("es_AR", "en_US"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param).substr(0, 2); });

}  // namespace
