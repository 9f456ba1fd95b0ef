// The balance query on both engines and the fiscal-printer utility's start.
#include "startup/startup_fixture.h"

#include "pages/comandoscaja.h"
#include "platform/lib/lanzador.h"

#include <QFile>

namespace {

class ComandosCaja : public startuptest::BaseConFixture {
protected:
    bool ConDemo() const override { return true; }
    void Linea(const char* fecha, const char* caja, const char* dh, const char* importe)
    {
        // The type ZZ marks the rows of this test, so its queries can tell them from other
        // entries. The register is passed with its leading blanks, as the column holds it.
        Ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, CUENTA, IDCAJAS, "
                               "[DEBE-HABER], IMPORTE, MONEDA) VALUES ('%1', 'ZZ', '0009', '00000001', 'X', "
                               "'111010001', '%2', '%3', %4, '   1')")
                    .arg(fecha, caja, dh, importe));
    }
};

TEST_P(ComandosCaja, SaldosDelDiaOperativoYDeLaCaja)
{
    Linea("2026-03-15 00:00:00", "   1", "D", "100");
    Linea("2026-03-15 17:45:00", "   1", "H", "30");    // later the same day
    Linea("2026-03-16 00:00:00", "   1", "D", "1000");  // the next day
    Linea("2026-03-15 00:00:00", "   2", "D", "5000");  // another register
    // The register typed as "1" has to find the stored "   1". Adding a condition with AND works
    // only while the statement ends inside its WHERE clause.
    const QString sql = pages::SentenciaSaldosCaja("15/03/2026", "1") + " AND TC = 'ZZ'";
    // The two rows of 15/03 for register 1 remain; the one at 17:45 belongs to the day although
    // the date is given without a time.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM (" + sql + ") x"), "2");
    // SALDO is signed, debit plus and credit minus: 100 - 30 = 70.
    EXPECT_EQ(Valor("SELECT SUM(SALDO) FROM (" + sql + ") x").toDouble(), 70.0);
    // A register typed with a quote stays a value.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM (" + pages::SentenciaSaldosCaja("15/03/2026", "1' OR '1'='1") + ") x"), "0");

    // The menu command shows the lookup window on the working context's day.
    startup::ctx().gFechaOperativa = "15/03/2026";
    startup::ctx().gIdCaja = "1";
    // Queues an answer for one window; the zero pending count below shows that the command used it
    // up.
    op.Ventana([](QObject*) { return 0; });
    pages::mnu_ConsCaja_Click();
    EXPECT_EQ(op.Pendientes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Motores, ComandosCaja, ::testing::ValuesIn(testsupport::Engines()));

TEST(UtilitarioFiscal, PreguntaLiberaArrancaYTermina)
{
    platform::ui::OperadorGuionado op;
    platform::ui::OperadorInstalado instalado(op);
    platform::lib::LanzadorRegistro registro;
    platform::lib::LanzadorInstalado uso(registro);
    QTemporaryDir carpeta;
    // The program folder is shared by the whole process, so it is emptied again at the end of the
    // test.
    platform::lib::Estacion::EstableceCarpetaPrograma(carpeta.path());
    QFile utilitario(carpeta.path() + "/utilitariofiscal");
    ASSERT_TRUE(utilitario.open(QIODevice::WriteOnly));
    utilitario.close();
    utilitario.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    QStringList pasos;
    // Both callbacks write to one list, so the comparison below checks their order as well as that
    // each ran once.
    auto libera = [&] { pasos << "libera"; };
    auto termina = [&] { pasos << "termina"; };

    // Answering No must leave everything alone: neither callback runs and the launcher records no
    // call.
    op.Responde(platform::ui::vbNo, "utilitario del controlador fiscal");
    pages::AbrirUtilitarioFiscal(libera, termina);
    EXPECT_TRUE(pasos.isEmpty());
    EXPECT_TRUE(registro.Llamadas().empty());

    op.Responde(platform::ui::vbYes, "¿Desea Continuar");
    pages::AbrirUtilitarioFiscal(libera, termina);
    // The release has to come before the termination.
    EXPECT_EQ(pasos, (QStringList{"libera", "termina"}));
    ASSERT_EQ(registro.Llamadas().size(), 1u);
    // Only the end of the path is compared, because the folder is a temporary one.
    EXPECT_TRUE(registro.Llamadas()[0].programa.endsWith("/utilitariofiscal"));
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    platform::lib::Estacion::EstableceCarpetaPrograma(QString());
}

}  // namespace
