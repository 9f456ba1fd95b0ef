// recepcion-demo: the demo hotel's database.
//
//   recepcion-demo --sqlite PATH [--rebuild] [--estacion DIR [--punto-de-venta N]]
//   recepcion-demo --pg "host=H port=P user=U [password=W]" --db NAME [--rebuild] [--estacion DIR [--punto-de-venta N]]
//   recepcion-demo --estacion DIR [--punto-de-venta N]
//   recepcion-demo (--sqlite PATH | --pg ... --db NAME) [--rebuild] [--estacion DIR] --sin-fiscal [--impresora COLA]
//   recepcion-demo (--sqlite PATH | --pg ... --db NAME) ... --caja N --usuario NOMBRE
//   recepcion-demo (--sqlite PATH | --pg ... --db NAME) ... --configurar CLAVE=VALOR [--configurar ...]
//
// A missing database is created with the schema, the demo rows and the demo
// days of vouchers (made by the program's own close and charge), dated
// around the day it is made (today on the database's clock); an
// existing one is brought up to the program's schema, keeping its rows (the
// demo's own rows change only in the demo hotel's database); --rebuild drops it and creates it again. --estacion writes this station's
// printer files (Printers.Fis, Comanderas.cfg) into the data folder DIR when
// they are missing; existing ones are kept. --punto-de-venta sets the point
// of sale of that station's fiscal printer (default 2): a second station on
// the same database takes another one (3), so that the two printers never
// propose the same ticket number. --sin-fiscal sets this station up without
// a fiscal printer: its own print settings in the database send its sales
// vouchers through the report engine to the CUPS queue COLA (default "PDF"),
// and --estacion writes it the kitchen printers' files and no fiscal printer.
// --caja N --usuario NOMBRE gives the user NOMBRE the cash register N
// (added when the database has none of that number), so that a station that
// logs in as that user works register N; the register the cash closings
// transfer to (TPV_CAJADESTINO) is refused. --configurar sets a key of the
// hotel's settings (TA_CONFIGURACION), adding it when missing. --caja and
// --configurar change a database that exists: without --rebuild, a path or
// name that reaches none is refused rather than made into a new demo.
// Relative paths are taken from the working folder.
#include "schema/esquema.h"  // first: it clears the C library's EOF macro

#include "database/db_dll.h"
#include "platform/lib/estacion.h"
#include "stationfiles/estaciondemo.h"
#include "tools/cajausuario.h"
#include "tools/comprobantesdemo.h"
#include "tools/configuracion.h"
#include "tools/estacionsinfiscal.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {

QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

int Uso() {
    err() << "use: recepcion-demo --sqlite PATH [--rebuild] [--estacion DIR [--punto-de-venta N]]\n"
             "     recepcion-demo --pg \"host=H port=P user=U [password=W]\" --db NAME [--rebuild] [--estacion DIR "
             "[--punto-de-venta N]]\n"
             "     recepcion-demo --estacion DIR [--punto-de-venta N]\n"
             "     recepcion-demo (--sqlite PATH | --pg CONNINFO --db NAME) [--rebuild] [--estacion DIR] --sin-fiscal "
             "[--impresora COLA]\n"
             "     recepcion-demo (--sqlite PATH | --pg CONNINFO --db NAME) ... --caja N --usuario NOMBRE\n"
             "     recepcion-demo (--sqlite PATH | --pg CONNINFO --db NAME) ... --configurar CLAVE=VALOR "
             "[--configurar CLAVE=VALOR ...]\n";
    err().flush();
    return 2;
}

int Fallo(const QString& que, const adodb::Status& st) {
    err() << "recepcion-demo: " << que << ": " << st.Description << "\n";
    err().flush();
    return 1;
}

// Whether the database is the demo hotel's: its business unit as the demo
// made it. The tool also brings up a hotel's own database (its schema
// alone): the demo's own rows (its users, its configuration, its articles)
// change only on the demo.
adodb::Status EsLaDemo(adodb::Connection& cn, bool& demo) {
    adodb::Recordset rs;
    const adodb::Status st = rs.Open(QStringLiteral("SELECT COUNT(*) FROM V_TA_UNIDADNEGOCIO WHERE CUIT = "
                                                    "'30712345671' AND RAZON_SOCIAL = 'Hotel Demo del Lago S.A.'"),
                                     &cn);
    demo = st.ok() && !rs.EOF() && rs.Value(0L).toLongLong() > 0;
    return st;
}

// A demo made before its users had a password gets the demo's ("demo",
// enciphered as the suite stores passwords), so that the demo login works;
// a password already set stays.
QString DemoSinClave() {
    return QStringLiteral("UPDATE TA_USUARIOS SET SISTEMA = 'CN000PR', ESGRUPO = 0, Password = '1F72B50E' "
                          "WHERE NOMBRE IN ('admin', 'operador') AND (Password IS NULL OR Password = '')");
}

// The demo's room accounts price every line with VAT: a demo made when its
// prices were not declared final gets them declared, so that a ticket-invoice
// A prints the total the operator accepted. Every demo below this schema
// version was made before; the upgrade that brings one past it declares
// them, once, and a later choice of the operator stays.
constexpr int kVersionPreciosFinales = 5;
QString DemoPreciosFinales() {
    return QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = 'SI' WHERE Clave = 'PreciosFinales' AND Valor = 'NO'");
}

// The demo's set menu (RES001, "Menu del dia") is sold at the reduced VAT
// rate of 10.5 %, so that the demo's vouchers carry two rates; a demo made
// before version 6 sold it at 21 %. The upgrade that brings a demo past
// that version moves it, once, with the article still as the demo made it;
// a later choice of the operator stays.
constexpr int kVersionMenuTasaReducida = 6;
QString DemoMenuTasaReducida() {
    return QStringLiteral("UPDATE V_MA_ARTICULOS SET TASAIVA = 10.5 WHERE IDARTICULO = 'RES001' AND DESCRIPCION = "
                          "'Menu del dia' AND TASAIVA = 21");
}

// The demo's customer Constructora del Valle (112010003) bears the demo's
// gross-income perception (3 % of the taxed net). A demo made before the
// perception was among its rows has no perception '   1': it gets the
// perception, and the customer it, when the customer's row still has none.
// A demo that has the perception keeps what the operator chose for the
// customer.
QStringList DemoPercepcion() {
    const QString sinPercepcion = QStringLiteral("NOT EXISTS (SELECT 1 FROM V_TA_PERCEPCION WHERE IdPercepcion = '   1')");
    return {QStringLiteral("UPDATE MA_CUENTASADIC SET RETIBR_IDRETENCION = '   1' WHERE CODIGO = '112010003' AND "
                           "RETIBR_IDRETENCION IS NULL AND ")
                + sinPercepcion,
            QStringLiteral("INSERT INTO V_TA_PERCEPCION (IdPercepcion, Descripcion, Porcentaje, Percepcion, "
                           "MinimoNoImponible, Cuenta) SELECT '   1', 'Percepcion ingresos brutos Neuquen', 3, 3, 0, "
                           "'213010004' WHERE ")
                + sinPercepcion};
}

// The demo's receipt books of the sales vouchers (FC, NC, ND, TK, TKFC) hold
// letter C too, the letter of a hotel not registered for VAT, and each of
// those types has print settings for it. A demo made before gets them: the
// letter in the book as the demo made it (a book the operator changed
// stays), the print settings of its letter B where it has none for C.
QStringList DemoLibrosLetraC() {
    return {QStringLiteral("UPDATE V_TA_CPTE SET Letras = CASE WHEN LTRIM(RTRIM(CODIGO)) = 'TK' THEN 'BAEC' ELSE "
                           "'ABEC' END, C_SUC_DEFAULT = 1, C_ULTIMO_NRO = 0, C_NRO_DESDE = 1, C_NRO_HASTA = 99999999 "
                           "WHERE Talonario = 1 AND ((LTRIM(RTRIM(CODIGO)) IN ('FC', 'NC', 'ND', 'TKFC') AND Letras = "
                           "'ABE') OR (LTRIM(RTRIM(CODIGO)) = 'TK' AND Letras = 'BAE'))"),
            QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, IMPRESORA, CANTCOPIAS, CANTLINEAS, "
                           "DESTINODEFAULT) SELECT b.TC, 'C', b.USUARIO, b.IMPRESORA, b.CANTCOPIAS, b.CANTLINEAS, "
                           "b.DESTINODEFAULT FROM TA_CONFIG_IMP_CPTE b WHERE b.LETRA = 'B' AND LTRIM(RTRIM(b.TC)) IN "
                           "('FC', 'NC', 'ND', 'TK', 'TKFC') AND NOT EXISTS (SELECT 1 FROM TA_CONFIG_IMP_CPTE c WHERE "
                           "c.TC = b.TC AND c.LETRA = 'C' AND (c.USUARIO = b.USUARIO OR (c.USUARIO IS NULL AND "
                           "b.USUARIO IS NULL)))")};
}

// The demo's lot-controlled articles (the wine BAR007, the trout INS003)
// have in each deposit the balance of their lots: a demo made before
// version 9 had lots without their article's balance (a sale then read the
// article's stock below zero while its lots held bottles). The upgrade that
// brings a demo past that version sets each such article's balance in its
// unit, and its balance in the stock unit, to its lots' sum, once; the
// balances follow the movements from then on.
constexpr int kVersionSaldosDeLotes = 9;
QStringList DemoSaldosDeLotes() {
    const QString lotes = QStringLiteral(
        "(SELECT SUM(l.CANTIDAD) FROM STK_SERIES_Y_LOTES l WHERE l.IDARTICULO = %1.IDARTICULO AND l.IdDeposito = "
        "%1.IDDEPOSITO AND ISNULL(l.IdPosicion, '') = '')");
    const QString conLotes = QStringLiteral(
        "EXISTS (SELECT 1 FROM STK_SERIES_Y_LOTES l INNER JOIN V_MA_ARTICULOS a ON a.IDARTICULO = l.IDARTICULO WHERE "
        "a.USALOTE = 1 AND l.IDARTICULO = %1.IDARTICULO AND l.IdDeposito = %1.IDDEPOSITO AND ISNULL(l.IdPosicion, '') = '')");
    return {QStringLiteral("INSERT INTO STK_SALDOS_UNIDADES (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK) SELECT DISTINCT "
                           "l.IDARTICULO, a.IDUNIDAD, l.IdDeposito, 0 FROM STK_SERIES_Y_LOTES l INNER JOIN V_MA_ARTICULOS a "
                           "ON a.IDARTICULO = l.IDARTICULO WHERE a.USALOTE = 1 AND ISNULL(l.IdPosicion, '') = '' AND NOT "
                           "EXISTS (SELECT 1 FROM STK_SALDOS_UNIDADES s WHERE s.IDARTICULO = l.IDARTICULO AND "
                           "s.EQUIVALENCIA = a.IDUNIDAD AND s.IDDEPOSITO = l.IdDeposito)"),
            QStringLiteral("UPDATE STK_SALDOS_UNIDADES SET STOCK = ") + lotes.arg(QStringLiteral("STK_SALDOS_UNIDADES"))
                + QStringLiteral(" WHERE EQUIVALENCIA = (SELECT a.IDUNIDAD FROM V_MA_ARTICULOS a WHERE a.IDARTICULO = "
                                 "STK_SALDOS_UNIDADES.IDARTICULO) AND ")
                + conLotes.arg(QStringLiteral("STK_SALDOS_UNIDADES")),
            QStringLiteral("INSERT INTO STK_STOCK_UDKG (IDARTICULO, IDDEPOSITO, CantidadUd) SELECT DISTINCT l.IDARTICULO, "
                           "l.IdDeposito, 0 FROM STK_SERIES_Y_LOTES l INNER JOIN V_MA_ARTICULOS a ON a.IDARTICULO = "
                           "l.IDARTICULO WHERE a.USALOTE = 1 AND ISNULL(l.IdPosicion, '') = '' AND NOT EXISTS (SELECT 1 "
                           "FROM STK_STOCK_UDKG u WHERE u.IDARTICULO = l.IDARTICULO AND u.IDDEPOSITO = l.IdDeposito)"),
            QStringLiteral("UPDATE STK_STOCK_UDKG SET CantidadUd = ") + lotes.arg(QStringLiteral("STK_STOCK_UDKG"))
                + QStringLiteral(" WHERE ") + conLotes.arg(QStringLiteral("STK_STOCK_UDKG"))};
}

// Applies the schema; a new database also gets the demo rows, dated on
// today (`dia`, on the database's clock). An existing
// one is brought up to the schema; when it is the demo, its users get the
// demo's password when they have none, its customer 112010003 the demo's
// perception when the demo has none, its sales receipt books letter C, its
// prices, set menu and lot balances the demo's at the upgrades that need
// them, and its years move forward when they no longer take today.
int Preparar(adodb::Connection& cn, bool nueva, QDate& dia) {
    if (nueva) {
        if (auto st = schema::Crear(cn); !st) return Fallo(QStringLiteral("schema"), st);
        dia = schema::HoyEnLaBase(cn);
        if (!dia.isValid()) {
            err() << "recepcion-demo: demo rows: cannot read the database's date\n";
            err().flush();
            return 1;
        }
        if (auto st = schema::CargarDemo(cn, dia); !st) return Fallo(QStringLiteral("demo rows"), st);
        return 0;
    }
    const int version = schema::VersionDe(cn);
    if (auto st = schema::Actualizar(cn); !st) return Fallo(QStringLiteral("schema upgrade"), st);
    bool demo = false;
    if (auto st = EsLaDemo(cn, demo); !st) return Fallo(QStringLiteral("business unit"), st);
    if (!demo) return 0;
    if (auto st = cn.Execute(DemoSinClave()); !st) return Fallo(QStringLiteral("demo users"), st);
    for (const QString& sentencia : DemoPercepcion())
        if (auto st = cn.Execute(sentencia); !st) return Fallo(QStringLiteral("demo perception"), st);
    for (const QString& sentencia : DemoLibrosLetraC())
        if (auto st = cn.Execute(sentencia); !st) return Fallo(QStringLiteral("demo receipt books"), st);
    if (version < kVersionPreciosFinales) {
        if (auto st = cn.Execute(DemoPreciosFinales()); !st) return Fallo(QStringLiteral("demo prices"), st);
    }
    if (version < kVersionMenuTasaReducida) {
        if (auto st = cn.Execute(DemoMenuTasaReducida()); !st) return Fallo(QStringLiteral("demo set menu"), st);
    }
    if (version < kVersionSaldosDeLotes) {
        for (const QString& sentencia : DemoSaldosDeLotes())
            if (auto st = cn.Execute(sentencia); !st) return Fallo(QStringLiteral("demo lot balances"), st);
    }
    // A demo whose years no longer take today (on the database's clock)
    // works on in the years after them.
    QDate fin;
    if (auto st = schema::AdelantarAniosDemo(cn, schema::HoyEnLaBase(cn), &fin); !st)
        return Fallo(QStringLiteral("demo years"), st);
    if (fin.isValid())
        QTextStream(stdout) << "recepcion-demo: the demo's operating dates, fiscal years and season calendar now run to "
                            << fin.toString(QStringLiteral("dd/MM/yyyy")) << "\n";
    return 0;
}

// The days of vouchers of a new demo up to its day `dia`, written through
// the program's main database object on the database just made.
int Comprobantes(const QString& texto, const QDate& dia) {
    DB_Dll& db = gDB();
    db.gUsuario = QStringLiteral("admin");
    db.OpenServerADODB(false, 3, texto, false, false);
    if (!db.gOpenFlag) {
        err() << "recepcion-demo: vouchers: cannot open the database\n";
        err().flush();
        return 1;
    }
    QString error;
    const bool ok = tools::CreaComprobantesDemo(dia, &error);
    LiberaDB();
    if (!ok) {
        err() << "recepcion-demo: vouchers: " << error << "\n";
        err().flush();
        return 1;
    }
    return 0;
}

// A change asked of a database that does not exist is refused: a mistyped
// path or name must not become a new demo.
int SinBase(const QString& que) {
    err() << "recepcion-demo: " << que
          << " does not exist: --caja and --configurar change an existing database (without them the tool makes a "
             "new demo there)\n";
    err().flush();
    return 1;
}

int Sqlite(const QString& ruta, bool rehacer, bool existente) {
    const QString abs = QFileInfo(ruta).absoluteFilePath();
    if (rehacer) {
        for (const char* suf : {"", "-wal", "-shm", "-journal"}) QFile::remove(abs + QLatin1String(suf));
    }
    const bool nueva = !QFileInfo::exists(abs);
    if (nueva && existente) return SinBase(QStringLiteral("the database file ") + abs);
    // A folder or a database made here is private to its user (SQLite gives
    // its -wal and -shm files the database file's mode).
    const QString carpeta = QFileInfo(abs).absolutePath();
    if (!QFileInfo(carpeta).isDir()) platform::lib::Estacion::AseguraCarpetaPrivada(carpeta);
    if (nueva) {
        // The platform opens only an existing file: an empty file is an empty SQLite database.
        QFile f(abs);
        if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
            err() << "recepcion-demo: cannot create " << abs << "\n";
            err().flush();
            return 1;
        }
    }
    const QString texto = QStringLiteral("Server=SQLITE;Database=") + abs;
    int r = 0;
    QDate dia;
    {
        adodb::Connection cn;
        if (auto st = cn.Open(texto); !st)
            return Fallo(QStringLiteral("open ") + abs, st);
        r = Preparar(cn, nueva, dia);
        cn.Close();
    }
    if (r == 0 && nueva) r = Comprobantes(texto, dia);
    if (r != 0 && nueva) {
        for (const char* suf : {"", "-wal", "-shm", "-journal"}) QFile::remove(abs + QLatin1String(suf));
    }
    return r;
}

// libpq "key=value" text -> map.
QMap<QString, QString> Claves(const QString& texto) {
    QMap<QString, QString> m;
    for (const QString& par : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype eq = par.indexOf(QLatin1Char('='));
        if (eq > 0) m.insert(par.left(eq).toLower(), par.mid(eq + 1));
    }
    return m;
}

QString TextoAdo(const QMap<QString, QString>& k, const QString& base) {
    QString servidor = QStringLiteral("pg:") + k.value(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    if (k.contains(QStringLiteral("port"))) servidor += QLatin1Char(':') + k.value(QStringLiteral("port"));
    QString t = QStringLiteral("Server=") + servidor + QStringLiteral(";Database=") + base;
    if (k.contains(QStringLiteral("user"))) t += QStringLiteral(";User ID=") + k.value(QStringLiteral("user"));
    if (k.contains(QStringLiteral("password"))) t += QStringLiteral(";Password=") + k.value(QStringLiteral("password"));
    return t;
}

// The database itself is made by a server-level command, outside the
// suite's dialect: through Qt's PostgreSQL driver, on the "postgres" database.
int Postgres(const QString& conexion, const QString& base, bool rehacer, bool existente) {
    static const QRegularExpression nombreValido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!nombreValido.match(base).hasMatch()) {
        err() << "recepcion-demo: not a database name: " << base << "\n";
        err().flush();
        return 2;
    }
    const QString nombre = base.toLower();
    const auto k = Claves(conexion);
    const QString usuario = k.value(QStringLiteral("user"));
    const QString clave = k.value(QStringLiteral("password"));
    bool nueva = false;
    {
        QSqlDatabase srv = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("recepcion-demo-server"));
        srv.setHostName(k.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")));
        if (k.contains(QStringLiteral("port"))) srv.setPort(k.value(QStringLiteral("port")).toInt());
        srv.setUserName(usuario);
        srv.setPassword(clave);
        srv.setDatabaseName(QStringLiteral("postgres"));
        auto fallo = [&](const QString& que, const QString& texto) {
            err() << "recepcion-demo: " << que << ": " << texto << "\n";
            err().flush();
            return 1;
        };
        if (!srv.open()) return fallo(QStringLiteral("open server"), srv.lastError().text());
        QSqlQuery q(srv);
        if (rehacer && !q.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + nombre))
            return fallo(QStringLiteral("drop ") + nombre, q.lastError().text());
        if (!q.exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '") + nombre + QStringLiteral("'")))
            return fallo(QStringLiteral("list databases"), q.lastError().text());
        nueva = !q.next();
        if (nueva && existente) return SinBase(QStringLiteral("the database ") + nombre);
        if (nueva && !q.exec(QStringLiteral("CREATE DATABASE ") + nombre))
            return fallo(QStringLiteral("create ") + nombre, q.lastError().text());
        q.finish();
        srv.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("recepcion-demo-server"));
    int r = 0;
    QDate dia;
    {
        adodb::Connection cn;
        if (auto st = cn.Open(TextoAdo(k, nombre), usuario, clave); !st) return Fallo(QStringLiteral("open ") + nombre, st);
        r = Preparar(cn, nueva, dia);
        cn.Close();
    }
    if (r == 0 && nueva) r = Comprobantes(TextoAdo(k, nombre), dia);
    return r;
}

// This station without a fiscal printer: its print settings in the database
// that `texto` reaches, the database already prepared.
int ImpresionSinFiscal(const QString& texto, const QString& usuario, const QString& clave, const QString& cola) {
    adodb::Connection cn;
    if (auto st = cn.Open(texto, usuario, clave); !st) return Fallo(QStringLiteral("open"), st);
    const QString estacion = platform::lib::Estacion::EquipoUsuario();
    if (auto st = tools::ImpresionSinFiscal(cn, estacion, cola); !st)
        return Fallo(QStringLiteral("print settings of ") + estacion, st);
    cn.Close();
    QTextStream(stdout) << "recepcion-demo: the station " << estacion
                        << " has no fiscal printer: its vouchers print on the queue " << cola << "\n";
    return 0;
}

// The user `nombre` works register `caja`, in the database that `texto`
// reaches, the database already prepared.
int CajaDeUsuario(const QString& texto, const QString& usuario, const QString& clave, const QString& nombre, int caja) {
    adodb::Connection cn;
    if (auto st = cn.Open(texto, usuario, clave); !st) return Fallo(QStringLiteral("open"), st);
    QString error;
    if (!tools::CajaDeUsuario(cn, nombre, caja, error)) {
        err() << "recepcion-demo: register " << caja << " of user " << nombre << ": " << error << "\n";
        err().flush();
        return 1;
    }
    cn.Close();
    QTextStream(stdout) << "recepcion-demo: the user " << nombre << " works cash register " << caja << "\n";
    return 0;
}

// The hotel's settings `asignaciones` (CLAVE=VALOR each), in the database
// that `texto` reaches, the database already prepared; each one set is told
// with the value it had.
int Configurar(const QString& texto, const QString& usuario, const QString& clave, const QStringList& asignaciones) {
    adodb::Connection cn;
    if (auto st = cn.Open(texto, usuario, clave); !st) return Fallo(QStringLiteral("open"), st);
    for (const QString& a : asignaciones) {
        const QString nombre = a.section(QLatin1Char('='), 0, 0);
        const QString valor = a.section(QLatin1Char('='), 1);
        QString antes, error;
        if (!tools::FijaConfiguracion(cn, nombre, valor, antes, error)) {
            err() << "recepcion-demo: TA_CONFIGURACION " << nombre << ": " << error << "\n";
            err().flush();
            return 1;
        }
        QTextStream(stdout) << "recepcion-demo: TA_CONFIGURACION " << nombre << " = \"" << valor << "\" (was "
                            << (antes.isNull() ? QStringLiteral("missing") : QLatin1Char('"') + antes + QLatin1Char('"'))
                            << ")\n";
    }
    cn.Close();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString sqlite, pg, db, estacion;
    bool rehacer = false, sinFiscal = false;
    QString cola;
    int puntoVenta = 0, caja = 0;
    QString usuarioCaja;
    QStringList asignaciones;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--rebuild")) rehacer = true;
        else if (a == QLatin1String("--sin-fiscal")) sinFiscal = true;
        else if (a == QLatin1String("--impresora") && i + 1 < args.size() && tools::ColaValida(args[i + 1])) cola = args[++i];
        else if (a == QLatin1String("--sqlite") && i + 1 < args.size()) sqlite = args[++i];
        else if (a == QLatin1String("--pg") && i + 1 < args.size()) pg = args[++i];
        else if (a == QLatin1String("--db") && i + 1 < args.size()) db = args[++i];
        else if (a == QLatin1String("--estacion") && i + 1 < args.size() && !args[i + 1].isEmpty()) estacion = args[++i];
        else if (a == QLatin1String("--punto-de-venta") && i + 1 < args.size()) {
            bool ok = false;
            puntoVenta = args[++i].toInt(&ok);
            if (!ok || puntoVenta < 1 || puntoVenta > 9999) return Uso();
        } else if (a == QLatin1String("--caja") && i + 1 < args.size()) {
            bool ok = false;
            caja = args[++i].toInt(&ok);
            if (!ok || caja < 1 || caja > 9999) return Uso();
        } else if (a == QLatin1String("--usuario") && i + 1 < args.size() && !args[i + 1].trimmed().isEmpty())
            usuarioCaja = args[++i];
        else if (a == QLatin1String("--configurar") && i + 1 < args.size() && tools::AsignacionValida(args[i + 1]))
            asignaciones << args[++i];
        else return Uso();
    }
    // A register and its user go together, into a database.
    if ((caja > 0) != !usuarioCaja.isEmpty()) return Uso();
    const bool soloEstacion = sqlite.isEmpty() && pg.isEmpty() && db.isEmpty() && !rehacer && !estacion.isEmpty();
    if (!soloEstacion && (sqlite.isEmpty() == pg.isEmpty() || (!pg.isEmpty() && db.isEmpty()))) return Uso();
    if (puntoVenta > 0 && estacion.isEmpty()) return Uso();
    // A station without a fiscal printer has its settings in a database, and no printer's point of sale.
    if (sinFiscal && (soloEstacion || puntoVenta > 0)) return Uso();
    if (!cola.isEmpty() && !sinFiscal) return Uso();
    if (cola.isEmpty()) cola = QLatin1String(tools::kColaSinFiscal);
    if (!estacion.isEmpty()) {
        QString error;
        const QString clave = platform::lib::Estacion::EquipoUsuario();
        if (!(sinFiscal ? stationfiles::EscribeArchivosSinFiscal(estacion, clave, &error)
                        : stationfiles::EscribeArchivosDemo(estacion, clave, &error, puntoVenta))) {
            err() << "recepcion-demo: station files: " << error << "\n";
            err().flush();
            return 1;
        }
    }
    if (soloEstacion) return caja > 0 || !asignaciones.isEmpty() ? Uso() : 0;
    const bool existente = !rehacer && (caja > 0 || !asignaciones.isEmpty());
    QString texto, usuario, clave;
    int r = 0;
    if (!sqlite.isEmpty()) {
        r = Sqlite(sqlite, rehacer, existente);
        texto = QStringLiteral("Server=SQLITE;Database=") + QFileInfo(sqlite).absoluteFilePath();
    } else {
        r = Postgres(pg, db, rehacer, existente);
        const auto k = Claves(pg);
        texto = TextoAdo(k, db.toLower());
        usuario = k.value(QStringLiteral("user"));
        clave = k.value(QStringLiteral("password"));
    }
    if (r == 0 && sinFiscal) r = ImpresionSinFiscal(texto, usuario, clave, cola);
    if (r == 0 && caja > 0) r = CajaDeUsuario(texto, usuario, clave, usuarioCaja, caja);
    if (r == 0 && !asignaciones.isEmpty()) r = Configurar(texto, usuario, clave, asignaciones);
    return r;
}
