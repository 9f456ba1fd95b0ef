// Page links: how the control window reads each link form, and the keyed
// references of the drill-down pages.
#include "pages/enlaces.h"

#include <gtest/gtest.h>

namespace {

using pages::EnlaceControl;

// One row of the table: the raw link, then what the reader must report for it. Action and
// cancelling are kept apart because a refused link has no action and still must not be followed.
struct CasoControl {
    const char* url;
    EnlaceControl::Accion accion;
    const char* tc;
    const char* id;
    const char* destino;
    bool cancela;
};

// Each row is read twice, once bare and once behind a folder URL, so the reader has to find the
// marker inside the text rather than expect it at the start.
TEST(EnlacesControl, CadaFormaSeLeeComoCorresponde)
{
    // The folder name holds none of the markers, so both spellings of a row must give the same
    // fields.
    const QString carpeta = QStringLiteral("file:///tmp/recepcion-0/");
    // In "ACCIONTKFC_FP_CpteOrigen_000100000012X" the text glued to ACCION is the target TKFC, FP
    // is the source type and the rest is the id. In the lower-case row the target comes back as
    // "FC" while the source type stays "fp" as written. Refused rows still report the type and id
    // that could be read.
    const CasoControl casos[] = {
        {"ACCION_CB_CpteOrigen_000100000005X", EnlaceControl::EditarAsiento, "CB", "000100000005X", "", true},
        {"ACCIONTKFC_FP_CpteOrigen_000100000012X", EnlaceControl::Convertir, "FP", "000100000012X", "TKFC", true},
        {"ACCIONTK_FP_CpteOrigen_999900000042X", EnlaceControl::Convertir, "FP", "999900000042X", "TK", true},
        {"accionfc_fp_cpteorigen_999900000042X", EnlaceControl::Convertir, "fp", "999900000042X", "FC", true},
        // The id of a command link is cut at 13 characters.
        {"ACCION_CBCT_CpteOrigen_000100000005Xsobrante", EnlaceControl::EditarAsiento, "CBCT", "000100000005X", "", true},
        {"_TCorigen_FC_CpteOrigen_000200001234A", EnlaceControl::Abrir, "FC", "000200001234A", "", true},
        // The page file and the blank page pass.
        {"Truf_CtrolCptes.htm", EnlaceControl::Ninguna, "", "", "", false},
        {"about:blank", EnlaceControl::Ninguna, "", "", "", false},
        // A marker whose type or id has not the known shape: refused, nothing runs.
        {"_TCorigen_XX_CpteOrigen_000200001234A", EnlaceControl::Ninguna, "XX", "000200001234A", "", true},
        {"_TCorigen_FC_CpteOrigen_0002'; DROP", EnlaceControl::Ninguna, "FC", "0002'; DROP", "", true},
        {"ACCION_CB_CpteOrigen_", EnlaceControl::Ninguna, "CB", "", "", true},
        {"ACCION_CB", EnlaceControl::Ninguna, "", "", "", true},
    };
    for (const CasoControl& c : casos) {
        for (const QString& url : {QString::fromLatin1(c.url), carpeta + QString::fromLatin1(c.url)}) {
            SCOPED_TRACE(url.toStdString());
            const EnlaceControl e = pages::LeeEnlaceControl(url);
            EXPECT_EQ(e.accion, c.accion);
            EXPECT_EQ(e.TC, QString::fromLatin1(c.tc));
            EXPECT_EQ(e.IdComprobante, QString::fromLatin1(c.id));
            EXPECT_EQ(e.TCDestino, QString::fromLatin1(c.destino));
            // Cancela() cannot be replaced by a test for Ninguna: the page file and a malformed
            // command both give Ninguna, yet the first must load and the second must be stopped.
            EXPECT_EQ(e.Cancela(), c.cancela);
        }
    }
    // The 13 characters of the id split by position: 0003 is the branch (4), 00000077 the number
    // (8) and B the letter (1).
    const EnlaceControl a = pages::LeeEnlaceControl("_TCorigen_TK_CpteOrigen_000300000077B");
    EXPECT_EQ(a.Sucursal, "0003");
    EXPECT_EQ(a.Numero, "00000077");
    EXPECT_EQ(a.Letra, "B");
}

// Feeds the writer's output back to the reader, so a change of spelling on one side alone fails
// here.
TEST(EnlacesControl, LoQueSeEscribeSeLeeIgual)
{
    // Stored types come blank-padded; the link carries the code alone.
    const QString e = pages::EnlaceOrigen(pages::kAccionTKFC, "FP  ", "999900000042X");
    // "FP  " has to lose its blanks before it goes between the underscores; the literal pins the
    // exact text, which the round trip below could not do.
    EXPECT_EQ(e, "ACCIONTKFC_FP_CpteOrigen_999900000042X");
    const EnlaceControl l = pages::LeeEnlaceControl(e);
    EXPECT_EQ(l.accion, EnlaceControl::Convertir);
    EXPECT_EQ(l.TCDestino, "TKFC");
    // The HREF is quoted and escaped: no value ends the attribute.
    EXPECT_EQ(pages::Href("_TC_FC\"><script>"), "\"_TC_FC&quot;&gt;&lt;script&gt;\"");
    // The caption is escaped as well as the link, so "<b>" shows as text and opens no tag.
    EXPECT_EQ(pages::Ancla("ACCION_FC_CpteOrigen_000100000001A", "<b>"),
              "<A HREF=\"ACCION_FC_CpteOrigen_000100000001A\">&lt;b&gt;</A>");
}

// Checks builders and reader together: the keys given to a builder must come back field by field.
TEST(EnlacesClave, CamposYCuentas)
{
    // The marker in inicio and the flag in letraFija go unchanged to LeeEnlaceClave; the remaining
    // strings are the expected parts, with cuenta empty when the link names no account.
    struct Caso { QString url; bool letraFija; const char* inicio; QString tc, suc, num, letra, cuenta; };
    // The first four links come from the builders, so an error made alike in builder and reader
    // would pass. The last one is written out by hand and fixes the accepted spelling on its own.
    const Caso casos[] = {
        {pages::EnlaceVoucherCuenta("CB", "0001", "00000005", "X", ""), true, pages::kTC, "CB", "0001", "00000005", "X", ""},
        {pages::EnlaceVoucherCuenta("FC", "0001", "00000007", "A", "112010001"), false, pages::kTC, "FC", "0001",
         "00000007", "A", "112010001"},
        {pages::EnlaceVoucher("TK", "0002", "00000009", "B"), false, pages::kTC, "TK", "0002", "00000009", "B", ""},
        {pages::EnlaceAsientoCuenta("FC", "0001", "00000007", "A", "1120"), false, pages::kVerAsientoTC, "FC", "0001",
         "00000007", "A", "1120"},
        // The pending-entries page's spelling matches without regard to case.
        {"_VER_ASIENTOTC_FC_SUCURSAL_0001_NUMERO_00000007_LETRA_A_Cabcuenta_99", false, pages::kVerAsientoTC, "FC",
         "0001", "00000007", "A", "99"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.url.toStdString());
        const pages::EnlaceClave e = pages::LeeEnlaceClave(c.url, c.inicio, c.letraFija);
        EXPECT_EQ(e.TC, c.tc);
        EXPECT_EQ(e.Sucursal, c.suc);
        EXPECT_EQ(e.Numero, c.num);
        EXPECT_EQ(e.Letra, c.letra);
        EXPECT_EQ(e.Cuenta, c.cuenta);
    }
    // "_VER_ASIENTOTC_" holds no "_TC_", "_TCorigen_" neither.
    EXPECT_FALSE(pages::Tiene(pages::EnlaceAsiento("FC", "0001", "00000007", "A"), pages::kTC));
    // A search for the voucher marker must miss these links, or an entry link would be read as a
    // voucher link. Here "_TC" is followed by "o" and not by an underscore.
    EXPECT_FALSE(pages::Tiene("_TCorigen_FC_CpteOrigen_000100000001A", pages::kTC));
}

// A type finds its group whatever its case and trailing blanks, as "tkfc" and "NP  " show, but as
// a whole code: "FC NC" contains the known FC and still belongs to no group.
TEST(EnlacesClave, GruposDeTipos)
{
    using pages::GrupoTipo;
    const std::pair<const char*, GrupoTipo> casos[] = {
        {"FC", GrupoTipo::Ventas},     {"tkfc", GrupoTipo::Ventas},    {"NP  ", GrupoTipo::Ventas},
        {"FCC", GrupoTipo::Compras},   {"CBCT", GrupoTipo::Cobranzas}, {"OPG", GrupoTipo::Pagos},
        {"IR", GrupoTipo::IngresoStock}, {"NCPE", GrupoTipo::SoloAsiento}, {"VJ", GrupoTipo::Ninguno},
        {"", GrupoTipo::Ninguno},      {"FC NC", GrupoTipo::Ninguno},
    };
    for (const auto& [tc, grupo] : casos)
        EXPECT_EQ(pages::GrupoDe(QString::fromLatin1(tc)), grupo) << tc;
    // A valid id has 13 characters, twelve digits and a closing letter. The three refusals below
    // each break one part of that: 12 characters, a digit in the letter's place, and a blank among
    // the digits.
    EXPECT_TRUE(pages::IdValido("000100000005X"));
    EXPECT_FALSE(pages::IdValido("00010000005X"));
    EXPECT_FALSE(pages::IdValido("0001000000051"));
    EXPECT_FALSE(pages::IdValido("0001 0000005X"));
}

}  // namespace
