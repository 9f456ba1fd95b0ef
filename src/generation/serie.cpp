// The series step of a close or a charge: the operating date and the
// numbering series locked, the numbers taken and put into the statements,
// the batch sent and committed, or rolled back with the operator told.
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "generation/corrida.h"
#include "generation/claves.h"

#include "database/db_dll.h"
#include "database/hechosreportados.h"
#include "numbering/fechaoperativa.h"
#include "numbering/numeracion.h"
#include "platform/sql/anticipada.h"
#include "platform/sql/capacidades.h"
#include "platform/sql/errors.h"
#include "platform/sql/execoptions.h"
#include "platform/ui/operador.h"
#include "startup/habitacion.h"
#include "startup/modglobal.h"
#include "startup/servicios.h"
#include "vouchers/columnas.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace generation {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;
namespace ColArt = vouchers::ColArt;
using namespace corrida;

QString corrida::LineaParaElOperador(const QString& articulo, const QString& descripcion, const Importe& cantidad,
                                     const Importe& total)
{
    const QString nombre = descripcion.trimmed().isEmpty() ? articulo.trimmed() : descripcion.trimmed();
    // The quantity with the decimals it has.
    const QString plana = cantidad.TextoPlano();
    const qsizetype punto = plana.indexOf(u'.');
    const int decimales = punto < 0 ? 0 : static_cast<int>(plana.size() - punto - 1);
    return nombre + QStringLiteral(", cantidad ") + cantidad.Texto(decimales, true) + QStringLiteral(", por ")
        + total.Texto(2, true);
}

namespace {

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

// What a close or a charge of the account's run was, as the operator is
// told of it if the server it was stored on is lost before its standby got
// it: the voucher's type, letter, point of sale and number (the fiscal
// printer's own for a fiscal voucher), its amount and its room (by the
// number the board shows, read when it is told); a charge, what it
// collected, payment by payment.
database::DetalleDeHecho DetalleHecho(const QString& que, const QString& tc, const QString& id,
                                      const QString& habitacion, const Importe& total, const QStringList& cobrado)
{
    QString r = que;
    if (id.size() == 13 && !id.startsWith(QLatin1String("9999")))
        r += QStringLiteral(" %1 %2 %3-%4").arg(tc.trimmed(), id.right(1), id.left(4), id.mid(4, 8));
    r += QStringLiteral(" por ") + total.Texto(2, true);
    const QString pagos = cobrado.isEmpty() ? QString() : QStringLiteral(": ") + cobrado.join(QStringLiteral("; "));
    return [r, habitacion, pagos](DB_Dll& db) {
        return r
            + (habitacion.trimmed().isEmpty()
                   ? QString()
                   : QStringLiteral(" (habitación ") + ModGlobal::NumeroHabitacion(db, habitacion) + QLatin1Char(')'))
            + pagos;
    };
}

// What a save of the account's lines was, told the same way: the lines it
// added and those it took away (by article, quantity and amount), against
// the lines stored before it; every line it wrote when those could not be
// read.
database::DetalleDeHecho DetalleDeLineas(const QString& habitacion, const QStringList& escritas,
                                         const std::optional<QStringList>& antes)
{
    QStringList nuevas = escritas, quitadas;
    if (antes)
        for (const QString& l : *antes)
            if (!nuevas.removeOne(l))
                quitadas << l;
    const QString separa = QStringLiteral("; ");
    QStringList partes;
    if (!antes)
        partes << QStringLiteral("sus líneas, ") + escritas.join(separa);
    else if (!nuevas.isEmpty())
        partes << (nuevas.size() == 1 ? QStringLiteral("la línea ") : QStringLiteral("las líneas "))
                + nuevas.join(separa);
    if (!quitadas.isEmpty())
        partes << (quitadas.size() == 1 ? QStringLiteral("se quitó la línea ") : QStringLiteral("se quitaron las líneas "))
                + quitadas.join(separa);
    if (partes.isEmpty())
        partes << QStringLiteral("el cambio de sus datos (sus líneas no cambiaron)");
    const QString texto = partes.join(QStringLiteral("; y "));
    return [habitacion, texto](DB_Dll& db) {
        return QStringLiteral("en la cuenta")
            + (habitacion.trimmed().isEmpty() ? QString()
                                              : QStringLiteral(" de la habitación ")
                       + ModGlobal::NumeroHabitacion(db, habitacion))
            + QStringLiteral(": ") + texto;
    };
}

// Statements [desde, hasta) of a batch as its text has them, after what
// `texto` holds, with room for `mas` characters the caller appends after
// them: the text grows once, where a batch of a few hundred statements
// built by parts would be copied at every part.
void AgregaSentencias(QString& texto, const QStringList& s, qsizetype desde, qsizetype hasta, qsizetype mas = 0)
{
    qsizetype largo = texto.size() + 1 + mas;
    for (qsizetype i = desde; i < hasta; ++i)
        largo += s[i].size() + 1;
    texto.reserve(largo);
    for (qsizetype i = desde; i < hasta; ++i) {
        texto += u'\r';
        texto += s[i];
    }
    texto += u'\r';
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
    // The keys of the rows the close writes under another voucher (its
    // recipe's inputs, under their stock voucher), which name the close's
    // voucher as their origin: they go in force with its own rows.
    QStringList otras;
    for (qsizetype i = desde; i < hasta; ++i) {
        QString& t = s[i];
        for (qsizetype p = 0; p < t.size();) {
            qsizetype fin = t.indexOf(u'\r', p);
            if (fin < 0)
                fin = t.size();
            const QStringView parte = QStringView(t).mid(p, fin - p);
            // A stock row is told by its first words, before any search.
            if (TablaConClave(parte) != QLatin1String("V_MV_STOCK")) {
                p = fin + 1;
                continue;
            }
            const qsizetype valores = t.indexOf(kValores, p);
            if ((parte.count(clave) + (provisional.isEmpty() ? 0 : parte.count(claveProvisional))) == 1
                && valores > p && valores < fin && parte.trimmed().endsWith(u')')
                && !parte.contains(QLatin1String("ANULADO"), Qt::CaseInsensitive)) {
                qsizetype cierre = fin - 1;
                while (t[cierre] != u')')
                    --cierre;
                // The row's key: its first two values.
                const qsizetype inicio = valores + kValores.size();
                const qsizetype coma = t.indexOf(u',', t.indexOf(u',', inicio) + 1);
                const QString suya = coma > inicio && coma < fin ? t.mid(inicio, coma - inicio) : QString();
                if (suya == clave)
                    conClave = true;
                else if (!provisional.isEmpty() && suya == claveProvisional)
                    conProvisional = true;
                else if (!suya.isEmpty() && !otras.contains(suya))
                    otras << suya;
                else if (suya.isEmpty())
                    conClave = conClave || parte.contains(clave);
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
    if (otras.isEmpty())
        return QStringLiteral("UPDATE V_MV_STOCK SET ")
            + (provisional.isEmpty() ? QString() : QStringLiteral("IDCOMPROBANTE = ") + id + QStringLiteral(", "))
            + QStringLiteral("ANULADO = 0 WHERE TC = ") + tc + QStringLiteral(" AND IDCOMPROBANTE ") + donde
            + QStringLiteral(" AND ANULADO = 1");
    // The other rows keep their own key; each key is a probe of the index.
    QString claves = QStringLiteral("(TC = ") + tc + QStringLiteral(" AND IDCOMPROBANTE ") + donde + u')';
    for (const QString& o : otras) {
        const qsizetype coma = o.indexOf(u',');
        claves += QStringLiteral(" OR (TC = ") + o.left(coma) + QStringLiteral(" AND IDCOMPROBANTE = ") + o.mid(coma + 1)
            + u')';
    }
    return QStringLiteral("UPDATE V_MV_STOCK SET ")
        + (provisional.isEmpty() ? QString()
                                 : QStringLiteral("IDCOMPROBANTE = CASE WHEN TC = ") + tc + QStringLiteral(" THEN ") + id
                   + QStringLiteral(" ELSE IDCOMPROBANTE END, "))
        + QStringLiteral("ANULADO = 0 WHERE (") + claves + QStringLiteral(") AND ANULADO = 1");
}

}  // namespace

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
        ast::FechaEnMensaje enMensaje;
        if (adelantadas > 0) {
            // The date is locked before these rows are written (a closing
            // of the date waits for the postings that hold it, and these
            // may wait on each other's rows): where postings share its lock,
            // the lock and the date's state go in the same message.
            enMensaje = ast::FechaOperativaEnMensaje(db_, FechaOperativaDe(Cuenta));
            if (enMensaje.bloqueo.isEmpty() && (!RecogeCheckOut(c) || !FechaAbierta()))
                return false;
            adodb::Connection& cn = db_.gCnn;
            c.enTransaccion = true;
            // The account's version bump (after the room row written again)
            // and the save's mark need no number: they go here, so that the
            // series is not held while the server writes them.
            c.marca = database::MarcaDeGrabacion(QStringLiteral("el comprobante"));
            c.marcaAdelantada = true;
            const QString marca = c.marca.Sentencia();
            QString lote = kInicioLote;
            if (!enMensaje.bloqueo.isEmpty())
                lote += enMensaje.bloqueo + QStringLiteral("\r\n");
            AgregaSentencias(lote, c.s, 0, adelantadas,
                             c.version.size() + marca.size() + enMensaje.lectura.size() + 4);
            if (!c.version.isEmpty())
                lote += kCR + c.version;
            lote += kCR;
            lote += marca;
            if (!enMensaje.lectura.isEmpty())
                lote += QStringLiteral("\r\n") + enMensaje.lectura;
            TextoLote = std::move(lote);
            if (!RecogeCheckOut(c))
                return false;
            // The rest of the batch is made ready while the server writes
            // these rows; their answer is read before the next statement
            // that needs it (RecogeAdelantadas).
            cn.errors().Clear();
            adodb::EnviaSinEsperar(cn, TextoLote);
            c.adelantadasEnviadas = true;
            c.fechaEnAdelantadas = !enMensaje.bloqueo.isEmpty();
            fechaTomada = true;
        }
        QString aPreparar = adelantadas > 0 ? QString() : kInicioLote;
        AgregaSentencias(aPreparar, c.s, adelantadas, c.preparadas);
        c.lote = adodb::Prepara(db_.gCnn, aPreparar);
    } else {
        stockSinVigor();
    }
    if (!RecogeCheckOut(c))
        return false;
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
        if (!RecogeAdelantadas(c))
            return false;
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
        return RegistraEnTalonario(c, tcNumeracion, mSucursal, mNumero.toLongLong(), mLetra);
    } else if (CerrandoMesa && DestinoFiscal) {
        // The fiscal printer gave the number: the type's receipt book follows
        // it, so that the book always shows the last number issued.
        return RegistraEnTalonario(c, c.tc.trimmed(), c.id.left(4), c.id.mid(4, 8).toLongLong(), c.id.mid(12, 1));
    }
    return true;
}

// The receipt book's record of the number a close took. A number is stored
// only with it: a book that could not be read stops the close.
bool GeneracionComprobante::RegistraEnTalonario(Corrida& c, QString tcNum, const QString& sucursal, qint64 numero,
                                                QString letra)
{
    ast::Numeracion num(db_, talonario_);
    QString sql;
    num.ActualizaUltimoNroComprobante(tcNum, QStringLiteral("VENTAS"), sucursal, QString::number(numero + 1), letra,
                                      true, sql, false);
    if (num.Fallo()) {
        database::VerificaConexion(db_);
        return FallaTrasDeshacer(
            QStringLiteral("No se pudo registrar el número en el talonario del comprobante: no se grabó nada."));
    }
    if (!sql.trimmed().isEmpty())
        Agrega(c.s, sql);
    return true;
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
    QString toma = QStringLiteral("SELECT tsql_toma(0, ") + n->numero + QStringLiteral(", 8)");
    qsizetype columna = 0;
    for (size_t k = 0; k < diferidos_.size(); ++k) {
        QStringList suyas;
        for (qsizetype i = 0; i < diferidos_[k].lectura.columnas.size(); ++i)
            suyas << QStringLiteral("L.C") + QString::number(n->posiciones.value(columna++));
        toma += QStringLiteral(", tsql_toma(") + QString::number(k + 1) + QStringLiteral(", ")
            + diferidos_[k].lectura.enServidor(suyas, n->numero) + QStringLiteral(")");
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

database::DetalleDeHecho GeneracionComprobante::DetalleDeLaCorrida(const Corrida& c) const
{
    if (c.deLineas)
        return DetalleDeLineas(c.habitacion, c.lineasEscritas, c.lineasAntes);
    return DetalleHecho(c.marca.Que(), c.tc, c.id, c.habitacion, c.total, Cobrando ? Cobrado : QStringList());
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
        QString resto = desde > 0 ? QString() : kInicioLote;
        // Room for the account's read, the save's mark and the COMMITs.
        AgregaSentencias(resto, c.s, desde, c.s.size(), 512);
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
        // Translated while the rows sent ahead are written, if they were.
        adodb::TextoPreparado cabeza, restoPreparado;
        if (enServidor) {
            cabeza = adodb::Prepara(cn, c.cabezaEnServidor);
            restoPreparado = adodb::Prepara(cn, resto);
        }
        if (!RecogeAdelantadas(c)) {
            Grabado = false;
            return;
        }
        adodb::Recordset leida;
        const bool ok = enServidor
            ? adodb::EjecutaConNumerosEnServidor(cn, cabeza, c.lote, restoPreparado, kMarca,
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
        database::AnotaHecho(db_, marca, DetalleDeLaCorrida(c), Entero(Cuenta.Campo(QStringLiteral("COMANDA"))));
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
            database::AnotaHecho(db_, marca, DetalleDeLaCorrida(c), Entero(Cuenta.Campo(QStringLiteral("COMANDA"))));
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
    TextoLote = kInicioLote;
    AgregaSentencias(TextoLote, c.s, 0, c.s.size());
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

// The answer of the rows a close sent ahead of the numbering series
// (TomaNumeros), if it is still to be read: their failure is the batch's,
// and a date the read that went with them found closed stops the run.
// False when the run stops.
bool GeneracionComprobante::RecogeAdelantadas(Corrida& c)
{
    if (!std::exchange(c.adelantadasEnviadas, false))
        return true;
    adodb::Connection& cn = db_.gCnn;
    adodb::Recordset estado;
    if (!adodb::RecogeEnviado(cn, &estado).ok() || cn.errors().Count() > 0) {
        FallaLote(c);
        return false;
    }
    // A date found closed is read again, as any posting reads it, for the
    // operator's message.
    return !c.fechaEnAdelantadas || ast::FechaLeidaAbierta(estado) || FechaAbierta();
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

}  // namespace generation
