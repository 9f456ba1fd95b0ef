// A line's quantity in its article's base unit, and the units a stored line
// gives back to its row.
#include "platform/lib/importe.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"
#include "vouchers/unidadeslinea.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using platform::lib::Importe;
using platform::lib::Regional;
using namespace vouchers;

class UnidadesDeLineaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previo_ = Regional::Locale();
        Regional::EstableceLocale(QLocale(QStringLiteral("es_AR")));
    }
    void TearDown() override { Regional::EstableceLocale(previo_); }
    QLocale previo_;
};

// The unit, base unit, coefficient and operator of a line of 3, and what
// the 3 stand for in the base unit.
TEST_F(UnidadesDeLineaTest, LaCantidadEnUnidadBase)
{
    struct Caso {
        const char* unidad;
        const char* base;
        const char* coeficiente;
        const char* operador;
        const char* cantidadBase;
    };
    const Caso casos[] = {
        {"CJ", "UN", "12", "*", "36"},     // a box of 12 bottles
        {"cj ", "UN", "12", "*", "36"},
        {"UN", "UN", "12", "*", "3"},      // back in its base unit, the old coefficient left
        {"un", "UN", "12", "*", "3"},
        {"CJ", "", "12", "*", "3"},        // no base unit: the line's unit counts
        {"DOC", "UN", "12", "/", "0,25"},  // twelve of the line's unit make one of the base
        {"DOC", "UN", "7", "/", "0,4286"},
        {"CJ", "UN", "0", "*", "3"},       // an equivalence without a coefficient
        {"CJ", "UN", "", "*", "3"},
        {"CJ", "UN", "0,5", "*", "1,5"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.unidad) + "/" + c.base + "/" + c.coeficiente + c.operador);
        GrillaArticulos g;
        g.SetTextMatrix(1, ColArt::Codigo, QStringLiteral("BAR002"));
        g.SetTextMatrix(1, ColArt::UD, QString::fromLatin1(c.unidad));
        g.SetTextMatrix(1, ColArt::UnidadBase, QString::fromLatin1(c.base));
        g.SetTextMatrix(1, ColArt::AuxCoeficiente, QString::fromLatin1(c.coeficiente));
        g.SetTextMatrix(1, ColArt::AuxTipoCoeficiente, QString::fromLatin1(c.operador));
        g.SetTextMatrix(1, ColArt::Cantidad, QStringLiteral("3"));
        const UnidadesDeLinea u = UnidadesLinea(g, 1);
        EXPECT_EQ(TextoImporte(u.cantidadBase), QString::fromLatin1(c.cantidadBase));
        EXPECT_EQ(u.equivalencia, *c.coeficiente ? QString::fromLatin1(c.coeficiente) : QStringLiteral("1"));
        PoneCantidadBase(g, 1);
        EXPECT_EQ(g.TextMatrix(1, ColArt::CantidadBase), QString::fromLatin1(c.cantidadBase));
        EXPECT_EQ(g.TextMatrix(1, ColArt::UnidadBase), *c.base ? QString::fromLatin1(c.base) : QString::fromLatin1(c.unidad).trimmed());
    }
}

// A stored row gives its line the base unit, the coefficient and, from the
// figures it stored, how the coefficient applies; a row of an older save
// (no base unit, no coefficient) gives the line's own unit, 1 and "*".
TEST_F(UnidadesDeLineaTest, UnaFilaGuardadaDevuelveSusUnidades)
{
    struct Caso {
        const char* unidad;
        const char* base;
        double equiv, cantidadUD, cantidad;
        const char* baseEnFila;
        const char* coeficiente;
        const char* operador;
    };
    const Caso casos[] = {
        {"CJ", "UN", 12, 24, 2, "UN", "12", "*"},
        {"DOC", "UN", 12, 0.25, 3, "UN", "12", "/"},
        {"CJ", "UN", 12, 0, 0, "UN", "12", "*"},
        {"UN", "", 0, 0, 2, "UN", "1", "*"},
        {"UN", "UN", 1, 2, 2, "UN", "1", "*"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.unidad);
        GrillaArticulos g;
        g.SetTextMatrix(1, ColArt::UD, QString::fromLatin1(c.unidad));
        RestauraUnidades(g, 1, QString::fromLatin1(c.base), c.equiv, c.cantidadUD, c.cantidad);
        EXPECT_EQ(g.TextMatrix(1, ColArt::UnidadBase), c.baseEnFila);
        EXPECT_EQ(g.TextMatrix(1, ColArt::AuxCoeficiente), c.coeficiente);
        EXPECT_EQ(g.TextMatrix(1, ColArt::AuxTipoCoeficiente), c.operador);
        // And back: the quantity the row stored in the base unit.
        g.SetNumero(1, ColArt::Cantidad, c.cantidad);
        if (c.cantidad != 0 && c.equiv != 0) {
            EXPECT_EQ(UnidadesLinea(g, 1).cantidadBase, Importe::DeDouble(c.cantidadUD));
        }
    }
}

}  // namespace
