/*
 * Turns reservation and guest operations into SQL text and runs it on the database object's
 * connection. The writes share one pattern: arguments are checked, a Transaccion is opened,
 * statements run through it, and Confirma() commits; a return before that leaves the destructor to
 * roll back. Saving a reservation goes through the rooms' rows first, then the availability check,
 * the holder, the header, the room lines, the other guests and last the rooms' states. That order
 * matters, because the check relies on the rows being locked and the lines need the number the
 * header insert produced. The queries that stand alone use the database object's own recordset
 * calls instead.
 */
#include "rooms/reservas.h"

#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "database/db_dll.h"
#include "database/largocolumna.h"
#include "database/loteprotegido.h"
#include "database/textosql.h"
#include "platform/lib/funcionesgenerales.h"
#include "rooms/modhotel.h"
#include "startup/modglobal.h"
#include "startup/servidor.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace rooms::Reservas {

namespace {

using platform::lib::FuncionesGenerales;

QString Lit(const QString& texto) { return database::Literal(texto); }
QString Fecha(const QDateTime& dt) { return adodb::IsoDateLiteral(dt); }
// A code of a code table in its stored 4-wide form; NULL when empty.
QString LitCodigo(const QString& codigo)
{
    // A code made only of blanks counts as empty and becomes the bare word NULL, not a quoted
    // text, so the result can go straight into a VALUES list or a SET.
    const QString c = codigo.trimmed();
    return c.isEmpty() ? QStringLiteral("NULL") : Lit(FuncionesGenerales::FormateaClave(c, 4));
}
QString Txt(const adodb::Recordset& rs, const char* campo)
{
    return FuncionesGenerales::ValorTexto(rs.Value(QString::fromLatin1(campo))).trimmed();
}

// The condition of a room's active lines touching a period.
QString Solapa(const QString& clave, const QDateTime& desde, const QDateTime& hasta)
{
    // Both bounds are inclusive: a line ending on the 22nd at 10:00 clashes with a period starting
    // on the 22nd at 10:00, but not with one starting at 10:01. Passing the same moment twice asks
    // which lines cover that moment. The key is quoted as received, so callers pass it already in
    // the form ClaveHabitacion gives.
    return QStringLiteral("idhabitacion=") + Lit(clave)
        + QStringLiteral(" AND (ESTADO <> 'CA' AND ESTADO<>'CE') AND FINALIZADA=0 AND (FechaHorahasta>=") + Fecha(desde)
        + QStringLiteral(" and fechahoradesde<=") + Fecha(hasta) + u')';
}

// The statements of one write, on one connection, in one transaction that
// is rolled back unless Confirma() succeeds.
class Transaccion {
public:
    explicit Transaccion(DB_Dll& db) : db_(db), cn_(db.gCnn)
    {
        // A caller must ask Abierta() before running anything: if BeginTrans failed, later
        // statements would run with no transaction to undo them.
        const adodb::Status st = cn_.BeginTrans();
        abierta_ = st.ok();
        if (!abierta_)
            motivo_ = st.Description;
    }
    ~Transaccion()
    {
        // This covers the early returns of the write functions, which therefore need no rollback
        // of their own. Confirma() clears abierta_ beforehand, so a commit that was attempted is
        // not rolled back here a second time.
        if (abierta_)
            cn_.RollbackTrans();
    }
    bool Abierta() const { return abierta_; }
    // On failure the driver's description is kept for Motivo(); on success the previous reason
    // stays untouched. `filas` receives the affected rows, which callers use to learn whether the
    // row they addressed exists.
    bool Ejecuta(const QString& sql, long* filas = nullptr)
    {
        const adodb::Status st = cn_.Execute(sql, filas);
        if (!st.ok())
            motivo_ = st.Description;
        return st.ok();
    }
    // Opens a query; false (with the reason) when it failed.
    bool Abre(adodb::Recordset& rs, const QString& sql)
    {
        const adodb::Status st = rs.Open(sql, &cn_);
        if (!st.ok())
            motivo_ = st.Description;
        return st.ok();
    }
    // The COMMIT; with `marcada`, the write's mark goes first, and a COMMIT
    // whose answer was lost with the connection is found out by it. The
    // reason names `que` when it was not stored or could not be told; a
    // later server that lacks it is told as `que` and the reservation's
    // `numero`.
    bool Confirma(const QString& que, const QString& numero, bool marcada = true)
    {
        const QString cual = que + QLatin1Char(' ') + numero;
        const database::MarcaDeGrabacion marca = marcada
            ? database::MarcaDeGrabacion(que, [cual](DB_Dll&) { return cual; })
            : database::MarcaDeGrabacion();
        // The mark is written inside the same transaction, so it is stored exactly when the rest
        // is; that is what lets its presence answer for a lost COMMIT. If it cannot be written,
        // abierta_ is still true and the destructor undoes everything.
        if (marcada && !Ejecuta(marca.Sentencia()))
            return false;
        // From here the outcome belongs to ConfirmaGrabacion, and the destructor must not touch
        // the transaction any more.
        abierta_ = false;
        const database::Confirmacion c = database::ConfirmaGrabacion(db_, marca);
        if (c == database::Confirmacion::Grabada)
            return true;
        if (c == database::Confirmacion::Rechazada) {
            // The description is copied before the error list is cleared on the next line; with an
            // empty list the statement's name serves as the reason.
            motivo_ = cn_.errors().Count() > 0 ? cn_.errors().Item(0).Description : QStringLiteral("COMMIT TRANSACTION");
            cn_.errors().Clear();
            // A refused COMMIT can leave the transaction open or already ended, so the level
            // decides whether there is still something to roll back.
            if (cn_.TransactionLevel() > 0)
                cn_.RollbackTrans();
        } else {
            motivo_ = database::MensajeTrasPerdida(c, que);
        }
        return false;
    }
    // Records a reason found by the program itself and returns false, so a check can end with
    // `return t.Falla(...)`. It does not roll back; that happens when the object goes out of
    // scope.
    bool Falla(const QString& motivo)
    {
        motivo_ = motivo;
        return false;
    }
    const QString& Motivo() const { return motivo_; }

private:
    DB_Dll& db_;
    // A reference to the connection inside db_, not a new one: whatever else runs on gCnn
    // meanwhile falls into this transaction, and the DB_Dll must outlive this object.
    adodb::Connection& cn_;
    bool abierta_ = false;
    QString motivo_;
};

// Inserts the guest, or updates the row of its document.
bool EscribeHuesped(Transaccion& t, const DatosHuesped& h)
{
    const QString doc = Lit(h.NroDocumento.trimmed());
    // This array and `columnas` are paired by index and must keep the same order and length; a new
    // column has to be added to both at the same position, or values would land in the wrong
    // columns.
    const QString valores[] = {
        Lit(h.Nombre), Lit(h.Telefonos), Lit(h.Domicilio), Lit(h.Localidad), Lit(h.CPostal),
        LitCodigo(h.IdProvincia), LitCodigo(h.idCondIva), LitCodigo(h.TipoDocumento), Lit(h.email),
    };
    static const char* const columnas[] = {"Nombre", "Telefonos", "Domicilio", "Localidad", "CPostal",
                                           "IdProvincia", "idCondIva", "TipoDocumento", "email"};
    // A value its column cannot hold is refused by its field's name, on
    // every engine, before anything is written.
    if (const QString largo = database::ExcedeSuColumna(
            QStringLiteral("H_HUESPED"),
            {{QStringLiteral("NroDocumento"), h.NroDocumento.trimmed()}, {QStringLiteral("Nombre"), h.Nombre},
             {QStringLiteral("Telefonos"), h.Telefonos}, {QStringLiteral("Domicilio"), h.Domicilio},
             {QStringLiteral("Localidad"), h.Localidad}, {QStringLiteral("CPostal"), h.CPostal},
             {QStringLiteral("email"), h.email}});
        !largo.isEmpty())
        return t.Falla(largo);
    QStringList pares;
    for (size_t i = 0; i < std::size(columnas); ++i)
        pares << QString::fromLatin1(columnas[i]) + QStringLiteral(" = ") + valores[i];
    long filas = 0;
    if (!t.Ejecuta(QStringLiteral("UPDATE H_HUESPED SET ") + pares.join(u',') + QStringLiteral(" WHERE NroDocumento = ")
                       + doc,
                   &filas))
        return false;
    // Rows matched means the guest already existed and is now up to date; zero means there is no
    // row with that document, so the INSERT below follows.
    if (filas > 0)
        return true;
    QStringList lista(std::begin(valores), std::end(valores));
    QStringList nombres;
    for (const char* c : columnas)
        nombres << QString::fromLatin1(c);
    return t.Ejecuta(QStringLiteral("INSERT INTO H_HUESPED (NroDocumento,") + nombres.join(u',') + QStringLiteral(") VALUES (")
                     + doc + u',' + lista.join(u',') + u')');
}

// The number is placed in the SQL without quotes, so it must have come through NumeroReserva. The
// list is expected to come from HuespedesUnicos, without repeats or blanks. An empty list writes
// nothing and succeeds; the first failing insert stops the loop with its reason in `t`.
bool EscribeHuespedesReserva(Transaccion& t, const QString& numero, const QStringList& documentos)
{
    for (const QString& doc : documentos)
        if (!t.Ejecuta(QStringLiteral("INSERT INTO H_RESERVAS_HUESPED (IDRESERVA,NRODOCUMENTO) VALUES (") + numero
                       + u',' + Lit(doc) + u')'))
            return false;
    return true;
}

// Whether another active reservation of the room (not `excepto`) covers the moment.
bool OtraReservaAhora(Transaccion& t, const QString& clave, const QDateTime& ahora, const QString& excepto, bool& error)
{
    // The query runs on the transaction's own connection, so it also sees the lines just inserted
    // by the current save; `excepto` keeps the new reservation from being counted against itself.
    adodb::Recordset rs;
    QString sql = QStringLiteral("SELECT IdReserva FROM VT_RESERVAS WHERE ") + Solapa(clave, ahora, ahora);
    if (!excepto.isEmpty())
        sql += QStringLiteral(" AND IdReserva<>") + excepto;
    // The result is false both for "none" and for a failed query, so the caller has to look at
    // `error` before acting on it.
    error = !t.Abre(rs, sql);
    return !error && !rs.EOF();
}

}  // namespace

QDateTime LeeFechaHora(const QString& texto) { return FuncionesGenerales::LeeFecha(texto.trimmed()); }

bool habitacionDisponible(DB_Dll& db, const QString& idHabitacion, const QDateTime& desde, const QDateTime& hasta)
{
    if (idHabitacion.trimmed().isEmpty() || !desde.isValid() || !hasta.isValid())
        return false;
    adodb::Recordset rs;
    // The period is tested through the same Solapa() condition that GrabaReserva applies. The
    // answer holds only for the moment of the query, as no row is locked here; the save repeats
    // the test under its lock.
    db.AbrirRecordset(QStringLiteral("SELECT IdReserva FROM VT_RESERVAS WHERE ")
                          + Solapa(modHotel::ClaveHabitacion(idHabitacion), desde, hasta),
                      rs, &db.gCnn);
    // A failed query has been reported by the database object; the room
    // then does not count as free.
    const bool libre = rs.State() == adodb::adStateOpen && rs.EOF();
    db.CierraRecordset(rs);
    return libre;
}

bool habitacionDisponible(const QString& idHabitacion, const QString& FhDesde, const QString& FhHasta)
{
    if (FhDesde.trimmed().isEmpty() || FhHasta.isEmpty())
        return false;
    // A text that holds no date becomes an invalid QDateTime, which the other overload answers
    // with false.
    return habitacionDisponible(gDB(), idHabitacion, LeeFechaHora(FhDesde), LeeFechaHora(FhHasta));
}

QString verificaReservasHuesped(const QString& nroDoc)
{
    const QString doc = nroDoc.trimmed();
    if (doc.isEmpty())
        return QString();
    // One reading of the server's clock serves both comparisons. With now at the 10th 12:00, a
    // stay from the 9th to the 11th meets neither and is left out, one from the 12th is listed,
    // and so is one that ended on the 9th but is not marked finished.
    const QString ahora = Fecha(ModGlobal::FechaServidor());
    adodb::Recordset rs;
    gDB().AbrirRecordset(QStringLiteral("SELECT IdHabitacion, FechaHoraDesde, FechaHoraHasta FROM VT_RESERVAS WHERE "
                                        "nroDocumento=")
                             + Lit(doc) + QStringLiteral(" and (FechaHoraDesde>=") + ahora
                             + QStringLiteral(" or FechaHoraHasta<=") + ahora
                             + QStringLiteral(") AND (ESTADO<>'CA' AND ESTADO<>'CE') AND FINALIZADA=0 ORDER BY FechaHoraDesde"),
                         rs, &gDB().gCnn);
    QString lineas;
    // The state is tested before EOF(), so a query that failed to open simply gives no lines, and
    // the result is then "" as when nothing was found.
    for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
        auto fh = [&](const char* c) {
            // A value that does not convert to a date is shown as its stored text instead of
            // leaving a gap in the notice.
            const QDateTime dt = rs.Value(QString::fromLatin1(c)).toDateTime();
            return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : Txt(rs, c);
        };
        lineas += QStringLiteral("\r\nHabitación ") + Txt(rs, "IdHabitacion") + QStringLiteral(" - Desde ")
            + fh("FechaHoraDesde") + QStringLiteral(" Hasta ") + fh("FechaHoraHasta");
    }
    gDB().CierraRecordset(rs);
    if (lineas.isEmpty())
        return QString();
    return QStringLiteral("Hay reservas registradas con el número de documento ") + nroDoc + QStringLiteral("\r\n")
        + lineas;
}

// Translates the number through a fixed table and then looks for the result in TA_ESTADOS,
// accepting one-digit codes with or without a leading zero. For "6" the table gives "9", which is
// searched as "9" and then as "09"; the form that was found is the one returned. For "7" it gives
// "12", searched once.
QString CodProvincia(const QString& prov)
{
    // Keys are compared as text after trimming, so "6" is found but "06" is not. A number without
    // an entry, such as "15", ends in "".
    static const QHash<QString, QString> tabla = {
        {"0", "0"},   {"1", "1"},   {"2", "3"},   {"3", "4"},   {"4", "5"},   {"5", "2"},   {"6", "9"},   {"7", "12"},
        {"8", "11"},  {"9", "15"},  {"10", "17"}, {"11", "18"}, {"12", "21"}, {"13", "19"}, {"14", "22"}, {"16", "6"},
        {"17", "7"},  {"18", "8"},  {"19", "13"}, {"20", "14"}, {"21", "10"}, {"22", "16"}, {"23", "20"}, {"24", "23"},
    };
    QString codigo = tabla.value(prov.trimmed());
    if (codigo.isEmpty())
        return QString();
    for (int intento = 0; intento < 2; ++intento) {
        adodb::Recordset rs;
        gDB().AbrirRecordset(QStringLiteral("SELECT Codigo FROM TA_ESTADOS WHERE LTRIM(CODIGO)=") + Lit(codigo), rs,
                             &gDB().gCnn);
        const bool hay = rs.State() == adodb::adStateOpen && !rs.EOF();
        gDB().CierraRecordset(rs);
        if (hay)
            return codigo;
        // Only a one-character code has a second form to try; after the zero is added the size is
        // 2, so the second failure ends here too.
        if (codigo.size() != 1)
            break;
        codigo.prepend(u'0');
    }
    return QString();
}

QString EstadoHabitacionReservada(const QString& estadoReserva, bool ocupa)
{
    if (ocupa)
        return QStringLiteral("OC");
    // Without `ocupa`, a state other than "CO" or "PR" falls through to "", which GrabaReserva
    // takes as leaving the rooms' states alone.
    const QString e = estadoReserva.trimmed().toUpper();
    if (e == u"CO")
        return QStringLiteral("R");
    if (e == u"PR")
        return QStringLiteral("RP");
    return QString();
}

QStringList HuespedesUnicos(const QStringList& documentos, const QString& titular)
{
    QStringList r;
    QSet<QString> vistos;
    // The holder is entered as already seen, which is how its document drops out of the result.
    // With holder "100" and documents " 30a ", "30A", "100" and "", the result is just "30a": the
    // first spelling wins and the order is kept.
    if (!titular.trimmed().isEmpty())
        vistos.insert(titular.trimmed().toUpper());
    for (const QString& d : documentos) {
        const QString t = d.trimmed();
        if (t.isEmpty() || vistos.contains(t.toUpper()))
            continue;
        vistos.insert(t.toUpper());
        r << t;
    }
    return r;
}

// The arguments are checked before the transaction opens, so a refused form locks nothing. After
// that a failure leaves through `termina`, which copies the reason while the transaction object
// still exists; its destructor then rolls back.
bool GrabaReserva(DB_Dll& db, const DatosReserva& reserva, QString& idReserva, QString& motivo)
{
    idReserva.clear();
    motivo.clear();
    const QString estado = reserva.Estado.trimmed().toUpper();
    if (estado != u"PR" && estado != u"CO" && estado != u"CA") {
        motivo = QStringLiteral("El estado de la reserva no es válido: ") + reserva.Estado;
        return false;
    }
    // The end must be strictly later than the start; a stay of zero length is refused.
    if (!reserva.Desde.isValid() || !reserva.Hasta.isValid() || reserva.Hasta <= reserva.Desde) {
        motivo = QStringLiteral("Verifique las fechas de la reserva.");
        return false;
    }
    if (reserva.Titular.NroDocumento.trimmed().isEmpty()) {
        motivo = QStringLiteral("Debe informar el número de documento!");
        return false;
    }
    // The rooms once each, in key order: two stations lock them in the same
    // order and never wait on each other in a circle.
    QList<HabitacionReserva> habitaciones;
    // Repeats are looked for by the normalised key, so two spellings that ClaveHabitacion turns
    // into the same key count as one room listed twice. Entries with a blank room are dropped, and
    // if none remains the save is refused below.
    QSet<QString> claves;
    for (const HabitacionReserva& h : reserva.Habitaciones) {
        if (h.IdHabitacion.trimmed().isEmpty())
            continue;
        const QString clave = modHotel::ClaveHabitacion(h.IdHabitacion);
        if (claves.contains(clave)) {
            motivo = QStringLiteral("La habitacion ") + h.IdHabitacion.trimmed()
                + QStringLiteral(" figura más de una vez en la reserva.");
            return false;
        }
        claves.insert(clave);
        // From here on IdHabitacion holds the normalised key, the form the statements below
        // compare and store.
        habitaciones << HabitacionReserva{clave, h.Cantidad.trimmed()};
    }
    if (habitaciones.isEmpty()) {
        motivo = QStringLiteral("Debe informar la habitación!");
        return false;
    }
    std::sort(habitaciones.begin(), habitaciones.end(),
              [](const HabitacionReserva& a, const HabitacionReserva& b) { return a.IdHabitacion < b.IdHabitacion; });

    // One moment is used for the whole save: it is stored as the reservation's FechaHsReserva and
    // later decides whether another reservation covers the room now.
    const QDateTime ahora = ModGlobal::FechaServidor(db);
    Transaccion t(db);
    // The parameter is ignored on purpose: it lets `termina(t.Falla(...))` stand in one
    // expression, where Falla() runs first and sets the reason that is then copied into `motivo`.
    auto termina = [&](bool) {
        motivo = t.Motivo();
        return false;
    };
    if (!t.Abierta())
        return termina(false);
    // Each room's row first: a second station booking the same room waits
    // here until this reservation is stored, and then finds it.
    for (const HabitacionReserva& h : habitaciones) {
        // Setting IDESTADO to itself changes no data, but it takes the row's write lock until the
        // transaction ends and reports the rows matched, so a count of zero means the room does
        // not exist.
        long filas = 0;
        if (!t.Ejecuta(QStringLiteral("UPDATE H_MA_HABITACIONES SET IDESTADO=IDESTADO WHERE IDHABITACION=")
                           + Lit(h.IdHabitacion),
                       &filas))
            return termina(false);
        if (filas == 0)
            return termina(t.Falla(QStringLiteral("La habitacion ") + h.IdHabitacion.trimmed()
                                   + QStringLiteral(" no existe.")));
        if (estado == u"CA")
            continue;  // a cancelled reservation holds no room
        // This must stay after the UPDATE above: checked before the lock, two stations could both
        // find the room free and both go on to store their reservation.
        adodb::Recordset rs;
        if (!t.Abre(rs, QStringLiteral("SELECT IdReserva FROM VT_RESERVAS WHERE ")
                            + Solapa(h.IdHabitacion, reserva.Desde, reserva.Hasta)))
            return termina(false);
        if (!rs.EOF())
            return termina(t.Falla(QStringLiteral("La habitacion ") + h.IdHabitacion.trimmed()
                                   + QStringLiteral(" no esta disponible en el periodo indicado.")));
    }
    if (!EscribeHuesped(t, reserva.Titular))
        return termina(false);
    if (!t.Ejecuta(QStringLiteral("INSERT INTO H_RESERVAS (NroDocumento, observaciones, FechaHoraDesde, FechaHoraHasta, "
                                  "Estado, FechaHsReserva) VALUES (")
                   + Lit(reserva.Titular.NroDocumento.trimmed()) + u',' + Lit(reserva.Observaciones) + u','
                   + Fecha(reserva.Desde) + u',' + Fecha(reserva.Hasta) + u',' + Lit(estado) + u',' + Fecha(ahora) + u')'))
        return termina(false);
    QString numero;
    {
        // @@IDENTITY is the last identity value produced on this connection, so no other insert
        // may be placed between the header's INSERT and this query. The inner block ends the
        // recordset's life before the next statements run.
        adodb::Recordset rs;
        if (!t.Abre(rs, QStringLiteral("SELECT @@IDENTITY AS idreserva")))
            return termina(false);
        if (!rs.EOF())
            numero = modHotel::NumeroReserva(FuncionesGenerales::ValorTexto(rs.Value(0L)));
    }
    if (numero.isEmpty())
        return termina(t.Falla(QStringLiteral("No se pudo leer el número de la reserva grabada.")));
    for (const HabitacionReserva& h : habitaciones) {
        // The persons' count arrives as text and goes unquoted into the SQL, so it is converted to
        // a number first. Finalizada is stored as 0, which is what Solapa() requires of an active
        // line.
        const qint64 cantidad = FuncionesGenerales::TextoALargo(h.Cantidad);
        if (!t.Ejecuta(QStringLiteral("INSERT INTO H_RESERVAS_DET (IdHabitacion, IdReserva, Cantidad, Finalizada) VALUES (")
                       + Lit(h.IdHabitacion) + u',' + numero + u',' + QString::number(cantidad) + QStringLiteral(",0)")))
            return termina(false);
    }
    if (!EscribeHuespedesReserva(t, numero, HuespedesUnicos(reserva.OtrosHuespedes, reserva.Titular.NroDocumento)))
        return termina(false);
    // The rooms' states: occupying always marks them occupied; a booking
    // marks only a room that is free now, so that a room occupied, being
    // cleaned or under repair today keeps its state until its day comes.
    const QString nuevo = EstadoHabitacionReservada(estado, reserva.Ocupa);
    if (!nuevo.isEmpty()) {
        for (const HabitacionReserva& h : habitaciones) {
            // When the guests move in, the room is marked without reading its present state.
            bool marcar = reserva.Ocupa;
            if (!marcar) {
                adodb::Recordset rs;
                if (!t.Abre(rs, QStringLiteral("SELECT IDESTADO FROM H_MA_HABITACIONES WHERE IDHABITACION=")
                                    + Lit(h.IdHabitacion)))
                    return termina(false);
                // A room with no state or with "L" is marked at once. One with R, RP, OC or CA is
                // marked only if no other active reservation covers this moment: if the other one
                // starts next week the new state is written, if it is running now the old state
                // stays. A room in another state is left as it is.
                const QString actual = rs.EOF() ? QString() : Txt(rs, "IDESTADO").toUpper();
                if (actual.isEmpty() || actual == u"L") {
                    marcar = true;
                } else if (actual == u"R" || actual == u"RP" || actual == u"OC" || actual == u"CA") {
                    bool error = false;
                    marcar = !OtraReservaAhora(t, h.IdHabitacion, ahora, numero, error);
                    if (error)
                        return termina(false);
                }
            }
            if (marcar && !t.Ejecuta(QStringLiteral("UPDATE H_MA_HABITACIONES SET IDESTADO=") + Lit(nuevo)
                                     + QStringLiteral(" WHERE IDHABITACION=") + Lit(h.IdHabitacion)))
                return termina(false);
        }
    }
    if (!t.Confirma(QStringLiteral("la reserva"), numero))
        return termina(false);
    // The number is handed out only after the COMMIT is known to be stored, so a caller that gets
    // false finds `idReserva` empty.
    idReserva = numero;
    return true;
}

bool GrabaHuespedesReserva(DB_Dll& db, const QString& idReserva, const QStringList& documentos, QString& motivo)
{
    motivo.clear();
    const QString numero = modHotel::NumeroReserva(idReserva);
    if (numero.isEmpty()) {
        motivo = QStringLiteral("El número de reserva no es válido: ") + idReserva.trimmed();
        return false;
    }
    // The holder is looked up so that it is not stored among the other guests. If no row is read
    // it stays empty, and HuespedesUnicos then removes only blanks and repeats.
    QString titular;
    {
        adodb::Recordset rs;
        db.AbrirRecordset(QStringLiteral("SELECT NroDocumento FROM H_RESERVAS WHERE IdReserva=") + numero, rs, &db.gCnn);
        if (rs.State() == adodb::adStateOpen && !rs.EOF())
            titular = Txt(rs, "NroDocumento");
        db.CierraRecordset(rs);
    }
    const QStringList huespedes = HuespedesUnicos(documentos, titular);
    Transaccion t(db);
    // The conditions run left to right and stop at the first failure, so the reason is that of the
    // step that failed and the rollback brings back the deleted rows. The whole list is replaced:
    // an empty one leaves the reservation without other guests.
    if (!t.Abierta() || !t.Ejecuta(QStringLiteral("DELETE FROM H_RESERVAS_HUESPED WHERE IDRESERVA=") + numero)
        || !EscribeHuespedesReserva(t, numero, huespedes)
        || !t.Confirma(QStringLiteral("la lista de huéspedes de la reserva"), numero)) {
        motivo = t.Motivo();
        return false;
    }
    return true;
}

bool GrabaHuesped(DB_Dll& db, const DatosHuesped& huesped, QString& motivo)
{
    motivo.clear();
    if (huesped.NroDocumento.trimmed().isEmpty()) {
        motivo = QStringLiteral("Debe informar el número de documento!");
        return false;
    }
    // The guest's row is written whole, once or twice alike: a lost answer
    // is said as such.
    Transaccion t(db);
    // With `marcada` false no mark is written and the number is not used, hence the empty text.
    if (!t.Abierta() || !EscribeHuesped(t, huesped) || !t.Confirma(QStringLiteral("el huésped"), QString(), false)) {
        motivo = t.Motivo();
        return false;
    }
    return true;
}

bool ConfirmaReserva(DB_Dll& db, const QString& idReserva, const QString& habitacion, QString& motivo)
{
    motivo.clear();
    const QString numero = modHotel::NumeroReserva(idReserva);
    if (numero.isEmpty()) {
        motivo = QStringLiteral("El número de reserva no es válido: ") + idReserva.trimmed();
        return false;
    }
    Transaccion t(db);
    long filas = 0;
    // The condition on ESTADO makes the test and the change one statement: if two stations confirm
    // the same reservation, the second one matches no row.
    if (!t.Abierta()
        || !t.Ejecuta(QStringLiteral("UPDATE H_RESERVAS SET ESTADO='CO' WHERE IDRESERVA=") + numero
                          + QStringLiteral(" AND ESTADO='PR'"),
                      &filas)) {
        motivo = t.Motivo();
        return false;
    }
    // Zero rows also covers a number that does not exist; both cases give the same message.
    if (filas == 0) {
        motivo = QStringLiteral("La reserva ") + numero + QStringLiteral(" no está provisoria.");
        return false;
    }
    // A blank room skips this step. The room changes only from "RP" to "R"; in another state no
    // row matches, which is not an error, and the confirmation is still stored.
    if (!habitacion.trimmed().isEmpty()
        && !t.Ejecuta(QStringLiteral("UPDATE H_MA_HABITACIONES SET IDESTADO='R' WHERE IDHABITACION=")
                      + Lit(modHotel::ClaveHabitacion(habitacion)) + QStringLiteral(" AND IDESTADO='RP'"))) {
        motivo = t.Motivo();
        return false;
    }
    if (!t.Confirma(QStringLiteral("la confirmación de la reserva"), numero)) {
        motivo = t.Motivo();
        return false;
    }
    return true;
}

}  // namespace rooms::Reservas
