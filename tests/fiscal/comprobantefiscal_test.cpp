/*
 * Prints stored vouchers through ImprimeComprobanteFiscal on a modelled printer and checks the
 * returned end state, the printer's journal, its ticket counter and the rows left in the database.
 * SetUp stores the station's printer record and three vouchers; a test then arms failures on the
 * model through m, queues the operator's answers in op, and only then prints. The answers have to
 * be queued before the call, because the prompts come up inside it. The journal and the counter
 * live on from one print to the next within a test, so loops over cases clear the journal or
 * compare differences.
 */
#include "fiscal/rt_prnfiscalh.h"

#include "fiscal/fiscal_fixture.h"
#include "startup/startup_fixture.h"
#include "platform/lib/archivoregistros.h"
#include "stationfiles/archivosestacion.h"
#include "startup/modglobal.h"
#include "vouchers/clstotales.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace platform::ui;
using platform::fiscal::Operacion;
using Rt_PrnFiscalH::FinImpresionFiscal;
using Rt_PrnFiscalH::PedidoFiscal;
using Rt_PrnFiscalH::ResultadoFiscal;

namespace {

// Fixture for the tests below. The printer record and the journal both live in the folder
// datos.path(), and the vouchers in the database that Ejecuta writes to, so a test changes the
// outcome by rewriting one of these before it prints.
class ComprobanteFiscal : public startuptest::BaseConFixture {
protected:
    void SetUp() override
    {
        startuptest::BaseConFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function. Without this check
        // the lines below would go on with a folder or a database that may not be ready.
        if (HasFatalFailure()) return;
        impresora = std::make_unique<fiscaltest::ImpresoraPrueba>(datos.path());
        // The model belongs to the installed control, not to this fixture: m is a borrowed
        // pointer, good until impresora is reset.
        m = &impresora->Conectada();
        Estacion("HASAR SMH/P-615F");
        // Ticket: two bottles of water, 100 in all.
        Comprobante("TK", "000100000001B", "100", {{"AGUA MINERAL", "2", "50", "0"}});
        // Ticket with a returned item.
        Comprobante("TK", "000100000002B", "20", {{"CENA", "1", "30", "0"}, {"DEVOLUCION", "-1", "10", "0"}});
        // Ticket-invoice to a monotributo customer.
        Comprobante("TKFC", "000100000003B", "100", {{"HABITACION", "1", "100", "0"}});
    }
    void TearDown() override
    {
        // The printer goes first: its destructor uninstalls the control and clears the global
        // connection code and current record, so nothing of this test reaches the next one. m must
        // not be used after this line.
        impresora.reset();
        // An answer still queued means that an expected prompt never came up, which is a failure
        // even when the end state was right.
        EXPECT_EQ(op.Pendientes(), 0);
        startuptest::BaseConFixture::TearDown();
    }

    // This station's record in Printers.Fis.
    void Estacion(const QString& modelo, const QString& anchoDescripcion = "21")
    {
        using R = stationfiles::RegistroImpresoraFiscal;
        // One empty text for each field of the record, filled by index below; fields not named
        // here stay empty.
        QStringList c(R::CantidadCampos);
        // The record is filed under the name that EquipoUsuario() gives the running process, so
        // the tests work on whatever machine runs them.
        c[R::Estacion] = platform::lib::Estacion::EquipoUsuario();
        c[R::Modelo] = modelo;
        c[R::Puerto] = "COM1";
        c[R::Velocidad] = "9600";
        c[R::AnchoDescripcion] = anchoDescripcion;
        // WriteOnly empties the file first, so a second call replaces the record instead of adding
        // one. That is how a test changes model or description width after SetUp. The text is on
        // disk when f goes out of scope, before the print call.
        QFile f(datos.path() + "/Printers.Fis");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R::Formato().Arma(c));
    }
    // The texts go into the SQL as they stand, the numbers without quotes, so they need a decimal
    // point and no thousands separator. A negative cantidad makes a returned item; exento is "1"
    // for an exempt line and "0" for a taxed one.
    struct Linea {
        QString descripcion, cantidad, importe, exento;
    };
    // A stored voucher with its article lines (prices with VAT, rate 21).
    void Comprobante(const QString& tc, const QString& id, const QString& importe, const QList<Linea>& lineas,
                     const QString& netoNoGravado = "0")
    {
        // Branch, number and letter are cut from the id by position: "000100000001B" gives "0001",
        // "00000001" and "B", so an id must have 13 characters. NETOGRAVADO is stored as 0, which
        // lets a later test tell the printer's figure from the stored one.
        Ejecuta(QString("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, "
                        "CUENTA, NOMBRE, DOMICILIO, DOCUMENTOTIPO, DOCUMENTONUMERO, CONDICIONIVA, IDVENDEDOR, "
                        "TRANSPORTE, IMPORTE, NETOGRAVADO, NETONOGRAVADO, ALICIVA, RETIBR_IMPORTE, RETIVA_IMPORTE) "
                        "VALUES ('%1', '%2', 0, '%3', '%4', '%5', '2026-03-05 00:00:00', '112010001', "
                        "'Ana Perez', 'San Martin 120', '96', '20-12345678-3', '5', '   1', '101', %6, 0, %7, 21, 0, 0)")
                    .arg(tc, id, id.left(4), id.mid(4, 8), id.right(1), importe, netoNoGravado));
        // Nothing here checks the lines against importe; the caller keeps them in step, as in 1 x
        // 30 less 1 x 10 for a total of 20. An empty list stores the heading alone, for tests that
        // insert their own lines.
        for (const Linea& l : lineas)
            Ejecuta(QString("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, "
                            "IDUNIDAD, CANTIDAD, IMPORTE, IMPORTE_S_IVA, IMPUESTOS, PORCDTO, EXENTO, ALICIVA) "
                            "VALUES ('%1', '%2', 0, 'ART', '%3', 'UN', %4, %5, %5, 0, 0, %6, 21)")
                        .arg(tc, id, l.descripcion, l.cantidad, l.importe, l.exento));
    }
    // Builds the request from the same 13-character id that Comprobante stores, cut at the same
    // positions. totales may be left null; a test passes one when it wants to compare the totals
    // engine with the row.
    ResultadoFiscal Imprime(const QString& tc, const QString& id, vouchers::clsTotales* totales = nullptr)
    {
        PedidoFiscal p;
        p.TC = tc;
        p.Sucursal = id.left(4);
        p.Numero = id.mid(4, 8);
        p.Letra = id.right(1);
        // The cash amount is 100 for each voucher printed this way, whatever its total, so the
        // voucher of 20 is paid with more than it costs.
        p.ImporteEfectivo = platform::lib::Importe(100);
        return Rt_PrnFiscalH::ImprimeComprobanteFiscal(p, totales);
    }
    // The operator is asked to switch the printer off (five times more
    // while it still answers), then to switch it on and try again.
    void PidenApagar(bool responde)
    {
        // This only queues answers, so it has to be called after those for earlier prompts have
        // been queued. A printer that still answers takes seven in all, 1 + 5 + 1; one that is
        // already off takes two.
        op.Responde(vbOK, "Apague");
        if (responde)
            for (int i = 0; i < 5; ++i) op.Responde(vbOK, "DEBE APAGAR");
        op.Responde(vbOK, "Encienda el controlador Fiscal");
    }
    // The journal's text as one string for searching. m->Diario() is something else: the file's
    // path, which the tests pass to QFile::remove.
    QString Diario() const { return impresora->Diario(); }

    // Held by pointer so that TearDown can destroy it before the base fixture is taken down.
    std::unique_ptr<fiscaltest::ImpresoraPrueba> impresora;
    platform::fiscal::ModeloImpresoraFiscal* m = nullptr;
};

// Runs one print for each way the call can end. A row arms the printer in prepara, queues the
// operator's answers in guion, and names the end state, the switched-off flag and a text that the
// journal must contain.
TEST_P(ComprobanteFiscal, EachEndStateOfTheCall)
{
    // fin and apagada are separate expectations: a printer that does not answer ends as
    // ErrorImpresora and a cancelled document as Cancelado, yet both report the printer as
    // switched off.
    struct Caso {
        const char* nombre;
        QString tc, id;
        std::function<void()> prepara;
        std::function<void()> guion;
        FinImpresionFiscal fin;
        bool apagada;
        QString enDiario;
    };
    // The lambdas reach m and op through the fixture and run later, inside the loop, so building
    // this table arms nothing. A row may leave the prompt's text out, as "return line refused"
    // does, and then fixes only the answer.
    const std::vector<Caso> casos{
        {"printed", "TK", "000100000001B", [] {}, [] {}, FinImpresionFiscal::Impreso, false, "Efectivo"},
        {"paper runs out, the operator loads it", "TK", "000100000001B", [&] { m->AgotaPapelTras(2, true); },
         [&] { op.Responde(vbOK, "FALTA PAPEL"); }, FinImpresionFiscal::Impreso, false, "Efectivo"},
        {"paper runs out, the operator gives up", "TK", "000100000001B", [&] { m->AgotaPapelTras(2); },
         [&] {
             // Giving up on paper is followed by a message naming the item that was being printed,
             // and then by the whole power-off sequence. The item's name is expected in the
             // journal although the ticket never got its number.
             op.Responde(vbCancel, "FALTA PAPEL").Responde(vbOK, "Error en Formato registro AGUA MINERAL");
             PidenApagar(true);
         },
         FinImpresionFiscal::ImpresoraApagada, true, "AGUA MINERAL"},
        {"ticket refused", "TK", "000100000001B", [&] { m->RechazaOperacion(Operacion::AbrirComprobanteFiscal); },
         [&] {
             // The same refused operation ends differently by voucher type: a TK leads to the
             // power-off sequence and ImpresoraApagada, while the TKFC in the next row gets a
             // single message, AperturaRechazada and a printer left on.
             op.Responde(vbOK, "Estado de Impresora");
             PidenApagar(true);
         },
         FinImpresionFiscal::ImpresoraApagada, true, ""},
        {"ticket-invoice opening refused", "TKFC", "000100000003B",
         [&] { m->RechazaOperacion(Operacion::AbrirComprobanteFiscal); },
         [&] { op.Responde(vbOK, "ERROR AL ABRIR EL COMPROBANTE FISCAL"); }, FinImpresionFiscal::AperturaRechazada,
         false, ""},
        {"customer refused", "TKFC", "000100000003B", [&] { m->RechazaOperacion(Operacion::DatosCliente); },
         [&] { op.Responde(vbOK, "ERROR EN LOS DATOS DEL CLIENTE"); }, FinImpresionFiscal::ClienteRechazado, false,
         ""},
        {"not answering", "TK", "000100000001B", [&] { m->Apagada(true); },
         [&] {
             // The model is already off, so the five repeated requests to switch it off do not
             // come up and only two answers follow the Abort.
             op.Responde(vbAbort, "no responde");
             PidenApagar(false);
         },
         FinImpresionFiscal::ErrorImpresora, true, ""},
        {"error after the subtotal", "TK", "000100000001B",
         [&] { m->FallaOperacion(Operacion::CerrarComprobanteFiscal); }, [&] { PidenApagar(true); },
         FinImpresionFiscal::ImpresoraApagada, true, "AGUA MINERAL"},
        // Escape on a failed item is Abort, never Ignore: no ticket without it.
        {"an item fails, Escape", "TK", "000100000001B", [&] { m->FallaOperacion(Operacion::ImprimirItem); },
         [&] {
             // The journal already holds the heading TIQUE, because the ticket was opened before
             // its first item failed. Abort therefore has an open document to deal with and goes
             // on to the power-off sequence.
             op.Escape("no completó la operación 10");
             PidenApagar(true);
         },
         FinImpresionFiscal::ErrorImpresora, true, "TIQUE"},
        // Going on without a line, a discount or a perception: the document
        // is cancelled, not closed with a total the voucher does not hold.
        {"an item fails, the operator goes on without it", "TK", "000100000002B",
         [&] { m->FallaOperacion(Operacion::ImprimirItem); },
         [&] {
             // Ignore skips the line but not the consequence: a second message names what is
             // missing, here CENA, and the document is cancelled. No power-off prompt is queued,
             // although the result still reports the printer as off.
             op.Responde(vbIgnore, "no completó la operación")
                 .Responde(vbOK, "El controlador fiscal no imprimio: CENA");
         },
         FinImpresionFiscal::Cancelado, true, "*** CANCELADO ***"},
        {"a return fails, the operator goes on without it", "TK", "000100000002B",
         [&] { m->FallaOperacion(Operacion::DevolucionRecargo); },
         [&] {
             // A line with negative quantity is sent as DevolucionRecargo and not as ImprimirItem,
             // so this row lets CENA through and fails on DEVOLUCION alone.
             op.Responde(vbIgnore, "no completó la operación")
                 .Responde(vbOK, "El controlador fiscal no imprimio: DEVOLUCION");
         },
         FinImpresionFiscal::Cancelado, true, "*** CANCELADO ***"},
        {"return line refused", "TK", "000100000002B", [&] { m->RechazaOperacion(Operacion::DevolucionRecargo); },
         [&] { op.Responde(vbOK); }, FinImpresionFiscal::Cancelado, true, "*** CANCELADO ***"},
        {"no voucher", "TK", "000100000099B", [] {},
         [&] { op.Responde(vbOK, "No se pudo encontrar el Documento que Intenta Imprimir: TK000100000099B"); },
         FinImpresionFiscal::SinComprobante, false, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Without this, a text printed by an earlier case would satisfy the search in this one.
        QFile::remove(m->Diario());
        // The counter keeps rising from case to case, so each case is judged by the difference
        // from this reading and not by an absolute number.
        const long antes = m->UltimoNumero(platform::fiscal::ModeloImpresoraFiscal::Contador::TicketB);
        c.prepara();
        c.guion();
        const ResultadoFiscal r = Imprime(c.tc, c.id);
        EXPECT_EQ(r.Fin, c.fin);
        // Every end state except Impreso counts as an error, a voucher that was not found and a
        // cancelled document included.
        EXPECT_EQ(r.HuboError, c.fin != FinImpresionFiscal::Impreso);
        EXPECT_EQ(r.Impreso(), c.fin == FinImpresionFiscal::Impreso);
        EXPECT_EQ(r.ImpresoraApagada, c.apagada);
        EXPECT_EQ(r.TC.trimmed(), c.tc);
        // Checked in each case as well as in TearDown, since a leftover answer would otherwise be
        // taken by the next case and fail there instead.
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_TRUE(Diario().contains(c.enDiario)) << Diario().toStdString();
        // A document is numbered only when it was printed to its end.
        EXPECT_EQ(m->UltimoNumero(platform::fiscal::ModeloImpresoraFiscal::Contador::TicketB) - antes,
                  c.fin == FinImpresionFiscal::Impreso && c.tc == "TK" ? 1 : 0);
        // All the cases share one printer. It is switched on again, given paper, relieved of its
        // paper limit and rid of any document left open, so that the next row starts from an idle
        // device.
        m->Apagada(false);
        m->SinPapel(false);
        m->AgotaPapelTras(0);
        m->CancelarComprobante();
    }
}

// Two vouchers go through one call. The first closes normally, and that success must not make the
// call pass over an error in the second without asking.
TEST_P(ComprobanteFiscal, AnErrorInOneVoucherIsAskedEvenAfterAnEarlierVoucherClosed)
{
    // The second voucher's opening fails once: the operator is asked and
    // retries, and both vouchers are printed.
    m->FallaOperacion(Operacion::AbrirComprobanteFiscal, 1, platform::fiscal::kErrorSinRespuesta, 1);
    op.Responde(vbRetry, "no completó");
    PedidoFiscal p;
    p.TC = "TK";
    // The list is written as quoted ids separated by commas, and branch, number and letter stay
    // unset. The ids are those of the first two vouchers from SetUp.
    p.ListaIdComprobante = "'000100000001B','000100000002B'";
    p.ImporteEfectivo = platform::lib::Importe(100);
    const ResultadoFiscal r = Rt_PrnFiscalH::ImprimeComprobanteFiscal(p);
    EXPECT_TRUE(r.Impreso());
    // The printer is new in this test, so 2 is one number for each voucher; the failed opening
    // that was retried used none.
    EXPECT_EQ(m->UltimoNumero(platform::fiscal::ModeloImpresoraFiscal::Contador::TicketB), 2);
    // Each text occurs in only one of the two vouchers, AGUA MINERAL in the first and DEVOLUCION
    // in the second, so together they show that both were printed.
    EXPECT_TRUE(Diario().contains("AGUA MINERAL"));
    EXPECT_TRUE(Diario().contains("DEVOLUCION"));
}

// When the printer's total differs from the stored one, its figures replace those of the row and
// of the totals engine. The lines add up to 100.01 + 10 = 110.01, so a stored 110 is adjusted by
// one cent and a stored 110.01 is left alone.
TEST_P(ComprobanteFiscal, ThePrintersTotalsAreWrittenBackToTheVoucher)
{
    struct Caso {
        const char* nombre;
        int codigoModelo;       // what the control reports (2: first rate by document only)
        QString importe;        // stored total
        QString ajuste;         // marker expected
        QString iva;            // VAT amount expected on the row
    };
    // The tax inside 100.01 at 21 % is 100.01 x 21 / 121 = 17.3571. With VAT groups it is expected
    // to the cent, 17.36; with the first rate by document all four decimals are kept.
    const std::vector<Caso> casos{
        {"VAT groups", 0, "110", "AJUSTARIMPORTES", "17.36"},
        {"first rate by document", 2, "110", "AJUSTARIMPORTES", "17.3571"},
        {"same total", 0, "110.01", "", ""},
    };
    // Ids start at 11, giving "000100000011B" for the first case, clear of the three vouchers from
    // SetUp. Each case needs its own voucher because printing may rewrite the row.
    int n = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString id = QString("00010000%1B").arg(++n, 4, 10, QChar('0'));
        Comprobante("TK", id, c.importe,
                    {{"HABITACION DOBLE", "1", "100.01", "0"}, {"TASA MUNICIPAL", "1", "10", "1"}}, "10");
        m->Modelo(c.codigoModelo);
        vouchers::clsTotales totales;
        const ResultadoFiscal r = Imprime("TK", id, &totales);
        ASSERT_TRUE(r.Impreso());
        EXPECT_EQ(r.AjusteImportes, c.ajuste);
        // This holds in the third case too: with no difference to store, the result still reports
        // the totals as recorded.
        EXPECT_TRUE(r.TotalesGrabados);
        const QString donde = " FROM V_MV_CPTE WHERE IDCOMPROBANTE = '" + id + "'";
        // A value that cannot be read becomes -1, which no expectation here uses, so the
        // comparison fails with a readable message instead of dereferencing an empty optional.
        auto fila = [&](const QString& col) {
            return platform::lib::Importe::Lee(Valor("SELECT " + col + donde), QLocale::c()).value_or(
                platform::lib::Importe(-1));
        };
        // Counts the trace an adjustment leaves: one action of type 'M' for this voucher, under
        // that fixed user text. With equal totals there must be none.
        const QString acciones = QString("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE IDCOMPROBANTE = '%1' AND "
                                         "SYSTEMUSER = 'ajuste x redondeo automatico' AND TIPO_ACCION = 'M'").arg(id);
        if (c.ajuste.isEmpty()) {
            EXPECT_EQ(fila("IMPORTE"), platform::lib::Importe::Lee("110.01", QLocale::c()));
            EXPECT_EQ(Valor(acciones), "0");
            continue;
        }
        // The row holds the printer's figures, and so does the totals engine.
        const auto I = [](const char* t) { return *platform::lib::Importe::Lee(t, QLocale::c()); };
        EXPECT_EQ(fila("IMPORTE"), I("110.01"));
        // 100.01 / 1.21 = 82.6529, stored as 82.65. With the exempt 10 it makes the 92.65 expected
        // in IMPORTE_S_IVA.
        EXPECT_EQ(fila("NETOGRAVADO"), I("82.65"));
        EXPECT_EQ(fila("NETONOGRAVADO"), I("10"));
        EXPECT_EQ(fila("IMPORTE_S_IVA"), I("92.65"));
        EXPECT_EQ(fila("IMPORTEIVA"), *platform::lib::Importe::Lee(c.iva, QLocale::c()));
        EXPECT_EQ(fila("ALICIVA"), I("21"));
        // The engine is compared with the row and not with literals, so the two must agree even on
        // columns that have no fixed figure here, such as the second and third VAT amounts and the
        // internal tax.
        EXPECT_EQ(totales.mTotal, fila("IMPORTE"));
        EXPECT_EQ(totales.mNetoGravado, fila("NETOGRAVADO"));
        EXPECT_EQ(totales.mNetoNoGravado, fila("NETONOGRAVADO"));
        EXPECT_EQ(totales.mImporteIVA, fila("IMPORTEIVA"));
        EXPECT_EQ(totales.mImporteIVA2, fila("IMPORTEIVA2"));
        EXPECT_EQ(totales.mImporteIVA3, fila("IMPIVA3"));
        EXPECT_EQ(totales.mImpuestoInterno, fila("IMPORTEIMPUESTOSINTERNOS"));
        // mAlicIVA is held as text, so it is converted before it can be compared with the numeric
        // column.
        EXPECT_EQ(platform::lib::FuncionesGenerales::TextoAImporte(totales.mAlicIVA), fila("ALICIVA"));
        EXPECT_EQ(Valor(acciones), "1");
    }
}

// The voucher row and its action record are stored together or not at all. The paper cannot be
// taken back, so a failure while storing leaves Impreso() true and shows in TotalesGrabados
// instead.
TEST_P(ComprobanteFiscal, AFailedWriteBackIsRolledBackAndReported)
{
    Comprobante("TK", "000100000020B", "110", {{"HABITACION DOBLE", "1", "100.01", "0"}, {"TASA", "1", "10", "1"}},
                "10");
    // With the table gone the action record cannot be written. The stored 110 differs from the
    // printed 110.01, so the call does get as far as trying, and the operator sees a message
    // naming the table.
    Ejecuta("DROP TABLE V_MV_CPTEACCIONES");
    op.Responde(vbOK, "V_MV_CPTEACCIONES");
    vouchers::clsTotales totales;
    const ResultadoFiscal r = Imprime("TK", "000100000020B", &totales);
    // The document is printed; its new figures are not in the row, and the
    // caller learns it.
    EXPECT_TRUE(r.Impreso());
    EXPECT_FALSE(r.TotalesGrabados);
    // Still the 110 stored at the start; 110.01 here would mean that the row's update had outlived
    // the failed action record.
    EXPECT_EQ(platform::lib::Importe::Lee(Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000100000020B'"),
                                          QLocale::c()),
              platform::lib::Importe(110));
}

// Prints the same stored credit note once on each printer model and expects the number of the
// original document on paper each time. Having been printed before does not stop it from being
// printed again.
TEST_P(ComprobanteFiscal, ACreditNoteCarriesItsReferenceOnEveryModel)
{
    Comprobante("NC", "000100000007B", "50", {{"DEVOLUCION HABITACION", "1", "50", "0"}});
    for (const char* modelo : {"HASAR SMH/P-715F", "HASAR SMH/PT-272F", "HASAR SMH/P-441F", "HASAR SMH/P-320F",
                               "HASAR SMH/P-615F"}) {
        SCOPED_TRACE(modelo);
        // Rewrites the station's record on disk, and the next print call has to pick the model up
        // from there; the device model m stays the same throughout.
        Estacion(modelo);
        QFile::remove(m->Diario());
        // The request is filled by hand because Imprime does not set NumeroOrigen.
        PedidoFiscal p;
        p.TC = "NC";
        p.Sucursal = "0001";
        p.Numero = "00000007";
        p.Letra = "B";
        p.NumeroOrigen = "0001-00000123";
        // A cash amount is given on purpose: the journal must not show it, which proves more than
        // leaving it at its default would.
        p.ImporteEfectivo = platform::lib::Importe(50);
        const ResultadoFiscal r = Rt_PrnFiscalH::ImprimeComprobanteFiscal(p);
        EXPECT_TRUE(r.Impreso());
        EXPECT_FALSE(m->DocumentoAbierto());
        EXPECT_TRUE(Diario().contains("NOTA DE CREDITO B/C")) << Diario().toStdString();
        EXPECT_TRUE(Diario().contains("0001-00000123")) << Diario().toStdString();
        // Credit notes carry no payments.
        EXPECT_FALSE(Diario().contains("Efectivo"));
    }
}

TEST_P(ComprobanteFiscal, HeaderAndTrailerLinesWhenConfigured)
{
    // The waiter's code is padded to six characters here and to four in the voucher, so the lookup
    // has to match them without regard to the leading blanks.
    Ejecuta("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('     1', 'JUAN CARLOS GOMEZ DE LA SERNA')");
    Ejecuta("INSERT INTO MA_CUENTASADIC (CODIGO, ZONA) VALUES ('112010001', 'NORT')");
    Ejecuta("UPDATE V_MV_CPTE SET OBSERVACIONES = 'Huesped frecuente' WHERE IDCOMPROBANTE = '000100000001B'");
    // Both settings must be stored before printing: the first turns on the account, waiter and
    // remarks lines, the second the zone taken from the customer's additional data.
    ModGlobal::GrabaCfg("PFHeaderTrailer", "SI");
    ModGlobal::GrabaCfg("PFZona", "SI");
    EXPECT_TRUE(Imprime("TK", "000100000001B").Impreso());
    const QString d = Diario();
    // The waiter's name is cut to 15 characters; missing lookups leave their place empty.
    for (const char* linea : {"Cuenta: 112010001", "(1) JUAN CARLOS GOM - () ", "( VTO: ) ", "Huesped frecuente", "NORT"})
        EXPECT_TRUE(d.contains(linea)) << linea << "\n" << d.toStdString();
}

// Checks the item lines as they reach the journal: quantity with three decimals, price with two,
// then unit, cut description and VAT rate.
TEST_P(ComprobanteFiscal, LinesAsThePrinterGetsThem)
{
    // Descriptions 10 wide, the unit before the description, an exempt line.
    Estacion("HASAR SMH/P-615F", "10");
    ModGlobal::GrabaCfg("PFIncluyeUnidad", "SI");
    // Only the heading is stored here, because the helper gives each line the unit UN and this
    // test needs KG too. The total matches the lines below: 1.5 x 10 + 2 x 12.5 + 13 = 53.
    Comprobante("TK", "000100000030B", "53", {});
    for (const auto& [descripcion, unidad, cantidad, importe, exento] :
         {std::tuple{"QUESO", "KG", "1.5", "10", "0"}, std::tuple{"VINO TINTO MALBEC", "UN", "2", "12.5", "0"},
          std::tuple{"TASA", "UN", "1", "13", "1"}})
        Ejecuta(QString("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, "
                        "IDUNIDAD, CANTIDAD, IMPORTE, IMPORTE_S_IVA, IMPUESTOS, PORCDTO, EXENTO, ALICIVA) "
                        "VALUES ('TK', '000100000030B', 0, 'ART', '%1', '%2', %3, %4, %4, 0, 0, %5, 21)")
                    .arg(descripcion, unidad, cantidad, importe, exento));
    EXPECT_TRUE(Imprime("TK", "000100000030B").Impreso());
    const QString d = Diario();
    // The width of 10 includes the unit: "UN -" takes four characters and leaves six for the
    // description, so "VINO TINTO MALBEC" becomes "VINO T". The exempt line prints rate 0.00
    // although its row stores 21.
    for (const char* linea : {"1.500 x 10.00", "KG -QUESO (21.00)", "UN -VINO T (21.00)", "UN -TASA (0.00)"})
        EXPECT_TRUE(d.contains(linea)) << linea << "\n" << d.toStdString();
    EXPECT_FALSE(d.contains("MALBEC"));
}

// Quotes, brackets and conditions inside a selection text must count as part of the value sought.
// Each row would match stored vouchers if its text were read as SQL; the expected outcome is that
// none is found and nothing is printed.
TEST_P(ComprobanteFiscal, SelectionTextsCannotWidenTheSelection)
{
    struct Caso {
        const char* nombre;
        std::function<void(PedidoFiscal&)> llena;
    };
    const std::vector<Caso> casos{
        {"voucher list", [](PedidoFiscal& p) { p.ListaIdComprobante = "'000100000001B') OR ('1'='1"; }},
        {"row ids", [](PedidoFiscal& p) { p.ListaId = "1) OR (1=1"; }},
        {"branch", [](PedidoFiscal& p) { p.Sucursal = "0' OR '1'='1"; }},
        {"type", [](PedidoFiscal& p) { p.TC = "TK' OR '1'='1"; }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        PedidoFiscal p;
        // Set before llena runs, so that the "type" row can replace it while the other rows keep a
        // valid type.
        p.TC = "TK";
        c.llena(p);
        op.Responde(vbOK, "No se pudo encontrar el Documento");
        const ResultadoFiscal r = Rt_PrnFiscalH::ImprimeComprobanteFiscal(p);
        EXPECT_EQ(r.Fin, FinImpresionFiscal::SinComprobante);
        // The journal is not cleared between these cases, so it has to stay empty through all of
        // them.
        EXPECT_TRUE(m->LineasDiario().isEmpty());
    }
}

// Generates each test once for every engine in testsupport::Engines(), so the SQL written in this
// fixture has to be accepted by all of them.
INSTANTIATE_TEST_SUITE_P(Motores, ComprobanteFiscal, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
