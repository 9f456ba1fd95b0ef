// The demo database tool, run as ./run runs it.
#include "schema/esquema.h"  // first: it clears the C library's EOF macro
#include "support/testdb.h"

#include "platform/lib/archivoini.h"
#include "platform/lib/archivoregistros.h"
#include "platform/lib/estacion.h"
#include "stationfiles/archivosestacion.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Salida {
    int codigo = -1;
    QString error;
};

// The tool run with `args`, from the working folder `carpeta` when given.
Salida Correr(const QStringList& args, const QString& carpeta = QString()) {
    QProcess p;
    if (!carpeta.isEmpty()) p.setWorkingDirectory(carpeta);
    p.start(QStringLiteral(RECEPCION_DEMO_TOOL), args);
    Salida s;
    if (!p.waitForFinished(300000)) return s;
    s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.error = QString::fromUtf8(p.readAllStandardError());
    return s;
}

// Today's year on the database's clock.
int AnioDeHoy(const QString& texto) {
    adodb::Connection cn;
    return cn.Open(texto).ok() ? schema::HoyEnLaBase(cn).year() : -1;
}

int Contar(const QString& texto, const QString& sql) {
    adodb::Connection cn;
    if (!cn.Open(texto).ok()) return -1;
    adodb::Recordset rs;
    if (!rs.Open(sql, &cn).ok() || rs.EOF()) return -1;
    return rs.Value(0L).toInt();
}

bool Ejecuta(const QString& texto, const QString& sql) {
    adodb::Connection cn;
    return cn.Open(texto).ok() && cn.Execute(sql).ok();
}

// A new demo is dated on the day it is made (today on the database's clock,
// or yesterday's when it was made just before midnight): its open account
// and its last sale are on that day, which the cash opening proposes; its
// reservations fall in the weeks the Reservas tab shows; its operating-date
// range runs three years past it.
void CompruebaFechadaHoy(const QString& texto) {
    adodb::Connection cn;
    ASSERT_TRUE(cn.Open(texto).ok());
    const QDate hoy = schema::HoyEnLaBase(cn);
    ASSERT_TRUE(hoy.isValid());
    const auto fecha = [&](const QString& sql) {
        adodb::Recordset rs;
        if (!rs.Open(sql, &cn).ok() || rs.EOF()) return QDate();
        const QVariant v = rs.Value(0L);
        return v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date()
                                                          : QDate::fromString(v.toString().left(10), Qt::ISODate);
    };
    const QDate dia = fecha(QStringLiteral("SELECT FHOPERATIVA FROM H_MV_HABITACION WHERE IDHABITACION = '   5'"));
    EXPECT_TRUE(dia == hoy || dia == hoy.addDays(-1)) << dia.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(fecha(QStringLiteral("SELECT MAX(FECHA) FROM V_MV_CPTE WHERE TC IN ('TK', 'TKFC', 'FP', 'FC')")), dia);
    for (const char* reserva : {"2", "3"}) {
        const QDate desde = fecha(QStringLiteral("SELECT FechaHoraDesde FROM H_RESERVAS WHERE IdReserva = ") + QLatin1String(reserva));
        EXPECT_GT(desde, dia) << reserva;
        EXPECT_LE(desde, dia.addDays(30)) << reserva;
    }
    EXPECT_EQ(fecha(QStringLiteral("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'FECHAOPERHASTA'")),
              QDate(dia.year() + 3, 12, 31));
}

// The demo's own data on a demo database made with `args` and reached
// through `texto`: the set menu at the reduced rate, final prices, the
// demo users' password, the sales receipt books' letter C and the wine's
// balance equal to its lots' sum. A demo of a version before them gets them from the
// tool's upgrade; a demo at the program's version keeps the operator's
// choices (its users without a password still get the demo's); a hotel's
// own database (another business unit) that the tool brings up gets the
// schema alone, and keeps its article, its configuration and its users.
void CompruebaDatosDelDemo(const QString& texto, const QStringList& args) {
    const auto tasa = [&] {
        adodb::Connection cn;
        adodb::Recordset rs;
        if (!cn.Open(texto).ok() || !rs.Open(QStringLiteral("SELECT TASAIVA FROM V_MA_ARTICULOS WHERE IDARTICULO = "
                                                             "'RES001'"), &cn).ok() || rs.EOF())
            return -1.0;
        return rs.Value(0L).toDouble();
    };
    ASSERT_EQ(tasa(), 10.5);  // a new demo
    const QString percepcionDelCliente = QStringLiteral(
        "SELECT COUNT(*) FROM MA_CUENTASADIC a JOIN V_TA_PERCEPCION p ON p.IdPercepcion = a.RETIBR_IDRETENCION WHERE "
        "a.CODIGO = '112010003' AND p.Porcentaje = 3");
    ASSERT_EQ(Contar(texto, percepcionDelCliente), 1);
    const struct {
        const char* caso;
        const char* cuit;     // the business unit's
        int version;          // 0: the program's
        double tasa;          // RES001's after the tool's run
        const char* finales;  // PreciosFinales after the run
        bool clave;           // admin and operador have the demo's password after the run
        bool sinPercepcion;   // the database comes without the demo's perception
        int percepcion;       // 112010003 bears the demo's perception after the run
        int librosC;          // sales receipt books holding letter C after the run (of 5)
        int vino;             // BAR007's balance in the general deposit after the run (its lots hold 9)
    } casos[] = {{"demo de la version 4", "30712345671", 4, 10.5, "SI", true, false, 1, 5, 9},
                 {"demo de la version 5", "30712345671", 5, 10.5, "NO", true, false, 1, 5, 9},
                 {"demo al dia", "30712345671", 0, 21, "NO", true, false, 1, 5, -2},
                 {"demo de antes de la percepcion", "30712345671", 0, 21, "NO", true, true, 1, 5, -2},
                 {"base de un hotel", "30999999993", 4, 21, "NO", false, true, 0, 0, -2}};
    // The sales receipt books as a demo made before they held letter C.
    const QString librosSinC = QStringLiteral(
        "UPDATE V_TA_CPTE SET Letras = CASE WHEN LTRIM(RTRIM(CODIGO)) = 'TK' THEN 'BAE' ELSE 'ABE' END, "
        "C_SUC_DEFAULT = NULL, C_ULTIMO_NRO = NULL, C_NRO_DESDE = NULL, C_NRO_HASTA = NULL WHERE LTRIM(RTRIM(CODIGO)) "
        "IN ('FC', 'NC', 'ND', 'TK', 'TKFC')");
    const QString impresionSinC = QStringLiteral("DELETE FROM TA_CONFIG_IMP_CPTE WHERE LETRA = 'C'");
    const QString impresionC = QStringLiteral(
        "SELECT COUNT(*) FROM TA_CONFIG_IMP_CPTE WHERE LETRA = 'C' AND LTRIM(RTRIM(TC)) IN ('FC', 'NC', 'ND', 'TK', "
        "'TKFC') AND DESTINODEFAULT = 'Controlador Fiscal:'");
    const QString librosConC = QStringLiteral(
        "SELECT COUNT(*) FROM V_TA_CPTE WHERE LTRIM(RTRIM(CODIGO)) IN ('FC', 'NC', 'ND', 'TK', 'TKFC') AND Letras LIKE "
        "'%C%' AND C_SUC_DEFAULT = 1 AND C_ULTIMO_NRO = 0 AND C_NRO_DESDE = 1 AND C_NRO_HASTA = 99999999");
    ASSERT_EQ(Contar(texto, librosConC), 5);  // a new demo
    ASSERT_EQ(Contar(texto, impresionC), 5);
    const QString vino = QStringLiteral("SELECT CONVERT(INT, STOCK) FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = 'BAR007' AND "
                                        "EQUIVALENCIA = 'UN' AND IDDEPOSITO = '   1'");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ASSERT_TRUE(Ejecuta(texto, QStringLiteral("UPDATE V_MA_ARTICULOS SET TASAIVA = 21 WHERE IDARTICULO = 'RES001'")));
        // As a demo made before its lots' balances left it after two bottles sold.
        ASSERT_TRUE(Ejecuta(texto, QStringLiteral("UPDATE STK_SALDOS_UNIDADES SET STOCK = -2 WHERE IDARTICULO = "
                                                  "'BAR007' AND IDDEPOSITO = '   1'")));
        ASSERT_TRUE(Ejecuta(texto, QStringLiteral("UPDATE V_TA_UNIDADNEGOCIO SET CUIT = '%1'").arg(QLatin1String(c.cuit))));
        ASSERT_TRUE(Ejecuta(texto, QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = 'NO' WHERE Clave = 'PreciosFinales'")));
        ASSERT_TRUE(Ejecuta(texto, QStringLiteral("UPDATE TA_USUARIOS SET Password = NULL WHERE NOMBRE IN ('admin', "
                                                  "'operador')")));
        ASSERT_TRUE(Ejecuta(texto, librosSinC));
        ASSERT_TRUE(Ejecuta(texto, impresionSinC));
        if (c.sinPercepcion) {
            ASSERT_TRUE(Ejecuta(texto, QStringLiteral("DELETE FROM V_TA_PERCEPCION")));
            ASSERT_TRUE(Ejecuta(texto, QStringLiteral("UPDATE MA_CUENTASADIC SET RETIBR_IDRETENCION = NULL")));
        }
        if (c.version > 0) {
            ASSERT_TRUE(Ejecuta(texto, QStringLiteral("UPDATE SCHEMA_VERSION SET Version = %1, Huella = 'anterior'")
                                           .arg(c.version)));
        }
        // Years that ended long before today: the demo's move on to three
        // years after today (on the database's clock, read on both sides
        // of the run), a hotel's stay.
        ASSERT_TRUE(Ejecuta(texto, QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = '2003-12-31 23:59:59' WHERE "
                                                  "Clave = 'FECHAOPERHASTA'")));
        const int antes = AnioDeHoy(texto);
        const Salida s = Correr(args);
        ASSERT_EQ(s.codigo, 0) << s.error.toStdString();
        const int despues = AnioDeHoy(texto);
        const int hasta = Contar(texto, QStringLiteral("SELECT CONVERT(INT, SUBSTRING(Valor, 1, 4)) FROM TA_CONFIGURACION "
                                                       "WHERE Clave = 'FECHAOPERHASTA'"));
        if (QLatin1String(c.cuit) == QLatin1String("30712345671"))
            EXPECT_TRUE(hasta == antes + 3 || hasta == despues + 3) << hasta;
        else
            EXPECT_EQ(hasta, 2003);
        EXPECT_EQ(tasa(), c.tasa);
        EXPECT_EQ(Contar(texto, QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave = 'PreciosFinales' AND "
                                               "Valor = '%1'")
                                    .arg(QLatin1String(c.finales))),
                  1);
        EXPECT_EQ(Contar(texto, QStringLiteral("SELECT COUNT(*) FROM TA_USUARIOS WHERE NOMBRE IN ('admin', 'operador') "
                                               "AND Password = '1F72B50E'")),
                  c.clave ? 2 : 0);
        EXPECT_EQ(Contar(texto, QStringLiteral("SELECT COUNT(*) FROM TA_USUARIOS WHERE NOMBRE IN ('admin', 'operador') "
                                               "AND Password IS NULL")),
                  c.clave ? 0 : 2);
        EXPECT_EQ(Contar(texto, percepcionDelCliente), c.percepcion);
        EXPECT_EQ(Contar(texto, librosConC), c.librosC);
        EXPECT_EQ(Contar(texto, impresionC), c.librosC);
        EXPECT_EQ(Contar(texto, vino), c.vino);
        EXPECT_EQ(Contar(texto, QStringLiteral("SELECT MAX(Version) FROM SCHEMA_VERSION")),
                  schema::Definicion::Incorporada().Version());
    }
    // With the demo's perception in place the customer keeps the operator's
    // choice: one that no longer bears it stays so.
    ASSERT_TRUE(Ejecuta(texto, QStringLiteral("UPDATE V_TA_UNIDADNEGOCIO SET CUIT = '30712345671'")));
    ASSERT_EQ(Correr(args).codigo, 0);
    ASSERT_EQ(Contar(texto, percepcionDelCliente), 1);
    ASSERT_TRUE(Ejecuta(texto, QStringLiteral("UPDATE MA_CUENTASADIC SET RETIBR_IDRETENCION = NULL WHERE CODIGO = "
                                              "'112010003'")));
    ASSERT_EQ(Correr(args).codigo, 0);
    EXPECT_EQ(Contar(texto, percepcionDelCliente), 0);
}

TEST(RecepcionDemo, CreaActualizaYRehaceLaBaseSqlite) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ruta = dir.filePath(QStringLiteral("datos/demo.db"));
    const QString texto = QStringLiteral("Server=SQLITE;Database=") + ruta;

    Salida s = Correr({QStringLiteral("--sqlite"), ruta});
    ASSERT_EQ(s.codigo, 0) << s.error.toStdString();
    // The folder and the database it made are its user's alone.
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("datos"))).permissions() & 0x7077,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(QFileInfo(ruta).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    const int habitaciones = Contar(texto, QStringLiteral("SELECT COUNT(*) FROM H_MA_HABITACIONES"));
    EXPECT_GT(habitaciones, 0);
    CompruebaFechadaHoy(texto);

    // A second run keeps what the database holds. A demo of a version made
    // before its prices were declared final has them declared by the
    // upgrade; at the program's version the operator's choice stays, run
    // after run.
    const auto ejecuta = [&](const QString& sql) {
        adodb::Connection cn;
        return cn.Open(texto).ok() && cn.Execute(sql).ok();
    };
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('PRUEBA_DEMO', 'SI')")));
    const struct {
        const char* caso;
        bool anterior;      // the demo records the version before final prices
        const char* valor;  // PreciosFinales after the run
    } corridas[] = {{"demo anterior", true, "SI"}, {"elegido por el operador", false, "NO"},
                    {"otra corrida", false, "NO"}};
    for (const auto& c : corridas) {
        SCOPED_TRACE(c.caso);
        ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = 'NO' WHERE Clave = 'PreciosFinales'")));
        if (c.anterior) {
            ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE SCHEMA_VERSION SET Version = 4, Huella = 'anterior'")));
        }
        s = Correr({QStringLiteral("--sqlite"), ruta});
        ASSERT_EQ(s.codigo, 0) << s.error.toStdString();
        EXPECT_EQ(Contar(texto, QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave = 'PRUEBA_DEMO'")), 1);
        EXPECT_EQ(Contar(texto, QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave = 'PreciosFinales' AND "
                                               "Valor = '%1'")
                                    .arg(QString::fromLatin1(c.valor))),
                  1);
        EXPECT_EQ(Contar(texto, QStringLiteral("SELECT MAX(Version) FROM SCHEMA_VERSION")),
                  schema::Definicion::Incorporada().Version());
    }

    // --rebuild starts again from the demo rows alone.
    s = Correr({QStringLiteral("--sqlite"), ruta, QStringLiteral("--rebuild")});
    ASSERT_EQ(s.codigo, 0) << s.error.toStdString();
    EXPECT_EQ(Contar(texto, QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave = 'PRUEBA_DEMO'")), 0);
    EXPECT_EQ(Contar(texto, QStringLiteral("SELECT COUNT(*) FROM H_MA_HABITACIONES")), habitaciones);

    CompruebaDatosDelDemo(texto, {QStringLiteral("--sqlite"), ruta});
}

TEST(RecepcionDemo, RechazaArgumentosYNombresInvalidos) {
    const struct {
        QStringList args;
        int codigo;
    } casos[] = {
        {{}, 2},
        {{QStringLiteral("--sqlite")}, 2},
        {{QStringLiteral("--otro")}, 2},
        {{QStringLiteral("--pg"), QStringLiteral("host=127.0.0.1")}, 2},
        {{QStringLiteral("--sqlite"), QStringLiteral("a.db"), QStringLiteral("--pg"), QStringLiteral("host=x"), QStringLiteral("--db"), QStringLiteral("d")}, 2},
        {{QStringLiteral("--pg"), QStringLiteral("host=127.0.0.1"), QStringLiteral("--db"), QStringLiteral("x; DROP DATABASE postgres")}, 2},
        // A station without a fiscal printer has its settings in a database
        // and no fiscal printer's point of sale; a queue is named only for it,
        // and only as CUPS names one.
        {{QStringLiteral("--sin-fiscal")}, 2},
        {{QStringLiteral("--estacion"), QStringLiteral("d"), QStringLiteral("--sin-fiscal")}, 2},
        {{QStringLiteral("--sqlite"), QStringLiteral("a.db"), QStringLiteral("--estacion"), QStringLiteral("d"),
          QStringLiteral("--sin-fiscal"), QStringLiteral("--punto-de-venta"), QStringLiteral("3")}, 2},
        {{QStringLiteral("--sqlite"), QStringLiteral("a.db"), QStringLiteral("--impresora"), QStringLiteral("PDF")}, 2},
        {{QStringLiteral("--sqlite"), QStringLiteral("a.db"), QStringLiteral("--sin-fiscal"), QStringLiteral("--impresora"),
          QStringLiteral("Mi cola")}, 2},
        {{QStringLiteral("--sqlite"), QStringLiteral("a.db"), QStringLiteral("--sin-fiscal"), QStringLiteral("--impresora"),
          QStringLiteral("PDF|cups-pdf:/")}, 2},
        // A register goes with its user, into a database.
        {{QStringLiteral("--sqlite"), QStringLiteral("a.db"), QStringLiteral("--caja"), QStringLiteral("3")}, 2},
        {{QStringLiteral("--sqlite"), QStringLiteral("a.db"), QStringLiteral("--usuario"), QStringLiteral("operador")}, 2},
        {{QStringLiteral("--sqlite"), QStringLiteral("a.db"), QStringLiteral("--caja"), QStringLiteral("0"),
          QStringLiteral("--usuario"), QStringLiteral("operador")}, 2},
        {{QStringLiteral("--estacion"), QStringLiteral("d"), QStringLiteral("--caja"), QStringLiteral("3"),
          QStringLiteral("--usuario"), QStringLiteral("operador")}, 2},
        // A setting is CLAVE=VALOR, a key of letters, digits and underscores, into a database.
        {{QStringLiteral("--sqlite"), QStringLiteral("a.db"), QStringLiteral("--configurar"), QStringLiteral("=1")}, 2},
        {{QStringLiteral("--sqlite"), QStringLiteral("a.db"), QStringLiteral("--configurar"), QStringLiteral("TPV_CUENTADIF")}, 2},
        {{QStringLiteral("--sqlite"), QStringLiteral("a.db"), QStringLiteral("--configurar"), QStringLiteral("A' OR 1=1")}, 2},
        {{QStringLiteral("--estacion"), QStringLiteral("d"), QStringLiteral("--configurar"), QStringLiteral("A=1")}, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(Correr(c.args).codigo, c.codigo);
    }
}

// The test server's connection parameters (RECEPCION_TEST_PG), with libpq's defaults.
QMap<QString, QString> ClavesPgDemo() {
    QMap<QString, QString> k{{QStringLiteral("host"), QStringLiteral("127.0.0.1")},
                             {QStringLiteral("port"), QStringLiteral("5432")},
                             {QStringLiteral("user"), QStringLiteral("postgres")}};
    for (const QString& par : qEnvironmentVariable("RECEPCION_TEST_PG").split(QLatin1Char(' '), Qt::SkipEmptyParts))
        k[par.section(QLatin1Char('='), 0, 0).toLower()] = par.section(QLatin1Char('='), 1);
    return k;
}

// The database of one engine for a test that makes it with the tool: the
// tool's arguments for it and the connection text that reaches it.
struct BaseDelMotor {
    QStringList args;
    QString texto;
};
BaseDelMotor BaseDe(const std::string& motor, const QString& archivo, const QString& nombre) {
    if (motor != "postgres")
        return {{QStringLiteral("--sqlite"), archivo}, QStringLiteral("Server=SQLITE;Database=") + archivo};
    const auto k = ClavesPgDemo();
    return {{QStringLiteral("--pg"), qEnvironmentVariable("RECEPCION_TEST_PG"), QStringLiteral("--db"), nombre},
            QStringLiteral("Server=pg:%1:%2;Database=%3;User ID=%4;Password=%5")
                .arg(k[QStringLiteral("host")], k[QStringLiteral("port")], nombre, k[QStringLiteral("user")],
                     k[QStringLiteral("password")])};
}

void BorraBasePg(const QString& base) {
    {
        const auto k = ClavesPgDemo();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("recepcion-demo-borra"));
        db.setHostName(k[QStringLiteral("host")]);
        db.setPort(k[QStringLiteral("port")].toInt());
        db.setUserName(k[QStringLiteral("user")]);
        db.setPassword(k[QStringLiteral("password")]);
        db.setDatabaseName(QStringLiteral("postgres"));
        if (db.open()) QSqlQuery(db).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + base + QStringLiteral(" WITH (FORCE)"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("recepcion-demo-borra"));
}

// The station's records of a station file: the model (Printers.Fis) or the
// printer's name (Comanderas.cfg) of each record of `estacion`.
template <class R>
QStringList RegistrosDe(const QString& archivo, const QString& estacion, int campo) {
    QStringList r;
    for (const QByteArray& b : platform::lib::ArchivoRegistros(archivo, R::Largo).LeeTodos()) {
        const QStringList c = R::Formato().Separa(b);
        if (platform::lib::TextoCampoFijo(c.value(R::Estacion)).compare(estacion, Qt::CaseInsensitive) == 0)
            r << platform::lib::TextoCampoFijo(c.value(campo));
    }
    return r;
}

class SinImpresoraFiscal : public ::testing::TestWithParam<std::string> {};

// A station without a fiscal printer set up by the tool on a fresh demo,
// every path relative to the working folder: its own print settings send
// every type and letter that the settings for every station send to the
// fiscal printer to the PDF queue; its data folder gets the kitchen
// printers and a printer file whose record for it names no model, which a
// later --estacion (as ./run runs it) leaves so. Run again with another
// queue, it moves the station's printed types there and keeps what the
// operator sent elsewhere; a folder that gives the station a fiscal printer
// is refused with nothing written.
TEST_P(SinImpresoraFiscal, LaEstacionQuedaConSuImpresionYSusArchivos) {
    if (GetParam() == "postgres" && qEnvironmentVariable("RECEPCION_TEST_PG").isEmpty())
        GTEST_SKIP() << "no PostgreSQL server for the tests";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = QStringLiteral("recepcion_demo_sin_fiscal_%1").arg(QCoreApplication::applicationPid());
    BaseDelMotor b = BaseDe(GetParam(), QStringLiteral("datos/demo.db"), base);
    if (GetParam() != "postgres") b.texto = QStringLiteral("Server=SQLITE;Database=") + dir.filePath(QStringLiteral("datos/demo.db"));
    struct Borra {
        QString base;
        ~Borra() {
            if (!base.isEmpty()) BorraBasePg(base);
        }
    } borra{GetParam() == "postgres" ? base : QString()};
    const QString estacion = platform::lib::Estacion::EquipoUsuario();
    const QString esta = QStringLiteral("USUARIO = '%1'").arg(QString(estacion).replace('\'', QStringLiteral("''")));
    const QString alFiscal = QStringLiteral(
        "SELECT COUNT(*) FROM TA_CONFIG_IMP_CPTE WHERE USUARIO IS NULL AND DESTINODEFAULT = 'Controlador Fiscal:'");

    Salida s = Correr(b.args + QStringList{QStringLiteral("--rebuild"), QStringLiteral("--estacion"), QStringLiteral("datos"),
                                           QStringLiteral("--sin-fiscal")},
                      dir.path());
    ASSERT_EQ(s.codigo, 0) << s.error.toStdString();
    const int fiscales = Contar(b.texto, alFiscal);
    ASSERT_GT(fiscales, 0);
    EXPECT_EQ(Contar(b.texto, QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_IMP_CPTE WHERE ") + esta), fiscales);
    // One row of its own for each type and letter that goes to the fiscal printer, on the queue.
    EXPECT_EQ(Contar(b.texto, QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_IMP_CPTE s JOIN TA_CONFIG_IMP_CPTE g ON "
                                             "g.TC = s.TC AND g.LETRA = s.LETRA AND g.USUARIO IS NULL AND "
                                             "g.DESTINODEFAULT = 'Controlador Fiscal:' WHERE s.DESTINODEFAULT = "
                                             "'Impresora' AND s.IMPRESORA = 'PDF' AND s.CANTCOPIAS = g.CANTCOPIAS AND s.")
                                  + esta),
              fiscales);
    // The demo's own vouchers and the settings of every station stay.
    EXPECT_GT(Contar(b.texto, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TK'")), 0);
    EXPECT_EQ(Contar(b.texto, alFiscal), fiscales);

    const QString carpeta = dir.filePath(QStringLiteral("datos"));
    const QString fis = carpeta + QLatin1Char('/') + QLatin1String(stationfiles::RegistroImpresoraFiscal::Archivo);
    const QString ini = carpeta + QLatin1Char('/') + platform::lib::ArchivoIni::ArchivoEstacion();
    using Fiscal = stationfiles::RegistroImpresoraFiscal;
    using Comandera = stationfiles::RegistroComandera;
    EXPECT_EQ(RegistrosDe<Fiscal>(fis, estacion, Fiscal::Modelo), QStringList{QString()});
    EXPECT_EQ(RegistrosDe<Comandera>(carpeta + QLatin1Char('/') + QLatin1String(Comandera::Archivo), estacion,
                                     Comandera::NombreComandera),
              (QStringList{QStringLiteral("COCINA"), QStringLiteral("BAR")}));
    EXPECT_EQ(platform::lib::ArchivoIni::LeeIni(ini, QStringLiteral("Comanderas"), QStringLiteral("COM2")),
              QStringLiteral("comanda-COCINA.txt"));
    EXPECT_EQ(platform::lib::ArchivoIni::LeeIni(ini, QStringLiteral("ImpresoraFiscal"), QStringLiteral("COM1")), QString());
    EXPECT_EQ(QFileInfo(carpeta).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // As ./run runs it on that folder: the station keeps no fiscal printer.
    s = Correr(b.args + QStringList{QStringLiteral("--estacion"), QStringLiteral("datos")}, dir.path());
    ASSERT_EQ(s.codigo, 0) << s.error.toStdString();
    EXPECT_EQ(RegistrosDe<Fiscal>(fis, estacion, Fiscal::Modelo), QStringList{QString()});

    // Another queue; a type the operator sent to the screen stays there.
    ASSERT_TRUE(Ejecuta(b.texto, QStringLiteral("UPDATE TA_CONFIG_IMP_CPTE SET DESTINODEFAULT = 'Pantalla' WHERE TC = "
                                                "'FC' AND LETRA = 'A' AND ") + esta));
    s = Correr(b.args + QStringList{QStringLiteral("--sin-fiscal"), QStringLiteral("--impresora"), QStringLiteral("Oficina")},
               dir.path());
    ASSERT_EQ(s.codigo, 0) << s.error.toStdString();
    EXPECT_EQ(Contar(b.texto, QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_IMP_CPTE WHERE ") + esta), fiscales);
    EXPECT_EQ(Contar(b.texto, QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_IMP_CPTE WHERE DESTINODEFAULT = 'Impresora' "
                                             "AND IMPRESORA = 'Oficina' AND ") + esta),
              fiscales - 1);
    EXPECT_EQ(Contar(b.texto, QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_IMP_CPTE WHERE DESTINODEFAULT = 'Pantalla' "
                                             "AND TC = 'FC' AND LETRA = 'A' AND ") + esta),
              1);

    // A folder where the station has its fiscal printer.
    s = Correr({QStringLiteral("--estacion"), QStringLiteral("fiscal")}, dir.path());
    ASSERT_EQ(s.codigo, 0) << s.error.toStdString();
    const QString fisFiscal = dir.filePath(QStringLiteral("fiscal/")) + QLatin1String(Fiscal::Archivo);
    ASSERT_EQ(RegistrosDe<Fiscal>(fisFiscal, estacion, Fiscal::Modelo).size(), 1);
    ASSERT_TRUE(Ejecuta(b.texto, QStringLiteral("DELETE FROM TA_CONFIG_IMP_CPTE WHERE ") + esta));
    s = Correr(b.args + QStringList{QStringLiteral("--estacion"), QStringLiteral("fiscal"), QStringLiteral("--sin-fiscal")},
               dir.path());
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.error.contains(QStringLiteral("fiscal printer"))) << s.error.toStdString();
    EXPECT_FALSE(RegistrosDe<Fiscal>(fisFiscal, estacion, Fiscal::Modelo).value(0).isEmpty());
    EXPECT_EQ(Contar(b.texto, QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_IMP_CPTE WHERE ") + esta), 0);
}

class CajaDeUsuario : public ::testing::TestWithParam<std::string> {};

// A second station's register, on a database file as on a server: the tool
// adds register 3 and gives it to the user "operador", whose station then
// works it; run again it changes nothing more. The register the cash
// closings transfer to (the demo's 2) and a user the database does not know
// are refused with nothing written.
TEST_P(CajaDeUsuario, LaSegundaEstacionTrabajaSuCaja) {
    if (GetParam() == "postgres" && qEnvironmentVariable("RECEPCION_TEST_PG").isEmpty())
        GTEST_SKIP() << "no PostgreSQL server for the tests";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = QStringLiteral("recepcion_demo_caja_%1").arg(QCoreApplication::applicationPid());
    const BaseDelMotor b = BaseDe(GetParam(), dir.filePath(QStringLiteral("demo.db")), base);
    struct Borra {
        QString base;
        ~Borra() {
            if (!base.isEmpty()) BorraBasePg(base);
        }
    } borra{GetParam() == "postgres" ? base : QString()};
    Salida s = Correr(b.args + QStringList{QStringLiteral("--rebuild")});
    ASSERT_EQ(s.codigo, 0) << s.error.toStdString();
    const auto caja = [&](const char* usuario) {
        return Contar(b.texto, QStringLiteral("SELECT COUNT(*) FROM TA_USUARIOS WHERE NOMBRE = '%1' AND IdCaja = '   3'")
                                   .arg(QLatin1String(usuario)));
    };
    const QString tres = QStringLiteral(
        "SELECT COUNT(*) FROM V_TA_CAJAS WHERE IDCAJAS = '   3' AND DESCRIPCION = 'Caja 3' AND UNIDADNEGOCIO = '   1'");
    for (int vez = 0; vez < 2; ++vez) {
        s = Correr(b.args + QStringList{QStringLiteral("--caja"), QStringLiteral("3"), QStringLiteral("--usuario"),
                                        QStringLiteral("operador")});
        ASSERT_EQ(s.codigo, 0) << s.error.toStdString();
        EXPECT_EQ(Contar(b.texto, tres), 1);
        EXPECT_EQ(caja("operador"), 1);
        EXPECT_EQ(caja("admin"), 0);
    }
    const struct {
        const char* caja;
        const char* usuario;
        const char* error;
    } rechazos[] = {{"2", "operador", "TPV_CAJADESTINO"}, {"4", "nadie", "no user nadie"}};
    for (const auto& r : rechazos) {
        SCOPED_TRACE(r.caja);
        s = Correr(b.args + QStringList{QStringLiteral("--caja"), QLatin1String(r.caja), QStringLiteral("--usuario"),
                                        QLatin1String(r.usuario)});
        EXPECT_EQ(s.codigo, 1);
        EXPECT_TRUE(s.error.contains(QLatin1String(r.error))) << s.error.toStdString();
        EXPECT_EQ(caja("operador"), 1);
        EXPECT_EQ(Contar(b.texto, QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS")), 3);
    }
}

class ConfiguracionDelHotel : public ::testing::TestWithParam<std::string> {};

// The hotel's settings through the tool, on a database file as on a server:
// a key the demo has is changed, a missing one is added, a value with an
// apostrophe is stored as typed, and the tool says what each key was. A
// path or name that reaches no database is refused for a setting and for a
// register alike, and no demo is made there.
TEST_P(ConfiguracionDelHotel, FijaLasClavesDeUnaBaseExistente) {
    if (GetParam() == "postgres" && qEnvironmentVariable("RECEPCION_TEST_PG").isEmpty())
        GTEST_SKIP() << "no PostgreSQL server for the tests";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = QStringLiteral("recepcion_demo_cfg_%1").arg(QCoreApplication::applicationPid());
    const QString archivo = dir.filePath(QStringLiteral("demo.db"));
    const BaseDelMotor b = BaseDe(GetParam(), archivo, base);
    struct Borra {
        QString base;
        ~Borra() {
            if (!base.isEmpty()) BorraBasePg(base);
        }
    } borra{GetParam() == "postgres" ? base : QString()};

    // Nothing there yet: refused, and nothing made.
    const BaseDelMotor falta = BaseDe(GetParam(), dir.filePath(QStringLiteral("dmeo.db")), base + QStringLiteral("_x"));
    for (const QStringList& pedido : {QStringList{QStringLiteral("--configurar"), QStringLiteral("TPV_CUENTADIF=1")},
                                      QStringList{QStringLiteral("--caja"), QStringLiteral("3"), QStringLiteral("--usuario"),
                                                  QStringLiteral("operador")}}) {
        SCOPED_TRACE(pedido.join(QLatin1Char(' ')).toStdString());
        const Salida s = Correr(falta.args + pedido);
        EXPECT_EQ(s.codigo, 1);
        EXPECT_TRUE(s.error.contains(QStringLiteral("does not exist"))) << s.error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("dmeo.db"))));
        EXPECT_EQ(Contar(falta.texto, QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION")), -1);
    }

    Salida s = Correr(b.args + QStringList{QStringLiteral("--rebuild")});
    ASSERT_EQ(s.codigo, 0) << s.error.toStdString();
    const auto valor = [&](const char* clave) {
        adodb::Connection cn;
        if (!cn.Open(b.texto).ok()) return QStringLiteral("<no abre>");
        adodb::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = '%1'").arg(QLatin1String(clave)), &cn).ok())
            return QStringLiteral("<error>");
        return rs.EOF() ? QStringLiteral("<sin filas>") : rs.Value(0L).toString();
    };
    QProcess p;
    p.start(QStringLiteral(RECEPCION_DEMO_TOOL),
            b.args + QStringList{QStringLiteral("--configurar"), QStringLiteral("tpv_cuentadif=431010001"),
                                 QStringLiteral("--configurar"), QStringLiteral("CLAVE_DE_PRUEBA=D'Angelo")});
    ASSERT_TRUE(p.waitForFinished(300000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString dicho = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(dicho.contains(QStringLiteral("tpv_cuentadif = \"431010001\" (was \""))) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(QStringLiteral("CLAVE_DE_PRUEBA = \"D'Angelo\" (was missing)"))) << dicho.toStdString();
    EXPECT_EQ(valor("TPV_CUENTADIF"), QStringLiteral("431010001"));
    EXPECT_EQ(valor("CLAVE_DE_PRUEBA"), QStringLiteral("D'Angelo"));
    EXPECT_EQ(Contar(b.texto, QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave = 'TPV_CUENTADIF'")), 1);

    // A value over the column's width is refused and the key keeps its value.
    s = Correr(b.args + QStringList{QStringLiteral("--configurar"), QStringLiteral("TPV_CUENTADIF=") + QString(300, u'9')});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.error.contains(QStringLiteral("TPV_CUENTADIF"))) << s.error.toStdString();
    EXPECT_EQ(valor("TPV_CUENTADIF"), QStringLiteral("431010001"));
}

INSTANTIATE_TEST_SUITE_P(Motores, ConfiguracionDelHotel, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

INSTANTIATE_TEST_SUITE_P(Motores, CajaDeUsuario, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

INSTANTIATE_TEST_SUITE_P(Motores, SinImpresoraFiscal, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

TEST(RecepcionDemo, CargaLaBaseEnPostgres) {
    const QString pg = qEnvironmentVariable("RECEPCION_TEST_PG");
    const auto engines = testsupport::Engines();
    if (pg.isEmpty() || std::find(engines.begin(), engines.end(), "postgres") == engines.end())
        GTEST_SKIP() << "no PostgreSQL server for the tests";
    const QString base = QStringLiteral("recepcion_demo_test_%1").arg(QCoreApplication::applicationPid());
    Salida s = Correr({QStringLiteral("--pg"), pg, QStringLiteral("--db"), base, QStringLiteral("--rebuild")});
    EXPECT_EQ(s.codigo, 0) << s.error.toStdString();

    const QString texto = BaseDe("postgres", QString(), base).texto;
    EXPECT_GT(Contar(texto, QStringLiteral("SELECT COUNT(*) FROM H_MA_HABITACIONES")), 0);
    CompruebaFechadaHoy(texto);
    CompruebaDatosDelDemo(texto, {QStringLiteral("--pg"), pg, QStringLiteral("--db"), base});
    BorraBasePg(base);
}

}  // namespace
