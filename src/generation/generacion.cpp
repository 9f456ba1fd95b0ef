// The save of a room account: validation, the pending voucher and its room
// row, numbering, the header and line rows, the batch and its outcome, the
// duplicate-number recovery.
#include <cstdio>
#include <tuple>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "generation/generacion.h"
#include "generation/comprobantegrabado.h"
#include "generation/pendientefiscal.h"
#include "generation/claves.h"

#include "database/db_dll.h"
#include "database/loteprotegido.h"
#include "platform/sql/reconexion.h"
#include "database/sentenciainsert.h"
#include "database/textosql.h"
#include "lookup/clscons3.h"
#include "numbering/asientos.h"
#include "numbering/comun.h"
#include "numbering/fechaoperativa.h"
#include "numbering/numeracion.h"
#include "platform/sql/anticipada.h"
#include "platform/sql/capacidades.h"
#include "platform/sql/errors.h"
#include "platform/sql/execoptions.h"
#include "platform/sql/textopreparado.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operador.h"
#include "rooms/modhotel.h"
#include "startup/cfgdelagrabacion.h"
#include "startup/contexto.h"
#include "startup/lecturacfg.h"
#include "startup/modglobal.h"
#include "startup/habitacion.h"
#include "startup/servicios.h"
#include "stock/escritorstock.h"
#include "vouchers/clstotales.h"
#include "vouchers/columnas.h"
#include "vouchers/dinerocomprobante.h"
#include "vouchers/grillas.h"
#include "vouchers/loteslinea.h"
#include "vouchers/unidadeslinea.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <stdexcept>
#include <cmath>
#include <exception>

namespace generation {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;
namespace ColArt = vouchers::ColArt;

namespace {

const QChar kCR(13);
const QString kTituloAtencion = QStringLiteral("Atención");


QString Ocho(qint64 n)
{
    return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
}

// A stand-in for a number in a statement until the number is taken: eight
// characters of the private-use area (never typed data, and no SQL until
// replaced), the first one marking it.
const QChar kMarca(0xE000);

// Whether every stand-in of a statement stands inside a literal, which a
// translation keeps as it is.
bool MarcasEnLiterales(const QString& sentencia)
{
    // The stand-ins are found by a search, and so are the apostrophes
    // before each of them, counted up to the last stand-in.
    bool dentro = false;
    qsizetype comilla = -1;  // the next apostrophe not yet counted (-1: none is left)
    qsizetype desde = 0;
    for (qsizetype m = sentencia.indexOf(kMarca); m >= 0; m = sentencia.indexOf(kMarca, m + 1)) {
        for (;;) {
            if (comilla < desde)
                comilla = sentencia.indexOf(u'\'', desde);
            if (comilla < 0 || comilla > m)
                break;
            dentro = !dentro;
            desde = comilla + 1;
        }
        if (!dentro)
            return false;
    }
    return true;
}

const QString kInicioLote = QStringLiteral("BEGIN TRANSACTION \r\r");

// Statements [desde, hasta) of a batch as its text has them.
QString TextoDeSentencias(const QStringList& s, qsizetype desde, qsizetype hasta)
{
    qsizetype largo = 1;
    for (qsizetype i = desde; i < hasta; ++i)
        largo += s[i].size() + 1;
    QString texto;
    texto.reserve(largo);
    for (qsizetype i = desde; i < hasta; ++i) {
        texto += u'\r';
        texto += s[i];
    }
    texto += u'\r';
    return texto;
}

// The stand-in of number `k` of a run (0 the voucher's own, then the
// numbers taken last in their order): its second character names it, for a
// server that replaces it (NumerosEnServidor).
QString NuevaMarca(int k)
{
    QString m(8, kMarca);
    m[1] = QChar(static_cast<char16_t>(0xE100 + k));
    for (qsizetype i = 2; i < m.size(); ++i)
        m[i] = QChar(static_cast<char16_t>(0xE100 + QRandomGenerator::global()->bounded(256)));
    return m;
}

// Each stand-in of `texto` outside its literals (a number written as a
// number) as CAST('<stand-in>' AS BIGINT), for the server to replace.
QString MarcasSueltasComoNumero(const QString& texto)
{
    if (!texto.contains(kMarca))
        return texto;
    QString r;
    bool dentro = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar ch = texto[i];
        if (ch == u'\'')
            dentro = !dentro;
        if (ch == kMarca && !dentro && i + 8 <= texto.size()) {
            r += QStringLiteral("CAST('") + texto.mid(i, 8) + QStringLiteral("' AS BIGINT)");
            i += 7;
            continue;
        }
        r += ch;
    }
    return r;
}

// The tables whose rows carry a voucher's number only in their key.
const std::array<QLatin1String, 2> kTablasConClave{QLatin1String("V_MV_CPTEINSUMOS"), QLatin1String("V_MV_STOCK")};

// The table a statement inserts into when it is one of kTablasConClave.
QLatin1String TablaConClave(QStringView sentencia)
{
    static const QLatin1String inicio("INSERT INTO ");
    sentencia = sentencia.trimmed();
    if (!sentencia.startsWith(inicio, Qt::CaseInsensitive))
        return QLatin1String();
    sentencia = sentencia.mid(inicio.size());
    for (const QLatin1String& t : kTablasConClave)
        if (sentencia.startsWith(t, Qt::CaseInsensitive) && sentencia.size() > t.size()
            && (sentencia[t.size()] == u' ' || sentencia[t.size()] == u'('))
            return t;
    return QLatin1String();
}

// A close's lines and stock rows carry its number only in their key (the
// type's code followed by the voucher's id). Where stations write at once,
// they go in before the numbering series is locked, under a key no voucher
// has (`provisional`), and under the lock one statement per table gives them
// the number: the series is then held while the voucher's header is written,
// not its rows. Of statements [desde, hasta) of `s`, those made only of
// single-row INSERTs into those tables, each with the number once and as its
// key, move to `desde` with the provisional key, and the renames stand where
// the first of them stood. Returns how many moved. The stock rows get no
// rename here: they are not in force yet (StockSinVigor), and the
// statement that puts them in force gives them the number.
qsizetype AdelantaFilasConClave(QStringList& s, qsizetype desde, qsizetype hasta, const QString& tc,
                                const QString& id, const QString& provisional)
{
    static const QLatin1String kStock("V_MV_STOCK");
    const QString clave = tc + QLatin1Char(',') + id;
    const QString claveProvisional = tc + QLatin1Char(',') + provisional;
    QStringList movidas, resto;
    std::vector<QLatin1String> tablas;
    qsizetype primera = -1;
    for (qsizetype i = desde; i < hasta; ++i) {
        QString t = s[i];
        t.replace(clave, claveProvisional);
        bool mueve = t != s[i] && !t.contains(kMarca);
        std::vector<QLatin1String> suyas;
        for (qsizetype p = 0; mueve && p < t.size();) {
            qsizetype fin = t.indexOf(u'\r', p);
            if (fin < 0)
                fin = t.size();
            const QStringView parte = QStringView(t).mid(p, fin - p);
            if (!parte.trimmed().isEmpty()) {
                // One row each, whose key is the only place of the number.
                const QLatin1String tabla = TablaConClave(parte);
                mueve = !tabla.isEmpty() && parte.count(claveProvisional) == 1;
                if (mueve && tabla != kStock && std::find(suyas.begin(), suyas.end(), tabla) == suyas.end())
                    suyas.push_back(tabla);
            }
            p = fin + 1;
        }
        if (!mueve) {
            resto << s[i];
            continue;
        }
        if (primera < 0)
            primera = resto.size();
        movidas << t;
        for (const QLatin1String& tabla : suyas)
            if (std::find(tablas.begin(), tablas.end(), tabla) == tablas.end())
                tablas.push_back(tabla);
    }
    if (movidas.isEmpty())
        return 0;
    QStringList renombres;
    for (const QLatin1String& tabla : tablas)
        renombres << QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET IDCOMPROBANTE = ") + id
                + QStringLiteral(" WHERE TC = ") + tc + QStringLiteral(" AND IDCOMPROBANTE = ") + provisional;
    QStringList nuevas = s.mid(0, desde);
    nuevas << movidas << resto.mid(0, primera) << renombres << resto.mid(primera) << s.mid(hasta);
    s = std::move(nuevas);
    return movidas.size();
}

// A close's stock rows change the stock balances (the database keeps them
// from the rows), and the balance rows they change stay locked to the
// commit: many stations sell the same articles at once. Where stations
// write at once, the close's rows (single-row INSERTs into V_MV_STOCK under
// its key or the provisional one, in statements [desde, hasta) of `s`) go
// in not yet in force (annulled), wherever they stand, and one statement
// puts them all in force (giving the provisional ones the number) as the
// last of the batch: every balance the close moves then changes at once, in
// the order every writer shares, and is held from there to the commit
// only. Returns that statement (empty when there are no such rows), to be
// appended once the batch is built.
QString StockSinVigor(QStringList& s, qsizetype desde, qsizetype hasta, const QString& tc, const QString& id,
                      const QString& provisional)
{
    static const QLatin1String kValores(") VALUES (");
    const QString clave = tc + QLatin1Char(',') + id;
    const QString claveProvisional = tc + QLatin1Char(',') + provisional;
    bool alguna = false, conClave = false, conProvisional = false;
    for (qsizetype i = desde; i < hasta; ++i) {
        QString& t = s[i];
        if (!t.contains(clave) && (provisional.isEmpty() || !t.contains(claveProvisional)))
            continue;
        for (qsizetype p = 0; p < t.size();) {
            qsizetype fin = t.indexOf(u'\r', p);
            if (fin < 0)
                fin = t.size();
            const QStringView parte = QStringView(t).mid(p, fin - p);
            const qsizetype valores = t.indexOf(kValores, p);
            if (TablaConClave(parte) == QLatin1String("V_MV_STOCK")
                && (parte.count(clave) + (provisional.isEmpty() ? 0 : parte.count(claveProvisional))) == 1
                && valores > p && valores < fin && parte.trimmed().endsWith(u')')
                && !parte.contains(QLatin1String("ANULADO"), Qt::CaseInsensitive)) {
                qsizetype cierre = fin - 1;
                while (t[cierre] != u')')
                    --cierre;
                if (parte.contains(clave))
                    conClave = true;
                else
                    conProvisional = true;
                t.insert(cierre, QLatin1String(", 1"));
                t.insert(valores, QLatin1String(", ANULADO"));
                fin += 12;
                alguna = true;
            }
            p = fin + 1;
        }
    }
    if (!alguna)
        return QString();
    // The rows are found by the one key they were written under where
    // there is one (the provisional key, where they all went ahead): an
    // equality on the whole key is a probe of its index, where a list that
    // holds a number the server works out in the statement may be read as
    // every row of the type.
    const QString donde = provisional.isEmpty() || !conProvisional ? QStringLiteral("= ") + id
        : !conClave ? QStringLiteral("= ") + provisional
                    : QStringLiteral("IN (") + id + QStringLiteral(", ") + provisional + u')';
    return QStringLiteral("UPDATE V_MV_STOCK SET ")
        + (provisional.isEmpty() ? QString() : QStringLiteral("IDCOMPROBANTE = ") + id + QStringLiteral(", "))
        + QStringLiteral("ANULADO = 0 WHERE TC = ") + tc + QStringLiteral(" AND IDCOMPROBANTE ") + donde
        + QStringLiteral(" AND ANULADO = 1");
}

qint64 Entero(const QString& texto)
{
    return static_cast<qint64>(FuncionesGenerales::TextoAImporte(texto).ADouble());
}

// A statement with its fields in order: "(c1,c2) VALUES (v1,v2)".
class Fila {
public:
    // A voucher header has a hundred columns: no list grows on the way.
    explicit Fila(qsizetype columnas = 128)
    {
        campos_.reserve(columnas);
        valores_.reserve(columnas);
    }
    void Pon(const QString& campo, const QString& literal)
    {
        campos_ << campo;
        valores_ << literal;
    }
    QString Insert(const QString& tabla) const { return database::SentenciaInsert(tabla, campos_, valores_); }

private:
    QStringList campos_, valores_;
};

}  // namespace

QDate FechaOperativaDe(const account::ModeloCuenta& cuenta)
{
    return FuncionesGenerales::LeeFecha(cuenta.Campo(QStringLiteral("FhOperativa")).trimmed()).date();
}

namespace {

// The reads a save or a close makes in one stretch between its writes go
// ahead of it together, on an engine where that saves round trips: the
// texts the last run of its kind on the same connection read in that
// stretch, with this account's values (customer, room, reservation, pending
// voucher) in place of that one's. A read of this run whose text is among
// them is answered from those rows; any other read runs on its own, and any
// write ends the stretch (see platform/sql/anticipada.h). What this run
// reads in the stretch is noted for the next one.
class LecturasDelTramo {
public:
    LecturasDelTramo(adodb::Connection& cn, QString clave) : cn_(cn), clave_(std::move(clave)) {}
    ~LecturasDelTramo() { Termina(); }
    LecturasDelTramo(const LecturasDelTramo&) = delete;
    LecturasDelTramo& operator=(const LecturasDelTramo&) = delete;

    // `valores`: this account's values as its reads write them, each in
    // its own place (empty where the account has none).
    void Empieza(const QStringList& valores)
    {
        // An engine that reads nothing ahead has nothing to note.
        if (!adodb::LeeAnticipado(cn_))
            return;
        valores_ = valores;
        sinAnticipar_.clear();
        QStringList textos;
        for (QString t : adodb::LecturasPrevistas(cn_, clave_)) {
            bool completo = true;
            for (qsizetype i = 0; i < valores_.size() && completo; ++i) {
                if (!t.contains(Marca(i)))
                    continue;
                completo = !valores_[i].isEmpty();
                t.replace(Marca(i), valores_[i]);
            }
            // A read of a value this account lacks is not this run's.
            if (completo)
                textos << t;
        }
        if (!textos.isEmpty())
            adodb::AnticipaLecturas(cn_, textos);
        adodb::AnotaLecturas(cn_);
        empezado_ = true;
    }
    // Notes the texts read in the stretch for the next run (the noting
    // itself ended at the stretch's first write).
    void Termina()
    {
        if (!empezado_)
            return;
        empezado_ = false;
        QStringList textos = adodb::LecturasAnotadas(cn_);
        for (QString& t : textos) {
            for (qsizetype i = 0; i < valores_.size(); ++i)
                if (!valores_[i].isEmpty())
                    ReemplazaPalabra(t, valores_[i], Marca(i));
            for (const QString& v : sinAnticipar_)
                ReemplazaPalabra(t, v, Marca(-1));
        }
        textos.removeIf([](const QString& t) { return t.contains(Marca(-1)); });
        adodb::LecturasPrevistas(cn_, clave_) = textos;
    }
    // A value this run's reads name that the next run cannot know before
    // its reads (the voucher number it proposes): the next run reads
    // nothing ahead that names it, which would only read another number's
    // rows in vain.
    void SinAnticipar(const QString& valor)
    {
        if (valor.size() >= 3)
            sinAnticipar_ << valor;
    }

private:
    // Each `valor` in `t` that stands as a whole word or number (never part
    // of another) becomes `marca`.
    static void ReemplazaPalabra(QString& t, const QString& valor, const QString& marca)
    {
        const auto parteDePalabra = [](QChar ch) { return ch.isLetterOrNumber() || ch == u'_'; };
        for (qsizetype desde = 0;;) {
            const qsizetype i = t.indexOf(valor, desde);
            if (i < 0)
                return;
            const qsizetype fin = i + valor.size();
            if ((i > 0 && parteDePalabra(t[i - 1])) || (fin < t.size() && parteDePalabra(t[fin]))) {
                desde = i + 1;
                continue;
            }
            t.replace(i, valor.size(), marca);
            desde = i + marca.size();
        }
    }
    // Where a value stood in a noted text: a character of the private-use
    // area that no text of the program holds (nor a number's stand-in).
    static QString Marca(qsizetype i) { return QString(QChar(0xF700 + static_cast<int>(i))); }

    adodb::Connection& cn_;
    QString clave_;
    QStringList valores_;
    QStringList sinAnticipar_;
    bool empezado_ = false;
};

}  // namespace

// One run of the save.
struct GeneracionComprobante::Corrida {
    QStringList s{QString()};  // the statement list; its last slot is always empty
    QString tc = QStringLiteral("PE");
    QString id;                // the voucher id being written
    QString idPendiente;       // "9999" + account number + "X"
    QString comanda;           // the account number in 8 digits
    QString habitacion;        // the room key (4)
    QString reserva;           // the reservation number as written in SQL
    QString cliente;
    QString motivo;
    QString adicional;
    QString estado;
    Importe total;
    Importe cotiza = Importe(1);
    bool tieneFila = false;    // the reservation has a room row
    bool enTransaccion = false;
    QStringList reservados;    // texts kept out of the error row
    CuentaGuardada referencia; // the stored row this save was prepared on
    CuentaGuardada despues;    // the stored row as the batch leaves it
    QString version;           // the account's version bump, the batch's last statement
    qint64 versionNueva = -1;  // the version that bump stores (-1: no bump)
    // The batch's first statements, translated before the numbering lock
    // (how many of s), and the numbers its stand-ins take.
    adodb::TextoPreparado lote;
    qsizetype preparadas = 0;
    std::vector<std::pair<QString, QString>> valores;
    // A close's check of its receipt book, read with its reads before the
    // check-out (closed when not read there).
    adodb::Recordset comprobacion;
    // Numbers left to the server: the locks and the statement that takes
    // them, which go first in the batch's last message, and what each
    // stands in for (the voucher's stand-in, then the deferred numbers').
    QString cabezaEnServidor;
    QStringList marcasEnServidor;
    std::vector<NumeroDiferido> diferidosEnServidor;
    // The save's mark, and whether it (with the version bump) already went
    // with the rows sent ahead of the numbering series.
    database::MarcaDeGrabacion marca;
    bool marcaAdelantada = false;
};

GeneracionComprobante::GeneracionComprobante() : GeneracionComprobante(gDB()) {}

GeneracionComprobante::GeneracionComprobante(DB_Dll& db)
    : GeneracionComprobante(std::make_unique<account::ModeloCuenta>(), nullptr, db)
{
}

GeneracionComprobante::GeneracionComprobante(account::ModeloCuenta& cuenta) : GeneracionComprobante(cuenta, gDB()) {}

GeneracionComprobante::GeneracionComprobante(account::ModeloCuenta& cuenta, DB_Dll& db)
    : GeneracionComprobante(nullptr, &cuenta, db)
{
}

GeneracionComprobante::GeneracionComprobante(std::unique_ptr<account::ModeloCuenta> propia,
                                             account::ModeloCuenta* cuenta, DB_Dll& db)
    : Cuenta(cuenta ? *cuenta : *propia), propia_(std::move(propia)), db_(db), fases_(std::make_shared<FasesGeneracion>())
{
    MenuOpciones = [](const QString& titulo, const QStringList& opciones) {
        lookup::Lib_ClsCons3 menu;
        return menu.MenuOpciones(titulo, opciones);
    };
    FinalizarReservaHabitacion = [](const QString& idReserva, const QString& habitacion) {
        return modHotel::SentenciasFinalizarReserva(idReserva, habitacion);
    };
}

GeneracionComprobante::~GeneracionComprobante() = default;

void GeneracionComprobante::EstableceFases(std::shared_ptr<FasesGeneracion> fases)
{
    fases_ = fases ? std::move(fases) : std::make_shared<FasesGeneracion>();
}

// Every lot the close takes from is taken against what it holds now, inside
// the close's transaction (another account or station may have sold it
// since its lines were picked): a lot that holds less refuses the close,
// told once it has rolled back, and the line to pick again is noted.
static bool LotesConStock(GeneracionComprobante& gen, stock::EscritorStock& escritor)
{
    QList<stock::LoteSinStock> faltan;
    QString aviso;
    switch (escritor.TomaStockDeLotes(faltan)) {
    case stock::EscritorStock::StockDeLotes::Alcanza:
        return true;
    case stock::EscritorStock::StockDeLotes::Fallo: {
        database::VerificaConexion(gen.db());
        adodb::Connection& cn = gen.db().gCnn;
        aviso = QStringLiteral("No se pudo leer el stock de los lotes: no se grabó nada.")
            + (cn.errors().Count() ? QStringLiteral("\r\n") + cn.errors().Item(0).Description : QString());
        cn.errors().Clear();
        break;
    }
    case stock::EscritorStock::StockDeLotes::Falta:
        aviso = stock::EscritorStock::MensajeLotesSinStock(faltan);
        gen.LineaLoteSinStock = faltan.first().Fila;
        for (const stock::LoteSinStock& f : faltan)
            gen.LineaLoteSinStock = std::min(gen.LineaLoteSinStock, f.Fila);
        break;
    }
    gen.TrasDeshacer.push_back([aviso] {
        ui::MsgBox(aviso, ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
    });
    return false;
}

bool FasesGeneracion::AgregaStock(GeneracionComprobante& gen, QStringList& Sentencias, const QString& TC,
                                  const QString& Id)
{
    auto cfg = [&](const QString& clave) { return CfgLote(gen.db(), clave).trimmed(); };
    stock::ParametrosStock p;
    p.TC = TC;
    p.SucNroLetra = Id;
    p.Fecha = gen.Cuenta.Campo(QStringLiteral("FhOperativa"));
    p.IdDeposito = gen.Cuenta.Campo(QStringLiteral("iddeposito")).trimmed();
    if (p.IdDeposito.isEmpty())
        p.IdDeposito = cfg(QStringLiteral("DEPOSITODEFAULT"));
    p.IdMotivoStock = cfg(QStringLiteral("MOTIVOSTOCKDEFAULT"));
    p.Cuenta = gen.Cuenta.Campo(QStringLiteral("CUENTA")).trimmed();
    // The grid is the room account's: its kitchen quantities are no stock flags.
    p.CuentaHabitacion = true;
    // Every line leaves stock in its article's base unit: a box of 12 moves
    // 12 of what the stock counts, as the line's row stores it.
    auto& lineas = gen.Cuenta.Lineas();
    for (int r = 1; r < lineas.Rows(); ++r)
        if (!lineas.TextMatrix(r, ColArt::Codigo).isEmpty())
            vouchers::PoneCantidadBase(lineas, r);
    QString sql;
    stock::EscritorStock escritor(gen.db());
    if (!escritor.ActualizaStock(lineas, p, sql))
        return false;
    // A conversion takes again what its source voucher, removed in the same
    // batch, took from the lots: the lots are not taken twice.
    if (!gen.ConvirtiendoCpte && !LotesConStock(gen, escritor))
        return false;
    GeneracionComprobante::Agrega(Sentencias, sql);
    return true;
}

// ---------------------------------------------------------------------------
// Small services

bool LeeFilas(DB_Dll& db, adodb::Recordset& rs, const QString& sql, QString* error)
{
    adodb::Connection& cn = db.gCnn;
    for (int intento = 0;; ++intento) {
        cn.errors().Clear();
        const bool ok = rs.Open(sql, &cn).ok() && cn.errors().Count() == 0;
        if (!ok && error && cn.errors().Count())
            *error = cn.errors().Item(0).Description;
        cn.errors().Clear();
        if (ok)
            return true;
        if (intento > 0 || !adodb::ConnectionLost(cn) || database::EnLoteProtegido(db))
            return false;
    }
}

QString CfgLote(DB_Dll& db, const QString& clave)
{
    QString valor;
    if (!ModGlobal::LeeCfgEn(db, clave, valor, QStringLiteral("ActualizarDatos")) && database::EnLoteProtegido(db))
        throw LecturaFallida(clave);
    return valor;
}

QString GeneracionComprobante::Cfg(const QString& clave)
{
    return CfgLote(db_, clave);
}

QString GeneracionComprobante::Lit(const QString& texto)
{
    // What the database's SQLValue(texto, "'") writes, without the variant.
    return database::Literal(texto);
}

QString GeneracionComprobante::Num(Importe valor)
{
    // Most amounts of a row are none: their text is kept once.
    static const QString kCero = Importe().TextoPlano();
    return valor.EsCero() ? kCero : valor.TextoPlano();
}

QDateTime GeneracionComprobante::FechaServidor()
{
    adodb::Recordset rs;
    if (rs.Open(QStringLiteral("SELECT getDate()"), &db_.gCnn).ok() && !rs.EOF()) {
        const QDateTime f = rs.Value(0L).toDateTime();
        if (f.isValid())
            return f;
    }
    return QDateTime::currentDateTime();
}

void GeneracionComprobante::Agrega(QStringList& lista, const QString& sentencia)
{
    if (lista.isEmpty())
        lista << QString();
    lista.last() = sentencia;
    lista << QString();
}

QString GeneracionComprobante::TextoSeguro(const QString& texto, const QStringList& reservados)
{
    QString t = texto;
    for (const QString& r : reservados) {
        const QString v = r.trimmed();
        if (v.size() >= 3)
            t.replace(v, QString(v.size(), QLatin1Char('*')));
    }
    static const QRegularExpression tarjeta(QStringLiteral("\\d{13,19}"));
    QRegularExpressionMatch m;
    qsizetype desde = 0;
    while ((m = tarjeta.match(t, desde)).hasMatch()) {
        t.replace(m.capturedStart(), m.capturedLength(), QString(m.capturedLength(), QLatin1Char('*')));
        desde = m.capturedEnd();
    }
    return t;
}

void GeneracionComprobante::Rechazo(const QString& mensaje, const QString& titulo, int icono)
{
    database::VerificaConexion(db_);
    ui::MsgBox(mensaje, icono + ui::vbOKOnly, titulo);
    ErrorGrabacion = true;
}

bool GeneracionComprobante::FallaTrasDeshacer(const QString& aviso)
{
    const QString motivo = db_.gCnn.errors().Count() ? db_.gCnn.errors().Item(0).Description : QString();
    db_.gCnn.errors().Clear();
    ErrorGrabacion = true;
    TrasDeshacer.push_back([aviso, motivo] {
        ui::MsgBox(aviso + QStringLiteral("\r\n") + motivo, ui::vbCritical + ui::vbOKOnly,
                   QStringLiteral("Aviso al operador"));
    });
    return false;
}

// The customer row: read once per save and shared by the validation, the
// ticket switch, the letter and the header. False when there is none, or
// when it could not be read (clienteNoLeido_).
bool GeneracionComprobante::LeeCliente()
{
    adodb::Recordset rs;
    const QString cuenta = Cuenta.Campo(QStringLiteral("CUENTA")).trimmed();
    telefonoCliente_.clear();
    condVtaCliente_.clear();
    ivaCliente_.clear();
    docTipoCliente_.clear();
    clienteLeido_ = true;
    clienteNoLeido_ = !rs.Open(QStringLiteral("SELECT TELEFONO, IDCOND_CPRA_VTA, IVA, DOCUMENTO_TIPO FROM VT_Clientes WHERE CODIGO = ")
                                   + Lit(cuenta),
                               &db_.gCnn)
                           .ok()
        || rs.State() != adodb::adStateOpen;
    if (clienteNoLeido_ || rs.EOF())
        return false;
    telefonoCliente_ = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
    condVtaCliente_ = FuncionesGenerales::ValorTexto(rs.Value(1L)).trimmed();
    ivaCliente_ = FuncionesGenerales::ValorTexto(rs.Value(2L));
    docTipoCliente_ = FuncionesGenerales::ValorTexto(rs.Value(3L));
    return true;
}

// ---------------------------------------------------------------------------
// The save key

void GeneracionComprobante::Ejecuta(const QString& key)
{
    const QString k = key.toUpper();
    ErrorGrabacion = false;
    Grabado = false;
    LineaLoteSinStock = 0;
    CerrandoMesa = k == QLatin1String("CERRARMESA");
    Cobrando = k == QLatin1String("COBRAR");
    GrabandoModificacion = k == QLatin1String("GRABAR_MODI");
    if (GrabandoModificacion)
        mVentaCtaCte = false;
    ActualizarDatos();
    if (!CerrandoMesa)
        return;
    for (int reintentos = 0; NumeroDuplicado; ++reintentos) {
        if (reintentos >= 5) {
            ui::MsgBox(QStringLiteral("Se ha detectado la numeracion duplicada!\r\nCambie la misma y vuelva a intentarlo!"),
                       ui::vbInformation + ui::vbOKOnly, kTituloAtencion);
            break;
        }
        AsignarNumeroComprobante(true);
        NumeroDuplicado = false;
        ErrorGrabacion = false;
        ActualizarDatos();
    }
}

QString GeneracionComprobante::NumeroAlFinal(std::function<bool(QString&)> toma)
{
    if (!difiriendo_) {
        QString numero;
        return toma && toma(numero) ? numero : QString();
    }
    diferidos_.push_back({NuevaMarca(static_cast<int>(diferidos_.size()) + 1), std::move(toma), {}});
    return diferidos_.back().marca;
}

QString GeneracionComprobante::NumeroAlFinal(std::function<bool(QString&)> toma, LecturaConElNumero lectura)
{
    const QString marca = NumeroAlFinal(std::move(toma));
    if (difiriendo_)
        diferidos_.back().lectura = std::move(lectura);
    return marca;
}

void GeneracionComprobante::ActualizarDatos()
{
    // A close whose receipt book moved on to another branch or letter while
    // it was being built is built again on them.
    sinNumerosEnServidor_ = false;
    for (int vez = 0;;) {
        repetir_ = false;
        FueraDeLaCorrida = nullptr;
        UnaCorrida();
        if (FueraDeLaCorrida && !Grabado) {
            const auto pregunta = std::move(FueraDeLaCorrida);
            FueraDeLaCorrida = nullptr;
            if (!pregunta())
                return;
            ErrorGrabacion = false;
            continue;
        }
        if (!repetir_)
            return;
        ++vez;
        if (vez == 3) {
            ErrorGrabacion = true;
            ui::MsgBox(QStringLiteral("La numeración del comprobante cambió mientras se grababa: no se grabó nada.\r\n"
                                      "Vuelva a intentarlo."),
                       ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
            return;
        }
    }
}

void GeneracionComprobante::UnaCorrida()
{
    Corrida c;
    abrioTransaccion_ = false;
    diferidos_.clear();
    difiriendo_ = false;
    marcaNumero_.clear();
    clienteLeido_ = false;
    struct EnCorrida {
        bool& b;
        explicit EnCorrida(bool& x) : b(x) { b = true; }
        ~EnCorrida() { b = false; }
    } enCorrida(enCorrida_);
    TrasDeshacer.clear();
    CuentaDesactualizada = false;
    CheckOut = {};
    auto abandona = [&] {
        difiriendo_ = false;
        diferidos_.clear();
        // Whatever the run began ends here, so no later commit can take it.
        if (c.enTransaccion || abrioTransaccion_)
            db_.gCnn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
        c.enTransaccion = false;
        abrioTransaccion_ = false;
        Grabado = false;
        auto pendientes = std::move(TrasDeshacer);
        TrasDeshacer.clear();
        for (auto& f : pendientes)
            if (f)
                f();
    };
    try {
        // Until the commit, a lost connection stops the save at its first
        // sign, with one message.
        std::optional<database::LoteProtegido> lote;
        lote.emplace(db_);
        // The settings stay as the save first read them until its commit.
        std::optional<ModGlobal::CfgDeLaGrabacion> cfg;
        cfg.emplace(db_);
        // A close's reads before its transaction, and those between the
        // lock of its account and its check-out, go ahead together. So do a
        // save's reads before its account's number is reserved, and those
        // after it up to its transaction. Each kind of run keeps its own.
        const bool grabando = !CerrandoMesa && !Cobrando;
        const QString tipo = CerrandoMesa ? QStringLiteral("CERRARMESA")
            : Cobrando                    ? QStringLiteral("COBRAR")
            : GrabandoModificacion        ? QStringLiteral("GRABAR_MODI")
                                          : QStringLiteral("GRABAR");
        LecturasDelTramo antes(db_.gCnn, tipo + QStringLiteral(" antes"));
        LecturasDelTramo dentro(db_.gCnn, tipo + QStringLiteral(" dentro"));
        const auto valoresCuenta = [this] {
            const qint64 comanda = Entero(Cuenta.Campo(QStringLiteral("COMANDA")));
            QStringList v{Cuenta.Campo(QStringLiteral("CUENTA")).trimmed(),
                          Clave(Cuenta.Campo(QStringLiteral("Mesa")), 4).trimmed(),
                          QString::number(Entero(Cuenta.Campo(QStringLiteral("IdReserva")))),
                          comanda > 0 ? QStringLiteral("9999") + Ocho(comanda) + QStringLiteral("X") : QString()};
            // Short values (a reservation 0) would stand for any such number.
            for (QString& x : v)
                if (x.size() < 3)
                    x.clear();
            return v;
        };
        if (CerrandoMesa || grabando)
            antes.Empieza(valoresCuenta());
        if (!Valida(c)) {
            abandona();
            return;
        }
        // An account saved for the first time takes its number now.
        if (FuncionesGenerales::TextoAImporte(Cuenta.Campo(QStringLiteral("COMANDA"))).EsCero()) {
            const qint64 comanda = ReservaComanda();
            if (comanda <= 0) {
                database::VerificaConexion(db_);
                throw std::runtime_error("No se pudo reservar el número de la cuenta: no se grabó nada.");
            }
            Cuenta.SetCampo(QStringLiteral("COMANDA"), QString::number(comanda));
        }
        // The save's reads from here on name the account's number.
        if (grabando) {
            antes.Termina();
            dentro.Empieza(valoresCuenta());
        }
        PreparaPendiente(c);
        sinIvaDelCobrado_.reset();
        if (Cobrando && !ImportesDelCobrado(c)) {
            ErrorGrabacion = true;
            return;
        }

        // A close numbers its voucher, and a charge its receipt, inside its
        // own transaction. The totals are checked before it, so that no
        // question to the operator holds the numbering lock.
        if (CerrandoMesa && !TotalesValidos()) {
            ErrorGrabacion = true;
            return;
        }
        // The branch and letter a close builds on, read before its
        // transaction locks anything; its number is taken in its last step.
        if (CerrandoMesa) {
            sucursalEntrada_ = mSucursal;
            sucursalPropuesta_ = mSucursal;
            QString pedida;
            SucursalYLetra(Cuenta.TipoComprobante, sucursalPropuesta_, letraPropuesta_, &pedida);
            // A voucher numbered by its receipt book takes the letter its
            // customer and the hotel give it, never another letter: without
            // a book of that letter nothing is stored.
            if (letraPropuesta_ != pedida && !fases_->ImprimeEnFiscal(*this)) {
                QString tipo = Cuenta.TipoComprobante.trimmed().toUpper();
                tipo = ast::Numeracion(db_, talonario_).ObtieneTCNumeracion(tipo).trimmed();
                Rechazo(QStringLiteral("Ningún talonario del comprobante ") + tipo + QStringLiteral(" tiene la letra ")
                            + pedida + QStringLiteral(", la de este comprobante: no se grabó nada.\r\n")
                            + QStringLiteral("Agregue la letra ") + pedida
                            + QStringLiteral(" a un talonario del comprobante y vuelva a intentarlo."),
                        QStringLiteral("Aviso al operador"), ui::vbCritical);
                return;
            }
            // A credit sale takes them after its fiscal destination is known.
            if (!mVentaCtaCte) {
                mSucursal = sucursalPropuesta_;
                mLetra = letraPropuesta_;
            }
        }
        // What a close must ask the fiscal printer and the operator is asked
        // before its transaction begins.
        if (CerrandoMesa && !fases_->AntesDeLaTransaccion(*this)) {
            ErrorGrabacion = true;
            return;
        }
        if (CerrandoMesa || Cobrando) {
            db_.gCnn.errors().Clear();
            if (!db_.gCnn.Execute(QStringLiteral("BEGIN TRANSACTION")).ok()) {
                Rechazo(db_.gCnn.errors().Count() ? db_.gCnn.errors().Item(0).Description : QString(),
                        QStringLiteral("Aviso al operador"), ui::vbCritical);
                return;
            }
            abrioTransaccion_ = true;
            // A close locks and checks its account before it takes a number:
            // the numbering series is held only while the close is written.
            // (A charge checks it after locking the voucher it pays, so that
            // a second charge of that voucher is told it was paid.)
            if (CerrandoMesa && !CuentaVigente(c)) {
                abandona();
                return;
            }
        }
        if (CerrandoMesa) {
            antes.Termina();
            dentro.Empieza(valoresCuenta());
        }

        const QString h = c.habitacion, r = c.reserva;
        if (Cobrando || mVentaCtaCte) {
            ActualizaDetalleComprobante(c.s, c.tc, c.id, c.cotiza, c.adicional, c.motivo, false, c.comanda);
            AgregaLineas(c.s, c.tc, c.id);
        } else if (GrabandoModificacion) {
            if (c.tieneFila) {
                c.s << QString();
                // The room row follows the account's waiter, as the pending voucher does.
                Agrega(c.s, QStringLiteral("UPDATE H_MV_HABITACION SET TOTAL=") + Num(c.total) + QStringLiteral(", MOZO=")
                                + Lit(Clave(Cuenta.Campo(QStringLiteral("Mozo")), 4)) + QStringLiteral(" WHERE IDHABITACION=") + Lit(h) + QStringLiteral(" AND IDRESERVA = ") + r);
            } else {
                AgregaFilaHabitacion(c);
            }
            ActualizaDetalleComprobante(c.s, c.tc, c.id, c.cotiza, c.adicional, c.motivo, false, c.comanda);
            AgregaLineas(c.s, c.tc, c.id);
        } else {
            if (!(CerrandoMesa && c.total.EsCero()))
                AgregaFilaHabitacion(c);
            ActualizaDetalleComprobante(c.s, c.tc, c.id, c.cotiza, c.adicional, c.motivo, false, c.comanda);
            AgregaLineas(c.s, c.tc, c.id);
            if (!CerrandoMesa) {
                AsignarNumeroComprobante(true, false);
                dentro.SinAnticipar(mNumero);
                dentro.SinAnticipar(mSucursal + mNumero + mLetra);
            }
        }

        if (CerrandoMesa && !Cierre(c)) {
            abandona();
            return;
        }
        if (Cobrando && !Cobro(c)) {
            abandona();
            return;
        }
        if (!CerrandoMesa && !CuentaVigente(c)) {
            abandona();
            return;
        }
        if (CerrandoMesa && !DestinoFiscal && adodb::LeeAnticipado(db_.gCnn))
            LeeComprobacionNumeracion(c);
        dentro.Termina();
        // The close's check-out joins the transaction before the numbering
        // series are locked.
        if (CerrandoMesa && !CheckOutDeLaReserva(c)) {
            abandona();
            return;
        }
        // Every statement is built and every check that needs no number is
        // done: only now are the date and the numbering series locked.
        if ((CerrandoMesa || Cobrando) && !TomaNumeros(c)) {
            abandona();
            return;
        }
        if (!c.version.isEmpty() && !c.marcaAdelantada)
            Agrega(c.s, c.version);
        EjecutaLote(c);
        if (!Grabado) {
            abandona();
            return;
        }
        lote.reset();
        Cuenta.Cargada = c.despues;
        // What follows the commit (the printed copy, the order) reads the
        // settings as the save read them: the keys it reads join the
        // save's first read of the settings from the next save on.
        fases_->DespuesDelCommit(*this, c.tc, c.id);
        cfg.reset();
        CuadroDesactualizado = true;
    } catch (const database::GrabacionIncierta& e) {
        // The server could not be asked whether the run was stored: the
        // operator checks it before doing it again.
        TrasDeshacer.clear();
        FueraDeLaCorrida = nullptr;
        abandona();
        db_.gCnn.errors().Clear();
        ErrorGrabacion = true;
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
    } catch (const database::ConexionPerdida& e) {
        // Nothing of this run was stored; what it meant to do once rolled
        // back rests on reads the loss may have cut short, so it is dropped.
        TrasDeshacer.clear();
        FueraDeLaCorrida = nullptr;
        abandona();
        db_.gCnn.errors().Clear();
        // The next command starts on a fresh session, when the server answers.
        db_.ReintentaConectar();
        db_.gCnn.errors().Clear();
        ErrorGrabacion = true;
        ui::MsgBox(QString::fromUtf8(e.what())
                       + QStringLiteral("\r\nVuelva a intentarlo cuando la conexión se restablezca."),
                   ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
    } catch (const LecturaFallida&) {
        // The operator was told of the failed read.
        abandona();
        ErrorGrabacion = true;
    } catch (const std::exception& e) {
        // Anything raised while the account is built or written: the
        // operator sees it and nothing of this run stays.
        abandona();
        FuncionesGenerales::TrataError(0, QString::fromUtf8(e.what()), ui::vbOKOnly,
                                       QStringLiteral("ActualizarDatos"));
        ErrorGrabacion = true;
    }
}

// ---------------------------------------------------------------------------
// Validation

bool GeneracionComprobante::Valida(Corrida& c)
{
    c.motivo = Clave(Cuenta.Campo(QStringLiteral("IDMOTIVOVTA")), 4);
    if (c.motivo.trimmed().isEmpty())
        c.motivo.clear();
    const QString cuenta = Cuenta.Campo(QStringLiteral("CUENTA")).trimmed();
    const auto info = [&](const QString& m) {
        Rechazo(m, kTituloAtencion, ui::vbInformation);
        return false;
    };
    if (cuenta.isEmpty())
        return info(QStringLiteral("Debe informar el codigo del cliente"));
    if (!LeeCliente()) {
        if (clienteNoLeido_) {
            database::VerificaConexion(db_);
            return FallaTrasDeshacer(QStringLiteral("No se pudo leer el cliente ") + cuenta
                                     + QStringLiteral(": no se grabó nada."));
        }
        return info(QStringLiteral("El codigo del cliente informado es inexistente"));
    }
    if (Cuenta.Cliente.CondicionIva.trimmed().isEmpty())
        Cuenta.Cliente.CondicionIva = ivaCliente_;
    if (Cuenta.Cliente.DocumentoTipo.trimmed().isEmpty())
        Cuenta.Cliente.DocumentoTipo = docTipoCliente_;
    const QString deposito = Cuenta.Campo(QStringLiteral("IdDeposito")).trimmed();
    if (deposito.isEmpty())
        return info(QStringLiteral("Debe configurar el Deposito por Omision"));
    const QString motivoStock = Cfg(QStringLiteral("MOTIVOSTOCKDEFAULT")).trimmed();
    if (motivoStock.isEmpty())
        return info(QStringLiteral("Debe configurar el Motivo de Stock por Omision"));
    // Whether the table holds the code; nothing when it could not be read.
    const auto hay = [&](const QString& tabla, const QString& campo, const QString& codigo) -> std::optional<bool> {
        adodb::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT COUNT(*) FROM ") + tabla + QStringLiteral(" WHERE ") + campo
                         + QStringLiteral(" = ") + Lit(Clave(codigo, 4)),
                     &db_.gCnn)
                 .ok()
            || rs.State() != adodb::adStateOpen || rs.EOF())
            return std::nullopt;
        return rs.Value(0L).toLongLong() > 0;
    };
    const auto noLeido = [&](const QString& que) {
        database::VerificaConexion(db_);
        return FallaTrasDeshacer(QStringLiteral("No se pudo leer ") + que + QStringLiteral(": no se grabó nada."));
    };
    const auto hayDeposito = hay(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("IdDeposito"), deposito);
    if (!hayDeposito)
        return noLeido(QStringLiteral("el depósito ") + deposito);
    if (!*hayDeposito)
        return info(QStringLiteral("Debe dar de Alta el Deposito ") + deposito + QStringLiteral(" Desde Tablas"));
    const auto hayMotivo = hay(QStringLiteral("V_TA_MOTIVOSTOCK"), QStringLiteral("IdMotivoStock"), motivoStock);
    if (!hayMotivo)
        return noLeido(QStringLiteral("el motivo de stock ") + motivoStock);
    if (!*hayMotivo)
        return info(QStringLiteral("Debe dar de Alta el Motivo de Stock ") + motivoStock + QStringLiteral(" Desde Tablas"));

    // Currency of the voucher.
    c.cotiza = Importe(1);
    monedaCpte_ = QStringLiteral("   1");
    if (startup::ctx().gUsaMultilesMonedas) {
        if (Cuenta.CotizacionCpte.EsCero())
            Cuenta.CotizacionCpte = Importe(1);
        c.cotiza = Cuenta.CotizacionCpte;
        if (!Cuenta.MonedaCpte.trimmed().isEmpty())
            monedaCpte_ = Clave(Cuenta.MonedaCpte, 4);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Pending voucher and room row

void GeneracionComprobante::PreparaPendiente(Corrida& c)
{
    ErrorGrabacion = false;
    c.total = Totales ? Totales->mTotal : Importe();
    if (Cuenta.Campo(QStringLiteral("FhAlta")).trimmed().isEmpty())
        Cuenta.SetCampo(QStringLiteral("FhAlta"), FechaServidor().date().toString(QStringLiteral("dd/MM/yyyy"))
                                                      + QLatin1Char(' ')
                                                      + QTime::currentTime().toString(QStringLiteral("hh:mm")));
    c.estado = (CerrandoMesa || Cobrando || mVentaCtaCte) ? QStringLiteral("C") : QStringLiteral("A");
    c.comanda = Ocho(Entero(Cuenta.Campo(QStringLiteral("COMANDA"))));
    c.idPendiente = QStringLiteral("9999") + c.comanda + QStringLiteral("X");
    c.id = c.idPendiente;
    c.tc = QStringLiteral("PE");
    c.cliente = Cuenta.Campo(QStringLiteral("CUENTA")).trimmed();
    // The pending voucher's id fills its column: it is read by its key.
    c.adicional = db_.DatosTabla(QStringLiteral("V_MV_CPTE"), c.id, QStringLiteral("AdicionalDMD"),
                                 QStringLiteral("IdComprobante"), 8, QStringLiteral(" TC='PE'"), false);
    Cuenta.TipoComprobante = TipoSegunCliente(Cuenta.TipoComprobante);
    c.reserva = QString::number(Entero(Cuenta.Campo(QStringLiteral("IdReserva"))));
    c.habitacion = Clave(Cuenta.Campo(QStringLiteral("Mesa")), 4);
    const auto& cargada = Cuenta.Cargada;
    c.referencia = cargada && cargada->Habitacion == c.habitacion && cargada->Reserva == c.reserva
        ? *cargada
        : CuentaGuardada::Lee(db_, c.habitacion, c.reserva);
    c.s = QStringList{QString()};
    NumeroDuplicado = false;

    // The old rows that this save writes again.
    const QString borraFila = QStringLiteral("DELETE H_MV_HABITACION WHERE IDHABITACION=") + Lit(c.habitacion)
        + QStringLiteral(" AND IDRESERVA = ") + c.reserva;
    const QString borraLineas = QStringLiteral("DELETE V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = ")
        + Lit(c.id) + QStringLiteral(" AND IdComplemento = 0");
    const QString borraCabecera = QStringLiteral("DELETE V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = ") + Lit(c.id)
        + QStringLiteral(" AND IdComplemento = 0");
    const QString las3 = kCR + borraFila + kCR + borraLineas + kCR + borraCabecera + kCR;
    const QString las2 = kCR + borraLineas + kCR + borraCabecera;
    const auto trasVacio = [&](const QString& st) {
        c.s << QString();
        Agrega(c.s, st);
    };
    if (ConvirtiendoCpte)
        trasVacio(las3);
    // The room row of this room and reservation: rooms typed without a
    // reservation all share the reservation 0, and the rooms of one
    // reservation share its number, so the reservation alone would find
    // another room's row and leave this account without its own.
    c.tieneFila = db_.ExisteEnTablaST(QStringLiteral("H_MV_HABITACION"), c.reserva, QStringLiteral("IdReserva"),
                                      nullptr, 3,
                                      QStringLiteral("IDRESERVA = ") + c.reserva + QStringLiteral(" AND IDHABITACION = ")
                                          + Lit(c.habitacion));
    if (c.tieneFila)
        trasVacio(GrabandoModificacion ? las2 : las3);
    else if (GrabandoModificacion
             && db_.ExisteEnTablaST(QStringLiteral("V_MV_CPTE"), c.id, QStringLiteral("IDCOMPROBANTE"), nullptr, 8))
        trasVacio(las2);
}

void GeneracionComprobante::AgregaFilaHabitacion(Corrida& c)
{
    Fila f;
    f.Pon(QStringLiteral("FhOperativa"), FuncionesGenerales::FechaSQL(Cuenta.Campo(QStringLiteral("FhOperativa")).trimmed()));
    f.Pon(QStringLiteral("FhAlta"), FuncionesGenerales::FechaSQL(Cuenta.Campo(QStringLiteral("FhAlta")).trimmed()));
    f.Pon(QStringLiteral("Estado"), Lit(c.estado));
    if (c.estado == QLatin1String("C")) {
        const QDateTime cierre = FechaServidor();
        f.Pon(QStringLiteral("FhCierre"), FuncionesGenerales::FechaSQL(cierre));
        Cuenta.SetCampo(QStringLiteral("FHCIERRE"), cierre.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    }
    f.Pon(QStringLiteral("Cobrado"), QStringLiteral("0"));
    f.Pon(QStringLiteral("IdReserva"), c.reserva);
    f.Pon(QStringLiteral("Comanda"), QString::number(c.comanda.toLongLong()));
    f.Pon(QStringLiteral("Cuenta"), Lit(c.cliente));
    f.Pon(QStringLiteral("idHabitacion"), Lit(c.habitacion));
    f.Pon(QStringLiteral("Mozo"), Lit(Clave(Cuenta.Campo(QStringLiteral("Mozo")), 4)));
    f.Pon(QStringLiteral("Observaciones"), Lit(Cuenta.Campo(QStringLiteral("Observaciones")).trimmed()));
    f.Pon(QStringLiteral("TOTAL"), Num(c.total));
    f.Pon(QStringLiteral("ClasePR"), Lit(QString::number(Entero(Cuenta.Campo(QStringLiteral("ClasePR"))))));
    f.Pon(QStringLiteral("IdDeposito"), Lit(Clave(Cuenta.Campo(QStringLiteral("IdDeposito")), 4)));
    f.Pon(QStringLiteral("IdComprobante"), Lit(c.idPendiente));
    c.s << QString();
    Agrega(c.s, f.Insert(QStringLiteral("H_MV_HABITACION")));
}

// The stored account, locked inside the save's transaction, must still be the
// one this save was prepared on: the room's row is taken first (as a
// reservation and a move take it), then the account's, and the account is
// read again. A save, a close or a charge of an account that another station
// changed meanwhile is refused, and so is any save or close of a closed
// account (only a charge pays it, and a conversion turns its pending voucher
// into another): the operator is told what changed once the transaction has
// been rolled back, and the tab is loaded again. The batch bumps the
// account's version.
bool GeneracionComprobante::CuentaVigente(Corrida& c)
{
    adodb::Connection& cn = db_.gCnn;
    const auto falla = [&] {
        database::VerificaConexion(db_);
        const QString motivo = cn.errors().Count() ? cn.errors().Item(0).Description : QString();
        cn.errors().Clear();
        ErrorGrabacion = true;
        TrasDeshacer.push_back([motivo] {
            ui::MsgBox(motivo, ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        });
        return false;
    };
    cn.errors().Clear();
    if (!abrioTransaccion_) {
        if (!cn.Execute(QStringLiteral("BEGIN TRANSACTION")).ok())
            return falla();
        abrioTransaccion_ = true;
    }
    const QString donde = QStringLiteral(" WHERE IDHABITACION=") + Lit(c.habitacion);
    const QString dondeCuenta = donde + QStringLiteral(" AND IDRESERVA = ") + c.reserva;
    // The room's row and the account's are locked, and the account read, in
    // one text.
    adodb::Recordset rs;
    if (!cn.Execute(QStringLiteral("UPDATE H_MA_HABITACIONES SET IDESTADO=IDESTADO") + donde
                        + QStringLiteral("\r\nUPDATE H_MV_HABITACION SET VERSION=VERSION") + dondeCuenta
                        + QStringLiteral("\r\n") + CuentaGuardada::Consulta(db_, c.habitacion, c.reserva),
                    nullptr, adodb::adExecuteAllOrNothing, &rs)
             .ok()
        || cn.errors().Count() > 0)
        return falla();
    const CuentaGuardada ahora = CuentaGuardada::DeFila(c.habitacion, c.reserva, true, rs);
    QString cambio = ahora.Cambio(c.referencia, &db_);
    if (cambio.isEmpty() && ahora.Cerrada && !Cobrando && !ConvirtiendoCpte)
        cambio = QStringLiteral("La cuenta de la habitación ") + ModGlobal::NumeroHabitacion(db_, c.habitacion)
            + QStringLiteral(" ya se encuentra cerrada")
            + (ahora.TCG.isEmpty() ? QString()
                                   : QStringLiteral(" (comprobante ") + ahora.TCG + QLatin1Char(' ') + ahora.IdComprobanteG
                       + QLatin1Char(')'))
            + QLatin1Char('.');
    if (!cambio.isEmpty()) {
        ErrorGrabacion = true;
        CuentaDesactualizada = true;
        TrasDeshacer.push_back([cambio] {
            ui::MsgBox(cambio + QStringLiteral("\r\nNo se grabaron los cambios de esta terminal: la cuenta se vuelve a "
                                               "cargar."),
                       ui::vbExclamation + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        });
        return false;
    }
    c.versionNueva = ahora.Version + 1;
    c.version = QStringLiteral("UPDATE H_MV_HABITACION SET VERSION = ") + QString::number(c.versionNueva)
        + dondeCuenta;
    return true;
}

// The account's operating date takes a close or a charge only while it is
// open: checked under the lock the cash closing takes, held to the commit,
// so that the closing's figures either hold this voucher or the date
// refuses it. A refusal is told once the run has been rolled back.
bool GeneracionComprobante::FechaAbierta()
{
    const QDate fecha = FechaOperativaDe(Cuenta);
    const ast::EstadoFecha e = ast::FechaOperativaBloqueada(db_, fecha);
    if (e.estado == ast::EstadoFecha::Abierta)
        return true;
    if (e.estado == ast::EstadoFecha::Fallo) {
        database::VerificaConexion(db_);
        return FallaTrasDeshacer(QStringLiteral("No se pudo verificar la fecha operativa: no se grabó nada."));
    }
    db_.gCnn.errors().Clear();
    ErrorGrabacion = true;
    TrasDeshacer.push_back([aviso = ast::MensajeFechaCerrada(fecha, e)] {
        ui::MsgBox(aviso, ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
    });
    return false;
}

// ---------------------------------------------------------------------------
// Close and charge

bool GeneracionComprobante::Cierre(Corrida& c)
{
    if (!fases_->DestinoYNumeroFiscal(*this)) {
        ErrorGrabacion = true;
        return false;
    }
    if (DestinoFiscal) {
        mSucursal = QStringLiteral("%1").arg(Entero(mSucursal), 4, 10, QLatin1Char('0'));
    } else {
        // The voucher's number is taken last (TomaNumeros).
        if (mVentaCtaCte) {
            mSucursal = sucursalPropuesta_;
            mLetra = letraPropuesta_;
        }
        marcaNumero_ = NuevaMarca(0);
        mNumero = marcaNumero_;
    }
    difiriendo_ = true;
    c.tc = Cuenta.TipoComprobante.trimmed().toUpper();
    c.id = mSucursal + mNumero + mLetra;
    if (DestinoFiscal && !fases_->ComprobanteExistente(*this, c.tc, c.id)) {
        ErrorGrabacion = true;
        return false;
    }
    ActualizaDetalleComprobante(c.s, c.tc, c.id, c.cotiza, c.adicional, c.motivo, false, c.comanda);
    AgregaLineas(c.s, c.tc, c.id);
    if (!fases_->AgregaStock(*this, c.s, c.tc, c.id)) {
        ErrorGrabacion = true;
        return false;
    }
    if (Cuenta.Campo(QStringLiteral("Observaciones")).trimmed().isEmpty())
        Cuenta.SetCampo(QStringLiteral("Observaciones"), QStringLiteral("."));
    if (!fases_->AgregaAsientoVentas(*this, c.s, c.tc, c.id)) {
        ErrorGrabacion = true;
        return false;
    }
    Agrega(c.s, QStringLiteral("UPDATE H_MV_HABITACION SET TCG = ") + Lit(c.tc) + QStringLiteral(", IDCOMPROBANTEG = ")
                    + Lit(c.id) + QStringLiteral(" WHERE IDHABITACION=") + Lit(c.habitacion)
                    + QStringLiteral(" AND IDRESERVA = ") + c.reserva);
    return true;
}

// The last step of a close or a charge before its batch: the numbers its
// statements wait for (a close's own voucher number first), each from its
// series under the series' lock (held from here to the commit), bound into
// the statements.
bool GeneracionComprobante::TomaNumeros(Corrida& c)
{
    // The batch as built so far is translated before any series is locked,
    // up to the first statement with a stand-in outside a literal (an
    // entry's number, written as a number): the rest is translated once its
    // numbers are in.
    const bool numeraCierre = CerrandoMesa && !DestinoFiscal;
    bool fechaTomada = false;
    // The last slot is the next statement's.
    c.preparadas = std::find_if_not(c.s.begin(), c.s.end() - 1, MarcasEnLiterales) - c.s.begin();
    const bool stockAlFinal = CerrandoMesa && adodb::EstacionesEscribenALaVez(db_.gCnn);
    QString provisionalLit, enVigor;
    // The close's stock rows go in not yet in force; marked before any of
    // the batch is sent.
    const auto stockSinVigor = [&] {
        if (stockAlFinal)
            enVigor = StockSinVigor(c.s, 0, c.s.size() - 1, Lit(Clave(c.tc, 4)), Lit(c.id), provisionalLit);
    };
    if (c.preparadas > 0) {
        // A close's statements ahead of the first that carries its number
        // (the room row and the pending voucher written again) go in now,
        // inside the run's transaction: the series is then held only while
        // the rows that carry the number are written.
        qsizetype adelantadas = 0;
        if (numeraCierre) {
            while (adelantadas < c.preparadas && !c.s[adelantadas].contains(kMarca))
                ++adelantadas;
            if (adelantadas >= c.preparadas)
                adelantadas = 0;
        }
        if (adelantadas > 0 && adodb::EstacionesEscribenALaVez(db_.gCnn)) {
            QString provisional = QStringLiteral("P");
            for (int i = 1; i < marcaNumero_.size(); ++i)
                provisional += QChar(u'0' + QRandomGenerator::global()->bounded(10));
            provisionalLit = Lit(QString(c.id).replace(marcaNumero_, provisional));
            const qsizetype antes = c.s.size();
            adelantadas += AdelantaFilasConClave(c.s, adelantadas, c.preparadas, Lit(Clave(c.tc, 4)), Lit(c.id),
                                                 provisionalLit);
            c.preparadas += c.s.size() - antes;
        }
        stockSinVigor();
        if (adelantadas > 0) {
            // The date is locked before these rows are written (a closing
            // of the date waits for the postings that hold it, and these
            // may wait on each other's rows): where postings share its lock,
            // the lock and the date's state go in the same message.
            const ast::FechaEnMensaje enMensaje = ast::FechaOperativaEnMensaje(db_, FechaOperativaDe(Cuenta));
            if (enMensaje.bloqueo.isEmpty() && !FechaAbierta())
                return false;
            adodb::Connection& cn = db_.gCnn;
            cn.errors().Clear();
            c.enTransaccion = true;
            // The account's version bump (after the room row written again)
            // and the save's mark need no number: they go here, so that the
            // series is not held while the server writes them.
            c.marca = database::MarcaDeGrabacion(QStringLiteral("el comprobante"));
            c.marcaAdelantada = true;
            TextoLote = kInicioLote
                + (enMensaje.bloqueo.isEmpty() ? QString() : enMensaje.bloqueo + QStringLiteral("\r\n"))
                + TextoDeSentencias(c.s, 0, adelantadas)
                + (c.version.isEmpty() ? QString() : kCR + c.version) + kCR + c.marca.Sentencia()
                + (enMensaje.lectura.isEmpty() ? QString() : QStringLiteral("\r\n") + enMensaje.lectura);
            adodb::Recordset estado;
            if (!cn.Execute(TextoLote, nullptr, adodb::adExecuteAllOrNothing, &estado).ok() || cn.errors().Count() > 0) {
                FallaLote(c);
                return false;
            }
            // A date found closed is read again, as any posting reads it,
            // for the operator's message.
            if (!enMensaje.bloqueo.isEmpty() && !ast::FechaLeidaAbierta(estado) && !FechaAbierta())
                return false;
            fechaTomada = true;
        }
        c.lote = adodb::Prepara(db_.gCnn, (adelantadas > 0 ? QString() : kInicioLote)
                                              + TextoDeSentencias(c.s, adelantadas, c.preparadas));
    } else {
        stockSinVigor();
    }
    // Past every statement prepared now: it goes with the rest of the batch.
    if (!enVigor.isEmpty())
        c.s.insert(c.s.size() - 1, enVigor);
    // The date is locked before the numbering series.
    if (!fechaTomada && !FechaAbierta())
        return false;
    const QString tcNumeracion =
        numeraCierre ? ast::Numeracion(db_, talonario_).ObtieneTCNumeracion(c.tc).trimmed() : QString();
    QString numero = mNumero;
    // The receipt book's statement that records the number used.
    QString registroLibro;
    bool directo = false;
    // What the voucher's lock read for the numbers taken after it.
    QVariantList leidos;
    if (numeraCierre) {
        // Where the server takes the numbers itself, they go to it with the
        // statements that use them.
        bool sigue = true;
        if (NumerosEnServidor(c, tcNumeracion, sigue))
            return sigue;
        // The letter the close was built with stays (a station with a fiscal
        // printer may have changed the numbering's one).
        const QString letraCierre = mLetra;
        // Where the series allows it, the lock and the reads that confirm
        // the book's number are one round trip, with the locks and reads of
        // the numbers taken after it (the sales entry's); else the full
        // procedure.
        ast::Numeracion num(db_, talonario_);
        QString directoNumero;
        ast::Numeracion::LecturaAdjunta adjunta;
        for (const auto& d : diferidos_) {
            if (!d.lectura.tomaLeida)
                continue;
            if (!d.lectura.sentencias.isEmpty())
                adjunta.sentencias += (adjunta.sentencias.isEmpty() ? QString() : QStringLiteral("\r\n"))
                    + d.lectura.sentencias;
            adjunta.columnas << d.lectura.columnas;
        }
        switch (num.TomaNumeroDirecto(tcNumeracion, sucursalPropuesta_, letraPropuesta_, directoNumero, registroLibro,
                                      &adjunta, &c.comprobacion)) {
        case ast::Numeracion::Toma::Tomado:
            directo = true;
            leidos = std::move(adjunta.valores);
            mSucursal = sucursalPropuesta_;
            mNumero = directoNumero;
            mLetra = letraPropuesta_;
            break;
        case ast::Numeracion::Toma::Fallo:
            database::VerificaConexion(db_);
            return FallaTrasDeshacer(QStringLiteral("No se pudo tomar el número del comprobante: no se grabó nada."));
        case ast::Numeracion::Toma::Completo:
            mSucursal = sucursalEntrada_;
            AsignarNumeroComprobante(true, true);
            break;
        }
        if (mSucursal != sucursalPropuesta_ || mLetra != letraPropuesta_) {
            NumeracionCambiada();
            return false;
        }
        mLetra = letraCierre;
        c.id = mSucursal + mNumero + mLetra;
        // A number confirmed above the highest one used has no voucher yet.
        if (!directo && !fases_->ComprobanteExistente(*this, c.tc, c.id)) {
            ErrorGrabacion = true;
            return false;
        }
        numero = mNumero;
        c.id = mSucursal + numero + mLetra;
    }
    difiriendo_ = false;
    std::vector<std::pair<QString, QString>> valores;
    if (!marcaNumero_.isEmpty())
        valores.emplace_back(marcaNumero_, numero);
    auto diferidos = std::move(diferidos_);
    diferidos_.clear();
    qsizetype leido = 0;
    for (auto& d : diferidos) {
        QString v;
        bool tomado = false;
        if (d.lectura.tomaLeida && directo) {
            const QVariantList suyos = leidos.mid(leido, d.lectura.columnas.size());
            leido += d.lectura.columnas.size();
            if (suyos.size() == d.lectura.columnas.size() && !d.lectura.tomaLeida(suyos, v, tomado)) {
                ErrorGrabacion = true;
                return false;
            }
        }
        if (!tomado && (!d.toma || !d.toma(v))) {
            ErrorGrabacion = true;
            return false;
        }
        valores.emplace_back(d.marca, v);
    }
    marcaNumero_.clear();
    c.valores = valores;
    if (!valores.empty()) {
        for (QString& st : c.s) {
            if (!st.contains(kMarca))
                continue;
            for (const auto& [marca, valor] : valores)
                st.replace(marca, valor);
        }
    }
    // The last header built: the close's voucher, the charge's receipt.
    if (CerrandoMesa)
        mSucNroLetra = c.id;
    else
        for (const auto& [marca, valor] : valores)
            mSucNroLetra.replace(marca, valor);
    // The receipt book records the number used.
    if (directo) {
        Agrega(c.s, registroLibro);
    } else if (numeraCierre) {
        ast::Numeracion num(db_, talonario_);
        QString tcNum = tcNumeracion;
        QString letra = mLetra;
        QString sql;
        // A number is stored only with its book's record of it: a book
        // that could not be read stops the close.
        num.ActualizaUltimoNroComprobante(tcNum, QStringLiteral("VENTAS"), mSucursal,
                                          QString::number(mNumero.toLongLong() + 1), letra, true, sql, false);
        if (num.Fallo()) {
            database::VerificaConexion(db_);
            return FallaTrasDeshacer(
                QStringLiteral("No se pudo registrar el número en el talonario del comprobante: no se grabó nada."));
        }
        if (!sql.trimmed().isEmpty())
            Agrega(c.s, sql);
    } else if (CerrandoMesa && DestinoFiscal) {
        // The fiscal printer gave the number: the type's receipt book follows
        // it, so that the book always shows the last number issued.
        ast::Numeracion num(db_, talonario_);
        QString tcNum = c.tc.trimmed();
        QString letra = c.id.mid(12, 1);
        QString sql;
        num.ActualizaUltimoNroComprobante(tcNum, QStringLiteral("VENTAS"), c.id.left(4),
                                          QString::number(c.id.mid(4, 8).toLongLong() + 1), letra, true, sql, false);
        if (num.Fallo()) {
            database::VerificaConexion(db_);
            return FallaTrasDeshacer(
                QStringLiteral("No se pudo registrar el número en el talonario del comprobante: no se grabó nada."));
        }
        if (!sql.trimmed().isEmpty())
            Agrega(c.s, sql);
    }
    return true;
}

bool GeneracionComprobante::Cobro(Corrida& c)
{
    // The voucher charged is the one this account's own room row names: a
    // window that charged another account before keeps nothing of it.
    if (c.referencia.Fallo)
        return FallaTrasDeshacer(QStringLiteral("No se pudo leer la cuenta a cobrar: no se cobró."));
    Cuenta.mTCG = c.referencia.TCG;
    Cuenta.mIdComprobanteG = c.referencia.IdComprobanteG;
    if (!CobrableSinPendienteFiscal())
        return false;
    c.tc = codificaTC(Cuenta.mTCG);
    Cuenta.SetCampo(QStringLiteral("Observaciones"), QStringLiteral("Cob.") + Cuenta.mTCG + QLatin1Char(' ')
                                                          + Cuenta.mIdComprobanteG + QStringLiteral(" (") + c.id
                                                          + QLatin1Char(')'));
    // The receipt's number and its entry's are taken last (TomaNumeros).
    difiriendo_ = true;
    const bool ok = fases_->AgregaRecibo(*this, c.s, c.tc, c.id, c.reservados);
    Cuenta.SetCampo(QStringLiteral("Observaciones"), QString());
    if (!ok)
        ErrorGrabacion = true;
    return ok;
}

// A charge keeps the money figures of the voucher it charges, as that
// voucher was stored (and printed): the pending voucher it writes again
// carries them, whatever a new totalling of the account's lines gives. The
// charge's own figures (what is collected and how) stay as accepted. False
// (told) when the voucher could not be read.
bool GeneracionComprobante::ImportesDelCobrado(const Corrida& c)
{
    const QString tc = c.referencia.TCG.trimmed(), id = c.referencia.IdComprobanteG.trimmed();
    if (!Totales || c.referencia.Fallo || tc.isEmpty() || id.isEmpty())
        return true;  // nothing stored to keep, or a failed read Cobro tells
    // Only the money figures are read over the engine's: what the charge
    // collects stays as it was accepted.
    QString error;
    Importe sinIva;
    switch (LeeImportesGrabados(db_, tc, id, *Totales, &error, &sinIva)) {
    case LecturaImportes::Fallo:
        Rechazo(QStringLiteral("No se pudo leer el comprobante a cobrar: no se cobró.\r\n") + error,
                QStringLiteral("Aviso al operador"), ui::vbCritical);
        return false;
    case LecturaImportes::Leidos:
        sinIvaDelCobrado_ = sinIva;
        break;
    case LecturaImportes::NoEsta:
        break;
    }
    return true;
}

// A fiscal voucher the printer has not printed is not charged: once the
// charge is rolled back, the operator is told and the voucher is settled
// against the printer (printed now, or annulled and its account opened
// again).
bool GeneracionComprobante::CobrableSinPendienteFiscal()
{
    const QString tc = Cuenta.mTCG.trimmed(), id = Cuenta.mIdComprobanteG.trimmed();
    if (tc.isEmpty() || id.isEmpty())
        return true;
    adodb::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT ") + QString::fromLatin1(kColumnaPendienteFiscal)
                     + QStringLiteral(" FROM V_MV_CPTE WHERE TC = ") + Lit(Clave(tc, 4))
                     + QStringLiteral(" AND IDCOMPROBANTE = ") + Lit(id) + QStringLiteral(" AND IDCOMPLEMENTO = 0"),
                 &db_.gCnn)
             .ok()) {
        database::VerificaConexion(db_);
        return FallaTrasDeshacer(QStringLiteral("No se pudo leer el comprobante a cobrar: no se cobró."));
    }
    if (rs.EOF() || FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed().toLongLong() == 0)
        return true;
    rs.Close();
    ErrorGrabacion = true;
    DB_Dll* db = &db_;
    TrasDeshacer.push_back([db, tc, id] {
        ui::MsgBox(QStringLiteral("El comprobante ") + tc + QLatin1Char(' ') + id
                       + QStringLiteral(" se grabó pero el controlador fiscal no lo imprimió: no se cobró."),
                   ui::vbExclamation + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        ResuelvePendientesFiscales(*db, tc, id);
    });
    return false;
}

// ---------------------------------------------------------------------------
// The batch

bool GeneracionComprobante::CuentaTrasLaPerdida(Corrida& c)
{
    // A close or a charge hands on no row of the account.
    if (CerrandoMesa || Cobrando)
        return true;
    const CuentaGuardada leida = CuentaGuardada::Lee(db_, c.habitacion, c.reserva);
    if (leida.Fallo)
        return false;
    if (leida.Existe && leida.Version == c.versionNueva) {
        c.despues = leida;
        return true;
    }
    // Another station changed the account since: the tab holds the row as
    // this save left it, and its next save finds the other station's change.
    c.despues = c.referencia;
    c.despues.Habitacion = leida.Habitacion;
    c.despues.Reserva = leida.Reserva;
    c.despues.Existe = true;
    c.despues.Version = c.versionNueva;
    return true;
}

bool GeneracionComprobante::NumerosEnServidor(Corrida& c, const QString& tcNumeracion, bool& ok)
{
    ok = true;
    if (sinNumerosEnServidor_ || c.preparadas <= 0 || !c.lote.traduccion || !adodb::NumerosEnElServidor(db_.gCnn))
        return false;
    // Every number taken last must be one the server can take: its lock
    // and reads go with the voucher's.
    QString adjuntas;
    QStringList columnas;
    for (const auto& d : diferidos_) {
        if (!d.lectura.tomaLeida || !d.lectura.enServidor || !d.lectura.tomadoEnServidor)
            return false;
        if (!d.lectura.sentencias.isEmpty())
            adjuntas += (adjuntas.isEmpty() ? QString() : QStringLiteral("\r\n")) + d.lectura.sentencias;
        columnas << d.lectura.columnas;
    }
    ast::Numeracion num(db_, talonario_);
    bool fallo = false;
    const auto n = num.NumeroDirectoEnServidor(tcNumeracion, sucursalPropuesta_, letraPropuesta_, adjuntas, columnas,
                                               &c.comprobacion, &fallo);
    if (fallo) {
        database::VerificaConexion(db_);
        ok = FallaTrasDeshacer(QStringLiteral("No se pudo tomar el número del comprobante: no se grabó nada."));
        return true;
    }
    if (!n)
        return false;
    // The statement that takes them: the voucher's, then each deferred
    // number over its own columns of the read.
    QString toma = QStringLiteral("SELECT tsql_pon(0, ") + n->numero + QStringLiteral(", 8)");
    qsizetype columna = 0;
    for (size_t k = 0; k < diferidos_.size(); ++k) {
        QStringList suyas;
        for (qsizetype i = 0; i < diferidos_[k].lectura.columnas.size(); ++i)
            suyas << QStringLiteral("L.C") + QString::number(n->posiciones.value(columna++));
        toma += QStringLiteral(", tsql_pon(") + QString::number(k + 1) + QStringLiteral(", ")
            + diferidos_[k].lectura.enServidor(suyas, n->numero) + QStringLiteral(", 0)");
    }
    c.cabezaEnServidor = n->bloqueo + QStringLiteral("\r\n") + toma + QStringLiteral(" FROM ") + n->lectura;
    mSucursal = sucursalPropuesta_;
    talonario_ = n->talonario;
    c.id = mSucursal + marcaNumero_ + mLetra;
    mSucNroLetra = c.id;
    c.marcasEnServidor = QStringList{marcaNumero_};
    for (const auto& d : diferidos_)
        c.marcasEnServidor << d.marca;
    c.diferidosEnServidor = std::move(diferidos_);
    diferidos_.clear();
    difiriendo_ = false;
    c.valores.clear();
    // The book records the number after the one used.
    Agrega(c.s, n->Avance(QStringLiteral("CAST('") + marcaNumero_ + QStringLiteral("' AS BIGINT) + 1")));
    for (qsizetype i = c.preparadas; i < c.s.size(); ++i)
        c.s[i] = MarcasSueltasComoNumero(c.s[i]);
    return true;
}

void GeneracionComprobante::PonNumerosTomados(Corrida& c, const QStringList& numeros)
{
    std::vector<std::pair<QString, QString>> valores;
    for (qsizetype i = 0; i < numeros.size() && i < c.marcasEnServidor.size(); ++i)
        valores.emplace_back(c.marcasEnServidor[i], numeros[i]);
    if (!numeros.isEmpty()) {
        mNumero = numeros[0];
        c.id = mSucursal + mNumero + mLetra;
        mSucNroLetra = c.id;
    }
    marcaNumero_.clear();
    for (size_t k = 0; k < c.diferidosEnServidor.size() && static_cast<qsizetype>(k) + 1 < numeros.size(); ++k)
        c.diferidosEnServidor[k].lectura.tomadoEnServidor(numeros[static_cast<qsizetype>(k) + 1]);
    for (QString& st : c.s) {
        if (!st.contains(kMarca))
            continue;
        for (const auto& [marca, valor] : valores)
            st.replace(marca, valor);
    }
    c.valores = std::move(valores);
}

// The check-out of the room's reservation: the reservation's row is locked
// first, so that the closes of its rooms check out one after another (the
// last one finishes the reservation), and the states it changes are read in
// the same text, to be put back by an annulment of the voucher. Then its
// line is finished and the room left "OPLI". False when it failed.
// The check of the receipt book that the close's number is taken from
// reads no row the close writes: where reads go ahead, it is read with the
// close's other reads, ahead of its writes, instead of in a round trip of
// its own before the series' lock. A read that failed here is made again there, and fails
// there as it would have alone; a lost connection stops the close now, as
// at any statement.
void GeneracionComprobante::LeeComprobacionNumeracion(Corrida& c)
{
    ast::Numeracion num(db_, talonario_);
    const QString lectura =
        num.LecturaComprobacionDirecta(num.ObtieneTCNumeracion(c.tc).trimmed(), sucursalPropuesta_, letraPropuesta_);
    if (lectura.isEmpty() || c.comprobacion.Open(lectura, &db_.gCnn).ok())
        return;
    database::VerificaConexion(db_);
    db_.gCnn.errors().Clear();
}

bool GeneracionComprobante::CheckOutDeLaReserva(Corrida& c)
{
    if (c.reserva == QLatin1String("0"))
        return true;
    adodb::Connection& cn = db_.gCnn;
    cn.errors().Clear();
    const std::optional<QString> finaliza = FinalizarReservaHabitacion(c.reserva, c.habitacion);
    if (!finaliza) {
        database::VerificaConexion(db_);
        return FallaTrasDeshacer(QStringLiteral("No se pudo finalizar la reserva"));
    }
    // The reservation is locked, the states the check-out changes are read
    // as they stand, and the check-out's statements run after them: one
    // message, all of it or none.
    adodb::Recordset rs;
    const QString hab = Lit(c.habitacion);
    if (!cn.Execute(QStringLiteral("UPDATE H_RESERVAS SET ESTADO = ESTADO WHERE IDRESERVA = ") + c.reserva
                        + QStringLiteral("\r\nSELECT (SELECT IDESTADO FROM H_MA_HABITACIONES WHERE IDHABITACION = ") + hab
                        + QStringLiteral("), (SELECT ESTADO FROM H_RESERVAS WHERE IDRESERVA = ") + c.reserva
                        + QStringLiteral("), (SELECT FINALIZADA FROM H_RESERVAS_DET WHERE IDRESERVA = ") + c.reserva
                        + QStringLiteral(" AND IDHABITACION = ") + hab + QStringLiteral(")")
                        + (finaliza->trimmed().isEmpty() ? QString() : QStringLiteral("\r\n") + *finaliza),
                    nullptr, adodb::adExecuteAllOrNothing, &rs)
             .ok()
        || cn.errors().Count() > 0 || rs.State() != adodb::adStateOpen || rs.EOF()) {
        database::VerificaConexion(db_);
        return FallaTrasDeshacer(QStringLiteral("No se pudo finalizar la reserva"));
    }
    CheckOut.Hecho = true;
    CheckOut.Habitacion = c.habitacion;
    CheckOut.Reserva = c.reserva;
    CheckOut.EstadoHabitacion = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
    CheckOut.EstadoReserva = FuncionesGenerales::ValorTexto(rs.Value(1L)).trimmed();
    CheckOut.Finalizada = rs.Value(2L);
    return true;
}

void GeneracionComprobante::EjecutaLote(Corrida& c)
{
    adodb::Connection& cn = db_.gCnn;
    cn.errors().Clear();
    c.enTransaccion = true;
    if (!c.marcaAdelantada)
        c.marca = database::MarcaDeGrabacion(CerrandoMesa ? QStringLiteral("el comprobante")
                                             : Cobrando   ? QStringLiteral("el cobro")
                                                          : QStringLiteral("la cuenta"));
    const database::MarcaDeGrabacion& marca = c.marca;

    // Any failure rolls the whole save back (below), so the statements need
    // no way back one by one: the batch, the read of the account it leaves
    // and the COMMITs (the batch's own level, then the level the run opened)
    // go in with the fewest round trips the engine allows, while the
    // numbering series stays locked. A COMMIT the server refuses (a deferred
    // reference, a session the server ended) has written nothing and is
    // handled as any failed batch.
    if (cn.errors().Count() == 0) {
        // What the text translated before the lock lacks.
        const qsizetype desde = c.preparadas > 0 && c.preparadas <= c.s.size() ? c.preparadas : 0;
        QString resto =
            desde > 0 ? TextoDeSentencias(c.s, desde, c.s.size()) : kInicioLote + TextoDeSentencias(c.s, 0, c.s.size());
        // Numbers the server takes come back with the account's read.
        const bool enServidor = !c.cabezaEnServidor.isEmpty() && desde > 0;
        QString consulta = CuentaGuardada::Consulta(db_, c.habitacion, c.reserva);
        QString tomados;
        for (const QString& m : c.marcasEnServidor)
            tomados += QStringLiteral(", '") + m + QLatin1Char('\'');
        if (enServidor)
            consulta.insert(consulta.indexOf(QStringLiteral(" FROM ")), tomados);
        resto += consulta;
        if (!c.marcaAdelantada)
            resto += kCR + marca.Sentencia();
        for (int nivel = abrioTransaccion_ ? 2 : 1; nivel > 0; --nivel)
            resto += kCR + QStringLiteral("COMMIT TRANSACTION");
        adodb::Recordset leida;
        const bool ok = enServidor
            ? adodb::EjecutaConNumerosEnServidor(cn, c.cabezaEnServidor, c.lote, resto, kMarca,
                                                 adodb::adExecuteAllOrNothing, &leida)
                  .ok()
            : desde > 0
            ? adodb::EjecutaPreparado(cn, c.lote, resto, c.valores, adodb::adExecuteAllOrNothing, &leida).ok()
            : cn.Execute(resto, nullptr, adodb::adExecuteAllOrNothing, &leida).ok();
        if (ok && enServidor) {
            QStringList numeros;
            if (leida.State() == adodb::adStateOpen && !leida.EOF()) {
                // The numbers are the read's last columns.
                const long primera = leida.FieldCount() - static_cast<long>(c.marcasEnServidor.size());
                for (long i = 0; i < c.marcasEnServidor.size(); ++i)
                    numeros << FuncionesGenerales::ValorTexto(leida.Value(primera + i)).trimmed();
            } else {
                // No row of the account: the session still holds them.
                adodb::Recordset rs;
                if (adodb::EjecutaConNumerosEnServidor(cn, QString(), {}, QStringLiteral("SELECT ") + tomados.mid(2),
                                                       kMarca, adodb::adExecuteAllOrNothing, &rs)
                        .ok()
                    && rs.State() == adodb::adStateOpen && !rs.EOF())
                    for (long i = 0; i < c.marcasEnServidor.size(); ++i)
                        numeros << FuncionesGenerales::ValorTexto(rs.Value(i)).trimmed();
                cn.errors().Clear();
            }
            if (numeros.size() != c.marcasEnServidor.size() || numeros.value(0).size() != 8) {
                // Stored, but with numbers this station could not read back.
                c.enTransaccion = false;
                abrioTransaccion_ = false;
                throw database::GrabacionIncierta(marca.Que());
            }
            PonNumerosTomados(c, numeros);
        }
        if (ok)
            c.despues = CuentaGuardada::DeFila(c.habitacion, c.reserva, true, leida);
        if (ok && c.despues.Fallo)
            cn.errors().Append(adodb::Error{0, QStringLiteral("No se pudo leer la cuenta grabada"), {}, {}, 0});
    }
    if (cn.errors().Count() == 0) {
        c.enTransaccion = false;
        abrioTransaccion_ = false;
        Grabado = true;
        SentenciasLote = c.s;
        return;
    }
    // The server could not settle the numbers itself (a book or series
    // that the other way handles), or a key the server's numbers gave was
    // taken meanwhile outside the series: nothing is stored, and the close
    // is built again to take them that way, which knows its numbers before
    // it sends them and so can offer another one.
    if (!c.cabezaEnServidor.isEmpty() && cn.errors().Count() > 0
        && (cn.errors().Item(0).Description.contains(QLatin1String("tsql_pon:"))
            || cn.errors().Item(0).NativeError == adodb::nativeDuplicateKey)) {
        Deshace(c);
        Grabado = false;
        sinNumerosEnServidor_ = true;
        repetir_ = true;
        return;
    }
    // Lost at a COMMIT, or with the COMMIT on its way: the server may have
    // stored the save before the session ended. On a fresh session (a
    // server that is restarting is waited for), the save's mark tells; a
    // check that could not read says so, never that nothing was stored.
    if (database::ConexionPerdidaEnError(db_)) {
        cn.errors().Clear();
        c.enTransaccion = false;
        abrioTransaccion_ = false;
        switch (database::ComprobacionTrasPerdida(db_, marca, [&] { return CuentaTrasLaPerdida(c); })) {
        case database::Confirmacion::Grabada:
            // Numbers the server took: the voucher's is on the account's row.
            if (!c.cabezaEnServidor.isEmpty()) {
                const CuentaGuardada g = CuentaGuardada::Lee(db_, c.habitacion, c.reserva);
                if (g.Fallo || g.IdComprobanteG.size() < 12)
                    throw database::GrabacionIncierta(marca.Que());
                PonNumerosTomados(c, {g.IdComprobanteG.mid(4, 8)});
            }
            Grabado = true;
            return;
        case database::Confirmacion::Incierta:
            throw database::GrabacionIncierta(marca.Que());
        default:
            throw database::ConexionPerdida();
        }
    }

    // The whole batch's text, for the error log, is written only when it
    // failed: on a close it would be written while the numbering series is
    // held.
    TextoLote = kInicioLote + TextoDeSentencias(c.s, 0, c.s.size());
    FallaLote(c);
}

// The run's transaction rolled back, with whatever it locked.
void GeneracionComprobante::Deshace(Corrida& c)
{
    adodb::Connection& cn = db_.gCnn;
    cn.errors().Clear();
    cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    cn.errors().Clear();
    c.enTransaccion = false;
    abrioTransaccion_ = false;
}

// The batch (or its part sent before the numbering lock) or its COMMIT
// failed: nothing of the run is stored. The operator is told, the batch's
// copy goes to the error log, and a close whose own voucher key another
// station took meanwhile may be renumbered.
void GeneracionComprobante::FallaLote(Corrida& c)
{
    adodb::Connection& cn = db_.gCnn;
    Grabado = false;
    if (database::ConexionPerdidaEnError(db_))
        throw database::ConexionPerdida();
    const long nativo = cn.errors().Item(0).NativeError;
    const QString descripcion = cn.errors().Item(0).Description;
    // A fault already told in the operator's words needs no number before it.
    const QString aviso = adodb::errors::EnPalabrasDelOperador(cn.errors().Item(0))
        ? descripcion
        : QString::number(nativo) + QLatin1Char(' ') + descripcion;
    const QString copia = TextoSeguro(TextoLote, c.reservados + QStringList{Cuenta.Cliente.DocumentoNumero});
    // The whole batch, and the numbering lock with it, ends here.
    Deshace(c);
    ErrorGrabacion = true;

    // Only a close whose own voucher key was taken meanwhile by another
    // station is renumbered; any other collision is an ordinary error.
    bool propio = false;
    if (nativo == adodb::nativeDuplicateKey && CerrandoMesa && c.tc != QLatin1String("PE")) {
        // A condition replaces the key test, so the key goes into it.
        propio = db_.ExisteEnTablaST(QStringLiteral("V_MV_CPTE"), c.id, QStringLiteral("IDCOMPROBANTE"), nullptr, 8,
                                     QStringLiteral("IDCOMPROBANTE = ") + Lit(c.id) + QStringLiteral(" AND TC = ")
                                         + Lit(Clave(c.tc, 4)) + QStringLiteral(" AND IDCOMPLEMENTO = 0"));
        const bool fiscalFS = ModGlobal::NombrePrograma().startsWith(QLatin1String("FS"), Qt::CaseInsensitive)
            && FuncionesGenerales::EstaEnLista(c.tc, {QStringLiteral("FC"), QStringLiteral("ND"), QStringLiteral("NC"),
                                                       QStringLiteral("TK"), QStringLiteral("TKFC")});
        propio = propio && !fiscalFS;
    }
    QString proceso = ModGlobal::NombrePrograma();
    if (&db_ == &gDB())
        ModGlobal::GrabaErrorAuxiliar(copia, proceso, nativo, descripcion);
    if (propio) {
        const QString condicion = QStringLiteral(" TC = ") + Lit(Clave(c.tc, 4));
        const QString pc = db_.DatosTabla(QStringLiteral("V_MV_CPTEACCIONES"), c.id, QStringLiteral("PC"),
                                          QStringLiteral("IDCOMPROBANTE"), 8, condicion, true);
        const QString usuario = db_.DatosTabla(QStringLiteral("V_MV_CPTEACCIONES"), c.id, QStringLiteral("USUARIO"),
                                               QStringLiteral("IDCOMPROBANTE"), 8, condicion, true);
        const int r = ui::MsgBox(QStringLiteral("La Terminal: ") + pc + QStringLiteral(", Usuario (") + usuario
                                     + QStringLiteral(") Actualizó el comprobante: (") + c.id
                                     + QStringLiteral(") desea que el sistema Cambie Automaticamente el Número "),
                                 ui::vbYesNo + ui::vbQuestion, QStringLiteral("Aviso al Operador"));
        NumeroDuplicado = r == ui::vbYes;
    } else {
        NumeroDuplicado = false;
        ui::MsgBox(aviso, ui::vbCritical + ui::vbOKOnly,
                   QStringLiteral("Aviso al operador"));
    }
}

// ---------------------------------------------------------------------------
// Condition of sale and numbering

void GeneracionComprobante::ConfirmaCondicionVenta()
{
    mVentaCtaCte = false;
    // Each voucher starts from the customer's own condition: a credit
    // condition chosen for an earlier voucher never carries over.
    mIdCondCpraVta.clear();
    const QString tipo = Cuenta.TipoComprobante.trimmed();
    if (!FuncionesGenerales::EstaEnLista(tipo.toUpper(), {QStringLiteral("NC"), QStringLiteral("FC"),
                                                           QStringLiteral("FP"), QStringLiteral("TKFC")}))
        return;
    if (Cuenta.Campo(QStringLiteral("FhOperativa")).isEmpty())
        return;
    if (Cuenta.Campo(QStringLiteral("CUENTA")).trimmed() == Cfg(QStringLiteral("CuentaConsunmidorFinal")).trimmed())
        return;
    const QString contado = QStringLiteral("C O N T A D O ");
    const QString ctaCte = QStringLiteral("C U E N T A   C O R R I E N T E ");
    const QString r = MenuOpciones(QStringLiteral("CONDICION DE VENTA"), {contado, ctaCte, QStringLiteral("Cancelar")});
    QString sql;
    if (r.compare(contado, Qt::CaseInsensitive) == 0) {
        sql = QStringLiteral("SELECT top 1 IDCOND_CPRA_VTA,cantidaddias FROM V_TA_CPRA_VTA WHERE CANTIDADDIAS = 0");
    } else if (r.compare(ctaCte, Qt::CaseInsensitive) == 0) {
        mVentaCtaCte = true;
        sql = QStringLiteral("SELECT top 1 IDCOND_CPRA_VTA,cantidaddias FROM V_TA_CPRA_VTA WHERE CANTIDADDIAS > 0 "
                             "ORDER BY CantidadDias");
    } else {
        return;
    }
    adodb::Recordset rs;
    db_.AbrirRecordset(sql, rs, &db_.gCnn);
    if (rs.State() != adodb::adStateOpen || rs.EOF())
        return;
    mIdCondCpraVta = FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("IdCOND_CPRA_VTA")));
    db_.CierraRecordset(rs);
}

// A ticket for a registered taxpayer (VAT condition 1 or 5) is issued as a
// ticket-invoice; every other type stays as chosen.
QString GeneracionComprobante::TipoSegunCliente(const QString& tipo) const
{
    return TipoParaCondicion(tipo, ivaCliente_);
}

QString GeneracionComprobante::TipoParaCondicion(const QString& tipo, const QString& condicionIva)
{
    if (tipo.trimmed().compare(QLatin1String("TK"), Qt::CaseInsensitive) != 0)
        return tipo;
    const QString iva = condicionIva.trimmed();
    return iva == QLatin1String("1") || iva == QLatin1String("5") ? QStringLiteral("TKFC") : tipo;
}

// The letter by the company's and the customer's VAT conditions; the types
// numbered by their own letters take the first one their type lists.
QString GeneracionComprobante::LetraDeTipo(const QString& tipoNumeracion)
{
    const QString ivaCliente = ivaCliente_.trimmed();
    const QString condEmpresa = QString::number(startup::ctx().gCondIvaEmpresa);
    QString letra = ast::ObtieneLetraComprobante(condEmpresa, ivaCliente);
    if (letra == QLatin1String("B") && Entero(ivaCliente) == 7)
        letra = QStringLiteral("E");
    if (FuncionesGenerales::EstaEnLista(tipoNumeracion.toUpper(), {QStringLiteral("RM"), QStringLiteral("NP"),
                                                                   QStringLiteral("TK"), QStringLiteral("FP")})) {
        const QString letras = db_.DatosTabla(QStringLiteral("V_TA_CPTE"), tipoNumeracion, QStringLiteral("LETRAS"),
                                              QStringLiteral("CODIGO"), 8, QString(), true)
                                   .trimmed();
        const QString propia = letras.isEmpty() ? QStringLiteral("X") : letras.left(1);
        // A hotel not registered for VAT issues no letter A or B, whatever
        // letter its type lists first.
        const bool soloRegistrado = propia == QLatin1String("A") || propia == QLatin1String("B");
        letra = letra == QLatin1String("C") && soloRegistrado ? letra : propia;
    }
    return letra;
}

QString GeneracionComprobante::LetraPedida(const QString& tipoCuenta, QString& tipo)
{
    if (!enCorrida_ || !clienteLeido_)
        LeeCliente();
    tipo = ast::Numeracion(db_, talonario_).ObtieneTCNumeracion(tipoCuenta.trimmed()).trimmed();
    const QString T = tipo.toUpper();
    if ((T == QLatin1String("RM") || T == QLatin1String("FP")) && Cuenta.mNumeracionInterna)
        return QStringLiteral("X");
    return LetraDeTipo(tipo);
}

void GeneracionComprobante::SucursalYLetra(const QString& tipoCuenta, QString& sucursal, QString& letra,
                                           QString* pedida)
{
    QString tipo;
    letra = LetraPedida(tipoCuenta, tipo);
    if (pedida)
        *pedida = letra;
    const QString T = tipo.toUpper();
    if ((T == QLatin1String("RM") || T == QLatin1String("FP")) && Cuenta.mNumeracionInterna) {
        sucursal = QStringLiteral("9999");
        return;
    }
    // The receipt book may serve other letters only: it says which.
    QString numero;
    bool modifica = false;
    ast::Numeracion num(db_, talonario_);
    num.Obtener_Nro_Comprobante(tipo, sucursal, numero, letra, modifica, false, QString(), startup::ctx().gUNegocio);
}

QString GeneracionComprobante::LetraComprobante()
{
    // The letter asked for is the one the voucher is issued with: a station
    // that prints it on its fiscal printer takes the printer's, and a
    // receipt book that does not hold it refuses the close. A fiscal ticket
    // carries no letter ("X"): its prices are worked out with its type's.
    QString tipo;
    QString letra = LetraPedida(TipoSegunCliente(Cuenta.TipoComprobante), tipo);
    if (QString fiscal = letra; fases_->LetraFiscal(*this, fiscal) && fiscal != QLatin1String("X"))
        letra = fiscal;
    return letra;
}

void GeneracionComprobante::AsignarNumeroComprobante(bool Reasignar, bool Pregunta)
{
    // Outside a save the customer may have changed since the last read.
    if (!enCorrida_ || !clienteLeido_)
        LeeCliente();
    QString tipo = Cuenta.TipoComprobante.trimmed();
    ast::Numeracion num(db_, talonario_);
    tipo = num.ObtieneTCNumeracion(tipo).trimmed();
    const QString T = tipo.toUpper();
    // A plain save's proposal, where the close takes its own number on the
    // server, is the receipt book's as it stands: checked against the
    // vouchers and entries on file it would only meet, under load, numbers
    // other stations took since, and the close never uses it.
    const bool soloPropuesta = !Pregunta && db_.gCnn.TransactionLevel() == 0 && adodb::NumerosEnElServidor(db_.gCnn);
    mLetra = LetraDeTipo(tipo);
    // Next number of a branch: the highest id of the branch, any letter
    // (the last in index order, without reading every voucher of the type).
    const auto proximoDeSucursal = [&]() {
        adodb::Recordset rs;
        QString ultimo;
        if (rs.Open(ast::LecturaDelMayor(QStringLiteral("IDCOMPROBANTE"), QStringLiteral("V_MV_CPTE"),
                                         QStringLiteral("TC = ") + Lit(tipo) + ast::RangoDeSucursal(db_, mSucursal)
                                             + QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE, 1, 4)= ") + Lit(mSucursal),
                                         QStringLiteral("ULTIMO")),
                    &db_.gCnn)
                .ok()
            && !rs.EOF())
            ultimo = FuncionesGenerales::ValorTexto(rs.Value(0L));
        return ultimo.isEmpty() ? QStringLiteral("00000001") : Ocho(ultimo.mid(4, 8).toLongLong() + 1);
    };
    if ((T == QLatin1String("RM") || T == QLatin1String("FP")) && Cuenta.mNumeracionInterna) {
        mSucursal = QStringLiteral("9999");
        mLetra = QStringLiteral("X");
        mNumero = proximoDeSucursal();
    } else {
        bool modifica = false;
        QString t = tipo;
        // (The numbering reads no date: the book choice never skips an
        // expired book.)
        num.Obtener_Nro_Comprobante(t, mSucursal, mNumero, mLetra, modifica, !soloPropuesta, QString(),
                                    startup::ctx().gUNegocio);
        if (num.Fallo()) {
            database::VerificaConexion(db_);
            throw std::runtime_error("No se pudo tomar el número del comprobante: no se grabó nada.");
        }
        if (Reasignar && !soloPropuesta
            && db_.ExisteEnTablaST(QStringLiteral("V_MV_CPTE"), mSucursal + mNumero + mLetra,
                                   QStringLiteral("IDCOMPROBANTE"), nullptr, 8,
                                   QStringLiteral("IDCOMPROBANTE = ") + Lit(mSucursal + mNumero + mLetra)
                                       + QStringLiteral(" AND TC = ") + Lit(tipo)))
            mNumero = proximoDeSucursal();
    }
    {
        adodb::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT MODIFICANUMERACION FROM V_TA_CPTE WHERE CODIGO = ") + Lit(tipo), &db_.gCnn)
                 .ok()
            || rs.EOF()) {
            database::VerificaConexion(db_);
            ui::MsgBox(QStringLiteral("Error Grabe, el comprobante seleccionado es inexistente"), ui::vbOKOnly);
        }
    }
    if (mNumero.toLongLong() == 0)
        mNumero = QStringLiteral("00000001");
    // The proposal has just read that its number has no entry, and only
    // reads ran since: that answer serves. In the writer's transaction the
    // series' lock it took holds off every other writer of the number;
    // outside one the number is a proposal only, taken again under that
    // lock by the close that stores it.
    // Otherwise a number that has entries moves past the highest one that
    // has, found in one read (never one number per round trip).
    if (soloPropuesta || num.SinAsiento(tipo, mSucursal, mNumero, mLetra))
        return;
    const QString libre = num.NumeroSinAsiento(tipo, mSucursal, mNumero, mLetra);
    if (libre.isEmpty() || libre == mNumero)
        return;
    if (Pregunta
        && ui::MsgBox(QStringLiteral("El Numero informado en Tabla de Comprobantes ya se encuentra registrado, el "
                                     "sistema intentará reasignar un nuevo numero"),
                      ui::vbYesNo + ui::vbInformation, kTituloAtencion)
            == ui::vbNo)
        return;
    mNumero = libre;
}

qint64 GeneracionComprobante::UltimaComanda()
{
    adodb::Recordset rs;
    qint64 n = 0;
    if (rs.Open(QStringLiteral("SELECT MAX(SUBSTRING(IDCOMPROBANTE,5,8)) FROM V_MV_CPTE WHERE TC = 'PE' AND "
                               "SUBSTRING(IDCOMPROBANTE,1,4) = '9999'"),
                &db_.gCnn)
            .ok()
        && !rs.EOF())
        n = FuncionesGenerales::ValorTexto(rs.Value(0L)).toLongLong();
    return n + 1;
}

qint64 GeneracionComprobante::ReservaComanda()
{
    adodb::Connection& cn = db_.gCnn;
    const bool propia = cn.TransactionLevel() == 0;
    const QString clave = QStringLiteral("COMANDA-HABITACION");
    const QString donde = QStringLiteral(" WHERE CLAVE = ") + Lit(clave);
    // Inside its own transaction the number is taken in one message: the
    // series' lock with its count moved on, the count raised past the
    // highest pending number, its read and the COMMIT; the series is then
    // held only while the server runs them. Inside a caller's transaction
    // each statement keeps the caller's rules (a failure undoes that
    // statement alone) and the caller commits.
    const long juntas = propia ? long{adodb::adExecuteAllOrNothing} : long{adodb::adOptionUnspecified};
    // The highest pending number is that of the series' last key in index
    // order (a key is the branch 9999, eight digits and a letter): read at
    // once under the lock, where the highest of every key's digits would
    // read each pending voucher, and the deleted ones with them.
    const QString siguiente = QStringLiteral("COALESCE(CAST(SUBSTRING(")
        + ast::MayorDeLaSerie(QStringLiteral("IDCOMPROBANTE"), QStringLiteral("V_MV_CPTE"),
                              QStringLiteral("TC = 'PE' AND IDCOMPROBANTE >= '999900000000' "
                                             "AND IDCOMPROBANTE <= '999999999999Z'"))
        + QStringLiteral(", 5, 8) AS INT), 0) + 1");
    // The number handed out is the higher of the count after the lock's
    // increment and the highest pending number plus one; the count is left
    // at it.
    const QString toma = QStringLiteral("UPDATE AUX_BLOQUEOS_NUMERACION SET USOS = ") + siguiente + donde
        + QStringLiteral(" AND USOS < ") + siguiente + QStringLiteral("\r\nSELECT USOS FROM AUX_BLOQUEOS_NUMERACION")
        + donde;
    // A number is handed out only under its series' lock, from reads that
    // answered: a failed lock, read or COMMIT reserves nothing.
    adodb::Recordset rs;
    const auto lee = [&](const QString& texto) {
        return cn.Execute(texto, nullptr, juntas, &rs).ok() && rs.State() == adodb::adStateOpen;
    };
    const QString inicio = propia ? QStringLiteral("BEGIN TRANSACTION\r\n") : QString();
    const QString fin = propia ? QStringLiteral("\r\nCOMMIT TRANSACTION") : QString();
    bool ok = lee(inicio + ast::detalle::SentenciaBloqueo(db_, clave) + QStringLiteral("\r\n") + toma + fin);
    // The series' first number creates its row, as any series' first lock
    // does, and is taken again.
    if (ok && rs.EOF()) {
        ok = (!propia || cn.Execute(QStringLiteral("BEGIN TRANSACTION")).ok()) && ast::detalle::BloqueaSerie(db_, clave)
            && lee(toma + fin);
    }
    const qint64 n = ok && !rs.EOF() ? rs.Value(0L).toLongLong() : 0;
    // A COMMIT that failed has already ended the transaction.
    if (propia && n <= 0 && cn.TransactionLevel() > 0)
        cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    return n;
}

QString GeneracionComprobante::codificaTC(const QString& Tcg)
{
    const QString tipo = Tcg.compare(QLatin1String("FP"), Qt::CaseInsensitive) == 0 ? QStringLiteral("CBFP")
                                                                                     : QStringLiteral("CBCT");
    ast::Numeracion num(db_, talonario_);
    return Clave(num.ObtieneTCNumeracion(tipo).trimmed(), 4);
}

// ---------------------------------------------------------------------------
// Totals check, header and lines

bool GeneracionComprobante::TotalesValidos()
{
    if (!Totales)
        return true;
    const vouchers::clsTotales& t = *Totales;
    const auto falla = [](const QString& m) {
        ui::MsgBox(m + QStringLiteral("\r\nVerifique los totales y vuelva a intentarlo"), ui::vbCritical + ui::vbOKOnly,
                   QStringLiteral("Aviso al operador"));
        return false;
    };
    const Importe medio = Importe::DeCrudo(5000);
    const auto abs = [](Importe i) { return i < Importe() ? -i : i; };
    const Importe d = Importe::DeDouble(t.mDescuento);
    const Importe dto = t.mImporteDescuento;
    if ((d + dto).EsCero())
        return true;
    // The voucher's discount comes off what the groups' discounts leave.
    const Importe s = t.mServiciosSinIVA + t.mRepuestosSinIVA + t.mOtrosSinIVA - t.mImporteDescuento1
        - t.mImporteDescuento2 - t.mImporteDescuento3;
    if (abs(Importe::DeDouble((s * d).ADouble() / 100.0) - dto) > medio)
        return falla(QStringLiteral("Error A1001 en Calculo de descuentos"));
    if (abs(s - dto - (t.mNetoGravado + t.mNetoNoGravado)) > medio)
        return falla(QStringLiteral("Error A1002 en Calculo del Neto"));
    // Every amount the total is made of, the fourth rate's VAT and the
    // surcharge VAT included.
    const Importe suma = t.mNetoGravado + t.mNetoNoGravado + t.mImporteIVA + t.mImporteIVA2 + t.mImporteIVA3
        + t.mImporteIVA4 + t.mImporteIVARec + t.mImpuestoInterno + t.mImpuestoITC + t.mPercepcionIBrutos + t.mPercepcionIVA + t.mPorcentajeRetGan;
    if (abs(suma - t.mTotal) > medio)
        return falla(QStringLiteral("Error A1003 en Calculo del TotalFinal"));
    return true;
}

void GeneracionComprobante::ActualizaDetalleComprobante(QStringList& Lista, const QString& TC,
                                                        const QString& SucNroLetra, Importe Cotiza,
                                                        const QString& Adicional, const QString& MotVenta,
                                                        bool DetalleCobranza, const QString& Comanda)
{
    const auto campo = [&](const char* n) { return Cuenta.Campo(QString::fromLatin1(n)); };
    const auto claveONull = [&](const QString& v) {
        return v.trimmed().isEmpty() ? QStringLiteral("NULL") : Lit(Clave(v, 4));
    };
    const auto numTexto = [&](const QString& v) { return Num(FuncionesGenerales::TextoAImporte(v)); };
    if (!clienteLeido_)
        LeeCliente();
    const QString provincia = Cuenta.Cliente.IdProvincia.isEmpty() ? QStringLiteral("1") : Cuenta.Cliente.IdProvincia;
    Fila f;
    f.Pon(QStringLiteral("Fecha"), FuncionesGenerales::FechaSQL(campo("FhOperativa").trimmed()));
    f.Pon(QStringLiteral("FechaEstInicio"), FuncionesGenerales::FechaSQL(campo("FhAlta").trimmed()));
    f.Pon(QStringLiteral("FechaEstFin"), FuncionesGenerales::FechaSQL(campo("FhCierre").trimmed()));
    f.Pon(QStringLiteral("TC"), Lit(TC));
    f.Pon(QStringLiteral("AdicionalDMD"), Lit(Adicional));
    f.Pon(QStringLiteral("IdComprobante"), Lit(SucNroLetra));
    f.Pon(QStringLiteral("IdComplemento"), QStringLiteral("0"));
    f.Pon(QStringLiteral("Cuenta"), Lit(campo("CUENTA").trimmed()));
    f.Pon(QStringLiteral("Nombre"), Lit(FuncionesGenerales::AlineaIzquierda(Cuenta.Cliente.Nombre, 50).trimmed()));
    f.Pon(QStringLiteral("DOMICILIO"), Lit(FuncionesGenerales::AlineaIzquierda(Cuenta.Cliente.Domicilio, 50)));
    f.Pon(QStringLiteral("Localidad"), Lit(FuncionesGenerales::AlineaIzquierda(Cuenta.Cliente.Localidad, 50).trimmed()));
    f.Pon(QStringLiteral("CodigoPostal"), Lit(Cuenta.Cliente.CodigoPostal.trimmed()));
    f.Pon(QStringLiteral("IDPROVINCIA"), Lit(Clave(provincia, 4)));
    f.Pon(QStringLiteral("Observaciones"), Lit(campo("Observaciones").trimmed()));
    f.Pon(QStringLiteral("TELEFONO"), Lit(telefonoCliente_));
    f.Pon(QStringLiteral("DOCUMENTOTIPO"), Lit(Clave(Cuenta.Cliente.DocumentoTipo, 4)));
    f.Pon(QStringLiteral("DOCUMENTONUMERO"), Lit(Cuenta.Cliente.DocumentoNumero.trimmed()));
    f.Pon(QStringLiteral("CondicionIva"), Lit(Clave(Cuenta.Cliente.CondicionIva, 4)));
    f.Pon(QStringLiteral("IDCOND_CPRA_VTA"),
          !mIdCondCpraVta.trimmed().isEmpty() ? Lit(Clave(mIdCondCpraVta, 4))
          : !condVtaCliente_.isEmpty()         ? Lit(Clave(condVtaCliente_, 4))
                                               : Lit(QStringLiteral("   1")));
    f.Pon(QStringLiteral("ClasePrecio"), QString::number(Entero(campo("CLASEPR"))));
    f.Pon(QStringLiteral("idmotivocpravta"), MotVenta.trimmed().isEmpty() ? QStringLiteral("NULL") : Lit(MotVenta));
    f.Pon(QStringLiteral("IdVendedor"), claveONull(campo("MOZO")));
    f.Pon(QStringLiteral("TRANSPORTE"), Lit(campo("MESA").trimmed()));
    f.Pon(QStringLiteral("IdDeposito"), claveONull(campo("IdDeposito")));
    if (DetalleCobranza) {
        f.Pon(QStringLiteral("TCOrigen"), Lit(Cuenta.mTCG));
        f.Pon(QStringLiteral("ComprobanteOrigen"), Lit(Cuenta.mIdComprobanteG));
    } else {
        // The origin is the room account's pending voucher.
        f.Pon(QStringLiteral("TCOrigen"), Lit(QStringLiteral("PE")));
        f.Pon(QStringLiteral("ComprobanteOrigen"), Lit(QStringLiteral("9999") + Comanda + QStringLiteral("X")));
    }
    const vouchers::clsTotales* t = Totales;
    const auto imp = [&](Importe vouchers::clsTotales::*m) { return Num(t ? t->*m : Importe()); };
    if (!DetalleCobranza) {
        using T = vouchers::clsTotales;
        f.Pon(QStringLiteral("ImporteServicios"), imp(&T::mServiciosSinIVA));
        f.Pon(QStringLiteral("ImporteInsumos"), imp(&T::mRepuestosSinIVA));
        f.Pon(QStringLiteral("ImporteOtrosConceptos"), imp(&T::mOtrosSinIVA));
        f.Pon(QStringLiteral("Importe"), imp(&T::mTotal));
        // A charge keeps the charged voucher's own; otherwise the totals'
        // three category nets.
        f.Pon(QStringLiteral("Importe_S_IVA"),
              Num(sinIvaDelCobrado_ ? *sinIvaDelCobrado_
                  : t               ? t->mServiciosSinIVA + t->mRepuestosSinIVA + t->mOtrosSinIVA
                                    : Importe()));
        f.Pon(QStringLiteral("AlicIva"), numTexto(t ? t->mAlicIVA : QString()));
        f.Pon(QStringLiteral("ImporteIVA"), imp(&T::mImporteIVA));
        f.Pon(QStringLiteral("AlicIvaRec"), numTexto(t ? t->mAlicIVARec : QString()));
        f.Pon(QStringLiteral("ImporteIVARec"), imp(&T::mImporteIVARec));
        f.Pon(QStringLiteral("AlicIva2"), numTexto(t ? t->mAlicIVA2 : QString()));
        f.Pon(QStringLiteral("ImporteIVA2"), imp(&T::mImporteIVA2));
        // The third and fourth rates, each in its own slot.
        f.Pon(QStringLiteral("AlicIva3"), numTexto(t ? t->mAlicIVA3 : QString()));
        f.Pon(QStringLiteral("ImpIVA3"), imp(&T::mImporteIVA3));
        f.Pon(QStringLiteral("AlicIva4"), numTexto(t ? t->mAlicIVA4 : QString()));
        f.Pon(QStringLiteral("ImpIVA4"), imp(&T::mImporteIVA4));
        f.Pon(QStringLiteral("importeImpuestosInternos"), imp(&T::mImpuestoInterno));
        f.Pon(QStringLiteral("NetoGravado"), imp(&T::mNetoGravado));
        f.Pon(QStringLiteral("NetoNoGravado"), imp(&T::mNetoNoGravado));
        f.Pon(QStringLiteral("PorcRecargo"), Num(Importe::DeDouble(t ? t->MPorcRecargo : 0)));
        if (t) {
            const std::pair<double, Importe> descuentos[] = {{t->mDescuento, t->mImporteDescuento},
                                                             {t->mDescuento1, t->mImporteDescuento1},
                                                             {t->mDescuento2, t->mImporteDescuento2},
                                                             {t->mDescuento3, t->mImporteDescuento3}};
            for (int i = 0; i < 4; ++i) {
                if (descuentos[i].first == 0)
                    continue;
                f.Pon(QStringLiteral("PorcDescuento%1").arg(i + 1), Num(Importe::DeDouble(descuentos[i].first)));
                f.Pon(QStringLiteral("ImpDescuento%1").arg(i + 1), Num(descuentos[i].second));
            }
        }
        f.Pon(QStringLiteral("RETGAN_Importe"), QStringLiteral("0"));
        f.Pon(QStringLiteral("RETIBR_Importe"), imp(&T::mPercepcionIBrutos));
        f.Pon(QStringLiteral("RETIVA_Importe"), imp(&T::mPercepcionIVA));
    } else {
        f.Pon(QStringLiteral("Importe"), imp(&vouchers::clsTotales::mTotalCobrado));
    }
    f.Pon(QStringLiteral("Moneda"), Lit(monedaCpte_));
    f.Pon(QStringLiteral("Cotizacion"), Num(Cotiza));
    f.Pon(QStringLiteral("Unegocio"), Lit(Clave(startup::ctx().gUNegocio, 4)));
    f.Pon(QStringLiteral("idreparto"), QStringLiteral("0"));
    f.Pon(QStringLiteral("sucursal"), Lit(SucNroLetra.mid(0, 4)));
    f.Pon(QStringLiteral("Numero"), Lit(SucNroLetra.mid(4, 8)));
    f.Pon(QStringLiteral("Letra"), Lit(SucNroLetra.mid(12, 1)));
    f.Pon(QStringLiteral("UNEGOCIO_DESTINO"), Lit(startup::ctx().gUNegocio));
    f.Pon(QStringLiteral("Usuario"), Lit(db_.gUsuario));
    // A voucher the fiscal printer is to print is stored as not printed yet,
    // and as this station's to print; its print clears the mark.
    if (CerrandoMesa && DestinoFiscal && !DetalleCobranza && TC.trimmed().compare(QLatin1String("PE"), Qt::CaseInsensitive) != 0) {
        f.Pon(QString::fromLatin1(kColumnaPendienteFiscal), QStringLiteral("1"));
        f.Pon(QString::fromLatin1(kColumnaImprimeFiscal), Lit(EstacionFiscal(db_)));
        const QString impresora = ImpresoraFiscalDeEstacion().left(20);
        if (!impresora.isEmpty())
            f.Pon(QString::fromLatin1(kColumnaImpresoraFiscal), Lit(impresora));
    }
    mSucNroLetra = SucNroLetra;
    if (Lista.isEmpty())
        Lista << QString();
    Lista.last() = QString();
    Lista << f.Insert(QStringLiteral("V_MV_CPTE")) << QString();
}

void GeneracionComprobante::AgregaLineas(QStringList& Lista, const QString& TC, const QString& Id)
{
    const ui::Grilla& g = Cuenta.Lineas();
    const bool sinDetalle = TC.trimmed().compare(QLatin1String("PE"), Qt::CaseInsensitive) != 0
        && Cuenta.SinDetallarVenta;
    const auto num = [&](int r, int col) {
        return Num(FuncionesGenerales::TextoAImporte(g.TextMatrix(r, col)));
    };
    const auto claveONull = [&](int r, int col) {
        const QString v = g.TextMatrix(r, col).trimmed();
        return v.isEmpty() ? QStringLiteral("NULL") : Lit(Clave(v, 4));
    };
    // Every line carries the same voucher key.
    const QString tc = Lit(Clave(TC, 4)), id = Lit(Id);
    // The voucher's letter is the id's last character. An export (letter
    // E) sells each line at its price without VAT: the line is stored at
    // it, its total in the same proportion.
    const vouchers::PreciosDeLetra precios = vouchers::PreciosSegunLetra(Id.mid(12, 1), startup::ctx().gCondIvaEmpresa);
    const bool sinIva = precios.sinIva;
    const bool exportacion = precios.sinIva && precios.netos;
    const int filas = g.Rows();
    for (int r = 1; r < filas; ++r) {
        if (g.TextMatrix(r, ColArt::Codigo).isEmpty())
            continue;
        Fila f(32);
        f.Pon(QStringLiteral("TC"), tc);
        f.Pon(QStringLiteral("IdComprobante"), id);
        f.Pon(QStringLiteral("IdComplemento"), QStringLiteral("0"));
        f.Pon(QStringLiteral("IdArticulo"), Lit(Clave(g.TextMatrix(r, ColArt::Codigo), 25)));
        f.Pon(QStringLiteral("Descripcion"),
              Lit(sinDetalle ? Cuenta.TextoSinDetalle.trimmed() : g.TextMatrix(r, ColArt::Descripcion).trimmed()));
        f.Pon(QStringLiteral("IdUnidad"), claveONull(r, ColArt::UD));
        f.Pon(QStringLiteral("Cantidad"), num(r, ColArt::Cantidad));
        // A line in another unit than its article's keeps the base unit, the
        // coefficient and the quantity it stands for in the base unit.
        const vouchers::UnidadesDeLinea unidades = vouchers::UnidadesLinea(g, r);
        f.Pon(QStringLiteral("IdUnidadBase"),
              unidades.base.isEmpty() ? QStringLiteral("NULL") : Lit(Clave(unidades.base, 4)));
        f.Pon(QStringLiteral("CantidadUD"), Num(unidades.cantidadBase));
        f.Pon(QStringLiteral("Equiv_UDBase"), Num(FuncionesGenerales::TextoAImporte(unidades.equivalencia)));
        // The deposit the line leaves stock from, when it has one of its own.
        f.Pon(QStringLiteral("IdDeposito"), claveONull(r, ColArt::Deposito));
        f.Pon(QStringLiteral("CantidadPreparada"), num(r, ColArt::CantidadPreparada));
        f.Pon(QStringLiteral("CantidadAFacturar"), num(r, ColArt::CantidadPreparada));
        f.Pon(QStringLiteral("Costo"), num(r, ColArt::Costo));
        const Importe precio = FuncionesGenerales::TextoAImporte(g.TextMatrix(r, ColArt::Importe));
        const Importe precioSinIva = FuncionesGenerales::TextoAImporte(g.TextMatrix(r, ColArt::AuxPrecioSinIVA));
        const Importe total = FuncionesGenerales::TextoAImporte(g.TextMatrix(r, ColArt::Total));
        const bool aNeto = exportacion && !precio.EsCero();
        const Importe vendido = aNeto ? precioSinIva : precio;
        f.Pon(QStringLiteral("Importe"), Num(vendido));
        // A line sold untaxed is its own price without VAT.
        f.Pon(QStringLiteral("Importe_S_IVA"), Num(sinIva ? vendido : precioSinIva));
        f.Pon(QStringLiteral("Impuestos"), num(r, ColArt::Impuestos));
        f.Pon(QStringLiteral("Total"), Num(aNeto ? total.Por(precioSinIva.ADouble() / precio.ADouble()) : total));
        f.Pon(QStringLiteral("Exento"),
              std::abs(FuncionesGenerales::TextoADoble(g.TextMatrix(r, ColArt::AuxEsExento))) != 0 ? QStringLiteral("1")
                                                                                                     : QStringLiteral("0"));
        f.Pon(QStringLiteral("IdLista"), claveONull(r, ColArt::Lista));
        f.Pon(QStringLiteral("PorcDto"),
              Num(Importe::DeDouble(FuncionesGenerales::TextoADoble(g.TextMatrix(r, ColArt::PorcDto)))));
        f.Pon(QStringLiteral("ControladoPor"), Lit(g.TextMatrix(r, ColArt::ControladoPor)));
        f.Pon(QStringLiteral("ImporteDto"), num(r, ColArt::AuxImporteDescuentoArticulo));
        f.Pon(QStringLiteral("PrecioOld"), num(r, ColArt::PrecioOld));
        // A hotel whose sales carry no VAT, or an export, sells the line
        // untaxed.
        f.Pon(QStringLiteral("AlicIVA"), sinIva ? Num(Importe()) : num(r, ColArt::AuxTasaIVA));
        // What was picked on a line with lots goes with its row; any other
        // line keeps its entry date.
        const vouchers::LotesDeLinea lotes = vouchers::LotesParaGuardar(g, r);
        f.Pon(QStringLiteral("Sustituto_de"), Lit(lotes.sustituto));
        f.Pon(QStringLiteral("Nro_Lote"), Lit(lotes.lotes));
        f.Pon(QStringLiteral("Nro_Serie"), Lit(lotes.series));
        Agrega(Lista, f.Insert(QStringLiteral("V_MV_CPTEINSUMOS")));
    }
}

}  // namespace generation
