// A close on a station with a fiscal printer, with the fiscal print as the
// program assembles it: the printer (its device model) prints the stored
// ticket from its lines and computes its own total; the close keeps the
// ticket and takes the printer's figures, and only a document the printer
// did not complete annuls the voucher.
#include "app/cuenta/cierrefiscal_fixture.h"
#include "app/cuenta/impresionreportes.h"
#include "account/account_fixture.h"
#include "support/operadordelegado.h"
#include "cash/closing/cierre_fixture.h"
#include "support/relevo.h"
#include "support/testdb.h"
#include "fiscal/rt_prnfiscalh.h"
#include "generation/anulacion.h"
#include "generation/arriendoestacion.h"
#include "generation/conversionfiscal.h"
#include "generation/decisionfiscal.h"
#include "generation/pendientefiscal.h"
#include "payments/frmmvventastotales.h"
#include "payments/totalesventas.h"
#include "printing/auxiliarcomprobantes.h"
#include "printing/imprimircomprobante.h"
#include "printing/instalaimpresion.h"
#include "stationfiles/archivosestacion.h"
#include "support/paginacomprobante.h"
#include "support/textopdf.h"
#include "vouchers/columnas.h"
#include "vouchers/cortetecleado.h"
#include "vouchers/dinerocomprobante.h"

#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/estacion.h"
#include "platform/lib/importe.h"
#include "platform/report/dll_print.h"
#include "database/loteprotegido.h"
#include "platform/sql/capacidades.h"
#include "platform/sql/reconexion.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"

#include <QCheckBox>
#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <map>
#include <set>
#include <QTest>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <random>
#include <thread>
#include <utility>

using generaciontest::Imp;
using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
namespace ui = platform::ui;

namespace {

struct Linea {
    const char* codigo;
    const char* cantidad;
    const char* precio;  // unit price with VAT
    const char* tasa;    // VAT rate; "0" exempt
    const char* dto;     // the line's own discount, %
    const char* impuestos = "";  // internal taxes per unit
};
struct Caso {
    const char* nombre;
    const char* tipo;
    int empresa;            // the hotel's VAT condition
    const char* condicion;  // the customer's VAT condition
    std::vector<Linea> lineas;
    double descuento;
    const char* percepcion;  // typed in the totals window
    const char* total;       // as the totals window shows it; empty: not known beforehand
    bool finales = false;    // the station's prices are final ("PreciosFinales")
    // Typed in the totals window, in this order: the articles' discount
    // ("PorcentDescuento2"), the voucher's discount as a percentage, and as
    // an amount (on the net when "Descuento sobre el Neto" is ticked).
    const char* grupo = "";
    const char* porcentaje = "";
    const char* importe = "";
    bool sobreNeto = false;
    const char* percepcion_ib = "";     // the customer's gross-income perception id
    // The station prints on its fiscal printer; else it has none and prints
    // its vouchers through the report engine.
    bool fiscal = true;
    // The hotel's and the customer's VAT conditions are written where the
    // program reads them (the configuration and the customer's record),
    // and the letter is the one the close numbers the voucher with.
    bool enLaFicha = false;
};


// A station stopped right after the close's COMMIT: its fiscal document was
// never printed.
class FasesDetenidas : public generation::FasesCierre {
public:
    void DespuesDelCommit(generation::GeneracionComprobante&, const QString&, const QString&) override {}
};

// Two VAT rates with a line discount on one rate or on both.
const std::vector<Linea> kDosTasasYDtoDeLinea{{"HAB_1", "1", "42000", "21", "0"},
                                                       {"RES001", "2", "14000", "10.5", "10"}};
const std::vector<Linea> kDosTasasYDtoDeLinea20{{"HAB_1", "1", "42000", "21", "0"},
                                                         {"RES001", "2", "14000", "10.5", "20"}};
const std::vector<Linea> kDosTasasYDtosDeLinea{{"HAB_1", "1", "42000", "21", "10"},
                                                        {"RES001", "2", "14000", "10.5", "10"}};
// Discounted vouchers with two VAT rates and line discounts, also left to
// the settlement by a stop. A ticket-invoice A goes out at net prices when
// the station prices its lists with VAT ("PreciosFinales").
const Caso kCasosResueltos[] = {
    // Its line discount once left the window a cent from the printer.
    {"ticket, dos tasas y descuento de linea", "TK", 1, "3", kDosTasasYDtoDeLinea, 10, "", ""},
    {"ticket, dos tasas y descuentos de linea", "TK", 1, "3", kDosTasasYDtosDeLinea, 10, "", "56700"},
    {"factura A, dos tasas y descuento de linea", "TKFC", 1, "1", kDosTasasYDtoDeLinea20, 7.5, "", "59570", true},
    {"factura B, dos tasas y descuentos de linea", "TKFC", 1, "3", kDosTasasYDtosDeLinea, 10, "", "56700"},
};

// One configuration of the hotel, the station and the customer, and an
// account typed in it through the account's own order entry.
struct Configuracion {
    const char* nombre;
    const char* tipo;
    int empresa;            // the hotel's VAT condition
    const char* condicion;  // the customer's VAT condition
    bool fiscal;            // the station prints on a fiscal printer; else through reports
    bool finales;           // "PreciosFinales"
    std::vector<std::pair<const char*, const char*>> tecleo;  // code, quantity
    std::vector<std::pair<const char*, const char*>> tasas = {};  // an article's VAT rate
    double descuento = 0;  // the voucher's discount, %
    const char* grupo = "";  // the articles' group discount typed, %
    const char* porcentaje = "";  // the voucher's discount typed in its box, %
    const char* importe = "";  // the voucher's discount typed as an amount off the total
};

// The totals window's VAT rows: the rate's box, the amount's and the
// row's caption.
struct FilaIva {
    const char* tasa;
    const char* iva;
    const char* rotulo;
};
const FilaIva kFilasIva[] = {{"AlicIva", "ImporteIVA", "lblTotales(3)"},
                             {"AlicIVA2", "ImpIVA2", "lblTotales(21)"},
                             {"AlicIVA3", "ImpIVA3", "lblTotales(2)"},
                             {"AlicIVARec", "ImpIVARec", "lblTotales(4)"}};

// What a voucher's print shows: its total, its VAT by rate (when the print
// shows it) and its surcharge VAT.
struct Impreso {
    bool hallado = false;
    Importe total;
    std::map<QString, Importe> iva;
    Importe recargo;
    std::string texto;
};

// Lines typed on the account's order entry: code, then quantity.
using Tecleo = std::vector<std::pair<const char*, const char*>>;

// The lines `tecleo` (code, quantity) typed on the close's grid `g`
// through the account's own order entry, as a new account opens it; `fila`
// is left on the row after the last.
void TecleaLineas(accounttest::EntradaCuenta& entrada, vouchers::GrillaArticulos& g, const Tecleo& tecleo, int& fila)
{
    entrada.Construye(g, QStringLiteral("12/12/2026"), QStringLiteral("admin"));
    g.SetRows(2);
    for (int col = 0; col < g.Cols(); ++col)
        g.SetTextMatrix(1, col, QString());
    fila = 1;
    for (const auto& [codigo, cantidad] : tecleo) {
        ASSERT_TRUE(entrada.Celda(fila, vouchers::ColArt::Codigo, codigo)) << codigo;
        ASSERT_TRUE(entrada.Celda(fila, vouchers::ColArt::Cantidad, cantidad)) << cantidad;
        ++fila;
    }
}

class CierreFiscal : public cuentatest::BaseCierreFiscal {
protected:
    void TearDown() override
    {
        if (programa) {
            platform::lib::Estacion::EstableceCarpetaPrograma(QString());
            platform::report::ReiniciaMotorReportes();
            programa.reset();
        }
        cuentatest::BaseCierreFiscal::TearDown();
    }
    // This station has no fiscal printer: no printer record of its own in
    // the station's printer file, its vouchers' destination a printer, and
    // the program's forms print them through the report engine, here into
    // a PDF file the test reads back.
    void SinImpresoraFiscal()
    {
        impresora.reset();
        QFile::remove(datos.path() + '/' + QLatin1String(stationfiles::RegistroImpresoraFiscal::Archivo));
        bool hallada = false;
        ModGlobal::LeeImpresoraFiscal(hallada);
        ASSERT_FALSE(hallada);
        programa = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(cuentatest::ImprimeCierresEnPdf(programa->path(), Pdf(), [this](const char* sql) { Ejecuta(sql); }));
    }
    QString Pdf() const { return programa ? programa->path() + QStringLiteral("/comprobante.pdf") : QString(); }
    // What the station printed of the voucher just closed: the fiscal
    // printer's ticket and VAT groups, or the report engine's copy.
    Impreso LoImpreso()
    {
        Impreso i;
        const auto monto = [](const QString& texto) { return FuncionesGenerales::TextoAImporte(texto); };
        if (impresora) {
            const QString diario = impresora->Diario();
            i.texto = diario.toStdString();
            i.total = TotalImpreso(gen->mNumero);
            i.hallado = !i.total.EsCero();
            auto* m = impresora->modelo;
            m->PrimerIva();
            for (int n = 0; n < 4 && !m->Respuesta(4).isEmpty(); ++n, m->SiguienteIva()) {
                const Importe tasa = Importe::Lee(m->Respuesta(4), QLocale::c()).value_or(Importe());
                const Importe iva = Importe::Lee(m->Respuesta(5), QLocale::c()).value_or(Importe());
                if (tasa > Importe() && !iva.EsCero())
                    i.iva[tasa.TextoPlano()] += iva;
            }
            return i;
        }
        const testsupport::PdfLeido pdf = testsupport::LeePdf(Pdf());
        i.texto = pdf.Lineas.join('\n').toStdString();
        static const QRegularExpression total(QStringLiteral("^TOTAL (-?[0-9.,]+)$"));
        static const QRegularExpression iva(QStringLiteral("^IVA ([0-9.]+)% (-?[0-9.,]+)$"));
        static const QRegularExpression recargo(QStringLiteral("^IVA recargo (-?[0-9.,]+)$"));
        for (const QString& l : pdf.Lineas) {
            if (const auto m = total.match(l); m.hasMatch()) {
                i.hallado = true;
                i.total = monto(m.captured(1));
            } else if (const auto m = iva.match(l); m.hasMatch()) {
                const Importe importe = monto(m.captured(2));
                if (!importe.EsCero())
                    i.iva[Importe::Lee(m.captured(1), QLocale::c()).value_or(Importe()).TextoPlano()] += importe;
            } else if (const auto m = recargo.match(l); m.hasMatch()) {
                i.recargo = monto(m.captured(1));
            }
        }
        return i;
    }
    // The account of case `c` (its lines, the customer's VAT condition),
    // its totals window with the discount (and perception) typed and
    // accepted: the accepted total, and the letter the close numbers it with
    // (A from a registered hotel to a registered customer).
    // With `rechazo`, the window refuses the voucher with that message
    // before it opens and nothing is accepted; `cambia` edits the grid first.
    // `teclea`, when given, enters the lines on the close's grid in place
    // of the case's lines.
    void AceptaTotales(const Caso& c, Importe& aceptado, QString& letra, const char* rechazo = nullptr,
                       const std::function<void(platform::ui::Grilla&)>& cambia = {},
                       const std::function<void(vouchers::GrillaArticulos&)>& teclea = {});
    // The total the printer printed on its document number `numero` (0 when
    // it printed none).
    Importe TotalImpreso(const QString& numero)
    {
        const QString diario = impresora->Diario();
        const qsizetype desde = diario.indexOf(QStringLiteral("-%1\n").arg(numero));
        const auto total = QRegularExpression("\nTOTAL +([0-9.]+)\n").match(diario, desde < 0 ? diario.size() : desde);
        return total.hasMatch() ? Importe::Lee(total.captured(1), QLocale::c()).value_or(Importe()) : Importe();
    }
    // What the entries booked on the rounding account.
    Importe Redondeo()
    {
        return Importe::Lee(Valor("SELECT COALESCE(SUM(IMPORTE), 0) FROM MV_ASIENTOS WHERE CUENTA = '431010001'"),
                            QLocale::c())
            .value_or(Imp("99"));
    }
    // The money figures of the voucher `donde` names, one per column.
    std::string FigurasDe(const QString& donde)
    {
        return generaciontest::Filas(
                   "SELECT IMPORTE, NETOGRAVADO, NETONOGRAVADO, ALICIVA, IMPORTEIVA, ALICIVA2, "
                   "IMPORTEIVA2, COALESCE(ALICIVA3, 0), COALESCE(IMPIVA3, 0), COALESCE(ALICIVA4, 0), "
                   "COALESCE(IMPIVA4, 0), IMPORTEIVAREC, IMPORTEIMPUESTOSINTERNOS, IMPORTESERVICIOS, IMPORTEINSUMOS, "
                   "IMPORTEOTROSCONCEPTOS, PORCDESCUENTO1, IMPDESCUENTO1, PORCDESCUENTO2, IMPDESCUENTO2, "
                   "PORCDESCUENTO3, IMPDESCUENTO3, RETIBR_IMPORTE, RETIVA_IMPORTE FROM V_MV_CPTE WHERE IDCOMPLEMENTO = 0 AND "
                   + donde)
            .join('\n')
            .toStdString();
    }
    // The station's own printer behind its port, as the program prepares it
    // when it starts.
    void ImpresoraDeLaEstacion()
    {
        fiscal::PRNFiscal::Instala(nullptr);
        bool hallada = false;
        ModGlobal::LeeImpresoraFiscal(hallada);
        ASSERT_TRUE(hallada);
        Rt_PrnFiscalH::AsignarCom();
        ASSERT_EQ(fiscal::gFiscalConectado, 0);
    }
    // The close of the account when the printer fails on its first line and
    // the operator answers the error box with `responde`: no ticket is
    // printed, the voucher is annulled with its stock and entry, and the
    // account is open again with every line and its pending voucher.
    void ElPrimerArticuloFalla(const std::function<void()>& responde)
    {
        impresora->modelo->FallaOperacion(platform::fiscal::Operacion::ImprimirItem);
        responde();
        op.Responde(ui::vbOK, QStringLiteral("Por error fiscal, se anula el comprobante generado"));
        gen->Ejecuta(QStringLiteral("CERRARMESA"));
        EXPECT_TRUE(gen->ErrorGrabacion);
        EXPECT_TRUE(fases->AnuladoPorFiscal);
        EXPECT_EQ(impresora->modelo->UltimoNumero(platform::fiscal::ModeloImpresoraFiscal::Contador::TicketB), 0);
        EXPECT_FALSE(impresora->Diario().contains("TOTAL")) << impresora->Diario().toStdString();
        Espera("SELECT ANULADA FROM V_MV_CPTE WHERE TC = 'TK'", {"1"});
        Espera("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'TK' AND (ANULADO IS NULL OR ANULADO = 0)", {"0"});
        Espera("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'TK' AND IMPORTE <> 0", {"0"});
        Espera("SELECT ESTADO FROM H_MV_HABITACION WHERE IDRESERVA = 1", {"A"});
        Espera("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = 'PE'", {"2"});
        Espera("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS l WHERE l.TC = 'PE' AND NOT EXISTS (SELECT 1 FROM V_MV_CPTE c "
               "WHERE c.TC = l.TC AND c.IDCOMPROBANTE = l.IDCOMPROBANTE AND c.IDCOMPLEMENTO = l.IDCOMPLEMENTO)",
               {"0"});
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
    }
    // The account of the demo closed by a station that stops right after its
    // COMMIT: TK 0002-00000001 X stored, not printed.
    void CierreDetenido()
    {
        gen->EstableceFases(std::make_shared<FasesDetenidas>());
        gen->Ejecuta(QStringLiteral("CERRARMESA"));
        ASSERT_FALSE(gen->ErrorGrabacion);
        ASSERT_EQ(gen->mSucursal + gen->mNumero + gen->mLetra, kTicket);
        gen->EstableceFases(fases);
    }
    // A second account of the station, in room `habitacion`, saved and ready
    // to close on the same printer.
    std::unique_ptr<generation::GeneracionComprobante> OtraCuenta(int habitacion, int reserva)
    {
        otras.push_back(std::make_unique<account::ModeloCuenta>(cuenta.grilla));
        auto g = std::make_unique<generation::GeneracionComprobante>(*otras.back());
        generation::InstalaFasesCierre(*g);
        generaciontest::CuentaDeEstacion(*g, *gen, habitacion, reserva);
        g->Ejecuta(QStringLiteral("GRABAR"));
        EXPECT_FALSE(g->ErrorGrabacion);
        return g;
    }
    void Cobra(generation::GeneracionComprobante& g)
    {
        auto& t = *cuenta.totales;
        t.mTienePagos = true;
        t.mTotalDebitos = t.mTotal;
        t.mTotalCobrado = t.mTotal;
        g.Cuenta.mTCG = Valor("SELECT TCG FROM H_MV_HABITACION WHERE IDRESERVA = 1").trimmed();
        g.Cuenta.mIdComprobanteG = Valor("SELECT IDCOMPROBANTEG FROM H_MV_HABITACION WHERE IDRESERVA = 1").trimmed();
        g.Ejecuta(QStringLiteral("COBRAR"));
    }

    // The station on `estacion` is gone: its session ends (on the server,
    // ended by the server and waited for), and its lease lapses.
    void TerminaEstacion(DB_Dll& estacion)
    {
        if (GetParam() == "postgres") {
            FechaArriendo(generation::EstacionFiscal(estacion), generation::kSegundosArriendo + 1);
            adodb::Recordset rs;
            ASSERT_TRUE(rs.Open("SELECT pg_backend_pid()", &estacion.gCnn).ok());
            const QString pid = platform::lib::FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
            rs.Close();
            ASSERT_EQ(Valor("SELECT pg_terminate_backend(" + pid + ", 10000)"), "true");
        }
        estacion.gCnn.Close();
    }

    // The stopped ticket, numbered on printer HSA0000007 by a station that
    // held it and is gone.
    void TicketDeUnaEstacionIda()
    {
        DB_Dll ida;
        ida.FinPrograma = [] {};
        ASSERT_TRUE(generaciontest::AbreEstacion(ida, texto));
        Ejecuta("UPDATE V_MV_CPTE SET IMPRESORAFISCAL = 'HSA0000007', IMPRIMEFISCAL = '" + generation::EstacionFiscal(ida)
                + "' WHERE TC = 'TK'");
        TerminaEstacion(ida);
    }

    // The lease of the station that claims as `estacion` was last renewed
    // `edad` seconds ago by the server's clock (the test's clock for it).
    void FechaArriendo(const QString& estacion, int edad)
    {
        // A lease counts as old only once the server has been up that long
        // too: a server the test run started moments ago is waited for.
        if (GetParam() == "postgres" && edad >= generation::kSegundosArriendo) {
            QDeadlineTimer plazo((edad + 5) * 1000);
            const auto arrancado = [&] {
                const QDateTime ahora = database::HoraUtcDelServidor(gDB().gCnn);
                return Valor("SELECT CASE WHEN " + adodb::InicioDelServidorUtc(gDB().gCnn) + " < "
                             + adodb::IsoDateLiteral(ahora.addSecs(-edad)) + " THEN 1 ELSE 0 END")
                    == "1";
            };
            while (!arrancado() && !plazo.hasExpired())
                QThread::msleep(500);
        }
        const QDateTime ahora = database::HoraUtcDelServidor(gDB().gCnn);
        ASSERT_TRUE(ahora.isValid());
        Ejecuta("DELETE FROM AUX_ESTACIONES_EN_MARCHA WHERE ESTACION = '" + estacion + "'");
        Ejecuta("INSERT INTO AUX_ESTACIONES_EN_MARCHA (ESTACION, EQUIPO, RENOVADA) VALUES ('" + estacion + "', '"
                + estacion.section('|', 0, 0) + "', " + adodb::IsoDateLiteral(ahora.addSecs(-edad)) + ")");
    }

    // The account's totals accepted in the totals window and the account
    // closed: `aceptado` and `letra` are what the window accepted.
    void AceptaYCierra(const Caso& c, const std::function<void(vouchers::GrillaArticulos&)>& teclea, Importe& aceptado,
                       QString& letra);
    void CierraYComprueba(const Caso& c, const std::function<void(vouchers::GrillaArticulos&)>& teclea = {});
    // After CierraYComprueba: the VAT by rate the window accepted is the
    // printer's, the voucher's and the entry's; the charge of the voucher
    // at the accepted total is taken and keeps the ticket's figures on the
    // pending voucher; nothing is booked as rounding.
    void IvaYCobroComprueba();
    Importe totalAceptado;
    std::map<QString, Importe> ivaAceptado;  // by rate, as the window accepted it
    Importe percepcionAceptada;
    Importe recargoAceptado;
    // The voucher's net discount the window accepted.
    Importe descuentoAceptado;
    // The window's VAT rows as the operator accepted them (kFilasIva):
    // "rate|amount|caption", the rate empty when its box is not shown, the
    // whole row empty when the row is not shown.
    QStringList ventanaIva;
    // The program's folder with its forms, for a station without a fiscal
    // printer.
    std::unique_ptr<QTemporaryDir> programa;
    // The close of an account in the configuration `c`, its totals accepted
    // in the totals window: the one figure of its lines, window, print,
    // stored voucher (its VAT by rate in every slot), entry and charge.
    void CierraEnSuConfiguracion(const Caso& c, const std::function<void(vouchers::GrillaArticulos&)>& teclea = {});
    // Each configuration closed, printed and charged: one figure on the
    // lines, the window, the print, the stored voucher, the entry and the
    // charge, and nothing on the rounding account.
    void CierraConfiguraciones(const std::vector<Configuracion>& filas);
    // The stopped demo ticket, settled by this station: printed once (with
    // the printer's own total of the demo account) and no longer pending.
    void ImprimeElTicketDetenido(DB_Dll& estacion = gDB())
    {
        op.Responde(ui::vbOK, QStringLiteral("no llegó a imprimirlo: se imprime ahora"));
        op.Responde(ui::vbOK, kOtroTotal);
        EXPECT_TRUE(generation::ResuelvePendientesFiscales(estacion));
        EXPECT_EQ(impresora->Diario().count("0002-00000001"), 1) << impresora->Diario().toStdString();
        Espera("SELECT ANULADA, PENDIENTEFISCAL, IMPRIMEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {"NULL|0|NULL"});
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }

    const QString kTicket = QStringLiteral("000200000001X");
    // What a print of the demo account tells, the close's or a settlement's:
    // the printer took the glass as 0.333 of a bottle.
    const QString kOtroTotal = QStringLiteral("(56832.5) difiere del calculado (56833.25); el asiento se balanceo con 0.75");
    std::vector<std::unique_ptr<account::ModeloCuenta>> otras;
    // The totals window's TOTAL and VAT boxes as the operator accepted them.
    QStringList ventana;
    // Its discount amount box once the amount typed in it was taken.
    QString descuentoMostrado;
};


void CierreFiscal::AceptaTotales(const Caso& c, Importe& aceptado, QString& letra, const char* rechazo,
                                 const std::function<void(platform::ui::Grilla&)>& cambia,
                                 const std::function<void(vouchers::GrillaArticulos&)>& teclea)
{
    startup::ctx().gCondIvaEmpresa = c.empresa;
    PoneCfg("PreciosFinales", c.finales ? "SI" : "NO");
    if (c.enLaFicha) {
        const QByteArray empresa = QByteArray::number(c.empresa);
        PoneCfg("CONDIVA", empresa.constData());
        PoneCfg("CONDIVAEMPRESA", empresa.constData());
        Ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET IVA = '%1' WHERE CODIGO = '112010001'")
                    .arg(QString::fromLatin1(c.condicion), 4));
    }
    if (!c.fiscal) {
        SinImpresoraFiscal();
        if (HasFatalFailure())
            return;
    } else if (impresora) {
        // The station's printer was set up for the hotel's VAT condition.
        impresora->modelo->ResponsabilidadIva(platform::fiscal::ResponsabilidadDeCondicion(c.empresa));
    }
    // Each account's totals window is its own.
    cuenta.totales = std::make_unique<vouchers::clsTotales>();
    cuenta.Llena(*gen, QString::fromLatin1(c.tipo));
    gen->Cuenta.Cliente.CondicionIva = QString::fromLatin1(c.condicion);
    auto& g = gen->Cuenta.Lineas();
    if (teclea)
        teclea(g);
    else
        g.SetRows(int(c.lineas.size()) + 1);
    int f = 1;
    for (const Linea& l : teclea ? std::vector<Linea>{} : c.lineas) {
        // The quantity and the line's discount as the order entry leaves
        // what is typed: cut to the printer's fields.
        const Importe precio = Imp(l.precio), impuestos = Imp(*l.impuestos ? l.impuestos : "0");
        const Importe cantidad = FuncionesGenerales::TextoAImporte(vouchers::CantidadTecleada(l.cantidad));
        const Importe dto = FuncionesGenerales::TextoAImporte(vouchers::PorcentajeTecleado(l.dto));
        const double tasa = QString::fromLatin1(l.tasa).toDouble();
        for (int col = 0; col < g.Cols(); ++col)
            g.SetTextMatrix(f, col, QString());
        g.SetTextMatrix(f, vouchers::ColArt::Codigo, l.codigo);
        g.SetTextMatrix(f, vouchers::ColArt::Descripcion, l.codigo);
        g.SetTextMatrix(f, vouchers::ColArt::Lista, "1");
        g.SetTextMatrix(f, vouchers::ColArt::UD, "UN");
        g.SetTextMatrix(f, vouchers::ColArt::Cantidad, cantidad.TextoPlano());
        g.SetTextMatrix(f, vouchers::ColArt::PorcDto, dto.TextoPlano());
        // The unit price as the account shows it: with final prices it
        // carries the line's internal taxes.
        g.SetTextMatrix(f, vouchers::ColArt::Importe, (c.finales ? precio + impuestos : precio).TextoPlano());
        // The line's total after its own discount, as the account leaves it.
        g.SetTextMatrix(f, vouchers::ColArt::Total,
                        precio.Por(cantidad.ADouble() * (1 - dto.ADouble() / 100)).TextoPlano());
        g.SetTextMatrix(f, vouchers::ColArt::AuxEsExento, tasa == 0 ? "-1" : "0");
        g.SetTextMatrix(f, vouchers::ColArt::AuxPrecioSinIVA, precio.Entre(1 + tasa / 100).TextoPlano());
        g.SetTextMatrix(f, vouchers::ColArt::AuxTasaIVA, l.tasa);
        g.SetTextMatrix(f, vouchers::ColArt::Impuestos, l.impuestos);
        g.SetTextMatrix(f, vouchers::ColArt::FechaCarga, "2026-12-12 14:30:00");
        ++f;
    }
    if (cambia)
        cambia(g);
    // The totals window with the discount typed, accepted.
    payments::InstalaVentanaTotales();
    startup::ctx().gMaxDto = Importe(100);
    auto& t = *cuenta.totales;
    // As the close hands it over: no payments, the totals tab shown.
    t.mNoMostrarMediosDePago = true;
    t.mOcultarTotales = true;
    t.mDescuento = c.descuento;
    // What the fiscal printer cannot take is refused only on a station that
    // prints the voucher on it, as the account's close decides.
    t.mDestinoFiscal = gen->Fases().ImprimeEnFiscal(*gen);
    if (rechazo) {
        op.Responde(ui::vbOK, QString::fromUtf8(rechazo));
        letra = QStringLiteral("B");
        t.Totalizar(nullptr, &g, nullptr, gen->Cuenta.Cliente.CondicionIva, letra, false, false, false, true,
                    QString(), QString(), false, QString(), QString(), false, QString(), QString(), false);
        EXPECT_FALSE(t.Aceptar);
        EXPECT_EQ(op.Pendientes(), 0);
        return;
    }
    op.Ventana(
        [this, &c](QObject* o) {
            auto* d = qobject_cast<payments::FrmMvVentasTotales*>(o);
            // Each discount typed in its box, as the operator types it.
            const auto teclea = [d](const char* campo, const char* texto) {
                if (!*texto)
                    return;
                QLineEdit* caja = d->Caja(QString::fromLatin1(campo));
                EXPECT_TRUE(caja->isVisibleTo(d) && caja->isEnabled() && !caja->isReadOnly()) << campo;
                caja->setFocus();
                caja->selectAll();
                QTest::keyClicks(caja, QString::fromLatin1(texto));
                QTest::keyClick(caja, Qt::Key_Return);
            };
            teclea("PorcentDescuento2", c.grupo);
            teclea("PorcentDescuento", c.porcentaje);
            d->ChkDtoParcial()->setChecked(c.sobreNeto);
            teclea("ImpDescuento", c.importe);
            descuentoMostrado = d->Caja(QStringLiteral("ImpDescuento"))->text();
            if (*c.percepcion) {
                d->Logica().Campo("PercepIb").texto = QString::fromLatin1(c.percepcion);
                d->Logica().CampoValida(d->Logica().IndiceCampo("PercepIb"));
            }
            // The articles' box shows the net before the discount the
            // voucher stores and the entry books, as the partial does.
            if (d->Logica().DineroAplica() && !*c.grupo) {
                EXPECT_EQ(d->Logica().Campo("SubArticulos").texto.toStdString(),
                          d->Logica().Campo("Parcial").texto.toStdString());
            }
            // What the window shows as the operator accepts.
            ventana.clear();
            for (const char* campo : {"TOTAL", "ImporteIVA", "ImpIVA2", "ImpIVA3"})
                ventana << d->Caja(QString::fromLatin1(campo))->text();
            // Its VAT rows, rate and amount, as far as they are shown.
            ventanaIva.clear();
            for (const auto& [tasa, iva, rotulo] : kFilasIva) {
                QLineEdit* caja = d->Caja(QString::fromLatin1(iva));
                QLineEdit* cajaTasa = d->Caja(QString::fromLatin1(tasa));
                const auto* etiqueta = d->findChild<QLabel*>(QString::fromLatin1(rotulo));
                ventanaIva.push_back(caja && caja->isVisibleTo(d)
                                         ? (cajaTasa->isVisibleTo(d) ? cajaTasa->text() : QString()) + '|'
                                               + caja->text() + '|' + (etiqueta ? etiqueta->text() : QString())
                                         : QString());
            }
            return d->CmdAceptar()->click(), 1;
        },
        "FrmMvVentasTotales");
    // The letter the close numbers the voucher with, as the account's
    // totals read it: a station without a fiscal printer numbers it by the
    // hotel's and the customer's conditions; a fiscal ticket-invoice is B to
    // a final consumer, an exempt customer or a monotributo, A otherwise,
    // and C from a hotel not registered for VAT.
    letra = gen->LetraComprobante();
    // The customer's perception: its row in the perception table.
    if (*c.percepcion_ib)
        Ejecuta(QStringLiteral("INSERT INTO V_TA_PERCEPCION (IdPercepcion, Descripcion, Percepcion, MinimoNoImponible) "
                               "VALUES ('%1', 'Ingresos brutos', 3, 0)")
                    .arg(QString::fromLatin1(c.percepcion_ib), 4));
    t.Totalizar(nullptr, &g, nullptr, gen->Cuenta.Cliente.CondicionIva, letra, false, false, false, true, QString(),
                QString(), false, QString::fromLatin1(c.percepcion_ib), QString(), false, QString(), QString(), false);
    ASSERT_TRUE(t.Aceptar);
    aceptado = totalAceptado = t.mTotal;
    // The VAT by rate the window accepted.
    ivaAceptado.clear();
    for (const auto& [tasa, iva] : {std::pair{t.mAlicIVA, t.mImporteIVA}, std::pair{t.mAlicIVA2, t.mImporteIVA2},
                                    std::pair{t.mAlicIVA3, t.mImporteIVA3}, std::pair{t.mAlicIVA4, t.mImporteIVA4}})
        if (!iva.EsCero())
            ivaAceptado[FuncionesGenerales::TextoAImporte(tasa).TextoPlano()] += iva;
    recargoAceptado = t.mImporteIVARec;
    descuentoAceptado = t.mImporteDescuento;
    // Each VAT row the window accepted is shown, with its amount, under its
    // own rate: the rate's box, or a caption that names the rates the row
    // holds (the third row holds a fourth rate's VAT too) or none at all.
    if (c.enLaFicha && std::size_t(ventanaIva.size()) == std::size(kFilasIva)) {
        const auto tasa = [](const QString& texto) {
            return FuncionesGenerales::TextoAImporte(texto).Texto(2, false, QLocale::c());
        };
        const bool cuarta = !t.mImporteIVA4.EsCero();
        const std::pair<QString, Importe> filas[] = {{t.mAlicIVA, t.mImporteIVA},
                                                     {t.mAlicIVA2, t.mImporteIVA2},
                                                     {t.mAlicIVA3, t.mImporteIVA3 + t.mImporteIVA4},
                                                     {t.mAlicIVARec, t.mImporteIVARec}};
        for (std::size_t i = 0; i < std::size(filas); ++i) {
            if (filas[i].second.EsCero())
                continue;
            SCOPED_TRACE(kFilasIva[i].iva);
            const QStringList fila = ventanaIva[i].split('|');
            EXPECT_EQ(fila.size(), 3) << "the window hides its VAT row of " << filas[i].second.TextoPlano().toStdString();
            if (fila.size() != 3)
                continue;
            EXPECT_EQ(FuncionesGenerales::TextoAImporte(fila[1]), filas[i].second);
            if (i == 2 && cuarta) {
                EXPECT_TRUE(fila[0].isEmpty()) << "one rate's box names two rates' VAT: " << fila[0].toStdString();
                EXPECT_EQ(fila[2].toStdString(),
                          ("Importe IVA " + tasa(t.mAlicIVA3) + " % + " + tasa(t.mAlicIVA4) + " %").toStdString());
            } else if (!fila[0].isEmpty()) {
                EXPECT_EQ(tasa(fila[0]).toStdString(), tasa(filas[i].first).toStdString());
            } else {
                EXPECT_FALSE(fila[2].contains(QRegularExpression(QStringLiteral("[0-9]")))) << fila[2].toStdString();
            }
        }
    }
    percepcionAceptada = t.mPercepcionIBrutos + t.mPercepcionIVA;
    if (*c.total) {
        EXPECT_EQ(aceptado, Imp(c.total));
    }
    t.mNoMostrarMediosDePago = false;
    t.mOcultarTotales = false;
}

void CierreFiscal::AceptaYCierra(const Caso& c, const std::function<void(vouchers::GrillaArticulos&)>& teclea,
                                 Importe& aceptado, QString& letra)
{
    AceptaTotales(c, aceptado, letra, nullptr, {}, teclea);
    if (HasFatalFailure())
        return;
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    ASSERT_FALSE(gen->ErrorGrabacion) << op.Inesperadas().join('\n').toStdString();
}

// The account with the case's lines, its totals accepted in the totals
// window with the case's discount, closed on the fiscal printer: the window's
// total is printed, stored, booked and left to charge, and nothing reaches the
// rounding account.
void CierreFiscal::CierraYComprueba(const Caso& c, const std::function<void(vouchers::GrillaArticulos&)>& teclea)
{
    Importe aceptado;
    QString letra;
    AceptaYCierra(c, teclea, aceptado, letra);
    if (HasFatalFailure())
        return;
    // The printer's total is the accepted one; the voucher, the pending
    // voucher, the room row and the entry's customer line carry it.
    const QString diario = impresora->Diario();
    const auto total = QRegularExpression("\nTOTAL +([0-9.]+)\n").match(diario);
    ASSERT_TRUE(total.hasMatch()) << diario.toStdString();
    const Importe impreso = *Importe::Lee(total.captured(1), QLocale::c());
    const Importe diferencia = impreso > aceptado ? impreso - aceptado : aceptado - impreso;
    EXPECT_EQ(diferencia, Importe()) << diario.toStdString();
    const QString importe = impreso.TextoPlano();
    Espera("SELECT IMPORTE FROM V_MV_CPTE WHERE TC IN ('TK', 'TKFC')", {importe});
    Espera("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'PE'", {importe});
    Espera("SELECT TOTAL FROM H_MV_HABITACION WHERE IDRESERVA = 1", {importe});
    if (QLatin1String(c.tipo) == QLatin1String("TKFC")) {
        EXPECT_EQ(gen->mLetra, letra);
    }
    Espera("SELECT IMPORTE FROM MV_ASIENTOS WHERE CUENTA = '" + gen->Cuenta.Campo(QStringLiteral("CUENTA")).trimmed()
               + "' AND SUCURSAL = '" + gen->mSucursal + "' AND NUMERO = '" + gen->mNumero + "' AND LETRA = '"
               + gen->mLetra + "'",
           {importe});
    // Nothing is booked as rounding.
    EXPECT_LE(Importe::Lee(Valor("SELECT COALESCE(SUM(IMPORTE), 0) FROM MV_ASIENTOS WHERE CUENTA = '431010001'"),
                           QLocale::c())
                  .value_or(Imp("99")),
              diferencia);
    EXPECT_LE(Importe::Lee(Valor("SELECT COALESCE(SUM(ABS(IMPORTE)), 0) FROM V_MV_CPTEINSUMOS WHERE DESCRIPCION = "
                                 "'Ajuste por diferencia Fiscal'"),
                           QLocale::c())
                  .value_or(Imp("99")),
              diferencia);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

void CierreFiscal::IvaYCobroComprueba()
{
    const auto lee = [](const QString& texto) {
        return texto == QLatin1String("NULL") ? Importe() : FuncionesGenerales::TextoAImporte(texto);
    };
    const auto texto = [](const std::map<QString, Importe>& porTasa) {
        std::string s;
        for (const auto& [tasa, iva] : porTasa)
            s += tasa.toStdString() + "%: " + iva.TextoPlano().toStdString() + "; ";
        return s;
    };
    // The printer's VAT groups of the ticket it printed.
    std::map<QString, Importe> impresa;
    auto* m = impresora->modelo;
    m->PrimerIva();
    for (int i = 0; i < 4 && !m->Respuesta(4).isEmpty(); ++i, m->SiguienteIva()) {
        const Importe iva = *Importe::Lee(m->Respuesta(5), QLocale::c());
        if (!iva.EsCero())
            impresa[Importe::Lee(m->Respuesta(4), QLocale::c())->TextoPlano()] += iva;
    }
    // The voucher's.
    std::map<QString, Importe> grabada;
    const QStringList fila =
        generaciontest::Filas("SELECT ALICIVA, IMPORTEIVA, ALICIVA2, IMPORTEIVA2, ALICIVA3, IMPIVA3, ALICIVA4, IMPIVA4 FROM V_MV_CPTE "
                              "WHERE TC IN ('TK', 'TKFC')")
            .value(0)
            .split('|');
    ASSERT_EQ(fila.size(), 8);
    Importe ivaGrabado;
    for (int i = 0; i < 8; i += 2)
        if (!lee(fila[i + 1]).EsCero()) {
            grabada[lee(fila[i]).TextoPlano()] += lee(fila[i + 1]);
            ivaGrabado += lee(fila[i + 1]);
        }
    EXPECT_EQ(texto(impresa), texto(ivaAceptado)) << impresora->Diario().toStdString();
    EXPECT_EQ(texto(grabada), texto(ivaAceptado));
    // The entry's VAT line.
    EXPECT_EQ(lee(Valor("SELECT COALESCE(SUM(IMPORTE), 0) FROM MV_ASIENTOS WHERE CUENTA = '213010001' AND TC IN "
                        "('TK', 'TKFC')")),
              ivaGrabado);
    // The perception, as the window accepted it: printed, stored and booked.
    EXPECT_EQ(lee(Valor("SELECT RETIBR_IMPORTE + RETIVA_IMPORTE FROM V_MV_CPTE WHERE TC IN ('TK', 'TKFC')")),
              percepcionAceptada);
    if (!percepcionAceptada.EsCero()) {
        EXPECT_TRUE(impresora->Diario().contains(
            QRegularExpression("Perc\\.IB: +" + QRegularExpression::escape(percepcionAceptada.Texto(2, false, QLocale::c())))))
            << impresora->Diario().toStdString();
    }
    // The charge at the accepted total is taken, and keeps the ticket's
    // figures on the pending voucher.
    cuenta.totales->mTotal = totalAceptado;
    Cobra(*gen);
    ASSERT_FALSE(gen->ErrorGrabacion) << op.Inesperadas().join('\n').toStdString();
    Espera("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC LIKE 'CB%' AND TCO_ORIGEN IN ('TK', 'TKFC')",
           {totalAceptado.TextoPlano()});
    EXPECT_EQ(FigurasDe("TC = 'PE' AND IDCOMPROBANTE = (SELECT COMPROBANTEORIGEN FROM V_MV_CPTE WHERE TC IN "
                        "('TK', 'TKFC'))"),
              FigurasDe("TC IN ('TK', 'TKFC')"));
    EXPECT_EQ(Redondeo(), Importe());
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

void CierreFiscal::CierraEnSuConfiguracion(const Caso& c, const std::function<void(vouchers::GrillaArticulos&)>& teclea)
{
    Importe aceptado;
    QString letra;
    AceptaYCierra(c, teclea, aceptado, letra);
    if (HasFatalFailure())
        return;
    const auto lee = [](const QString& texto) {
        return texto == QLatin1String("NULL") ? Importe() : Importe::Lee(texto, QLocale::c()).value_or(Imp("9999999"));
    };
    const auto texto = [](const std::map<QString, Importe>& porTasa) {
        std::string s;
        for (const auto& [tasa, iva] : porTasa)
            s += tasa.toStdString() + "%: " + iva.TextoPlano().toStdString() + "; ";
        return s;
    };
    const QString id = gen->mSucursal + gen->mNumero + gen->mLetra;
    // The voucher is numbered with the letter its totals were worked out for.
    if (!c.fiscal || QLatin1String(c.tipo) == QLatin1String("TKFC")) {
        EXPECT_EQ(gen->mLetra.toStdString(), letra.toStdString());
    }

    // The stored voucher: its total, its VAT in every slot by rate.
    const QStringList v =
        generaciontest::Filas("SELECT IMPORTE, ALICIVA, IMPORTEIVA, ALICIVA2, IMPORTEIVA2, ALICIVA3, IMPIVA3, ALICIVA4, "
                              "IMPIVA4, IMPORTEIVAREC, RETIBR_IMPORTE, RETIVA_IMPORTE, PORCDESCUENTO1, PORCDESCUENTO2, "
                              "PORCDESCUENTO3, PORCDESCUENTO4, TC FROM V_MV_CPTE WHERE IDCOMPLEMENTO = 0 AND TC IN "
                              "('TK', 'TKFC') AND IDCOMPROBANTE = '" + id + "'")
            .value(0)
            .split('|');
    ASSERT_EQ(v.size(), 17) << v.join('|').toStdString();
    const Importe total = lee(v[0]);
    const QString tc = v[16];
    const QString donde = " WHERE TC = '" + tc + "' AND IDCOMPROBANTE = '" + id + "'";
    std::map<QString, Importe> grabada;
    Importe ivaGrabado;
    for (int i = 1; i < 9; i += 2)
        if (!lee(v[i + 1]).EsCero()) {
            grabada[lee(v[i]).TextoPlano()] += lee(v[i + 1]);
            ivaGrabado += lee(v[i + 1]);
        }
    const Importe recargo = lee(v[9]);
    // The perception, as the window accepted it: stored, and printed on
    // the fiscal ticket.
    EXPECT_EQ(lee(v[10]) + lee(v[11]), percepcionAceptada);
    if (!percepcionAceptada.EsCero() && impresora) {
        EXPECT_TRUE(impresora->Diario().contains(QRegularExpression(
            "Perc\\.IB: +" + QRegularExpression::escape(percepcionAceptada.Texto(2, false, QLocale::c())))))
            << impresora->Diario().toStdString();
    }

    // The window's figures are the stored ones.
    EXPECT_EQ(total, aceptado);
    EXPECT_EQ(FuncionesGenerales::TextoAImporte(ventana.value(0)), aceptado);
    if (grabada.size() <= 3) {
        EXPECT_EQ(texto(grabada), texto(ivaAceptado));
    } else {
        // The window has three VAT rows: together they hold the four rates'.
        Importe enLaVentana;
        for (const auto& [tasa, iva] : ivaAceptado)
            enLaVentana += iva;
        EXPECT_EQ(enLaVentana, ivaGrabado) << texto(grabada) << " / " << texto(ivaAceptado);
    }
    EXPECT_EQ(recargo, recargoAceptado);
    // A hotel not registered for VAT (letter C) and an export (letter E)
    // charge no VAT, surcharge VAT included: none is shown, stored, printed
    // or booked, and the total is what the lines come to.
    const bool sinIva = c.empresa != 1 || gen->mLetra == QLatin1String("E");
    if (sinIva) {
        EXPECT_EQ(texto(grabada), "");
        EXPECT_EQ(recargo, Importe());
        for (const QString& fila : ventanaIva)
            EXPECT_TRUE(fila.isEmpty() || FuncionesGenerales::TextoAImporte(fila.section('|', 1, 1)).EsCero())
                << fila.toStdString();
    }

    // The print: the fiscal printer's ticket, or the report engine's copy.
    const Impreso impreso = LoImpreso();
    ASSERT_TRUE(impreso.hallado) << impreso.texto;
    EXPECT_EQ(impreso.total, total) << impreso.texto;
    // The printer's VAT groups; a copy on paper shows VAT on a letter A.
    if (c.fiscal || gen->mLetra == QLatin1String("A")) {
        EXPECT_EQ(texto(impreso.iva), texto(grabada)) << impreso.texto;
    }
    if (!c.fiscal && gen->mLetra == QLatin1String("A")) {
        EXPECT_EQ(impreso.recargo, recargo) << impreso.texto;
    }
    // A copy on paper adds up on its page, every line to the total, and
    // shows what is outside the lines' prices on every letter.
    if (!c.fiscal) {
        const QStringList articulos = generaciontest::Filas("SELECT IDARTICULO FROM V_MV_CPTEINSUMOS" + donde + " ORDER BY ID");
        QStringList codigos;
        for (const QString& a : articulos)
            codigos << a.trimmed();
        const testsupport::PaginaComprobante pagina =
            testsupport::LeePaginaComprobante(testsupport::LeePdf(Pdf()).Lineas, codigos);
        EXPECT_EQ(pagina.NoSuma().toStdString(), "") << impreso.texto;
        // Each printed figure is the stored one, the discount included.
        const vouchers::PreciosDeLetra precios = vouchers::PreciosSegunLetra(gen->mLetra, c.empresa);
        const testsupport::CifrasGuardadas guardadas = testsupport::LeeCifrasGuardadas(
            [&](const QString& columna) {
                return generaciontest::Filas("SELECT " + columna + " FROM V_MV_CPTE" + donde + " AND IDCOMPLEMENTO = 0")
                    .value(0);
            },
            gen->mLetra == QLatin1String("A") && !precios.sinIva, precios.netos);
        EXPECT_EQ(pagina.Difiere(guardadas).toStdString(), "") << impreso.texto;
        EXPECT_EQ(pagina.CantidadLineas, int(codigos.size())) << impreso.texto;
        EXPECT_EQ(pagina.Pie.value("IVA recargo"), recargo) << impreso.texto;
        EXPECT_EQ(pagina.Pie.value("Impuestos internos"), lee(generaciontest::Filas("SELECT IMPORTEIMPUESTOSINTERNOS FROM V_MV_CPTE" + donde).value(0)))
            << impreso.texto;
        EXPECT_EQ(pagina.Pie.value("Percepción Ingresos Brutos") + pagina.Pie.value("Percepción IVA"), percepcionAceptada)
            << impreso.texto;
    }

    // The stored lines come to the stored total and VAT by rate, as the
    // books read them: each line's total less the voucher's discounts, its
    // VAT at its rate, plus internal taxes, the surcharge VAT (on top of the
    // lines' prices) and perceptions.
    {
        double queda = 1;
        for (int k = 12; k < 16; ++k)
            queda *= 1 - lee(v[k]).ADouble() / 100;
        double lineas = 0;
        std::map<QString, double> ivaLineas;
        for (const QString& fila :
             generaciontest::Filas("SELECT CANTIDAD, TOTAL, IMPUESTOS, ALICIVA, EXENTO FROM V_MV_CPTEINSUMOS" + donde)) {
            const QStringList l = fila.split('|');
            ASSERT_EQ(l.size(), 5) << fila.toStdString();
            lineas += lee(l[1]).ADouble() * queda + lee(l[2]).ADouble() * lee(l[0]).ADouble();
            const double tasa = lee(l[4]).EsCero() ? lee(l[3]).ADouble() : 0;
            if (tasa != 0)
                ivaLineas[lee(l[3]).TextoPlano()] += lee(l[1]).ADouble() * queda * tasa / (100 + tasa);
        }
        lineas += lee(v[10]).ADouble() + lee(v[11]).ADouble() + recargo.ADouble();
        // The stored percentage of a discount typed as an amount has four
        // decimals: what it leaves is under a millionth of the lines.
        EXPECT_NEAR(lineas, total.ADouble(), 0.03 + lineas * 1e-6) << "the lines come to " << lineas;
        std::map<QString, bool> tasas;
        for (const auto& [tasa, iva] : ivaLineas)
            tasas[tasa] = true;
        for (const auto& [tasa, iva] : grabada)
            tasas[tasa] = true;
        for (const auto& [tasa, _] : tasas)
            EXPECT_NEAR(ivaLineas[tasa], grabada.count(tasa) ? grabada[tasa].ADouble() : 0.0, 0.05)
                << "VAT at " << tasa.toStdString() << " %";
    }

    // The pending voucher and the room carry the total.
    Espera("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'PE'", {total.TextoPlano()});
    Espera("SELECT TOTAL FROM H_MV_HABITACION WHERE IDRESERVA = 1", {total.TextoPlano()});
    // The entry balances, charges the customer the total and books the
    // stored VAT.
    const QString asiento = " FROM MV_ASIENTOS WHERE TC = '" + tc + "' AND SUCURSAL = '" + gen->mSucursal
                            + "' AND NUMERO = '" + gen->mNumero + "' AND LETRA = '" + gen->mLetra + "'";
    EXPECT_EQ(lee(Valor("SELECT COALESCE(SUM(IMPORTE), 0)" + asiento + " AND [DEBE-HABER] = 'D'")),
              lee(Valor("SELECT COALESCE(SUM(IMPORTE), 0)" + asiento + " AND [DEBE-HABER] = 'H'")));
    Espera("SELECT [DEBE-HABER], IMPORTE" + asiento + " AND CUENTA = '"
               + gen->Cuenta.Campo(QStringLiteral("CUENTA")).trimmed() + "'",
           {"D|" + total.TextoPlano()});
    EXPECT_EQ(lee(Valor("SELECT COALESCE(SUM(IMPORTE), 0)" + asiento + " AND CUENTA = '213010001'")), ivaGrabado);
    EXPECT_EQ(lee(Valor("SELECT COALESCE(SUM(IMPORTE), 0)" + asiento
                        + " AND CUENTA IN (SELECT DFI_IVAREC FROM TA_CUENTASIVA)")),
              recargo);
    if (sinIva) {
        EXPECT_EQ(lee(Valor("SELECT COALESCE(SUM(IMPORTE), 0)" + asiento
                            + " AND CUENTA IN (SELECT DFI_IVARI FROM TA_CUENTASIVA UNION SELECT DFI_IVARNI FROM "
                              "TA_CUENTASIVA UNION SELECT DFI_IVACF FROM TA_CUENTASIVA UNION SELECT DFI_IVARM FROM "
                              "TA_CUENTASIVA UNION SELECT DFI_IVAREC FROM TA_CUENTASIVA)")),
                  Importe());
        EXPECT_FALSE(QString::fromStdString(impreso.texto).contains(QLatin1String("IVA recargo"))) << impreso.texto;
    }

    // The charge at the total is taken and keeps the voucher's figures on
    // the pending voucher; nothing is booked as rounding.
    cuenta.totales->mTotal = aceptado;
    Cobra(*gen);
    ASSERT_FALSE(gen->ErrorGrabacion) << op.Inesperadas().join('\n').toStdString();
    Espera("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC LIKE 'CB%' AND TCO_ORIGEN = '" + tc
               + "' AND IDCOMPROBANTE_ORIGEN = '" + id + "'",
           {total.TextoPlano()});
    EXPECT_EQ(FigurasDe("TC = 'PE' AND IDCOMPROBANTE = (SELECT COMPROBANTEORIGEN FROM V_MV_CPTE" + donde + ")"),
              FigurasDe("TC = '" + tc + "' AND IDCOMPROBANTE = '" + id + "'"));
    EXPECT_EQ(Redondeo(), Importe());
    Espera("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE DESCRIPCION = 'Ajuste por diferencia Fiscal'", {"0"});
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The printer takes the glass as 0.333 of a bottle and totals 0.75 less
// than the account: more than rounding three entry lines explains. The
// ticket is legal and stays: the voucher carries the printer's figures, the
// entry is balanced on the rounding account, and the difference is told to
// the operator and recorded for the administrator.
TEST_P(CierreFiscal, ElTicketImpresoConservaSuComprobante)
{
    op.Responde(ui::vbOK, QStringLiteral("(56832.5) difiere del calculado (56833.25); el asiento se balanceo con 0.75"));
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    EXPECT_FALSE(gen->ErrorGrabacion);
    EXPECT_TRUE(gen->DestinoFiscal);
    EXPECT_FALSE(fases->AnuladoPorFiscal);
    EXPECT_FALSE(fases->ErrorAjusteFiscal);
    EXPECT_GT(fases->DiferenciaFiscalInformada, Imp("0.75"));
    EXPECT_LT(fases->DiferenciaFiscalInformada, Imp("0.76"));
    EXPECT_FALSE(impresora->modelo->DocumentoAbierto());
    EXPECT_TRUE(impresora->Diario().contains("0.333 x 2500.00")) << impresora->Diario().toStdString();

    const QString id = gen->mSucursal + gen->mNumero + gen->mLetra;
    Espera("SELECT IDCOMPROBANTE, ANULADA, IMPORTE FROM V_MV_CPTE WHERE TC = 'TK'", {id + "|NULL|56832.5"});
    Espera("SELECT [DEBE-HABER] FROM MV_ASIENTOS WHERE TC = 'TK' AND CUENTA = '431010001'", {"D"});
    const QString debe = Valor("SELECT SUM(IMPORTE) FROM MV_ASIENTOS WHERE TC = 'TK' AND [DEBE-HABER] = 'D'");
    const QString haber = Valor("SELECT SUM(IMPORTE) FROM MV_ASIENTOS WHERE TC = 'TK' AND [DEBE-HABER] = 'H'");
    EXPECT_EQ(Importe::Lee(debe, QLocale::c()), Importe::Lee(haber, QLocale::c()));
    Espera("SELECT ESTADO, TOTAL FROM H_MV_HABITACION WHERE IDRESERVA = 1", {"C|56832.5"});
    Espera("SELECT COUNT(*) FROM AUX_ERR WHERE DESCRIPCION LIKE '%" + id + "%56832.5%0.75%'", {"1"});
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The close's entry books as rounding only what rounding its lines
// explains, a cent a line, whatever tolerance the hotel configured: a few
// cents are balanced; a larger difference (here VAT missing from the
// totals) stops the close before its COMMIT with a message, and nothing is
// stored or printed.
TEST_P(CierreFiscal, ElRedondeoDelAsientoSoloLlevaLoQueExplicanSusLineas)
{
    PoneCfg("ToleranciaRedondeo", "100");
    struct {
        const char* nombre;
        const char* falta;  // VAT missing from the totals
        bool graba;
    } casos[] = {{"dos centavos", "0.02", true}, {"una tasa de IVA", "12.5", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (&c != casos) {
            Reinicia();
            PoneCfg("ToleranciaRedondeo", "100");
        }
        // The printer's own total is the account's: the glass goes whole.
        auto& g = gen->Cuenta.Lineas();
        g.SetTextMatrix(2, 7, QStringLiteral("0.333"));
        g.SetTextMatrix(2, 15, QStringLiteral("832.5"));
        auto& t = *cuenta.totales;
        t.mTotal = Imp("56832.5");
        t.mNetoNoGravado = Imp("832.5");
        t.mRepuestosSinIVA = Imp("47113.4917");
        t.mImporteIVA = Imp("9719.0083") - Imp(c.falta);
        if (!c.graba)
            op.Responde(ui::vbOK, QStringLiteral("no balancea por 12.5, mas de lo que el redondeo de sus lineas explica"));
        gen->Ejecuta(QStringLiteral("CERRARMESA"));
        EXPECT_EQ(gen->ErrorGrabacion, !c.graba);
        Espera("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TK'", {c.graba ? "1" : "0"});
        if (!c.graba)
            Espera("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'TK'", {"0"});
        EXPECT_EQ(Redondeo(), c.graba ? Imp(c.falta) : Importe());
        EXPECT_EQ(impresora->Diario().contains("TOTAL"), c.graba) << impresora->Diario().toStdString();
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
    }
}

// A discount on the whole voucher prints as the operator accepted it in the
// totals window, on each kind of ticket the close prints: the printer's
// total is the accepted one, nothing goes to the rounding account, and the
// room row and the pending voucher keep the accepted total.
TEST_P(CierreFiscal, ElDescuentoDelComprobanteSeImprimeComoSeAcepto)
{
    const std::vector<Linea> variasTasas{{"HAB_1", "1", "42000", "21", "0"},
                                         {"RES001", "2", "14000", "10.5", "0"},
                                         {"BAR002", "3", "2200", "0", "0"}};
    const std::vector<Linea> conDtoDeLinea{{"HAB_2", "1", "56000", "21", "0"}, {"BAR004", "3", "5500", "21", "20"}};
    const std::vector<Linea> lineasSueltas{{"HAB_1", "1", "42000", "21", "0"},
                                           {"BAR004", "1", "5500", "21", "0"},
                                           {"BAR004", "1", "5500", "21", "0"},
                                           {"BAR004", "1", "5500", "21", "0"}};
    const std::vector<Linea> dosTasas{{"HAB_3", "1", "90000", "21", "0"}, {"RES001", "2", "14000", "10.5", "0"}};
    const std::vector<Linea> dosTasasYDtoDeLinea{{"HAB_1", "1", "42000", "21", "0"},
                                                 {"RES001", "3", "14000", "10.5", "10"},
                                                 {"BAR004", "2", "5500", "21", "0"}};
    // A ticket-invoice A goes out at net prices when the station prices
    // its lists with VAT ("PreciosFinales").
    const Caso casos[] = {
        {"ticket, una tasa", "TK", 1, "3", {{"HAB_1", "1", "42000", "21", "0"}}, 10, "", "37800"},
        {"ticket, varias tasas", "TK", 1, "3", variasTasas, 10, "", "68940"},
        {"ticket, descuento de linea", "TK", 1, "3", conDtoDeLinea, 7.5, "", "64009.99"},
        {"ticket, lineas sueltas", "TK", 1, "3", lineasSueltas, 7.5, "", "54112.51"},
        // Its discount leaves the net before it a cent above the lines' nets.
        {"ticket, dos tasas, descuento de linea y 12.5", "TK", 1, "3", dosTasasYDtoDeLinea, 12.5, "", "79450"},
        {"ticket, dos tasas sin descuento", "TK", 1, "3", dosTasas, 0, "", "118000"},
        {"factura B, dos tasas sin descuento", "TKFC", 1, "3", dosTasas, 0, "", "118000"},
        {"factura A, dos tasas sin descuento", "TKFC", 1, "1", dosTasas, 0, "", "118000"},
        {"factura A, lineas sueltas", "TKFC", 1, "1", lineasSueltas, 7.5, "", "54112.51"},
        {"factura A, una tasa", "TKFC", 1, "1", {{"HAB_2", "1", "56000", "21", "0"}}, 15, "", "47600"},
        {"factura A, varias tasas", "TKFC", 1, "1", variasTasas, 12.5, "", "67025"},
        {"factura A, percepcion", "TKFC", 1, "1", conDtoDeLinea, 10, "1250", "63530"},
        {"factura B, varias tasas", "TKFC", 1, "3", variasTasas, 10, "", "68940"},
        {"factura B, descuento de linea y percepcion", "TKFC", 1, "3", conDtoDeLinea, 3.33, "980.5", "67876.14"},
        {"factura C", "TKFC", 6, "3", {{"HAB_1", "1", "42000", "21", "0"}}, 10, "", "37800"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (&c != casos)
            Reinicia();
        // A ticket-invoice A goes out at net prices when the station prices
        // its lists with VAT.
        Caso k = c;
        k.finales = c.empresa == 1 && QLatin1String(c.condicion) == QLatin1String("1");
        CierraYComprueba(k);
        if (HasFatalFailure())
            return;
    }
}

// Quantities and line discounts typed on the account's own order entry with
// more decimals than the printer's fields take (three for a quantity; a line
// discount leaves the unit price the printer is sent, with four). Each figure
// is cut once, as it is typed: the cell shows it, the line and its pending
// voucher store it, the stock row moves it, the totals window computes with
// it and the printer prints it; the voucher's total is the printed one and
// nothing reaches the rounding account.
TEST_P(CierreFiscal, LoTecleadoSeCortaUnaVezAlCampoDeLaImpresora)
{
    struct Tecleo {
        const char* codigo;
        const char* cantidad;  // as typed
        const char* dto;       // as typed; "" none
        const char* queda;     // the quantity the cell keeps
        const char* dtoQueda;  // the percentage the cell keeps
    };
    struct Tecleado {
        const char* nombre;
        const char* tipo;
        const char* condicion;
        double descuento;
        std::vector<Tecleo> lineas;
    };
    const Tecleado casos[] = {
        {"agua por 1.3333", "TK", "3", 0, {{"HAB_2", "1", "", "1", "0"}, {"BAR002", "1.3333", "", "1.333", "0"}}},
        {"cantidades de cinco decimales y descuento",
         "TK",
         "3",
         10,
         {{"HAB_2", "1", "", "1", "0"}, {"RES001", "0.33333", "", "0.333", "0"}, {"BAR004", "2.9999", "", "2.999", "0"}}},
        {"descuentos de linea de cinco decimales",
         "TK",
         "3",
         0,
         {{"HAB_1", "1", "12.34567", "1", "12.3456"}, {"RES001", "2", "33.33333", "2", "33.3333"}}},
        {"factura A, cantidad y descuento de linea cortados",
         "TKFC",
         "1",
         7.5,
         {{"HAB_1", "1", "12.34567", "1", "12.3456"}, {"BAR002", "1.3333", "33.33333", "1.333", "33.3333"}}},
    };
    for (const Tecleado& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (&c != casos)
            Reinicia();
        accounttest::EntradaCuenta entrada;
        Caso k{c.nombre, c.tipo, 1, c.condicion, {}, c.descuento, "", ""};
        CierraYComprueba(k, [&](vouchers::GrillaArticulos& g) {
            entrada.Construye(g, QStringLiteral("12/12/2026"), QStringLiteral("admin"));
            g.SetRows(2);
            for (int col = 0; col < g.Cols(); ++col)
                g.SetTextMatrix(1, col, QString());
            int f = 1;
            for (const Tecleo& t : c.lineas) {
                ASSERT_TRUE(entrada.Celda(f, vouchers::ColArt::Codigo, t.codigo)) << t.codigo;
                ASSERT_TRUE(entrada.Celda(f, vouchers::ColArt::Cantidad, t.cantidad)) << t.cantidad;
                if (*t.dto) {
                    op.Ventana([](QObject*) { return 0; }).Escribe("Cortesia", "Ingrese el Motivo del Descuento");
                    ASSERT_TRUE(entrada.Celda(f, vouchers::ColArt::PorcDto, t.dto)) << t.dto;
                }
                // The cell shows the figure cut, as the editor left it.
                EXPECT_EQ(g.ImporteEn(f, vouchers::ColArt::Cantidad), Imp(t.queda)) << t.cantidad;
                EXPECT_EQ(g.ImporteEn(f, vouchers::ColArt::PorcDto), Imp(t.dtoQueda)) << t.dto;
                EXPECT_EQ(entrada.editor->text(), g.TextMatrix(f, g.Col()));
                ++f;
            }
            g.SetRows(f + 1);
        });
        if (HasFatalFailure())
            return;
        // The voucher's lines, the pending voucher's and the stock rows keep
        // the figures the cells show; the printer printed those quantities.
        QStringList lineas, stock;
        for (const Tecleo& t : c.lineas) {
            lineas << QString::fromLatin1(t.codigo) + '|' + t.queda + '|' + t.dtoQueda;
            if (!QByteArray(t.codigo).startsWith("HAB_"))
                stock << QString::fromLatin1(t.codigo) + "|-" + t.queda;
            EXPECT_TRUE(impresora->Diario().contains(QString::number(Imp(t.queda).ADouble(), 'f', 3) + " x "))
                << impresora->Diario().toStdString();
        }
        Espera("SELECT IDARTICULO, CANTIDAD, PORCDTO FROM V_MV_CPTEINSUMOS WHERE TC = '" + QString(c.tipo)
                   + "' ORDER BY ID",
               lineas);
        Espera("SELECT IDARTICULO, CANTIDAD, PORCDTO FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' ORDER BY ID", lineas);
        Espera("SELECT IDARTICULO, CANTIDAD FROM V_MV_STOCK WHERE TC = '" + QString(c.tipo)
                   + "' AND IDARTICULO NOT LIKE 'HAB%' ORDER BY ID",
               stock);
        EXPECT_EQ(Redondeo(), Importe());
        if (HasFailure())
            return;
    }
}

// The discounts an operator types in the totals window, each through the
// one computation of the voucher's money: an amount off the total with VAT
// or off the net, the articles' group discount (alone or with the voucher's),
// a percentage typed with more decimals than its box shows. Each voucher
// shows, accepts, prints, stores, books and charges one total, its VAT by
// rate is the printer's, the discounts the printer is sent are the stored
// ones, and nothing goes to the rounding account.
TEST_P(CierreFiscal, LosDescuentosTecleadosSonUnaSolaCifra)
{
    // Nineteen lines at both rates.
    const std::vector<Linea> diecinueve{
        {"HAB_1", "1", "42000", "21", "0"},    {"HAB_2", "1", "56000", "21", "0"},
        {"HAB_3", "1", "90000", "21", "0"},    {"RES001", "2", "14000", "10.5", "0"},
        {"BAR004", "3", "5500", "21", "0"},    {"BAR001", "4", "1234.56", "10.5", "0"},
        {"BAR002", "2", "2200", "21", "0"},    {"BAR003", "1", "2750.35", "21", "0"},
        {"BAR005", "2", "3100", "21", "0"},    {"BAR006", "3", "1650.5", "21", "0"},
        {"RES003", "1", "7450", "21", "0"},    {"RES004", "2", "3890.75", "21", "0"},
        {"MIN001", "1", "1999.99", "21", "0"}, {"RES001", "1", "14000", "10.5", "0"},
        {"BAR001", "2", "1234.56", "10.5", "0"}, {"BAR004", "1", "5500", "21", "0"},
        {"RES003", "1", "7450", "21", "0"},    {"BAR002", "1", "2200", "21", "0"},
        {"BAR006", "1", "1650.5", "21", "0"}};
    const std::vector<Linea> dosTasas{{"HAB_1", "1", "42000", "21", "0"}, {"RES001", "3", "14000", "10.5", "0"},
                                      {"BAR004", "2", "5500", "21", "0"}};
    struct Tecleo {
        Caso caso;
        const char* grupo, *porcentaje, *importe;
        bool sobreNeto;
        const char* guardado;  // PORCDESCUENTO1|IMPDESCUENTO1|PORCDESCUENTO3|IMPDESCUENTO3 stored; empty: not checked
    };
    const Tecleo casos[] = {
        {{"ticket, importe sobre el total", "TK", 1, "3", diecinueve, 0, "", ""}, "", "", "9999.99", false, ""},
        {{"factura A, importe sobre el total", "TKFC", 1, "1", diecinueve, 0, "", "", true}, "", "", "9999.99", false,
         ""},
        {{"ticket, importe sobre el neto", "TK", 1, "3", diecinueve, 0, "", ""}, "", "", "9999.99", true, ""},
        {{"factura B, importe sobre el neto", "TKFC", 1, "3", dosTasas, 0, "", ""}, "", "", "5000", true, ""},
        {{"ticket, descuento de articulos", "TK", 1, "3", {{"HAB_1", "1", "42000", "21", "0"}}, 0, "", "37800"},
         "10", "", "", false, "NULL|NULL|10|3471.07"},
        {{"factura A, descuento de articulos y del comprobante", "TKFC", 1, "1", dosTasas, 0, "", "", true}, "10", "5",
         "", false, ""},
        {{"ticket, porcentaje con muchos decimales", "TK", 1, "3", dosTasas, 0, "", ""}, "", "12.34567", "", false, ""},
        {{"factura A, porcentaje con muchos decimales", "TKFC", 1, "1", dosTasas, 0, "", "", true}, "", "33.33333", "",
         false, ""},
        {{"factura B, articulos e importe", "TKFC", 1, "3", dosTasas, 0, "", ""}, "7.5", "",
         "1234.56", false, ""},
    };
    for (const Tecleo& t : casos) {
        SCOPED_TRACE(t.caso.nombre);
        if (&t != casos)
            Reinicia();
        startup::ctx().gUsuarioLogeado = QStringLiteral("admin");
        PoneCfg("UsaDescuentoDiferencialPorSolapa", "SI");
        PoneCfg("CuentaDesCuentosOtorgados-insumos", "431010003");
        Caso c = t.caso;
        c.grupo = t.grupo;
        c.porcentaje = t.porcentaje;
        c.importe = t.importe;
        c.sobreNeto = t.sobreNeto;
        Importe aceptado;
        QString letra;
        AceptaTotales(c, aceptado, letra);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(ventana.size(), 4);
        EXPECT_EQ(platform::lib::FuncionesGenerales::TextoAImporte(ventana[0]), aceptado);
        gen->Ejecuta(QStringLiteral("CERRARMESA"));
        ASSERT_FALSE(gen->ErrorGrabacion) << op.Inesperadas().join('\n').toStdString();
        const QString tipo = QString::fromLatin1(c.tipo);
        const QString id = gen->mSucursal + gen->mNumero + gen->mLetra;
        const QString donde = " WHERE TC = '" + tipo + "' AND IDCOMPROBANTE = '" + id + "'";
        const QString total = aceptado.TextoPlano();
        EXPECT_EQ(TotalImpreso(gen->mNumero), aceptado) << impresora->Diario().toStdString();
        Espera("SELECT IMPORTE FROM V_MV_CPTE" + donde, {total});
        Espera("SELECT TOTAL FROM H_MV_HABITACION WHERE IDRESERVA = 1", {total});
        Espera("SELECT COUNT(*) FROM V_MV_CPTEACCIONES" + donde + " AND SYSTEMUSER = 'ajuste x redondeo automatico'",
               {"0"});
        if (*t.guardado)
            Espera("SELECT PORCDESCUENTO1, IMPDESCUENTO1, PORCDESCUENTO3, IMPDESCUENTO3 FROM V_MV_CPTE" + donde,
                   {QString::fromLatin1(t.guardado)});
        if (*t.porcentaje && !*t.importe)
            Espera("SELECT PORCDESCUENTO1 FROM V_MV_CPTE" + donde,
                   {QString::fromLatin1(t.porcentaje).left(QString::fromLatin1(t.porcentaje).indexOf('.') + 3)});
        // The discount the printer printed is the stored ones together: a
        // line of its own, never folded into the items.
        const Importe descontado = Importe::Lee(Valor("SELECT COALESCE(IMPDESCUENTO1, 0) + COALESCE(IMPDESCUENTO3, 0) "
                                                      "FROM V_MV_CPTE" + donde),
                                                QLocale::c())
                                       .value_or(Importe());
        EXPECT_GT(descontado, Importe());
        EXPECT_TRUE(impresora->Diario().contains(" Descuento ", Qt::CaseInsensitive)) << impresora->Diario().toStdString();
        // An amount off the total takes that amount off it, give or take
        // the cents of each rate's VAT and what cutting its percentage to
        // four decimals leaves (under a millionth of the list).
        if (*t.importe && !*t.grupo && !t.sobreNeto && !*c.percepcion) {
            Importe lista;
            for (const Linea& l : c.lineas)
                lista += Imp(l.precio).Por(Imp(l.cantidad).ADouble());
            const Importe diferencia = lista - aceptado - Imp(t.importe);
            EXPECT_LE(diferencia < Importe() ? -diferencia : diferencia, Imp("0.05") + lista.Por(1e-6))
                << lista.TextoPlano().toStdString();
            // Its box shows the voucher's discount: the net one stored.
            EXPECT_EQ(FuncionesGenerales::TextoAImporte(descuentoMostrado), descontado)
                << descuentoMostrado.toStdString();
        }
        // A discount typed as an amount is stored as typed, off the total
        // with VAT or off the net: its percentage (four decimals) is only
        // shown, never applied again.
        if (*t.importe)
            Espera("SELECT DESCUENTOTECLEADO, CASE WHEN DESCUENTOCONIVA = 1 THEN 'total' ELSE 'neto' END FROM V_MV_CPTE"
                       + donde,
                   {QString::fromLatin1(t.importe) + (t.sobreNeto ? "|neto" : "|total")});
        if (*t.grupo)
            Espera("SELECT [DEBE-HABER], IMPORTE FROM MV_ASIENTOS WHERE TC = '" + tipo + "' AND NUMERO = '"
                       + gen->mNumero + "' AND CUENTA = '431010003'",
                   {"D|" + generaciontest::Filas("SELECT IMPDESCUENTO3 FROM V_MV_CPTE" + donde).value(0)});
        // The VAT by rate: the printer's groups, the stored voucher and the
        // window's boxes.
        std::map<QString, QString> impreso, guardado;
        auto& m = *impresora->modelo;
        m.PrimerIva();
        for (int i = 0; i < 4 && m.Respuesta(0).split(QChar(28)).size() > 5; ++i) {
            const Importe tasa = Importe::Lee(m.Respuesta(4), QLocale::c()).value_or(Importe());
            if (tasa > Importe())
                impreso[tasa.TextoPlano()] = Importe::Lee(m.Respuesta(5), QLocale::c()).value_or(Importe()).TextoPlano();
            m.SiguienteIva();
        }
        const QStringList fila =
            generaciontest::Filas("SELECT ALICIVA, IMPORTEIVA, ALICIVA2, IMPORTEIVA2, ALICIVA3, IMPIVA3 FROM V_MV_CPTE"
                                  + donde)
                .value(0)
                .split('|');
        ASSERT_EQ(fila.size(), 6);
        Importe ivaGuardado;
        for (int i = 0; i < 3; ++i) {
            const Importe tasa = Importe::Lee(fila[2 * i], QLocale::c()).value_or(Importe());
            const Importe iva = Importe::Lee(fila[2 * i + 1], QLocale::c()).value_or(Importe());
            if (!iva.EsCero())
                guardado[tasa.TextoPlano()] = iva.TextoPlano();
            ivaGuardado += iva;
            EXPECT_EQ(platform::lib::FuncionesGenerales::TextoAImporte(ventana[i + 1]), iva) << i;
        }
        EXPECT_EQ(impreso, guardado);
        const QString cliente = gen->Cuenta.Campo("CUENTA").trimmed();
        Espera("SELECT [DEBE-HABER], IMPORTE FROM MV_ASIENTOS WHERE TC NOT LIKE 'CB%' AND NUMERO = '" + gen->mNumero
                   + "' AND LETRA = '" + gen->mLetra + "' AND CUENTA = '" + cliente + "'",
               {"D|" + total});
        // The charge takes the accepted total.
        Cobra(*gen);
        EXPECT_FALSE(gen->ErrorGrabacion) << op.Inesperadas().join('\n').toStdString();
        Espera("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC = 'CBCT' AND TCO_ORIGEN = '" + tipo
                   + "' AND IDCOMPROBANTE_ORIGEN = '" + id + "'",
               {total});
        EXPECT_EQ(Redondeo(), Importe());
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        if (HasFailure())
            return;
    }
}

// The kinds of line and discount a drawn voucher may carry besides whole
// quantities, line discounts of a few decimals and a voucher discount in
// percent. RECEPCION_CLASES (names joined by commas) draws only those kinds;
// "ninguna" draws none of them.
enum Clase : unsigned {
    kDevolucion = 1u << 0,          // a returned item: a line with a negative quantity
    kInternos = 1u << 1,            // an article with internal taxes
    kCantidadDecimales = 1u << 2,   // quantities with three or four decimals
    kDescuentoImporte = 1u << 3,    // the voucher discount typed as an amount
    kDtoLineaDecimales = 1u << 4,   // line discounts with more than four decimals
    kDescuentoGrupo = 1u << 5,      // a discount on the articles' group
    kPercepcion = 1u << 6,          // the customer's gross-income perception
};
const struct {
    Clase clase;
    const char* nombre;
} kClases[] = {{kDevolucion, "devolucion"},         {kInternos, "internos"},
               {kCantidadDecimales, "cantidades"},  {kDescuentoImporte, "importe"},
               {kDtoLineaDecimales, "dtolinea"},    {kDescuentoGrupo, "grupo"},
               {kPercepcion, "percepcion"}};

// The kinds RECEPCION_CLASES names (every kind when it is not set).
unsigned ClasesPedidas()
{
    const QString dadas = QString::fromLocal8Bit(qgetenv("RECEPCION_CLASES")).trimmed();
    unsigned clases = 0;
    for (const auto& k : kClases)
        if (dadas.isEmpty() || dadas.split(',').contains(QLatin1String(k.nombre)))
            clases |= k.clase;
    return clases;
}

// Vouchers made at random from the demo's articles: quantities 1 to 5,
// line discounts up to 20 %, a voucher discount an operator could type; a
// configuration drawn with them: final prices or not, a station with a
// fiscal printer or printing through reports, the hotel's VAT condition
// (1, 5, 6 or 7), the customer's (1 to 6; a fiscal printer does not take
// surcharge VAT, so 2 and 6 go to stations without one), one to four VAT
// rates among 21 %, 10.5 %, 27 % and 2.5 %, a ticket or a ticket-invoice
// (always one to a registered or monotributo customer); and, each with a
// chance of its own, the kinds of kClases. Each one closed through the
// totals window shows, prints, stores (its VAT by rate in every slot) and
// books one total, its lines come to it, it is charged at that total, and
// nothing is booked as rounding. The seed is RECEPCION_SEMILLA when set; a
// failure names it, the voucher, its configuration and its kinds.
// RECEPCION_CONFIGURACION=demo draws only the demo's configuration (a
// fiscal printer, a registered hotel, customers 1 and 3, 21 % and 10.5 %).
TEST_P(CierreFiscal, ComprobantesAlAzarMuestranImprimenYAsientanUnSoloTotal)
{
    static const Linea articulos[] = {{"HAB_1", "", "42000", "21", ""}, {"HAB_2", "", "56000", "21", ""},
                                      {"HAB_3", "", "90000", "21", ""}, {"BAR004", "", "5500", "21", ""},
                                      {"RES001", "", "14000", "10.5", ""}, {"BAR001", "", "1234.56", "10.5", ""}};
    static const Linea conInternos[] = {{"BAR003", "", "2800", "21", "", "300"},
                                        {"BAR002", "", "2200", "21", "", "125.5"}};
    static const char* const cantidades[] = {"1", "2", "3", "4", "5"};
    static const char* const cantidadesDecimales[] = {"1.333", "1.3333", "0.125", "2.0625", "0.3333"};
    static const char* const dtosLinea[] = {"0", "0", "5", "7.5", "10", "12.5", "20"};
    static const char* const dtosLineaDecimales[] = {"12.34567", "33.33333", "7.654321"};
    static const double descuentos[] = {0, 3.33, 5, 7.5, 10, 12.5, 15, 20};
    // An amount discount: this part of the voucher's list total, in percent,
    // typed with two decimals.
    static const double partesDescuento[] = {0.01, 3.47, 8.5, 15, 27.3};
    static const char* const descuentosGrupo[] = {"5", "10", "12.5"};
    static const int empresas[] = {1, 5, 6, 7};
    static const char* const condiciones[] = {"1", "2", "3", "4", "5", "6"};
    static const char* const condicionesFiscales[] = {"1", "3", "4", "5"};
    static const char* const tasasIva[] = {"21", "10.5", "27", "2.5"};
    const bool soloDemo = qgetenv("RECEPCION_CONFIGURACION") == "demo";
    const QByteArray dada = qgetenv("RECEPCION_SEMILLA");
    const unsigned semilla = dada.isEmpty() ? 93u : dada.toUInt();
    const unsigned pedidas = ClasesPedidas();
    const int cantidad = GetParam() == "sqlite" ? 20 : 8;
    std::mt19937 azar(semilla);
    const auto uno = [&azar](const auto& lista) {
        return lista[std::uniform_int_distribution<size_t>(0, std::size(lista) - 1)(azar)];
    };
    const auto aveces = [&azar](int de) { return std::uniform_int_distribution<int>(1, de)(azar) == 1; };
    for (int n = 0; n < cantidad; ++n) {
        // Each kind asked for joins a voucher one time in two.
        unsigned clases = 0;
        for (const auto& k : kClases)
            if ((pedidas & k.clase) && aveces(2))
                clases |= k.clase;
        // The configuration.
        Caso c{"", "TKFC", 1, "3", {}, uno(descuentos), "", ""};
        c.enLaFicha = true;
        c.fiscal = soloDemo || aveces(2);
        c.empresa = soloDemo ? 1 : uno(empresas);
        c.condicion = soloDemo ? (aveces(2) ? "1" : "3") : c.fiscal ? uno(condicionesFiscales) : uno(condiciones);
        const bool aInscripto = QLatin1String(c.condicion) == QLatin1String("1")
                                || QLatin1String(c.condicion) == QLatin1String("5");
        c.tipo = aInscripto || aveces(2) ? "TKFC" : "TK";
        c.finales = std::uniform_int_distribution<int>(0, 1)(azar) == 1;
        if (soloDemo && QLatin1String(c.condicion) == QLatin1String("1"))
            c.finales = true;
        std::vector<const char*> tasas(std::begin(tasasIva), std::end(tasasIva));
        std::shuffle(tasas.begin(), tasas.end(), azar);
        tasas.resize(soloDemo ? 0 : std::uniform_int_distribution<size_t>(1, std::size(tasasIva))(azar));
        const int lineas = std::uniform_int_distribution<int>(1, 4)(azar);
        // Within the largest total a fiscal voucher may carry.
        double suma = 0;
        for (int i = 0; i < lineas; ++i) {
            Linea l = (clases & kInternos) && aveces(2) ? uno(conInternos) : uno(articulos);
            l.cantidad = (clases & kCantidadDecimales) && aveces(2) ? uno(cantidadesDecimales) : uno(cantidades);
            l.dto = (clases & kDtoLineaDecimales) && aveces(2) ? uno(dtosLineaDecimales) : uno(dtosLinea);
            // The drawn rates: the first lines take one each, the rest any.
            if (!tasas.empty())
                l.tasa = size_t(i) < tasas.size() ? tasas[size_t(i)] : uno(tasas);
            suma += std::atof(l.precio) * std::atof(l.cantidad);
            if (i > 0 && suma > 900000)
                break;
            c.lineas.push_back(l);
        }
        // A returned item: one unit of a line's article given back, the
        // voucher's total staying above zero.
        if (clases & kDevolucion) {
            // An article with internal taxes is not taken back at the desk
            // (the totals window refuses it): the last line without them.
            auto sinInternos = std::find_if(c.lineas.rbegin(), c.lineas.rend(),
                                            [](const Linea& l) { return std::atof(l.impuestos) == 0; });
            Linea devuelta = sinInternos != c.lineas.rend() ? *sinInternos : c.lineas.back();
            devuelta.cantidad = "-1";
            devuelta.dto = "0";
            if (sinInternos != c.lineas.rend() && std::atof(devuelta.precio) < suma / 2)
                c.lineas.push_back(devuelta);
            else
                clases &= ~unsigned(kDevolucion);
        }
        std::string importeDescuento;
        if (clases & kDescuentoImporte) {
            double lista = 0;
            for (const Linea& l : c.lineas)
                lista += std::atof(l.precio) * std::atof(l.cantidad);
            importeDescuento = QString::number(lista * uno(partesDescuento) / 100, 'f', 2).toStdString();
            c.descuento = 0;
            c.importe = importeDescuento.c_str();
        }
        if (clases & kDescuentoGrupo)
            c.grupo = uno(descuentosGrupo);
        if (clases & kPercepcion)
            c.percepcion_ib = "IB";
        std::string detalle = "semilla " + std::to_string(semilla) + ", comprobante " + std::to_string(n) + ": "
                              + c.tipo + (c.fiscal ? " impresora fiscal" : " sin impresora fiscal") + ", hotel "
                              + std::to_string(c.empresa) + ", cliente " + c.condicion
                              + (c.finales ? ", finales" : "") + ", descuento " + std::to_string(c.descuento);
        for (const auto& k : kClases)
            if (clases & k.clase)
                detalle += std::string(", ") + k.nombre;
        if (*c.importe)
            detalle += std::string(", importe ") + c.importe;
        if (*c.grupo)
            detalle += std::string(", grupo ") + c.grupo + "%";
        for (const Linea& l : c.lineas)
            detalle += std::string(", ") + l.cantidad + " x " + l.codigo + " at " + l.tasa + "% -" + l.dto + "%"
                       + (std::atof(l.impuestos) != 0 ? std::string(" +") + l.impuestos : std::string());
        SCOPED_TRACE(detalle);
        if (n > 0)
            Reinicia();
        // The discounts are typed by a user with the right to them.
        startup::ctx().gUsuarioLogeado = QStringLiteral("admin");
        // A discount on the articles' group shows its box and is booked on
        // its own account.
        if (*c.grupo) {
            PoneCfg("UsaDescuentoDiferencialPorSolapa", "SI");
            PoneCfg("CuentaDesCuentosOtorgados-insumos", "431010002");
        }
        CierraEnSuConfiguracion(c);
        if (HasFailure())
            return;
    }
}

void CierreFiscal::CierraConfiguraciones(const std::vector<Configuracion>& filas)
{
    bool primero = true;
    for (const Configuracion& f : filas) {
        SCOPED_TRACE(f.nombre);
        if (!primero)
            Reinicia();
        primero = false;
        startup::ctx().gUsuarioLogeado = QStringLiteral("admin");
        if (*f.grupo) {
            PoneCfg("UsaDescuentoDiferencialPorSolapa", "SI");
            PoneCfg("CuentaDesCuentosOtorgados-insumos", "431010002");
        }
        for (const auto& [codigo, tasa] : f.tasas)
            Ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET TASAIVA = %1 WHERE IDARTICULO = '%2'")
                        .arg(QString::fromLatin1(tasa), QString::fromLatin1(codigo)));
        Caso c{f.nombre, f.tipo, f.empresa, f.condicion, {}, f.descuento, "", "", f.finales};
        c.grupo = f.grupo;
        c.porcentaje = f.porcentaje;
        c.importe = f.importe;
        c.fiscal = f.fiscal;
        c.enLaFicha = true;
        accounttest::EntradaCuenta entrada;
        CierraEnSuConfiguracion(c, [&](vouchers::GrillaArticulos& g) {
            int fila = 1;
            TecleaLineas(entrada, g, f.tecleo, fila);
            g.SetRows(fila + 1);
        });
        // A row that could not be closed leaves no station for the next.
        if (HasFatalFailure())
            return;
    }
}

// The demo's configuration on both stations: a ticket and a ticket-invoice
// A at final prices with two rates, on the fiscal printer and through the
// report engine.
TEST_P(CierreFiscal, UnaCifraEnLaConfiguracionDeLaDemo)
{
    const std::vector<std::pair<const char*, const char*>> dosTasas{{"HAB_1", "1"}, {"RES001", "2"}, {"BAR004", "3"}};
    CierraConfiguraciones({
        {"ticket B, impresora fiscal", "TK", 1, "3", true, true, dosTasas, {}, 10},
        {"ticket B, sin impresora fiscal", "TK", 1, "3", false, true, dosTasas, {}, 10},
        {"factura A, impresora fiscal", "TKFC", 1, "1", true, true, dosTasas, {}, 7.5},
        {"factura A, sin impresora fiscal", "TKFC", 1, "1", false, true, dosTasas, {}, 7.5},
    });
}

// Prices without VAT ("PreciosFinales" off) on a ticket-invoice A: the
// lines, the window, the print and the books read the list's prices, which
// hold their VAT, one way.
TEST_P(CierreFiscal, UnaCifraConPreciosNoFinalesEnFacturaA)
{
    const std::vector<std::pair<const char*, const char*>> agencia{{"HAB_2", "1"}, {"BAR004", "3"}};
    CierraConfiguraciones({
        {"impresora fiscal", "TKFC", 1, "1", true, false, agencia, {}, 4.5, "3"},
        {"sin impresora fiscal", "TKFC", 1, "1", false, false, agencia, {}, 4.5, "3"},
    });
}

// Three and four VAT rates (lodging 21 %, the menu 10.5 %, calls 27 % and
// a fourth at 2.5 %): each rate's VAT in its own slot, everywhere.
TEST_P(CierreFiscal, UnaCifraConTresYCuatroTasas)
{
    const std::vector<std::pair<const char*, const char*>> tres{{"HAB_1", "1"}, {"RES001", "2"}, {"BAR002", "2"}};
    const std::vector<std::pair<const char*, const char*>> cuatro{
        {"HAB_1", "1"}, {"RES001", "1"}, {"BAR002", "2"}, {"BAR006", "3"}};
    const std::vector<std::pair<const char*, const char*>> llamadas{{"BAR002", "27"}};
    const std::vector<std::pair<const char*, const char*>> llamadasYOtra{{"BAR002", "27"}, {"BAR006", "2.5"}};
    CierraConfiguraciones({
        {"tres tasas, ticket B, impresora fiscal", "TK", 1, "3", true, true, tres, llamadas, 10},
        {"tres tasas, factura A, sin impresora fiscal", "TKFC", 1, "1", false, true, tres, llamadas, 5},
        {"cuatro tasas, factura A, impresora fiscal", "TKFC", 1, "1", true, true, cuatro, llamadasYOtra},
        {"cuatro tasas, factura B, sin impresora fiscal", "TKFC", 1, "3", false, true, cuatro, llamadasYOtra, 10},
    });
}

// A customer who pays surcharge VAT (not registered, or not responsible)
// is billed on a station without a fiscal printer with the window's
// arithmetic: what the fiscal printer cannot take stops only a station that
// prints on it.
TEST_P(CierreFiscal, UnaCifraConIvaConRecargoSinImpresoraFiscal)
{
    const std::vector<std::pair<const char*, const char*>> lineas{{"HAB_1", "1"}, {"RES001", "1"}, {"BAR004", "2"}};
    CierraConfiguraciones({
        {"responsable no inscripto", "TKFC", 1, "2", false, true, lineas, {}, 10},
        {"no responsable", "TKFC", 1, "6", false, true, lineas},
    });
}

// A discount typed as an amount off the total, for customers who bear
// surcharge VAT (on a station without a fiscal printer, which takes it) and
// for one who does not: what was typed comes off the total the window
// shows, surcharge VAT included, to the cent; the amount box shows the net
// discount the voucher stores.
TEST_P(CierreFiscal, UnImporteDeDescuentoSaleDelTotalConSuRecargo)
{
    const std::vector<std::pair<const char*, const char*>> lineas{
        {"HAB_3", "1"}, {"HAB_2", "2"}, {"RES001", "1"}, {"BAR004", "2"}};
    const struct {
        const char* nombre;
        const char* condicion;
        const char* importe;
        bool recargo;  // the customer bears surcharge VAT
    } filas[] = {
        {"responsable no inscripto", "2", "18000.50", true},
        {"no responsable", "6", "9999.99", true},
        {"consumidor final", "3", "18000.50", false},
    };
    for (const auto& f : filas) {
        SCOPED_TRACE(f.nombre);
        if (&f != filas)
            Reinicia();
        // The voucher without the discount: the total the operator sees.
        CierraConfiguraciones({{"sin descuento", "TKFC", 1, f.condicion, false, true, lineas}});
        ASSERT_FALSE(HasFatalFailure());
        const Importe sinDescuento = totalAceptado;
        EXPECT_EQ(recargoAceptado > Importe(), f.recargo) << recargoAceptado.TextoPlano().toStdString();
        Reinicia();
        Configuracion conDescuento{"importe tecleado", "TKFC", 1, f.condicion, false, true, lineas};
        conDescuento.importe = f.importe;
        CierraConfiguraciones({conDescuento});
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ((sinDescuento - totalAceptado).TextoPlano().toStdString(), Imp(f.importe).TextoPlano().toStdString())
            << sinDescuento.TextoPlano().toStdString() << " less " << f.importe << " gave "
            << totalAceptado.TextoPlano().toStdString();
        // The amount box shows the voucher's discount: the net one it
        // stores, books and prints.
        EXPECT_EQ(FuncionesGenerales::TextoAImporte(descuentoMostrado), descuentoAceptado)
            << descuentoMostrado.toStdString();
    }
}

// A discount typed as an amount is what comes off, to the cent: off the
// total with VAT the total falls by it, off the net the net discount is it
// (never what a percentage rounded to four decimals gives again). The
// voucher closes storing it as typed, with its percentage to four decimals
// beside it.
TEST_P(CierreFiscal, UnImporteDeDescuentoEsLoQueSeQuita)
{
    const std::vector<Linea> dosTasas{{"HAB_1", "1", "42000", "21", "0"}, {"RES001", "3", "14000", "10.5", "0"},
                                      {"BAR004", "2", "5500", "21", "0"}};
    const std::vector<Linea> tresLineas{{"HAB_3", "1", "90000", "21", "0"}, {"BAR001", "4", "1234.56", "10.5", "0"},
                                        {"BAR003", "1", "2750.35", "21", "0"}};
    const struct {
        const char* nombre;
        const char* condicion;
        const std::vector<Linea>& lineas;
        const char* importe;
        bool sobreNeto;
    } casos[] = {
        {"factura A, 1000 sobre el total", "1", dosTasas, "1000", false},
        {"factura B, 1000 sobre el total", "3", dosTasas, "1000", false},
        {"factura A, 9999.99 sobre el total", "1", tresLineas, "9999.99", false},
        {"factura B, 1234.56 sobre el total", "3", tresLineas, "1234.56", false},
        {"factura B, 5000 sobre el neto", "3", dosTasas, "5000", true},
        {"factura A, 777.77 sobre el neto", "1", tresLineas, "777.77", true},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        if (&k != casos)
            Reinicia();
        startup::ctx().gUsuarioLogeado = QStringLiteral("admin");
        const Caso base{"", "TKFC", 1, k.condicion, k.lineas, 0, "", "", true};
        // What a discount takes off: the total with VAT, or the net.
        const auto quita = [&](const char* porcentaje, const char* importe, double* guardado) {
            Caso c = base;
            c.porcentaje = porcentaje;
            c.importe = importe;
            c.sobreNeto = k.sobreNeto;
            Importe aceptado;
            QString letra;
            AceptaTotales(c, aceptado, letra);
            if (guardado)
                *guardado = cuenta.totales->mDescuento;
            return k.sobreNeto ? cuenta.totales->mImporteDescuento : aceptado;
        };
        const Importe sinDescuento = quita("", "", nullptr);
        double p = 0;
        const Importe conImporte = quita("", k.importe, &p);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ((k.sobreNeto ? conImporte : sinDescuento - conImporte).TextoPlano().toStdString(), k.importe);
        // The voucher closes with the amount as typed, and its percentage.
        gen->Ejecuta(QStringLiteral("CERRARMESA"));
        ASSERT_FALSE(gen->ErrorGrabacion) << op.Inesperadas().join('\n').toStdString();
        Espera("SELECT PORCDESCUENTO1, DESCUENTOTECLEADO FROM V_MV_CPTE WHERE TC = 'TKFC'",
               {Importe::DeDouble(p).TextoPlano() + "|" + k.importe});
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
}

// Surcharge VAT, which the fiscal printer does not work out, is refused on
// a station that prints on it only where the voucher carries some: a
// customer in condition 2 or 6 of a hotel whose sales carry VAT, with a
// taxed line. A hotel in any other condition than 1 (it issues letter C),
// or a voucher whose every line is exempt, has none, and a station without
// a fiscal printer works it out: those are closed, printed, stored, booked
// and charged at the window's total. A refused voucher stores nothing.
TEST_P(CierreFiscal, ElIvaConRecargoSeRechazaSoloDondeSurge)
{
    const std::vector<std::pair<const char*, const char*>> lineas{{"HAB_1", "1"}, {"RES001", "2"}};
    struct Fila {
        int empresa;
        const char* condicion;
        bool exentas;  // every line of the voucher is exempt
        bool fiscal;
    };
    std::vector<Fila> filas;
    for (int empresa = 1; empresa <= 7; ++empresa)
        for (const char* condicion : {"2", "6"})
            for (bool exentas : {false, true})
                for (bool fiscal : {true, false})
                    // Exempt lines once for a registered hotel and for one not.
                    if (!exentas || empresa == 1 || empresa == 5)
                        filas.push_back({empresa, condicion, exentas, fiscal});
    bool primero = true;
    for (const Fila& f : filas) {
        const std::string nombre = "hotel " + std::to_string(f.empresa) + ", cliente " + f.condicion
                                   + (f.exentas ? ", lineas exentas" : ", lineas gravadas")
                                   + (f.fiscal ? ", impresora fiscal" : ", sin impresora fiscal");
        SCOPED_TRACE(nombre);
        if (!primero)
            Reinicia();
        primero = false;
        startup::ctx().gUsuarioLogeado = QStringLiteral("admin");
        if (f.exentas)
            Ejecuta("UPDATE V_MA_ARTICULOS SET EXENTO = 1 WHERE IDARTICULO IN ('HAB_1', 'RES001')");
        Caso c{"", f.fiscal ? "TK" : "TKFC", f.empresa, f.condicion, {}, 0, "", "", true};
        c.fiscal = f.fiscal;
        c.enLaFicha = true;
        accounttest::EntradaCuenta entrada;
        const auto teclea = [&](vouchers::GrillaArticulos& g) {
            startup::ctx().gCondIvaEmpresa = f.empresa;
            int fila = 1;
            TecleaLineas(entrada, g, lineas, fila);
            g.SetRows(fila + 1);
        };
        const bool surge = f.empresa == 1 && !f.exentas;
        if (surge && f.fiscal) {
            Importe aceptado;
            QString letra;
            AceptaTotales(c, aceptado, letra, "el controlador fiscal no liquida el IVA con recargo", {}, teclea);
            EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC IN ('TK', 'TKFC')"), 0);
            EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
            continue;
        }
        CierraEnSuConfiguracion(c, teclea);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(recargoAceptado > Importe(), surge) << recargoAceptado.TextoPlano().toStdString();
    }
}

// A hotel in VAT condition 5 or 7: its sales carry no VAT rates, and
// nothing is stored, printed or booked as VAT.
TEST_P(CierreFiscal, UnaCifraEnUnHotelSinIva)
{
    const std::vector<std::pair<const char*, const char*>> lineas{{"HAB_1", "1"}, {"RES001", "2"}};
    CierraConfiguraciones({
        {"condicion 5, sin impresora fiscal", "TKFC", 5, "3", false, true, lineas, {}, 10},
        {"condicion 7, factura a un inscripto, sin impresora fiscal", "TKFC", 7, "1", false, true, lineas},
        {"condicion 7, ticket, impresora fiscal", "TK", 7, "3", true, true, lineas, {}, 10},
    });
}

// A customer abroad (VAT condition 7): a registered hotel invoices it an
// export, letter E, at the lines' prices without VAT and with none on top,
// on a station without a fiscal printer; a hotel in condition 6 issues it a
// C. On each, the window, the print, the stored voucher, the entry and the
// charge hold one figure. (A fiscal printer issues such a customer nothing:
// the close is refused, see condicionesiva_test.cpp.)
TEST_P(CierreFiscal, UnClienteDelExteriorSeFacturaConSuLetra)
{
    const std::vector<std::pair<const char*, const char*>> lineas{{"HAB_1", "1"}, {"RES001", "2"}, {"BAR004", "3"}};
    const struct {
        Configuracion configuracion;
        const char* letra;
    } filas[] = {
        {{"hotel 1, sin impresora fiscal", "TKFC", 1, "7", false, true, lineas}, "E"},
        {{"hotel 1, sin impresora fiscal, con descuento", "TKFC", 1, "7", false, true, lineas, {}, 10}, "E"},
        {{"hotel 6, sin impresora fiscal", "TKFC", 6, "7", false, true, lineas, {}, 10}, "C"},
    };
    for (const auto& f : filas) {
        SCOPED_TRACE(f.configuracion.nombre);
        if (&f != filas)
            Reinicia();
        CierraConfiguraciones({f.configuracion});
        if (HasFatalFailure())
            return;
        EXPECT_EQ(gen->mLetra.toStdString(), f.letra);
        if (gen->mLetra != QLatin1String("A"))
            continue;
        // The fiscal printer's A carries its VAT: the entry books it.
        EXPECT_FALSE(ivaAceptado.empty());
    }
}

// A ticket-invoice A at final prices whose voucher discount leaves a
// half-cent at each rate: the window shows the printer's total to the
// cent, and nothing goes to rounding.
TEST_P(CierreFiscal, UnaCifraEnElEmpateDelCentavo)
{
    const std::vector<std::pair<const char*, const char*>> lineas{{"HAB_3", "1"}, {"RES001", "3"}};
    const std::vector<std::pair<const char*, const char*>> tasas{{"HAB_3", "10.5"}, {"RES001", "21"}};
    CierraConfiguraciones({
        {"impresora fiscal", "TKFC", 1, "1", true, true, lineas, tasas, 20},
        {"sin impresora fiscal", "TKFC", 1, "1", false, true, lineas, tasas, 20},
        {"descuento tecleado, impresora fiscal", "TKFC", 1, "1", true, true, lineas, tasas, 0, "", "20"},
        {"descuento tecleado, sin impresora fiscal", "TKFC", 1, "1", false, true, lineas, tasas, 0, "", "20"},
    });
}

// A rate whose only line is a returned item: its negative VAT row is shown
// in the window, printed and stored, and the figures add up.
TEST_P(CierreFiscal, UnaCifraConUnaTasaSoloDevuelta)
{
    const std::vector<std::pair<const char*, const char*>> lineas{{"HAB_1", "1"}, {"RES001", "-1"}};
    CierraConfiguraciones({
        {"ticket B, impresora fiscal", "TK", 1, "3", true, true, lineas},
        {"factura A, sin impresora fiscal", "TKFC", 1, "1", false, true, lineas},
    });
}

// Returned items (a negative quantity) and internal taxes go through the
// one computation: the returned item takes back its price and its VAT at
// its own rate on every letter, the internal taxes go on top of their line
// outside the VAT base. The window's total is printed, its VAT by rate and
// internal taxes are the printer's groups and the stored voucher's, the
// entry's customer line carries it, the charge takes it, and nothing
// reaches the rounding account.
TEST_P(CierreFiscal, DevolucionesEImpuestosInternosMuestranImprimenYAsientanUnSoloTotal)
{
    const std::vector<Linea> conDevolucion{{"HAB_2", "1", "56000", "21", "0"},
                                           {"BAR004", "3", "5500", "21", "0"},
                                           {"RES001", "1", "14000", "10.5", "0"},
                                           {"BAR004", "-1", "5500", "21", "0"}};
    const std::vector<Linea> devolucionAgencia{{"HAB_1", "1", "42000", "21", "0"},
                                               {"BAR004", "2", "5500", "21", "0"},
                                               {"BAR004", "-1", "5500", "21", "0"}};
    const std::vector<Linea> conInternos{{"HAB_2", "1", "56000", "21", "0"},
                                         {"RES001", "1", "14000", "10.5", "0"},
                                         {"BAR003", "2", "3100", "21", "0", "300"}};
    const std::vector<Linea> devolucionEInternos{{"HAB_1", "1", "42000", "21", "0"},
                                                 {"BAR003", "3", "3100", "21", "5", "300"},
                                                 {"RES001", "-1", "14000", "10.5", "0"}};
    // Typed through the account's own order entry, with the article's
    // internal taxes from its row.
    const Tecleo gaseosas{{"HAB_1", "1"}, {"BAR003", "2"}};
    struct Esperado {
        Caso caso;
        const char* internos;
        Tecleo tecleo = {};
        // The gaseosa's cells: unit price, total, total shown; the bar.
        const char* celdas = "";
        const char* barra = "";
    };
    const Esperado casos[] = {
        {{"ticket, devolucion y descuento", "TK", 1, "3", conDevolucion, 10, "", "72899.99"}, "0"},
        // The agency does not pay the returned beer's VAT.
        {{"factura A, devolucion", "TKFC", 1, "1", devolucionAgencia, 0, "", "47500", true}, "0"},
        {{"ticket, impuestos internos y descuento", "TK", 1, "3", conInternos, 10, "", "69180.01"}, "600"},
        {{"ticket, impuestos internos", "TK", 1, "3", conInternos, 0, "", "76800"}, "600"},
        {{"factura A, impuestos internos", "TKFC", 1, "1", conInternos, 7.5, "", "", true}, "600"},
        {{"factura B, devolucion e impuestos internos", "TKFC", 1, "3", devolucionEInternos, 12.5, "", ""}, "900"},
        {{"factura A, devolucion e impuestos internos", "TKFC", 1, "1", devolucionEInternos, 0, "", "", true}, "900"},
        {{"ticket, precios finales tecleados", "TK", 1, "3", {}, 0, "", "47600", true},
         "600", gaseosas, "2800|5000|5600", "47600"},
        {{"factura A, precios finales tecleados y descuento", "TKFC", 1, "1", {}, 10, "", "", true},
         "600", gaseosas, "2800|5000|5600", "47600"},
    };
    const auto Num = [](const QString& t) { return Importe::Lee(t.trimmed(), QLocale::c()).value_or(Importe()); };
    for (const Esperado& e : casos) {
        const Caso& c = e.caso;
        SCOPED_TRACE(c.nombre);
        if (&e != casos)
            Reinicia();
        if (e.tecleo.empty()) {
            CierraYComprueba(c);
        } else {
            Ejecuta("UPDATE V_MA_ARTICULOS SET IMPUESTOS = 300 WHERE IDARTICULO = 'BAR003'");
            accounttest::EntradaCuenta entrada;
            CierraYComprueba(c, [&](vouchers::GrillaArticulos& g) {
                int f = 1;
                TecleaLineas(entrada, g, e.tecleo, f);
                if (HasFatalFailure())
                    return;
                QStringList celdas;
                for (int col : {vouchers::ColArt::Importe, vouchers::ColArt::Total, vouchers::ColArt::TotalMostrado})
                    celdas << g.ImporteEn(2, col).TextoPlano();
                EXPECT_EQ(celdas.join('|').toStdString(), e.celdas);
                EXPECT_EQ(entrada.cuenta->TotalizarRapido().TextoPlano().toStdString(), e.barra);
                g.SetRows(f + 1);
            });
        }
        if (HasFatalFailure())
            return;
        const QString tipo = QString::fromLatin1(c.tipo);
        const QString id = gen->mSucursal + gen->mNumero + gen->mLetra;
        const QString donde = " WHERE TC = '" + tipo + "' AND IDCOMPROBANTE = '" + id + "'";
        const QString total = Valor("SELECT IMPORTE FROM V_MV_CPTE" + donde).trimmed();
        // The printer's VAT groups (taxed rates from the lowest) and internal
        // taxes are the voucher's.
        QMap<QString, QString> grupos;
        QString internosImpresos;
        {
            auto& m = *impresora->modelo;
            m.PrimerIva();
            Importe internos;
            while (m.Respuesta(0).split(QChar(28)).size() > 3) {
                if (Num(m.Respuesta(4)) > Importe())
                    grupos[Num(m.Respuesta(4)).TextoPlano()] = Num(m.Respuesta(5)).TextoPlano();
                internos += Num(m.Respuesta(6));
                m.SiguienteIva();
            }
            internosImpresos = internos.TextoPlano();
        }
        EXPECT_EQ(internosImpresos.toStdString(), e.internos);
        const QStringList v = generaciontest::Filas("SELECT ALICIVA, IMPORTEIVA, ALICIVA2, IMPORTEIVA2, "
                                                    "IMPORTEIMPUESTOSINTERNOS FROM V_MV_CPTE" + donde)
                                  .value(0)
                                  .split('|');
        ASSERT_EQ(v.size(), 5);
        QMap<QString, QString> guardados;
        for (int i : {0, 2})
            if (Num(v[i]) > Importe())
                guardados[Num(v[i]).TextoPlano()] = Num(v[i + 1]).TextoPlano();
        EXPECT_EQ(guardados, grupos);
        EXPECT_EQ(Num(v[4]).TextoPlano().toStdString(), e.internos);
        // The entry books that VAT and those internal taxes.
        Importe iva;
        for (const QString& x : grupos)
            iva += Num(x);
        Espera("SELECT COUNT(*) FROM MV_ASIENTOS WHERE NUMERO = '" + gen->mNumero + "' AND LETRA = '" + gen->mLetra
                   + "' AND IMPORTE = " + iva.TextoPlano(),
               {"1"});
        // The charge takes the total, which the printer printed.
        Cobra(*gen);
        EXPECT_FALSE(gen->ErrorGrabacion) << op.Inesperadas().join('\n').toStdString();
        Espera("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC = 'CBCT' AND TCO_ORIGEN = '" + tipo
                   + "' AND IDCOMPROBANTE_ORIGEN = '" + id + "'",
               {total});
        EXPECT_EQ(TotalImpreso(gen->mNumero), Num(total));
        EXPECT_EQ(Redondeo(), Importe());
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
}

// The configurations a hotel may run with, each one voucher through the
// account's order entry (or the account's lines), the totals window, the
// fiscal printer and the charge: the line, the window, the printed ticket,
// the stored voucher with its VAT by rate and its lines, the entry and the
// charge carry one figure, and nothing reaches the rounding account.
//   - final prices off on a ticket-invoice A: the account shows its lines
//     with VAT (its lists carry it), and the agency pays that VAT once;
//   - a hotel whose sales carry no VAT (condition 5 or 7): the lines are
//     sold untaxed at the price they show, and no VAT is taken by rate;
//   - a ticket-invoice A at final prices whose discount leaves a rate's VAT
//     on a half cent: the window shows what the printer prints.
TEST_P(CierreFiscal, CadaConfiguracionMuestraImprimeYAsientaUnSoloTotal)
{
    const std::vector<Linea> alojamientoYMenu{{"HAB_2", "1", "56000", "21", "0"}, {"RES001", "1", "14000", "10.5", "0"}};
    const std::vector<Linea> mediosCentavos{{"HAB_3", "1", "90000", "10.5", "0"}, {"RES001", "3", "14000", "21", "0"}};
    struct Fila {
        Caso caso;
        const char* condiva;   // the hotel's VAT condition in its configuration
        Tecleo tecleo = {};    // typed through the order entry: code, quantity
        const char* celdas = "";  // the typed first line: unit price, without VAT, total
        const char* iva = "";  // the window's VAT by rate ("21%: 1; ..."), empty: none
        const char* articulos = "";  // the articles' rates changed first (a statement)
    };
    const Fila filas[] = {
        {{"factura A sin precios finales, tecleada, grupo y descuento", "TKFC", 1, "1", {}, 4.5, "", "67160.38",
          false, "3"},
         "1", {{"HAB_2", "1"}, {"BAR004", "3"}}, "56000|46280.9917|56000", "21%: 11655.93; "},
        {{"hotel en condicion 5", "TKFC", 5, "3", alojamientoYMenu, 10, "", "63000"}, "5"},
        {{"hotel en condicion 7, tecleado", "TKFC", 7, "3", {}, 0, "", "72500"},
         "7", {{"HAB_2", "1"}, {"BAR004", "3"}}, "56000|46280.9917|56000"},
        {{"factura A a precios finales, medio centavo", "TKFC", 1, "1", mediosCentavos, 20, "", "105600", true},
         "1", {}, "", "10.5%: 6841.63; 21%: 5831.4; "},
        {{"factura A a precios finales tecleada, medio centavo", "TKFC", 1, "1", {}, 0, "", "105600.01", true, "", "20"},
         "1", {{"HAB_3", "1"}, {"RES001", "3"}}, "90000|74380.1653|90000", "10.5%: 3192.76; 21%: 12495.87; "},
        {{"factura A a precios finales tecleada, tasas cambiadas", "TKFC", 1, "1", {}, 0, "", "105600", true, "", "20"},
         "1", {{"HAB_3", "1"}, {"RES001", "3"}}, "90000|81447.9638|90000", "10.5%: 6841.63; 21%: 5831.4; ",
         "UPDATE V_MA_ARTICULOS SET TASAIVA = CASE WHEN IDARTICULO = 'HAB_3' THEN 10.5 ELSE 21 END "
         "WHERE IDARTICULO IN ('HAB_3', 'RES001')"},
    };
    const auto Num = [](const QString& t) { return Importe::Lee(t.trimmed(), QLocale::c()).value_or(Importe()); };
    for (const Fila& e : filas) {
        const Caso& c = e.caso;
        SCOPED_TRACE(c.nombre);
        if (&e != filas)
            Reinicia();
        PoneCfg("CONDIVA", e.condiva);
        if (*e.articulos)
            Ejecuta(QString::fromLatin1(e.articulos));
        startup::ctx().gUsuarioLogeado = QStringLiteral("admin");
        if (*c.grupo) {
            PoneCfg("UsaDescuentoDiferencialPorSolapa", "SI");
            PoneCfg("CuentaDesCuentosOtorgados-insumos", "431010002");
        }
        if (e.tecleo.empty()) {
            CierraYComprueba(c);
        } else {
            accounttest::EntradaCuenta entrada;
            CierraYComprueba(c, [&](vouchers::GrillaArticulos& g) {
                startup::ctx().gCondIvaEmpresa = c.empresa;
                int f = 1;
                TecleaLineas(entrada, g, e.tecleo, f);
                if (HasFatalFailure())
                    return;
                QStringList celdas;
                for (int col : {vouchers::ColArt::Importe, vouchers::ColArt::AuxPrecioSinIVA, vouchers::ColArt::Total})
                    celdas << g.ImporteEn(1, col).TextoPlano();
                EXPECT_EQ(celdas.join('|').toStdString(), e.celdas);
                g.SetRows(f + 1);
            });
        }
        // Each row on a fresh station: one that fails leaves the next to run.
        if (HasFatalFailure())
            continue;
        // The window's VAT by rate.
        std::string iva;
        for (const auto& [tasa, importe] : ivaAceptado)
            iva += tasa.toStdString() + "%: " + importe.TextoPlano().toStdString() + "; ";
        EXPECT_EQ(iva, e.iva);
        // The window shows the accepted total to the cent.
        EXPECT_EQ(FuncionesGenerales::TextoAImporte(ventana.value(0)), totalAceptado) << ventana.join('|').toStdString();
        // The stored lines come to the stored total (their totals less the
        // voucher's discounts) and carry the VAT it stores by rate.
        const QString tipo = QString::fromLatin1(c.tipo);
        const QString id = gen->mSucursal + gen->mNumero + gen->mLetra;
        const QString donde = " WHERE TC = '" + tipo + "' AND IDCOMPROBANTE = '" + id + "'";
        const QStringList cabecera =
            generaciontest::Filas("SELECT IMPORTE, PORCDESCUENTO1, PORCDESCUENTO3 FROM V_MV_CPTE" + donde + " AND IDCOMPLEMENTO = 0")
                .value(0)
                .split('|');
        ASSERT_EQ(cabecera.size(), 3);
        const double queda = (1 - Num(cabecera[1]).ADouble() / 100) * (1 - Num(cabecera[2]).ADouble() / 100);
        double lineas = 0;
        std::map<double, double> ivaLineas;
        for (const QString& l : generaciontest::Filas("SELECT TOTAL, ALICIVA, EXENTO FROM V_MV_CPTEINSUMOS" + donde)) {
            const QStringList v = l.split('|');
            lineas += Num(v[0]).ADouble() * queda;
            const double tasa = Num(v[2]).EsCero() ? Num(v[1]).ADouble() : 0;
            if (tasa != 0)
                ivaLineas[tasa] += Num(v[0]).ADouble() * queda * tasa / (100 + tasa);
        }
        EXPECT_NEAR(lineas, Num(cabecera[0]).ADouble(), 0.01);
        std::string ivaDeLineas;
        for (const auto& [tasa, importe] : ivaLineas)
            ivaDeLineas += Importe::DeDouble(tasa).TextoPlano().toStdString() + "%: "
                           + Importe::DeDouble(importe).Redondeado(2).TextoPlano().toStdString() + "; ";
        EXPECT_EQ(ivaDeLineas, e.iva);
        // Printed, stored, booked and charged as the window accepted it.
        IvaYCobroComprueba();
    }
}

// The letter of a ticket-invoice for each VAT condition of the hotel (1, 5,
// 6, 7) and of the customer (1 to 6), on a station without a fiscal printer
// (its receipt book numbers it by both conditions) and on one with a fiscal
// printer set up for the hotel's condition (B to a final consumer, an
// exempt customer or a monotributo, A otherwise; C from a hotel not
// registered): the letter the totals window works the voucher out with is
// the one printed, stored and booked. A fiscal station takes no customer 2
// or 6 where a surcharge VAT arises: there the window's letter is read alone.
TEST_P(CierreFiscal, CadaCondicionLlevaSuLetraDeLaVentanaAlAsiento)
{
    struct Fila {
        bool fiscal;
        int empresa;
        const char* letras;  // the letter for customers 1 to 7 ("-": not tried)
        const char* tipo = "TKFC";
    };
    // A customer abroad (condition 7) is invoiced an export, letter E, by a
    // registered hotel; a fiscal printer issues it nothing (the close is
    // refused).
    const Fila filas[] = {
        {false, 1, "AABBBBE"}, {false, 5, "CCCCCCC"}, {false, 6, "CCCCCCC"}, {false, 7, "CCCCCCC"},
        {true, 1, "AABBBA-"},  {true, 5, "CCCCCC-"},  {true, 6, "CCCCCC-"},  {true, 7, "CCCCCC-"},
        // A ticket takes its type's first letter, never A or B from a hotel
        // not registered.
        {false, 1, "--B----", "TK"}, {false, 5, "--C----", "TK"},
    };
    // What the print says of the letter: the fiscal printer's title, or the
    // report's heading.
    static const QRegularExpression tituloFiscal(QStringLiteral("^TIQUE FACTURA (A|B/C|C)  Nro (\\d{4})-(\\d{8})$"));
    bool primero = true;
    for (const Fila& f : filas) {
        for (int condicion = 1; condicion <= 7; ++condicion) {
            if (f.letras[condicion - 1] == '-')
                continue;
            const QString esperada = QString(QLatin1Char(f.letras[condicion - 1]));
            const QString tipo = QString::fromLatin1(f.tipo);
            const QByteArray cliente = QByteArray::number(condicion);
            const std::string nombre = std::string(f.tipo) + (f.fiscal ? ", impresora fiscal" : ", sin impresora fiscal") + ", hotel "
                                       + std::to_string(f.empresa) + ", cliente " + cliente.toStdString();
            SCOPED_TRACE(nombre);
            if (!primero)
                Reinicia();
            primero = false;
            Caso c{"", f.tipo, f.empresa, cliente.constData(), {{"HAB_1", "1", "42000", "21", "0"}}, 0, "", "", true};
            c.enLaFicha = true;
            c.fiscal = f.fiscal;
            if (f.fiscal && (condicion == 2 || condicion == 6)) {
                PoneCfg("CONDIVA", QByteArray::number(f.empresa).constData());
                PoneCfg("CONDIVAEMPRESA", QByteArray::number(f.empresa).constData());
                startup::ctx().gCondIvaEmpresa = f.empresa;
                Ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET IVA = '%1' WHERE CODIGO = '112010001'")
                            .arg(condicion, 4));
                cuenta.Llena(*gen, tipo);
                gen->Cuenta.Cliente.CondicionIva = QString::fromLatin1(cliente);
                EXPECT_EQ(gen->LetraComprobante().toStdString(), esperada.toStdString());
                continue;
            }
            Importe aceptado;
            QString ventana;
            AceptaYCierra(c, {}, aceptado, ventana);
            if (HasFatalFailure())
                return;
            const QString id = gen->mSucursal + gen->mNumero + gen->mLetra;
            // The window's letter and the close's.
            EXPECT_EQ(ventana.toStdString(), esperada.toStdString());
            EXPECT_EQ(gen->mLetra.toStdString(), esperada.toStdString());
            // Printed.
            QString impresa;
            if (f.fiscal) {
                for (const QString& l : impresora->modelo->LineasDiario())
                    if (const auto m = tituloFiscal.match(l); m.hasMatch()) {
                        EXPECT_EQ((m.captured(2) + m.captured(3)).toStdString(), (gen->mSucursal + gen->mNumero).toStdString());
                        impresa = m.captured(1) == QLatin1String("B/C") ? QStringLiteral("B") : m.captured(1);
                    }
            } else {
                // The page's heading ("B Nro. 0001-00000001"), or the roll's
                // title and number on two lines ("TIQUE FACTURA C").
                static const QRegularExpression letraImpresa(
                    QStringLiteral("^(?:TIQUE (?:FACTURA )?)?([A-Z])\\s*Nro\\. (\\d{4})-(\\d{8})$"));
                const QStringList lineas = testsupport::LeePdf(Pdf()).Lineas;
                QString anterior;
                for (const QString& l : lineas) {
                    const QString dos = anterior.startsWith(QLatin1String("TIQUE ")) ? anterior + l.trimmed() : l.trimmed();
                    anterior = l.trimmed();
                    if (const auto m = letraImpresa.match(dos); m.hasMatch()) {
                        EXPECT_EQ((m.captured(2) + m.captured(3)).toStdString(), (gen->mSucursal + gen->mNumero).toStdString());
                        impresa = m.captured(1);
                    }
                }
                EXPECT_FALSE(impresa.isEmpty()) << lineas.join('\n').toStdString();
            }
            EXPECT_EQ(impresa.toStdString(), esperada.toStdString())
                << (impresora ? impresora->Diario().toStdString() : std::string());
            // Stored: the voucher's key and its letter column, the pending
            // voucher's link to it and the room's.
            Espera("SELECT SUBSTRING(IDCOMPROBANTE, 13, 1), LETRA FROM V_MV_CPTE WHERE TC = '" + tipo
                       + "' AND IDCOMPLEMENTO = 0",
                   {esperada + '|' + esperada});
            Espera("SELECT IDCOMPROBANTEG FROM H_MV_HABITACION WHERE IDRESERVA = 1", {id});
            // Booked: the entry of the voucher, under its letter alone.
            Espera("SELECT DISTINCT LETRA FROM MV_ASIENTOS WHERE TC = '" + tipo + "'", {esperada});
            Espera("SELECT IMPORTE FROM MV_ASIENTOS WHERE TC = '" + tipo + "' AND [DEBE-HABER] = 'D' AND CUENTA = '"
                       + gen->Cuenta.Campo(QStringLiteral("CUENTA")).trimmed() + "'",
                   {aceptado.TextoPlano()});
            EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        }
    }
}

// A close whose letter no receipt book of its type holds, or that the
// station's fiscal printer would issue with another letter, is refused
// before anything is stored, saying which letter and what to check; no
// other letter is numbered.
TEST_P(CierreFiscal, UnaLetraQueNadieNumeraNoSeGraba)
{
    struct Fila {
        const char* nombre;
        bool fiscal;
        const char* libro;  // the ticket-invoice's receipt book letters
        QChar impresora;    // the VAT responsibility the printer was set up for
        const char* aviso;
    };
    const Fila filas[] = {
        {"sin talonario de letra C", false, "ABE", QChar(), "Ningún talonario del comprobante TKFC tiene la letra C"},
        {"impresora fiscal de un inscripto", true, "ABEC", QChar('I'),
         "El controlador fiscal emite este comprobante con la letra B, y la condición de IVA del hotel le da la letra C"},
    };
    for (const Fila& f : filas) {
        SCOPED_TRACE(f.nombre);
        if (&f != filas)
            Reinicia();
        Ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET LETRAS = '%1' WHERE CODIGO = 'TKFC'").arg(QLatin1String(f.libro)));
        Caso c{"", "TKFC", 5, "3", {{"HAB_1", "1", "42000", "21", "0"}}, 0, "", "", true};
        c.enLaFicha = true;
        c.fiscal = f.fiscal;
        Importe aceptado;
        QString letra;
        AceptaTotales(c, aceptado, letra);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(letra, "C");
        if (!f.impresora.isNull())
            impresora->modelo->ResponsabilidadIva(f.impresora);
        op.Responde(ui::vbOK, QString::fromUtf8(f.aviso));
        gen->Ejecuta(QStringLiteral("CERRARMESA"));
        EXPECT_TRUE(gen->ErrorGrabacion);
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        // Nothing stored, numbered or printed; the account stays open.
        Espera("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TKFC'", {"0"});
        Espera("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'TKFC'", {"0"});
        Espera("SELECT A_ULTIMO_NRO, B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'TKFC'", {"0|0"});
        Espera("SELECT COUNT(*) FROM H_MV_HABITACION WHERE TCG = 'TKFC'", {"0"});
        if (impresora) {
            EXPECT_FALSE(impresora->Diario().contains("TOTAL")) << impresora->Diario().toStdString();
        }
    }
}

// A voucher the computation cannot work out as the printer does is refused
// in the totals window, before it opens and before anything is stored, with
// a message that says why and what to do.
TEST_P(CierreFiscal, LaVentanaDeTotalesRechazaLoQueElControladorNoPuedeTomar)
{
    using platform::ui::Grilla;
    using namespace vouchers;
    const std::vector<Linea> unaCerveza{{"HAB_1", "1", "42000", "21", "0"}, {"BAR004", "1", "5500", "21", "0"}};
    const struct {
        const char* nombre;
        const char* condicion;
        std::function<void(Grilla&)> cambia;
        const char* mensaje;
    } casos[] = {
        {"IVA con recargo", "2", {},
         "condición de IVA 2 (Responsable No Inscripto), que paga IVA con recargo: el controlador fiscal no liquida el "
         "IVA con recargo"},
        {"impuesto a los combustibles", "3", [](Grilla& g) { g.SetTextMatrix(2, ColArt::ITC, "15"); },
         "El artículo BAR004 lleva impuesto a los combustibles"},
        {"sin precio", "3", [](Grilla& g) { g.SetTextMatrix(2, ColArt::Importe, ""); },
         "El artículo BAR004 no tiene precio. Ingrese su precio o quite la línea."},
        {"devolucion con impuestos internos", "3",
         [](Grilla& g) {
             g.SetTextMatrix(2, ColArt::Cantidad, "-1");
             g.SetTextMatrix(2, ColArt::Impuestos, "300");
         },
         "El artículo BAR004 se devuelve con impuestos internos"},
        {"impuestos internos sin precio", "3",
         [](Grilla& g) {
             g.SetTextMatrix(2, ColArt::Importe, "0");
             g.SetTextMatrix(2, ColArt::Impuestos, "300");
         },
         "El artículo BAR004 tiene impuestos internos sin un precio"},
    };
    for (const auto& r : casos) {
        SCOPED_TRACE(r.nombre);
        if (&r != casos)
            Reinicia();
        const Caso c{r.nombre, "TK", 1, r.condicion, unaCerveza, 10, "", ""};
        Importe aceptado;
        QString letra;
        AceptaTotales(c, aceptado, letra, r.mensaje, r.cambia);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        // The silent totals (the account's total bar) know it too.
        vouchers::clsTotales silencioso;
        silencioso.ObtieneImporte(nullptr, &gen->Cuenta.Lineas(), nullptr, QString::fromLatin1(r.condicion),
                                  QStringLiteral("B"), QString(), QString(), false, false, false);
        EXPECT_FALSE(silencioso.mRechazoDinero.isEmpty());
    }
}

// A discounted voucher with two VAT rates and a line discount whose print a
// stop left to the settlement (the station stopped between the close's
// COMMIT and its print) prints as the close prints it, wherever it is
// settled: as the station starts, before its next fiscal close, or at the
// charge that finds it unprinted. The printed total is the accepted one,
// and so are the stored voucher, the entry's customer line and the charge;
// nothing goes to the rounding account and the voucher is not rewritten.
TEST_P(CierreFiscal, UnComprobanteConDescuentoSeResuelveComoSeCerro)
{
    enum class Momento { AlIniciar, AntesDeUnCierre, AlCobrar };
    const std::pair<Momento, const char*> momentos[] = {{Momento::AlIniciar, "al iniciar"},
                                                        {Momento::AntesDeUnCierre, "antes de un cierre fiscal"},
                                                        {Momento::AlCobrar, "al cobrar"}};
    bool primero = true;
    for (const Caso& c : kCasosResueltos) {
        for (const auto& [momento, cuando] : momentos) {
            SCOPED_TRACE(std::string(c.nombre) + ", " + cuando);
            if (!primero)
                Reinicia();
            primero = false;
            Importe aceptado;
            QString letra;
            AceptaTotales(c, aceptado, letra);
            ASSERT_FALSE(HasFatalFailure());
            const QString tipo = QString::fromLatin1(c.tipo);
            gen->EstableceFases(std::make_shared<FasesDetenidas>());
            gen->Ejecuta(QStringLiteral("CERRARMESA"));
            ASSERT_FALSE(gen->ErrorGrabacion) << op.Inesperadas().join('\n').toStdString();
            gen->EstableceFases(fases);
            const QString id = gen->mSucursal + gen->mNumero + gen->mLetra;
            const QString nombre = tipo + " " + gen->mSucursal + "-" + gen->mNumero + " " + gen->mLetra;
            const QString donde = " WHERE TC = '" + tipo + "' AND IDCOMPROBANTE = '" + id + "'";
            Espera("SELECT PENDIENTEFISCAL FROM V_MV_CPTE" + donde, {"1"});

            switch (momento) {
            case Momento::AlIniciar:
                op.Responde(ui::vbOK, nombre + " se grabó pero el controlador fiscal no llegó a imprimirlo: se imprime");
                EXPECT_TRUE(generation::ResuelvePendientesFiscalesAlIniciar(gDB()));
                break;
            case Momento::AntesDeUnCierre: {
                // The station's next account closes: its close settles the
                // stopped voucher first, then prints its own.
                auto otra = OtraCuenta(7, 101);
                op.Responde(ui::vbOK, nombre + " se grabó pero el controlador fiscal no llegó a imprimirlo: se imprime");
                otra->Ejecuta(QStringLiteral("CERRARMESA"));
                EXPECT_FALSE(otra->ErrorGrabacion);
                EXPECT_GT(otra->mNumero.toLongLong(), gen->mNumero.toLongLong());
                break;
            }
            case Momento::AlCobrar:
                op.Responde(ui::vbOK, QStringLiteral("no lo imprimió: no se cobró"));
                op.Responde(ui::vbOK, nombre + " se grabó pero el controlador fiscal no llegó a imprimirlo: se imprime");
                Cobra(*gen);
                EXPECT_TRUE(gen->ErrorGrabacion);
                break;
            }
            Espera("SELECT ANULADA, PENDIENTEFISCAL FROM V_MV_CPTE" + donde, {"NULL|0"});
            // The charge takes the accepted total, which is the stored one.
            Cobra(*gen);
            EXPECT_FALSE(gen->ErrorGrabacion) << op.Inesperadas().join('\n').toStdString();

            const Importe impreso = TotalImpreso(gen->mNumero);
            EXPECT_EQ(impreso, aceptado) << impresora->Diario().toStdString();
            const QString total = aceptado.TextoPlano();
            Espera("SELECT IMPORTE FROM V_MV_CPTE" + donde, {total});
            Espera(QStringLiteral("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = '9999%1X'")
                       .arg(gen->Cuenta.Campo("COMANDA").trimmed().toLongLong(), 8, 10, QLatin1Char('0')),
                   {total});
            Espera("SELECT COUNT(*) FROM V_MV_CPTEACCIONES" + donde + " AND SYSTEMUSER = 'ajuste x redondeo automatico'",
                   {"0"});
            // The entry's customer line (the charge's receipt credits the
            // same account under its own type).
            Espera("SELECT [DEBE-HABER], IMPORTE FROM MV_ASIENTOS WHERE TC NOT LIKE 'CB%' AND NUMERO = '" + gen->mNumero
                       + "' AND LETRA = '" + gen->mLetra + "' AND CUENTA = '" + gen->Cuenta.Campo("CUENTA").trimmed()
                       + "'",
                   {"D|" + total});
            Espera("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC = 'CBCT' AND TCO_ORIGEN = '" + tipo
                       + "' AND IDCOMPROBANTE_ORIGEN = '" + id + "'",
                   {total});
            EXPECT_EQ(Redondeo(), Importe());
            EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
            EXPECT_EQ(op.Pendientes(), 0);
        }
    }
}

// The printer prints the demo account with a total of its own (the glass
// taken as 0.333 of a bottle). Whether the close prints it or a stop leaves
// it to the settlement (as the station starts, before its next fiscal
// close, or at the charge that finds it unprinted), the books follow the
// printer the same way: the voucher, its entry's customer line (the entry
// balances and keeps its number), the room row and the pending voucher
// carry the printed total, the entry has the same lines, and the charge
// asks that total and is taken.
TEST_P(CierreFiscal, ElTotalPropioDelControladorSeGrabaComoAlCerrar)
{
    enum class Momento { AlCerrar, AlIniciar, AntesDeUnCierre, AlCobrar };
    const std::pair<Momento, const char*> momentos[] = {{Momento::AlCerrar, "al cerrar"},
                                                        {Momento::AlIniciar, "al iniciar"},
                                                        {Momento::AntesDeUnCierre, "antes de un cierre fiscal"},
                                                        {Momento::AlCobrar, "al cobrar"}};
    const QString impreso = QStringLiteral("56832.5");
    const QString donde = " WHERE TC = 'TK' AND IDCOMPROBANTE = '" + kTicket + "'";
    const QString asiento = "SELECT CUENTA, [DEBE-HABER], IMPORTE, CABIMPORTE FROM MV_ASIENTOS WHERE TC = 'TK' AND "
                            "NUMERO = '00000001' ORDER BY CUENTA, [DEBE-HABER], IMPORTE";
    QStringList asientoDelCierre;
    for (const auto& [momento, cuando] : momentos) {
        SCOPED_TRACE(cuando);
        if (momento != Momento::AlCerrar)
            Reinicia();
        if (momento == Momento::AlCerrar) {
            op.Responde(ui::vbOK, kOtroTotal);
            gen->Ejecuta(QStringLiteral("CERRARMESA"));
            ASSERT_FALSE(gen->ErrorGrabacion);
        } else {
            CierreDetenido();
        }
        const QString numeroAsiento =
            Valor("SELECT MAX([NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE TC = 'TK' AND NUMERO = '00000001'");
        const QString aviso = "TK 0002-00000001 X se grabó pero el controlador fiscal no llegó a imprimirlo: se imprime";
        switch (momento) {
        case Momento::AlCerrar:
            break;
        case Momento::AlIniciar:
            op.Responde(ui::vbOK, aviso);
            op.Responde(ui::vbOK, kOtroTotal);
            EXPECT_TRUE(generation::ResuelvePendientesFiscalesAlIniciar(gDB()));
            break;
        case Momento::AntesDeUnCierre: {
            // The station's next account (the same lines) closes: its close
            // settles the stopped ticket first, then prints its own.
            auto otra = OtraCuenta(7, 101);
            op.Responde(ui::vbOK, aviso);
            op.Responde(ui::vbOK, kOtroTotal);
            op.Responde(ui::vbOK, kOtroTotal);
            otra->Ejecuta(QStringLiteral("CERRARMESA"));
            EXPECT_FALSE(otra->ErrorGrabacion);
            EXPECT_EQ(otra->mNumero, QStringLiteral("00000002"));
            break;
        }
        case Momento::AlCobrar:
            op.Responde(ui::vbOK, QStringLiteral("no lo imprimió: no se cobró"));
            op.Responde(ui::vbOK, aviso);
            op.Responde(ui::vbOK, kOtroTotal);
            Cobra(*gen);
            EXPECT_TRUE(gen->ErrorGrabacion);
            break;
        }
        EXPECT_EQ(TotalImpreso(QStringLiteral("00000001")).TextoPlano(), impreso) << impresora->Diario().toStdString();
        Espera("SELECT ANULADA, PENDIENTEFISCAL, IMPORTE FROM V_MV_CPTE" + donde, {"NULL|0|" + impreso});
        Espera("SELECT [DEBE-HABER], IMPORTE FROM MV_ASIENTOS WHERE TC = 'TK' AND NUMERO = '00000001' AND CUENTA = '"
                   + gen->Cuenta.Campo("CUENTA").trimmed() + "'",
               {"D|" + impreso});
        const auto lado = [this](const char* dh) {
            return Importe::Lee(Valor(QStringLiteral("SELECT SUM(IMPORTE) FROM MV_ASIENTOS WHERE TC = 'TK' AND NUMERO = "
                                                     "'00000001' AND [DEBE-HABER] = '%1'")
                                          .arg(QLatin1String(dh))),
                                QLocale::c());
        };
        EXPECT_EQ(lado("D"), lado("H"));
        Espera("SELECT DISTINCT [NUMERO ASIENTO] FROM MV_ASIENTOS WHERE TC = 'TK' AND NUMERO = '00000001'",
               {numeroAsiento});
        const QStringList lineas = generaciontest::Filas(asiento);
        if (momento == Momento::AlCerrar)
            asientoDelCierre = lineas;
        else
            EXPECT_EQ(lineas.join('\n').toStdString(), asientoDelCierre.join('\n').toStdString());
        Espera("SELECT TOTAL FROM H_MV_HABITACION WHERE IDRESERVA = 1", {impreso});
        const QString pendiente = " WHERE TC = 'PE' AND IDCOMPROBANTE = (SELECT COMPROBANTEORIGEN FROM V_MV_CPTE"
            + donde + ")";
        Espera("SELECT IMPORTE FROM V_MV_CPTE" + pendiente, {impreso});
        Espera("SELECT TOTAL FROM V_MV_CPTEINSUMOS" + pendiente + " AND DESCRIPCION = 'Ajuste por diferencia Fiscal'",
               {"-0.75"});

        // The charge takes the pending voucher's stored amounts: it asks the
        // printed total, and it is taken.
        cuenta.totales->mTotal =
            Importe::Lee(Valor("SELECT IMPORTE FROM V_MV_CPTE" + pendiente), QLocale::c()).value_or(Importe());
        Cobra(*gen);
        EXPECT_FALSE(gen->ErrorGrabacion) << op.Inesperadas().join('\n').toStdString();
        Espera("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC = 'CBCT' AND TCO_ORIGEN = 'TK' AND "
               "IDCOMPROBANTE_ORIGEN = '" + kTicket + "'",
               {impreso});
        // The charge keeps the ticket's figures on the pending voucher, its
        // net without VAT too.
        EXPECT_EQ(FigurasDe(pendiente.mid(7)), FigurasDe("TC = 'TK' AND IDCOMPROBANTE = '" + kTicket + "'"));
        const auto sinIva = [](const QString& donde) {
            return generaciontest::Filas("SELECT IMPORTE_S_IVA FROM V_MV_CPTE WHERE IDCOMPLEMENTO = 0 AND " + donde)
                .join('\n')
                .toStdString();
        };
        EXPECT_EQ(sinIva(pendiente.mid(7)), sinIva("TC = 'TK' AND IDCOMPROBANTE = '" + kTicket + "'"));
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
    }
}

// A printer that stops answering before the ticket is complete: no legal
// ticket exists, so the voucher is annulled and the account opens again.
TEST_P(CierreFiscal, UnTicketIncompletoAnulaElComprobante)
{
    impresora->modelo->FallaOperacion(platform::fiscal::Operacion::CerrarComprobanteFiscal);
    op.Responde(ui::vbOK, QStringLiteral("Apague"));
    for (int i = 0; i < 5; ++i)
        op.Responde(ui::vbOK, QStringLiteral("DEBE APAGAR"));
    op.Responde(ui::vbOK, QStringLiteral("Encienda el controlador Fiscal"));
    op.Responde(ui::vbOK, QStringLiteral("Por error fiscal, se anula el comprobante generado"));
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    EXPECT_TRUE(gen->ErrorGrabacion);
    EXPECT_TRUE(fases->AnuladoPorFiscal);
    Espera("SELECT ANULADA FROM V_MV_CPTE WHERE TC = 'TK'", {"1"});
    Espera("SELECT ESTADO FROM H_MV_HABITACION WHERE IDRESERVA = 1", {"A"});
}

// The printer keeps its numbers through a restart of the station: the
// first close after it takes the next number, and no earlier ticket is
// offered for deletion.
TEST_P(CierreFiscal, TrasReiniciarLaEstacionElCierreTomaElNumeroSiguiente)
{
    ImpresoraDeLaEstacion();
    op.Responde(ui::vbOK, QStringLiteral("difiere del calculado"));
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    ASSERT_FALSE(gen->ErrorGrabacion);
    const QString primero = gen->mSucursal + gen->mNumero + gen->mLetra;

    ImpresoraDeLaEstacion();
    account::ModeloCuenta suya(cuenta.grilla);
    generation::GeneracionComprobante otra(suya);
    otra.EstableceFases(std::make_shared<generation::FasesCierre>());
    generaciontest::CuentaDeEstacion(otra, *gen, 7, 101);
    vouchers::clsTotales totales;
    Totales(totales);
    otra.Totales = &totales;
    op.Responde(ui::vbOK, QStringLiteral("difiere del calculado"));
    otra.Ejecuta(QStringLiteral("CERRARMESA"));
    ASSERT_FALSE(otra.ErrorGrabacion);
    const QString segundo = otra.mSucursal + otra.mNumero + otra.mLetra;
    EXPECT_EQ(otra.mNumero.toLongLong(), gen->mNumero.toLongLong() + 1);
    Espera("SELECT IDCOMPROBANTE, ANULADA FROM V_MV_CPTE WHERE TC = 'TK' ORDER BY IDCOMPROBANTE",
           {primero + "|NULL", segundo + "|NULL"});
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// Escape on the error box of a failed line is Abort: the ticket is not
// printed without the line (the printer keeps the document open until the
// next fiscal step cancels it).
TEST_P(CierreFiscal, EscapeEnUnArticuloFallidoNoImprimeElTicketSinEl)
{
    ElPrimerArticuloFalla([this] {
        op.Escape(QStringLiteral("no completó la operación 10"));
        op.Responde(ui::vbOK, QStringLiteral("Apague"));
        for (int i = 0; i < 5; ++i)
            op.Responde(ui::vbOK, QStringLiteral("DEBE APAGAR"));
        op.Responde(ui::vbOK, QStringLiteral("Encienda el controlador Fiscal"));
    });
}

// The operator goes on without the failed line: the document is cancelled
// rather than closed without it, so nothing is sold that the printer did
// not print, and nothing goes to the rounding account.
TEST_P(CierreFiscal, OmitirUnArticuloFallidoCancelaElTicket)
{
    ElPrimerArticuloFalla([this] {
        op.Responde(ui::vbIgnore, QStringLiteral("no completó la operación 10"));
        op.Responde(ui::vbOK, QStringLiteral("El controlador fiscal no imprimio: "));
    });
    EXPECT_FALSE(impresora->modelo->DocumentoAbierto());
    EXPECT_TRUE(impresora->Diario().contains("*** CANCELADO ***")) << impresora->Diario().toStdString();
}

// A stop between the close's COMMIT and its print leaves the ticket stored
// and marked as not printed. The charge refuses it and tells the operator;
// the station then settles it against the printer: the printer's next
// number is the ticket's, so it prints it now, and the charge goes on.
TEST_P(CierreFiscal, UnCierreDetenidoNoSeCobraSinImprimirse)
{
    CierreDetenido();
    Espera("SELECT IDCOMPROBANTE, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {kTicket + "|1"});
    EXPECT_FALSE(impresora->Diario().contains("0002-00000001")) << impresora->Diario().toStdString();

    op.Responde(ui::vbOK, QStringLiteral("no lo imprimió: no se cobró"));
    op.Responde(ui::vbOK, QStringLiteral("no llegó a imprimirlo: se imprime ahora"));
    // The printer takes the glass as 0.333 of a bottle: told.
    op.Responde(ui::vbOK, kOtroTotal);
    Cobra(*gen);
    EXPECT_TRUE(gen->ErrorGrabacion);
    EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'CBCT'"), 0);
    EXPECT_TRUE(impresora->Diario().contains("0002-00000001")) << impresora->Diario().toStdString();
    Espera("SELECT ANULADA, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {"NULL|0"});
    // The print is recorded, and so is the printer's difference, as the
    // close records it.
    EXPECT_EQ(Cuenta("AUX_ERR WHERE DESCRIPCION LIKE '%" + QStringLiteral("TK 0002-00000001 X") + "%'"), 1);
    EXPECT_EQ(Cuenta("AUX_ERR WHERE DESCRIPCION LIKE '%" + kTicket + "%56832.5%0.75%'"), 1);

    // Printed: the charge is taken.
    Cobra(*gen);
    EXPECT_FALSE(gen->ErrorGrabacion);
    EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'CBCT'"), 1);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// What the station finds of a ticket a stop left marked, when it starts or
// before its next fiscal close: the printer already issued it (the stop came
// after the print), it prints now, or its print fails and it is annulled
// with the account open again. Every case is told and recorded; printed
// now with the printer's own total (the glass taken as 0.333 of a bottle),
// that difference is told and recorded too.
TEST_P(CierreFiscal, UnTicketPendienteSeResuelveContraLaImpresora)
{
    struct Caso {
        const char* nombre;
        bool yaImpreso, fallaImpresion;
        QString aviso;
        const char* fila;     // ANULADA|PENDIENTEFISCAL
        const char* cuenta;   // the room account's state
        int registros;        // what the error table records of it
    };
    const Caso casos[] = {
        {"impreso antes de la parada", true, false, "ya lo emitio", "NULL|0", "C", 1},
        {"se imprime ahora", false, false, kOtroTotal, "NULL|0", "C", 1},
        {"la impresion falla", false, true, "se anula, y la cuenta de la habitacion queda abierta", "1|0", "A", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (&c != casos)
            Reinicia();
        CierreDetenido();
        if (c.yaImpreso) {
            generation::DocumentoFiscal d;
            d.TC = "TK";
            d.Sucursal = kTicket.left(4);
            d.Numero = kTicket.mid(4, 8);
            d.Letra = "X";
            ASSERT_TRUE(generation::ServiciosCierre().ImprimeComprobanteFiscal(d));
        }
        if (!c.yaImpreso)
            op.Responde(ui::vbOK, QStringLiteral("se imprime ahora"));
        if (c.fallaImpresion) {
            // The printer stops answering before the ticket is complete.
            impresora->modelo->FallaOperacion(platform::fiscal::Operacion::AbrirComprobanteFiscal);
            op.Responde(ui::vbAbort, QStringLiteral("no completó la operación"));
            op.Responde(ui::vbOK, QStringLiteral("Error en Controlador Fiscal"));
            for (int i = 0; i < 5; ++i)
                op.Responde(ui::vbOK, QStringLiteral("DEBE APAGAR"));
            op.Responde(ui::vbOK, QStringLiteral("Encienda el controlador Fiscal"));
        }
        op.Responde(ui::vbOK, c.aviso);
        generation::ResuelvePendientesFiscales(gDB());
        Espera("SELECT ANULADA, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {QString::fromLatin1(c.fila)});
        Espera("SELECT ESTADO FROM H_MV_HABITACION WHERE IDRESERVA = 1", {QString::fromLatin1(c.cuenta)});
        EXPECT_EQ(Cuenta("AUX_ERR WHERE DESCRIPCION LIKE '%TK 0002-00000001 X%'"), c.registros);
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        // Nothing is left for the next look.
        generation::ResuelvePendientesFiscales(gDB());
    }
}

// Two stations meet on a ticket a stop left unprinted: station A's close
// stored it as A's to print. While A runs, station B neither prints nor
// annuls it; once A is gone B takes it over and prints it, once. A, back,
// can neither confirm nor annul the ticket it no longer holds: each is
// told, and the ticket stays as B left it.
TEST_P(CierreFiscal, DosEstacionesNoResuelvenElMismoTicket)
{
    DB_Dll otra;
    ASSERT_TRUE(generaciontest::AbreEstacion(otra, texto));
    CierreDetenido();
    Espera("SELECT PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {"1"});

    // A runs: B leaves the ticket alone, and says so when asked for it.
    EXPECT_FALSE(generation::ResuelvePendientesFiscales(otra));
    op.Responde(ui::vbOK, QStringLiteral("otra estacion lo esta imprimiendo"));
    EXPECT_FALSE(generation::ResuelvePendientesFiscales(otra, QStringLiteral("TK"), kTicket));
    EXPECT_FALSE(impresora->Diario().contains("0002-00000001")) << impresora->Diario().toStdString();
    Espera("SELECT ANULADA, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {"NULL|1"});

    // B's start names it, and what to do.
    op.Responde(ui::vbOK, QStringLiteral("TK 0002-00000001 X se grabó pero el controlador fiscal no llegó a imprimirlo, y "
                                         "otra estacion lo esta imprimiendo"));
    EXPECT_FALSE(generation::ResuelvePendientesFiscalesAlIniciar(otra));
    EXPECT_TRUE(op.Preguntas().last().texto.contains("cierre el programa en ella"))
        << op.Preguntas().last().texto.toStdString();

    // A stops: B takes the ticket over and prints it.
    generation::SueltaEstacionFiscal(gDB());
    op.Responde(ui::vbOK, QStringLiteral("no llegó a imprimirlo: se imprime ahora"));
    op.Responde(ui::vbOK, kOtroTotal);
    EXPECT_TRUE(generation::ResuelvePendientesFiscales(otra));
    EXPECT_EQ(impresora->Diario().count("0002-00000001"), 1) << impresora->Diario().toStdString();
    Espera("SELECT ANULADA, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {"NULL|0"});

    // A, back, with its print's outcome for the same ticket.
    QString error;
    EXPECT_FALSE(generation::ConfirmaImpresoFiscal(gDB(), QStringLiteral("TK"), kTicket, &error));
    EXPECT_TRUE(error.contains("ya no esta pendiente")) << error.toStdString();
    generation::AnulacionFiscal a;
    a.TC = QStringLiteral("TK");
    a.Id = kTicket;
    a.Habitacion = QStringLiteral("   1");
    a.Reserva = QStringLiteral("1");
    const QStringList s = generation::SentenciasAnulacionFiscal(gDB(), a);
    // The ticket's date read as the program reads it, so that the date is
    // locked and open: what stops A is the ticket's header alone.
    adodb::Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT FECHA FROM V_MV_CPTE WHERE TC = 'TK'"), &gDB().gCnn).ok());
    ASSERT_FALSE(rs.EOF());
    const QDate fecha = FuncionesGenerales::LeeFecha(FuncionesGenerales::ValorTexto(rs.Value(0L))).date();
    rs.Close();
    ASSERT_TRUE(fecha.isValid());
    EXPECT_EQ(generation::EjecutaEnFechaAbierta(gDB(), fecha, s, error, {s.first()}),
              generation::EnFecha::Fallo);
    EXPECT_EQ(error.toStdString(), ("Se esperaba modificar una fila y se modificaron 0: " + s.first()).toStdString());
    Espera("SELECT ANULADA, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {"NULL|0"});
    Espera("SELECT ESTADO FROM H_MV_HABITACION WHERE IDRESERVA = 1", {"C"});
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A station whose printer does not answer when it starts cannot settle a
// ticket a stop left stored and not printed: it says so, naming the ticket,
// and leaves it pending.
TEST_P(CierreFiscal, UnTicketPendienteSeAvisaAunqueLaImpresoraNoResponda)
{
    CierreDetenido();
    impresora->modelo->Apagada(true);
    op.Responde(ui::vbCancel, QStringLiteral("El impresor fiscal no responde"));
    op.Responde(ui::vbOK, QStringLiteral("TK 0002-00000001 X se grabó pero el controlador fiscal no llegó a imprimirlo"));
    generation::ResuelvePendientesFiscalesAlIniciar(gDB());
    ASSERT_EQ(op.Preguntas().size(), 2);
    EXPECT_TRUE(op.Preguntas()[1].texto.contains("anulelo")) << op.Preguntas()[1].texto.toStdString();
    Espera("SELECT ANULADA, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {"NULL|1"});
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
}

// An entry already stored under the number the printer gives, with no
// voucher of it: the close asks nothing while its transaction is open, and
// once it is rolled back nothing is offered for annulment (no voucher the
// printer never completed is stored under the key). The entry stays.
TEST_P(CierreFiscal, UnAsientoYaRegistradoNoSePreguntaDentroDelCierre)
{
    Ejecuta("INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, [NUMERO ASIENTO], PERIODO, TIPO_REG, TC, SUCURSAL, NUMERO, "
            "LETRA, SECUENCIA, CUENTA, [DEBE-HABER], IMPORTE, IDCAJAS, UNEGOCIO) VALUES ('2026-12-10 00:00:00', '12', 950, "
            "'2026', 'CA', 'TK', '0002', '00000001', 'X', 1, '112010001', 'D', 700, '   1', '   1')");
    op.Responde(ui::vbOK, QStringLiteral("El comprobante ya ha Sido Cargado"));
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    EXPECT_TRUE(gen->ErrorGrabacion);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    Espera("SELECT IMPORTE FROM MV_ASIENTOS WHERE TC = 'TK' AND NUMERO = '00000001'", {"700"});
    Espera("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TK'", {"0"});
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
}

// The printer proposes a number already stored under its point of sale.
// Only a ticket it never completed (marked, not charged) that no running
// station holds (unclaimed, claimed by this station or by one whose session
// ended, whatever the form of its claim) on an open date is offered for
// annulment, asked with no transaction open and run under the date's lock
// with its trail: one this printer numbered with the automatic annulment's
// question, one another device of the point of sale numbered (its station
// gone, its printer with it) only once the operator confirms from that
// device's journal that it was not printed. Any other is refused, named
// (a running station that holds it by its computer), and the printer's
// point of sale is to be checked (a printed one means the printer's counter
// went back). The annulment is the one every unprinted ticket gets: the
// ticket stays annulled with its entry zeroed and its room account opens
// again, naming no voucher, and the voucher's audit records who decided it
// and when; the close tried again then takes the number. A refused or
// declined ticket is left whole.
TEST_P(CierreFiscal, UnNumeroYaRegistradoSoloAnulaUnTicketNoImpreso)
{
    // Stands for the claim of a station still running: its connection
    // holds its lock (opened on each case's database).
    const QString kEnMarcha = QStringLiteral("<en marcha>");
    // Stands for the claim of a station whose session has ended since.
    const QString kIda = QStringLiteral("<ida>");
    const QString kDeOtroControlador = QStringLiteral("UPDATE V_MV_CPTE SET IMPRESORAFISCAL = 'HSA0000007' WHERE TC = 'TK'");
    const QString kPropia = QStringLiteral("ya se encuentra registrado,-Desea");
    const QString kDiario = QStringLiteral("TK 0002-00000001 X del 12/12/2026 por ");
    // The close made again once the ticket is annulled prints room 6's
    // ticket, whose printed total differs from the one calculated.
    const char* const kImpreso = "difiere del calculado";
    struct Caso {
        const char* nombre;
        QString prepara;  // SQL run on the stored ticket
        QString pregunta; // the question asked, empty when none
        int respuesta;
        const char* aviso; // the last message, none after a declined question
        bool anulado;
        QString mientras{};  // SQL run while the first box on the ticket is on screen
        int impreso = 0;   // the answer to whether its printer's journal shows it printed, when asked
        // Every session of the database ends while the question is on
        // screen, as a server's restart ends them (on the server only).
        bool reinicio = false;
    };
    const auto reclamo = [](const QString& estacion) {
        return "UPDATE V_MV_CPTE SET IMPRIMEFISCAL = '" + estacion + "' WHERE TC = 'TK'";
    };
    const Caso casos[] = {
        {"impreso", "UPDATE V_MV_CPTE SET PENDIENTEFISCAL = 0 WHERE TC = 'TK'", {}, 0, "perdió su memoria", false},
        {"cobrado",
         "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
         "LETRA_ORIGEN, IMPORTE) VALUES ('112010001', 'CBCT', '0001', '00000009', 'X', 'TK', '0002', '00000001', 'X', 5)",
         {}, 0, "ya fue cobrado", false},
        {"fecha cerrada",
         "INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, USUARIO, FECHAHORA) VALUES ('2026-12-12 00:00:00', 1, 'otro', "
         "'2026-12-12 23:00:00')",
         kPropia, ui::vbYes, "su fecha esta cerrada", false},
        {"de otra estacion en marcha", reclamo(kEnMarcha), {}, 0, "lo tiene a cargo la estacion ", false},
        {"tomado por otra estacion en marcha mientras se preguntaba", "", kPropia, ui::vbYes,
         "lo tiene a cargo la estacion ", false, reclamo(kEnMarcha)},
        {"de otro controlador fiscal, de otra estacion en marcha", kDeOtroControlador + ";" + reclamo(kEnMarcha), {}, 0,
         "lo tiene a cargo la estacion ", false},
        {"de otro controlador fiscal, sin confirmar que no se imprimio", kDeOtroControlador + ";" + reclamo(kIda),
         kDiario, ui::vbNo, nullptr, false, {}, ui::vbNo},
        // Printed, as its printer's journal shows: it stands, and the number
        // is not this printer's to take.
        {"de otro controlador fiscal, impreso segun su diario", kDeOtroControlador + ";" + reclamo(kIda), kDiario,
         ui::vbNo, "queda vigente como impreso", false, {}, ui::vbYes},
        {"de otro controlador fiscal, de una estacion que se fue", kDeOtroControlador + ";" + reclamo(kIda), kDiario,
         ui::vbYes, kImpreso, true},
        {"no impreso", "", kPropia, ui::vbYes, kImpreso, true},
        {"no impreso, con el servidor reiniciado mientras se pregunta", "", kPropia, ui::vbYes, kImpreso, true, {}, 0,
         true},
        {"de otro controlador fiscal, con el servidor reiniciado mientras se pregunta",
         kDeOtroControlador + ";" + reclamo(kIda), kDiario, ui::vbYes, kImpreso, true, {}, 0, true},
        {"de una estacion que se fue", reclamo(kIda), kPropia, ui::vbYes, kImpreso, true},
        {"de una estacion detenida", reclamo("OTRA|sesion:0123456789abcdef0123456789abcdef"), kPropia, ui::vbYes,
         kImpreso, true},
        {"de una version anterior, por su proceso", reclamo("OTRA|pid:4242"), kPropia, ui::vbYes, kImpreso, true},
        {"de una version anterior, por su archivo", reclamo("OTRA|/tmp/recepcion-otra.lock"), kPropia, ui::vbYes,
         kImpreso, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.reinicio && GetParam() != "postgres")
            continue;
        if (&c != casos)
            Reinicia();
        CierreDetenido();
        // The station reconnects as the server's login of the test database.
        if (c.reinicio)
            gDB().gUsuario = testsupport::UsuarioServidorPg(texto);
        // The station's pending ticket would be printed before the next
        // close: here it is seen as another printer's of the same point of
        // sale, which only the collision meets.
        auto otro = OtraCuenta(6, 0);
        std::unique_ptr<DB_Dll> viva;
        QString prepara = c.prepara, mientras = c.mientras;
        const bool ida = prepara.contains(kIda);
        const bool enMarcha = prepara.contains(kEnMarcha) || mientras.contains(kEnMarcha);
        if (enMarcha || ida) {
            viva = std::make_unique<DB_Dll>();
            viva->FinPrograma = [] {};
            ASSERT_TRUE(generaciontest::AbreEstacion(*viva, texto));
            const QString suya = generation::EstacionFiscal(*viva);
            prepara.replace(kEnMarcha, suya).replace(kIda, suya);
            mientras.replace(kEnMarcha, suya);
        }
        for (const QString& st : prepara.split(';', Qt::SkipEmptyParts))
            Ejecuta(st);
        // The station that claimed it is gone: its session ended.
        if (ida) {
            TerminaEstacion(*viva);
            viva.reset();
        }
        generation::ServiciosCierre().EstacionConFiscal = [] { return true; };
        // The pending ticket is not printed by this station (the collision is
        // what is tried here): its own look finds the printer silent.
        auto numero = generation::ServiciosCierre().ObtenerNumeroFiscal;
        int llamadas = 0;
        // (A ticket a running station holds is not looked at.)
        const int fallas =
            Valor("SELECT PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'") == "1" && !c.prepara.contains(kEnMarcha) ? 1 : 0;
        generation::ServiciosCierre().ObtenerNumeroFiscal = [&](const QString& tc, QString& l, QString& su, QString& n) {
            return llamadas++ >= fallas && numero(tc, l, su, n);
        };
        const QString antes =
            generaciontest::Filas("SELECT ANULADA, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'").join('\n');
        // Whether a transaction is open on the station's connection while the
        // collision is told or asked.
        const bool retrocede = QString::fromUtf8(c.aviso).contains("perdió su memoria");
        int enTransaccion = -1;
        // Whether the question waits inside the close's protected save,
        // where the station's session is not kept.
        bool enLaGrabacion = false;
        testsupport::OperadorConSuceso vigila(op, retrocede ? QString::fromUtf8(c.aviso) : QStringLiteral("TK 0002"),
                                            [&] {
                                                enTransaccion = gDB().gCnn.TransactionLevel();
                                                enLaGrabacion = !c.pregunta.isEmpty()
                                                    && database::EnLoteProtegido(gDB());
                                                if (!mientras.isEmpty())
                                                    Ejecuta(mientras);
                                                if (c.reinicio) {
                                                    const QString todas = QStringLiteral(
                                                        "pid <> pg_backend_pid() AND datname = current_database()");
                                                    Valor("SELECT COUNT(pg_terminate_backend(pid)) FROM "
                                                          "pg_stat_activity WHERE " + todas);
                                                    for (int i = 0; i < 250
                                                         && Valor("SELECT COUNT(*) FROM pg_stat_activity WHERE " + todas)
                                                             != "0";
                                                         ++i)
                                                        QThread::msleep(20);
                                                }
                                            });
        ui::OperadorInstalado instalado2(vigila);
        if (!c.pregunta.isEmpty()) {
            op.Responde(c.respuesta, c.pregunta);
            if (c.impreso)
                op.Responde(c.impreso, QStringLiteral("impreso el comprobante TK 0002-00000001 X, numero 0002-00000001"));
        } else if (retrocede)
            op.Responde(ui::vbOK, QString::fromUtf8(c.aviso));
        else
            op.Responde(ui::vbOK, QStringLiteral("TK 0002-00000001 X ya se encuentra registrado"));
        if (!c.pregunta.isEmpty() && c.aviso)
            op.Responde(ui::vbOK, QString::fromUtf8(c.aviso));
        otro->Ejecuta(QStringLiteral("CERRARMESA"));
        // An annulled ticket clears the way: the close is made again and
        // completes, with no new command from the operator.
        EXPECT_EQ(otro->ErrorGrabacion, !c.anulado);
        EXPECT_EQ(enTransaccion, 0);
        EXPECT_FALSE(enLaGrabacion);
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        if (!c.anulado && c.aviso) {
            EXPECT_TRUE(op.Preguntas().last().texto.contains("punto de venta")) << op.Preguntas().last().texto.toStdString();
            EXPECT_TRUE(op.Preguntas().last().texto.contains(QString::fromUtf8(c.aviso)))
                << op.Preguntas().last().texto.toStdString();
        }
        // A running station that holds it is named by its computer.
        if (viva) {
            EXPECT_TRUE(op.Preguntas().last().texto.contains("estacion " + platform::lib::Estacion::NombreEquipo()))
                << op.Preguntas().last().texto.toStdString();
        }
        EXPECT_EQ(Cuenta("AUX_ERR WHERE PROCESO = 'Eliminacion Automatica' AND COALESCE(DESCRIPCION, '') NOT LIKE 'No se anul%'"),
                  // The automatic annulment's trail, and the close's, whose
                  // annulled ticket gave way to the new one.
                  (c.anulado && c.pregunta == kPropia ? 1 : 0) + (c.anulado ? 1 : 0))
            << generaciontest::Filas("SELECT PROCESO, DESCRIPCION FROM AUX_ERR").join('\n').toStdString();
        // Who decided the annulment, from which computer and when.
        EXPECT_EQ(Cuenta("V_MV_CPTEACCIONES WHERE TC = 'TK' AND IDCOMPROBANTE = '" + kTicket
                         + "' AND TIPO_ACCION = 'M' AND USUARIO = '" + startup::ctx().gUsuarioLogeado + "' AND PC = '"
                         + platform::lib::Estacion::NombreEquipo()
                         + "' AND FECHAHORA IS NOT NULL AND SYSTEMUSER LIKE 'Anulado sin imprimir por decision del "
                           "operador%'"),
                  c.anulado ? 1 : 0);
        if (!c.anulado)
            Espera("SELECT ESTADO FROM H_MV_HABITACION WHERE IDRESERVA = 0 AND IDHABITACION = '   6'", {"A"});
        if (!c.anulado) {
            // Left whole: still in force, its entry and its room account as
            // the close left them; a running station's claim untouched.
            Espera("SELECT ANULADA FROM V_MV_CPTE WHERE TC = 'TK'", {"NULL"});
            if (c.impreso == ui::vbYes)
                Espera("SELECT PENDIENTEFISCAL, IMPRIMEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {"0|NULL"});
            else
                EXPECT_EQ(generaciontest::Filas("SELECT ANULADA, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'").join('\n'),
                          antes);
            EXPECT_GT(Cuenta("MV_ASIENTOS WHERE TC = 'TK' AND IMPORTE <> 0"), 0);
            Espera("SELECT ESTADO, TCG, IDCOMPROBANTEG FROM H_MV_HABITACION WHERE IDRESERVA = 1", {"C|TK|" + kTicket});
            if (viva)
                Espera("SELECT IMPRIMEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {generation::EstacionFiscal(*viva)});
        } else {
            // Annulled as every unprinted ticket is: the stay's account is
            // open again and names no voucher. The close made again takes
            // the number: the annulled ticket gives way, and the number
            // names room 6's ticket alone, printed once.
            EXPECT_EQ(otro->mSucursal + otro->mNumero + otro->mLetra, kTicket);
            EXPECT_EQ(impresora->Diario().count("0002-00000001"), 1) << impresora->Diario().toStdString();
            EXPECT_EQ(Cuenta("V_MV_CPTE WHERE TC = 'TK' AND IDCOMPLEMENTO = 0"), 1);
            Espera("SELECT ANULADA, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {"NULL|0"});
            Espera("SELECT IDHABITACION, ESTADO FROM H_MV_HABITACION WHERE TCG = 'TK' AND IDCOMPROBANTEG = '" + kTicket + "'",
                   {"6|C"});
            Espera("SELECT ESTADO, TCG FROM H_MV_HABITACION WHERE IDRESERVA = 1", {"A|"});
        }
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
        generation::ServiciosCierre().ObtenerNumeroFiscal = numero;
    }
}

// A ticket whose station and printer are gone for good (the station's
// session ended, its own device numbered it) strands its date until the
// cash closing settles it from that printer's journal: the closing offers
// it, with its number, date and amount. Confirmed as not printed, it is
// annulled as every unprinted ticket is (entry zeroed, room account open
// again); confirmed as printed with the number and total the journal
// shows, it stands as printed (its figures, entry and closed room account
// as the close left them) and is no longer pending. Either decision is
// recorded with who took it, from which computer and when, and the date
// closes; declined both ways, nothing changes and the closing is refused.
// A ticket a running station holds is never offered: the refusal names
// that station, and a station that starts meanwhile does not promise to
// settle a ticket its printer did not number.
TEST_P(CierreFiscal, UnTicketSinEstacionSeResuelveDesdeElCierreDeCaja)
{
    enum class Queda { Pendiente, Anulado, Impreso };
    struct Caso {
        const char* nombre;
        bool enMarcha;                   // the station that holds it still runs
        std::vector<int> respuestas;     // to the questions, when it is offered
        Queda queda;
    };
    const Caso casos[] = {
        {"de una estacion en marcha", true, {}, Queda::Pendiente},
        {"sin comprobar en el diario", false, {ui::vbNo, ui::vbNo}, Queda::Pendiente},
        {"no impreso", false, {ui::vbYes}, Queda::Anulado},
        {"impreso", false, {ui::vbNo, ui::vbYes}, Queda::Impreso},
    };
    const QString cerrada = "SELECT COUNT(*) FROM V_MV_COMANDACAB WHERE FECHA = '2026-12-12 00:00:00' AND CERRADA = 1";
    const auto decision = [&](const char* que) {
        return "V_MV_CPTEACCIONES WHERE TC = 'TK' AND IDCOMPROBANTE = '" + kTicket + "' AND TIPO_ACCION = 'M' AND USUARIO = '"
            + startup::ctx().gUsuarioLogeado + "' AND PC = '" + platform::lib::Estacion::NombreEquipo()
            + "' AND FECHAHORA IS NOT NULL AND SYSTEMUSER LIKE '" + que + "%'";
    };
    const QString anulado = decision("Anulado sin imprimir por decision del operador, que comprobo en el diario");
    const QString impreso = decision("Dado por impreso por decision del operador, que comprobo en el diario (cinta testigo) "
                                     "o el informe diario del controlador fiscal que lo numero (registro HSA0000007) que se "
                                     "imprimio con el numero 0002-00000001 y el total 56833.25");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (&c != casos)
            Reinicia();
        CierreDetenido();
        // Station A numbered it on its own printer and holds it.
        DB_Dll a;
        a.FinPrograma = [] {};
        ASSERT_TRUE(generaciontest::AbreEstacion(a, texto));
        Ejecuta("UPDATE V_MV_CPTE SET IMPRESORAFISCAL = 'HSA0000007', IMPRIMEFISCAL = '" + generation::EstacionFiscal(a)
                + "' WHERE TC = 'TK'");
        if (!c.enMarcha)
            TerminaEstacion(a);
        generation::ServiciosCierre().EstacionConFiscal = [] { return true; };
        if (c.enMarcha) {
            op.Responde(ui::vbOK, QStringLiteral("otra estacion lo esta imprimiendo"));
            EXPECT_FALSE(generation::ResuelvePendientesFiscalesAlIniciar(gDB()));
            const QString aviso = op.Preguntas().last().texto;
            EXPECT_FALSE(aviso.contains("esta estacion lo resolvera")) << aviso.toStdString();
            EXPECT_TRUE(aviso.contains("cierre de caja")) << aviso.toStdString();
        }

        ASSERT_TRUE(cashtest::AbreElDia("1"));
        cash::CierreCaja cierre;
        cashtest::CierreSinContar(cierre, "1", "admin");
        const qsizetype antes = op.Preguntas().size();
        // The question names the ticket, its date and amount; the second one
        // what the journal must show for it to stand as printed.
        if (!c.respuestas.empty())
            op.Responde(c.respuestas[0], QStringLiteral("TK 0002-00000001 X del 12/12/2026 por 56833.25"));
        if (c.respuestas.size() > 1)
            op.Responde(c.respuestas[1], QStringLiteral("impreso el comprobante TK 0002-00000001 X, numero "
                                                        "0002-00000001, por un total de 56833.25?"));
        if (c.queda == Queda::Anulado)
            op.Responde(ui::vbOK, QStringLiteral("TK 0002-00000001 X se anulo, y la cuenta de la habitacion queda abierta"));
        if (c.queda == Queda::Impreso)
            op.Responde(ui::vbOK, QStringLiteral("TK 0002-00000001 X queda como impreso, con sus importes grabados"));
        if (c.queda == Queda::Pendiente)
            op.Responde(ui::vbOK, QStringLiteral("TK 0002-00000001 X"));
        else
            op.Responde(ui::vbYes, QStringLiteral("¿Confirma?"));
        const bool cierra = c.queda != Queda::Pendiente;
        EXPECT_EQ(cierre.PreguntasCierreDiario(), cierra);
        if (c.enMarcha) {
            // Not offered: the refusal alone, naming the station.
            ASSERT_EQ(op.Preguntas().size(), antes + 1);
            EXPECT_TRUE(op.Preguntas().last().texto.contains("lo tiene a cargo la estacion "
                                                             + platform::lib::Estacion::NombreEquipo()))
                << op.Preguntas().last().texto.toStdString();
        }
        QString error;
        EXPECT_EQ(cierre.GrabaCierre(error), cierra) << error.toStdString();
        EXPECT_EQ(Valor(cerrada), cierra ? "1" : "0");
        switch (c.queda) {
        case Queda::Anulado:
            Espera("SELECT ANULADA, PENDIENTEFISCAL, IMPRIMEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {"1|0|NULL"});
            EXPECT_EQ(Cuenta("MV_ASIENTOS WHERE TC = 'TK' AND IMPORTE <> 0"), 0);
            EXPECT_EQ(Cuenta("V_MV_STOCK WHERE TC = 'TK' AND (ANULADO IS NULL OR ANULADO = 0)"), 0);
            Espera("SELECT ESTADO, TCG, IDCOMPROBANTEG FROM H_MV_HABITACION WHERE IDRESERVA = 1", {"A||"});
            break;
        case Queda::Impreso:
            // In force with its figures, no longer pending nor claimed.
            Espera("SELECT ANULADA, PENDIENTEFISCAL, IMPRIMEFISCAL, IMPORTE FROM V_MV_CPTE WHERE TC = 'TK'",
                   {"NULL|0|NULL|56833.25"});
            EXPECT_GT(Cuenta("MV_ASIENTOS WHERE TC = 'TK' AND IMPORTE <> 0"), 0);
            EXPECT_GT(Cuenta("V_MV_STOCK WHERE TC = 'TK' AND (ANULADO IS NULL OR ANULADO = 0)"), 0);
            Espera("SELECT ESTADO, TCG, IDCOMPROBANTEG FROM H_MV_HABITACION WHERE IDRESERVA = 1", {"C|TK|" + kTicket});
            break;
        case Queda::Pendiente:
            Espera("SELECT ANULADA, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {"NULL|1"});
            EXPECT_GT(Cuenta("MV_ASIENTOS WHERE TC = 'TK' AND IMPORTE <> 0"), 0);
            Espera("SELECT ESTADO, TCG, IDCOMPROBANTEG FROM H_MV_HABITACION WHERE IDRESERVA = 1", {"C|TK|" + kTicket});
            if (c.enMarcha)
                Espera("SELECT IMPRIMEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {generation::EstacionFiscal(a)});
            break;
        }
        // One decision, the one taken, with who took it and when.
        EXPECT_EQ(Cuenta(anulado), c.queda == Queda::Anulado ? 1 : 0);
        EXPECT_EQ(Cuenta(impreso), c.queda == Queda::Impreso ? 1 : 0);
        EXPECT_EQ(Cuenta("V_MV_CPTEACCIONES WHERE TIPO_ACCION = 'M'"), cierra ? 1 : 0);
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
    }
}

// Two stations' cash closings answer the question on one gone station's
// ticket at once: station B's answer lands while A's question is still on
// screen, or B has taken the ticket and records its annulment a moment
// after A's own attempt failed. Exactly one settles it, and A's operator is
// told who did and how, from the recorded decision (or, while B holds it
// and does nothing, that B holds it); A's closing then goes on, or is
// refused, as the ticket stands.
TEST_P(CierreFiscal, DosCierresDeCajaResuelvenUnaSolaVezElMismoTicket)
{
    enum class Hace { Anula, DaPorImpreso, SoloLoToma, TomaYAnulaLuego };
    struct Caso {
        const char* nombre;
        Hace b;                 // what station B does while A's question is on screen
        std::vector<int> deA;   // A's answers to its questions
        const char* aviso;      // what A is then told
        const char* queda;      // ANULADA|PENDIENTEFISCAL afterwards
    };
    const QString equipo = platform::lib::Estacion::NombreEquipo();
    const QString usuario = QStringLiteral("CAJERO");
    const Caso casos[] = {
        {"B lo anula, A tambien quiere anularlo", Hace::Anula, {ui::vbYes}, " lo anulo el ", "1|0"},
        {"B lo anula, A quiere darlo por impreso", Hace::Anula, {ui::vbNo, ui::vbYes}, " lo anulo el ", "1|0"},
        {"B lo da por impreso, A quiere anularlo", Hace::DaPorImpreso, {ui::vbYes}, " lo dio por impreso el ", "NULL|0"},
        {"B lo da por impreso, A tambien", Hace::DaPorImpreso, {ui::vbNo, ui::vbYes}, " lo dio por impreso el ",
         "NULL|0"},
        {"B lo tiene a cargo todavia", Hace::SoloLoToma, {ui::vbYes}, "lo tiene a cargo la estacion ", "NULL|1"},
        {"B lo toma y lo anula un momento despues", Hace::TomaYAnulaLuego, {ui::vbYes}, " lo anulo el ", "1|0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (&c != casos)
            Reinicia();
        // The logged user, whom the recorded decision names.
        startup::ctx().gUsuarioLogeado = QStringLiteral("CAJERO");
        CierreDetenido();
        // The station that numbered it on its own printer is gone.
        TicketDeUnaEstacionIda();
        if (HasFatalFailure())
            return;
        DB_Dll b;
        b.FinPrograma = [] {};
        ASSERT_TRUE(generaciontest::AbreEstacion(b, texto));
        QString mensajeDeB;
        generation::Ofrecimiento deB = generation::Ofrecimiento::Fallo;
        std::thread anulacionDeB;
        const QDate fecha = generation::FechaOperativaDe(gen->Cuenta);
        testsupport::OperadorConSuceso vigila(op, QStringLiteral("¿Confirma que no se imprimio y desea anularlo?"), [&] {
            if (c.b == Hace::SoloLoToma || c.b == Hace::TomaYAnulaLuego)
                deB = generation::ReclamaNoImpreso(b, "TK", kTicket) == generation::Reclamo::Propio
                    ? generation::Ofrecimiento::Retenido
                    : generation::Ofrecimiento::Fallo;
            else
                deB = generation::OfreceAnularNoImpreso(b, "TK", kTicket, mensajeDeB);
            // B's outcome is recorded just after A's own attempt fails.
            if (c.b == Hace::TomaYAnulaLuego)
                anulacionDeB = std::thread([&] {
                    QThread::msleep(500);
                    const generation::AnulacionNoImpreso r = generation::AnulaNoImpresoDecidido(
                        b, "TK", kTicket, fecha,
                        QString::fromLatin1(generation::kDecisionNoImpreso)
                            + QStringLiteral(", que comprobo en el diario que no se imprimio"));
                    deB = r.Resultado == generation::EnFecha::Hecho ? generation::Ofrecimiento::Anulado
                                                                    : generation::Ofrecimiento::Fallo;
                    mensajeDeB = r.Error;
                });
        });
        ui::OperadorInstalado instalado2(vigila);
        // B's questions come first: they are answered while A's is on screen.
        if (c.b == Hace::Anula)
            op.Responde(ui::vbYes, QStringLiteral("¿Confirma que no se imprimio y desea anularlo?"));
        if (c.b == Hace::DaPorImpreso) {
            op.Responde(ui::vbNo, QStringLiteral("¿Confirma que no se imprimio y desea anularlo?"));
            op.Responde(ui::vbYes, QStringLiteral("impreso el comprobante TK 0002-00000001 X"));
        }
        op.Responde(c.deA[0], QStringLiteral("TK 0002-00000001 X del 12/12/2026 por 56833.25"));
        if (c.deA.size() > 1)
            op.Responde(c.deA[1], QStringLiteral("impreso el comprobante TK 0002-00000001 X"));
        op.Responde(ui::vbOK, QString::fromUtf8(c.aviso));
        const bool sigue = c.b != Hace::SoloLoToma;
        if (sigue)
            op.Responde(ui::vbYes, QStringLiteral("¿Confirma?"));
        else
            op.Responde(ui::vbOK, QStringLiteral("No se puede realizar el cierre"));

        ASSERT_TRUE(cashtest::AbreElDia("1"));
        cash::CierreCaja cierre;
        cashtest::CierreSinContar(cierre, "1", "admin");
        EXPECT_EQ(cierre.PreguntasCierreDiario(), sigue);
        if (anulacionDeB.joinable())
            anulacionDeB.join();
        EXPECT_EQ(deB, c.b == Hace::Anula || c.b == Hace::TomaYAnulaLuego ? generation::Ofrecimiento::Anulado
                       : c.b == Hace::DaPorImpreso ? generation::Ofrecimiento::Impreso
                                                   : generation::Ofrecimiento::Retenido)
            << mensajeDeB.toStdString();
        // A is told who settled it and how, as recorded: the station, its
        // user and what its operator confirmed.
        const auto avisos = op.Preguntas();
        const auto dicho = std::find_if(avisos.rbegin(), avisos.rend(), [&](const ui::Pregunta& p) {
            return p.texto.contains("El comprobante TK 0002-00000001 X no se cambio desde esta estacion: ");
        });
        ASSERT_NE(dicho, avisos.rend());
        EXPECT_TRUE(dicho->texto.contains(QString::fromUtf8(c.aviso))) << dicho->texto.toStdString();
        EXPECT_TRUE(dicho->texto.contains("la estacion " + equipo)) << dicho->texto.toStdString();
        if (c.b != Hace::SoloLoToma) {
            EXPECT_TRUE(dicho->texto.contains("(usuario " + usuario + ")")
                        && dicho->texto.contains(c.b == Hace::DaPorImpreso ? "y el total 56833.25\"" : "que no se imprimio\""))
                << dicho->texto.toStdString();
        }
        Espera("SELECT ANULADA, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {c.queda});
        // One decision, B's.
        EXPECT_EQ(Cuenta("V_MV_CPTEACCIONES WHERE TIPO_ACCION = 'M'"), c.b == Hace::SoloLoToma ? 0 : 1);
        if (c.b == Hace::SoloLoToma)
            Espera("SELECT IMPRIMEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {generation::EstacionFiscal(b)});
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
    }
}

// Two stations decide "not printed" on one gone station's ticket at the
// same moment: one annuls it, once, and records its decision; the other,
// whose own annulment found the ticket taken, is told that decision as
// recorded (who, how, when), however close the two answers came.
TEST_P(CierreFiscal, DosDecisionesAlMismoTiempoUnaSolaAnulacion)
{
    startup::ctx().gUsuarioLogeado = QStringLiteral("CAJERO");
    CierreDetenido();
    TicketDeUnaEstacionIda();
    if (HasFatalFailure())
        return;
    DB_Dll b, d;
    b.FinPrograma = [] {};
    d.FinPrograma = [] {};
    ASSERT_TRUE(generaciontest::AbreEstacion(b, texto));
    ASSERT_TRUE(generaciontest::AbreEstacion(d, texto));
    const QDate fecha = generation::FechaOperativaDe(gen->Cuenta);
    struct Decision {
        generation::EnFecha resultado = generation::EnFecha::Fallo;
        bool noCorresponde = false;
        QString dicho;
    };
    Decision deB, deD;
    const auto decide = [&](DB_Dll& estacion, Decision& r) {
        const generation::AnulacionNoImpreso a = generation::AnulaNoImpresoDecidido(
            estacion, "TK", kTicket, fecha,
            QString::fromLatin1(generation::kDecisionNoImpreso) + QStringLiteral(", que comprobo en el diario que no se imprimio"));
        r.resultado = a.Resultado;
        r.noCorresponde = a.NoCorresponde;
        if (a.NoCorresponde)
            r.dicho = generation::MotivoTrasPerder(estacion, "TK", kTicket);
    };
    testsupport::AlMismoTiempo([&] { decide(b, deB); }, [&] { decide(d, deD); });
    const bool ganaB = deB.resultado == generation::EnFecha::Hecho;
    const Decision& gana = ganaB ? deB : deD;
    const Decision& pierde = ganaB ? deD : deB;
    EXPECT_EQ(gana.resultado, generation::EnFecha::Hecho);
    EXPECT_TRUE(pierde.noCorresponde);
    EXPECT_TRUE(pierde.dicho.startsWith("la estacion " + platform::lib::Estacion::NombreEquipo() + " (usuario CAJERO) lo anulo el "))
        << pierde.dicho.toStdString();
    EXPECT_TRUE(pierde.dicho.contains("que no se imprimio\"")) << pierde.dicho.toStdString();
    Espera("SELECT ANULADA, PENDIENTEFISCAL, IMPRIMEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {"1|0|NULL"});
    EXPECT_EQ(Cuenta("V_MV_CPTEACCIONES WHERE TIPO_ACCION = 'M'"), 1);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A station's start meets a ticket of a station that is gone: it names the
// ticket and the gone station, and says what the operator can do (its own
// printer settles it, or the cash closing of its date does from that
// printer's journal).
TEST_P(CierreFiscal, ElInicioNombraLosTicketsDeUnaEstacionIda)
{
    struct Caso {
        const char* nombre;
        QString prepara;    // SQL run on the stored ticket
        bool responde;      // this station's printer answers at the start
        const char* ticket;
        const char* aviso;
    };
    const Caso casos[] = {
        {"de otro punto de venta", "UPDATE V_MV_CPTE SET SUCURSAL = '0003', IDCOMPROBANTE = '000300000001X' WHERE TC = 'TK'",
         true, "TK 0003-00000001 X", "es del punto de venta 0003"},
        {"de otro controlador fiscal", "UPDATE V_MV_CPTE SET IMPRESORAFISCAL = 'HSA0000007' WHERE TC = 'TK'", true,
         "TK 0002-00000001 X", "lo numero otro controlador fiscal (registro HSA0000007)"},
        {"con la impresora de esta estacion sin responder", "", false, "TK 0002-00000001 X", "no responde"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (&c != casos)
            Reinicia();
        CierreDetenido();
        if (!c.prepara.isEmpty())
            Ejecuta(c.prepara);
        {
            DB_Dll ida;
            ida.FinPrograma = [] {};
            ASSERT_TRUE(generaciontest::AbreEstacion(ida, texto));
            Ejecuta("UPDATE V_MV_CPTE SET IMPRIMEFISCAL = '" + generation::EstacionFiscal(ida) + "' WHERE TC = 'TK'");
            TerminaEstacion(ida);
        }
        generation::ServiciosCierre().EstacionConFiscal = [] { return true; };
        op.Responde(ui::vbOK, QString::fromUtf8(c.aviso));
        EXPECT_FALSE(generation::ResuelvePendientesFiscalesAlIniciar(gDB(), c.responde));
        ASSERT_FALSE(op.Preguntas().isEmpty());
        const QString aviso = op.Preguntas().last().texto;
        for (const QString& dice :
             {QString::fromUtf8(c.ticket), "lo tenia a cargo la estacion " + platform::lib::Estacion::NombreEquipo()
                                                + ", que ya no esta en marcha",
              QStringLiteral("cierre de caja de su fecha"), QStringLiteral("se anula si no se imprimio"),
              QStringLiteral("queda como impreso si se imprimio")})
            EXPECT_TRUE(aviso.contains(dice)) << dice.toStdString() << "\n" << aviso.toStdString();
        EXPECT_FALSE(impresora->Diario().contains("TOTAL")) << impresora->Diario().toStdString();
        EXPECT_EQ(Valor("SELECT PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'"), "1");
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
    }
}

// The station that holds a ticket loses its lock while its operator sits
// at the printer's error box, and another station's cash closing settles
// the ticket meanwhile. When the operator answers, the station, back, does
// not annul it again and is told truly what the other station did, as
// recorded: who annulled it or gave it as printed, and when.
TEST_P(CierreFiscal, LaEstacionQueVuelveSabeQueHizoOtraConSuTicket)
{
    struct Caso {
        const char* nombre;
        int respuesta;      // B's answer to whether it was printed
        const char* aviso;  // what A is told
        const char* queda;  // ANULADA|PENDIENTEFISCAL afterwards
    };
    const Caso casos[] = {
        {"anulado por otra estacion", ui::vbNo, " lo anulo el ", "1|0"},
        {"dado por impreso por otra estacion", ui::vbYes, " lo dio por impreso el ", "NULL|0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (&c != casos)
            Reinicia();
        startup::ctx().gUsuarioLogeado = QStringLiteral("CAJERO");
        DB_Dll b;
        b.FinPrograma = [] {};
        ASSERT_TRUE(generaciontest::AbreEstacion(b, texto));
        impresora->modelo->FallaOperacion(platform::fiscal::Operacion::ImprimirItem);
        generation::Ofrecimiento deB = generation::Ofrecimiento::Fallo;
        QString mensajeDeB;
        testsupport::OperadorConSuceso vigila(op, QStringLiteral("no completó la operación 10"), [&] {
            // A's lock is gone (its session lost) while its operator looks
            // at the box: its claim is a stopped station's, and B settles it.
            generation::SueltaEstacionFiscal(gDB());
            deB = generation::OfreceAnularNoImpreso(b, "TK", kTicket, mensajeDeB);
        });
        ui::OperadorInstalado instalado2(vigila);
        if (c.respuesta == ui::vbNo) {
            op.Responde(ui::vbYes, QStringLiteral("¿Confirma que no se imprimio y desea anularlo?"));
        } else {
            op.Responde(ui::vbNo, QStringLiteral("¿Confirma que no se imprimio y desea anularlo?"));
            op.Responde(ui::vbYes, QStringLiteral("impreso el comprobante TK 0002-00000001 X"));
        }
        op.Escape(QStringLiteral("no completó la operación 10"));
        op.Responde(ui::vbOK, QStringLiteral("Apague"));
        for (int i = 0; i < 5; ++i)
            op.Responde(ui::vbOK, QStringLiteral("DEBE APAGAR"));
        op.Responde(ui::vbOK, QStringLiteral("Encienda el controlador Fiscal"));
        op.Responde(ui::vbOK, QString::fromUtf8(c.aviso));
        gen->Ejecuta(QStringLiteral("CERRARMESA"));
        EXPECT_EQ(deB, c.respuesta == ui::vbNo ? generation::Ofrecimiento::Anulado : generation::Ofrecimiento::Impreso)
            << mensajeDeB.toStdString();
        const QString aviso = op.Preguntas().last().texto;
        EXPECT_TRUE(aviso.contains("Por error fiscal debia anularse el comprobante TK " + kTicket
                                   + ", pero ya no estaba a cargo de esta estacion, que no lo anulo: la estacion "
                                   + platform::lib::Estacion::NombreEquipo() + " (usuario "
                                   + startup::ctx().gUsuarioLogeado + ")" + c.aviso))
            << aviso.toStdString();
        EXPECT_FALSE(aviso.contains("sigue vigente")) << aviso.toStdString();
        Espera("SELECT ANULADA, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {c.queda});
        EXPECT_EQ(Cuenta("V_MV_CPTEACCIONES WHERE TIPO_ACCION = 'M'"), 1);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
    }
}

// Two stations whose printers share a point of sale meet on the server:
// station B prints and charges TK 0002-00000001 X and its cash closing
// closes the date; station A's printer then proposes the same number. A's
// close is refused, naming the numbers and the point of sale, and B's ticket
// stays whole (lines, entry, receipt and its application).
TEST_P(CierreFiscal, UnaEstacionNoBorraElTicketDeOtra)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "two stations are exercised on the shared server";
    DB_Dll otra;
    ASSERT_TRUE(generaciontest::AbreEstacion(otra, texto));
    account::ModeloCuenta suya(cuenta.grilla);
    generation::GeneracionComprobante b(suya, otra);
    generation::InstalaFasesCierre(b);
    generaciontest::CuentaDeEstacion(b, *gen, 6, 0);
    b.Ejecuta(QStringLiteral("GRABAR"));
    ASSERT_FALSE(b.ErrorGrabacion);
    op.Responde(ui::vbOK, QStringLiteral("difiere del calculado"));
    b.Ejecuta(QStringLiteral("CERRARMESA"));
    ASSERT_FALSE(b.ErrorGrabacion);
    ASSERT_EQ(b.mSucursal + b.mNumero + b.mLetra, kTicket);
    auto& t = *cuenta.totales;
    t.mTienePagos = true;
    t.mTotalDebitos = t.mTotal;
    t.mTotalCobrado = t.mTotal;
    b.Cuenta.mTCG = QStringLiteral("TK");
    b.Cuenta.mIdComprobanteG = kTicket;
    b.Ejecuta(QStringLiteral("COBRAR"));
    ASSERT_FALSE(b.ErrorGrabacion);
    ASSERT_TRUE(otra.gCnn.Execute("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, USUARIO, FECHAHORA) VALUES "
                                  "('2026-12-12 00:00:00', 1, 'otra', '2026-12-12 23:00:00')")
                    .ok());
    const auto huella = [&] {
        return generaciontest::Filas("SELECT TC, IDCOMPROBANTE, IMPORTE FROM V_MV_CPTE WHERE TC IN ('TK', 'CBCT') ORDER BY TC")
                   .join('\n')
            + QString::number(Cuenta("V_MV_CPTEINSUMOS WHERE TC = 'TK'")) + QString::number(Cuenta("MV_ASIENTOS"))
            + QString::number(Cuenta("MV_APLICACION"));
    };
    const QString antes = huella();

    // Station A's printer, with the same point of sale, starts its count again.
    t.mTienePagos = false;
    impresora.reset();
    impresora = std::make_unique<fiscaltest::ImpresoraPrueba>(datos.path() + "/a");
    QDir().mkpath(datos.path() + "/a");
    impresora->Conectada();
    int enTransaccion = -1;
    const QString aviso = QStringLiteral("propone el número 0002-00000001 para TK X, pero el punto de venta 0002 ya tiene "
                                         "registrado hasta el 0002-00000001");
    testsupport::OperadorConSuceso vigila(op, aviso, [&] { enTransaccion = gDB().gCnn.TransactionLevel(); });
    ui::OperadorInstalado instalado2(vigila);
    op.Responde(ui::vbOK, aviso);
    gen->Ejecuta(QStringLiteral("CERRARMESA"));
    EXPECT_TRUE(gen->ErrorGrabacion);
    EXPECT_EQ(enTransaccion, 0);
    EXPECT_TRUE(op.Preguntas().last().texto.contains("punto de venta")) << op.Preguntas().last().texto.toStdString();
    EXPECT_EQ(huella(), antes);
    Espera("SELECT ESTADO FROM H_MV_HABITACION WHERE IDRESERVA = 1", {"A"});
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// Whether the station that claimed a ticket still runs is the server's
// word (on a database file, the system's): station A's claim holds while
// its connection's session lives, also once A has reconnected after losing
// its session. On a database file station B takes it over as soon as A's
// connection ends; on the server, once A's session is gone and A's lease
// has lapsed too, never sooner.
TEST_P(CierreFiscal, UnReclamoSeJuzgaPorLaSesionDeSuEstacion)
{
    const bool servidor = GetParam() == "postgres";
    CierreDetenido();
    DB_Dll a;
    a.FinPrograma = [] {};
    ASSERT_TRUE(generaciontest::AbreEstacion(a, texto));
    const QString deA = generation::EstacionFiscal(a);
    Ejecuta("UPDATE V_MV_CPTE SET IMPRIMEFISCAL = '" + deA + "' WHERE TC = 'TK'");
    const auto intactoPorB = [&] {
        EXPECT_FALSE(generation::ResuelvePendientesFiscales(gDB()));
        Espera("SELECT ANULADA, PENDIENTEFISCAL, IMPRIMEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {"NULL|1|" + deA});
    };
    intactoPorB();
    // Two stations of one computer never name themselves alike.
    EXPECT_NE(generation::EstacionFiscal(gDB()), deA);
    // A's session: the other one that holds a station's lock on this
    // database (other test programs' stations hold theirs on the same server).
    const auto sesionDeA = [&] {
        return Valor("SELECT MIN(pid) FROM pg_locks WHERE locktype = 'advisory' AND objsubid = 2 AND pid <> "
                     "pg_backend_pid() AND database = (SELECT oid FROM pg_database WHERE datname = current_database())");
    };
    if (servidor) {
        // A's session ends on the server and A reconnects at its next
        // statement: its claim is held again, by its new session.
        // The station connects again as the server's login of the test
        // database.
        static const QRegularExpression uid(QStringLiteral("UId=([^;]*)"), QRegularExpression::CaseInsensitiveOption);
        gDB().gUsuario = uid.match(texto).captured(1).trimmed();
        const QString pid = sesionDeA();
        ASSERT_FALSE(pid.isEmpty());
        ASSERT_EQ(Valor("SELECT pg_terminate_backend(" + pid + ", 10000)"), "true");
        // (The statement that finds the session gone fails; the next one
        // reconnects first.)
        a.gCnn.Execute("SELECT 1");
        a.gCnn.errors().Clear();
        EXPECT_TRUE(a.gCnn.Execute("SELECT 1").ok());
        EXPECT_NE(sesionDeA(), pid);
        EXPECT_FALSE(sesionDeA().isEmpty());
        EXPECT_EQ(generation::EstacionFiscal(a), deA);
        intactoPorB();
        // A's computer goes away: the server ends its session. Its lease,
        // renewed a moment before, keeps its claim; once the lease lapses
        // the claim is free.
        ASSERT_EQ(Valor("SELECT pg_terminate_backend(" + sesionDeA() + ", 10000)"), "true");
        FechaArriendo(deA, generation::kSegundosArriendo - 5);
        intactoPorB();
        FechaArriendo(deA, generation::kSegundosArriendo + 1);
    } else {
        // A's program ends: its connection closes.
        a.gCnn.Close();
    }
    ImprimeElTicketDetenido();
}

// A claim stays its station's for as long as the station runs, through a
// server's restart and a lost session, by its lease on the server's clock:
// while station A, holding the stopped ticket, sends nothing (it sits at a
// question) and its session is gone, another station's start, close and
// cash closing find the ticket held by A, ask nothing and write nothing to
// it; A, reconnected, prints it. A running station whose lease lapsed keeps
// it by its lock. A station gone for good (session gone, lease lapsed) leaves
// it free, and only then: a lease not renewed for longer than it lasts is
// still current while the server has not been up that long either (no
// station could renew it while the server was down).
TEST_P(CierreFiscal, UnReclamoEsDeSuEstacionMientrasRenuevaSuArriendo)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "sessions lost on the server";
    enum class Sesion { Viva, Terminada, Reinicio };
    struct Caso {
        const char* nombre;
        Sesion sesion;  // what becomes of A's sessions
        int edad;       // seconds since A's last renewal, by the server's clock
        bool libre;     // another station may take the ticket over
        int arranque = 0;  // seconds the server has been up, when fewer than the lease lasts
    };
    const int arriendo = generation::kSegundosArriendo;
    const Caso casos[] = {
        {"reinicio del servidor, arriendo recien renovado", Sesion::Reinicio, 0, false},
        {"sesion terminada, arriendo a punto de vencer", Sesion::Terminada, arriendo - 5, false},
        {"en marcha, arriendo vencido", Sesion::Viva, arriendo + 1, false},
        {"ida para siempre", Sesion::Terminada, arriendo + 1, true},
        {"arriendo vencido, servidor recien arrancado", Sesion::Reinicio, arriendo + 60, false, arriendo - 30},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (&c != casos)
            Reinicia();
        CierreDetenido();
        // A reconnects as the server's login of the test database.
        gDB().gUsuario = testsupport::UsuarioServidorPg(texto);
        DB_Dll a;
        a.FinPrograma = [] {};
        ASSERT_TRUE(generaciontest::AbreEstacion(a, texto));
        const QString deA = generation::EstacionFiscal(a);
        Ejecuta("UPDATE V_MV_CPTE SET IMPRIMEFISCAL = '" + deA + "' WHERE TC = 'TK'");
        // The row's version on the server: any write to it changes it.
        const QString version = Valor("SELECT xmin FROM V_MV_CPTE WHERE TC = 'TK' AND IDCOMPLEMENTO = 0");
        ASSERT_FALSE(version.isEmpty());
        adodb::Recordset rs;
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT pg_backend_pid()"), &a.gCnn).ok());
        const QString pidA = rs.Value(0L).toString();
        rs.Close();
        // A restart ends every session but the one this test asks through;
        // a lost session ends A's alone.
        const QString otras = c.sesion == Sesion::Reinicio
            ? QStringLiteral("pid <> pg_backend_pid() AND datname = current_database()")
            : QStringLiteral("pid = ") + pidA;
        if (c.sesion != Sesion::Viva) {
            Valor("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE " + otras);
            for (int i = 0; i < 250 && Valor("SELECT COUNT(*) FROM pg_stat_activity WHERE " + otras) != "0"; ++i)
                QThread::msleep(20);
        }
        FechaArriendo(deA, c.edad);
        if (c.arranque > 0) {
            // The server as if started c.arranque seconds ago: its start is
            // read through the search path, where a function of this
            // database comes first for the station's session.
            ASSERT_EQ(testsupport::NativeExec(texto, QStringLiteral("CREATE FUNCTION public.pg_postmaster_start_time() "
                                                                    "RETURNS timestamptz LANGUAGE sql AS $$ SELECT "
                                                                    "clock_timestamp() - interval '%1 seconds' $$")
                                                         .arg(c.arranque)),
                      QString());
            ASSERT_EQ(Valor("SELECT set_config('search_path', 'public, pg_catalog', false)"), "public, pg_catalog");
            ASSERT_EQ(Valor("SELECT CASE WHEN " + adodb::InicioDelServidorUtc(gDB().gCnn) + " > "
                            + adodb::IsoDateLiteral(database::HoraUtcDelServidor(gDB().gCnn).addSecs(-arriendo))
                            + " THEN 1 ELSE 0 END"),
                      "1");
        }
        EXPECT_EQ(generation::ReclamoLibre(gDB(), deA), c.libre);
        // The statement that takes a claim over asks the lease itself (the
        // lock apart): lapsed once older than it lasts, since its renewal and
        // since the server's start.
        const bool vencido = c.edad > arriendo && c.arranque == 0;
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TK' AND IDCOMPLEMENTO = 0 AND "
                        + generation::CondicionArriendoVencido(gDB(), deA)),
                  vencido ? "1" : "0");
        if (c.libre) {
            ImprimeElTicketDetenido();
            continue;
        }
        // The other station's start says who prints it (a station whose
        // session is gone may still be running, until its lease's end); its
        // close's settlement and its cash closing leave it as it stands.
        op.Responde(ui::vbOK, c.sesion == Sesion::Viva ? QStringLiteral("otra estacion lo esta imprimiendo")
                                                       : QStringLiteral("que puede seguir en marcha hasta las "));
        EXPECT_FALSE(generation::ResuelvePendientesFiscalesAlIniciar(gDB()));
        EXPECT_FALSE(generation::ResuelvePendientesFiscales(gDB()));
        EXPECT_EQ(generation::EstacionQueLoRetiene(gDB(), QStringLiteral("TK"), kTicket),
                  platform::lib::Estacion::NombreEquipo());
        QString mensaje;
        EXPECT_EQ(generation::OfreceAnularNoImpreso(gDB(), QStringLiteral("TK"), kTicket, mensaje),
                  generation::Ofrecimiento::Retenido);
        EXPECT_EQ(generation::ReclamaNoImpreso(gDB(), QStringLiteral("TK"), kTicket), generation::Reclamo::Ajeno);
        Espera("SELECT ANULADA, PENDIENTEFISCAL, IMPRIMEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {"NULL|1|" + deA});
        EXPECT_EQ(Valor("SELECT xmin FROM V_MV_CPTE WHERE TC = 'TK' AND IDCOMPLEMENTO = 0"), version);
        EXPECT_FALSE(impresora->Diario().contains("0002-00000001")) << impresora->Diario().toStdString();
        // A, back at its next statement, holds its lock again and prints it.
        if (c.sesion != Sesion::Viva) {
            a.gCnn.Execute("SELECT 1");
            a.gCnn.errors().Clear();
            ASSERT_TRUE(a.gCnn.Execute("SELECT 1").ok());
        }
        EXPECT_EQ(generation::EstacionFiscal(a), deA);
        ImprimeElTicketDetenido(a);
        EXPECT_EQ(op.Pendientes(), 0);
    }
}

// A station killed while its ticket waited for the print, and started
// again within its lease: its start names the ticket as its own, taken
// before its program stopped, and tells until when (by the server's clock)
// it stays reserved and what happens then, never as another station's; its
// next close, whose printer proposes the ticket's number, is refused saying
// so, without advice on the point of sale. Once the lease has lapsed the
// station prints it, once. On a database file the lock goes with the
// process: the station started again prints it at once.
TEST_P(CierreFiscal, UnaEstacionReiniciadaNombraSuPropioTicket)
{
    const bool servidor = GetParam() == "postgres";
    CierreDetenido();
    const QString antes = generation::EstacionFiscal(gDB());
    Espera("SELECT IMPRIMEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {antes});
    // The program is killed: its lock is let go, its lease stays as last
    // renewed, and the program started again names itself anew.
    for (const QString& llave : adodb::BloqueosDeSesion(gDB().gCnn))
        adodb::SueltaBloqueoDeSesion(gDB().gCnn, llave);
    adodb::GuardaConLaConexion(gDB().gCnn, QStringLiteral("arriendo-estacion"), nullptr);
    const QString despues = generation::EstacionFiscal(gDB());
    ASSERT_NE(despues, antes);
    if (servidor) {
        FechaArriendo(antes, 30);
        static const QRegularExpression hasta(QStringLiteral("hasta las \\d\\d:\\d\\d:\\d\\d \\(hora del servidor\\)"));
        op.Responde(ui::vbOK, QStringLiteral("y lo tomo esta misma estacion (") + platform::lib::Estacion::NombreEquipo()
                                  + QStringLiteral(") antes de que su programa se cerrara"));
        EXPECT_FALSE(generation::ResuelvePendientesFiscalesAlIniciar(gDB()));
        ASSERT_FALSE(op.Preguntas().isEmpty());
        const QString alIniciar = op.Preguntas().last().texto;
        EXPECT_TRUE(alIniciar.contains(hasta)) << alIniciar.toStdString();
        EXPECT_FALSE(alIniciar.contains("otra estacion")) << alIniciar.toStdString();
        EXPECT_FALSE(alIniciar.contains("cierre el programa")) << alIniciar.toStdString();
        const QString motivo = generation::MotivoNoAnulado(gDB(), QStringLiteral("TK"), kTicket);
        EXPECT_TRUE(motivo.startsWith("lo tomo esta misma estacion")) << motivo.toStdString();
        EXPECT_TRUE(motivo.contains(hasta)) << motivo.toStdString();
        EXPECT_FALSE(motivo.contains("sigue en marcha")) << motivo.toStdString();
        // Its next close meets the ticket's number.
        auto siguiente = OtraCuenta(7, 101);
        op.Responde(ui::vbOK, QStringLiteral("no puede anularse automaticamente: lo tomo esta misma estacion"));
        siguiente->Ejecuta(QStringLiteral("CERRARMESA"));
        EXPECT_TRUE(siguiente->ErrorGrabacion);
        ASSERT_FALSE(op.Preguntas().isEmpty());
        EXPECT_FALSE(op.Preguntas().last().texto.contains("Verifique el punto de venta"))
            << op.Preguntas().last().texto.toStdString();
        Espera("SELECT ESTADO FROM H_MV_HABITACION WHERE IDRESERVA = 101", {"A"});
        Espera("SELECT IMPRIMEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {antes});
        EXPECT_FALSE(impresora->Diario().contains("0002-00000001")) << impresora->Diario().toStdString();
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        FechaArriendo(antes, generation::kSegundosArriendo + 1);
    }
    ImprimeElTicketDetenido();
}

// The settlement a close runs first meets several stations' claims and
// asks the server after them at once, before it settles any: the voucher of
// a station that ran then is left as it stands, even when that station
// stops while the settlement prints another; the ticket of a station that
// stopped (this one, started again) is taken over and printed.
TEST_P(CierreFiscal, LosReclamosDeVariasEstacionesSeJuzganJuntos)
{
    CierreDetenido();
    auto b = std::make_unique<DB_Dll>();
    ASSERT_TRUE(generaciontest::AbreEstacion(*b, texto));
    const QString deB = generation::EstacionFiscal(*b);
    Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, NOMBRE, IMPORTE, "
            "PENDIENTEFISCAL, IMPRIMEFISCAL) VALUES ('TK', '000300000001X', 0, '0003', '00000001', 'X', "
            "'2026-12-12 00:00:00', 'Punto de venta 3', 100, 1, '" + deB + "')");
    generation::SueltaEstacionFiscal(gDB());
    op.Responde(ui::vbOK, QStringLiteral("no llegó a imprimirlo: se imprime ahora"));
    op.Responde(ui::vbOK, kOtroTotal);
    // Station B stops while this station's own ticket is being settled:
    // its claim was judged with the others, held, before.
    testsupport::OperadorConSuceso bSeDetiene(op, QStringLiteral("no llegó a imprimirlo"), [&] {
        generation::SueltaEstacionFiscal(*b);
        b.reset();
        // The server lets B's session go on its own time.
        QDeadlineTimer fin(10000);
        while (generation::EstacionFiscalActiva(gDB(), deB) && !fin.hasExpired())
            QTest::qSleep(20);
        ASSERT_FALSE(generation::EstacionFiscalActiva(gDB(), deB));
    });
    ui::OperadorInstalado instalado(bSeDetiene);
    EXPECT_FALSE(generation::ResuelvePendientesFiscales(gDB()));
    EXPECT_EQ(impresora->Diario().count("0002-00000001"), 1) << impresora->Diario().toStdString();
    Espera("SELECT IDCOMPROBANTE, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK' ORDER BY IDCOMPROBANTE",
           {"000200000001X|0", "000300000001X|1"});
    Espera("SELECT IMPRIMEFISCAL FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000300000001X'", {deB});
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A station that takes over a ticket another station's printer numbered
// concludes nothing from its own printer's counter unless it is the same
// device: a printer of the same point of sale whose counter is past the
// ticket neither confirms nor annuls it (it is named when asked); the
// printer that numbered it, at a station started again, prints it.
TEST_P(CierreFiscal, SoloLaImpresoraQueLoNumeroResuelveElTicket)
{
    using Contador = platform::fiscal::ModeloImpresoraFiscal::Contador;
    CierreDetenido();
    const QString registro = Valor("SELECT IMPRESORAFISCAL FROM V_MV_CPTE WHERE TC = 'TK'");
    ASSERT_TRUE(registro.startsWith("HSA")) << registro.toStdString();
    // The station stops; another device of the same point of sale, past
    // the ticket's number, serves the station that starts.
    generation::SueltaEstacionFiscal(gDB());
    const QString propio = datos.path();
    impresora.reset();
    QDir().mkpath(propio + "/b");
    impresora = std::make_unique<fiscaltest::ImpresoraPrueba>(propio + "/b");
    impresora->Conectada();
    impresora->modelo->UltimoNumero(Contador::TicketB, 5);
    EXPECT_FALSE(generation::ResuelvePendientesFiscales(gDB()));
    op.Responde(ui::vbOK, QStringLiteral("lo numero otro controlador fiscal (registro ") + registro);
    EXPECT_FALSE(generation::ResuelvePendientesFiscales(gDB(), QStringLiteral("TK"), kTicket));
    Espera("SELECT ANULADA, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {"NULL|1"});
    Espera("SELECT ESTADO FROM H_MV_HABITACION WHERE IDRESERVA = 1", {"C"});
    EXPECT_FALSE(impresora->Diario().contains("0002-00000001")) << impresora->Diario().toStdString();
    EXPECT_EQ(Cuenta("AUX_ERR WHERE DESCRIPCION LIKE '%ya lo emitio%'"), 0);

    // The device that numbered it comes back: it prints the ticket.
    generation::SueltaEstacionFiscal(gDB());
    impresora.reset();
    impresora = std::make_unique<fiscaltest::ImpresoraPrueba>(propio);
    impresora->Conectada();
    ImprimeElTicketDetenido();
}

// A printer whose counter went back (its memory reset by a service) after
// tickets 9 and 10 were printed, 10 with its mark never cleared (the station
// stopped at the confirmation): neither the settlement at start nor the next
// close takes the printer's number 1. The operator is told the numbers; no
// ticket is annulled or numbered, no account opens again, nothing is printed.
TEST_P(CierreFiscal, UnaImpresoraQueRetrocedeNoAnulaNiNumera)
{
    using Contador = platform::fiscal::ModeloImpresoraFiscal::Contador;
    const QString aviso = QStringLiteral("propone el número 0002-00000001 para TK X, pero el punto de venta 0002 ya tiene "
                                         "registrado hasta el 0002-00000010: el controlador fiscal perdió su memoria");
    struct Caso {
        const char* nombre;
        bool confirmado;  // the mark of ticket 10 cleared before the reset
        bool cierra;      // the next close is tried (else the settlement at start)
        int avisos;
    };
    const Caso casos[] = {
        {"al iniciar la estacion", false, false, 1},
        {"el cierre siguiente, con el ticket marcado", false, true, 1},
        {"el cierre siguiente", true, true, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (&c != casos)
            Reinicia();
        impresora->modelo->UltimoNumero(Contador::TicketB, 8);
        op.Responde(ui::vbOK, QStringLiteral("difiere del calculado"));
        gen->Ejecuta(QStringLiteral("CERRARMESA"));
        ASSERT_FALSE(gen->ErrorGrabacion);
        Totales(*cuenta.totales);  // the close left the printer's figures in them
        auto detenida = OtraCuenta(6, 0);
        detenida->EstableceFases(std::make_shared<FasesDetenidas>());
        detenida->Ejecuta(QStringLiteral("CERRARMESA"));
        ASSERT_FALSE(detenida->ErrorGrabacion);
        generation::DocumentoFiscal d;
        d.TC = "TK";
        d.Sucursal = "0002";
        d.Numero = "00000010";
        d.Letra = "X";
        ASSERT_TRUE(generation::ServiciosCierre().ImprimeComprobanteFiscal(d));
        if (c.confirmado) {
            op.Responde(ui::vbOK, QStringLiteral("ya lo emitio"));
            ASSERT_TRUE(generation::ResuelvePendientesFiscales(gDB()));
        }
        const QStringList libro = generaciontest::Filas(
            "SELECT IDCOMPROBANTE, ANULADA, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK' ORDER BY IDCOMPROBANTE");
        ASSERT_EQ(libro.size(), 2);
        const QString diario = impresora->Diario();

        impresora->modelo->UltimoNumero(Contador::TicketB, 0);
        for (int i = 0; i < c.avisos; ++i)
            op.Responde(ui::vbOK, aviso);
        if (c.cierra) {
            auto siguiente = OtraCuenta(7, 101);
            siguiente->Ejecuta(QStringLiteral("CERRARMESA"));
            EXPECT_TRUE(siguiente->ErrorGrabacion);
            Espera("SELECT ESTADO FROM H_MV_HABITACION WHERE IDRESERVA = 101", {"A"});
        } else {
            EXPECT_FALSE(generation::ResuelvePendientesFiscales(gDB()));
        }
        EXPECT_EQ(generaciontest::Filas("SELECT IDCOMPROBANTE, ANULADA, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK' "
                                        "ORDER BY IDCOMPROBANTE"),
                  libro);
        Espera("SELECT ESTADO FROM H_MV_HABITACION WHERE IDRESERVA = 1", {"C"});
        Espera("SELECT ESTADO FROM H_MV_HABITACION WHERE IDRESERVA = 0 AND IDHABITACION = '   6'", {"C"});
        EXPECT_EQ(impresora->Diario(), diario);
        EXPECT_EQ(impresora->modelo->UltimoNumero(Contador::TicketB), 0);
        EXPECT_EQ(Cuenta("AUX_ERR WHERE DESCRIPCION LIKE '%perdió su memoria%'"), c.avisos);
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
    }
}

// A station's claim stays its own across lost sessions. Station A's ticket
// waits for A's print; A's session is cut at a COMMIT and stays on the
// server (holding A's token) while A connects again, and the server ends it
// later, as it ends a session whose client is gone. Station B's settlement,
// meanwhile and after, leaves the ticket alone: A holds its token again on
// its new session. That session then ends on the server too (a restart)
// without A knowing: A's own annulment of the ticket, or its settlement,
// still goes through, its first read made again on a fresh session. Where
// no session can be opened (the server stays away), the annulment says it
// could not read the ticket, and changes nothing.
TEST_P(CierreFiscal, UnReclamoSigueSiendoDeSuEstacionTrasPerderSuSesion)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "sessions lost on the server";
    enum class Luego { Anula, Resuelve, SinServidor };
    for (const Luego luego : {Luego::Anula, Luego::Resuelve, Luego::SinServidor}) {
        SCOPED_TRACE(static_cast<int>(luego));
        if (luego != Luego::Anula)
            Reinicia();
        CierreDetenido();
        // Station A reaches the server through a relay, and reconnects as
        // the server's login of the test database.
        testsupport::Relevo relevo(testsupport::PuertoServidorPg(texto));
        gDB().gUsuario = testsupport::UsuarioServidorPg(texto);
        DB_Dll a;
        a.FinPrograma = [] {};
        ASSERT_TRUE(generaciontest::AbreEstacion(a, testsupport::TextoPorElRelevo(texto, relevo.Puerto())));
        const QString deA = generation::EstacionFiscal(a);
        Ejecuta("UPDATE V_MV_CPTE SET IMPRIMEFISCAL = '" + deA + "' WHERE TC = 'TK'");
        const auto sesionDe = [](DB_Dll& db) {
            adodb::Recordset rs;
            return rs.Open(QStringLiteral("SELECT pg_backend_pid()"), &db.gCnn).ok() && !rs.EOF()
                ? rs.Value(0L).toString()
                : QString();
        };
        const auto intactoPorB = [&] {
            EXPECT_FALSE(generation::ResuelvePendientesFiscales(gDB()));
            Espera("SELECT ANULADA, PENDIENTEFISCAL, IMPRIMEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {"NULL|1|" + deA});
        };
        // Only this test database's sessions are ended.
        const auto termina = [&](const QString& pid) {
            Valor("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE pid = " + pid
                  + " AND datname = current_database()");
            for (int i = 0; i < 250 && Valor("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = " + pid) != "0"; ++i)
                QThread::msleep(20);
        };
        const QString primera = sesionDe(a);
        ASSERT_FALSE(primera.isEmpty());
        relevo.CortaEnElCommit(true);
        a.gCnn.Execute(QStringLiteral("BEGIN TRANSACTION"));
        a.gCnn.Execute(QStringLiteral("UPDATE V_MV_CPTE SET NOMBRE = NOMBRE WHERE TC = 'TK'"));
        a.gCnn.Execute(QStringLiteral("COMMIT TRANSACTION"));
        a.gCnn.errors().Clear();
        ASSERT_TRUE(relevo.Cortada());
        ASSERT_TRUE(adodb::ConnectionLost(a.gCnn));
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = " + primera), "1");
        // A's next statement opens a new session.
        const QString segunda = sesionDe(a);
        ASSERT_FALSE(segunda.isEmpty());
        EXPECT_NE(segunda, primera);
        intactoPorB();
        termina(primera);
        intactoPorB();
        // A's session ends again, unheard by A.
        termina(segunda);
        if (luego == Luego::SinServidor) {
            // The server stays away: A's wait for it is given up, and so is
            // the program.
            relevo.Detiene();
            op.CancelaCartelTras(1);
            op.Responde(ui::vbNo, QStringLiteral("Se perdio la conexion con la base de datos"));
        }
        if (luego != Luego::Resuelve) {
            generation::AnulacionFiscal anulacion;
            anulacion.TC = QStringLiteral("TK");
            anulacion.Id = kTicket;
            const generation::AnulacionNoImpreso r =
                generation::AnulaNoImpreso(a, anulacion, generation::FechaOperativaDe(gen->Cuenta));
            if (luego == Luego::Anula) {
                EXPECT_EQ(r.Resultado, generation::EnFecha::Hecho) << r.Error.toStdString();
                Espera("SELECT ANULADA, PENDIENTEFISCAL, IMPRIMEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {"1|0|NULL"});
                Espera("SELECT ESTADO FROM H_MV_HABITACION WHERE IDRESERVA = 1", {"A"});
            } else {
                EXPECT_EQ(r.Resultado, generation::EnFecha::Fallo);
                EXPECT_FALSE(r.NoCorresponde);
                EXPECT_TRUE(r.Error.startsWith("No se pudo leer el comprobante TK " + kTicket)) << r.Error.toStdString();
                Espera("SELECT ANULADA, PENDIENTEFISCAL, IMPRIMEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'",
                       {"NULL|1|" + deA});
                Espera("SELECT ESTADO FROM H_MV_HABITACION WHERE IDRESERVA = 1", {"C"});
            }
        } else {
            ImprimeElTicketDetenido(a);
        }
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
    }
}

// A database file's session locks are the file's, however a station names
// it: a station that opens the file through a link to it finds the running
// station's claim held, and its settlement leaves the ticket alone.
TEST_P(CierreFiscal, UnReclamoSeJuzgaPorElArchivoDeLaBaseNoPorSuNombre)
{
    if (GetParam() != "sqlite")
        GTEST_SKIP() << "a database file";
    CierreDetenido();
    const QString deA = generation::EstacionFiscal(gDB());
    Espera("SELECT IMPRIMEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {deA});
    static const QRegularExpression base(QStringLiteral("Database *=([^;]*)"));
    const QString archivo = base.match(texto).captured(1).trimmed();
    ASSERT_TRUE(QFileInfo(archivo).isAbsolute()) << texto.toStdString();
    const QString enlace = datos.path() + QStringLiteral("/enlace.sqlite");
    ASSERT_TRUE(QFile::link(archivo, enlace));
    DB_Dll b;
    ASSERT_TRUE(generaciontest::AbreEstacion(b, QString(texto).replace(archivo, enlace)));
    EXPECT_FALSE(generation::ResuelvePendientesFiscales(b));
    Espera("SELECT ANULADA, PENDIENTEFISCAL, IMPRIMEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {"NULL|1|" + deA});
    EXPECT_FALSE(impresora->Diario().contains("0002-00000001")) << impresora->Diario().toStdString();
    // Once A is gone, B takes it over.
    generation::SueltaEstacionFiscal(gDB());
    op.Responde(ui::vbOK, QStringLiteral("no llegó a imprimirlo: se imprime ahora"));
    op.Responde(ui::vbOK, kOtroTotal);
    EXPECT_TRUE(generation::ResuelvePendientesFiscales(b));
    Espera("SELECT ANULADA, PENDIENTEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {"NULL|0"});
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// On an engine whose sessions keep no lock, a claim is judged by what one
// computer can tell and by its station's lease: a station of this computer
// that still runs holds the lock file its claim names, and keeps the ticket;
// one that stopped (or a claim of this computer that names no lock file)
// leaves it to this computer's next station, which prints it. Another
// computer's claim is left alone while its lease is current; on a server,
// once the lease has lapsed (or there is none) its station is gone, and the
// ticket is printed here. (A database file is one computer's: it keeps no
// lease, and another computer's claim is left alone.)
TEST_P(CierreFiscal, SinBloqueoDeSesionLaMismaComputadoraResuelveSuReclamo)
{
    const QString equipo = platform::lib::Estacion::NombreEquipo();
    const bool servidor = GetParam() == "postgres";
    const int arriendo = generation::kSegundosArriendo;
    struct Caso {
        const char* nombre;
        QString reclamo;  // empty: station A's own claim
        bool aDetenida;   // station A stopped first
        int edad;         // seconds since the claim's lease was renewed; -1: none
        bool resuelto;
    };
    const QString otra = QStringLiteral("OTRA|/tmp/impresion-fiscal-1-OTRA.lock");
    const Caso casos[] = {
        {"de esta computadora, en marcha", QString(), false, -1, false},
        {"de otra computadora, arriendo al dia", otra, false, 0, false},
        {"de otra computadora, por su sesion, arriendo al dia",
         QStringLiteral("OTRA|sesion:0123456789abcdef0123456789abcdef"), false, 0, false},
        {"de otra computadora, arriendo a punto de vencer", otra, false, arriendo - 5, false},
        {"de otra computadora, ida para siempre", otra, false, arriendo + 1, servidor},
        {"de otra computadora, sin arriendo", otra, false, -1, servidor},
        {"de esta computadora, detenida", QString(), true, -1, true},
        {"de esta computadora, por su sesion", equipo + QStringLiteral("|sesion:0123456789abcdef0123456789abcdef"),
         false, -1, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (&c != casos)
            Reinicia();
        adodb::SinBloqueosDeSesion(gDB().gCnn);
        CierreDetenido();
        const QString deA = generation::EstacionFiscal(gDB());
        EXPECT_TRUE(deA.startsWith(equipo + QStringLiteral("|/"))) << deA.toStdString();
        Espera("SELECT IMPRIMEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {deA});
        if (!c.reclamo.isEmpty())
            Ejecuta("UPDATE V_MV_CPTE SET IMPRIMEFISCAL = '" + c.reclamo + "' WHERE TC = 'TK'");
        const QString reclamo = c.reclamo.isEmpty() ? deA : c.reclamo;
        if (c.edad >= 0)
            FechaArriendo(reclamo, c.edad);
        if (c.aDetenida)
            generation::SueltaEstacionFiscal(gDB());
        DB_Dll b;
        ASSERT_TRUE(generaciontest::AbreEstacion(b, texto));
        adodb::SinBloqueosDeSesion(b.gCnn);
        // (A station started after A stopped takes the name A had.)
        if (!c.aDetenida) {
            EXPECT_NE(generation::EstacionFiscal(b), deA);
        }
        if (c.resuelto) {
            op.Responde(ui::vbOK, QStringLiteral("no llegó a imprimirlo: se imprime ahora"));
            op.Responde(ui::vbOK, kOtroTotal);
        }
        EXPECT_EQ(generation::ResuelvePendientesFiscales(b), c.resuelto);
        if (c.resuelto) {
            EXPECT_EQ(impresora->Diario().count("0002-00000001"), 1) << impresora->Diario().toStdString();
            Espera("SELECT ANULADA, PENDIENTEFISCAL, IMPRIMEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'", {"NULL|0|NULL"});
        } else {
            EXPECT_FALSE(impresora->Diario().contains("0002-00000001")) << impresora->Diario().toStdString();
            Espera("SELECT ANULADA, PENDIENTEFISCAL, IMPRIMEFISCAL FROM V_MV_CPTE WHERE TC = 'TK'",
                   {"NULL|1|" + reclamo});
        }
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, CierreFiscal, ::testing::ValuesIn(testsupport::Engines()),
                         numeraciontest::NombreMotor);

}  // namespace

