#include "account_fixture.h"

#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"
#include "vouchers/clstotales.h"

#include <stdexcept>

using namespace accounttest;
using namespace vouchers;
using platform::lib::Importe;
namespace ui = platform::ui;

namespace {

class Cuenta : public AccountFixture {};

// A new article line: the article's columns, the price of the season of the
// operating date, the line computed, the quick total and one automatic save.
TEST_P(Cuenta, ArticleLinePricedAtTheSeasonOfTheOperatingDate)
{
    struct Caso {
        const char* fecha;
        const char* claveAlta;  // HCLASE_ALTA, "" blank
        const char* precio;     // HAB_1, list 1
    } casos[] = {
        {"15/03/2026", "3", "50000"},   // ME: class 2
        {"20/01/2026", "3", "65000"},   // AL: class 3
        {"20/01/2026", "", "65000"},    // AL, blank key: class 3 by default
        {"20/01/2026", "5", "42000"},   // AL with class 5
        {"10/05/2026", "3", "42000"},   // no calendar row: BA, class 1
        {"25/12/2026", "3", "80000"},   // ES: class 4
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.fecha) + " " + c.claveAlta);
        Cfg("HCLASE_ALTA", QString::fromLatin1(c.claveAlta));
        Construye(QString::fromLatin1(c.fecha));
        ASSERT_TRUE(Celda(1, ColArt::Codigo, "hab_1"));
        EXPECT_EQ(C(1, ColArt::Codigo), "HAB_1");
        // The list includes VAT: the price without it in 17 and 78, with it in 27 and 14.
        EXPECT_EQ(Imp(1, vouchers::ColArt::PrecioOld), I(c.precio).Entre(1.21).Redondeado(2));
        EXPECT_EQ(Imp(1, ColArt::AuxPrecioConIVA), I(c.precio));
        EXPECT_EQ(Imp(1, ColArt::Importe), I(c.precio));
        EXPECT_EQ(Imp(1, ColArt::Total), I(c.precio));
        EXPECT_EQ(guardados, 1);
    }
    EXPECT_EQ(C(1, ColArt::Descripcion), "Alojamiento habitacion simple");
    EXPECT_EQ(C(1, ColArt::UD), "NOC");
    EXPECT_EQ(C(1, ColArt::Cantidad), "1");
    EXPECT_EQ(C(1, ColArt::AuxCoeficiente), "1");
    EXPECT_EQ(C(1, ColArt::AuxTipoCoeficiente), "*");
    EXPECT_EQ(C(1, ColArt::AuxStockDisponible), "0");
    EXPECT_EQ(C(1, ColArt::Deposito), "   1");
    EXPECT_EQ(C(1, ColArt::AuxTasaIVA), "21");
    EXPECT_EQ(C(1, ColArt::AuxListaConIVA), "-1");
    EXPECT_EQ(totalMostrado, "80000,00");
}

// Column 21 holds lots only on a line whose article asks for them; any
// other line keeps there the moment it was entered, which is no lot.
TEST_P(Cuenta, LotColumnHoldsLotsOnlyOnLinesWithLots)
{
    ASSERT_TRUE(Celda(1, ColArt::Codigo, "BAR001"));
    EXPECT_FALSE(C(1, ColArt::AuxNroLote).isEmpty());
    EXPECT_EQ(C(1, ColArt::AuxPideLote), "0");

    grilla->SetTextMatrix(2, ColArt::AuxNroLote, "18/03/2026 10:00:00");  // left by an earlier article
    ASSERT_TRUE(Celda(2, ColArt::Codigo, "BAR007"));
    EXPECT_EQ(C(2, ColArt::AuxPideLote), "-1");
    EXPECT_EQ(C(2, ColArt::AuxNroLote), "");

    // The quantity asks which lots leave stock; a fraction is refused first.
    int pedidos = 0;
    cuenta->Servicios().PideSerieLote_Salidas = [&](const QString& art, const QString&, double& cant, const QString&,
                                                    const QString&, QString& lotes, QString& series, bool porLote,
                                                    bool porSerie) {
        ++pedidos;
        EXPECT_EQ(art, "BAR007");
        EXPECT_TRUE(porLote);
        EXPECT_FALSE(porSerie);
        cant = 2;
        lotes = QStringLiteral("|L-01\xC3\xBF|");
        series = QStringLiteral("|2|");
        return true;
    };
    op.Responde(ui::vbOK, "No puede fraccionar");
    EXPECT_FALSE(Celda(2, ColArt::Cantidad, "1,5"));
    EXPECT_EQ(pedidos, 0);
    ASSERT_TRUE(Celda(2, ColArt::Cantidad, "3"));
    EXPECT_EQ(pedidos, 1);
    EXPECT_EQ(C(2, ColArt::Cantidad), "2");
    EXPECT_EQ(C(2, ColArt::AuxNroSerie), "|2|");
    // A re-validation does not ask again for a line that has its lots.
    cuenta->mRevalidando = true;
    ASSERT_TRUE(Celda(2, ColArt::Cantidad, "2"));
    cuenta->mRevalidando = false;
    EXPECT_EQ(pedidos, 1);
}

// A pick whose lot list or quantities would not fit the line's row (1,000
// characters) is refused with a message: the line keeps its quantity and
// lots as they were. A list of exactly that width is taken.
TEST_P(Cuenta, LotPickThatWouldNotFitTheLineIsRefused)
{
    ASSERT_TRUE(Celda(1, ColArt::Codigo, "BAR007"));
    QString lotes, series;
    cuenta->Servicios().PideSerieLote_Salidas = [&](const QString&, const QString&, double& cant, const QString&,
                                                    const QString&, QString& l, QString& s, bool, bool) {
        cant = 2;
        l = lotes;
        s = series;
        return true;
    };
    lotes = "|" + QString(998, 'L') + "|";
    series = "|2|";
    ASSERT_TRUE(Celda(1, ColArt::Cantidad, "2"));
    EXPECT_EQ(C(1, ColArt::AuxNroLote).size(), 1000);

    for (const auto& [l, s] : {std::pair{"|" + QString(999, 'L') + "|", QString("|2|")},
                               std::pair{QString("|L1|"), "|" + QString(1000, '1') + "|"}}) {
        lotes = l;
        series = s;
        op.Responde(ui::vbOK, "la línea guarda hasta 1000");
        EXPECT_FALSE(Celda(1, ColArt::Cantidad, "3"));
        EXPECT_EQ(C(1, ColArt::Cantidad), "2");
        EXPECT_EQ(C(1, ColArt::AuxNroLote).size(), 1000);
        EXPECT_EQ(C(1, ColArt::AuxNroSerie), "|2|");
    }
    EXPECT_TRUE(op.Inesperadas().isEmpty());
}

// Without a replaced service, the quantity of a line with lots opens the
// stock pick dialog; cancelling it leaves the line's quantity as it was,
// with no lots.
TEST_P(Cuenta, QuantityOfLotLineOpensThePickDialog)
{
    ASSERT_TRUE(Celda(1, ColArt::Codigo, "BAR007"));
    const QString antes = C(1, ColArt::Cantidad);
    op.Ventana([](QObject*) { return 0; }, "FrmCargaLotesySeries");
    EXPECT_FALSE(Celda(1, ColArt::Cantidad, "2"));
    EXPECT_EQ(C(1, ColArt::Cantidad), antes);
    bool abierta = false;
    for (const auto& p : op.Preguntas())
        abierta = abierta || (p.tipo == "Ventana" && p.texto == "FrmCargaLotesySeries");
    EXPECT_TRUE(abierta);
    EXPECT_EQ(C(1, ColArt::AuxNroLote), "");
}

TEST_P(Cuenta, ArticleCodeRefusals)
{
    Ejecuta("UPDATE V_MA_ARTICULOS SET SUSPENDIDO = 1 WHERE IDARTICULO = 'BAR003'");
    Ejecuta("UPDATE V_MA_ARTICULOS SET SUSPENDIDOV = 1 WHERE IDARTICULO = 'BAR004'");
    struct Caso {
        const char* codigo;
        const char* mensaje;
        const char* descripcion;  // column 1 afterwards
    } casos[] = {
        {"NOEXISTE", "El Código Informado no es Correcto", ""},
        {"X' OR '1'='1", "El Código Informado no es Correcto", ""},
        {"BAR003", "se encuentra suspendido", "antes"},
        {"BAR004", "informado se encuentra bloqueado para ventas.", "antes"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        grilla->SetTextMatrix(1, ColArt::Descripcion, "antes");
        op.Responde(ui::vbOK, QString::fromUtf8(c.mensaje));
        EXPECT_FALSE(Celda(1, ColArt::Codigo, QString::fromLatin1(c.codigo)));
        EXPECT_TRUE(cuenta->mError);
        EXPECT_EQ(C(1, ColArt::Descripcion), QString::fromLatin1(c.descripcion));
        EXPECT_EQ(op.Preguntas().last().titulo, "Aviso al operador");
    }
    EXPECT_EQ(guardados, 0);
    // During a re-validation a blocked article on a line of quantity 0 passes.
    grilla->SetTextMatrix(1, ColArt::Cantidad, "0");
    cuenta->mRevalidando = true;
    EXPECT_TRUE(Celda(1, ColArt::Codigo, "BAR004"));
    cuenta->mRevalidando = false;
    EXPECT_EQ(guardados, 0);
    // An empty code empties the line and saves.
    EXPECT_TRUE(Celda(1, ColArt::Codigo, ""));
    EXPECT_EQ(C(1, ColArt::Cantidad), "");
    EXPECT_EQ(guardados, 1);
}

// The price list cannot be read when a line is typed: the line is refused,
// told as a read that failed, and never priced from the base list; nothing
// is saved.
TEST_P(Cuenta, ArticleLineWhosePriceCannotBeReadIsRefused)
{
    Construye(QStringLiteral("15/03/2026"));
    Ejecuta("DROP VIEW VT_MA_PRECIOS_ARTICULOS");
    op.Responde(ui::vbIgnore, "Ha ocurrido el Siguiente Error")
        .Responde(ui::vbOK, clsTotales::TextoPrecioNoLeido());
    EXPECT_FALSE(Celda(1, ColArt::Codigo, "hab_1"));
    EXPECT_TRUE(cuenta->mError);
    EXPECT_EQ(C(1, ColArt::Codigo), "");
    EXPECT_EQ(C(1, ColArt::Importe), "");
    EXPECT_EQ(guardados, 0);
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// An article that cannot be read when a line is typed is no wrong code: the
// line is refused, told as a read that failed; nothing is saved.
TEST_P(Cuenta, ArticleLineThatCannotBeReadIsRefusedAsAFailedRead)
{
    Construye(QStringLiteral("15/03/2026"));
    const QString error = testsupport::NativeExec(texto, GetParam() == "sqlite" ? "DROP TABLE V_MA_ARTICULOS"
                                                                                : "DROP TABLE v_ma_articulos CASCADE");
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    op.Responde(ui::vbIgnore, "Ha ocurrido el Siguiente Error")
        .Responde(ui::vbOK, "No se pudo leer el artículo NOEXISTE en la base de datos: vuelva a intentarlo.");
    EXPECT_FALSE(Celda(1, ColArt::Codigo, "NOEXISTE"));
    EXPECT_TRUE(cuenta->mError);
    EXPECT_EQ(C(1, ColArt::Codigo), "");
    EXPECT_EQ(guardados, 0);
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// An article row copied into the current line's hidden columns: flags,
// family, bar code, stock points, currency and cost; the weighable flag
// goes to the grid's last row, and nothing visible of the line changes.
TEST_P(Cuenta, ArticleRowIntoTheHiddenColumns)
{
    Ejecuta("UPDATE V_MA_ARTICULOS SET USALOTE = 1, PERECEDERO = NULL, USATALLE = 1, PESABLE = 1, "
            "IDFAMILIA = '  F1', CODIGOBARRA = ' 779123 ', PUNTOPEDIDO = 5, PUNTOMAXIMO = 12.5, COSTO = 600.25, "
            "CUENTACONTABLE = ' 411010002 ' WHERE IDARTICULO = 'BAR001'");
    grilla->SetRows(4);
    grilla->SetTextMatrix(1, ColArt::Deposito, "   3");
    grilla->SetTextMatrix(1, ColArt::Descripcion, "antes");
    grilla->MueveA(1, ColArt::Codigo);
    adodb::Recordset rs;
    gDB().AbrirRecordset(QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE IDARTICULO = 'BAR001'"), rs);
    ASSERT_FALSE(rs.EOF());
    cuenta->AsignaRSArtic(rs);
    EXPECT_FALSE(rs.EOF());   // the recordset is neither moved nor closed
    const struct {
        int col;
        const char* texto;
    } casos[] = {
        {ColArt::AuxCoeficiente, "1"}, {ColArt::AuxTipoCoeficiente, "*"}, {ColArt::AuxEsExento, "0"},
        {ColArt::AuxPideSerie, "0"},   {ColArt::AuxPideLote, "-1"},       {ColArt::Perecedero, "0"},
        {ColArt::PideTalle, "-1"},     {ColArt::AuxRubroArticulo, "2"},   {ColArt::AuxTipoArticulo, "2"},
        {ColArt::CuentaContable, "411010002"}, {ColArt::CodigoBarra, "779123"}, {ColArt::PuntoPedido, "5"},
        {ColArt::PuntoMaximo, "12,5"}, {ColArt::DepositoArticulo, "   3"}, {ColArt::IdFamilia, "F1"},
        {ColArt::EnComodato, "1"},     {ColArt::Moneda, "1"},             {ColArt::Cotizacion, "1"},
        {ColArt::Costo, "600,25"},
        // not written
        {ColArt::Descripcion, "antes"}, {ColArt::UD, ""}, {ColArt::Cantidad, ""}, {ColArt::Pesable, ""},
        {ColArt::AuxPrecioSinIVA, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(C(1, c.col), QString::fromLatin1(c.texto)) << c.col;
    EXPECT_EQ(C(3, ColArt::Pesable), "-1");
    EXPECT_EQ(guardados, 0);
    gDB().CierraRecordset(rs);
}

// The line's deposit: the account's, else the default deposit (never the
// default stock reason).
TEST_P(Cuenta, LineDepositFallsBackToTheDefaultDeposit)
{
    Cfg("DEPOSITODEFAULT", "   7");
    Cfg("MOTIVOSTOCKDEFAULT", "   9");
    cajas->SetTexto("IdDeposito", "");
    cuenta->RegistraCaso("IdDeposito", [](const QString&, QObject*) {});
    ASSERT_TRUE(Celda(1, ColArt::Codigo, "BAR001"));
    EXPECT_EQ(C(1, ColArt::Deposito).trimmed(), "7");
}

TEST_P(Cuenta, QuantityCell)
{
    struct Caso {
        const char* usuario;
        const char* valor;
        bool acepta;
        const char* cantidad;  // column 7 afterwards
        const char* mensaje;
    } casos[] = {
        {"admin", "abc", false, "1", "Debe ingresar un valor numerico"},
        {"admin", "3-", true, "3-", ""},
        {"admin", "-2", true, "-2", ""},
        {"operador", "-2", false, "", "No esta habilitado para ingresar cantidades en negativo"},
        {"nadie", "-2", false, "", "No esta habilitado para ingresar cantidades en negativo"},  // no row: no right
        {"admin", "1234567", true, "1234567", ""},
        {"admin", "-123456", true, "-123456", ""},
        {"admin", "12345678", false, "1", "supera la cantidad de digitos posibles. Maximo 7"},
        // The printer's quantity field takes three decimals: the quantity is
        // cut to them as typed, never rounded.
        {"admin", "1,3333", true, "1,333", ""},
        {"admin", "1.3333", true, "1,333", ""},
        {"admin", "0,99999", true, "0,999", ""},
        {"admin", "-1,3333", true, "-1,333", ""},
        {"admin", "2,5", true, "2,5", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + " " + c.valor);
        Construye(QStringLiteral("15/03/2026"), QString::fromLatin1(c.usuario));
        ASSERT_TRUE(Celda(1, ColArt::Codigo, "BAR001"));
        if (!c.acepta)
            op.Responde(ui::vbOK, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(Celda(1, ColArt::Cantidad, QString::fromLatin1(c.valor)), c.acepta);
        EXPECT_EQ(C(1, ColArt::Cantidad), QString::fromLatin1(c.cantidad));
        if (c.acepta) {
            EXPECT_EQ(editor->text(), C(1, ColArt::Cantidad));
        }
        EXPECT_EQ(guardados, c.acepta ? 2 : 1);
    }
    // 2 x 2500 = 5000; a quantity on a row without a code writes nothing but saves.
    Construye();
    ASSERT_TRUE(Celda(1, ColArt::Codigo, "BAR001"));
    ASSERT_TRUE(Celda(1, ColArt::Cantidad, "2"));
    EXPECT_EQ(Imp(1, ColArt::Total), I("5000"));
    grilla->SetRows(3);
    grilla->MueveA(2, ColArt::Cantidad);
    cuenta->Cmn().TextPropiedades(editor.get(), ColArt::Cantidad);
    editor->setText("4");
    EXPECT_TRUE(cuenta->CampoValida(editor.get()));
    EXPECT_EQ(C(2, ColArt::Cantidad), "");
    EXPECT_EQ(guardados, 3);
}

TEST_P(Cuenta, DiscountAndPriceAskTheirReason)
{
    ASSERT_TRUE(Celda(1, ColArt::Codigo, "BAR001"));
    ASSERT_TRUE(Celda(1, ColArt::Cantidad, "2"));
    // A discount: the reasons' lookup (closed without a choice), then the box.
    op.Ventana([](QObject*) { return 0; }).Escribe("Cortesia", "Ingrese el Motivo del Descuento");
    ASSERT_TRUE(Celda(1, ColArt::PorcDto, "10"));
    EXPECT_EQ(C(1, ColArt::ControladoPor), "Cortesia");
    EXPECT_EQ(Imp(1, ColArt::Total).Redondeado(2), I("4500"));
    EXPECT_EQ(op.Preguntas().last().valor, "");
    // No discount clears the reason without asking.
    ASSERT_TRUE(Celda(1, ColArt::PorcDto, "0"));
    EXPECT_EQ(C(1, ColArt::ControladoPor), "");
    EXPECT_EQ(Imp(1, ColArt::Total), I("5000"));
    // A price at the list price asks nothing; below it, the reason: a
    // cancelled reason cancels the price, a given one keeps it.
    ASSERT_TRUE(Celda(1, ColArt::Importe, "2500"));
    EXPECT_EQ(C(1, ColArt::ControladoPor), "");
    op.Ventana([](QObject*) { return 0; }).CancelaEntrada("Ingrese el Motivo del Descuento");
    EXPECT_FALSE(Celda(1, ColArt::Importe, "2000"));
    EXPECT_TRUE(cuenta->mCancelada);
    EXPECT_EQ(Imp(1, ColArt::Importe), I("2500"));
    EXPECT_EQ(Imp(1, ColArt::Total).Redondeado(2), I("5000"));
    EXPECT_EQ(guardados, 5);
    op.Ventana([](QObject*) { return 0; }).Escribe("Oferta", "Ingrese el Motivo del Descuento");
    ASSERT_TRUE(Celda(1, ColArt::Importe, "2000"));
    EXPECT_EQ(Imp(1, ColArt::Importe), I("2000"));
    EXPECT_EQ(C(1, ColArt::ControladoPor), "Oferta");
    EXPECT_EQ(Imp(1, ColArt::Total).Redondeado(2), I("4000"));
    EXPECT_EQ(cuenta->TotalizarRapido(), I("4000"));
    EXPECT_EQ(guardados, 6);
}

// A line's discount lies between 0 and 100; neither the configured maximum
// nor the discount right holds a line back (a complimentary line is free).
TEST_P(Cuenta, LineDiscountWithinItsRange)
{
    ASSERT_TRUE(Celda(1, ColArt::Codigo, "BAR001"));
    ASSERT_TRUE(Celda(1, ColArt::Cantidad, "2"));
    startup::ctx().gMaxDto = I("20");
    const struct {
        const char* valor;
        bool derecho;
        const char* mensaje;  // nullptr: accepted
    } casos[] = {
        {"150", true, "El Porcentaje debe ser >= 0 y <= 100"},
        {"-10", true, "El Porcentaje debe ser >= 0 y <= 100"},
        {"abc", true, "Debe ingresar un valor numerico"},
        {"25", true, nullptr},
        {"100", false, nullptr},
        {"10", false, nullptr},
        {"10", true, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.valor) + (c.derecho ? "" : " (no right)"));
        estado->mDescuentos = c.derecho;
        if (c.mensaje)
            op.Responde(ui::vbOK, QString::fromUtf8(c.mensaje));
        else
            op.Ventana([](QObject*) { return 0; }).Escribe("Cortesia", "Ingrese el Motivo del Descuento");
        EXPECT_EQ(Celda(1, ColArt::PorcDto, c.valor), c.mensaje == nullptr);
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        // The bill never goes below nothing, nor above the list price.
        EXPECT_GE(Imp(1, ColArt::Total), I("0"));
        EXPECT_LE(Imp(1, ColArt::Total), I("5000"));
    }
    EXPECT_EQ(Imp(1, ColArt::Total).Redondeado(2), I("4500"));
}

// A line's discount is cut as typed to the four decimals the line stores:
// the line is the one the cut percentage gives.
TEST_P(Cuenta, LineDiscountIsCutToTheFourDecimalsTheLineStores)
{
    const struct {
        const char* valor;
        const char* queda;
    } casos[] = {{"12,34567", "12,3456"}, {"33,33333", "33,3333"}, {"7,99999", "7,9999"}, {"10", "10"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        Construye();
        for (int fila : {1, 2}) {
            ASSERT_TRUE(Celda(fila, ColArt::Codigo, "BAR001"));
            ASSERT_TRUE(Celda(fila, ColArt::Cantidad, "3"));
            op.Ventana([](QObject*) { return 0; }).Escribe("Cortesia", "Ingrese el Motivo del Descuento");
            ASSERT_TRUE(Celda(fila, ColArt::PorcDto, fila == 1 ? c.valor : c.queda));
            EXPECT_EQ(C(fila, ColArt::PorcDto), c.queda);
            EXPECT_EQ(editor->text(), c.queda);
        }
        for (int col : {ColArt::Total, ColArt::TotalMostrado, ColArt::AuxImporteDescuentoArticulo})
            EXPECT_EQ(C(1, col), C(2, col)) << col;
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
}

// A price typed with more decimals than the line works out its total with
// (the amounts' configured decimals) is rounded to them as the price cell
// lays it out: the cell, the line's total and the account's total are of
// the one price.
TEST_P(Cuenta, TypedPriceIsRoundedToTheDecimalsTheLineStores)
{
    const struct {
        const char* valor;
        const char* queda;
    } casos[] = {{"1000,00499", "1000"}, {"1000.00499", "1000"}, {"999,99999", "1000"}, {"999,994", "999,99"},
                 {"999,995", "1000"},    {"1000,5", "1000,5"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        Construye();
        ASSERT_TRUE(Celda(1, ColArt::Codigo, "BAR004"));
        ASSERT_TRUE(Celda(1, ColArt::Cantidad, "7"));
        op.Ventana([](QObject*) { return 0; }).Escribe("Oferta", "Ingrese el Motivo del Descuento");
        ASSERT_TRUE(Celda(1, ColArt::Importe, c.valor));
        EXPECT_EQ(Imp(1, ColArt::Importe), I(c.queda));
        EXPECT_EQ(platform::lib::FuncionesGenerales::TextoAImporte(editor->text()), I(c.queda));
        EXPECT_EQ(Imp(1, ColArt::Total).Redondeado(2), I(c.queda).Por(7).Redondeado(2));
        EXPECT_EQ(cuenta->TotalizarRapido(), Imp(1, ColArt::Total).Redondeado(2));
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
}

TEST_P(Cuenta, UnitCellConvertsThePrice)
{
    ASSERT_TRUE(Celda(1, ColArt::Codigo, "BAR002"));
    ASSERT_TRUE(Celda(1, ColArt::Cantidad, "2"));
    EXPECT_EQ(Imp(1, ColArt::Importe), I("2200"));
    // The box of 12: the inverse equivalence multiplies.
    ASSERT_TRUE(Celda(1, ColArt::UD, "cj"));
    EXPECT_EQ(C(1, ColArt::AuxCoeficiente), "12");
    EXPECT_EQ(C(1, ColArt::AuxTipoCoeficiente), "*");
    EXPECT_EQ(Imp(1, ColArt::Importe), I("26400"));
    EXPECT_EQ(Imp(1, ColArt::Total), I("52800"));
    EXPECT_EQ(C(1, ColArt::Cantidad), "2");
    EXPECT_EQ(totalMostrado, "52800,00");
    // The same unit again: nothing recomputed, still saved.
    grilla->SetTextMatrix(1, ColArt::UD, "CJ");
    ASSERT_TRUE(Celda(1, ColArt::UD, "CJ"));
    EXPECT_EQ(Imp(1, ColArt::Importe), I("26400"));
    // Back to the base unit (any case): the list price and the base unit's coefficient.
    ASSERT_TRUE(Celda(1, ColArt::UD, "un"));
    EXPECT_EQ(Imp(1, ColArt::Importe), I("2200"));
    EXPECT_EQ(C(1, ColArt::AuxCoeficiente), "1");
    EXPECT_EQ(C(1, ColArt::AuxTipoCoeficiente), "*");
    EXPECT_EQ(guardados, 5);

    struct Caso {
        const char* unidad;
        const char* mensaje;
    } casos[] = {
        {"ZZ", "La Unidad informada no existe!!!"},
        {"UN' OR '1'='1", "La Unidad informada no existe!!!"},
        {"KG", "La Unidad Informada no Tiene Equivalencias con la unidad Base"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.unidad);
        op.Responde(ui::vbOK, QString::fromLatin1(c.mensaje));
        EXPECT_FALSE(Celda(1, ColArt::UD, QString::fromLatin1(c.unidad)));
    }
    EXPECT_EQ(C(1, ColArt::AuxCoeficiente), "0.00");
    EXPECT_EQ(guardados, 5);
}

TEST_P(Cuenta, FrameRefusesBeforeTheCase)
{
    // No case for the field: accepted, nothing saved.
    QLineEdit obs;
    ui::SetDataField(&obs, "Observaciones");
    obs.setText("sin sal");
    EXPECT_TRUE(cuenta->CampoValida(&obs));
    // Required fields, by substring of the list.
    QLineEdit clase;
    ui::SetDataField(&clase, "ClasePR");
    op.Responde(ui::vbOK, "Se debe informar el Campo: ClasePR");
    EXPECT_FALSE(cuenta->CampoValida(&clase));
    QLineEdit mesa;
    ui::SetDataField(&mesa, "MESA");
    cuenta->RegistraCaso("MESA", [](const QString&, QObject*) {});
    EXPECT_TRUE(cuenta->CampoValida(&mesa));
    cuenta->mImprimiendoInforme = true;
    op.Responde(ui::vbOK, "Se debe informar el Campo: MESA");
    EXPECT_FALSE(cuenta->CampoValida(&mesa));
    cuenta->mImprimiendoInforme = false;
    // A configuration that names no VAT condition for the hotel is
    // condition 1 (start-up takes it and says nothing): no field is refused
    // for it, and the account prices a final consumer's letter B.
    Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave IN ('CONDIVA', 'CONDIVAEMPRESA')");
    ModGlobal::CargaConfiguracionGeneral(QString());
    EXPECT_TRUE(cuenta->CampoValida(&obs));
    EXPECT_FALSE(estado->mHayError);
    EXPECT_EQ(cuenta->LetraTrabajo().toStdString(), "B");
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A run-time error: Retry runs the case again, Ignore goes on, any other
// reply leaves the field refused.
TEST_P(Cuenta, RunTimeErrorLeavesTheFieldRefusedUnlessRetriedOrIgnored)
{
    int corridas = 0;
    cuenta->RegistraCaso("COMANDA", [&](const QString&, QObject*) {
        if (++corridas == 1)
            throw std::runtime_error("falla");
    });
    QLineEdit comanda;
    ui::SetDataField(&comanda, "COMANDA");
    struct Caso {
        int respuesta;
        bool acepta;
        int corridas;
    } casos[] = {{ui::vbRetry, true, 2}, {ui::vbIgnore, true, 1}, {ui::vbAbort, false, 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.respuesta);
        corridas = 0;
        op.Responde(c.respuesta, "CAMPO_VALIDA");
        EXPECT_EQ(cuenta->CampoValida(&comanda), c.acepta);
        EXPECT_EQ(cuenta->mError, !c.acepta);
        EXPECT_EQ(corridas, c.corridas);
    }
}

TEST_P(Cuenta, OperatingDate)
{
    bool habilitada = true;
    int cargas = 0;
    cuenta->Enlaces().HabilitaCuenta = [&](bool on) { habilitada = on; };
    cuenta->Enlaces().CmdSearch_Click = [&] { ++cargas; return false; };
    QLineEdit* fecha = cajas->Caja("FHOPERATIVA");
    struct Caso {
        const char* valor;
        const char* mensaje;
    } casos[] = {
        {"", "Debe informar la fecha!!!"},
        {"31/02/2026", "La Fecha Ingresada no es válida!!!"},
        {"15/03/2029", "La Fecha Ingresada no esta dentro del Rango Posible"},
        {"20/03/2026", "La fecha operativa ingresada se encuentra cerrada!!!"},
    };
    Ejecuta("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, USUARIO, FECHAHORA) VALUES ('2026-03-20 00:00:00', 1, "
            "'admin', '2026-03-21 02:00:00')");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        fecha->setText(QString::fromLatin1(c.valor));
        op.Responde(ui::vbOK, QString::fromUtf8(c.mensaje));
        EXPECT_FALSE(cuenta->CampoValida(fecha));
        EXPECT_FALSE(habilitada);
    }
    EXPECT_TRUE(op.Preguntas().last().texto.contains("Usuario: admin"));
    EXPECT_EQ(cargas, 0);
    fecha->setText("21/03/2026");
    EXPECT_TRUE(cuenta->CampoValida(fecha));
    EXPECT_TRUE(habilitada);
    EXPECT_EQ(cargas, 1);
    // Refused by the board's load.
    cuenta->Enlaces().CmdSearch_Click = [&] { return true; };
    op.Responde(ui::vbOK, "Verifique La fecha operativa !!!");
    EXPECT_FALSE(cuenta->CampoValida(fecha));
    EXPECT_EQ(guardados, 0);
}

// The walk over all lines validates every code again without saving and
// leaves the voucher total in the totals engine; the bar under the lines
// shows one figure, the quick total (quantity times price), before and
// after the walk.
TEST_P(Cuenta, TotalsOfTheAccount)
{
    ASSERT_TRUE(Celda(1, ColArt::Codigo, "BAR001"));
    ASSERT_TRUE(Celda(1, ColArt::Cantidad, "2"));
    ASSERT_TRUE(Celda(2, ColArt::Codigo, "BAR002"));
    startup::ctx().gMaxDto = I("50");
    op.Ventana([](QObject*) { return 0; }).Escribe("Amigo");
    ASSERT_TRUE(Celda(2, ColArt::PorcDto, "50"));
    EXPECT_EQ(cuenta->TotalizarRapido(), I("7200"));  // discounts do not enter
    EXPECT_EQ(totalMostrado, "7200,00");
    const int antes = guardados;
    Ejecuta("UPDATE V_MA_PRECIOS SET PRECIO1 = 9999 WHERE IDARTICULO = 'BAR001'");
    int clase = 0;
    cuenta->TotalizarDetalleArticulos(false, clase, editor.get());
    EXPECT_EQ(guardados, antes);
    EXPECT_FALSE(cuenta->mRevalidando);
    EXPECT_EQ(Imp(1, ColArt::Importe), I("2500"));  // no re-pricing
    EXPECT_EQ(cuenta->Totales().mTotal, I("6100")) << "the engine's total takes the line discount";
    EXPECT_EQ(totalMostrado, "7200,00");
    // The total is the totals engine's: the customer's gross-income
    // perception enters it on top of the demo's final prices, as the fiscal
    // printer adds it (3% of the net 6100 / 1.21).
    Ejecuta("INSERT INTO V_TA_PERCEPCION (IdPercepcion, Descripcion, Percepcion, MinimoNoImponible) VALUES ('   7', 'IIBB', 3, 0)");
    estado->mIdPercIB = "7";
    cuenta->TotalizarDetalleArticulos(false, clase, editor.get());
    EXPECT_EQ(totalMostrado, "7200,00");
    EXPECT_EQ(cuenta->Totales().mTotal, I("6251.24"));
    EXPECT_EQ(cuenta->Totales().mPercepcionIBrutos, I("151.24"));
}

TEST_P(Cuenta, GridKeys)
{
    int grabar = 0;
    cuenta->Enlaces().GrabaCuentaCompleta = [&] { ++grabar; };
    ASSERT_TRUE(Celda(1, ColArt::Codigo, "BAR001"));
    cuenta->MsflexKey(45);  // Insert below
    EXPECT_EQ(grilla->Rows(), 3);
    EXPECT_EQ(C(2, ColArt::Codigo), "");
    grilla->MueveA(2, 0);
    cuenta->MsflexKey(46);  // Delete removes the line
    EXPECT_EQ(grilla->Rows(), 2);
    grilla->MueveA(1, 0);
    cuenta->MsflexKey(46);  // the last line is emptied
    EXPECT_EQ(grilla->Rows(), 2);
    EXPECT_EQ(C(1, ColArt::Codigo), "");
    EXPECT_EQ(grabar, 2);
    cuenta->mMesaCerrada = true;  // a closed account takes no key
    cuenta->MsflexKey(45);
    cuenta->MsflexKey(46);
    EXPECT_EQ(grilla->Rows(), 2);
    EXPECT_EQ(grabar, 2);
    EXPECT_FALSE(cuenta->PuedeEditar(ColArt::Codigo));
}

TEST_P(Cuenta, CellEditorOpensAndMoves)
{
    // Cells that never open, and those that need a code or the price right.
    EXPECT_FALSE(cuenta->PuedeEditar(ColArt::Cantidad));
    EXPECT_FALSE(cuenta->PuedeEditar(ColArt::UD));
    EXPECT_TRUE(cuenta->PuedeEditar(ColArt::Codigo));
    ASSERT_TRUE(Celda(1, ColArt::Codigo, "BAR001"));
    for (int col : {ColArt::Descripcion, ColArt::Total, ColArt::TotalMostrado})
        EXPECT_FALSE(cuenta->PuedeEditar(col)) << col;
    EXPECT_TRUE(cuenta->PuedeEditar(ColArt::Importe));
    estado->mModificaPrecio = false;
    EXPECT_FALSE(cuenta->PuedeEditar(ColArt::Importe));
    estado->mModificaPrecio = true;

    struct Caso {
        bool deposito, listaPorItem, modificaPrecio, derechoPrecio;
        std::vector<std::pair<int, int>> recorrido;  // (row, col) after each Enter from (1, 0)
    } casos[] = {
        {false, false, true, true, {{1, 7}, {1, 14}, {2, 0}}},
        {true, true, true, true, {{1, 6}, {1, 2}, {1, 7}, {1, 14}, {2, 0}}},
        {false, false, false, true, {{1, 7}, {2, 0}}},
        {false, false, true, false, {{1, 7}, {2, 0}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.deposito << c.listaPorItem << c.modificaPrecio << c.derechoPrecio);
        estado->mPideDeposito = c.deposito;
        estado->mListaPorItem = c.listaPorItem;
        estado->mVentasModificaPrecio = c.modificaPrecio;
        estado->mModificaPrecio = c.derechoPrecio;
        grilla->SetRows(2);
        grilla->MueveA(1, 0);
        for (const auto& [fila, col] : c.recorrido) {
            cuenta->EditKeyCode(13);
            EXPECT_EQ(grilla->Row(), fila);
            EXPECT_EQ(grilla->Col(), col);
        }
    }
    EXPECT_EQ(grilla->Rows(), 3);  // Enter on the last row's price added a row
    cuenta->EditKeyCode(40);       // Down on the last row: nothing moves
    EXPECT_EQ(grilla->Row(), 2);
    EXPECT_EQ(grilla->Rows(), 3);
    cuenta->EditKeyCode(38);
    EXPECT_EQ(grilla->Row(), 1);
    cuenta->EditKeyCode(38);       // Up on the first line: nothing
    EXPECT_EQ(grilla->Row(), 1);
}

INSTANTIATE_TEST_SUITE_P(Motores, Cuenta, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
