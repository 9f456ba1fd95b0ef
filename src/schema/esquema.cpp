/*
 * Builds, upgrades and checks a database against a schema kept as folders of .sql files, and loads
 * its demo rows. Definicion cuts the files into statements, and table and column names are read
 * back out of that text, so the files are the one description of the structure. Crear fills an
 * empty database; Actualizar compares the catalogue with the definition, adds missing tables and
 * columns and runs the numbered steps. Both write version and digest last, inside the same
 * transaction. The demo part moves date literals to a chosen day and rebuilds the years around it.
 */
#include "schema/esquema.h"

#include "platform/sql/servername.h"
#include "platform/sql/tsql.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <map>

namespace schema {

namespace {

// Looked up as it stands among the upper-case keys of Objetos, so it has to stay in capitals.
const QString kTablaVersion = QStringLiteral("SCHEMA_VERSION");

// Reads the file as UTF-8. One that cannot be opened gives an empty text, from which
// SepararSentencias makes no statements.
QString LeerTexto(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// `entero`: each file is one statement (a trigger, whose own statements may
// end in ";"), its comments removed.
std::vector<Archivo> LeerCarpeta(const QString& carpeta, bool entero = false) {
    std::vector<Archivo> archivos;
    QDir dir(carpeta);
    // Sorted by name, so that the statements run in the same order on every system.
    const QStringList nombres = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& n : nombres) {
        Archivo a;
        a.nombre = QFileInfo(n).completeBaseName();
        a.sentencias = SepararSentencias(LeerTexto(dir.filePath(n)));
        // The split removed the semicolons, so they are put back between the parts: a trigger body
        // of two statements becomes one text again, sent in one Execute.
        if (entero && a.sentencias.size() > 1)
            a.sentencias = QStringList{a.sentencias.join(QStringLiteral(";\n"))};
        archivos.push_back(std::move(a));
    }
    return archivos;
}

// Views that name other views come after them.
std::vector<Archivo> OrdenarVistas(std::vector<Archivo> vistas) {
    // Depth-first ordering: a view is appended after the views its text names. If A selects from B
    // and the files come as A, B, the visit to A visits B first and the result is B, A. Names are
    // matched as whole words, ignoring capitals.
    std::map<QString, size_t> indice;
    for (size_t i = 0; i < vistas.size(); ++i) indice[vistas[i].nombre.toUpper()] = i;
    std::vector<std::vector<size_t>> usa(vistas.size());
    static const QRegularExpression palabra(QStringLiteral("[A-Za-z0-9_]+"));
    for (size_t i = 0; i < vistas.size(); ++i) {
        QSet<size_t> vistos;
        const QString texto = vistas[i].sentencias.join(QLatin1Char('\n'));
        auto it = palabra.globalMatch(texto);
        while (it.hasNext()) {
            const auto m = it.next();
            auto f = indice.find(m.captured(0).toUpper());
            // A view's own name, which stands in its CREATE VIEW, is no dependency, and a view
            // named several times is noted once.
            if (f != indice.end() && f->second != i && !vistos.contains(f->second)) {
                vistos.insert(f->second);
                usa[i].push_back(f->second);
            }
        }
    }
    std::vector<Archivo> orden;
    std::vector<int> estado(vistas.size(), 0);  // 0 new, 1 visiting, 2 done
    std::function<void(size_t)> visitar = [&](size_t i) {
        if (estado[i] != 0) return;  // a cycle is left to the engine to report
        // Marked before its uses are followed; this is what ends the recursion when views name
        // each other in a circle.
        estado[i] = 1;
        for (size_t j : usa[i]) visitar(j);
        estado[i] = 2;
        orden.push_back(vistas[i]);
    };
    for (size_t i = 0; i < vistas.size(); ++i) visitar(i);
    return orden;
}

// Turns a failed status into one that tells where it happened and in which statement, cut at 300
// characters. The connection's first error is preferred to the status text when there is one. A
// zero number is replaced, so the result carries an error number.
adodb::Status Falla(adodb::Connection& cn, const QString& donde, const QString& sentencia,
                    const adodb::Status& st) {
    adodb::Status r = st;
    QString detalle = st.Description;
    if (cn.errors().Count() > 0) detalle = cn.errors().Item(0).Description;
    r.Description = donde + QStringLiteral(": ") + detalle + QStringLiteral(" [") +
                    sentencia.left(300) + QStringLiteral("]");
    if (r.Number == 0) r.Number = adodb::adErrUnspecified;
    return r;
}

// The one place that executes a statement, so that a failure carries its file and text. Callers
// have to test the status and stop.
adodb::Status Ejecutar(adodb::Connection& cn, const QString& donde, const QString& sentencia) {
    const adodb::Status st = cn.Execute(sentencia, nullptr, adodb::adExecuteNoRecords);
    if (!st.ok()) return Falla(cn, donde, sentencia, st);
    return st;
}

// Gives a name the form used for comparing. The brackets go first, since "[dbo].[@Admin_Ventas]"
// begins with "dbo." only without them; then the two prefixes, of 4 and 7 characters, are cut and
// "VENTAS" remains.
QString Limpio(QString nombre) {
    nombre.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    if (nombre.startsWith(QStringLiteral("dbo."), Qt::CaseInsensitive)) nombre = nombre.mid(4);
    if (nombre.startsWith(QStringLiteral("@Admin_"), Qt::CaseInsensitive)) nombre = nombre.mid(7);
    return nombre.toUpper();
}

// Tables and views of the database, by upper-case name -> TABLE_TYPE.
std::map<QString, QString> Objetos(adodb::Connection& cn) {
    std::map<QString, QString> r;
    adodb::Recordset rs;
    // A catalogue that cannot be read gives an empty map, the same answer as a database without
    // objects. BuscarFaltante reads the catalogue itself because it has to tell the two apart.
    if (!cn.OpenSchema(adodb::adSchemaTables, rs).ok()) return r;
    while (!rs.EOF()) {
        r[rs.Text(QStringLiteral("TABLE_NAME")).toUpper()] = rs.Text(QStringLiteral("TABLE_TYPE")).toUpper();
        rs.MoveNext();
    }
    return r;
}

// The table's columns, in capitals; false when the catalogue could not be read.
bool LeeColumnas(adodb::Connection& cn, const QString& tabla, QSet<QString>& r) {
    r.clear();
    adodb::Recordset rs;
    if (!cn.OpenSchema(adodb::adSchemaColumns, rs, {QString(), QString(), tabla}).ok()) return false;
    while (!rs.EOF()) {
        // The name is compared again, ignoring capitals, so that rows of another table would not
        // be counted.
        if (rs.Text(QStringLiteral("TABLE_NAME")).compare(tabla, Qt::CaseInsensitive) == 0)
            r.insert(rs.Text(QStringLiteral("COLUMN_NAME")).toUpper());
        rs.MoveNext();
    }
    return true;
}

// Gives an empty set both for an unknown table and for a failed read; use LeeColumnas where the
// difference matters.
QSet<QString> ColumnasDe(adodb::Connection& cn, const QString& tabla) {
    QSet<QString> r;
    LeeColumnas(cn, tabla, r);
    return r;
}

QSet<QString> Indices(adodb::Connection& cn) {
    QSet<QString> r;
    adodb::Recordset rs;
    if (!cn.OpenSchema(adodb::adSchemaIndexes, rs).ok()) return r;
    while (!rs.EOF()) {
        // The platform may qualify an index name with its table ("TABLE__NAME").
        const QString n = rs.Text(QStringLiteral("INDEX_NAME")).toUpper();
        r.insert(n);
        const qsizetype sep = n.indexOf(QStringLiteral("__"));
        // Both forms are kept: "CLIENTES__IX_NOMBRE" goes in whole and also as "IX_NOMBRE", so the
        // name written in a CREATE INDEX is found either way.
        if (sep > 0) r.insert(n.mid(sep + 2));
        rs.MoveNext();
    }
    return r;
}

// What EsCreacionDeIndice reads from a statement, both names in the form Limpio gives.
struct IndiceCreado {
    QString nombre;
    QString tabla;
};

// Recognises CREATE INDEX with an optional UNIQUE and CLUSTERED or NONCLUSTERED, and fills ix
// unless it is null. The table name ends at a blank or a parenthesis, so "ON CLIENTES(Nombre)"
// yields CLIENTES.
bool EsCreacionDeIndice(const QString& s, IndiceCreado* ix) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*CREATE\s+(?:UNIQUE\s+)?(?:(?:NON)?CLUSTERED\s+)?INDEX\s+(\S+)\s+ON\s+([^\s(]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(s);
    if (!m.hasMatch()) return false;
    if (ix) {
        ix->nombre = Limpio(m.captured(1));
        ix->tabla = Limpio(m.captured(2));
    }
    return true;
}

// Recognises ALTER TABLE with ADD of a column, with or without the word COLUMN. Both pointers must
// be valid, and they are written only when the answer is true.
bool EsAgregadoDeColumna(const QString& s, QString* tabla, QString* columna) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*ALTER\s+TABLE\s+(\S+)\s+ADD\s+(?:COLUMN\s+)?\[?([A-Za-z0-9_]+)\]?)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(s);
    if (!m.hasMatch()) return false;
    // ADD CONSTRAINT has the same shape, with the word CONSTRAINT where the column's name would
    // stand.
    if (m.captured(2).compare(QStringLiteral("CONSTRAINT"), Qt::CaseInsensitive) == 0) return false;
    *tabla = Limpio(m.captured(1));
    *columna = m.captured(2).toUpper();
    return true;
}


// Leaves one row in the version table, describing def. The table is created or given its digest
// column first, so this also works on a database that had neither. Its callers run it last in
// their transaction, so after a failure the former version still stands.
adodb::Status RegistrarVersion(adodb::Connection& cn, const Definicion& def) {
    const QString donde = QStringLiteral("version");
    if (Objetos(cn).count(kTablaVersion) == 0) {
        auto st = Ejecutar(cn, donde, QStringLiteral("CREATE TABLE ") + kTablaVersion +
                                          QStringLiteral(" (Version INT NOT NULL, Huella VARCHAR(64) NULL, Fecha DATETIME NULL)"));
        if (!st) return st;
    } else if (!ColumnasDe(cn, kTablaVersion).contains(QStringLiteral("HUELLA"))) {
        // A version table made before the digest was kept.
        auto st = Ejecutar(cn, donde, QStringLiteral("ALTER TABLE ") + kTablaVersion + QStringLiteral(" ADD Huella VARCHAR(64) NULL"));
        if (!st) return st;
    }
    // The old rows must go, because VersionDe takes the highest version and HuellaDe the first row
    // it reads; with several rows the two could describe different states.
    auto st = Ejecutar(cn, donde, QStringLiteral("DELETE FROM ") + kTablaVersion);
    if (!st) return st;
    // The digest is 40 hexadecimal digits, so it fits the column and needs no escaping between the
    // apostrophes.
    return Ejecutar(cn, donde, QStringLiteral("INSERT INTO ") + kTablaVersion +
                                   QStringLiteral(" (Version, Huella, Fecha) VALUES (") + QString::number(def.Version()) +
                                   QStringLiteral(", '") + def.Huella() + QStringLiteral("', getDate())"));
}

// Runs each file's statements in order; `carpeta` names them in an error.
adodb::Status EjecutaArchivos(adodb::Connection& cn, const QString& carpeta, const std::vector<Archivo>& archivos) {
    // Stops at the first failure; undoing the statements already run is left to the caller's
    // transaction.
    for (const Archivo& a : archivos)
        for (const QString& s : a.sentencias) {
            auto st = Ejecutar(cn, carpeta + a.nombre, s);
            if (!st) return st;
        }
    return {};
}

// DeCarpeta has already put the views in order, so each one is created after those it names.
adodb::Status CrearVistas(adodb::Connection& cn, const Definicion& def) {
    return EjecutaArchivos(cn, QStringLiteral("views/"), def.Vistas());
}

// The triggers, each replacing its older form; run after the tables and
// views they read.
adodb::Status CrearDisparadores(adodb::Connection& cn, const Definicion& def) {
    return EjecutaArchivos(cn, QStringLiteral("triggers/"), def.Disparadores());
}

// Runs fn inside one transaction: committed when it succeeds, else rolled back.
adodb::Status EnTransaccion(adodb::Connection& cn, const std::function<adodb::Status()>& fn) {
    // When the transaction cannot begin, fn is not run at all.
    auto st = cn.BeginTrans();
    if (!st) return st;
    st = fn();
    if (!st) {
        // The caller gets the failure of fn and not the outcome of the rollback, since the former
        // names the statement that went wrong.
        cn.RollbackTrans();
        return st;
    }
    return cn.CommitTrans();
}

// Older versions kept a pro-forma converted into a fiscal voucher not yet
// printed set aside (annulled, its stock annulled, its entry zeroed, its
// receipts on the new voucher), with the way back only as statements in
// V_MV_CPTECONVERSION, which this program never runs. A voucher still
// waiting for its print with such a conversion stops the upgrade, named
// with its pro-forma: the version that stored it prints it or annuls it
// (which puts the pro-forma back) before the database moves on. A failed
// read stops it as well.
adodb::Status ConversionesEnEspera(adodb::Connection& cn) {
    static const QString tabla = QStringLiteral("V_MV_CPTECONVERSION");
    // Without the table there can be no such conversion, and the query below would fail.
    if (Objetos(cn).count(tabla) == 0) return {};
    const QString consulta = QStringLiteral(
        "SELECT DISTINCT c.TC, c.IDCOMPROBANTE, c.TCORIGEN, c.IDCOMPROBANTEORIGEN FROM V_MV_CPTECONVERSION c, V_MV_CPTE t "
        "WHERE t.TC = c.TC AND t.IDCOMPROBANTE = c.IDCOMPROBANTE AND t.IDCOMPLEMENTO = 0 AND t.PENDIENTEFISCAL = 1 "
        "AND (t.ANULADA IS NULL OR t.ANULADA = 0) ORDER BY c.TC, c.IDCOMPROBANTE");
    adodb::Recordset rs;
    const adodb::Status st = rs.Open(consulta, &cn);
    if (!st.ok()) return Falla(cn, QStringLiteral("steps/") + tabla, consulta, st);
    QStringList enEspera;
    for (; !rs.EOF(); rs.MoveNext())
        enEspera << rs.Text(QStringLiteral("TC")).trimmed() + QLatin1Char(' ') + rs.Text(QStringLiteral("IDCOMPROBANTE")).trimmed()
                        + QStringLiteral(" (convertido de ") + rs.Text(QStringLiteral("TCORIGEN")).trimmed() + QLatin1Char(' ')
                        + rs.Text(QStringLiteral("IDCOMPROBANTEORIGEN")).trimmed() + QLatin1Char(')');
    if (enEspera.isEmpty()) return {};
    // No statement failed here, so the status is built by hand. Returning it as an error makes
    // Actualizar roll back what it has done up to this point.
    adodb::Status r;
    r.Number = adodb::adErrIllegalOperation;
    r.Description =
        QStringLiteral("la base de datos tiene comprobantes fiscales convertidos de otro comprobante que esperan su "
                       "impresión: %1. Inicie la versión anterior del programa en la estación que emitió cada uno, "
                       "imprímalo o anúlelo (su comprobante de origen vuelve a quedar vigente) y actualice la base "
                       "de datos después.")
            .arg(enEspera.join(QStringLiteral(", ")));
    return r;
}

// A column added to a table that already holds rows: NOT NULL without a
// default cannot be filled, so such a column is added nullable.
QString DefinicionParaAgregar(QString def) {
    static const QRegularExpression notNull(QStringLiteral(R"(\bNOT\s+NULL\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression conDefault(QStringLiteral(R"(\bDEFAULT\b)"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression clave(QStringLiteral(R"(\b(PRIMARY\s+KEY|UNIQUE|IDENTITY\s*\(\s*\d+\s*,\s*\d+\s*\)))"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Key and identity clauses are left out of an added column. "INT IDENTITY(1,1) NOT NULL"
    // becomes "INT NULL", while "INT NOT NULL DEFAULT 0" stays as it is because the default can
    // fill the existing rows. simplified() closes the gaps left by the removal.
    def.remove(clave);
    if (!def.contains(conDefault)) def.replace(notNull, QStringLiteral("NULL"));
    return def.simplified();
}

// ---------------------------------------------------------------------------
// The demo dated on another day

// The years a dated demo works in: from the year before its day's to three
// years after it.
constexpr int kAniosAntesDelDia = 1;
// Together with the year before, this makes five years: a day in 2027 gives 2026 to 2030.
// AdelantarAniosDemo adds the same number of years after its day.
constexpr int kAniosDespuesDelDia = 3;

// A date the engine reads back (a date, a date and time, or their ISO text).
QDate FechaLeida(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    // The first ten characters of an ISO text are its date, so "2027-03-05 10:00:00" reads as 5
    // March 2027. A NULL or any other text gives an invalid date.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// Makes an SQL text literal; an apostrophe inside is doubled, so D'Oro becomes 'D''Oro'.
QString Comillas(QString texto) { return QLatin1Char('\'') + texto.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// The season calendar is written for the demo's own years and made again
// for a dated demo's years (FechaAniosDemo), so its rows keep their dates.
bool EsDelCalendario(const QString& sentencia) {
    static const QRegularExpression re(QStringLiteral("^\\s*INSERT\\s+INTO\\s+MA_CALENDARIO\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sentencia).hasMatch();
}

// A statement of the demo's rows with each of its date literals ('yyyy-MM-dd',
// with or without its time) moved from the demo's day to `dia`.
QString FechaSentenciaDemo(const QString& sentencia, const QDate& dia) {
    if (EsDelCalendario(sentencia)) return sentencia;
    // Anchored at both ends, so that only a literal that is nothing but a date, or a date with its
    // time, is moved. A date inside a longer text stays.
    static const QRegularExpression fecha(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})((?: \\d{2}:\\d{2}:\\d{2})?)$"));
    // One offset for the whole load keeps the distances between the demo's dates. For 11 January
    // 2027 it is 30 days, and '2026-12-01 10:00:00' becomes '2026-12-31 10:00:00'.
    const qint64 dias = DiaDeLaDemo().daysTo(dia);
    const qsizetype n = sentencia.size();
    QString r;
    r.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        // Text outside literals is copied unchanged, so numbers and names there are not examined.
        if (sentencia.at(i) != QLatin1Char('\'')) {
            r += sentencia.at(i++);
            continue;
        }
        // A literal, to its closing apostrophe ('' inside it is one).
        qsizetype j = i + 1;
        while (j < n) {
            if (sentencia.at(j) == QLatin1Char('\'')) {
                if (j + 1 < n && sentencia.at(j + 1) == QLatin1Char('\'')) {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        const auto m = fecha.match(sentencia.mid(i + 1, j - i - 1));
        // Text shaped like a date that is no real day, such as '2026-02-30', gives an invalid date
        // and is copied as it is.
        const QDate d = m.hasMatch() ? QDate::fromString(m.captured(1), Qt::ISODate) : QDate();
        if (d.isValid())
            r += QLatin1Char('\'') + d.addDays(dias).toString(Qt::ISODate) + m.captured(2) + QLatin1Char('\'');
        else
            r += sentencia.mid(i, j + 1 - i);
        i = j + 1;
    }
    return r;
}

// The seasons of a year of the calendar, by month and day.
using Temporadas = std::map<std::pair<int, int>, QString>;

// Reads every row of a query through `fila`.
adodb::Status Leer(adodb::Connection& cn, const QString& donde, const QString& sql,
                   const std::function<void(adodb::Recordset&)>& fila) {
    adodb::Recordset rs;
    const adodb::Status st = rs.Open(sql, &cn);
    if (!st) return Falla(cn, donde, sql, st);
    // fila gets the recordset on its current row and must not move it, since this loop advances
    // it.
    for (; !rs.EOF(); rs.MoveNext()) fila(rs);
    return {};
}

// The seasons the calendar gives the days of `anio`.
adodb::Status LeerTemporadas(adodb::Connection& cn, const QString& donde, int anio, Temporadas& temporadas) {
    // The range runs up to, but without, 1 January of the next year, so a 31 December stored with
    // a time is included.
    return Leer(cn, donde,
                QStringLiteral("SELECT fecha, Temporada FROM MA_CALENDARIO WHERE fecha >= ") +
                    adodb::IsoDateLiteral(QDate(anio, 1, 1)) + QStringLiteral(" AND fecha < ") +
                    adodb::IsoDateLiteral(QDate(anio + 1, 1, 1)),
                [&](adodb::Recordset& rs) {
                    const QDate d = FechaLeida(rs.Value(0L));
                    // The year is dropped, so that the seasons can be laid over any other year.
                    if (d.isValid()) temporadas[{d.month(), d.day()}] = rs.Value(1L).toString();
                });
}

// valor goes in as written, so it must already be an SQL literal, as Comillas and MomentoTexto
// give; clave gets its apostrophes here. Both are passed in one arg call, so a "%2" inside the
// value would not be replaced.
QString ValorConfiguracion(const QString& clave, const QString& valor) {
    return QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = %1 WHERE Clave = '%2'").arg(valor, clave);
}

// Gives a quoted date and time; FechaConfigurada can read the stored value back by its first ten
// characters.
QString MomentoTexto(const QDate& d, const char* hora) {
    return Comillas(d.toString(Qt::ISODate) + QLatin1Char(' ') + QLatin1String(hora));
}

// The statements that give the years `primero` to `ultimo` the demo works
// in: a fiscal year each, and each its season calendar with the seasons
// `temporadas` give by month and day (29 February those of the 28th); the
// operating-date range then ends on the last day of `ultimo`. A fiscal year
// or a calendar day the database already holds stays as it is.
adodb::Status AniosDeTrabajo(adodb::Connection& cn, const QString& donde, int primero, int ultimo,
                             const Temporadas& temporadas, QStringList& sentencias) {
    // This function only reads the database and appends to sentencias; the caller has to run them.
    // What is already there is collected first, so that no calendar day or fiscal year is inserted
    // twice.
    QSet<QDate> dias;
    auto st = Leer(cn, donde,
                   QStringLiteral("SELECT fecha FROM MA_CALENDARIO WHERE fecha >= ") +
                       adodb::IsoDateLiteral(QDate(primero, 1, 1)) + QStringLiteral(" AND fecha < ") +
                       adodb::IsoDateLiteral(QDate(ultimo + 1, 1, 1)),
                   [&](adodb::Recordset& rs) { dias.insert(FechaLeida(rs.Value(0L))); });
    if (!st) return st;
    QSet<int> ejercicios;
    st = Leer(cn, donde, QStringLiteral("SELECT PERIODO FROM MV_EJERCICIOS"),
              [&](adodb::Recordset& rs) { ejercicios.insert(rs.Value(0L).toString().trimmed().toInt()); });
    if (!st) return st;
    for (int anio = primero; anio <= ultimo; ++anio) {
        for (QDate d(anio, 1, 1); d.year() == anio; d = d.addDays(1)) {
            // 29 February borrows from the 28th because the seasons may come from a year without a
            // leap day, as the demo's 2026 is. A day for which there is no season gets no row.
            const auto t = temporadas.find({d.month(), d.month() == 2 && d.day() == 29 ? 28 : d.day()});
            if (t != temporadas.end() && !dias.contains(d))
                sentencias << QStringLiteral("INSERT INTO MA_CALENDARIO (fecha, Temporada) VALUES (%1, %2)")
                                  .arg(adodb::IsoDateLiteral(d), Comillas(t->second));
        }
        // Checked after the days, so a year that already has its fiscal year can still receive the
        // calendar days it lacks.
        if (ejercicios.contains(anio)) continue;
        const QString desde = adodb::IsoDateLiteral(QDate(anio, 1, 1)), hasta = adodb::IsoDateLiteral(QDate(anio, 12, 31));
        sentencias << QStringLiteral("INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, DESDE, HASTA, [FECHA DESDE], "
                                     "[FECHA HASTA]) VALUES ('%1', 'Ejercicio %1', %2, %3, %2, %3)")
                          .arg(QString::number(anio), desde, hasta);
    }
    // Written whatever was inserted above, because the range must reach the end of ultimo: for
    // 2030 the value is '2030-12-31 23:59:59'.
    sentencias << ValorConfiguracion(QStringLiteral("FECHAOPERHASTA"), MomentoTexto(QDate(ultimo, 12, 31), "23:59:59"));
    return {};
}

// The years a demo dated on `dia` works in, on the rows just loaded: the
// season calendar, the fiscal years, the operating-date range, the current
// period and the exchange rate's first day; and each cash entry's month and
// period, which follow its moved date.
adodb::Status FechaAniosDemo(adodb::Connection& cn, const QDate& dia) {
    const QString donde = QStringLiteral("demo/dated ") + dia.toString(Qt::ISODate);
    const int primero = dia.year() - kAniosAntesDelDia, ultimo = dia.year() + kAniosDespuesDelDia;
    // The seasons of the demo's own year, by month and day.
    Temporadas temporadas;
    // Read before the calendar is emptied below, since these rows are the pattern for the new
    // years.
    auto st = LeerTemporadas(cn, donde, DiaDeLaDemo().year(), temporadas);
    if (!st) return st;
    QList<QDate> asientos;
    // These dates have already been moved by FechaSentenciaDemo, so month and period can be taken
    // straight from them.
    st = Leer(cn, donde, QStringLiteral("SELECT DISTINCT FECHA FROM MV_ASIENTOS"), [&](adodb::Recordset& rs) {
        const QDate d = FechaLeida(rs.Value(0L));
        if (d.isValid()) asientos << d;
    });
    if (!st) return st;

    // Run at once and not queued with the rest: AniosDeTrabajo looks at both tables and has to
    // find them empty to produce every year.
    for (const char* s : {"DELETE FROM MA_CALENDARIO", "DELETE FROM MV_EJERCICIOS"})
        if (auto r = Ejecutar(cn, donde, QLatin1String(s)); !r) return r;
    QStringList sentencias;
    if (auto r = AniosDeTrabajo(cn, donde, primero, ultimo, temporadas, sentencias); !r) return r;
    const QDate inicio(primero, 1, 1);
    // For a day in 2027 the range opens at '2026-01-01 00:00:00', the period is '2027' and the
    // exchange rate dates from 1 January 2026.
    sentencias << ValorConfiguracion(QStringLiteral("FECHAOPERDESDE"), MomentoTexto(inicio, "00:00:00"))
               << ValorConfiguracion(QStringLiteral("PERIODO"), Comillas(QString::number(dia.year())))
               << QStringLiteral("UPDATE TA_COTIZACION SET FECHA_HORA = %1, FECHAHORA = %1").arg(adodb::IsoDateLiteral(inicio));
    // Each update covers one day up to the start of the next, so entries with a time are included.
    // Those of 5 January 2027 get month '1' and period '2027'.
    for (const QDate& d : asientos)
        sentencias << QStringLiteral("UPDATE MV_ASIENTOS SET MES_OPERATIVO = '%1', PERIODO = '%2' WHERE FECHA >= %3 AND "
                                     "FECHA < %4")
                          .arg(QString::number(d.month()), QString::number(d.year()), adodb::IsoDateLiteral(d),
                               adodb::IsoDateLiteral(d.addDays(1)));
    for (const QString& s : sentencias)
        if (auto r = Ejecutar(cn, donde, s); !r) return r;
    return {};
}

// A date as the configuration stores it: ISO text, or the regional
// day/month/year an administrator types.
QDate FechaConfigurada(const QString& valor) {
    const QString t = valor.trimmed();
    // ISO is tried first, then day and month order on the part before the first blank, so a time
    // after the date does no harm. "31/12/2029 23:59:59" is read by the second form and "1/2/2030"
    // by the third, as 1 February. Text in none of these forms gives an invalid date.
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid()) d = QDate::fromString(t.section(QLatin1Char(' '), 0, 0), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(t.section(QLatin1Char(' '), 0, 0), QStringLiteral("d/M/yyyy"));
    return d;
}

}  // namespace

// Splits a script at the semicolons outside literals and comments, and drops the comments. "INSERT
// INTO T VALUES ('a;b'); -- x" gives one statement with its literal whole. Blank pieces are left
// out, and the last statement needs no semicolon.
QStringList SepararSentencias(const QString& texto) {
    QStringList r;
    QString actual;
    bool enComillas = false;
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto.at(i);
        // Inside a literal everything is copied, so a semicolon or a comment mark there has no
        // effect.
        if (enComillas) {
            actual += c;
            if (c == QLatin1Char('\'')) enComillas = false;  // '' re-opens at once
            continue;
        }
        if (c == QLatin1Char('\'')) {
            enComillas = true;
            actual += c;
        } else if (c == QLatin1Char('-') && i + 1 < n && texto.at(i + 1) == QLatin1Char('-')) {
            while (i < n && texto.at(i) != QLatin1Char('\n')) ++i;
            // A line break takes the comment's place, as a blank does for a block comment, so that
            // the words on both sides do not run together.
            actual += QLatin1Char('\n');
        } else if (c == QLatin1Char('/') && i + 1 < n && texto.at(i + 1) == QLatin1Char('*')) {
            const qsizetype fin = texto.indexOf(QStringLiteral("*/"), i + 2);
            // Leaves i on the closing slash, which the loop then passes. A comment that is never
            // closed runs to the end of the text.
            i = fin < 0 ? n : fin + 1;
            actual += QLatin1Char(' ');
        } else if (c == QLatin1Char(';')) {
            if (!actual.trimmed().isEmpty()) r << actual.trimmed();
            actual.clear();
        } else {
            actual += c;
        }
    }
    if (!actual.trimmed().isEmpty()) r << actual.trimmed();
    return r;
}

// Empty for anything but a CREATE TABLE, and callers use that as their test for one. The name
// comes in Limpio's form: "CREATE TABLE [dbo].[Clientes] (" gives CLIENTES.
QString NombreTablaCreada(const QString& sentencia) {
    static const QRegularExpression re(QStringLiteral(R"(^\s*CREATE\s+TABLE\s+([^\s(]+)\s*\()"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sentencia);
    return m.hasMatch() ? Limpio(m.captured(1)) : QString();
}

// Cuts the text between the outer parentheses at its top-level commas, then takes the first word
// of each piece as the name and the rest as the definition. "A INT, B DECIMAL(10,2), PRIMARY KEY
// (A)" yields A and B. A statement that creates no table yields nothing.
std::vector<Columna> ColumnasDeclaradas(const QString& sentencia) {
    std::vector<Columna> r;
    if (NombreTablaCreada(sentencia).isEmpty()) return r;
    const qsizetype inicio = sentencia.indexOf(QLatin1Char('('));
    int nivel = 0;
    bool enComillas = false;
    QStringList partes;
    QString actual;
    for (qsizetype i = inicio + 1; i < sentencia.size(); ++i) {
        const QChar c = sentencia.at(i);
        if (enComillas) {
            if (c == QLatin1Char('\'')) enComillas = false;
        } else if (c == QLatin1Char('\'')) {
            enComillas = true;
        } else if (c == QLatin1Char('(')) {
            // Counts the parentheses open inside the list: the comma of DECIMAL(10,2) is met at
            // level 1 and does not cut.
            ++nivel;
        } else if (c == QLatin1Char(')')) {
            // This parenthesis closes the list, and whatever follows it is not read.
            if (nivel == 0) break;
            --nivel;
        } else if (c == QLatin1Char(',') && nivel == 0) {
            partes << actual;
            actual.clear();
            continue;
        }
        actual += c;
    }
    partes << actual;
    static const QStringList noColumnas = {QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
                                           QStringLiteral("UNIQUE"), QStringLiteral("FOREIGN"),
                                           QStringLiteral("CHECK"), QStringLiteral("INDEX")};
    for (QString p : partes) {
        p = p.simplified();
        if (p.isEmpty()) continue;
        // A bracketed name may hold blanks ("[NUMERO ASIENTO]").
        const qsizetype fin = p.startsWith(QLatin1Char('[')) ? p.indexOf(QLatin1Char(']')) + 1 : p.indexOf(QLatin1Char(' '));
        const QString primera = fin <= 0 ? p : p.left(fin);
        // Table constraints are known by their first word. A column with such a name has to be
        // bracketed: "[INDEX]" still has its brackets here and so passes as a column.
        if (noColumnas.contains(primera.toUpper())) continue;
        Columna c;
        c.nombre = Limpio(primera);
        // nombre serves for comparing and declarado for writing SQL: a name with blanks needs its
        // brackets in the ALTER TABLE that Actualizar builds.
        c.declarado = primera;
        c.definicion = fin <= 0 ? QString() : p.mid(fin).trimmed();
        r.push_back(c);
    }
    return r;
}

// Takes the leading digits of a step's file name, so "0012_x" is 12. A name without them counts as
// 0, and Actualizar passes it over as already applied.
int Definicion::NumeroDePaso(const QString& nombre) {
    static const QRegularExpression re(QStringLiteral("^(\\d+)"));
    const auto m = re.match(nombre);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

Definicion Definicion::DeCarpeta(const QString& carpeta) {
    Definicion d;
    QDir raiz(carpeta);
    d.tablas_ = LeerCarpeta(raiz.filePath(QStringLiteral("tables")));
    d.vistas_ = OrdenarVistas(LeerCarpeta(raiz.filePath(QStringLiteral("views"))));
    d.disparadores_ = LeerCarpeta(raiz.filePath(QStringLiteral("triggers")), true);
    d.pasos_ = LeerCarpeta(raiz.filePath(QStringLiteral("steps")));
    // Sorted by number because "10_x" comes before "9_x" as text. The stable sort keeps steps with
    // the same number in file-name order.
    std::stable_sort(d.pasos_.begin(), d.pasos_.end(), [](const Archivo& a, const Archivo& b) {
        return NumeroDePaso(a.nombre) < NumeroDePaso(b.nombre);
    });
    d.demo_ = LeerCarpeta(raiz.filePath(QStringLiteral("demo")));
    return d;
}

const Definicion& Definicion::Incorporada() {
    // Read from the program's resources on first use and kept until the process ends, so the
    // reference stays valid.
    static const Definicion d = DeCarpeta(QStringLiteral(":/schema"));
    return d;
}

// The highest step number, but at least 1, so that a database without a recorded version, which
// counts as 0, is older than any definition.
int Definicion::Version() const {
    int v = 1;
    for (const Archivo& p : pasos_) v = std::max(v, NumeroDePaso(p.nombre));
    return v;
}

// Lets Actualizar notice a table, view or trigger that changed without a new step. File names
// count as well as statements, so a renamed file changes the digest; steps and demo rows do not
// enter it.
QString Definicion::Huella() const {
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const auto* grupo : {&tablas_, &vistas_, &disparadores_})
        for (const Archivo& a : *grupo) {
            h.addData(a.nombre.toUtf8());
            // Runs of blanks are evened out and comments went in the split, so reformatting within
            // the existing blanks does not change the digest.
            for (const QString& s : a.sentencias) h.addData(s.simplified().toUtf8());
        }
    // The triggers as the engine runs them: their text, and the form the
    // translation writes them in where the engine does not read T-SQL.
    if (!disparadores_.empty()) h.addData(QByteArray::number(tsql::kFormaDeDisparadores));
    return QString::fromLatin1(h.result().toHex());
}

// Gives 50 for a column declared VARCHAR(50), and 0 when the table or column is unknown or the
// type has no numeric length, as with INT or VARCHAR(MAX). Capitals and outer blanks in the
// arguments do not matter.
int LargoDeclarado(const QString& tabla, const QString& columna) {
    // Read once from the definition: table and column in upper case.
    static const QHash<QString, QHash<QString, int>> largos = [] {
        static const QRegularExpression texto(
            QStringLiteral("^\\[?(N?VARCHAR|N?CHAR|CHARACTER VARYING|CHARACTER)\\]?\\s*\\(\\s*(\\d+)\\s*\\)"),
            QRegularExpression::CaseInsensitiveOption);
        QHash<QString, QHash<QString, int>> l;
        for (const Archivo& a : Definicion::Incorporada().Tablas())
            for (const QString& s : a.sentencias) {
                const QString t = NombreTablaCreada(s);
                if (t.isEmpty()) continue;
                for (const Columna& c : ColumnasDeclaradas(s))
                    if (const auto m = texto.match(c.definicion); m.hasMatch()) l[t][c.nombre] = m.captured(2).toInt();
            }
        return l;
    }();
    return largos.value(tabla.trimmed().toUpper()).value(columna.trimmed().toUpper(), 0);
}

// Empty when there is no version table, no digest column or no row. Since Definicion::Huella() is
// never empty, Actualizar takes each of these cases as a difference.
QString HuellaDe(adodb::Connection& cn) {
    if (Objetos(cn).count(kTablaVersion) == 0) return {};
    adodb::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT Huella FROM ") + kTablaVersion, &cn).ok() || rs.EOF()) return {};
    return rs.Text(QStringLiteral("Huella")).trimmed();
}

// 0 means that no version is recorded; a failed query or a NULL maximum, from a table without
// rows, gives the same.
int VersionDe(adodb::Connection& cn) {
    if (Objetos(cn).count(kTablaVersion) == 0) return 0;
    adodb::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT MAX(Version) AS V FROM ") + kTablaVersion, &cn).ok() || rs.EOF())
        return 0;
    return rs.Value(QStringLiteral("V")).toInt();
}

// Looks for the first table or column of the definition that the database lacks, and changes
// nothing. The return value tells only whether the catalogue could be read; the finding is in
// faltante, which is empty when nothing is missing and has no column name when the whole table is.
bool BuscarFaltante(adodb::Connection& cn, const Definicion& def, std::optional<Faltante>& faltante) {
    faltante.reset();
    adodb::Recordset rs;
    if (!cn.OpenSchema(adodb::adSchemaTables, rs).ok()) return false;
    QSet<QString> tablas;
    for (; !rs.EOF(); rs.MoveNext()) tablas.insert(rs.Text(QStringLiteral("TABLE_NAME")).toUpper());
    for (const Archivo& a : def.Tablas())
        for (const QString& s : a.sentencias) {
            const QString tabla = NombreTablaCreada(s);
            if (tabla.isEmpty()) continue;
            if (!tablas.contains(tabla)) {
                faltante = Faltante{tabla, {}};
                return true;
            }
            QSet<QString> hay;
            // A failed read ends the search with false, so that its empty set is not taken for
            // missing columns.
            if (!LeeColumnas(cn, tabla, hay)) return false;
            for (const Columna& c : ColumnasDeclaradas(s))
                if (!hay.contains(c.nombre)) {
                    faltante = Faltante{tabla, c.nombre};
                    return true;
                }
        }
    return true;
}

// Meant for a database without these tables. The steps are not run: the table files already state
// the newest form, and RegistrarVersion records the highest step number, so a later Actualizar
// counts them as done. Views come after the tables they read, and triggers after both.
adodb::Status Crear(adodb::Connection& cn, const Definicion& def) {
    return EnTransaccion(cn, [&]() -> adodb::Status {
        for (const Archivo& a : def.Tablas())
            for (const QString& s : a.sentencias) {
                auto st = Ejecutar(cn, QStringLiteral("tables/") + a.nombre, s);
                if (!st) return st;
            }
        auto st = CrearVistas(cn, def);
        if (!st) return st;
        st = CrearDisparadores(cn, def);
        if (!st) return st;
        return RegistrarVersion(cn, def);
    });
}

// Brings a database to the form of the definition and leaves a current one untouched. Apart from
// the first checks it is one transaction: views are dropped, tables and columns added, steps run,
// then views and triggers made again and the version written.
adodb::Status Actualizar(adodb::Connection& cn, const Definicion& def) {
    const int version = VersionDe(cn);
    // The version alone is not enough, because a table file can change without a new step; the
    // digest shows that.
    if (version >= def.Version() && HuellaDe(cn) == def.Huella()) return {};
    auto objetos = Objetos(cn);
    bool vacia = true;
    for (const Archivo& a : def.Tablas())
        if (objetos.count(a.nombre.toUpper())) vacia = false;
    // A database with some of the tables but no version record is not empty: it goes through the
    // upgrade below, counted as version 0. Only one with none of the tables is created whole.
    if (version == 0 && vacia) return Crear(cn, def);

    return EnTransaccion(cn, [&]() -> adodb::Status {
        // Views are rebuilt at the end: they may read columns that change.
        for (auto it = def.Vistas().rbegin(); it != def.Vistas().rend(); ++it) {
            // Walked backwards because Vistas() puts a view after those it names, so a view is
            // dropped before the ones it reads.
            const QString nombre = it->nombre.toUpper();
            auto f = objetos.find(nombre);
            if (f != objetos.end() && f->second.contains(QStringLiteral("VIEW"))) {
                auto st = Ejecutar(cn, QStringLiteral("views/") + it->nombre, QStringLiteral("DROP VIEW ") + it->nombre);
                if (!st) return st;
                // The table pass below consults this map, so it has to follow the drop.
                objetos.erase(f);
            }
        }
        // Tables the database lacks, whole.
        QSet<QString> nuevas;
        for (const Archivo& a : def.Tablas()) {
            for (const QString& s : a.sentencias) {
                const QString tabla = NombreTablaCreada(s);
                if (tabla.isEmpty() || objetos.count(tabla)) continue;
                auto st = Ejecutar(cn, QStringLiteral("tables/") + a.nombre, s);
                if (!st) return st;
                // Remembered so that the column pass does not examine a table just made from the
                // same statement.
                nuevas.insert(tabla);
                objetos[tabla] = QStringLiteral("TABLE");
            }
        }
        // Columns the existing tables lack, before the steps, which are
        // written against the tables as the definition declares them.
        for (const Archivo& a : def.Tablas()) {
            for (const QString& s : a.sentencias) {
                const QString tabla = NombreTablaCreada(s);
                if (tabla.isEmpty() || nuevas.contains(tabla)) continue;
                const QSet<QString> hay = ColumnasDe(cn, tabla);
                for (const Columna& c : ColumnasDeclaradas(s)) {
                    if (hay.contains(c.nombre)) continue;
                    auto st = Ejecutar(cn, QStringLiteral("tables/") + a.nombre,
                                       QStringLiteral("ALTER TABLE ") + tabla + QStringLiteral(" ADD ") +
                                           c.declarado + QLatin1Char(' ') + DefinicionParaAgregar(c.definicion));
                    if (!st) return st;
                }
            }
        }
        // Placed after the columns, because its query reads columns that an older table may only
        // now have received, and before the steps, so that a waiting voucher stops the upgrade
        // before they run. The rollback brings back the views dropped above.
        if (auto st = ConversionesEnEspera(cn); !st) return st;
        // Steps above the database's version, in order.
        for (const Archivo& p : def.Pasos()) {
            // A database at version 7 runs step 8 onwards.
            if (Definicion::NumeroDePaso(p.nombre) <= version) continue;
            for (const QString& s : p.sentencias) {
                QString tabla, columna;
                // The passes above may already have made what a step makes, and the engine would
                // refuse it a second time; this check and the two below skip such a column, table
                // or index. The catalogue is read again for each statement because the one before
                // may have changed it.
                if (EsAgregadoDeColumna(s, &tabla, &columna) && ColumnasDe(cn, tabla).contains(columna)) continue;
                const QString creada = NombreTablaCreada(s);
                if (!creada.isEmpty() && Objetos(cn).count(creada)) continue;
                IndiceCreado ix;
                if (EsCreacionDeIndice(s, &ix) && Indices(cn).contains(ix.nombre)) continue;
                auto st = Ejecutar(cn, QStringLiteral("steps/") + p.nombre, s);
                if (!st) return st;
            }
        }
        // Indexes the existing tables lack (their columns were added above).
        const QSet<QString> indices = Indices(cn);
        for (const Archivo& a : def.Tablas()) {
            for (const QString& s : a.sentencias) {
                IndiceCreado ix;
                if (EsCreacionDeIndice(s, &ix) && !nuevas.contains(ix.tabla) && !indices.contains(ix.nombre)) {
                    auto st = Ejecutar(cn, QStringLiteral("tables/") + a.nombre, s);
                    if (!st) return st;
                }
            }
        }
        // Views whose name is held by something else are left to the engine's error.
        auto st = CrearVistas(cn, def);
        if (!st) return st;
        st = CrearDisparadores(cn, def);
        if (!st) return st;
        return RegistrarVersion(cn, def);
    });
}

// Creates just the configuration table, by running its file, in a database that lacks it. No
// version is recorded, so VersionDe answers as before. An existing table is left as it is,
// whatever its columns.
adodb::Status CrearConfiguracionEstadisticas(adodb::Connection& cn, const Definicion& def) {
    static const QString tabla = QStringLiteral("TA_CONFIGURACION");
    if (Objetos(cn).count(tabla)) return {};
    for (const Archivo& a : def.Tablas()) {
        if (a.nombre.compare(tabla, Qt::CaseInsensitive) != 0) continue;
        return EnTransaccion(cn, [&]() -> adodb::Status {
            for (const QString& s : a.sentencias) {
                auto st = Ejecutar(cn, QStringLiteral("tables/") + a.nombre, s);
                if (!st) return st;
            }
            return {};
        });
    }
    // Reached when no table file has this name. No statement was run, so the status is filled in
    // by hand.
    adodb::Status st;
    st.Number = adodb::adErrNoSuchTable;
    st.Description = QStringLiteral("schema: the definition has no table ") + tabla;
    return st;
}

// The day the demo rows are written around. FechaSentenciaDemo measures its offset from it and
// FechaAniosDemo takes the seasons of its year, so it has to change together with the dates in the
// demo files.
QDate DiaDeLaDemo() { return QDate(2026, 12, 12); }

// Asks the engine's clock, not this computer's. A failed read gives an invalid date, with which
// CargarDemo would leave the demo's dates unmoved.
QDate HoyEnLaBase(adodb::Connection& cn) {
    adodb::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT getDate()"), &cn).ok() || rs.EOF()) return {};
    return FechaLeida(rs.Value(0L));
}

// The invalid date makes the other overload load the rows with the dates they are written with.
adodb::Status CargarDemo(adodb::Connection& cn, const Definicion& def) { return CargarDemo(cn, QDate(), def); }

// Extends the demo's years once dia lies beyond the configured end. With a range to 2029-12-31 and
// dia on 2030-01-05, the years 2030 to 2033 are added and fin becomes 2033-12-31. fin may be null;
// it is left invalid when nothing was extended or something failed, so the caller can tell the
// cases apart.
adodb::Status AdelantarAniosDemo(adodb::Connection& cn, const QDate& dia, QDate* fin) {
    if (fin) *fin = QDate();
    const QString donde = QStringLiteral("demo/forward to ") + dia.toString(Qt::ISODate);
    QDate hasta;
    auto st = Leer(cn, donde, QStringLiteral("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'FECHAOPERHASTA'"),
                   [&](adodb::Recordset& rs) { hasta = FechaConfigurada(rs.Value(0L).toString()); });
    if (!st) return st;
    // A range that still takes the day, or one the administrator left
    // without a date, stays as it is.
    if (!dia.isValid() || !hasta.isValid() || dia <= hasta) return {};
    // The seasons of the last year of the range that has any.
    QDate ultimoDia;
    // The latest calendar day up to the end of hasta's year tells which year to copy the seasons
    // from. On an empty calendar MAX is NULL, the date is invalid and the new years get no
    // calendar rows.
    st = Leer(cn, donde,
              QStringLiteral("SELECT MAX(fecha) FROM MA_CALENDARIO WHERE fecha < ") +
                  adodb::IsoDateLiteral(QDate(hasta.year() + 1, 1, 1)),
              [&](adodb::Recordset& rs) { ultimoDia = FechaLeida(rs.Value(0L)); });
    if (!st) return st;
    Temporadas temporadas;
    if (ultimoDia.isValid()) {
        st = LeerTemporadas(cn, donde, ultimoDia.year(), temporadas);
        if (!st) return st;
    }
    const int ultimo = dia.year() + kAniosDespuesDelDia;
    st = EnTransaccion(cn, [&]() -> adodb::Status {
        QStringList sentencias;
        if (auto r = AniosDeTrabajo(cn, donde, hasta.year() + 1, ultimo, temporadas, sentencias); !r) return r;
        for (const QString& s : sentencias)
            if (auto r = Ejecutar(cn, donde, s); !r) return r;
        return {};
    });
    // Set only after the commit, so fin names an end that is really stored.
    if (st && fin) *fin = QDate(ultimo, 12, 31);
    return st;
}

adodb::Status CargarDemo(adodb::Connection& cn, const QDate& dia, const Definicion& def) {
    // One transaction covers the rows and the years made for them, so a failed load leaves nothing
    // behind.
    return EnTransaccion(cn, [&]() -> adodb::Status {
        for (const Archivo& a : def.Demo())
            for (const QString& s : a.sentencias) {
                auto st = Ejecutar(cn, QStringLiteral("demo/") + a.nombre, dia.isValid() ? FechaSentenciaDemo(s, dia) : s);
                if (!st) return st;
            }
        // Comes after the rows because FechaAniosDemo works on what they have just put in the
        // tables.
        return dia.isValid() ? FechaAniosDemo(cn, dia) : adodb::Status{};
    });
}

}  // namespace schema
