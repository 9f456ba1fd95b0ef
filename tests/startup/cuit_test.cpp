/*
 * Checks the validation of CUIT numbers in two stages. The first tests need no database: they try
 * the check digit and the recognition of a document type by its description. The later ones fill
 * TA_TIPODOCUMENTO on each engine and show how the two combine: the type's code leads to its
 * description, and that decides whether ValidaCUIT checks the number at all.
 */
#include "startup/cuit.h"

#include <gtest/gtest.h>

using namespace ModGlobal;

namespace {

struct CasoCuit {
    const char* numero;
    bool valido;
};

class DigitoVerificador : public ::testing::TestWithParam<CasoCuit> {};

TEST_P(DigitoVerificador, Acepta)
{
    EXPECT_EQ(DigitoVerificadorCUIT(QString::fromLatin1(GetParam().numero)), GetParam().valido) << GetParam().numero;
}

// The weights are 5, 4, 3, 2, 7, 6, 5, 4, 3, 2, and the check digit is 11 less the remainder of
// the sum by 11. For 30500010912 the sum is 64, the remainder 9 and the digit 2. Separators go
// before the length is measured, so 15 typed characters can pass. Eleven zeros leave remainder 0,
// which asks for digit 0.
INSTANTIATE_TEST_SUITE_P(
    Casos, DigitoVerificador,
    ::testing::Values(CasoCuit{"20123456786", true},      // 5*2+4*0+3*1+2*2+7*3+6*4+5*5+4*6+3*7+2*8 = 148, 11-5 = 6
                      CasoCuit{"20-12345678-6", true},    // dashes
                      CasoCuit{"20/12345678/6", true},    // slashes
                      CasoCuit{"20.123.456.78-6", true},  // points
                      CasoCuit{" 20 12345678 6 ", true},  // blanks
                      CasoCuit{"20123456787", false},     // wrong check digit
                      CasoCuit{"30500010912", true},
                      CasoCuit{"27000000006", true},      // 2*5+7*4 = 38, r 5, 11-5 = 6
                      CasoCuit{"2012345678", false},      // 10 characters
                      CasoCuit{"20123456786000", false},  // 14 characters
                      CasoCuit{"20123456786X", true},     // 12 characters: 11 valid digits and a letter
                      CasoCuit{"201234567860", true},     // a twelfth digit weighs nothing
                      CasoCuit{"", false},
                      CasoCuit{"00000000000", true}));

TEST(EsDescripcionCUIT, ReconoceLasDescripciones)
{
    // Letter case, outer blanks and the usual points do not matter, but the whole text must match:
    // "CUITS" and a doubled final point are refused below.
    for (const char* d : {"CUIT", "cuit.", " C.U.I.T. ", "C.U.I.T"})
        EXPECT_TRUE(EsDescripcionCUIT(QString::fromLatin1(d), false)) << d;
    // The second argument says whether CUIL counts as well.
    for (const char* d : {"CUIL", "c.u.i.l."}) {
        EXPECT_TRUE(EsDescripcionCUIT(QString::fromLatin1(d), true)) << d;
        EXPECT_FALSE(EsDescripcionCUIT(QString::fromLatin1(d), false)) << d;
    }
    for (const char* d : {"DNI", "", "CUITS", "C.U.I.T.."})
        EXPECT_FALSE(EsDescripcionCUIT(QString::fromLatin1(d), true)) << d;
}

}  // namespace

#include "startup_fixture.h"

namespace {

class CuitEnBase : public startuptest::BaseConFixture {};

TEST_P(CuitEnBase, TiposPorDescripcion)
{
    // Codes are stored padded to four characters; the lookups below find them with or without the
    // blanks.
    Ejecuta(QStringLiteral("INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('  96', 'DNI')"));
    Ejecuta(QStringLiteral("INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('  86', ' cuil ')"));
    Ejecuta(QStringLiteral("INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('  80', 'C.U.I.T.')"));
    EXPECT_TRUE(EsTipoDocumentoCUIT(QStringLiteral("80")));
    EXPECT_TRUE(EsTipoDocumentoCUIT(QStringLiteral("  86")));
    EXPECT_FALSE(EsTipoDocumentoCUIT(QStringLiteral("96")));
    EXPECT_FALSE(EsTipoDocumentoCUIT(QStringLiteral("99")));  // not in the table
    // The CUIL row was inserted first, so this shows that the choice goes by description and not
    // by order. The code comes back without its padding.
    EXPECT_EQ(ObtieneTipoDocumentoCUIT(), QStringLiteral("80"));  // CUIL is not taken

    EXPECT_TRUE(ValidaCUIT(QStringLiteral("20-12345678-6"), QStringLiteral("80")));
    EXPECT_FALSE(ValidaCUIT(QStringLiteral("20-12345678-7"), QStringLiteral("86")));
    EXPECT_FALSE(ValidaCUIT(QString(), QStringLiteral("80")));
    // Types other than CUIT and CUIL, and codes missing from the table, accept whatever is typed,
    // even nothing.
    EXPECT_TRUE(ValidaCUIT(QStringLiteral("cualquiera"), QStringLiteral("96")));
    EXPECT_TRUE(ValidaCUIT(QString(), QStringLiteral("99")));
}

TEST_P(CuitEnBase, SinTipoCUIT)
{
    // With no CUIT type the answer is an empty string, both before any row is added and with only
    // a DNI row.
    EXPECT_EQ(ObtieneTipoDocumentoCUIT(), QString());
    Ejecuta(QStringLiteral("INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('  96', 'DNI')"));
    EXPECT_EQ(ObtieneTipoDocumentoCUIT(), QString());
}

INSTANTIATE_TEST_SUITE_P(Motores, CuitEnBase, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
