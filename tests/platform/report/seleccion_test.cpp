/*
 * Checks how the text a caller hands to a report is read: the selection into conditions, the sort
 * order into fields, the named formulas into values, and the wildcard patterns of LIKE. A
 * selection is read whole or refused with an error, whereas a sort entry that cannot be read is
 * just left out.
 */
#include "platform/report/seleccion.h"

#include <gtest/gtest.h>

using platform::report::Formulas;
using platform::report::LeeOrden;
using platform::report::Seleccion;

namespace {

struct CasoSeleccion {
    const char* formula;
    const char* leida;  // conditions as "Tabla.Campo op [valor]" joined by "; ", or "ERROR"
};

// Brackets make trailing blanks visible, as in [FC  ], and a final # marks a value that was not
// written in quotes.
QString Describe(const Seleccion& s)
{
    QStringList r;
    for (const auto& c : s.Condiciones)
        r << c.Tabla + '.' + c.Campo + ' ' + c.Operador + " [" + c.Valor + ']' + (c.EsTexto ? "" : "#");
    return r.join("; ");
}

TEST(SeleccionTest, LeeLasFormulasDeLosComprobantes)
{
    // Besides plain comparisons, the table fixes some conversions: false is read as the number 0,
    // the pieces '*' + 'C' + '*' are joined into *C*, balanced parentheses disappear, and names
    // keep the case they were written in.
    const CasoSeleccion casos[] = {
        {"", ""},
        {"   ", ""},
        {" {V_MV_CPTE.TC} = 'FC  ' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000012B' AND {V_MV_CPTE.IDCOMPLEMENTO} = 0",
         "V_MV_CPTE.TC = [FC  ]; V_MV_CPTE.IDCOMPROBANTE = [000100000012B]; V_MV_CPTE.IDCOMPLEMENTO = [0]#"},
        {" {V_MA_ARTICULOS.TALLEDEFAULT} LIKE '*' + 'C' + '*' ", "V_MA_ARTICULOS.TALLEDEFAULT LIKE [*C*]"},
        {"({v_mv_cpte.tc} = 'OT') and ({V_MV_CPTE.IDCOMPROBANTE} = 'X' )",
         "v_mv_cpte.tc = [OT]; V_MV_CPTE.IDCOMPROBANTE = [X]"},
        {"{VT_RESERVAS.Finalizada}=false AND {VT_RESERVAS.IdReserva}=12",
         "VT_RESERVAS.Finalizada = [0]#; VT_RESERVAS.IdReserva = [12]#"},
        {"{MV_ASIENTOS.NUMERO ASIENTO} = 125 AND {MV_ASIENTOS.MES_OPERATIVO} <> -3.5",
         "MV_ASIENTOS.NUMERO ASIENTO = [125]#; MV_ASIENTOS.MES_OPERATIVO <> [-3.5]#"},
        // A doubled apostrophe is one apostrophe of the value, never its end.
        {"{V_MV_CPTE.NOMBRE} = 'O''Higgins'' AND {X.Y} = '''", "V_MV_CPTE.NOMBRE = [O'Higgins' AND {X.Y} = ']"},
        // What is not a list of conditions joined by AND is refused.
        {"{V_MV_CPTE.TC} = 'FC' OR 1=1", "ERROR"},
        {"{V_MV_CPTE.TC} = 'FC'; DELETE FROM V_MV_CPTE", "ERROR"},
        {"{V_MV_CPTE.TC} = 'FC", "ERROR"},
        {"{V_MV_CPTE.TC]} = 'FC'", "ERROR"},
        {"{V_MV_CPTE.TC--} = 'FC'", "ERROR"},
        {"{TC} = 'FC'", "ERROR"},
        {"{V_MV_CPTE.TC} = FC", "ERROR"},
        {"({V_MV_CPTE.TC} = 'FC'", "ERROR"},
    };
    for (const auto& c : casos) {
        QString error;
        const auto s = Seleccion::Lee(QString::fromUtf8(c.formula), &error);
        const QString leida = s ? Describe(*s) : QStringLiteral("ERROR");
        EXPECT_EQ(leida.toStdString(), c.leida) << c.formula;
        // Holds in both directions: a refusal must explain itself, and a formula that was read
        // must leave no error.
        EXPECT_EQ(s.has_value(), error.isEmpty()) << c.formula;
    }
}

TEST(SeleccionTest, CondicionesPorTablaYValor)
{
    // Tables and fields are matched without regard to case, so Aux_MV_CPte and AUX_MV_CPTE count
    // as one table with two conditions. The bar in PC|ANA is just part of the value.
    const auto s = Seleccion::Lee("{Aux_MV_CPte.USUARIO} = 'PC|ANA' AND {V_MV_CPTE.TC} = 'FC' AND {AUX_MV_CPTE.TC} = 'FC'");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->De("AUX_MV_CPTE").size(), 2);
    EXPECT_EQ(s->Valor("aux_mv_cpte", "usuario").value_or("-").toStdString(), "PC|ANA");
    // USUARIO is only filtered on the other table, and a lookup does not cross over.
    EXPECT_FALSE(s->Valor("V_MV_CPTE", "USUARIO"));
}

TEST(SeleccionTest, OrdenYFormulas)
{
    // Two of the five entries survive: the blank one, the one with text after its brace and the
    // one without braces are skipped.
    const auto orden = LeeOrden({"", "+{V_Mv_CpteInsumos.Id}", "-{AUX_MV_CPTE.ID}", "{X.Y}; DROP", "basura"});
    ASSERT_EQ(orden.size(), 2);
    EXPECT_EQ(orden[0].Campo.toStdString(), "Id");
    EXPECT_TRUE(orden[0].Ascendente);
    EXPECT_FALSE(orden[1].Ascendente);

    Formulas f;
    EXPECT_FALSE(f.Agrega(""));
    EXPECT_TRUE(f.Agrega("NombreEmpresa = 'Hotel O''Higgins'"));
    // The name may contain a blank and is trimmed before the equals sign.
    EXPECT_TRUE(f.Agrega("Condicion IVA= 'IVA:Responsable Inscripto'"));
    EXPECT_TRUE(f.Agrega("Telefono= 'Telefono:'"));
    EXPECT_EQ(f.Valor("nombreempresa").toStdString(), "Hotel O'Higgins");
    EXPECT_EQ(f.Valor("CONDICION IVA").toStdString(), "IVA:Responsable Inscripto");
    EXPECT_EQ(f.Valor("Telefono").toStdString(), "Telefono:");
    EXPECT_FALSE(f.Tiene("CUIT"));
}

TEST(SeleccionTest, Patrones)
{
    // The asterisk also stands for nothing at all, so "c" alone matches *C*, and case is ignored;
    // the question mark takes exactly one character, here the point.
    EXPECT_TRUE(platform::report::CoincidePatron("BC", "*C*"));
    EXPECT_TRUE(platform::report::CoincidePatron("c", "*C*"));
    EXPECT_FALSE(platform::report::CoincidePatron("B", "*C*"));
    EXPECT_TRUE(platform::report::CoincidePatron("A.B", "A?B"));
    EXPECT_FALSE(platform::report::CoincidePatron("AxxB", "A.B"));
}

}  // namespace
