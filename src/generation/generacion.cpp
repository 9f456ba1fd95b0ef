// The save of a room account as one run: its settings and services, the
// order of its steps (grabacion.cpp builds what it writes, serie.cpp takes
// its numbers and sends it, despuescommit.cpp follows its commit) and how a
// failure at any of them ends it.
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "generation/generacion.h"
#include "generation/corrida.h"
#include "generation/claves.h"

#include "database/db_dll.h"
#include "platform/sql/reconexion.h"
#include "database/textosql.h"
#include "lookup/clscons3.h"
#include "numbering/numeracion.h"
#include "platform/sql/anticipada.h"
#include "platform/ui/operador.h"
#include "rooms/modhotel.h"
#include "startup/cfgdelagrabacion.h"
#include "startup/lecturacfg.h"
#include "vouchers/columnas.h"

#include <QRegularExpression>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

namespace generation {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;
namespace ColArt = vouchers::ColArt;
using namespace corrida;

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
        const QStringList textos = Previstas(valores);
        if (!textos.isEmpty())
            adodb::AnticipaLecturas(cn_, textos);
        Anota();
    }
    // The stretch's reads for this account (what Empieza reads ahead), for
    // a text that sends them itself (adodb::EjecutaYAnticipa); the stretch
    // then begins with EmpiezaLeidas once that text has run.
    QStringList Previstas(const QStringList& valores)
    {
        if (!adodb::LeeAnticipado(cn_))
            return {};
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
        return textos;
    }
    void EmpiezaLeidas()
    {
        if (adodb::LeeAnticipado(cn_))
            Anota();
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
    void Anota()
    {
        adodb::AnotaLecturas(cn_);
        empezado_ = true;
    }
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
    DepositoConInsumos.clear();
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
                Rechazo(RechazoDelTalonario(pedida, letraPropuesta_), QStringLiteral("Aviso al operador"),
                        ui::vbCritical);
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
            // The reads that follow the lock go with it, after it.
            if (CerrandoMesa)
                c.trasLaCuenta = dentro.Previstas(valoresCuenta());
            if (CerrandoMesa && !CuentaVigente(c)) {
                abandona();
                return;
            }
        }
        if (CerrandoMesa) {
            antes.Termina();
            dentro.EmpiezaLeidas();
        }

        const QString h = c.habitacion, r = c.reserva;
        // A save of the lines alone is told, if a later server lacks it, by
        // the lines it changes.
        c.deLineas = !CerrandoMesa && !Cobrando && !mVentaCtaCte;
        QStringList* const escritas = c.deLineas ? &c.lineasEscritas : nullptr;
        if (Cobrando || mVentaCtaCte) {
            ActualizaDetalleComprobante(c.s, c.tc, c.id, c.cotiza, c.adicional, c.motivo, false, c.comanda);
            AgregaLineas(c.s, c.tc, c.id, escritas);
        } else if (GrabandoModificacion) {
            if (c.tieneFila) {
                c.s << QString();
                // The room row follows the account's waiter and deposit, as
                // the pending voucher does.
                Agrega(c.s, QStringLiteral("UPDATE H_MV_HABITACION SET TOTAL=") + Num(c.total) + QStringLiteral(", MOZO=")
                                + Lit(Clave(Cuenta.Campo(QStringLiteral("Mozo")), 4)) + QStringLiteral(", IDDEPOSITO=")
                                + Lit(Clave(Cuenta.Campo(QStringLiteral("IdDeposito")), 4)) + QStringLiteral(" WHERE IDHABITACION=") + Lit(h) + QStringLiteral(" AND IDRESERVA = ") + r);
            } else {
                AgregaFilaHabitacion(c);
            }
            ActualizaDetalleComprobante(c.s, c.tc, c.id, c.cotiza, c.adicional, c.motivo, false, c.comanda);
            AgregaLineas(c.s, c.tc, c.id, escritas);
        } else {
            if (!(CerrandoMesa && c.total.EsCero()))
                AgregaFilaHabitacion(c);
            ActualizaDetalleComprobante(c.s, c.tc, c.id, c.cotiza, c.adicional, c.motivo, false, c.comanda);
            AgregaLineas(c.s, c.tc, c.id, escritas);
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
        // The next command starts on a fresh session, when the server answers
        // (one attempt, as long as any reconnection gives it).
        database::ReconectaEsperandoAlServidor(db_, 0);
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

}  // namespace generation
