// Fiscal vouchers stored and not printed: settled against the printer.
#include <cstdio>
#undef EOF
#include "generation/pendientefiscal.h"

#include "database/db_dll.h"
#include "generation/anulacion.h"
#include "generation/arriendoestacion.h"
#include "generation/claves.h"
#include "generation/comprobantegrabado.h"
#include "generation/conversionfiscal.h"
#include "generation/decisionfiscal.h"
#include "generation/documentofiscal.h"
#include "generation/numerofiscal.h"
#include "generation/servicioscierre.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/sql/capacidades.h"
#include "platform/sql/reconexion.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"
#include "startup/servicios.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QThread>
#include <memory>
#include <QSet>
#include <vector>

namespace generation {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

namespace {

struct Pendiente {
    QString TC, Id, Sucursal, Numero, Letra, Nombre, Estacion;
    QString Impresora;  // the device that numbered it; empty when not recorded
    QDate Fecha;
    Importe Total;
};

const QString kTitulo = QStringLiteral("Aviso al operador");

void Registra(DB_Dll& db, const QString& sql, const QString& descripcion)
{
    if (&db != &gDB())
        return;
    QString proceso = ModGlobal::NombrePrograma();
    ModGlobal::GrabaErrorAuxiliar(sql, proceso, 0, descripcion);
}


// The annulment of a voucher the printer did not issue (AnulaNoImpreso):
// the room account that closed into it opens again; a voucher converted
// from a pro-forma leaves the pro-forma as it stands (`origen` names it).
EnFecha Anula(DB_Dll& db, const Pendiente& p, QString& error, QStringList& sentencias, QString& origen)
{
    AnulacionFiscal a;
    a.TC = p.TC;
    a.Id = p.Id;
    a.Nombre = p.Nombre;
    a.Total = p.Total;
    const AnulacionNoImpreso r = AnulaNoImpreso(db, a, p.Fecha);
    error = r.Error;
    sentencias = r.Sentencias;
    origen = r.Conversion.Hay() ? r.Conversion.TCOrigen + QLatin1Char(' ') + r.Conversion.IdOrigen : QString();
    return r.Resultado;
}

// A station names its claims by the token its connection holds a session
// lock on (taken on first use): the server frees the lock when that
// connection's session ends, so another station asks the server, not a
// file, whether the claimant still runs.
const QString kLlaveSesion = QStringLiteral("impresion-fiscal-");
const QString kMarcaSesion = QStringLiteral("sesion:");

// On an engine whose sessions keep no lock, the station is told by a lock
// file of its computer instead: the first free "impresion-fiscal-N" of its
// data folder, kept with its connection, whose path names its claims. A
// station started again takes the file (and the name) it had; another
// station of the same computer asks the system whether that file is held.
const QString kGuardadoLocal = QStringLiteral("impresion-fiscal-local");

platform::lib::InstanciaUnica* BloqueoLocal(DB_Dll& db)
{
    using platform::lib::InstanciaUnica;
    if (auto guardado = adodb::GuardadoConLaConexion(db.gCnn, kGuardadoLocal))
        return static_cast<InstanciaUnica*>(guardado.get());
    for (int n = 1; n <= 64; ++n) {
        auto lock = std::make_shared<InstanciaUnica>(QStringLiteral("impresion-fiscal-") + QString::number(n));
        if (lock->Toma()) {
            adodb::GuardaConLaConexion(db.gCnn, kGuardadoLocal, lock);
            return lock.get();
        }
        if (!lock->OtraCopia())
            break;
    }
    return nullptr;
}

// The names the station's own program gave its claims in its latest runs,
// kept in its data folder (which one running copy uses at a time): a claim
// under one of them that is not this run's was taken by this station
// before its program stopped, and is named so.
const QString kArchivoNombres = QStringLiteral("estacion-fiscal.txt");
constexpr int kNombresGuardados = 8;

QStringList NombresDeLaEstacion()
{
    QFile f(platform::lib::Estacion::ArchivoDatos(kArchivoNombres));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void AnotaNombre(const QString& nombre)
{
    static QString anotado;
    if (anotado == nombre)
        return;
    QStringList nombres = NombresDeLaEstacion();
    if (!nombres.contains(nombre)) {
        nombres << nombre;
        while (nombres.size() > kNombresGuardados)
            nombres.removeFirst();
        QSaveFile f(platform::lib::Estacion::ArchivoDatos(kArchivoNombres));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Text) || f.write((nombres.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0
            || !f.commit())
            return;  // tried again at the next naming
    }
    anotado = nombre;
}

// Whether `estacion` is a claim of an earlier run of this station's own
// program (the program's own connection alone speaks for the station).
bool DeUnaEjecucionAnterior(DB_Dll& db, const QString& estacion)
{
    return &db == &gDB() && estacion != EstacionFiscal(db) && NombresDeLaEstacion().contains(estacion);
}

QString TokenDeEstacion(DB_Dll& db)
{
    for (const QString& llave : adodb::BloqueosDeSesion(db.gCnn))
        if (llave.startsWith(kLlaveSesion))
            return llave.mid(kLlaveSesion.size());
    // Random: two computers of one name, or two copies on one computer,
    // never name themselves alike.
    const quint64 a = QRandomGenerator::system()->generate64(), b = QRandomGenerator::system()->generate64();
    const QString token = QStringLiteral("%1%2").arg(a, 16, 16, QLatin1Char('0')).arg(b, 16, 16, QLatin1Char('0'));
    adodb::TomaBloqueoDeSesion(db.gCnn, kLlaveSesion + token);
    return token;
}

// Claims the voucher for this station: it must still be marked, in force
// and claimed by `previa` (none, this station or a stopped one). True when
// this station holds it; a statement that failed leaves its error in
// *error (empty when the voucher was no longer as read).
bool Reclama(DB_Dll& db, const Pendiente& p, const QString& previa, QString* error = nullptr)
{
    const auto lit = [&](const QString& t) { return db.SQLValue(t, QStringLiteral("'")); };
    const QString columna = QString::fromLatin1(kColumnaImprimeFiscal);
    const QString propia = EstacionFiscal(db);
    // Another station's claim is taken over only once its lease has lapsed,
    // in the statement itself: a renewal meanwhile leaves it as it stands.
    const QString vencido = !previa.isEmpty() && previa != propia && adodb::VidaPorArriendo(db.gCnn)
        ? QStringLiteral(" AND ") + CondicionArriendoVencido(db, previa)
        : QString();
    long filas = 0;
    db.gCnn.errors().Clear();
    const bool ok = db.gCnn
                        .Execute(QStringLiteral("UPDATE V_MV_CPTE SET ") + columna + QStringLiteral(" = ")
                                     + lit(propia) + QStringLiteral(" WHERE ")
                                     + CondicionPendiente(db, p.TC, p.Id) + QStringLiteral(" AND ")
                                     + (previa.isEmpty() ? columna + QStringLiteral(" IS NULL")
                                                         : columna + QStringLiteral(" = ") + lit(previa))
                                     + vencido,
                                 &filas)
                        .ok()
        && db.gCnn.errors().Count() == 0;
    if (!ok && error)
        *error = db.gCnn.errors().Count() ? db.gCnn.errors().Item(0).Description
                                          : QStringLiteral("no se pudo grabar el reclamo");
    db.gCnn.errors().Clear();
    return ok && filas == 1;
}

// Gives back a claim this station will not settle (the printer cannot).
void Suelta(DB_Dll& db, const Pendiente& p)
{
    db.gCnn.errors().Clear();
    db.gCnn.Execute(QStringLiteral("UPDATE V_MV_CPTE SET ") + QString::fromLatin1(kColumnaImprimeFiscal)
                    + QStringLiteral(" = NULL WHERE ") + CondicionImprimiendo(db, p.TC, p.Id));
    db.gCnn.errors().Clear();
}

}  // namespace

QString EstacionFiscal(DB_Dll& db)
{
    const QString equipo = platform::lib::Estacion::NombreEquipo() + QLatin1Char('|');
    QString nombre;
    if (!adodb::GuardaBloqueosDeSesion(db.gCnn)) {
        // Without a lock file the station names nothing it holds:
        // RetieneEstacionFiscal stops it before it claims anything.
        const platform::lib::InstanciaUnica* local = BloqueoLocal(db);
        if (!local)
            return equipo.left(255);
        nombre = (equipo + local->Ruta()).left(255);
    } else {
        nombre = (equipo + kMarcaSesion + TokenDeEstacion(db)).left(255);
    }
    // Its claims live as long as its lease, renewed while it runs.
    ArriendaEstacion(db, nombre);
    if (&db == &gDB())
        AnotaNombre(nombre);
    return nombre;
}

bool RetieneEstacionFiscal(DB_Dll& db, QString* error)
{
    const bool sesion = adodb::GuardaBloqueosDeSesion(db.gCnn);
    const bool bloqueo = sesion ? adodb::TomaBloqueoDeSesion(db.gCnn, kLlaveSesion + TokenDeEstacion(db))
                                : BloqueoLocal(db) != nullptr;
    // Its lease, named as its claims are: where no session lock is kept,
    // the only sign another computer has that this station runs.
    EstacionFiscal(db);
    const bool retenida = bloqueo && (ArriendoAlDia(db) || sesion);
    if (!retenida && error)
        *error = QStringLiteral(
            "Esta estacion no pudo volver a tomar el bloqueo por el que las demas saben que sigue en marcha (en el "
            "servidor de la base de datos, o su archivo en la carpeta de datos): mientras no lo tenga no cierra, "
            "imprime, confirma ni anula comprobantes fiscales pendientes de impresion, y no se cambio nada.\r\n"
            "Vuelva a intentarlo en unos segundos; si sigue igual, cierre el programa y vuelva a abrirlo.");
    return retenida;
}

void SueltaEstacionFiscal(DB_Dll& db)
{
    TerminaArriendo(db);
    for (const QString& llave : adodb::BloqueosDeSesion(db.gCnn))
        if (llave.startsWith(kLlaveSesion))
            adodb::SueltaBloqueoDeSesion(db.gCnn, llave);
    adodb::GuardaConLaConexion(db.gCnn, kGuardadoLocal, nullptr);
}

namespace {

// A claim `estacion` held (`activa`), named by the computer that took it.
Tenencia TenenciaDe(const QString& estacion, bool activa)
{
    Tenencia t;
    t.Activa = activa;
    t.Equipo = estacion.section(QLatin1Char('|'), 0, 0).trimmed();
    if (t.Equipo.isEmpty())
        t.Equipo = QStringLiteral("(sin nombre)");
    return t;
}

}  // namespace

Tenencia TenenciaDeReclamo(DB_Dll& db, const QString& estacion)
{
    Tenencia t = TenenciaDe(estacion, false);
    const qsizetype barra = estacion.indexOf(QLatin1Char('|'));
    const QString resto = barra < 0 ? QString() : estacion.mid(barra + 1);
    const bool deEsteEquipo = barra >= 0 && estacion.left(barra) == platform::lib::Estacion::NombreEquipo();
    const auto conectada = [&] {
        t.Activa = t.Conectada = true;
        return t;
    };
    // A claim whose lock is free is still its station's while the station
    // renews its lease (a lease that could not be read may be current).
    const bool arriendo = adodb::VidaPorArriendo(db.gCnn);
    const auto porArriendo = [&] {
        const auto vigentes = ArriendosVigentes(db, {estacion});
        t.Activa = !vigentes || vigentes->contains(estacion);
        if (vigentes)
            t.Fin = vigentes->value(estacion);
        t.Anterior = t.Activa && DeUnaEjecucionAnterior(db, estacion);
        return t;
    };
    if (!adodb::GuardaBloqueosDeSesion(db.gCnn)) {
        // A lock file of this computer that a running copy holds keeps the
        // claim; beyond it, only the lease tells whether a station runs.
        if (deEsteEquipo && resto.startsWith(QLatin1Char('/')) && platform::lib::InstanciaUnica::Retenida(resto))
            return conectada();
        if (arriendo)
            return porArriendo();
        // Without a lease only this computer's lock files can be asked:
        // another computer's station may still be printing. A claim of this
        // computer that names no lock file was written by a station that
        // judged by a session lock this engine does not keep: that station
        // is taken as stopped, so that this computer settles its voucher.
        t.Activa = !deEsteEquipo;
        return t;
    }
    if (resto.startsWith(kMarcaSesion)) {
        // Where the server cannot tell, the claimant may still print.
        switch (adodb::BloqueoDeSesionRetenido(db.gCnn, kLlaveSesion + resto.mid(kMarcaSesion.size()))) {
        case adodb::Retencion::Retenido:
            return conectada();
        case adodb::Retencion::NoSeSabe:
            t.Activa = true;
            return t;
        case adodb::Retencion::Libre:
            break;
        }
        if (arriendo)
            return porArriendo();
        return t;
    }
    // A claim of an earlier version of the program (its computer and lock
    // file, or its process): no server holds anything for it. Only a lock
    // file of this computer that a running copy still holds keeps it; any
    // other is taken as a stopped station's, so that its voucher is never
    // left pending for good.
    if (deEsteEquipo && resto.startsWith(QLatin1Char('/')) && platform::lib::InstanciaUnica::Retenida(resto))
        return conectada();
    return t;
}

bool EstacionFiscalActiva(DB_Dll& db, const QString& estacion)
{
    return TenenciaDeReclamo(db, estacion).Activa;
}

namespace {

// "las 10:31:05 (hora del servidor)": a time of the server's clock, told in
// the station's zone.
QString HoraDelServidor(const QDateTime& utc)
{
    return QStringLiteral("las ") + utc.toLocalTime().toString(QStringLiteral("HH:mm:ss"))
        + QStringLiteral(" (hora del servidor)");
}

}  // namespace

QString DescribeTenencia(const Tenencia& t)
{
    if (t.Conectada)
        return QStringLiteral("lo tiene a cargo la estacion ") + t.Equipo
            + QStringLiteral(", que sigue conectada a la base de datos");
    if (t.Anterior)
        return QStringLiteral("lo tomo esta misma estacion (") + t.Equipo
            + QStringLiteral(") antes de que su programa se cerrara sin terminar de imprimirlo, y queda reservado a esa "
                             "ejecucion ")
            + (t.Fin.isValid() ? QStringLiteral("hasta ") + HoraDelServidor(t.Fin)
                               : QStringLiteral("mientras su arriendo no venza (no pudo leerse hasta cuando)"));
    return QStringLiteral("lo tiene a cargo la estacion ") + t.Equipo + QStringLiteral(", que puede seguir en marcha ")
        + (t.Fin.isValid() ? QStringLiteral("hasta ") + HoraDelServidor(t.Fin)
                           : QStringLiteral("(no pudo saberse hasta cuando)"));
}

bool ReclamoLibre(DB_Dll& db, const QString& estacion)
{
    const QString e = estacion.trimmed();
    return e.isEmpty() || (e != EstacionFiscal(db) && !EstacionFiscalActiva(db, e));
}

QString ImpresoraFiscalDeEstacion()
{
    const auto& s = ServiciosCierre();
    return s.RegistroImpresoraFiscal ? s.RegistroImpresoraFiscal().trimmed() : QString();
}

bool NumeradoPorOtraImpresora(const QString& impresora)
{
    const QString esta = ImpresoraFiscalDeEstacion();
    return !impresora.isEmpty() && !esta.isEmpty() && impresora.compare(esta, Qt::CaseInsensitive) != 0;
}

Reclamo ReclamaNoImpreso(DB_Dll& db, const QString& TC, const QString& Id, QString* error)
{
    adodb::Recordset rs;
    QString motivo;
    if (!LeeFilas(db, rs,
                  QStringLiteral("SELECT ") + QString::fromLatin1(kColumnaImprimeFiscal)
                      + QStringLiteral(" FROM V_MV_CPTE WHERE ") + CondicionPendiente(db, TC, Id),
                  &motivo)) {
        if (error)
            *error = QStringLiteral("No se pudo leer el comprobante ") + TC.trimmed() + QLatin1Char(' ') + Id.trimmed()
                + QStringLiteral(": no se cambio nada.\r\n") + motivo;
        return Reclamo::Fallo;
    }
    if (rs.EOF())
        return Reclamo::Ajeno;
    Pendiente p;
    p.TC = TC;
    p.Id = Id;
    const QString estacion = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
    rs.Close();
    if (!RetieneEstacionFiscal(db, error))
        return Reclamo::SinBloqueo;
    if (estacion == EstacionFiscal(db))
        return Reclamo::Propio;
    if (!ReclamoLibre(db, estacion))
        return Reclamo::Ajeno;
    motivo.clear();
    if (Reclama(db, p, estacion, &motivo))
        return Reclamo::Propio;
    if (motivo.isEmpty())
        return Reclamo::Ajeno;
    if (error)
        *error = QStringLiteral("No se pudo tomar el comprobante ") + TC.trimmed() + QLatin1Char(' ') + Id.trimmed()
            + QStringLiteral(" para esta estacion: no se cambio nada.\r\n") + motivo;
    return Reclamo::Fallo;
}

QString CondicionMarcadoEnVigor()
{
    return QString::fromLatin1(kColumnaPendienteFiscal)
        + QStringLiteral(" = 1 AND (ANULADA IS NULL OR ANULADA = 0) AND IDCOMPLEMENTO = 0");
}

QString CondicionPendiente(DB_Dll& db, const QString& TC, const QString& Id)
{
    const auto lit = [&](const QString& t) { return db.SQLValue(t, QStringLiteral("'")); };
    return QStringLiteral("TC = ") + lit(Clave(TC, 4)) + QStringLiteral(" AND IDCOMPROBANTE = ") + lit(Id.trimmed())
        + QStringLiteral(" AND ") + CondicionMarcadoEnVigor();
}

QString CondicionImprimiendo(DB_Dll& db, const QString& TC, const QString& Id)
{
    return CondicionPendiente(db, TC, Id) + QStringLiteral(" AND ") + QString::fromLatin1(kColumnaImprimeFiscal)
        + QStringLiteral(" = ") + db.SQLValue(EstacionFiscal(db), QStringLiteral("'"));
}

void InformaAlOperador(DB_Dll& db, const QString& sql, const QString& mensaje, int icono)
{
    Registra(db, sql, mensaje.left(250));
    ui::MsgBox(mensaje, icono + ui::vbOKOnly, kTitulo);
}

namespace {

// "TK 0002-00000001 X"
QString NombreComprobante(const QString& TC, const QString& Id)
{
    const QString id = Id.trimmed();
    return TC.trimmed() + QLatin1Char(' ') + id.left(4) + QLatin1Char('-') + id.mid(4, 8) + QLatin1Char(' ')
        + id.mid(12, 1);
}

// What the operator can do with a voucher whose printer may be gone.
const QString kDesdeElCierre = QStringLiteral(
    "puede resolverse desde el cierre de caja de su fecha, segun el diario (cinta testigo) o el informe diario de "
    "ese controlador fiscal: se anula si no se imprimio, o queda como impreso si se imprimio con su numero y su total");

// What a station's hold on a voucher tells the operator: who holds it,
// what the program knows of that station, and what can be done and when.
QString MotivoRetenido(const Tenencia& t)
{
    const QString quien = DescribeTenencia(t);
    if (t.Conectada)
        return quien
            + QStringLiteral(": esa estacion lo imprime o lo anula. Si no lo hace, cierre el programa en ella y vuelva a "
                             "intentarlo.");
    if (t.Anterior)
        return quien
            + QStringLiteral(". Desde esa hora esta estacion lo imprime, o lo anula si el controlador fiscal no lo "
                             "emitio, antes de su proximo cierre fiscal o al volver a iniciar; vuelva a intentarlo "
                             "entonces.");
    return quien
        + (t.Fin.isValid()
               ? QStringLiteral(": si sigue en marcha, lo imprime o lo anula al volver a conectarse; si no, desde esa "
                                "hora puede resolverse desde otra estacion. Vuelva a intentarlo entonces.")
               : QStringLiteral(": si sigue en marcha, lo imprime o lo anula. Vuelva a intentarlo en unos minutos."));
}

}  // namespace

Tenencia QuienLoRetiene(DB_Dll& db, const QString& TC, const QString& Id, bool* Fallo)
{
    if (Fallo)
        *Fallo = false;
    adodb::Recordset rs;
    if (!LeeFilas(db, rs,
                  QStringLiteral("SELECT ") + QString::fromLatin1(kColumnaImprimeFiscal)
                      + QStringLiteral(" FROM V_MV_CPTE WHERE ") + CondicionPendiente(db, TC, Id))) {
        if (Fallo)
            *Fallo = true;
        return {};
    }
    if (rs.EOF())
        return {};
    const QString estacion = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
    rs.Close();
    if (estacion.isEmpty() || estacion == EstacionFiscal(db))
        return {};
    return TenenciaDeReclamo(db, estacion);
}

QString EstacionQueLoRetiene(DB_Dll& db, const QString& TC, const QString& Id, bool* Fallo)
{
    const Tenencia t = QuienLoRetiene(db, TC, Id, Fallo);
    return t.Activa ? t.Equipo : QString();
}

QString MotivoNoAnulado(DB_Dll& db, const QString& TC, const QString& Id)
{
    const auto lit = [&](const QString& t) { return db.SQLValue(t, QStringLiteral("'")); };
    const QString id = Id.trimmed();
    const QString noLeido = QStringLiteral("no pudo leerse su estado: no se cambio nada.");
    bool fallo = false;
    const Tenencia t = QuienLoRetiene(db, TC, id, &fallo);
    if (fallo)
        return noLeido;
    if (t.Activa)
        return MotivoRetenido(t);
    adodb::Recordset rs;
    if (!LeeFilas(db, rs,
                  QStringLiteral("SELECT ANULADA, ") + QString::fromLatin1(kColumnaPendienteFiscal)
                      + QStringLiteral(", (SELECT COUNT(*) FROM MV_APLICACION WHERE TCO_ORIGEN = ") + lit(Clave(TC, 4))
                      + QStringLiteral(" AND SUCURSAL_ORIGEN = ") + lit(id.left(4))
                      + QStringLiteral(" AND NUMERO_ORIGEN = ") + lit(id.mid(4, 8))
                      + QStringLiteral(" AND LETRA_ORIGEN = ") + lit(id.mid(12, 1))
                      + QStringLiteral(") FROM V_MV_CPTE WHERE TC = ") + lit(Clave(TC, 4))
                      + QStringLiteral(" AND IDCOMPROBANTE = ") + lit(id) + QStringLiteral(" AND IDCOMPLEMENTO = 0")))
        return noLeido;
    if (rs.EOF())
        return QStringLiteral("otra estacion lo elimino.");
    const auto si = [](const QVariant& v) { return ModGlobal::EsVerdadero(FuncionesGenerales::ValorTexto(v).trimmed(), false); };
    const bool anulada = si(rs.Value(0L)), pendiente = si(rs.Value(1L));
    const bool cobrado = FuncionesGenerales::ValorTexto(rs.Value(2L)).trimmed().toLongLong() != 0;
    rs.Close();
    // Settled by an operator's decision at another station: who, how and
    // when, as recorded.
    if (anulada || !pendiente) {
        const DecisionFiscal d = LeeDecisionFiscal(db, TC, id);
        if (d.Hay() && d.Anulado == anulada)
            return RelatoDecision(d);
    }
    if (anulada)
        return QStringLiteral("otra estacion lo anulo.");
    if (!pendiente)
        return QStringLiteral("otra estacion lo imprimio en su controlador fiscal.");
    if (cobrado)
        return QStringLiteral("otra estacion lo cobro.");
    return QStringLiteral("esta estacion no pudo tomarlo a su cargo: no se cambio nada.");
}

QString MotivoTrasPerder(DB_Dll& db, const QString& TC, const QString& Id)
{
    // The station that got there first settles it in its next statements
    // (its claim, then the outcome's transaction): its outcome is read once
    // recorded. A station that holds it longer (at a box) is told as it stands.
    constexpr int kEsperaMs = 10000, kPasoMs = 100;
    for (QDeadlineTimer fin(kEsperaMs); !fin.hasExpired(); QThread::msleep(kPasoMs)) {
        bool fallo = false;
        const Tenencia t = QuienLoRetiene(db, TC, Id, &fallo);
        if (fallo || !t.Activa || !t.Conectada)
            break;
    }
    return MotivoNoAnulado(db, TC, Id);
}

Ofrecimiento OfreceAnularNoImpreso(DB_Dll& db, const QString& TC, const QString& Id, QString& Mensaje)
{
    Mensaje.clear();
    const QString id = Id.trimmed();
    const QString nombre = NombreComprobante(TC, id);
    adodb::Recordset rs;
    if (QString error; !LeeFilas(db, rs,
                                 QStringLiteral("SELECT FECHA, IMPORTE, NOMBRE, ")
                                     + QString::fromLatin1(kColumnaImpresoraFiscal) + QStringLiteral(" FROM V_MV_CPTE WHERE ")
                                     + CondicionPendiente(db, TC, id),
                                 &error)) {
        Mensaje = QStringLiteral("No se pudo leer el comprobante ") + nombre + QStringLiteral(": no se anulo.")
            + (error.isEmpty() ? QString() : QStringLiteral("\r\n") + error);
        return Ofrecimiento::Fallo;
    }
    if (rs.EOF()) {
        Mensaje = MotivoNoAnulado(db, TC, id);
        return Ofrecimiento::NoCorresponde;
    }
    const QDate fecha = FuncionesGenerales::LeeFecha(FuncionesGenerales::ValorTexto(rs.Value(0L))).date();
    const Importe total = FuncionesGenerales::TextoAImporte(FuncionesGenerales::ValorTexto(rs.Value(1L)));
    const QString cliente = FuncionesGenerales::ValorTexto(rs.Value(2L)).trimmed();
    const QString impresora = FuncionesGenerales::ValorTexto(rs.Value(3L)).trimmed();
    rs.Close();
    // A voucher a running station holds is that station's to settle.
    bool fallo = false;
    const Tenencia t = QuienLoRetiene(db, TC, id, &fallo);
    if (fallo) {
        Mensaje = QStringLiteral("No se pudo saber si otra estacion tiene a cargo el comprobante ") + nombre
            + QStringLiteral(": no se anulo.");
        return Ofrecimiento::Fallo;
    }
    if (t.Activa) {
        Mensaje = MotivoRetenido(t);
        return Ofrecimiento::Retenido;
    }
    const QString controlador = impresora.isEmpty() ? QStringLiteral("del controlador fiscal que lo numero")
                                                    : QStringLiteral("del controlador fiscal que lo numero (registro ")
                                                          + impresora + QLatin1Char(')');
    const QString diario = QStringLiteral("el diario (cinta testigo) o el informe diario ") + controlador;
    const QString numero = id.left(4) + QLatin1Char('-') + id.mid(4, 8);
    const QString pregunta = QStringLiteral("El comprobante ") + nombre + QStringLiteral(" del ")
        + fecha.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" por ") + total.TextoPlano()
        + (cliente.isEmpty() ? QString() : QStringLiteral(" (") + cliente + QLatin1Char(')'))
        + QStringLiteral(" se grabó pero figura sin imprimir, y ninguna estacion en marcha lo tiene a cargo.\r\n\r\n"
                         "Compruebe en ")
        + diario
        + QStringLiteral(" si ese numero se imprimio. Si no se imprimio, puede anularse: queda anulado con su "
                         "numero y su asiento en cero, y la cuenta de la habitacion vuelve a quedar abierta. Si se "
                         "imprimio, responda No.\r\n\r\n"
                         "¿Confirma que no se imprimio y desea anularlo?");
    if (ui::MsgBox(pregunta, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, QStringLiteral("AVISO AL OPERADOR!"))
        != ui::vbYes) {
        // Printed: the journal shows the number and the total stored.
        const QString impreso = QStringLiteral("¿Muestra ") + diario + QStringLiteral(" impreso el comprobante ")
            + nombre + QStringLiteral(", numero ") + numero + QStringLiteral(", por un total de ") + total.TextoPlano()
            + QStringLiteral("?\r\n\r\nSi lo muestra con ese numero y ese total, responda Sí: queda como impreso, con "
                             "sus importes grabados, y deja de estar pendiente. Si no lo muestra, o lo muestra con otro "
                             "total, responda No: sigue pendiente, su fecha no puede cerrarse y el administrador debe "
                             "revisarlo.");
        if (ui::MsgBox(impreso, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, QStringLiteral("AVISO AL OPERADOR!"))
            != ui::vbYes)
            return Ofrecimiento::Declinado;
        // A server restarted while the boxes were open: the session is
        // opened again (and the station's lock taken) as the heartbeat would.
        adodb::MantieneSesion(db.gCnn);
        QString error;
        switch (ConfirmaImpresoDecidido(db, TC, id,
                                        QString::fromLatin1(kDecisionImpreso) + QStringLiteral(", que comprobo en ")
                                            + diario + QStringLiteral(" que se imprimio con el numero ") + numero
                                            + QStringLiteral(" y el total ") + total.TextoPlano(),
                                        error)) {
        case ImpresoDecidido::Confirmado:
            Mensaje = QStringLiteral("El comprobante ") + nombre
                + QStringLiteral(" queda como impreso, con sus importes grabados: ya no esta pendiente de impresion.");
            Registra(db, SentenciaImpresoFiscal(db, TC, id), Mensaje.left(250));
            return Ofrecimiento::Impreso;
        case ImpresoDecidido::NoCorresponde:
            Mensaje = MotivoTrasPerder(db, TC, id);
            return Ofrecimiento::NoCorresponde;
        case ImpresoDecidido::Fallo:
            break;
        }
        Mensaje = QStringLiteral("No se pudo dar por impreso el comprobante ") + nombre + QStringLiteral(":\r\n") + error;
        return Ofrecimiento::Fallo;
    }
    // A server restarted while the box was open: the session is opened
    // again (and the station's lock taken) as the heartbeat would.
    adodb::MantieneSesion(db.gCnn);
    const AnulacionNoImpreso r = AnulaNoImpresoDecidido(
        db, TC, id, fecha,
        QString::fromLatin1(kDecisionNoImpreso) + QStringLiteral(", que comprobo en ") + diario
            + QStringLiteral(" que no se imprimio"));
    switch (r.Resultado) {
    case EnFecha::Hecho:
        Mensaje = QStringLiteral("El comprobante ") + nombre
            + (r.Conversion.Hay()
                   ? QStringLiteral(" se anulo, y el comprobante ") + r.Conversion.TCOrigen + QLatin1Char(' ')
                         + r.Conversion.IdOrigen
                         + QStringLiteral(" del que se convirtio vuelve a quedar vigente, con sus cobros aplicados.")
                   : QStringLiteral(" se anulo, y la cuenta de la habitacion queda abierta para volver a cerrarla."));
        Registra(db, r.Sentencias.join(QChar(13)), Mensaje.left(250));
        return Ofrecimiento::Anulado;
    case EnFecha::FechaCerrada:
        Mensaje = r.Error;
        return Ofrecimiento::FechaCerrada;
    case EnFecha::Fallo:
        break;
    }
    if (r.NoCorresponde) {
        Mensaje = MotivoTrasPerder(db, TC, id);
        return Ofrecimiento::NoCorresponde;
    }
    Mensaje = QStringLiteral("No se pudo anular el comprobante ") + nombre + QStringLiteral(":\r\n") + r.Error;
    return Ofrecimiento::Fallo;
}

QString SentenciaImpresoFiscal(DB_Dll& db, const QString& TC, const QString& Id)
{
    return QStringLiteral("UPDATE V_MV_CPTE SET ") + QString::fromLatin1(kColumnaPendienteFiscal)
        + QStringLiteral(" = 0, ") + QString::fromLatin1(kColumnaImprimeFiscal) + QStringLiteral(" = NULL WHERE ")
        + CondicionImprimiendo(db, TC, Id);
}

namespace {

// The session lock a claim names by its token (see EstacionFiscalActiva);
// empty for a claim of an earlier version of the program.
QString LlaveDeReclamo(const QString& estacion)
{
    const QString resto = estacion.section(QLatin1Char('|'), 1);
    return resto.startsWith(kMarcaSesion) ? kLlaveSesion + resto.mid(kMarcaSesion.size()) : QString();
}

// The other stations' claims among `pendientes` that their sessions still
// hold (or of which the server cannot tell), asked of the server in one
// question when there are several: the settlement a close runs first meets
// the vouchers the other stations are printing meanwhile. A claim not found
// held is asked after again, alone, right before it would be taken over.
QHash<QString, Tenencia> ReclamosRetenidos(DB_Dll& db, const std::vector<Pendiente>& pendientes)
{
    QHash<QString, Tenencia> retenidos;
    // Without session locks each claim is judged on its own.
    if (pendientes.size() < 2 || !adodb::GuardaBloqueosDeSesion(db.gCnn))
        return retenidos;
    const QString propia = EstacionFiscal(db);
    QStringList estaciones, llaves;
    for (const Pendiente& p : pendientes) {
        const QString llave = LlaveDeReclamo(p.Estacion);
        if (p.Estacion != propia && !llave.isEmpty() && !estaciones.contains(p.Estacion)) {
            estaciones << p.Estacion;
            llaves << llave;
        }
    }
    if (llaves.size() < 2)
        return retenidos;
    const QList<adodb::Retencion> r = adodb::BloqueosDeSesionRetenidos(db.gCnn, llaves);
    QStringList libres;
    for (qsizetype i = 0; i < estaciones.size(); ++i) {
        const adodb::Retencion retencion = r.value(i, adodb::Retencion::NoSeSabe);
        if (retencion == adodb::Retencion::Libre) {
            libres << estaciones[i];
            continue;
        }
        Tenencia t = TenenciaDe(estaciones[i], true);
        t.Conectada = retencion == adodb::Retencion::Retenido;
        retenidos.insert(estaciones[i], t);
    }
    // Those whose lock is free are still held while their lease is current.
    if (!libres.isEmpty() && adodb::VidaPorArriendo(db.gCnn)) {
        const auto vigentes = ArriendosVigentes(db, libres);
        for (const QString& e : libres)
            if (!vigentes || vigentes->contains(e)) {
                Tenencia t = TenenciaDe(e, true);
                if (vigentes)
                    t.Fin = vigentes->value(e);
                t.Anterior = DeUnaEjecucionAnterior(db, e);
                retenidos.insert(e, t);
            }
    }
    return retenidos;
}

// `alIniciar`: the settlement runs as the station starts, and a voucher its
// printer could not be asked about, or that waits for another station, is
// told as well (it keeps its date from being closed). `impresoraResponde`
// false: the station's printer did not answer as it started, and is not
// asked again.
bool Resuelve(DB_Dll& db, const QString& TC, const QString& Id, bool alIniciar, bool impresoraResponde,
              bool* Detenida)
{
    if (Detenida)
        *Detenida = false;
    auto& s = ServiciosCierre();
    const bool uno = !Id.trimmed().isEmpty();
    const bool conFiscal = impresoraResponde && s.EstacionConFiscal && s.EstacionConFiscal();
    if (!uno && !conFiscal && !alIniciar)
        return true;
    const auto lit = [&](const QString& t) { return db.SQLValue(t, QStringLiteral("'")); };
    adodb::Connection& cn = db.gCnn;
    adodb::Recordset rs;
    QString aviso;
    if (!LeeFilas(db, rs,
                  QStringLiteral("SELECT TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, NOMBRE, FECHA, IMPORTE, ")
                      + QString::fromLatin1(kColumnaImprimeFiscal) + QStringLiteral(", ")
                      + QString::fromLatin1(kColumnaImpresoraFiscal) + QStringLiteral(" FROM V_MV_CPTE WHERE ")
                      + CondicionMarcadoEnVigor()
                      + (uno ? QStringLiteral(" AND TC = ") + lit(Clave(TC, 4))
                                   + QStringLiteral(" AND IDCOMPROBANTE = ") + lit(Id.trimmed())
                             : QString())
                      + QStringLiteral(" ORDER BY ID"),
                  &aviso)) {
        ui::MsgBox(QStringLiteral("No se pudieron leer los comprobantes pendientes de impresion fiscal:\r\n") + aviso,
                   ui::vbCritical + ui::vbOKOnly, kTitulo);
        return false;
    }
    std::vector<Pendiente> pendientes;
    for (; !rs.EOF(); rs.MoveNext()) {
        Pendiente p;
        p.TC = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
        p.Id = FuncionesGenerales::ValorTexto(rs.Value(1L)).trimmed();
        p.Sucursal = p.Id.left(4);
        p.Numero = p.Id.mid(4, 8);
        p.Letra = p.Id.mid(12, 1);
        p.Nombre = FuncionesGenerales::ValorTexto(rs.Value(5L));
        p.Fecha = FuncionesGenerales::LeeFecha(FuncionesGenerales::ValorTexto(rs.Value(6L))).date();
        p.Total = FuncionesGenerales::TextoAImporte(FuncionesGenerales::ValorTexto(rs.Value(7L)));
        p.Estacion = FuncionesGenerales::ValorTexto(rs.Value(8L)).trimmed();
        p.Impresora = FuncionesGenerales::ValorTexto(rs.Value(9L)).trimmed();
        pendientes.push_back(p);
    }
    rs.Close();
    // Nothing is claimed, printed or annulled by a station that does not
    // hold the lock its claims are judged by.
    if (!pendientes.empty() && !RetieneEstacionFiscal(db, &aviso)) {
        ui::MsgBox(aviso, ui::vbExclamation + ui::vbOKOnly, kTitulo);
        return false;
    }
    const QHash<QString, Tenencia> retenidos = ReclamosRetenidos(db, pendientes);
    bool resueltos = true;
    for (const Pendiente& p : pendientes) {
        const QString nombre = p.TC + QLatin1Char(' ') + p.Sucursal + QLatin1Char('-') + p.Numero + QLatin1Char(' ')
            + p.Letra;
        const QString sinImprimir = QStringLiteral("El comprobante ") + nombre
            + QStringLiteral(" se grabó pero el controlador fiscal no llegó a imprimirlo");
        // A claim of a station that is gone (judged so below, before it is
        // taken over) is named: the operator knows whose voucher it was.
        const QString deEstacionIda = p.Estacion.isEmpty() || p.Estacion == EstacionFiscal(db)
            ? QString()
            : QStringLiteral(" (lo tenia a cargo la estacion ") + p.Estacion.section(QLatin1Char('|'), 0, 0)
                + QStringLiteral(", que ya no esta en marcha)");
        // Another station prints it now (its close, or its own settlement):
        // that station settles it.
        const QString propia = EstacionFiscal(db);
        const Tenencia tenencia = p.Estacion.isEmpty() || p.Estacion == propia ? Tenencia()
            : retenidos.contains(p.Estacion)                                    ? retenidos.value(p.Estacion)
                                                                                : TenenciaDeReclamo(db, p.Estacion);
        if (tenencia.Activa) {
            resueltos = false;
            // Only a voucher this station's own printer numbered is one it
            // can settle later; of any other it says what the operator can do.
            const bool suyo = conFiscal && !p.Impresora.isEmpty() && !ImpresoraFiscalDeEstacion().isEmpty()
                && !NumeradoPorOtraImpresora(p.Impresora);
            const QString luego = suyo ? QStringLiteral("esta estacion lo resolvera antes de su proximo cierre fiscal.")
                                       : QStringLiteral("la estacion del controlador fiscal que lo numero lo resuelve "
                                                        "al iniciar, o, si ese controlador ya no esta, ")
                    + kDesdeElCierre + QLatin1Char('.');
            const QString fin = tenencia.Fin.isValid() ? HoraDelServidor(tenencia.Fin) : QString();
            QString texto;
            if (tenencia.Conectada)
                texto = QStringLiteral(", y otra estacion lo esta imprimiendo (") + tenencia.Equipo
                    + QStringLiteral("): sigue pendiente de impresion.\r\nEsa estacion lo imprime o lo anula; si no lo "
                                     "hace, cierre el programa en ella y ")
                    + luego;
            else if (tenencia.Anterior)
                texto = QStringLiteral(", y lo tomo esta misma estacion (") + tenencia.Equipo
                    + QStringLiteral(") antes de que su programa se cerrara: sigue pendiente de impresion, reservado a "
                                     "esa ejecucion ")
                    + (fin.isEmpty() ? QStringLiteral("mientras su arriendo no venza.")
                                     : QStringLiteral("hasta ") + fin + QLatin1Char('.'))
                    + QStringLiteral("\r\nDesde entonces ") + luego;
            else
                texto = QStringLiteral(", y lo tiene a cargo la estacion ") + tenencia.Equipo
                    + QStringLiteral(", que puede seguir en marcha ")
                    + (fin.isEmpty() ? QStringLiteral("(no pudo saberse hasta cuando)") : QStringLiteral("hasta ") + fin)
                    + QStringLiteral(": sigue pendiente de impresion.\r\nSi esa estacion sigue en marcha, lo imprime o "
                                     "lo anula; si no, ")
                    + (fin.isEmpty() ? QString() : QStringLiteral("desde esa hora ")) + luego;
            if (uno || alIniciar)
                ui::MsgBox(sinImprimir + texto + QStringLiteral(" Su fecha no puede cerrarse mientras siga pendiente."),
                           ui::vbExclamation + ui::vbOKOnly, kTitulo);
            continue;
        }
        if (QString motivo; !Reclama(db, p, p.Estacion, &motivo)) {
            resueltos = false;
            InformaAlOperador(db, nombre,
                              QStringLiteral("El comprobante ") + nombre
                                  + (motivo.isEmpty()
                                         ? QStringLiteral(" figuraba sin imprimir, pero otra estacion lo tomo antes: "
                                                          "esta estacion no lo imprime ni lo anula.")
                                         : QStringLiteral(" figura sin imprimir, y esta estacion no pudo tomarlo: sigue "
                                                          "pendiente de impresion.\r\n")
                                             + motivo),
                              ui::vbExclamation);
            continue;
        }
        // The printer's numbers are read once the voucher is this station's.
        QString letra = p.Letra, suc, num;
        const NumeroFiscal leido =
            conFiscal ? SiguienteNumeroFiscal(db, p.TC, letra, suc, num) : NumeroFiscal::SinRespuesta;
        // A printer whose counter went back tells nothing about this voucher:
        // it is neither printed nor annulled from that number.
        if (leido == NumeroFiscal::Detenido) {
            Suelta(db, p);
            if (Detenida)
                *Detenida = true;
            return false;
        }
        if (leido != NumeroFiscal::Leido || num.trimmed().isEmpty()) {
            Suelta(db, p);
            resueltos = false;
            if (uno || alIniciar)
                ui::MsgBox(sinImprimir + deEstacionIda
                               + QStringLiteral(", y el controlador fiscal de esta estacion no responde: sigue "
                                                "pendiente de impresion.\r\nImprimalo desde una estacion con su "
                                                "controlador fiscal o anulelo: si ese controlador ya no esta, ")
                               + kDesdeElCierre
                               + QStringLiteral("; su fecha no puede cerrarse mientras siga pendiente."),
                           ui::vbExclamation + ui::vbOKOnly, kTitulo);
            continue;
        }
        // Another printer's voucher: that station settles it.
        if (QStringLiteral("%1").arg(suc.trimmed().toLongLong(), 4, 10, QLatin1Char('0')) != p.Sucursal) {
            Suelta(db, p);
            resueltos = false;
            if (uno || alIniciar)
                ui::MsgBox(sinImprimir + deEstacionIda + QStringLiteral(", y es del punto de venta ") + p.Sucursal
                               + QStringLiteral(": solo la estacion de ese controlador fiscal puede imprimirlo. Si ese "
                                                "controlador ya no esta, ")
                               + kDesdeElCierre + QStringLiteral("; su fecha no puede cerrarse mientras siga pendiente."),
                           ui::vbExclamation + ui::vbOKOnly, kTitulo);
            continue;
        }
        // Another device of the same point of sale numbered it: this
        // printer's counter says nothing of it.
        if (NumeradoPorOtraImpresora(p.Impresora)) {
            Suelta(db, p);
            resueltos = false;
            if (uno || alIniciar)
                ui::MsgBox(sinImprimir + deEstacionIda + QStringLiteral(", y lo numero otro controlador fiscal (registro ")
                               + p.Impresora + QStringLiteral(") del punto de venta ") + p.Sucursal
                               + QStringLiteral(": solo la estacion de ese controlador fiscal puede imprimirlo. Si ese "
                                                "controlador ya no esta, ")
                               + kDesdeElCierre + QStringLiteral("; su fecha no puede cerrarse mientras siga pendiente."),
                           ui::vbExclamation + ui::vbOKOnly, kTitulo);
            continue;
        }
        // The printed voucher loses its mark; a confirmation that could not
        // be stored is told.
        const auto confirma = [&](const QString& hecho) {
            QString error;
            if (ConfirmaImpresoFiscal(db, p.TC, p.Id, &error))
                return true;
            resueltos = false;
            InformaAlOperador(db, SentenciaImpresoFiscal(db, p.TC, p.Id),
                              QStringLiteral("El comprobante ") + nombre + hecho
                                  + QStringLiteral(", pero no pudo quitarse su marca de pendiente:\r\n") + error,
                              ui::vbCritical);
            return false;
        };
        const qint64 siguiente = num.trimmed().toLongLong(), numero = p.Numero.toLongLong();
        if (siguiente > numero) {
            // The printer issued it: the stop came after the print.
            if (!confirma(QStringLiteral(" ya lo emitio el controlador fiscal")))
                continue;
            InformaAlOperador(db, SentenciaImpresoFiscal(db, p.TC, p.Id),
                              QStringLiteral("El comprobante ") + nombre
                                  + QStringLiteral(" figuraba sin imprimir, pero el controlador fiscal ya lo emitio: "
                                                   "queda vigente con sus importes grabados."),
                              ui::vbInformation);
            continue;
        }
        bool impreso = false, ajustado = false;
        if (siguiente == numero) {
            // The document is the stored voucher's, as the close prints it,
            // and so are the totals the printer's figures go into; one that
            // cannot be read is neither printed nor annulled.
            DocumentoFiscal d;
            ComprobanteGrabado grabado(db);
            QString error;
            if (!DocumentoDelComprobante(db, p.TC, p.Id, d, &error) || !grabado.Lee(p.TC, p.Id, &error)) {
                Suelta(db, p);
                resueltos = false;
                InformaAlOperador(db, nombre,
                                  sinImprimir + QStringLiteral(", y no pudo leerse para imprimirlo: sigue pendiente de "
                                                               "impresion.\r\n")
                                      + error,
                                  ui::vbExclamation);
                continue;
            }
            d.Totales = &grabado.Totales();
            ui::MsgBox(sinImprimir + QStringLiteral(": se imprime ahora."), ui::vbInformation + ui::vbOKOnly, kTitulo);
            impreso = ImprimeDocumentoFiscal(db, d);
            // A printer that printed another total of its own (its rounding):
            // the voucher, its entry, the room row and the pending voucher
            // take the printed total as the close's print takes it, and the
            // print is confirmed with them.
            if (impreso && d.Respuesta.compare(QLatin1String("AJUSTARIMPORTES"), Qt::CaseInsensitive) == 0) {
                grabado.AjustaImportes();
                ajustado = true;
                // The rewrite confirms the print; a mark it could not clear
                // was told, and the voucher is still pending.
                adodb::Recordset marcado;
                db.gCnn.errors().Clear();
                if (!marcado.Open(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE ")
                                      + CondicionPendiente(db, p.TC, p.Id),
                                  &cn)
                         .ok()
                    || db.gCnn.errors().Count() != 0 || marcado.EOF()
                    || FuncionesGenerales::ValorTexto(marcado.Value(0L)).trimmed().toLongLong() != 0)
                    resueltos = false;
                db.gCnn.errors().Clear();
            }
        }
        if (impreso) {
            if (!ajustado && !confirma(QStringLiteral(" se imprimio en el controlador fiscal")))
                continue;
            Registra(db, SentenciaImpresoFiscal(db, p.TC, p.Id),
                     QStringLiteral("El comprobante ") + nombre
                         + QStringLiteral(" grabado sin imprimir se imprimio en el controlador fiscal al reanudar."));
            continue;
        }
        QString error, origen;
        QStringList sentencias;
        switch (Anula(db, p, error, sentencias, origen)) {
        case EnFecha::Hecho:
            InformaAlOperador(db, sentencias.join(QChar(13)),
                              sinImprimir
                                  + (origen.isEmpty()
                                         ? QStringLiteral(": se anula, y la cuenta de la habitacion queda abierta para "
                                                          "volver a cerrarla.")
                                         : QStringLiteral(": se anula, y el comprobante ") + origen
                                             + QStringLiteral(" del que se convirtio vuelve a quedar vigente, con sus "
                                                              "cobros aplicados.")),
                              ui::vbExclamation);
            if (uno)
                resueltos = false;
            break;
        case EnFecha::FechaCerrada:
            resueltos = false;
            InformaAlOperador(db, sentencias.join(QChar(13)),
                              sinImprimir + QStringLiteral(" y no puede anularse: su fecha esta cerrada. Queda "
                                                           "pendiente de impresion; el administrador debe revisarlo.\r\n")
                                  + error,
                              ui::vbCritical);
            break;
        case EnFecha::Fallo:
            resueltos = false;
            InformaAlOperador(db, sentencias.join(QChar(13)),
                              sinImprimir + QStringLiteral(" y no se pudo anular: sigue pendiente.\r\n") + error,
                              ui::vbCritical);
            break;
        }
    }
    return resueltos;
}

}  // namespace

bool ResuelvePendientesFiscales(DB_Dll& db, const QString& TC, const QString& Id, bool* Detenida)
{
    return Resuelve(db, TC, Id, false, true, Detenida);
}

bool ResuelvePendientesFiscalesAlIniciar(DB_Dll& db, bool ImpresoraResponde)
{
    return Resuelve(db, {}, {}, true, ImpresoraResponde, nullptr);
}

}  // namespace generation
