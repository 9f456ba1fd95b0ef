/*
 * Prints vouchers through tables::ImprimeEnComandera and compares the bytes that arrive at a test
 * serial terminal with the ticket expected. The fixture freezes the print time, sets the C locale,
 * points COM2 at the terminal and stores one voucher with six lines. Each printing test then
 * writes its own Comanderas.cfg, prints, and reads the terminal, or checks the message shown when
 * nothing could be printed. The expected tickets are put together from small byte helpers, so a
 * change in the layout shows up as a difference in one piece.
 */
#include "startup/startup_fixture.h"

#include "tables/imprimeencomandera.h"

#include "platform/lib/archivoini.h"
#include "platform/lib/archivoregistros.h"
#include "platform/lib/importe.h"
#include "platform/serial/puertoserie.h"
#include "stationfiles/archivosestacion.h"
#include "support/terminalserie.h"
#include "startup/modglobal.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cerrno>

using platform::lib::Importe;
using R = stationfiles::RegistroComandera;

namespace {

// ESC/POS pieces and lines as the printer must receive them.
const QByteArray AC("\x1b\x21\x20\x0d\x1b\x61\x01", 7);
// The length is given explicitly because the sequence holds a zero byte; without it QByteArray
// would stop there and drop the rest. In ESC/POS the third byte is the print mode and the last one
// the alignment: 0 left, 1 centre, 2 right.
const QByteArray NC("\x1b\x21\x00\x0d\x1b\x61\x01", 7);
const QByteArray ND("\x1b\x21\x00\x0d\x1b\x61\x02", 7);
const QByteArray NI("\x1b\x21\x00\x0d\x1b\x61\x00", 7);
const QByteArray AD("\x1b\x21\x20\x0d\x1b\x61\x02", 7);
// Paper cut. It ends in a zero byte, so the length 3 is needed here too.
const QByteArray CORTE("\x1d\x56\x00", 3);
QByteArray L(const char* texto) { return QByteArray(texto) + '\n'; }
// n line feeds in a row. The expected tickets keep runs such as V(2) + V(3) apart to follow the
// parts of the ticket; only their sum reaches the comparison.
QByteArray V(int n) { return QByteArray(n, '\n'); }
// A priced line: 24 characters of description, "$ ", the amount in 7.
QByteArray P(const QString& descripcion, const char* monto)
{
    // The line is 24 + 2 + 7 = 33 characters wide. A longer description is cut and a shorter one
    // padded, while an amount is only padded: "37.50" becomes "  37.50". An amount of more than 7
    // characters would widen the line.
    return (descripcion.left(24).leftJustified(24) + "$ " + QString(monto).rightJustified(7)).toLatin1() + '\n';
}

// Holds the terminal, the stored voucher and the helpers that write printer records. The tests in
// it run once for each database engine.
class Comandera : public startuptest::BaseConFixture {
protected:
    void SetUp() override
    {
        BaseConFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so the failure has to be
        // checked here before anything uses the database.
        if (HasFatalFailure()) return;
        // Kept for TearDown, since the locale is set for the whole program and would otherwise
        // leak into later tests.
        localePrevio = platform::lib::Regional::Locale();
        // The expected amounts are written with a decimal point, as in "12.50"; a locale with a
        // decimal comma would break every comparison.
        platform::lib::Regional::EstableceLocale(QLocale::c());
        // Fixes the moment printed in the heading, "13/12/26 18:30".
        tables::EstableceMomentoImpresion(QDateTime(QDate(2026, 12, 13), QTime(18, 30)));
        ASSERT_FALSE(terminal.Ruta().isEmpty());
        // Maps the port name used by the printer records to the terminal's device. COM5 and COM9
        // get no such entry here, so a ticket sent to a wrong record doesn't reach the terminal.
        ASSERT_TRUE(platform::lib::ArchivoIni::EscribeIni(platform::lib::ArchivoIni::ArchivoEstacion(),
                                                          platform::serial::SeccionPuertos(), "COM2", terminal.Ruta()));
        // The name is longer than the heading has room for: the tickets show "ROBERTO CARLOS".
        Ejecuta("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('7', 'ROBERTO CARLOS GUTIERREZ')");
        // The amount 63 is what the voucher ticket prints as its total, and it matches the lines
        // below: 37.50 + 6 + 12.50 + 5 + 0 + 2.
        Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, NOMBRE, IDVENDEDOR, TRANSPORTE, IMPORTE) "
                "VALUES ('PE', '000100001234X', 0, 'PEREZ JUAN', '7', '101', 63)");
        // TALLEDEFAULT decides where a line is sent: C goes to the kitchen and b to the bar. The
        // lower case b is deliberate test data, as the bar ticket must still list the beer.
        Ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, PESABLE, TALLEDEFAULT) VALUES "
                "('MILA', 'MILANESA', 0, 'C'), ('CERV', 'CERVEZA', 0, 'b'), ('QUESO', 'QUESO', 1, 'C'), "
                "('LARGA', 'LARGA', 0, 'C')");
        // Kitchen: 3 less 1 prepared; none prepared yet (no value); weighed;
        // a long description; a line of quantity 0. Bar: nothing sent yet.
        // The last line's article has no row.
        Ejecuta("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, CANTIDAD, "
                "CANTIDADPREPARADA, CANTIDADAFACTURAR, IMPORTE) VALUES "
                "('PE', '000100001234X', 0, 'MILA', 'MILANESA NAPOLITANA', 3, 1, 0, 12.5), "
                "('PE', '000100001234X', 0, 'CERV', 'CERVEZA', 2, NULL, NULL, 3), "
                "('PE', '000100001234X', 0, 'QUESO', 'QUESO DE CAMPO', 1.25, NULL, 0, 10), "
                "('PE', '000100001234X', 0, 'LARGA', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ12', 1, 0, 0, 5), "
                "('PE', '000100001234X', 0, 'MILA', 'SIN CARGO', 0, 0, 0, 4), "
                "('PE', '000100001234X', 0, 'NOEXISTE', 'VARIOS', 1, 0, 0, 2)");
    }
    // Undoes the two program-wide settings before the base class takes down its own part.
    void TearDown() override
    {
        tables::EstableceMomentoImpresion(QDateTime());
        platform::lib::Regional::EstableceLocale(localePrevio);
        BaseConFixture::TearDown();
    }
    // Comanderas.cfg with these records.
    void Archivo(const QList<QByteArray>& registros)
    {
        // Opening for writing empties the file, so each call replaces the printers of the one
        // before. The file is closed when f goes out of scope, before the test prints.
        QFile f(datos.filePath(R::Archivo));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QByteArray& r : registros) f.write(r);
    }
    // A printer of this station; flags "SSSSSS" in the order heading 1,
    // heading 2, voucher, customer, footer, separate detail.
    static QByteArray Registro(const QString& nombre, const QString& puerto, const QString& marcas,
                               const QString& estacion = platform::lib::Estacion::EquipoUsuario())
    {
        // Fields not set below stay empty, but the list must have its full length because they are
        // set by index.
        QStringList c(R::CantidadCampos);
        c[R::Estacion] = estacion;
        c[R::NombreComandera] = nombre;
        c[R::Puerto] = puerto;
        // Ties each position of the marks to its field: "NNNSNN" turns on the customer only.
        const int campos[] = {R::ImprimeEncabezado1, R::ImprimeEncabezado2, R::ImprimeComprobante,
                              R::ImprimeCliente,     R::ImprimePie,         R::DetalleSeparado};
        for (int i = 0; i < 6; ++i) c[campos[i]] = marcas.mid(i, 1);
        c[R::Encabezado1] = "HOTEL DEMO";
        c[R::Encabezado2] = "CALLE FALSA 123";
        // Builds the fixed-width record with the program's own format, so the tests don't repeat
        // the field widths, except where one blanks the headings by offset.
        return R::Formato().Arma(c);
    }

    // The far end of COM2; what the program prints is read back from here.
    testsupport::TerminalSerie terminal;
    QLocale localePrevio;
};

// Start shared by the tickets of this voucher. It uses ND, which is initialised first because it
// is defined earlier in the same source file.
const QByteArray kInicio = ND + V(1) + L("13/12/26 18:30") + L("MESA:101  Mozo:ROBERTO CARLOS");

// With both cocina and barra false the ticket is the priced voucher; one of them true gives the
// order for that place, without prices.
struct Caso {
    const char* nombre;
    const char* marcas;
    bool cocina, barra;
    QByteArray esperado;
};

TEST_P(Comandera, EnviaLaOrdenSegunLasMarcas)
{
    // Traced: the kitchen gets 3 - 1 = 2.00 of MILANESA, and the 28-character description breaks
    // after 27, since 6 for the quantity plus 27 fill the 33 columns. In the one-line voucher
    // "[1.00 X $ 5.00] " takes 16 of the 24 description columns, so only ABCDEFGH is left of the
    // text. The footer mark adds its line to the voucher, empty here, but not to the bar order.
    // The article without a row appears on the voucher alone.
    const QList<Caso> casos = {
        // Kitchen lines still to send: the prepared one less what was sent,
        // the one never prepared, the weighed one, the long description.
        {"cocina sin marcas", "NNNNNN", true, false,
         kInicio + L("2.00  MILANESA NAPOLITANA") + L("1.25  QUESO DE CAMPO") + L("1.00  ABCDEFGHIJKLMNOPQRSTUVWXYZ1")
             + L("      2") + V(2) + AD + V(1) + V(1) + L("** COCINA **") + V(2) + V(3) + CORTE},
        {"barra con todas las marcas", "SSSSSS", false, true,
         AC + L("HOTEL DEMO") + NC + L("CALLE FALSA 123") + kInicio + ND + L("PE 000100001234X") + NI
             + L("PEREZ JUAN") + V(2) + NI + L("2.00  CERVEZA") + V(2) + AD + V(1) + V(1) + L("** BARRA **") + V(2)
             + V(3) + CORTE},
        // Every line with its price, quantity 0 and the weighed one included.
        {"comprobante con detalle aparte", "NNNNSS", false, false,
         kInicio + NI + L("[3.00 X $ 12.50]") + P("MILANESA NAPOLITANA", "37.50") + NI + L("[2.00 X $ 3.00]")
             + P("CERVEZA", "6.00") + NI + L("[1.25 X $ 10.00]") + P("QUESO DE CAMPO", "12.50") + NI
             + L("[1.00 X $ 5.00]") + P("ABCDEFGHIJKLMNOPQRSTUVWXYZ12", "5.00") + NI + L("[0.00 X $ 4.00]")
             + P("SIN CARGO", "0.00") + NI + L("[1.00 X $ 2.00]") + P("VARIOS", "2.00") + V(2) + AD
             + L("TOTAL $    63.00") + V(1) + V(2) + NC + L("") + V(3) + CORTE},
        {"comprobante en una linea", "NNNNNN", false, false,
         kInicio + P("[3.00 X $ 12.50] MILANESA NAPOLITANA", "37.50") + P("[2.00 X $ 3.00] CERVEZA", "6.00")
             + P("[1.25 X $ 10.00] QUESO DE CAMPO", "12.50") + P("[1.00 X $ 5.00] ABCDEFGHIJ", "5.00")
             + P("[0.00 X $ 4.00] SIN CARGO", "0.00") + P("[1.00 X $ 2.00] VARIOS", "2.00") + V(2) + AD
             + L("TOTAL $    63.00") + V(1) + V(2) + V(3) + CORTE},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Archivo({Registro("COCINA", "COM2", c.marcas)});
        // The printer is asked for as "cocina" and stored as "COCINA": the name is matched without
        // regard to case.
        EXPECT_TRUE(tables::ImprimeEnComandera("PE", "000100001234X", "Comandera :cocina", c.cocina, c.barra));
        const QByteArray recibido = terminal.Recibido();
        // Compared as hex so that a difference in control bytes can be read in the failure
        // message; the raw text follows it.
        EXPECT_EQ(recibido.toHex(' ').toStdString(), c.esperado.toHex(' ').toStdString())
            << recibido.toStdString();
    }
}

// A room account's ticket names the room by the number on its door, not by
// its code.
TEST_P(Comandera, LaHabitacionVaPorSuNumero)
{
    Ejecuta("INSERT INTO H_MA_HABITACIONES (IdHabitacion, Nombre, IDESTADO, idtipo, CAPACIDAD) "
            "VALUES ('   5', '105', 'OC', '   2', 2)");
    // The voucher now holds the room's code, padded with blanks as in the room's row, so 105 can
    // only come from that row's Nombre.
    Ejecuta("UPDATE V_MV_CPTE SET TRANSPORTE = '   5' WHERE IDCOMPROBANTE = '000100001234X'");
    Archivo({Registro("COCINA", "COM2", "NNNNNN")});
    EXPECT_TRUE(tables::ImprimeEnComandera("PE", "000100001234X", "Comandera :cocina", true, false));
    const QByteArray recibido = terminal.Recibido();
    EXPECT_TRUE(recibido.contains("MESA:105  Mozo:ROBERTO CARLOS")) << recibido.toStdString();
}

// A description or an observation holding printer commands (a drawer pulse,
// a form feed) reaches the printer as its text only.
TEST_P(Comandera, LosTextosNoLlevanComandos)
{
    // ESC p 0 and two more control bytes. Once the control characters are gone, the printable "p0"
    // is what remains in the text.
    const QString pulso = QString(QChar(0x1b)) + QStringLiteral("p0") + QChar(2) + QChar(2);
    // The quantity is in the condition because the voucher has two lines of MILA, and only the one
    // of 3 should change.
    Ejecuta(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET DESCRIPCION = 'MILA") + pulso + QStringLiteral("NESA") + QChar(0x0c)
            + QStringLiteral("' WHERE IDARTICULO = 'MILA' AND CANTIDAD = 3"));
    Ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET NOMBRE = 'PEREZ") + pulso + QStringLiteral("' WHERE TC = 'PE'"));
    // The fourth mark prints the customer, which carries the altered name to the ticket.
    Archivo({Registro("COCINA", "COM2", "NNNSNN")});
    EXPECT_TRUE(tables::ImprimeEnComandera("PE", "000100001234X", "Comandera :cocina", true, false));
    const QByteArray recibido = terminal.Recibido();
    EXPECT_TRUE(recibido.contains(L("2.00  MILAp0NESA"))) << recibido.toStdString();
    EXPECT_TRUE(recibido.contains(L("PEREZp0"))) << recibido.toStdString();
    // Looks for ESC followed by p and not for ESC alone, since the ticket's own alignment commands
    // begin with ESC.
    EXPECT_FALSE(recibido.contains(QByteArray("\x1bp", 2)));
    EXPECT_FALSE(recibido.contains('\x0c'));
}

// The company's data from the configuration stand in for blank heading texts; the street, number
// and town are joined into one line.
TEST_P(Comandera, EncabezadoEnBlancoTomaLosDatosDeLaEmpresa)
{
    ModGlobal::GrabaCfg("NOMBRE", "HOTEL DEL LAGO");
    ModGlobal::GrabaCfg("CALLE", "SAN MARTIN");
    ModGlobal::GrabaCfg("NUMERO", "250");
    ModGlobal::GrabaCfg("LOCALIDAD", "BARILOCHE");
    QByteArray registro = Registro("COCINA", "COM2", "SSNNNN");
    // The replacement has the same length as what it covers, so the fields that follow keep their
    // offsets in the record.
    registro.replace(412, 150, QByteArray(150, ' '));  // both heading texts blank
    registro.replace(563, 150, QByteArray(150, ' '));
    Archivo({registro});
    EXPECT_TRUE(tables::ImprimeEnComandera("PE", "000100001234X", "Comandera :COCINA", false, true));
    EXPECT_TRUE(terminal.Recibido().startsWith(AC + L("HOTEL DEL LAGO") + NC + L("SAN MARTIN 250 - BARILOCHE") + ND));
}

TEST_P(Comandera, EligeElRegistroDeEstaEstacion)
{
    // Another station's COCINA, an empty name, then this station's two
    // printers: "Comandera :" alone takes the first with a name.
    Archivo({Registro("COCINA", "COM5", "NNNNNN", "OTRO|EQUIPO"), Registro("", "COM5", "NNNNNN"),
             Registro("cocina", "COM2", "NNNNNN"), Registro("BAR", "COM5", "NNNNNN")});
    // Only the third record can print: the others are another station's, have no name, or come
    // later. The prefix is also accepted in capitals.
    EXPECT_TRUE(tables::ImprimeEnComandera("PE", "000100001234X", "COMANDERA :", true, false));
    EXPECT_TRUE(terminal.Recibido().endsWith(CORTE));
    tables::Comandera c;
    // A successful search fills c with the record found, so its port can be checked.
    EXPECT_TRUE(tables::ExisteComanderaConfigurada("BAR", c));
    EXPECT_EQ(c.Campo(R::Puerto), "COM5");
    EXPECT_FALSE(tables::ExisteComanderaConfigurada("PARRILLA", c));
}

TEST_P(Comandera, SinComanderaNoImprimeYLoInforma)
{
    // No file: no printer is configured, and the file is left behind empty
    // for the station's printers to be added.
    op.Responde(platform::ui::vbOK,
                "No se ha configurado una comandera en este equipo, verifiquelo y vuelva a intentarlo!!!");
    EXPECT_FALSE(tables::ImprimeEnComandera("PE", "000100001234X", "Comandera :COCINA", true, false));
    EXPECT_EQ(op.Preguntas().last().titulo, "Aviso al operador!!! - 7");
    ASSERT_TRUE(QFileInfo::exists(datos.filePath(R::Archivo)));
    EXPECT_EQ(QFileInfo(datos.filePath(R::Archivo)).size(), 0);
    // A file without this printer.
    Archivo({Registro("BAR", "COM2", "NNNNNN")});
    op.Responde(platform::ui::vbOK, "No se ha configurado una comandera");
    EXPECT_FALSE(tables::ImprimeEnComandera("PE", "000100001234X", "Comandera :COCINA", true, false));
    // Both scripted answers were used, which shows that each of the two failures told the
    // operator.
    EXPECT_EQ(op.Pendientes(), 0);
    // Nothing went out even though BAR sits on the working port: a missing printer is not replaced
    // by another one.
    EXPECT_TRUE(terminal.Recibido().isEmpty());
}

TEST_P(Comandera, PuertoQueNoAbreNoImprimeYLoInforma)
{
    // COM9 has no device; the message shows the field as stored.
    Archivo({Registro("COCINA", "COM9 ", "NNNNNN")});
    // The blank inside the parentheses is part of the check, as the record stores "COM9 " with it.
    op.Responde(platform::ui::vbOK, "(COM9 ) verifiquelo");
    EXPECT_FALSE(tables::ImprimeEnComandera("PE", "000100001234X", "Comandera :COCINA", true, false));
    EXPECT_EQ(op.Pendientes(), 0);
}

TEST_P(Comandera, ComprobanteInexistenteImprimeLaCabeceraYNoCuentaComoImpreso)
{
    Archivo({Registro("COCINA", "COM2", "NNNNNN")});
    op.Responde(platform::ui::vbAbort, "No se encontr");
    EXPECT_FALSE(tables::ImprimeEnComandera("PE", "000199999999X", "Comandera :COCINA", true, false));
    // The time is sent before the voucher is looked up, so it is already on paper when the search
    // fails. No table line, total or cut follows.
    EXPECT_EQ(terminal.Recibido(), ND + V(1) + L("13/12/26 18:30"));
}

// Needs no database, so it is a plain TEST and has to save and restore the locale itself.
TEST(FormateaLineaImporte, AnchoFijo)
{
    // The first case pads the description to 24 and the amount to 7. The second cuts the
    // description after "VE", and 1234.50 fills its 7 columns exactly.
    const struct {
        const char* descripcion;
        double monto;
        const char* esperado;
    } casos[] = {
        {"CAFE", 25, "CAFE                    $   25.00"},
        {"DESCRIPCION DE MAS DE VEINTICUATRO", 1234.5, "DESCRIPCION DE MAS DE VE$ 1234.50"},
    };
    const QLocale previo = platform::lib::Regional::Locale();
    platform::lib::Regional::EstableceLocale(QLocale::c());
    // EXPECT and not ASSERT, so a wrong line doesn't skip restoring the locale below.
    for (const auto& c : casos)
        EXPECT_EQ(tables::FormateaLineaImporte(c.descripcion, Importe::DeDouble(c.monto), 33), c.esperado);
    platform::lib::Regional::EstableceLocale(previo);
}

// Without this the tests written with TEST_P would not run; it creates one set of them for each
// engine the support code lists.
INSTANTIATE_TEST_SUITE_P(Motores, Comandera, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
