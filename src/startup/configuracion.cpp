// The configuration store: one row of the configuration table per key.
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "startup/modglobal.h"
#include "startup/cfgdelagrabacion.h"
#include "startup/lecturacfg.h"

#include "database/db_dll.h"
#include "startup/contexto.h"
#include "database/conexion.h"

#include <QHash>
#include <QSet>

namespace ModGlobal {

namespace {

const QString& TablaConfiguracion()
{
    auto& c = startup::ctx();
    if (c.gTablaConfiguracion.trimmed().isEmpty())
        c.gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    return c.gTablaConfiguracion;
}

QString TextoSelect(DB_Dll& db, const QString& clave)
{
    QString sql = QStringLiteral("SELECT VALOR, valoraux FROM ") + TablaConfiguracion()
        + QStringLiteral(" with(nolock)  WHERE CLAVE = ") + db.SQLValue(clave, QStringLiteral("'"));
    if (clave.compare(QStringLiteral("[FECHA DESDE]"), Qt::CaseInsensitive) == 0
        || clave.compare(QStringLiteral("[FECHA HASTA]"), Qt::CaseInsensitive) == 0)
        sql = sql.toUpper();
    return sql;
}

// A row as a save read it.
struct FilaLeida {
    bool hay = false;
    QString valor, aux;
};

// The saves open on each database object, with the rows they read (by key,
// upper-cased: the table's keys are).
struct Grabacion {
    int abiertas = 0;
    QHash<QString, FilaLeida> filas;
    bool leidasJuntas = false;  // the keys of the earlier saves were read
};

QHash<const DB_Dll*, Grabacion>& Grabaciones()
{
    thread_local QHash<const DB_Dll*, Grabacion> grabaciones;
    return grabaciones;
}

// The keys the saves on each database object have read, upper-cased: a
// save reads them all with the first key it looks for.
QHash<const DB_Dll*, QStringList>& ClavesDeLasGrabaciones()
{
    thread_local QHash<const DB_Dll*, QStringList> claves;
    return claves;
}

constexpr qsizetype kClavesJuntas = 64;

// A key read the plain way (TextoSelect writes a few others apart).
bool ClaveSimple(const QString& clave)
{
    for (const QChar c : clave)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.' || c == u' '))
            return false;
    return !clave.isEmpty();
}

// Remembers a key a save read, for the next saves.
void Recuerda(const DB_Dll& db, const QString& clave)
{
    if (!ClaveSimple(clave))
        return;
    QStringList& claves = ClavesDeLasGrabaciones()[&db];
    if (claves.size() < kClavesJuntas && !claves.contains(clave))
        claves << clave;
}

// At a save's first key missing from memory: the keys the earlier saves
// read, in one read of the table. A key without a row is kept as missing.
// When that read fails nothing is kept: each key is then read on its own,
// and a failure is told as usual. The table is read whole and its keys
// matched here, as the rows are told apart (trimmed, upper-cased): a list
// of keys matched on the server compares each row with every key in the
// keys' case-insensitive collation, which costs the server far more than
// sending the few rows the table holds.
void LeeLasDeGrabaciones(DB_Dll& db, Grabacion& g)
{
    g.leidasJuntas = true;
    const QStringList claves = ClavesDeLasGrabaciones().value(&db);
    if (claves.size() < 2)
        return;
    adodb::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT CLAVE, VALOR, valoraux FROM ") + TablaConfiguracion()
                     + QStringLiteral(" with(nolock)"),
                 &db.gCnn)
             .ok()
        || rs.State() != adodb::adStateOpen) {
        db.gCnn.errors().Clear();
        return;
    }
    const QSet<QString> buscadas(claves.cbegin(), claves.cend());
    QHash<QString, FilaLeida> leidas;
    for (; !rs.EOF(); rs.MoveNext()) {
        const QString c = rs.Value(0L).toString().trimmed().toUpper();  // CLAVE
        if (buscadas.contains(c) && !leidas.contains(c))
            leidas.insert(c, FilaLeida{true, rs.Text(QStringLiteral("VALOR")), rs.Text(QStringLiteral("valoraux"))});
    }
    for (const QString& c : claves)
        if (!g.filas.contains(c))
            g.filas.insert(c, leidas.value(c, FilaLeida{false, QStringLiteral(" "), QString()}));
}

// Reads the row of a key. Returns false when the reading failed and the
// operator did not choose to go on.
bool LeeFila(DB_Dll& db, const QString& Clave, const QString& rutina, bool& hay, QString& valor, QString& aux)
{
    hay = false;
    const QString clave = Clave.trimmed();
    const QString mayusculas = clave.toUpper();
    if (const auto g = Grabaciones().find(&db); g != Grabaciones().end()) {
        auto fila = g->filas.constFind(mayusculas);
        if (fila == g->filas.cend() && !g->leidasJuntas) {
            LeeLasDeGrabaciones(db, *g);
            fila = g->filas.constFind(mayusculas);
        }
        if (fila != g->filas.cend()) {
            hay = fila->hay;
            valor = fila->valor;
            aux = fila->aux;
            return true;
        }
    }
    adodb::Recordset rs;
    try {
        db.AbrirRecordset(TextoSelect(db, clave), rs, &db.gCnn, adodb::adOpenForwardOnly,
                          adodb::adLockReadOnly, adodb::adOptionUnspecified, true);
    } catch (const ErrorDB& e) {
        if (GTratamientoErrores(CodigoError(e.status), 18, rutina) != 5)
            return false;
        return true;
    }
    if (rs.State() != adodb::adStateOpen) {
        // The operator aborted the reading's own error: nothing more to say.
        if (db.Anulado)
            return false;
        const int r = GTratamientoErrores(
            CodigoError(adodb::adErrObjectClosed,
                        QStringLiteral("No se pudo leer la configuración ") + clave,
                        QStringLiteral("ModGlobal")),
            18, rutina);
        return r == 5;
    }
    if (rs.BOF() && rs.EOF()) {
        valor = QStringLiteral(" ");
        aux.clear();
    } else {
        hay = true;
        valor = rs.Text(QStringLiteral("Valor"));
        aux = rs.Text(QStringLiteral("ValorAux"));
    }
    db.CierraRecordset(rs);
    if (const auto g = Grabaciones().find(&db); g != Grabaciones().end()) {
        g->filas.insert(mayusculas, FilaLeida{hay, valor, aux});
        Recuerda(db, mayusculas);
    }
    return true;
}

}  // namespace

QString Cfg(const QString& Clave, QString* ValorAux)
{
    if (!database::HayConexion(gDB()))
        return QString();
    return CfgEn(gDB(), Clave, ValorAux, QStringLiteral("Cfg"));
}

QString CfgEn(DB_Dll& db, const QString& Clave, QString* ValorAux, const QString& Rutina)
{
    bool hay = false;
    QString valor, aux;
    if (!LeeFila(db, Clave, Rutina, hay, valor, aux))
        return QString();
    if (ValorAux)
        *ValorAux = aux;
    if (Clave.compare(QStringLiteral("THEME"), Qt::CaseInsensitive) == 0 && valor.trimmed().isEmpty())
        valor = QStringLiteral("1");
    return valor;
}

bool LeeCfgEn(DB_Dll& db, const QString& Clave, QString& Valor, const QString& Rutina)
{
    bool hay = false;
    QString aux;
    Valor.clear();
    if (LeeFila(db, Clave, Rutina, hay, Valor, aux))
        return true;
    Valor.clear();
    return false;
}

QString CfgAux(const QString& Clave)
{
    bool hay = false;
    QString valor, aux;
    if (!LeeFila(gDB(), Clave, QStringLiteral("CfgAux"), hay, valor, aux))
        return QString();
    return hay ? aux : valor;
}

void GrabaCfg(const QString& Clave, const QVariant& Valor, const QString& ValorAux, bool PoliticaNegocio,
              const QString& Grupo, bool RecortaValor)
{
    GrabaCfgEn(gDB(), Clave, Valor, ValorAux, PoliticaNegocio, Grupo, RecortaValor);
}

void GrabaCfgEn(DB_Dll& db, const QString& Clave, const QVariant& Valor, const QString& ValorAux,
                bool PoliticaNegocio, const QString& Grupo, bool RecortaValor)
{
    // Whatever the write leaves, a save reads it again.
    for (Grabacion& g : Grabaciones())
        g.filas.remove(Clave.trimmed().toUpper());
    const QString sql = QStringLiteral("SELECT * FROM ") + TablaConfiguracion()
        + QStringLiteral(" with(nolock)  WHERE CLAVE = ") + db.SQLValue(Clave, QStringLiteral("'"));
    adodb::Recordset rs;
    try {
        db.AbrirRecordset(sql, rs, &db.gCnn, adodb::adOpenDynamic, adodb::adLockOptimistic,
                          adodb::adOptionUnspecified, true);
        if (rs.State() != adodb::adStateOpen)
            return;
        if (rs.BOF() && rs.EOF())
            rs.AddNew();
        else
            rs.MoveFirst();
        QString valor = Valor.isNull() ? QString() : Valor.toString();
        if (RecortaValor)
            valor = valor.trimmed();
        rs.SetValue(QStringLiteral("Grupo"), Grupo);
        rs.SetValue(QStringLiteral("Clave"), Clave.trimmed().toUpper());
        rs.SetValue(QStringLiteral("Valor"), valor);
        rs.SetValue(QStringLiteral("PoliticaNegocio"), PoliticaNegocio ? 1 : 0);
        if (!ValorAux.isEmpty())
            rs.SetValue(QStringLiteral("ValorAux"), ValorAux.trimmed());
        rs.Update();
        db.CierraRecordset(rs);
    } catch (const std::exception&) {
        // The store's writer is silent: a failed write leaves the table as it was.
    }
}

CfgDeLaGrabacion::CfgDeLaGrabacion(DB_Dll& db) : db_(db)
{
    ++Grabaciones()[&db_].abiertas;
}

CfgDeLaGrabacion::~CfgDeLaGrabacion()
{
    auto g = Grabaciones().find(&db_);
    if (g != Grabaciones().end() && --g->abiertas <= 0)
        Grabaciones().erase(g);
}

}  // namespace ModGlobal
