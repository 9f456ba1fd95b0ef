// A running station's lease: when its renewal happens, told by the clock
// the lease counts its periods on (the test's own) and read on the server:
// one renewal every kSegundosRenovacion seconds, none in between; a claim
// acted on renews first when the last renewal is older than a third of the
// lease. A renewal that reaches the server late renews nothing. A
// database file keeps none.
#include <cstdio>
#undef EOF
#include "generation/arriendoestacion.h"

#include "database/db_dll.h"
#include "generation/cuentademo.h"
#include "platform/sql/adodb.h"
#include "support/relevo.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class ArriendoEstacion : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        texto = testsupport::FreshSchemaDatabase(GetParam());
        db.FinPrograma = [] {};
        ASSERT_TRUE(generaciontest::AbreEstacion(db, texto));
        ASSERT_TRUE(otra.Open(texto).ok());
        generation::EstableceRelojArriendo([this] { return ahora; });
    }
    void TearDown() override
    {
        generation::TerminaArriendo(db);
        generation::EstableceRelojArriendo({});
    }

    // The lease's row, as another connection reads it: "renovada" when its
    // time is the server's, "marcada" while it keeps the time Marca wrote.
    std::string Arriendo()
    {
        adodb::Recordset rs;
        if (!rs.Open("SELECT RENOVADA FROM AUX_ESTACIONES_EN_MARCHA WHERE ESTACION = '" + kEstacion + "'", &otra).ok())
            return "<error>";
        if (rs.EOF())
            return "<sin fila>";
        return rs.Value(0L).toDateTime().date().year() == 2000 ? "marcada" : "renovada";
    }
    void Marca()
    {
        ASSERT_TRUE(otra.Execute("UPDATE AUX_ESTACIONES_EN_MARCHA SET RENOVADA = '2000-01-01 00:00:00' WHERE ESTACION = '"
                                 + kEstacion + "'")
                        .ok());
        ASSERT_EQ(Arriendo(), "marcada");
    }

    const QString kEstacion = QStringLiteral("pc-prueba|sesion-1");
    std::chrono::steady_clock::time_point ahora = std::chrono::steady_clock::time_point(1000h);
    QString texto;
    DB_Dll db;
    adodb::Connection otra;
};

TEST_P(ArriendoEstacion, SeRenuevaUnaVezPorPeriodo)
{
    generation::ArriendaEstacion(db, kEstacion);
    if (GetParam() != "postgres") {
        // The file's lock is the system's, held with the process.
        EXPECT_EQ(Arriendo(), "<sin fila>");
        generation::RenuevaArriendo(db);
        EXPECT_EQ(Arriendo(), "<sin fila>");
        EXPECT_TRUE(generation::ArriendoAlDia(db));
        return;
    }
    // Started: renewed now, and not again before its period has passed.
    EXPECT_EQ(Arriendo(), "renovada");
    // Each period counts from the renewal before.
    const auto periodo = std::chrono::seconds(generation::kSegundosRenovacion);
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        Marca();
        ahora += periodo - 1ms;
        generation::RenuevaArriendo(db);
        generation::EsperaRenovacion(db);
        EXPECT_EQ(Arriendo(), "marcada");
        ahora += 1ms;
        generation::RenuevaArriendo(db);
        EXPECT_TRUE(generation::EsperaRenovacion(db));
        EXPECT_EQ(Arriendo(), "renovada");
    }

    // A claim is acted on without a renewal while the last one is recent
    // (within a third of the lease); later, the lease is renewed first.
    Marca();
    const auto tercio = std::chrono::seconds(generation::kSegundosArriendo / 3);
    ahora += tercio - 1ms;
    EXPECT_TRUE(generation::ArriendoAlDia(db));
    EXPECT_EQ(Arriendo(), "marcada");
    ahora += 1ms;
    EXPECT_TRUE(generation::ArriendoAlDia(db));
    EXPECT_EQ(Arriendo(), "renovada");

    // Ended: its row goes, and nothing renews it again.
    generation::TerminaArriendo(db);
    EXPECT_EQ(Arriendo(), "<sin fila>");
    ahora += periodo;
    generation::RenuevaArriendo(db);
    generation::EsperaRenovacion(db);
    EXPECT_EQ(Arriendo(), "<sin fila>");
}

// A renewal is handed to the lease's own thread: the caller goes on at
// once. One that reaches the server late (held on its way, and delivered
// after the station may have stopped) renews nothing, however little past
// its second it gets there; one that reaches it
// in time renews the lease, with the server's time. The server's clock is
// read just before each renewal, so the lease never lapses later than
// kSegundosArriendo after the last renewal its station sent.
TEST_P(ArriendoEstacion, UnaRenovacionQueLlegaTardeNoRenuevaNada)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "a database file keeps no lease";
    // The station (and so its lease's connection) reaches the server
    // through a relay that can hold a message on its way.
    testsupport::Relevo relevo(testsupport::PuertoServidorPg(texto));
    generation::TerminaArriendo(db);
    db.gCnn.Close();
    ASSERT_TRUE(generaciontest::AbreEstacion(db, testsupport::TextoPorElRelevo(texto, relevo.Puerto())));
    generation::ArriendaEstacion(db, kEstacion);
    ASSERT_EQ(Arriendo(), "renovada");
    const struct {
        std::chrono::milliseconds retraso;
        const char* queda;
    } casos[] = {{2500ms, "marcada"}, {1300ms, "marcada"}, {200ms, "renovada"}, {0ms, "renovada"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.retraso.count());
        Marca();
        if (c.retraso > 0ms)
            relevo.RetrasaAlVer("UPDATE AUX_ESTACIONES_EN_MARCHA", c.retraso);
        ahora += std::chrono::seconds(generation::kSegundosRenovacion);
        const auto antes = std::chrono::steady_clock::now();
        generation::RenuevaArriendo(db);
        EXPECT_LT(std::chrono::steady_clock::now() - antes, c.retraso / 2 + 100ms) << "the caller waited for it";
        EXPECT_EQ(generation::EsperaRenovacion(db), std::string(c.queda) == "renovada");
        EXPECT_EQ(Arriendo(), c.queda);
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, ArriendoEstacion, ::testing::ValuesIn(testsupport::Engines()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
