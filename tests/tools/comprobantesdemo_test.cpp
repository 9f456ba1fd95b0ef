// The demo's days of vouchers as the demo tool writes them, on every engine:
// the Control tab's page over those days lists each voucher with its
// highlight and settlement, the entries balance, and the second cash
// register holds its own voucher.
#include "schema/esquema.h"  // first: it clears the C library's EOF macro

#include "cash/desk/aperturacaja.h"
#include "database/db_dll.h"
#include "pages/controlcptes.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operadorguionado.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"
#include "startup/servidor.h"
#include "support/testdb.h"
#include "tools/comprobantesdemo.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QMap<QString, QString> ClavesPg()
{
    QMap<QString, QString> k{{"host", "127.0.0.1"}, {"port", "5432"}, {"user", "postgres"}};
    for (const QString& par : qEnvironmentVariable("RECEPCION_TEST_PG").split(QLatin1Char(' '), Qt::SkipEmptyParts))
        k[par.section(QLatin1Char('='), 0, 0).toLower()] = par.section(QLatin1Char('='), 1);
    return k;
}

class ComprobantesDemo : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        platform::lib::Estacion::EstableceCarpetaTemporal(dir.path());
        QStringList args;
        if (GetParam() == "postgres") {
            base = QStringLiteral("recepcion_demo_cptes_%1").arg(QCoreApplication::applicationPid());
            args = {"--pg", qEnvironmentVariable("RECEPCION_TEST_PG"), "--db", base, "--rebuild"};
            const auto k = ClavesPg();
            texto = QStringLiteral("Server=pg:%1:%2;Database=%3;User ID=%4;Password=%5")
                        .arg(k["host"], k["port"], base, k["user"], k["password"]);
        } else {
            args = {"--sqlite", dir.filePath("demo.db")};
            texto = "Server=SQLITE;Database=" + dir.filePath("demo.db");
        }
        QProcess p;
        p.start(QStringLiteral(RECEPCION_DEMO_TOOL), args);
        ASSERT_TRUE(p.waitForFinished(300000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        startup::ReiniciaContexto();
        startup::ctx().gCantidadDecimales = "2";
        gDB().OpenServerADODB(false, 3, texto, false, false);
        ASSERT_TRUE(gDB().gOpenFlag) << texto.toStdString();
        // The day the tool dated the demo on: its open account's operating date.
        const QStringList operativa = Filas("SELECT FHOPERATIVA FROM H_MV_HABITACION WHERE IDHABITACION = '   5'");
        ASSERT_EQ(operativa.size(), 1);
        dia = QDate::fromString(operativa.first().left(10), Qt::ISODate);
        ASSERT_TRUE(dia.isValid()) << operativa.first().toStdString();
    }
    void TearDown() override
    {
        LiberaDB();
        platform::lib::Estacion::EstableceCarpetaTemporal(QString());
        if (base.isEmpty())
            return;
        {
            const auto k = ClavesPg();
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "comprobantes-demo-test");
            db.setHostName(k["host"]);
            db.setPort(k["port"].toInt());
            db.setUserName(k["user"]);
            db.setPassword(k["password"]);
            db.setDatabaseName("postgres");
            if (db.open())
                QSqlQuery(db).exec("DROP DATABASE IF EXISTS " + base + " WITH (FORCE)");
        }
        QSqlDatabase::removeDatabase("comprobantes-demo-test");
    }

    QStringList Filas(const QString& sql)
    {
        adodb::Recordset rs;
        if (!rs.Open(sql, &gDB().gCnn).ok())
            return {"<error>"};
        QStringList r;
        for (; !rs.EOF(); rs.MoveNext()) {
            QStringList f;
            for (long i = 0; i < rs.FieldCount(); ++i)
                f << rs.Value(i).toString().trimmed();
            r << f.join('|');
        }
        return r;
    }

    // The Control tab's page over the demo's days, with the applications.
    QStringList Pagina()
    {
        pages::FiltrosControl f;
        f.Fecha_Desde = dia.addDays(-2).toString("dd/MM/yyyy");
        f.Fecha_Hasta = dia.toString("dd/MM/yyyy");
        pages::clsCtrolCptesHotel w;
        w.Encolumnar = [] { return true; };
        const QString ruta = dir.filePath("Truf_CtrolCptes.htm");
        EXPECT_TRUE(w.writeHTML(ruta, "Control de Comprobantes", f));
        QFile file(ruta);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }

    QString Desde() const { return platform::lib::FuncionesGenerales::FechaSQL(dia.addDays(-2)); }

    QTemporaryDir dir;
    QString texto, base;
    QDate dia;
};

// What the demo's closes and charges wrote, as the Control tab's page shows
// it: every sale and receipt of the three days; the pro-forma invoice on
// account and the ticket-invoice charged the next day highlighted, the cash
// tickets not; the settlement totals split the same way and balance.
TEST_P(ComprobantesDemo, LaPaginaDeControlMuestraLosDiasDeLaDemo)
{
    // Each sale and its receipt, in the page's order (date, type, id).
    // (The three receipts CB of the operating date are the demo's cash desk's.)
    EXPECT_EQ(Filas("SELECT TC, CONVERT(INT, IMPORTE), USUARIO FROM V_MV_CPTE WHERE TC <> 'PE' AND FECHA >= " + Desde()
                    + " ORDER BY FECHA, TC, IDCOMPROBANTE")
                  .join(' ')
                  .toStdString(),
              "CBCT|61000|admin FP|42000|admin TK|61000|admin "
              "CBCT|44500|operador TK|44500|operador TKFC|118600|admin "
              "CB|20000|operador CB|12000| CB|50000|admin CBCT|118600|admin CBCT|10000|admin TK|10000|admin");
    const QStringList p = Pagina();
    QStringList filas;
    for (const QString& l : p)
        if (l.startsWith("<TD CLASS=TableRow") && l.contains("_TCorigen_")) {
            const auto m = QRegularExpression("HREF=\"?_TCorigen_(\\w+)_CpteOrigen_(\\w+)").match(l);
            filas << m.captured(1) + (l.startsWith("<TD CLASS=TableRow>") ? " resaltada" : "");
        }
    EXPECT_EQ(filas.join(", ").toStdString(),
              "CBCT, FP resaltada, TK, CBCT, TK, TKFC resaltada, CB resaltada, CB resaltada, CB resaltada, CBCT, CBCT, TK");
    const QString todo = p.join('\n');
    EXPECT_TRUE(todo.contains("Total Venta en Cta.Cte. </TD><TD CLASS=TableRow></TD><TD CLASS=TableRow align=right> "
                              "160600.00"))
        << todo.toStdString();
    EXPECT_TRUE(todo.contains("Total Cobranza en Cta.Cte. </TD><TD CLASS=TableRow></TD><TD CLASS=TableRow align=right> "
                              "200600.00"));
    EXPECT_TRUE(todo.contains("Total Ventas Contado</TD><TD CLASS=TableRow></TD><TD CLASS=TableRow align=right> "
                              "115500.00"));
    EXPECT_TRUE(todo.contains("Total Cobranzas </TD><TD CLASS=TableRow></TD><TD CLASS=TableRow align=right> "
                              "115500.00"));
    EXPECT_FALSE(todo.contains("Diferencia "));
    // The application columns name the other side: the receipt of 12/12 pays the ticket-invoice of 11/12.
    EXPECT_TRUE(todo.contains("TKFC</TD><TD CLASS=TableRow2>000100000001A </TD><TD CLASS=TableRow2>118600.00 </TD>"));

    // Every entry balances; the second cash register holds its ticket and receipt.
    EXPECT_EQ(Filas("SELECT TC, NUMERO FROM MV_ASIENTOS WHERE FECHA >= " + Desde() + " GROUP BY TC, NUMERO "
                    "HAVING SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE END) <> 0")
                  .join(' ')
                  .toStdString(),
              "");
    // Register 2 is also the transfer register: the closing of register 1
    // moved its balances there (TR).
    EXPECT_EQ(Filas("SELECT DISTINCT TC FROM MV_ASIENTOS WHERE IDCAJAS = '   2' ORDER BY TC").join(' ').toStdString(),
              "CBCT TK TR");
    // The rooms keep the demo's states and no account is left open but the demo's own.
    EXPECT_EQ(Filas("SELECT IDHABITACION, ESTADO FROM H_MV_HABITACION").join(' ').toStdString(), "5|A");
    EXPECT_EQ(Filas("SELECT IDESTADO FROM H_MA_HABITACIONES WHERE IDHABITACION IN ('   2', '   6', '   9', '  10', '  16')")
                  .join(' ')
                  .toStdString(),
              "L L L L L");
}

// The stay of three days before had its lines discounted: the desk's next
// discount offers its reasons (the reasons stored on pending lines), and the
// ticket charged what the lines were sold at, each line keeping its list price.
TEST_P(ComprobantesDemo, LosMotivosDeDescuentoDeLaDemo)
{
    EXPECT_EQ(Filas("SELECT CONTROLADOPOR FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND CONTROLADOPOR <> '' "
                    "GROUP BY CONTROLADOPOR ORDER BY CONTROLADOPOR")
                  .join(", ")
                  .toStdString(),
              "Convenio, Demora, Reclamo");
    const QString rebajas = platform::lib::FuncionesGenerales::FechaSQL(dia.addDays(-3));
    EXPECT_EQ(Filas("SELECT TC, CONVERT(INT, IMPORTE) FROM V_MV_CPTE WHERE TC <> 'PE' AND FECHA = " + rebajas
                    + " ORDER BY TC")
                  .join(' ')
                  .toStdString(),
              "CBCT|42900 TK|42900");
    EXPECT_EQ(Filas("SELECT l.IDARTICULO, CONVERT(INT, l.IMPORTE), CONVERT(INT, l.PRECIOOLD), l.CONTROLADOPOR FROM "
                    "V_MV_CPTEINSUMOS l INNER JOIN V_MV_CPTE c ON c.TC = l.TC AND c.IDCOMPROBANTE = l.IDCOMPROBANTE "
                    "WHERE l.TC = 'TK' AND c.FECHA = " + rebajas + " ORDER BY l.ID")
                  .join(' ')
                  .toStdString(),
              "HAB_1|37800|42000|Convenio BAR001|2000|2500|Demora "
              "BAR002|1100|2200|Reclamo");
    EXPECT_EQ(Filas("SELECT TC, NUMERO FROM MV_ASIENTOS WHERE FECHA = " + rebajas + " GROUP BY TC, NUMERO "
                    "HAVING SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE END) <> 0")
                  .join(' ')
                  .toStdString(),
              "");
}

// The demo's last cash closing: its first day of vouchers closed on
// register 1 by the cash closing, its cash counted in banknotes without a
// difference. The cash opening proposes the demo's day and tells of that
// closing once it is more than 24 hours old by the server's clock (the
// closing's time is set in this copy, against that clock).
TEST_P(ComprobantesDemo, ElCierreDeCajaAnteriorYElAvisoDeLaApertura)
{
    const QString cerrado = platform::lib::FuncionesGenerales::FechaSQL(dia.addDays(-3));
    EXPECT_EQ(Filas("SELECT CERRADA, USUARIO FROM V_MV_COMANDACAB WHERE FECHA = " + cerrado + " AND FECHAHORA IS NOT NULL")
                  .join(' ')
                  .toStdString(),
              "1|admin");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM V_MV_COMANDACAB WHERE CERRADA = 1").join(' ').toStdString(), "1");
    EXPECT_EQ(Filas("SELECT IDCAJA, USUARIO, CONVERT(INT, TOTALEFECTIVO), CONVERT(INT, TOTALEFECTIVOINFORMADO), "
                    "CONVERT(INT, DIFCAJA) FROM V_MV_CIERRECAJA WHERE FECHACIERRE IS NOT NULL AND FECHAOPERATIVA = "
                    + cerrado)
                  .join(' ')
                  .toStdString(),
              "1|admin|42900|42900|0");

    platform::ui::OperadorGuionado op;
    platform::ui::OperadorInstalado instalado(op);
    cash::AperturaCaja apertura(gDB(), cash::DatosCaja{"1", "   1", "admin"});
    EXPECT_EQ(apertura.UltimaFecha(), dia);
    const QDateTime ahora = ModGlobal::FechaServidor(gDB());
    const struct {
        int horas;   // the closing's age
        bool aviso;  // the opening tells of it
    } casos[] = {{1, false}, {25, true}, {3 * 365 * 24, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.horas);
        ASSERT_TRUE(gDB()
                        .gCnn
                        .Execute("UPDATE V_MV_COMANDACAB SET FECHAHORA = '"
                                 + ahora.addSecs(-3600LL * c.horas).toString("yyyy-MM-dd HH:mm:ss") + "' WHERE CERRADA = 1")
                        .ok());
        const auto antes = op.Preguntas().size();
        if (c.aviso)
            op.Responde(platform::ui::vbOK, " El ultimo cierre de caja se realizo hace mas de 24 horas");
        EXPECT_TRUE(apertura.ValidaFhOperativa(dia));
        EXPECT_EQ(op.Preguntas().size() - antes, c.aviso ? 1 : 0);
    }
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motores, ComprobantesDemo, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
