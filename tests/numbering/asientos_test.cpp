/*
 * Exercises the rules for accounting entries against the demo database: the equivalent and
 * registration type of a voucher, the next entry number, whether an entry exists, and which
 * accounts receive sales VAT and withholdings. Most tests seed or overwrite a few rows and compare
 * the results with tables of cases. The next number is obtained in two ways, a full one and a
 * reading that travels with another lock's statement, and the tests hold the two to the same
 * answer wherever the reading gives one.
 */
#include "numbering/asientos.h"
#include "numeracion_fixture.h"
#include "database/db_dll.h"
#include "platform/sql/adodb.h"

#include <optional>

using numeraciontest::BaseDemo;
using numeraciontest::NombreMotor;

namespace {

class AsientosTest : public BaseDemo {
protected:
    // Inserts a row with just the columns that numbering looks at. The texts are placed between
    // quotes as they come, so they must not contain a quote. The number needs its own arg call
    // because the overload with several arguments takes only strings.
    void Asiento(const char* mes, const char* periodo, const QString& tipo, int numero, const char* tabla = "MV_ASIENTOS")
    {
        Ejecuta(QStringLiteral("INSERT INTO %1 (MES_OPERATIVO, PERIODO, TIPO_REG, [NUMERO ASIENTO]) VALUES ('%2', '%3', '%4', %5)")
                    .arg(tabla, mes, periodo, tipo)
                    .arg(numero));
    }
};

TEST_P(AsientosTest, TipoEquivalenteYTipoDeRegistracion)
{
    ast::Asientos a;
    struct Caso { const char* tc; const char* equivalente; };
    // TK is recognised in any case and with blanks around it. A code without an equivalent comes
    // back trimmed but with its case kept, so "cbfp " gives "cbfp", while PE gives an empty text.
    for (const Caso& c : {Caso{"tk", "TK"}, {" TK ", "TK"}, {"CBFP", "CBFP"}, {"cbfp ", "cbfp"}, {"PE", ""}, {"FCC", "FCC"}}) {
        SCOPED_TRACE(c.tc);
        EXPECT_EQ(a.ObtieneTCEquivalente(c.tc).toStdString(), c.equivalente);
    }
    // The equivalent is read from the configuration key EQU_TK and trimmed, so " FC " comes back
    // as "FC".
    Ejecuta("UPDATE TA_CONFIGURACION SET Valor = ' FC ' WHERE Clave = 'EQU_TK'");
    EXPECT_EQ(a.ObtieneTCEquivalente("TK").toStdString(), "FC");

    // ZZ points to a subdiary that is not defined, as opposed to QQ, which has no row at all.
    Ejecuta("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) VALUES ('ZZ', 'NO')");
    EXPECT_EQ(a.ObtieneTipoRegCont("FC").trimmed().toStdString(), "VE");
    // An unresolved type is four blanks, not an empty text. The numbering test below uses the same
    // four blanks as a type.
    EXPECT_EQ(a.ObtieneTipoRegCont("QQ").toStdString(), "    ");   // type without a subdiary
    EXPECT_EQ(a.ObtieneTipoRegCont("ZZ").toStdString(), "    ");   // subdiary that does not exist
}

// The next entry number, with the series shared with the cost-centre entries.
TEST_P(AsientosTest, ProximoNumeroDeAsiento)
{
    // An older way of storing a blank type. Rows with this mark, with an empty type or asked for
    // with four blanks share one series.
    const QString legado = QChar(0xFF) + QStringLiteral("RS");
    struct Caso {
        const char* nombre;
        std::vector<std::tuple<const char*, QString, int, const char*>> filas;  // month, type, number, table
        const char* tipo;
        long esperado;
    };
    // The next number is the highest in MV_ASIENTOS plus one: 41 gives 42. Cost-centre entries
    // matter only if that candidate is already taken there: with 42 and 57 present the result is
    // 57 + 1 = 58, but with 57 alone it stays 42. Months 3 and 03 are the same month.
    const Caso casos[] = {
        {"serie vacia", {}, "VE", 1},
        {"sigue al mayor", {{"3", "VE", 41, "MV_ASIENTOS"}, {"3", "VE", 7, "MV_ASIENTOS"}}, "VE", 42},
        {"otro mes, periodo o tipo no cuentan",
         {{"3", "VE", 41, "MV_ASIENTOS"}, {"4", "VE", 90, "MV_ASIENTOS"}, {"3", "CA", 80, "MV_ASIENTOS"}}, "VE", 42},
        {"mes con cero delante", {{"03", "VE", 12, "MV_ASIENTOS"}}, "VE", 13},
        {"numero tomado por centros de costo",
         {{"3", "VE", 41, "MV_ASIENTOS"}, {"3", "VE", 42, "MV_ASIENTOSCCOSTO"}, {"3", "VE", 57, "MV_ASIENTOSCCOSTO"}}, "VE", 58},
        {"centros de costo sin ese numero",
         {{"3", "VE", 41, "MV_ASIENTOS"}, {"3", "VE", 57, "MV_ASIENTOSCCOSTO"}}, "VE", 42},
        {"tipo en blanco junta legado y vacio", {{"3", legado, 5, "MV_ASIENTOS"}, {"3", "", 3, "MV_ASIENTOS"}}, "    ", 6},
        {"tipo vacio igual", {{"3", "", 8, "MV_ASIENTOS"}, {"3", legado, 5, "MV_ASIENTOS"}}, "", 9},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The expected numbers count only the rows of the case itself, so the reset has to come
        // before the inserts.
        Reinicia();
        for (const auto& [mes, tipo, numero, tabla] : c.filas)
            Asiento(mes, "2026", tipo, numero, tabla);
        // If the period were ignored, this row would push the result to 501.
        Asiento("3", "2025", c.tipo, 500);  // another period
        // The month goes in as a number and the period with a trailing blank; both must still find
        // the rows stored as '3' or '03' and '2026'.
        const auto n = ast::Asientos().ObtieneProximoNroAsiento(3, QStringLiteral("2026 "), c.tipo);
        ASSERT_TRUE(n.has_value());
        EXPECT_EQ(*n, c.esperado);
    }
    // A month that is no number gives no entry number rather than 0.
    EXPECT_FALSE(ast::Asientos().ObtieneProximoNroAsiento(QStringLiteral("x' OR '1'='1"), 2026, "VE").has_value());
}

// The same number read in the message of another series' lock: where the
// values settle it, it is the one the full way takes; a series without its
// lock row yet, or a cost-centre entry at or above the next number, is left
// to the full way.
TEST_P(AsientosTest, ProximoNumeroLeidoConOtroBloqueo)
{
    // An empty esperado means that the values do not settle the number and the caller has to take
    // the full way.
    struct Caso {
        const char* nombre;
        std::vector<std::pair<int, const char*>> filas;  // number, table (month 3 of 2026, type VE)
        bool filaDeBloqueo;
        std::optional<long> esperado;
    };
    // The reading is stricter than the full way: a cost-centre entry at 57 leaves it without an
    // answer, although the full way gives 42 there, as the previous test shows. An entry at 30,
    // below the candidate 42, does not disturb it.
    const Caso casos[] = {
        {"serie vacia", {}, true, 1},
        {"sigue al mayor", {{41, "MV_ASIENTOS"}, {7, "MV_ASIENTOS"}}, true, 42},
        {"centros de costo por debajo", {{41, "MV_ASIENTOS"}, {30, "MV_ASIENTOSCCOSTO"}}, true, 42},
        {"centros de costo en el siguiente", {{41, "MV_ASIENTOS"}, {42, "MV_ASIENTOSCCOSTO"}}, true, std::nullopt},
        {"centros de costo encima", {{41, "MV_ASIENTOS"}, {57, "MV_ASIENTOSCCOSTO"}}, true, std::nullopt},
        {"serie sin fila de bloqueo", {{41, "MV_ASIENTOS"}}, false, std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Reinicia();
        for (const auto& [numero, tabla] : c.filas)
            Asiento("3", "2026", "VE", numero, tabla);
        Asiento("3", "2025", "VE", 500);  // another period
        // The key carries the trimmed period and the month in two digits. Deleting first keeps the
        // insert from adding a second row and ensures that the last case really has none.
        Ejecuta("DELETE FROM AUX_BLOQUEOS_NUMERACION WHERE CLAVE = 'ASIENTO|2026|03|VE'");
        if (c.filaDeBloqueo)
            Ejecuta("INSERT INTO AUX_BLOQUEOS_NUMERACION (CLAVE, USOS) VALUES ('ASIENTO|2026|03|VE', 0)");
        // Supplies the locking statement and the columns to select; running them is left to the
        // caller.
        const auto lectura = ast::Asientos().LecturaProximoNroAsiento(3, QStringLiteral("2026 "), "VE");
        ASSERT_TRUE(lectura.has_value());
        adodb::Connection& cn = gDB().gCnn;
        // Both ways must run inside one transaction, so that the full way sees the same state the
        // reading saw.
        ASSERT_TRUE(cn.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
        adodb::Recordset rs;
        // The locking statement goes ahead of the SELECT in the same message, so the values are
        // read after the lock is requested.
        ASSERT_TRUE(cn.Execute(lectura->bloqueo + QStringLiteral("\r\nSELECT ") + lectura->columnas.join(", "),
                               nullptr, adodb::adOptionUnspecified, &rs)
                        .ok());
        ASSERT_FALSE(rs.EOF());
        // ProximoNroAsientoDe receives bare values without names, so they have to keep the order
        // of lectura->columnas.
        QVariantList valores;
        for (long i = 0; i < rs.FieldCount(); ++i)
            valores << rs.Value(i);
        const auto leido = ast::Asientos::ProximoNroAsientoDe(valores);
        EXPECT_EQ(leido, c.esperado);
        // The full way, in the same transaction, agrees where the values settle it.
        const auto completo = ast::Asientos().ObtieneProximoNroAsiento(3, QStringLiteral("2026 "), "VE");
        ASSERT_TRUE(completo.has_value());
        if (leido) {
            EXPECT_EQ(*leido, *completo);
        }
        // Undoes whatever the two ways changed in the lock row and ends the transaction before the
        // next case begins its own.
        ASSERT_TRUE(cn.Execute(QStringLiteral("ROLLBACK TRANSACTION")).ok());
    }
    // A month that is no number has no series to read.
    EXPECT_FALSE(ast::Asientos().LecturaProximoNroAsiento(QStringLiteral("x' OR '1'='1"), 2026, "VE").has_value());
}

TEST_P(AsientosTest, ExisteAsiento)
{
    // Month 3 and number 125 produce the reference "03 - 000125": two digits for the month, six
    // for the number.
    Ejecuta("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, MES_OPERATIVO, PERIODO, [NUMERO ASIENTO]) "
            "VALUES ('FC', '0001', '00000123', 'A', '111010001', '3', '2026', 125)");
    Ejecuta("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA) VALUES ('OC', '0001', '00000001', 'X', '1')");
    ast::Asientos a;
    QString ref;
    EXPECT_TRUE(a.ExisteAsiento("FC", "0001", "00000123", "A", &ref));
    EXPECT_EQ(ref.toStdString(), "03 - 000125");
    // The type matches in any case, the reference may be left out with a null pointer, and a given
    // account must be one the entry has a line in; the next check fails on the account alone.
    EXPECT_TRUE(a.ExisteAsiento("fc", "0001", "00000123", "A", nullptr, "111010001", false));
    EXPECT_FALSE(a.ExisteAsiento("FC", "0001", "00000123", "A", nullptr, "411010001"));
    EXPECT_FALSE(a.ExisteAsiento("FC", "0001", "00000124", "A"));
    // The OC row inserted above is there, yet it does not count as an entry.
    EXPECT_FALSE(a.ExisteAsiento("oc", "0001", "00000001", "X"));
    EXPECT_FALSE(a.ExisteAsiento("FC", "0001' OR '1'='1", "00000123", "A"));
}

// Sales VAT accounts by VAT condition and sales reason.
TEST_P(AsientosTest, CuentasDeIvaVentas)
{
    // The distinct markers show which column each result came from. The NULL columns force the
    // fallbacks: the VAT perception takes DFI_RETPERC, and the discounts take the configured
    // account, trimmed to "DTO".
    Ejecuta("UPDATE TA_CUENTASIVA SET DFI_IVARI = 'RI', DFI_IVARNI = 'RNI', DFI_IVACF = 'CF', DFI_IVARM = 'RM', "
            "DFI_IVAREC = 'REC', V_DFI_PERCIVA = NULL, DFI_RETPERC = 'RETPERC', V_DFI_PERCIB = 'PIB', V_DFI_IMPINT = NULL, "
            "V_DFI_DESCUENTO = NULL");
    PoneCfg("CuentaDesCuentosOtorgados", " DTO ");
    PoneCfg("CuentaImpuestoInterno", nullptr);
    // The reason and the condition are stored padded to four characters, while the calls below
    // pass 7 and 6.
    Ejecuta("INSERT INTO V_TA_INPUT_VENTAS (IDMOTIVOVTA, CONDIVA, DFI_IVARI, DFI_IVARNI, V_DFI_PERCIVA, V_DFI_IMPITC) "
            "VALUES ('   7', '   6', 'M_RI', 'M_RNI', 'M_PIVA', 'M_ITC')");
    struct Caso {
        int condicion;
        const char* motivo;
        const char* esperado;   // Iva|Recargo|PercIva|PercIB|ImpInt|Descuentos|Itc
    };
    // An account found nowhere comes back as a single blank. For condition 6 with reason 7 the
    // reason's accounts win even over the general one, M_RNI instead of RI, and the columns its
    // row leaves empty keep the defaults.
    const Caso casos[] = {
        // The general sales VAT account, when filled, serves every condition.
        {1, "", "RI|REC|RETPERC|PIB| |DTO| "},
        {2, "", "RI|REC|RETPERC|PIB| |DTO| "},
        {6, "", "RI|REC|RETPERC|PIB| |DTO| "},
        {3, "", "RI|REC|RETPERC|PIB| |DTO| "},
        {5, "", "RI|REC|RETPERC|PIB| |DTO| "},
        {9, "", "RI|REC|RETPERC|PIB| |DTO| "},
        {6, "7", "M_RNI|REC|M_PIVA|PIB| |DTO|M_ITC"},
        {1, "7", "RI|REC|RETPERC|PIB| |DTO| "},   // the reason has no row for condition 1
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.condicion) + " " + c.motivo);
        const ast::CuentasVentas v = ast::Asientos().CuentaIVADF(c.condicion, c.motivo);
        const QString t = QStringList{v.Iva, v.IvaRecargo, v.PercepcionIva, v.PercepcionIB, v.ImpuestosInternos,
                                      v.Descuentos, v.Itc}.join('|');
        EXPECT_EQ(t.toStdString(), c.esperado);
    }
    // Without the general account each condition takes its own; condition 9
    // (or 0) has none.
    Ejecuta("UPDATE TA_CUENTASIVA SET DFI_IVARI = NULL");
    // Conditions 2 and 6 share an account, as do 3 and 4. The surcharge account REC does not
    // depend on the condition and is returned even for 9 and 0.
    const std::pair<int, const char*> porCondicion[] = {{1, ""}, {7, ""}, {2, "RNI"}, {6, "RNI"}, {3, "CF"},
                                                         {4, "CF"}, {5, "RM"}, {9, ""}, {0, ""}};
    for (const auto& [condicion, cuenta] : porCondicion) {
        SCOPED_TRACE(condicion);
        const ast::CuentasVentas v = ast::Asientos().CuentaIVADF(condicion, "");
        EXPECT_EQ(v.Iva.toStdString(), cuenta);
        EXPECT_EQ(v.IvaRecargo.toStdString(), "REC");
    }
    // Without default accounts only the reason's accounts come back.
    Ejecuta("DELETE FROM TA_CUENTASIVA");
    // The discount account is empty although the configuration still holds one: without the
    // defaults row, that fallback is not reached.
    const ast::CuentasVentas v = ast::Asientos().CuentaIVADF(6, "7");
    EXPECT_EQ((v.Iva + '|' + v.Descuentos + '|' + v.Itc).toStdString(), "M_RNI||M_ITC");
}

TEST_P(AsientosTest, CuentasDeRetenciones)
{
    Ejecuta("UPDATE TA_CUENTASIVA SET CB_RETIVA = 'CBIVA', CB_RETGAN = NULL, CB_RETIB = 'CBIB', CB_DESCUENTO = NULL, "
            "PG_RETIVA = NULL, PG_RETGAN = 'PGGAN', PG_RETIB = NULL, PG_DESCUENTO = 'PGDTO', CFI_RETPERC = 'FPERC', "
            "CFI_RETIBTOS = 'FIB', CFI_RETIGAN = 'FGAN'");
    PoneCfg("CuentaDesCuentosObtenidos", "OBT");
    auto texto = [](const ast::CuentasRetencion& r) {
        return QStringList{r.RetencionIva, r.RetencionIB, r.RetencionGanancias, r.Descuentos}.join('|').toStdString();
    };
    // True reads the CB_ columns and false the PG_ ones. A NULL falls back to the matching CFI_
    // column, so CB_RETGAN gives FGAN and PG_RETIVA gives FPERC; a NULL discount falls back to the
    // configured account, OBT.
    EXPECT_EQ(texto(ast::Asientos().CuentasRetenciones(true)), "CBIVA|CBIB|FGAN|OBT");
    EXPECT_EQ(texto(ast::Asientos().CuentasRetenciones(false)), "FPERC|FIB|PGGAN|PGDTO");
    Ejecuta("DELETE FROM TA_CUENTASIVA");
    // Unlike the sales accounts, the configured discount account survives here without a defaults
    // row.
    EXPECT_EQ(texto(ast::Asientos().CuentasRetenciones(true)), "|||OBT");
}

INSTANTIATE_TEST_SUITE_P(Motores, AsientosTest, ::testing::ValuesIn(testsupport::Engines()), NombreMotor);

}  // namespace
