// The demo hotel: it loads on every engine, its rows hang together, and the
// rows the front desk reads on its main road are there.
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "schema/esquema.h"
#include "support/testdb.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Turns Qt text into std::string, which gtest can stream into a failure message and print readably
// when a comparison fails; a QString has no stream operator for that.
std::string S(const QString& t) { return t.toStdString(); }

// Fixture run once per database engine, with the engine's name as the parameter. The first test on
// an engine loads the demo and later ones reopen the same database, so what one test writes is
// still there for the next. A test that inserts rows must remove them, as
// ElNumeroDeComprobanteNoSeRepite does, or work on a fresh database of its own, as the two tests
// that date the demo do.
class DemoHotel : public ::testing::TestWithParam<std::string> {
protected:
    // Runs after the last test of the suite, not between tests, so the connection strings last as
    // long as the tests that share them.
    static void TearDownTestSuite() { bases_.clear(); }

    void SetUp() override {
        // A reference into the map, so that assigning it below stores the new connection string
        // for later tests. The first lookup of an engine creates an empty entry, which is what
        // marks its demo as not loaded yet.
        auto& texto = bases_[GetParam()];
        if (texto.isEmpty()) texto = testsupport::FreshSchemaDatabase(GetParam(), true);
        // Picks up failures recorded in this test while the database was being made. A fatal
        // failure in SetUp makes gtest skip the test body, though TearDown still runs.
        ASSERT_FALSE(HasFailure()) << "the demo did not load on " << GetParam();
        auto st = cn_.Open(texto);
        ASSERT_TRUE(st.ok()) << S(st.Description);
    }
    void TearDown() override { cn_.Close(); }

    // The rows of a query, each as its columns' texts, trimmed.
    QList<QStringList> Filas(const QString& sql) { return FilasEn(cn_, sql); }
    // Static and given its connection, so that tests with a second database can read it beside the
    // fixture's own. A query that fails records a test failure and returns no rows, so a caller
    // looping over the result does nothing but the test still fails.
    static QList<QStringList> FilasEn(adodb::Connection& cn, const QString& sql) {
        QList<QStringList> filas;
        adodb::Recordset rs;
        const auto st = rs.Open(sql, &cn);
        EXPECT_TRUE(st.ok()) << S(sql) << ": " << S(st.Description);
        if (!st.ok()) return filas;
        for (; !rs.EOF(); rs.MoveNext()) {
            QStringList f;
            // Trimming makes a key stored as '   5' read back as "5". To use such a key in another
            // query it has to be padded again to its four characters.
            for (long i = 0; i < rs.FieldCount(); ++i) f << rs.Value(i).toString().trimmed();
            filas << f;
        }
        rs.Close();
        return filas;
    }
    // First column of the first row. An empty string can mean no row, an empty value or a failed
    // query; the last of these has already been recorded as a failure by FilasEn.
    QString Valor(const QString& sql) {
        const auto f = Filas(sql);
        return f.isEmpty() || f.first().isEmpty() ? QString() : f.first().first();
    }
    // Text that is not a number, including the empty string for no row, counts as 0.
    int Cantidad(const QString& sql) { return Valor(sql).toInt(); }
    // A missing key and a key with an empty value both give an empty string, so one isEmpty check
    // covers the two.
    QString Cfg(const QString& clave) {
        return Valor("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = '" + clave + "'");
    }
    // The arguments go into the statement as they are: a value whose column is stored padded must
    // be passed padded, for example '   1' and not '1'.
    bool Existe(const QString& tabla, const QString& columna, const QString& valor) {
        return Cantidad("SELECT COUNT(*) FROM " + tabla + " WHERE " + columna + " = '" + valor + "'") > 0;
    }

    adodb::Connection cn_;
    // Connection string of the loaded demo by engine name. It is static because gtest builds a new
    // fixture object for each test, while the databases have to outlive them.
    static inline std::map<std::string, QString> bases_;
};

TEST_P(DemoHotel, HabitacionesDeTresTiposEnDosPisosConSuAlojamiento) {
    EXPECT_EQ(Cantidad("SELECT COUNT(*) FROM H_MA_HABITACIONES"), 30);
    EXPECT_EQ(Cfg("HOTEL_CANTHAB"), "30");
    const auto tipos = Filas("SELECT idTipo FROM H_TA_TIPOHABITACION");
    EXPECT_EQ(tipos.size(), 3);
    QSet<QString> pisos, estados;
    for (const auto& h : Filas("SELECT IdHabitacion, idtipo, IDESTADO, Observaciones FROM H_MA_HABITACIONES")) {
        // Room keys are stored right-aligned in four characters, from 1 up.
        EXPECT_GE(h[0].toInt(), 1);
        EXPECT_LE(h[0].toInt(), 30);
        // The room type is the link to the price of the stay: a room of type 2 needs an article
        // with the key HAB_2, and a type added without its article fails here.
        EXPECT_TRUE(Existe("V_MA_ARTICULOS", "IDARTICULO", "HAB_" + h[1]))
            << "room " << S(h[0]) << " has no lodging article HAB_" << S(h[1]);
        EXPECT_FALSE(Cfg("HESTADO_" + h[2]).isEmpty()) << "state " << S(h[2]) << " has no caption";
        estados << h[2];
        // Observaciones carries the floor's text in the demo's rooms, so the number of distinct
        // texts is the number of floors.
        pisos << h[3];
    }
    EXPECT_EQ(pisos.size(), 2);
    EXPECT_GE(estados.size(), 4) << "the board should show rooms in several states";
    // Looks the room up by its padded key and gets "5" because Filas trims. Had the key been
    // stored without padding, the row would not be found on an engine that compares leading
    // spaces.
    EXPECT_EQ(Valor("SELECT IdHabitacion FROM H_MA_HABITACIONES WHERE IdHabitacion = '   5'"), "5");
}

TEST_P(DemoHotel, TiposDeComprobanteConTalonario) {
    // The last two codes are read from the configuration, so the voucher types named there must
    // exist too. If either key were missing, the lookup below would search for an empty code and
    // stop at the row count.
    const QStringList tipos{"FC", "FP", "NC", "ND", "TK", "TKFC", "RM", "PE", "CB", "CBFP", "CBCT", "PG",
                            "PECO", "PEBA", Cfg("EQU_ZOZ_CreditoCaja"), Cfg("TRUF_TCEGRESO")};
    for (const auto& tc : tipos) {
        const auto filas = Filas("SELECT Letras, SISTEMA FROM V_TA_CPTE WHERE CODIGO = '" + tc + "'");
        ASSERT_EQ(filas.size(), 1) << S(tc);
        // Without this check a type with no letters would skip the loop below and pass with
        // nothing verified.
        ASSERT_FALSE(filas[0][0].isEmpty()) << S(tc) << " issues no letter";
        for (const QChar l : filas[0][0]) {
            // Letras holds one character per letter the type issues, and each letter has its own
            // set of columns named with it as a prefix. For the letter B this reads B_SUC_DEFAULT,
            // B_NRO_DESDE and B_NRO_HASTA.
            const QString c = QString(l) + "_SUC_DEFAULT, " + l + "_NRO_DESDE, " + l + "_NRO_HASTA";
            const auto libro = Filas("SELECT " + c + " FROM V_TA_CPTE WHERE CODIGO = '" + tc + "'");
            EXPECT_EQ(libro[0][0], "1") << S(tc) << " letter " << S(QString(l));
            // Compared as 64-bit numbers, not as text, where "9" would sort after "10". The strict
            // comparison demands a number range with room in it.
            EXPECT_LT(libro[0][1].toLongLong(), libro[0][2].toLongLong()) << S(tc);
        }
    }
}

TEST_P(DemoHotel, ConfiguracionDelArranqueYDeLaCaja) {
    for (const char* clave : {"CantidadDecimales", "CONDIVAEMPRESA", "CFondo", "PERIODO", "MaxDto", "PIVA",
                              "TRUF_IDDEPOSITO", "TRUF_ListaPr", "TRUF_ClasePr", "HCLASE_BAJA", "HCLASE_ALTA",
                              "FECHAOPERDESDE", "FECHAOPERHASTA", "CompraCuentaRedondeo"})
        EXPECT_FALSE(Cfg(clave).isEmpty()) << clave;
    EXPECT_EQ(Filas("SELECT Clave FROM TA_CONFIGURACION WHERE Clave LIKE 'HESTADO_%'").size(), 11);

    // The cash desk refuses to start without these.
    const QString destino = Cfg("TPV_CAJADESTINO");
    // The configuration holds the short number and the table the padded key; a field width of 4
    // pads on the left, so "1" becomes '   1'. The deposit and the price list below are looked up
    // in the same way.
    EXPECT_TRUE(Existe("V_TA_CAJAS", "IdCajas", QString("%1").arg(destino, 4)));
    // No user may work at the cash desk that receives the takings. Both sides are trimmed texts,
    // so they compare without padding.
    for (const auto& u : Filas("SELECT IdCaja FROM TA_USUARIOS")) EXPECT_NE(S(u[0]), S(destino));
    EXPECT_TRUE(Existe("MA_CUENTAS", "CODIGO", Cfg("TPV_CUENTADIF")));
    // The cash means of payment is configured by the account's CodigoOpcional, not by its CODIGO.
    // The banknote table refers to CODIGO, hence the extra lookup in the next check.
    EXPECT_TRUE(Existe("MA_CUENTAS", "CodigoOpcional", Cfg("MedioDePagoContado")));
    EXPECT_TRUE(Existe("TA_MONEDAS_BILLETE", "CUENTA",
                       Valor("SELECT CODIGO FROM MA_CUENTAS WHERE CodigoOpcional = '" + Cfg("MedioDePagoContado") + "'")));
    EXPECT_TRUE(Existe("MA_CUENTAS", "CODIGO", Cfg("TRUF_CUENTAEGRESO")));
    EXPECT_TRUE(Existe("V_TA_DEPOSITO", "IdDeposito", QString("%1").arg(Cfg("TRUF_IDDEPOSITO"), 4)));
    EXPECT_TRUE(Existe("V_MA_PRECIOSCAB", "IDLISTA", QString("%1").arg(Cfg("TRUF_ListaPr"), 4)));
    // The first two keys differ in spelling and not just in case, so they are two separate
    // entries. Both are checked; making the spellings alike would leave one of them untested.
    for (const char* clave : {"CUENTACONSUMIDORFINAL", "CuentaConsunmidorFinal", "TRUF_CUENTA"}) {
        EXPECT_TRUE(Existe("MA_CUENTAS", "CODIGO", Cfg(clave))) << clave;
        EXPECT_TRUE(Existe("MA_CUENTASADIC", "CODIGO", Cfg(clave))) << clave;
    }
}

TEST_P(DemoHotel, UsuariosCajasYMediosDePago) {
    EXPECT_EQ(Valor("SELECT ADMINISTRADOR FROM TA_USUARIOS WHERE NOMBRE = 'admin'").toInt(), 1);
    EXPECT_EQ(Valor("SELECT ADMINISTRADOR FROM TA_USUARIOS WHERE NOMBRE = 'operador'").toInt(), 0);
    // Both log in as users of this system with the demo's password.
    for (const char* nombre : {"admin", "operador"}) {
        const auto u = Filas(QString("SELECT SISTEMA, ESGRUPO, Password FROM TA_USUARIOS WHERE NOMBRE = '%1'").arg(nombre));
        ASSERT_EQ(u.size(), 1) << nombre;
        EXPECT_EQ(S(u[0][0]), S("CN000PR")) << nombre;
        EXPECT_EQ(u[0][1].toInt(), 0) << nombre;
        // The stored password is encrypted, so it is compared after decrypting it and not as the
        // column holds it.
        EXPECT_EQ(S(platform::lib::FuncionesGenerales::Desencripta(u[0][2])), S("demo")) << nombre;
    }
    EXPECT_EQ(Cantidad("SELECT COUNT(*) FROM V_TA_CAJAS"), 2);
    EXPECT_GE(Cantidad("SELECT COUNT(*) FROM V_TA_VENDEDORES"), 2);
    EXPECT_GE(Cantidad("SELECT COUNT(*) FROM V_TA_BANCOS"), 1);
    QSet<QString> medios;
    // Gathers the distinct means of payment of the accounts. Other means may exist beside the four
    // required below.
    for (const auto& f : Filas("SELECT MEDIODEPAGO FROM MA_CUENTAS WHERE MEDIODEPAGO IS NOT NULL")) medios << f[0];
    for (const char* m : {"EF", "CH", "TJ", "DB"}) EXPECT_TRUE(medios.contains(m)) << m;
    // Every account of the default tax row is in the chart of accounts.
    const auto iva = Filas("SELECT * FROM TA_CUENTASIVA");
    ASSERT_EQ(iva.size(), 1);
    // The row is read with SELECT *, and each column after the first is taken as an account code
    // that may be empty. A new column in this table that holds something else would make the test
    // fail.
    for (int i = 1; i < iva[0].size(); ++i) {
        if (!iva[0][i].isEmpty()) {
            EXPECT_TRUE(Existe("MA_CUENTAS", "CODIGO", iva[0][i])) << S(iva[0][i]);
        }
    }
}

TEST_P(DemoHotel, ArticulosPreciosRecetasYLotes) {
    // Every article sold has a price in the general list for each season's class.
    for (const auto& a : Filas("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE IDRUBRO <> '   4'")) {
        // The row must exist exactly once, and its four prices must all be above zero; a missing
        // price reads as 0 and fails. Articles whose IDRUBRO is null are not visited, since SQL's
        // <> does not hold for null.
        const auto p = Filas("SELECT PRECIO1, PRECIO2, PRECIO3, PRECIO4 FROM V_MA_PRECIOS WHERE IDLISTA = '   1' AND IDARTICULO = '" + a[0] + "'");
        ASSERT_EQ(p.size(), 1) << S(a[0]);
        for (const auto& precio : p[0]) EXPECT_GT(precio.toDouble(), 0) << S(a[0]);
    }
    // Both ends of a recipe line must be articles: the one sold and the one it consumes.
    for (const auto& r : Filas("SELECT IDARTICULO, IdArticuloInsumo FROM V_MA_INSUMOS")) {
        EXPECT_TRUE(Existe("V_MA_ARTICULOS", "IDARTICULO", r[0]));
        EXPECT_TRUE(Existe("V_MA_ARTICULOS", "IDARTICULO", r[1]));
    }
    // Keeps the loop above from passing on an empty recipe table; the lower bound on lot articles
    // below does the same for the loop that follows it.
    EXPECT_GE(Cantidad("SELECT COUNT(*) FROM V_MA_INSUMOS"), 2);
    const auto lotes = Filas("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE USALOTE = 1");
    EXPECT_GE(lotes.size(), 1);
    for (const auto& a : lotes) EXPECT_TRUE(Existe("STK_SERIES_Y_LOTES", "IDARTICULO", a[0])) << S(a[0]);
}

TEST_P(DemoHotel, CuentaAbiertaDeLaHabitacionOcupada) {
    const auto mov = Filas("SELECT COMANDA, IDCOMPROBANTE, ESTADO, IDRESERVA FROM H_MV_HABITACION WHERE IDHABITACION = '   5'");
    ASSERT_EQ(mov.size(), 1);
    EXPECT_EQ(mov[0][1], "999900000001X");
    EXPECT_EQ(mov[0][2], "A");
    EXPECT_EQ(Valor("SELECT IDESTADO FROM H_MA_HABITACIONES WHERE IdHabitacion = '   5'"), "OC");
    // Ties the room's open movement to its reservation: the id comes from the movement just read,
    // and the detail must name the same room once.
    EXPECT_EQ(Cantidad("SELECT COUNT(*) FROM H_RESERVAS_DET WHERE IdReserva = " + mov[0][3] + " AND IdHabitacion = '   5'"), 1);
    const QString total = Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = '999900000001X'");
    const QString lineas = Valor("SELECT SUM(TOTAL) FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = '999900000001X'");
    // The header's amount and the sum of the lines are each compared with 61000, so a change to a
    // line of this account must be made in the header and here as well.
    EXPECT_DOUBLE_EQ(total.toDouble(), 61000);
    EXPECT_DOUBLE_EQ(lineas.toDouble(), 61000);
    // The next internal number of a room account follows the demo's one.
    EXPECT_EQ(Valor("SELECT TOP 1 SUBSTRING(IDCOMPROBANTE,5,8) as Comanda FROM V_MV_CPTE WHERE TC='PE' and "
                    "SUBSTRING(IDCOMPROBANTE,1,4) = '9999' ORDER BY SUBSTRING(IDCOMPROBANTE,5,8) DESC"),
              "00000001");
}

TEST_P(DemoHotel, ElNumeroDeComprobanteNoSeRepite) {
    // The same type, number and complement 0 as the demo's room account, so the insert has to
    // collide with that row.
    const QString alta = "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, IMPORTE) "
                         "VALUES ('PE', '999900000001X', 0, '2026-12-12 00:00:00', 0)";
    const auto st = cn_.Execute(alta);
    EXPECT_FALSE(st.ok());
    ASSERT_GT(cn_.errors().Count(), 0);
    const long nativo = cn_.errors().Item(0).NativeError;
    // Two codes are accepted because a duplicate may be reported against a key constraint or
    // against a unique index.
    EXPECT_TRUE(nativo == adodb::nativeDuplicateKey || nativo == adodb::nativeDuplicateIndex) << nativo;
    // Another complement of the same number is a different voucher.
    EXPECT_TRUE(cn_.Execute("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, IMPORTE) "
                            "VALUES ('PE', '999900000001X', 1, '2026-12-12 00:00:00', 0)").ok());
    // Puts the shared database back as it was. FechadaEnOtroDia compares its V_MV_CPTE rows with
    // those of a newly loaded demo, and one row left over here would make the counts differ.
    EXPECT_TRUE(cn_.Execute("DELETE V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = '999900000001X' AND IdComplemento = 1").ok());
}

TEST_P(DemoHotel, LasVistasDelSistemaMuestranLasFilasDelDemo) {
    EXPECT_EQ(Valor("SELECT RAZON_SOCIAL FROM VT_CLIENTES WHERE CODIGO = '" + Cfg("CUENTACONSUMIDORFINAL") + "'"),
              "Consumidor Final");
    // These counts are those of the demo's own rows, so adding a customer, a supplier or a
    // reserved room to the demo means changing them too.
    EXPECT_EQ(Cantidad("SELECT COUNT(*) FROM VT_CLIENTES"), 4);
    EXPECT_EQ(Cantidad("SELECT COUNT(*) FROM VT_PROVEEDORES"), 2);
    // One row per reserved room; the stay in progress is room 5's.
    EXPECT_EQ(Cantidad("SELECT COUNT(*) FROM VT_RESERVAS"), 4);
    EXPECT_EQ(Valor("SELECT Nombre FROM VT_RESERVAS WHERE IdHabitacion = '   5'"), "Gonzalo Perez");
    EXPECT_FALSE(Valor("SELECT CODIGO FROM VT_TA_CPTE WHERE CODIGO = 'TKFC'").isEmpty());
    EXPECT_DOUBLE_EQ(Valor("SELECT PRECIO2 FROM VT_MA_PRECIOS_ARTICULOS WHERE IDARTICULO = 'HAB_2' AND "
                           "IDLISTA = '   1' AND TIPOLISTA = 'V'").toDouble(), 68000);
}

// Dated on another day, as recepcion-demo makes it on the day it runs: each
// date of the rows keeps its distance to the demo's own day (12/12/2026), so
// the stay in progress begins on the day and the reservations follow in the
// next weeks; the hotel's years run from the year before the day to three
// after it, each with the seasons of the demo's own year, and the cash
// desk's entries carry the month and period of their moved day.
TEST_P(DemoHotel, FechadaEnOtroDia) {
    // A date or date and time read back, as "yyyy-MM-dd HH:mm:ss".
    const auto momento = [](QString t) { return t.replace('T', ' ').left(19); };
    // Engines may return a date with a T or a space, with or without fractions of a second. Going
    // through momento cuts both to the same 19 characters, so "2026-12-12T10:01:00.000" becomes
    // "2026-12-12 10:01:00" before it is parsed.
    const auto dt = [&](const QString& t) { return QDateTime::fromString(momento(t), "yyyy-MM-dd HH:mm:ss"); };
    // Each date of the rows (the last column) with the columns that tell its row.
    const QStringList fechas{
        "SELECT IdReserva, FechaHoraDesde FROM H_RESERVAS ORDER BY IdReserva",
        "SELECT IdReserva, FechaHoraHasta FROM H_RESERVAS ORDER BY IdReserva",
        "SELECT IdReserva, FechaHsReserva FROM H_RESERVAS ORDER BY IdReserva",
        "SELECT IDHABITACION, IDESTADO, FECHAHS FROM H_HISTORIAL_ESTADOS ORDER BY IDHABITACION, FECHAHS",
        "SELECT NroDocumento, Fecha FROM H_HUESPED ORDER BY NroDocumento",
        "SELECT IDHABITACION, FHALTA FROM H_MV_HABITACION ORDER BY IDHABITACION",
        "SELECT IDHABITACION, FHOPERATIVA FROM H_MV_HABITACION ORDER BY IDHABITACION",
        "SELECT TC, IDCOMPROBANTE, FECHA FROM V_MV_CPTE ORDER BY TC, IDCOMPROBANTE",
        "SELECT TC, IDCOMPROBANTE, FECHAESTINICIO FROM V_MV_CPTE WHERE FECHAESTINICIO IS NOT NULL ORDER BY TC, IDCOMPROBANTE",
        "SELECT IDCOMPROBANTE, SECUENCIA, SUSTITUTO_DE FROM V_MV_CPTEINSUMOS ORDER BY IDCOMPROBANTE, SECUENCIA",
        "SELECT IDARTICULO, IdDeposito, NroLote, Vencimiento FROM STK_SERIES_Y_LOTES ORDER BY IDARTICULO, IdDeposito, NroLote",
        "SELECT TC, NUMERO, SECUENCIA, FECHA FROM MV_ASIENTOS ORDER BY TC, NUMERO, SECUENCIA",
        "SELECT TC, NUMERO, SECUENCIA, FECHASUBDIARIO FROM MV_ASIENTOS ORDER BY TC, NUMERO, SECUENCIA",
        "SELECT TC, NUMERO, SECUENCIA, FECHAHORA_GRABACION FROM MV_ASIENTOS ORDER BY TC, NUMERO, SECUENCIA",
    };
    // The demo's own year's seasons: the count of its days and a few of them.
    const int diasConTemporada = Cantidad("SELECT COUNT(*) FROM MA_CALENDARIO WHERE fecha >= '2026-01-01 00:00:00' AND "
                                          "fecha < '2027-01-01 00:00:00'");
    // The calendar's row count for 2026 is the yardstick for each later year, so an empty calendar
    // must stop the test here.
    ASSERT_GT(diasConTemporada, 0);
    const struct {
        int mes, dia;
        const char* temporada;  // empty: low season (no row)
    } temporadas[] = {{1, 15, "AL"}, {2, 28, "AL"}, {3, 10, "ME"}, {6, 10, ""}, {7, 20, "AL"}, {12, 19, ""}, {12, 24, "ES"}};

    // The days cover the first of a year, the middle of one, 29 February and 1 March. The ranges
    // of years they lead to include the leap years 2028 and 2032.
    for (const QDate dia : {QDate(2027, 1, 1), QDate(2027, 6, 15), QDate(2028, 2, 29), QDate(2030, 3, 1)}) {
        SCOPED_TRACE(S(dia.toString(Qt::ISODate)));
        // Days between the demo's own day and the new one, by which each row's date must move. For
        // 1 January 2027 it is 20, so a stay starting on 12 December 2026 at 10:01 starts on 1
        // January at 10:01.
        const qint64 corrido = QDate(2026, 12, 12).daysTo(dia);
        // Made without the demo, since CargarDemo loads it below with the chosen day. From here on
        // Filas reads the demo as it was written and FilasEn with cn the moved one.
        const QString texto = testsupport::FreshSchemaDatabase(GetParam(), false);
        adodb::Connection cn;
        ASSERT_TRUE(cn.Open(texto).ok());
        const auto st = schema::CargarDemo(cn, dia);
        ASSERT_TRUE(st.ok()) << S(st.Description);
        const auto valor = [&](const QString& sql) {
            const auto f = FilasEn(cn, sql);
            return f.isEmpty() || f.first().isEmpty() ? QString() : f.first().first();
        };

        for (const QString& sql : fechas) {
            SCOPED_TRACE(S(sql));
            const auto antes = Filas(sql), despues = FilasEn(cn, sql);
            // Sizes must agree before the rows are paired by position. The pairing holds because
            // both lists have the same order, and moving all dates by the same number of days does
            // not change it.
            ASSERT_EQ(antes.size(), despues.size());
            ASSERT_FALSE(antes.isEmpty());
            for (qsizetype i = 0; i < antes.size(); ++i) {
                // The columns before the date identify the row and must not change; the last
                // column alone moves.
                EXPECT_EQ(antes[i].mid(0, antes[i].size() - 1), despues[i].mid(0, despues[i].size() - 1));
                EXPECT_EQ(dt(despues[i].last()), dt(antes[i].last()).addDays(corrido)) << S(despues[i].last());
            }
        }
        // Today's stay, the reservations of the coming weeks.
        const QString d = dia.toString(Qt::ISODate);
        EXPECT_EQ(momento(valor("SELECT FechaHoraDesde FROM H_RESERVAS WHERE IdReserva = 1")), d + " 10:01:00");
        EXPECT_EQ(momento(valor("SELECT FechaHoraDesde FROM H_RESERVAS WHERE IdReserva = 2")),
                  dia.addDays(8).toString(Qt::ISODate) + " 10:01:00");
        EXPECT_EQ(momento(valor("SELECT FechaHoraHasta FROM H_RESERVAS WHERE IdReserva = 3")),
                  dia.addDays(31).toString(Qt::ISODate) + " 10:00:00");
        EXPECT_EQ(momento(valor("SELECT FHOPERATIVA FROM H_MV_HABITACION")), d + " 00:00:00");
        // The cash desk's entries of the day, in its month and period.
        EXPECT_EQ(FilasEn(cn, "SELECT DISTINCT MES_OPERATIVO, PERIODO FROM MV_ASIENTOS"),
                  (QList<QStringList>{{QString::number(dia.month()), QString::number(dia.year())}}));

        // The years around the day.
        const int primero = dia.year() - 1, ultimo = dia.year() + 3;
        QList<QStringList> ejercicios;
        for (int a = primero; a <= ultimo; ++a)
            ejercicios << QStringList{QString::number(a), "Ejercicio " + QString::number(a),
                                      QString::number(a) + "-01-01 00:00:00", QString::number(a) + "-12-31 00:00:00"};
        auto leidos = FilasEn(cn, "SELECT PERIODO, DESCRIPCION, DESDE, HASTA FROM MV_EJERCICIOS ORDER BY PERIODO");
        for (auto& e : leidos)
            for (int c : {2, 3}) e[c] = momento(e[c]);
        // Comparing whole lists also catches a year too many, a missing one or a wrong
        // description.
        EXPECT_EQ(leidos, ejercicios);
        const auto cfg = [&](const char* clave) {
            return valor(QString("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = '%1'").arg(clave));
        };
        EXPECT_EQ(cfg("FECHAOPERDESDE"), QString::number(primero) + "-01-01 00:00:00");
        // The operating range ends at the last second of 31 December, while the fiscal year's
        // HASTA above is midnight of that day. These settings are compared without momento, so
        // their exact text matters.
        EXPECT_EQ(cfg("FECHAOPERHASTA"), QString::number(ultimo) + "-12-31 23:59:59");
        EXPECT_EQ(cfg("PERIODO"), QString::number(dia.year()));
        EXPECT_EQ(momento(valor("SELECT FECHA_HORA FROM TA_COTIZACION")), QString::number(primero) + "-01-01 00:00:00");
        EXPECT_EQ(momento(valor("SELECT MIN(fecha) FROM MA_CALENDARIO")).left(4), QString::number(primero));
        EXPECT_EQ(momento(valor("SELECT MAX(fecha) FROM MA_CALENDARIO")).left(4), QString::number(ultimo));
        for (int a = primero; a <= ultimo; ++a) {
            SCOPED_TRACE(a);
            const QString desde = QString("'%1-01-01 00:00:00'").arg(a), hasta = QString("'%1-01-01 00:00:00'").arg(a + 1);
            // The range runs up to but not including 1 January of the next year. A leap year has
            // one row more than 2026 had: its 29 February.
            EXPECT_EQ(valor("SELECT COUNT(*) FROM MA_CALENDARIO WHERE fecha >= " + desde + " AND fecha < " + hasta).toInt(),
                      diasConTemporada + (QDate::isLeapYear(a) ? 1 : 0));
            for (const auto& t : temporadas)
                EXPECT_EQ(valor(QString("SELECT Temporada FROM MA_CALENDARIO WHERE fecha = '%1'")
                                    .arg(QDate(a, t.mes, t.dia).toString(Qt::ISODate) + " 00:00:00")),
                          t.temporada)
                    << t.mes << '/' << t.dia;
            // 29 February has no counterpart in 2026, so it takes the season of the 28th, which
            // the list above gives as AL.
            if (QDate::isLeapYear(a)) {
                EXPECT_EQ(valor(QString("SELECT Temporada FROM MA_CALENDARIO WHERE fecha = '%1-02-29 00:00:00'").arg(a)), "AL");
            }
        }
        cn.Close();
    }
}

// A demo brought up on a day past its years works on: its operating-date
// range, fiscal years and season calendar run on to three years after that
// day, from the same first day (the exchange rate from it stays); every row
// it held stays as it was, the operator's own days and years too. A day
// the range still takes, or a range whose end is not a date, moves nothing.
TEST_P(DemoHotel, SusAniosAvanzanCuandoYaNoTomanElDia) {
    const QString texto = testsupport::FreshSchemaDatabase(GetParam(), false);
    adodb::Connection cn;
    ASSERT_TRUE(cn.Open(texto).ok());
    ASSERT_TRUE(schema::CargarDemo(cn, QDate(2027, 1, 10)).ok());  // its years: 2026 to 2030
    const auto valor = [&](const QString& sql) {
        const auto f = FilasEn(cn, sql);
        return f.isEmpty() || f.first().isEmpty() ? QString() : f.first().first();
    };
    const auto cfg = [&](const char* clave) {
        return valor(QString("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = '%1'").arg(clave));
    };
    const auto momento = [](const QString& v) { return v.left(19).replace('T', ' '); };
    // An ASSERT inside a lambda returns from the lambda and not from the test, so after a failed
    // statement the test goes on with the failure recorded.
    const auto ejecuta = [&](const QString& sql) { ASSERT_TRUE(cn.Execute(sql).ok()) << S(sql); };
    // The operator's own: a season changed in the last year, a day and a
    // fiscal year of a later year set by hand.
    ejecuta("UPDATE MA_CALENDARIO SET Temporada = 'ES' WHERE fecha = '2030-07-20 00:00:00'");
    // In the year that will serve as the pattern, so this day is expected again in the years added
    // later, up to 2034.
    ejecuta("INSERT INTO MA_CALENDARIO (fecha, Temporada) VALUES ('2030-06-10 00:00:00', 'ME')");
    // Inside the years that will be added: the upcoming extension must work around this day and
    // the fiscal year 2033 below, neither replacing them nor failing on the duplicate.
    ejecuta("INSERT INTO MA_CALENDARIO (fecha, Temporada) VALUES ('2032-03-01 00:00:00', 'ES')");
    ejecuta("INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, DESDE, HASTA, [FECHA DESDE], [FECHA HASTA]) VALUES "
            "('2033', 'Propio', '2033-01-01 00:00:00', '2033-12-31 00:00:00', '2033-01-01 00:00:00', "
            "'2033-12-31 00:00:00')");
    // What the extension must leave alone. FECHAOPERHASTA is not in the list because it is the
    // setting that moves, and the calendar stops before 2031 because later days are added.
    const QStringList guardadas = {
        "SELECT fecha, Temporada FROM MA_CALENDARIO WHERE fecha < '2031-01-01 00:00:00' ORDER BY fecha",
        "SELECT PERIODO, DESCRIPCION FROM MV_EJERCICIOS WHERE PERIODO <= '2030' ORDER BY PERIODO",
        "SELECT TC, IDCOMPROBANTE, FECHA FROM V_MV_CPTE ORDER BY TC, IDCOMPROBANTE",
        "SELECT TC, NUMERO, SECUENCIA, FECHA, PERIODO FROM MV_ASIENTOS ORDER BY TC, NUMERO, SECUENCIA",
        "SELECT IdReserva, FechaHoraDesde FROM H_RESERVAS ORDER BY IdReserva",
        "SELECT FECHA_HORA, COTIZACION FROM TA_COTIZACION",
        "SELECT Valor FROM TA_CONFIGURACION WHERE Clave IN ('FECHAOPERDESDE', 'PERIODO') ORDER BY Clave",
    };
    QList<QList<QStringList>> antes;
    // Taken after the operator's changes, so the comparison further down proves that those survive
    // too.
    for (const QString& sql : guardadas) antes << FilasEn(cn, sql);
    const int calendario = valor("SELECT COUNT(*) FROM MA_CALENDARIO").toInt();

    // Days the range takes, a range whose end is not a date: nothing moves.
    for (const QDate dia : {QDate(2027, 1, 10), QDate(2030, 12, 31)}) {
        // Starts as a valid date on purpose: finding it invalid afterwards shows that the call
        // itself cleared it to report that nothing was moved. 31 December 2030, the last day of
        // the range, still counts as inside.
        QDate fin(2000, 1, 1);
        ASSERT_TRUE(schema::AdelantarAniosDemo(cn, dia, &fin).ok());
        EXPECT_FALSE(fin.isValid());
    }
    ejecuta("UPDATE TA_CONFIGURACION SET Valor = 'sin fecha' WHERE Clave = 'FECHAOPERHASTA'");
    // The day is past the range, so the unreadable end date is what keeps the years from moving.
    // The call still succeeds, and the setting keeps its text.
    ASSERT_TRUE(schema::AdelantarAniosDemo(cn, QDate(2031, 6, 1)).ok());
    EXPECT_EQ(cfg("FECHAOPERHASTA"), "sin fecha");
    // Restores the real end of the range; with the unreadable text left in place, the extension
    // tested below would do nothing.
    ejecuta("UPDATE TA_CONFIGURACION SET Valor = '2030-12-31 23:59:59' WHERE Clave = 'FECHAOPERHASTA'");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MA_CALENDARIO").toInt(), calendario);
    // 2033 is the operator's own year. Had the years been extended to 2034, that would be the
    // highest.
    EXPECT_EQ(valor("SELECT MAX(PERIODO) FROM MV_EJERCICIOS"), "2033");

    // 1 June 2031: the years to 2034.
    QDate fin;
    // The day is past 31 December 2030, so the end moves to the close of 2031 + 3 = 2034, and fin
    // reports that new end.
    ASSERT_TRUE(schema::AdelantarAniosDemo(cn, QDate(2031, 6, 1), &fin).ok());
    EXPECT_EQ(fin, QDate(2034, 12, 31));
    EXPECT_EQ(cfg("FECHAOPERHASTA"), "2034-12-31 23:59:59");
    EXPECT_EQ(cfg("FECHAOPERDESDE"), "2026-01-01 00:00:00");
    for (qsizetype i = 0; i < guardadas.size(); ++i) EXPECT_EQ(FilasEn(cn, guardadas[i]), antes[i]) << S(guardadas[i]);
    QList<QStringList> ejercicios;
    // 2033 keeps the operator's description, while the years created around it get the standard
    // one.
    for (int a = 2031; a <= 2034; ++a)
        ejercicios << QStringList{QString::number(a), a == 2033 ? "Propio" : "Ejercicio " + QString::number(a),
                                  QString::number(a) + "-01-01 00:00:00", QString::number(a) + "-12-31 00:00:00"};
    auto leidos = FilasEn(cn, "SELECT PERIODO, DESCRIPCION, DESDE, HASTA FROM MV_EJERCICIOS WHERE PERIODO > '2030' "
                              "ORDER BY PERIODO");
    for (auto& e : leidos)
        for (int c : {2, 3}) e[c] = momento(e[c]);
    EXPECT_EQ(leidos, ejercicios);
    // Each new year has the seasons of 2030 by month and day (29 February those of the 28th).
    QList<QStringList> ultimo;
    // The pattern for the new years, read after the extension, with each date cut to month and
    // day: "2030-07-20 00:00:00" gives "07-20".
    for (const QStringList& f : FilasEn(cn, "SELECT fecha, Temporada FROM MA_CALENDARIO WHERE fecha >= "
                                            "'2030-01-01 00:00:00' AND fecha < '2031-01-01 00:00:00' ORDER BY fecha"))
        ultimo << QStringList{momento(f[0]).mid(5, 5), f[1]};
    ASSERT_FALSE(ultimo.isEmpty());
    for (int a = 2031; a <= 2034; ++a) {
        SCOPED_TRACE(a);
        QList<QStringList> esperado;
        for (const QStringList& f : ultimo) {
            // The operator's season for 1 March 2032 wins over the one copied from 2030. The
            // expectation needs 2030 to have a row for 1 March, since this replaces that entry and
            // adds none.
            esperado << QStringList{f[0], a == 2032 && f[0] == "03-01" ? "ES" : f[1]};
            // Placed right after the 28th to match the date order of the query below. Of the years
            // 2031 to 2034, only 2032 gets this extra row.
            if (QDate::isLeapYear(a) && f[0] == "02-28") esperado << QStringList{"02-29", f[1]};
        }
        QList<QStringList> leido;
        for (const QStringList& f : FilasEn(cn, QString("SELECT fecha, Temporada FROM MA_CALENDARIO WHERE fecha >= "
                                                        "'%1-01-01 00:00:00' AND fecha < '%2-01-01 00:00:00' ORDER BY fecha")
                                                    .arg(a)
                                                    .arg(a + 1)))
            leido << QStringList{momento(f[0]).mid(5, 5), f[1]};
        EXPECT_EQ(leido, esperado);
    }
    // The operator's changes to 2030 reach the last year added: the day inserted on 10 June and
    // the season changed on 20 July.
    EXPECT_EQ(valor("SELECT Temporada FROM MA_CALENDARIO WHERE fecha = '2034-06-10 00:00:00'"), "ME");
    EXPECT_EQ(valor("SELECT Temporada FROM MA_CALENDARIO WHERE fecha = '2034-07-20 00:00:00'"), "ES");

    // Brought up again on the same day: nothing more.
    const int despues = valor("SELECT COUNT(*) FROM MA_CALENDARIO").toInt();
    ASSERT_TRUE(schema::AdelantarAniosDemo(cn, QDate(2031, 6, 1), &fin).ok());
    // fin still held 31 December 2034 from the first call, so an invalid date here means the
    // second call found the day within the range and moved nothing.
    EXPECT_FALSE(fin.isValid());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MA_CALENDARIO").toInt(), despues);
    cn.Close();
}

// Runs each test once per engine the support library lists. The engine's name becomes part of the
// test name, so it must consist of characters gtest allows there.
INSTANTIATE_TEST_SUITE_P(Motores, DemoHotel, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& info) { return info.param; });

}  // namespace
