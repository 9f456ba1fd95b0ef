#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "cash/desk/aperturacaja.h"

#include "database/db_dll.h"
#include "database/loteprotegido.h"
#include "numbering/fechaoperativa.h"
#include "numbering/numeracion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/formatos.h"
#include "startup/modglobal.h"
#include "startup/servidor.h"

#include <QCoreApplication>
#include <algorithm>
#include <QDateTime>

namespace cash {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
namespace ui = platform::ui;

namespace {

const QString kTexto = QStringLiteral("'");
const QString kNumero = QStringLiteral("@");
const QString kLinea = QStringLiteral("\n");
// A new attempt of an opening or of the default rows after another station
// wrote the same rows first.
constexpr int kIntentos = 5;
// Errors after which a new attempt may succeed: a duplicate key (another
// station took the number or wrote the row) and a deadlock.
constexpr long kNativoDeadlock = 1205;

// A date (and time) column's value; invalid when NULL or not a date.
QDateTime ComoFechaHora(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return QDateTime(dt.date(), dt.time());
    }
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString t = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(t.left(19), Qt::ISODate);
    if (dt.isValid())
        return QDateTime(dt.date(), dt.time());
    return FuncionesGenerales::LeeFecha(t);
}

QString TextoFechaHora(const QDateTime& dt)
{
    return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

// Hour boundaries between two moments, as a calendar difference in hours.
qint64 HorasEntre(const QDateTime& desde, const QDateTime& hasta)
{
    const QDateTime a(desde.date(), QTime(desde.time().hour(), 0), Qt::UTC);
    const QDateTime b(hasta.date(), QTime(hasta.time().hour(), 0), Qt::UTC);
    return a.secsTo(b) / 3600;
}

QString Titulo() { return QCoreApplication::applicationName(); }

// A closed date refused, with who closed it and when.
void AvisoFechaCerrada(const QString& usuario, const QString& momento)
{
    ui::MsgBox(QStringLiteral("La fecha operativa ingresada se encuentra cerrada!!!") + kLinea + kLinea
                   + QStringLiteral("Datos de Cierre:") + kLinea + QStringLiteral("Usuario: ") + usuario + kLinea
                   + QStringLiteral("Fecha: ") + momento,
               ui::vbCritical, QStringLiteral("Atención"));
}

}  // namespace

QString CondicionDia(const QString& columna, const QDate& fecha)
{
    return columna + QStringLiteral(" >= ") + FuncionesGenerales::FechaSQL(fecha) + QStringLiteral(" AND ") + columna
        + QStringLiteral(" < ") + FuncionesGenerales::FechaSQL(fecha.addDays(1));
}

DatosCaja DatosCaja::DelContexto()
{
    const auto& c = startup::ctx();
    return DatosCaja{c.gIdCaja, c.gUNegocio, c.gUsuarioLogeado};
}

AperturaCaja::AperturaCaja() : AperturaCaja(gDB(), DatosCaja::DelContexto()) {}

AperturaCaja::AperturaCaja(DB_Dll& db, DatosCaja datos) : db_(db), datos_(std::move(datos)) {}

QString AperturaCaja::TextoFecha(const QDate& fecha) { return fecha.toString(QStringLiteral("dd/MM/yyyy")); }

QDateTime AperturaCaja::Servidor() { return ModGlobal::FechaServidor(db_); }

QString AperturaCaja::Cfg(const QString& clave) { return ModGlobal::CfgEn(db_, clave, nullptr, QStringLiteral("Cfg")); }

void AperturaCaja::GrabaCfg(const QString& clave, const QString& valor)
{
    ModGlobal::GrabaCfgEn(db_, clave, valor, QString(), false, QStringLiteral("DATOS"), true);
}

// ---------------------------------------------------------------------------
// Loading

bool AperturaCaja::Carga()
{
    const QDate propuesta = UltimaFecha();
    propuesta_ = propuesta;
    FechaPropuesta = propuesta.isValid() ? TextoFecha(propuesta) : QString();
    FechaHoraServidor = TextoFechaHora(Servidor());
    if (!DatosObligatorios())
        return false;
    if (!propuesta.isValid())
        ui::MsgBox(SinPropuesta, ui::vbExclamation, QStringLiteral("Aviso al operador..."));
    CargarCierreCaja();
    Totaliza();
    return true;
}

// ---------------------------------------------------------------------------
// Operating date

QDate AperturaCaja::UltimaFechaConMov()
{
    QDateTime fecha;
    adodb::Recordset rs;
    db_.AbrirRecordset(QStringLiteral("select max(fecha) as Fh from v_mv_cpte NOLOCK where (tc = 'tk' or tc = 'tkfc' "
                                      "or tc = 'fp' or tc = 'fc') "),
                       rs, &db_.gCnn);
    if (rs.State() == adodb::adStateOpen && !rs.EOF())
        fecha = ComoFechaHora(rs.Value(QStringLiteral("Fh")));
    db_.CierraRecordset(rs);
    if (!fecha.isValid())
        fecha = Servidor();
    return fecha.date();
}

QString AperturaCaja::CondicionCerrada(const QDate& fecha) const
{
    // Its own WHERE: the condition holds a subquery with one.
    return QStringLiteral(" WHERE ") + CondicionDia(QStringLiteral("FECHA"), fecha)
        + ast::CondicionCerradaParaCaja(fecha, datos_.IdCaja);
}

bool AperturaCaja::FechaCerrada(const QDate& fecha)
{
    return db_.ExisteEnTablaST(QStringLiteral("V_MV_COMANDACAB"), QString(), QString(), nullptr, QVariant(),
                               CondicionCerrada(fecha));
}

QDateTime AperturaCaja::CierreVentas(QString* texto)
{
    const QString valor = Cfg(QStringLiteral("CIERREVENTAS"));
    if (texto)
        *texto = valor;
    return FuncionesGenerales::LeeFecha(valor.trimmed());
}

bool AperturaCaja::HojaAbierta(const QDate& salvo, std::optional<QDate>& fecha)
{
    fecha.reset();
    adodb::Recordset rs;
    QString sql = QStringLiteral("SELECT FechaOperativa FROM V_MV_CIERRECAJA WHERE IdCaja = ")
        + db_.SQLValue(FuncionesGenerales::FormateaClave(datos_.IdCaja, 4), kTexto)
        + QStringLiteral(" AND FechaCierre IS NULL");
    if (salvo.isValid())
        sql += QStringLiteral(" AND NOT (") + CondicionDia(QStringLiteral("FechaOperativa"), salvo) + QLatin1Char(')');
    if (!rs.Open(sql + QStringLiteral(" ORDER BY FechaOperativa"), &db_.gCnn).ok())
        return false;
    if (!rs.EOF())
        fecha = ComoFechaHora(rs.Value(0L)).date();
    return true;
}

QDate AperturaCaja::UltimaFecha()
{
    SinPropuesta.clear();
    const QString caja = datos_.IdCaja.trimmed();
    const QString queHacer
        = QStringLiteral("Un administrador debe extender las fechas operativas posibles (FECHAOPERHASTA en la "
                         "configuración, TA_CONFIGURACION); luego escriba la fecha operativa.");

    // A register works one operating date at a time: its sheet still open
    // is the only date it may open.
    std::optional<QDate> abierta;
    if (!HojaAbierta(QDate(), abierta)) {
        SinPropuesta = QStringLiteral("No se pudo leer si la caja ") + caja
            + QStringLiteral(" tiene una fecha operativa abierta: escriba la fecha operativa.");
        return {};
    }
    if (abierta && abierta->isValid()) {
        if (ValidaFhOperativa(*abierta, false))
            return *abierta;
        SinPropuesta = QStringLiteral("La caja ") + caja + QStringLiteral(" todavía tiene abierta la fecha operativa ")
            + TextoFecha(*abierta)
            + (FueraDeRango ? QStringLiteral(", fuera de las fechas operativas posibles (FECHAOPERDESDE a FECHAOPERHASTA)")
                            : QStringLiteral(", que no es posterior al cierre de ventas (CIERREVENTAS)"))
            + QStringLiteral(", y no puede abrir otra hasta hacer su cierre de caja.") + kLinea
            + QStringLiteral("Un administrador debe cambiar esa configuración (TA_CONFIGURACION) para que la caja "
                             "trabaje en esa fecha y la cierre.");
        return {};
    }

    // Otherwise the first day from the last sale's, inside the window of
    // operating dates and after the closing of sales, that is not closed
    // for the register.
    int talonario = 0;
    const ast::Numeracion::RangoFechas rango = ast::Numeracion(db_, talonario).FechasOperativasPosibles();
    QDate primera = rango.desde.time() == QTime(0, 0) ? rango.desde.date() : rango.desde.date().addDays(1);
    const QDate ultima = rango.hasta.date();
    const QDateTime cierre = CierreVentas();
    if (cierre.isValid() && cierre.date() >= primera)
        primera = cierre.date().addDays(1);
    if (!rango.leido) {
        SinPropuesta = QStringLiteral("No hay fecha operativa que la caja ") + caja
            + QStringLiteral(" pueda abrir: faltan las fechas operativas posibles.") + kLinea
            + QStringLiteral("Un administrador debe configurarlas (FECHAOPERDESDE y FECHAOPERHASTA en la configuración, "
                             "TA_CONFIGURACION); luego escriba la fecha operativa.");
        return {};
    }
    if (primera > ultima) {
        SinPropuesta = QStringLiteral("No hay fecha operativa que la caja ") + caja
            + QStringLiteral(" pueda abrir: las fechas operativas posibles terminan el ") + TextoFecha(ultima)
            + (cierre.isValid() ? QStringLiteral(" y el cierre de ventas (CIERREVENTAS) es del ") + TextoFecha(cierre.date())
                                : QString())
            + QStringLiteral(".") + kLinea + queHacer;
        return {};
    }
    const QDate desde = std::clamp(UltimaFechaConMov(), primera, ultima);
    QDate fecha = desde;
    while (fecha <= ultima && FechaCerrada(fecha))
        fecha = fecha.addDays(1);
    if (fecha <= ultima && ValidaFhOperativa(fecha, false))
        return fecha;
    SinPropuesta = QStringLiteral("No hay fecha operativa que la caja ") + caja
        + QStringLiteral(" pueda abrir: del ") + TextoFecha(desde) + QStringLiteral(" al ") + TextoFecha(ultima)
        + QStringLiteral(", último día de las fechas operativas posibles, todas están cerradas.") + kLinea + queHacer;
    return {};
}

bool AperturaCaja::CampoValida(const QString& texto)
{
    ErrorCampo = false;
    const QDateTime fecha = FuncionesGenerales::LeeFecha(texto.trimmed());
    if (!fecha.isValid()) {
        ErrorCampo = true;
        ui::MsgBox(QStringLiteral("La Fecha Ingresada no es válida!!!"), ui::vbCritical,
                   QStringLiteral("Aviso al operador..."));
        return false;
    }
    return ValidaFhOperativa(fecha.date());
}

bool AperturaCaja::ValidaFhOperativa(const QDate& fecha, bool avisa)
{
    FueraDeRango = false;
    // Closing of sales: the date must be later.
    QString cierreVentas;
    const QDateTime cierre = CierreVentas(&cierreVentas);
    if (cierre.isValid() && fecha <= cierre.date()) {
        if (avisa)
            ui::MsgBox(QStringLiteral("La fecha operativa ingresada debe ser mayor al cierre de ventas: ") + cierreVentas,
                       ui::vbInformation, QStringLiteral("Aviso al Usuario"));
        ErrorCampo = true;
        return false;
    }

    // The configured window of operating dates: a day outside it is one the
    // close refuses, so no opening is recorded on it, whoever asks.
    int talonario = 0;
    if (!ast::Numeracion(db_, talonario).ValidaFechaOperativa(fecha.startOfDay())) {
        if (avisa)
            ui::MsgBox(QStringLiteral("La Fecha Ingresada no esta dentro del Rango Posible"), ui::vbCritical,
                       QStringLiteral("Aviso al operador..."));
        ErrorCampo = true;
        FueraDeRango = true;
        return false;
    }

    // A closed date.
    {
        adodb::Recordset rs;
        if (db_.ExisteEnTablaST(QStringLiteral("V_MV_COMANDACAB"), QString(), QString(), &rs, QVariant(),
                                CondicionCerrada(fecha), true)) {
            const QString usuario = FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("USUARIO")));
            const QString momento = TextoFechaHora(ComoFechaHora(rs.Value(QStringLiteral("FECHAHORA"))));
            db_.CierraRecordset(rs);
            if (avisa)
                AvisoFechaCerrada(usuario, momento);
            ErrorCampo = true;
            return false;
        }
        db_.CierraRecordset(rs);
    }

    // The age of the last cash closing: a warning only.
    if (!avisa)
        return true;
    QDateTime ultimo;
    {
        adodb::Recordset rs;
        db_.AbrirRecordset(QStringLiteral(" SELECT  MAX(Fechahora) AS fechahora From V_MV_COMANDACAB"), rs, &db_.gCnn);
        if (rs.State() == adodb::adStateOpen && !rs.EOF())
            ultimo = ComoFechaHora(rs.Value(QStringLiteral("fechahora")));
        db_.CierraRecordset(rs);
    }
    // The clock's hours, not the time elapsed: the hours that turned on the
    // server's clock since the last closing (24 h 21 min within the same clock
    // hour of both days is 24, and gives no warning).
    if (ultimo.isValid() && HorasEntre(ultimo, Servidor()) > 24) {
        ui::MsgBox(QStringLiteral(" El ultimo cierre de caja se realizo hace mas de 24 horas,  se recomienda realizar el "
                                  "cierre de caja ")
                       + kLinea + kLinea + QStringLiteral(" Ultimo cierre: ") + TextoFechaHora(ultimo) + kLinea
                       + QStringLiteral(" Dato Actual: ") + TextoFechaHora(Servidor()),
                   ui::vbCritical, QStringLiteral("AVISO AL OPERADOR"));
    }
    return true;
}

bool AperturaCaja::Acepta(const QString& texto)
{
    ErrorCampo = false;
    const QDateTime leida = FuncionesGenerales::LeeFecha(texto.trimmed());
    if (!leida.isValid()) {
        ui::MsgBox(QStringLiteral("FECHA INCORRECTA"), ui::vbOKOnly, Titulo());
        return Aceptar;
    }
    const QDate fecha = leida.date();
    ValidaFhOperativa(fecha);
    if (ErrorCampo) {
        // Only an administrator works on a date that is not enabled, and
        // nothing is recorded for it; a date outside the window of
        // operating dates no one works on.
        if (FueraDeRango || !ModGlobal::EsUsuarioAdministrador(db_, datos_.UsuarioLogeado)) {
            ErrorCampo = false;
            return Aceptar;
        }
        Aceptar = true;
        startup::ctx().gFechaOperativa = TextoFecha(fecha);
        ui::MsgBox(QStringLiteral("Recuerde que esta trabajando en una Fecha no habilitada, por tener atributo administrador"),
                   ui::vbInformation, QStringLiteral("Atencion"));
        return Aceptar;
    }
    TomaFecha(fecha);
    return Aceptar;
}

bool AperturaCaja::TomaFecha(const QDate& fecha)
{
    if (!GrabaCambio(fecha))
        return false;
    Aceptar = true;
    startup::ctx().gFechaOperativa = TextoFecha(fecha);
    return true;
}

bool AperturaCaja::Reanuda(const QString& heredada)
{
    // The day the station worked on; without one, the day the opening
    // proposes. Either is taken only as the opening takes a typed date (its
    // rules, without the warnings, and its record of the register's sheet,
    // which a day the register already opened keeps as it is).
    const QDateTime leida = FuncionesGenerales::LeeFecha(heredada.trimmed());
    const QDate fecha = leida.isValid() ? leida.date() : UltimaFecha();
    Aceptar = false;
    if (!fecha.isValid() || !ValidaFhOperativa(fecha, false))
        return false;
    return TomaFechaSinVentana(fecha);
}

bool AperturaCaja::TomaFechaSinVentana(const QDate& fecha)
{
    propuesta_ = fecha;
    CargarCierreCaja();
    return TomaFecha(fecha);
}

// ---------------------------------------------------------------------------
// Required settings

bool AperturaCaja::DatosObligatorios()
{
    // Where an administrator sets a key of the cash desk: the settings tool
    // of this installation, on a database file as on a server.
    const auto dondeSeFija = [](const char* clave) {
        return QStringLiteral("Un administrador la fija con recepcion-demo --configurar %1=... "
                              "(clave %1 de TA_CONFIGURACION)")
            .arg(QLatin1String(clave));
    };

    // 1. Destination register of the transfers: never the register of the run.
    // The default goes only into a key stored empty: a missing key reads as
    // one blank, names no register and lets the start go on (a new database
    // has no such key, and its first register is 1).
    if (Cfg(QStringLiteral("TPV_CAJADESTINO")).isEmpty())
        GrabaCfg(QStringLiteral("TPV_CAJADESTINO"), QStringLiteral("1"));
    if (EsCajaDestino()) {
        ui::MsgBox(QStringLiteral("Debe configurar el codigo de caja Destino de las transferencias, esta debe ser distinta "
                                  "a la caja actual (")
                       + datos_.IdCaja + QStringLiteral(")") + kLinea + dondeSeFija("TPV_CAJADESTINO") + kLinea
                       + QStringLiteral("-No podra continuar hasta configurar la caja"),
                   ui::vbQuestion + ui::vbOKOnly, QStringLiteral("Aviso al operador!"));
        return false;
    }

    // 2. Account for the differences of a closing.
    if (Cfg(QStringLiteral("TPV_CUENTADIF")).trimmed().isEmpty()) {
        const QString aviso
            = QStringLiteral("Debe configurar una cuenta contable con el codigo para diferencias de Balanceo ") + kLinea
            + dondeSeFija("TPV_CUENTADIF");
        ui::MsgBox(aviso, ui::vbQuestion + ui::vbOKOnly, QStringLiteral("Aviso al operador!"));
        GrabaCfg(QStringLiteral("TPV_CUENTADIF"), Cfg(QStringLiteral("CompraCuentaRedondeo")).trimmed());
        if (Cfg(QStringLiteral("TPV_CUENTADIF")).trimmed().isEmpty()) {
            ui::MsgBox(aviso + kLinea + QStringLiteral("-No podra continuar hasta configurar la cuenta"),
                       ui::vbQuestion + ui::vbOKOnly, QStringLiteral("Aviso al operador!"));
            return false;
        }
    }

    // 3. The cash account, by the optional code of the cash payment method.
    if (Cfg(QStringLiteral("MedioDePagoContado")).trimmed().isEmpty())
        GrabaCfg(QStringLiteral("MedioDePagoContado"), QStringLiteral("EF"));
    const QString contado = Cfg(QStringLiteral("MedioDePagoContado"));
    const QString cuenta = db_.DatosTabla(QStringLiteral("ma_cuentas"), contado.trimmed(), QStringLiteral("Codigo"),
                                          QStringLiteral("CodigoOpcional"), 8, QString(), true, false);
    if (cuenta.isEmpty()) {
        ui::MsgBox(QStringLiteral("Debe configurar una cuenta contable con el codigo opcional ") + contado + kLinea
                       + QStringLiteral("No podra continuar hasta realizar esta configuracion"),
                   ui::vbOKOnly, Titulo());
        return false;
    }

    // 4. Voucher type of the cash credit: a message only.
    if (Cfg(QStringLiteral("EQU_ZOZ_CreditoCaja")).trimmed().isEmpty())
        GrabaCfg(QStringLiteral("EQU_ZOZ_CreditoCaja"), QStringLiteral("CC"));
    {
        const QString tipo = Cfg(QStringLiteral("EQU_ZOZ_CreditoCaja")).trimmed();
        adodb::Recordset rs;
        db_.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = ")
                               + db_.SQLValue(FuncionesGenerales::FormateaClave(tipo, 4), kTexto),
                           rs, &db_.gCnn);
        const bool hay = rs.State() == adodb::adStateOpen && !rs.EOF();
        db_.CierraRecordset(rs);
        if (!hay)
            ui::MsgBox(QStringLiteral("Error, Comprobante ") + tipo
                           + QStringLiteral(" , no se ha encontrado el comprobante configurado"),
                       ui::vbCritical, QStringLiteral("ATENCION"));
    }

    // 5. Default denominations of the cash account.
    GrabaDenominacionesPorDefecto(cuenta);
    return true;
}

bool AperturaCaja::EsCajaDestino()
{
    return Cfg(QStringLiteral("TPV_CAJADESTINO")).trimmed().compare(datos_.IdCaja.trimmed(), Qt::CaseInsensitive) == 0;
}

bool AperturaCaja::TomaOtraCaja(const QDate& fecha)
{
    Aceptar = false;
    if (EsCajaDestino()) {
        ui::MsgBox(QStringLiteral("La caja ") + datos_.IdCaja.trimmed()
                       + QStringLiteral(" es la caja destino de las transferencias (TPV_CAJADESTINO): ninguna estación "
                                        "trabaja en ella.")
                       + kLinea + QStringLiteral("Elija otra caja."),
                   ui::vbExclamation, QStringLiteral("Aviso al operador!"));
        return false;
    }
    if (!fecha.isValid() || !ValidaFhOperativa(fecha))
        return false;
    return TomaFechaSinVentana(fecha);
}

bool AperturaCaja::GrabaDenominacionesPorDefecto(const QString& cuenta)
{
    static const char* const kValores[] = {"100", "50", "20", "10", "5", "2", "1", "0.50", "0.25", "0.10", "0.05"};
    for (int intento = 1;; ++intento) {
        bool ok = Ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        if (ok && db_.ExisteEnTabla(QStringLiteral("ta_monedas_billete"), cuenta.trimmed(), QStringLiteral("CUENTA"),
                                    nullptr, 8, QString(), true)) {
            return Ejecuta(QStringLiteral("COMMIT TRANSACTION"));
        }
        for (const char* valor : kValores) {
            if (!ok)
                break;
            ok = Ejecuta(QStringLiteral("INSERT INTO ta_monedas_billete (CUENTA,DENOMINACION) VALUES(")
                         + db_.SQLValue(cuenta, kTexto) + QLatin1Char(',') + QLatin1String(valor) + QLatin1Char(')'));
        }
        // After a COMMIT whose answer was lost, the save's mark tells.
        const database::MarcaDeGrabacion marca(QStringLiteral("las denominaciones de la caja"));
        if (ok)
            ok = Ejecuta(marca.Sentencia());
        if (ok) {
            const database::Confirmacion c = database::ConfirmaGrabacion(db_, marca);
            if (c == database::Confirmacion::Grabada)
                return true;
            if (c != database::Confirmacion::Rechazada) {
                ui::MsgBox(database::MensajeTrasPerdida(c, marca.Que()), ui::vbCritical, QStringLiteral("JQ - Aviso al Usuario"));
                return false;
            }
        }
        QString descripcion;
        if (FallaTransaccion(descripcion) && intento < kIntentos)
            continue;
        ui::MsgBox(descripcion, ui::vbCritical, QStringLiteral("JQ - Aviso al Usuario"));
        return false;
    }
}

// ---------------------------------------------------------------------------
// Transactions

bool AperturaCaja::Ejecuta(const QString& sql)
{
    adodb::Errors& errores = db_.gCnn.errors();
    errores.Clear();
    // A closed connection runs nothing and leaves no error behind: it is a
    // failure all the same.
    if (db_.gCnn.State() != adodb::adStateOpen) {
        adodb::Error e;
        e.Number = adodb::adErrConnectionClosed;
        e.Description = QStringLiteral("Operation is not allowed when the object is closed.");
        errores.Append(e);
        return false;
    }
    db_.EjecutaConsultaSQL(sql);
    return errores.Count() == 0;
}

bool AperturaCaja::FallaTransaccion(QString& descripcion)
{
    const adodb::Errors& errores = db_.gCnn.errors();
    bool otraVez = false;
    for (long i = 0; i < errores.Count(); ++i) {
        const long nativo = errores.Item(i).NativeError;
        if (descripcion.isEmpty())
            descripcion = errores.Item(i).Description;
        otraVez = otraVez || nativo == adodb::nativeDuplicateKey || nativo == adodb::nativeDuplicateIndex
            || nativo == kNativoDeadlock;
    }
    if (descripcion.isEmpty())
        descripcion = QStringLiteral("No se pudo registrar la apertura de caja");
    db_.gCnn.errors().Clear();
    if (db_.gCnn.TransactionLevel() > 0)
        db_.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
    db_.gCnn.errors().Clear();
    return otraVez;
}

// ---------------------------------------------------------------------------
// Change counts and the opening record

long AperturaCaja::Hoja(const QDate& fecha)
{
    adodb::Recordset rs;
    db_.AbrirRecordset(QStringLiteral("Select * from V_Mv_CierreCaja where idCaja = ")
                           + db_.SQLValue(FuncionesGenerales::FormateaClave(datos_.IdCaja, 4), kTexto)
                           + QStringLiteral(" and ") + CondicionDia(QStringLiteral("FechaOperativa"), fecha),
                       rs, &db_.gCnn);
    if (rs.State() != adodb::adStateOpen)
        return -1;
    const long id = rs.EOF() ? 0 : rs.Value(QStringLiteral("IdCierre")).toLongLong();
    db_.CierraRecordset(rs);
    return id;
}

Importe AperturaCaja::CargaHoja(long idCierre, const QString& columna)
{
    Importe total;
    adodb::Recordset rs;
    db_.AbrirRecordset(QStringLiteral("Select * from V_Mv_CierreCaja00 where idcierre = ") + QString::number(idCierre)
                           + QStringLiteral(" order by denominacion desc"),
                       rs, &db_.gCnn);
    for (int i = 0; rs.State() == adodb::adStateOpen && !rs.EOF() && i < kCajas; ++i) {
        Denominaciones[i] = FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("Denominacion")));
        Cantidades[i] = FuncionesGenerales::ValorTexto(rs.Value(columna));
        CantidadHabilitada[i] = false;
        total += FuncionesGenerales::TextoAImporte(Cantidades[i]) * FuncionesGenerales::TextoAImporte(Denominaciones[i]);
        rs.MoveNext();
    }
    db_.CierraRecordset(rs);
    TextoTotal = ModGlobal::FmtMoneda(total.Texto(4, false), ModGlobal::DecimalesConfigurados, false);
    return total;
}

void AperturaCaja::CargarCierreCaja()
{
    // Found as the settings check finds it: the optional code without the
    // blanks around it.
    CuentaEfectivo = db_.DatosTabla(QStringLiteral("ma_cuentas"), Cfg(QStringLiteral("MedioDePagoContado")).trimmed(),
                                    QStringLiteral("Codigo"), QStringLiteral("CodigoOpcional"), 8, QString(), true,
                                    false);
    TextoCuenta = CuentaEfectivo + QLatin1Char(' ')
        + db_.DatosTabla(QStringLiteral("ma_cuentas"), CuentaEfectivo, QStringLiteral("DESCRIPCION"),
                         QStringLiteral("CODIGO"), 8, QString(), true, false);

    const QDate propuesta = propuesta_ ? *propuesta_ : UltimaFecha();
    if (!CuentaEfectivo.isEmpty()) {
        // The counts of the open sheet of the proposed date, else the change
        // left at the closing of the last movement date.
        const long hoja = Hoja(propuesta);
        if (hoja > 0 && CargaHoja(hoja, QStringLiteral("CambioInicial")) > Importe())
            return;
        const long anterior = Hoja(UltimaFechaConMov());
        if (anterior > 0 && CargaHoja(anterior, QStringLiteral("CambioFinal")) > Importe())
            return;
    }

    // The account's denominations with the remembered counts (or those of
    // the sheet already recorded for the date).
    const long hoja = Hoja(propuesta);
    CantidadHabilitada.fill(hoja <= 0);
    if (hoja > 0)
        lNroCierre = hoja;
    int filas = 0;
    {
        adodb::Recordset rs;
        db_.AbrirRecordset(QStringLiteral("SELECT * FROM TA_MONEDAS_BILLETE WHERE CUENTA = ")
                               + db_.SQLValue(CuentaEfectivo, kTexto) + QStringLiteral(" ORDER BY DENOMINACION DESC"),
                           rs, &db_.gCnn);
        for (; rs.State() == adodb::adStateOpen && !rs.EOF() && filas < kCajas; ++filas) {
            Denominaciones[filas] = FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("DENOMINACION")));
            rs.MoveNext();
        }
        db_.CierraRecordset(rs);
    }
    if (filas == 0)
        return;
    Importe total;
    for (int i = 0; i < kCajas; ++i) {
        const Importe denominacion = FuncionesGenerales::TextoAImporte(Denominaciones[i]);
        Cantidades[i] = lNroCierre != 0 ? ObtieneCambio(denominacion, CuentaEfectivo)
                                        : Cfg(QStringLiteral("Cantidad_") + QString::number(i));
        total += FuncionesGenerales::TextoAImporte(Cantidades[i]) * denominacion;
    }
    TextoTotal = ModGlobal::FmtMoneda(total.Texto(4, false), ModGlobal::DecimalesConfigurados, false);
}

Importe AperturaCaja::Totaliza()
{
    Importe total;
    for (int i = 0; i < kCajas; ++i)
        total += FuncionesGenerales::TextoAImporte(Cantidades[i]) * FuncionesGenerales::TextoAImporte(Denominaciones[i]);
    TextoTotal = ModGlobal::FmtMoneda(total.Texto(4, false), ModGlobal::DecimalesConfigurados, false);
    return total;
}

QString AperturaCaja::ObtieneCambio(Importe denominacion, const QString& cuenta)
{
    adodb::Recordset rs;
    db_.AbrirRecordset(QStringLiteral("select * from v_mv_cierrecaja00 where idcierre = ") + QString::number(lNroCierre)
                           + QStringLiteral(" and cuentamoneda = ") + db_.SQLValue(cuenta, kTexto)
                           + QStringLiteral(" and denominacion = ") + denominacion.TextoPlano(),
                       rs, &db_.gCnn);
    QString cambio = QStringLiteral("0");
    if (rs.State() == adodb::adStateOpen && !rs.EOF())
        cambio = FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("CambioInicial")));
    db_.CierraRecordset(rs);
    return cambio;
}

bool AperturaCaja::EscribeApertura(const QDate& fecha)
{
    // The date's lock, as every posting onto it takes it, and the date read
    // again under it: a closing committed since the date box's check (the
    // operator may have read its warnings meanwhile) is seen here, and one
    // that starts now waits for this opening.
    const ast::EstadoFecha estado = ast::FechaOperativaBloqueada(db_, fecha, datos_.IdCaja);
    if (estado.estado == ast::EstadoFecha::Cerrada) {
        CerradaAlGrabar = true;
        CerradaPor = estado.Usuario;
        CerradaEl = TextoFechaHora(ComoFechaHora(estado.Momento));
        return false;
    }
    if (estado.estado != ast::EstadoFecha::Abierta)
        return false;

    // The date's state row, when it has none.
    {
        adodb::Recordset rs;
        db_.AbrirRecordset(QStringLiteral("SELECT TOP 1  * FROM V_MV_COMANDACAB with(nolock) WHERE ")
                               + CondicionDia(QStringLiteral("FECHA"), fecha),
                           rs, &db_.gCnn);
        if (rs.State() != adodb::adStateOpen)
            return false;
        const bool hay = !rs.EOF();
        db_.CierraRecordset(rs);
        if (!hay && !Ejecuta(QStringLiteral("INSERT INTO V_MV_COMANDACAB (FECHA) VALUES(")
                             + FuncionesGenerales::FechaSQL(fecha) + QLatin1Char(')')))
            return false;
    }

    // An opening is recorded once per register and date.
    const long hoja = Hoja(fecha);
    if (hoja < 0)
        return false;
    if (hoja > 0) {
        lNroCierre = hoja;
        return true;
    }

    // A register works one operating date at a time: while a sheet of
    // another date is still open (not closed by the cash closing), no new
    // one is opened.
    {
        std::optional<QDate> abierta;
        if (!HojaAbierta(fecha, abierta))
            return false;
        if (abierta) {
            // A sheet without its date is still an open sheet of another day.
            FechaAbierta = abierta->isValid() ? *abierta : fecha;
            return false;
        }
    }

    // The sheet's number: the database refuses a number taken meanwhile by
    // another station (its key), and the opening is tried again.
    {
        adodb::Recordset rs;
        db_.AbrirRecordset(QStringLiteral("Select max(idcierre) as idcierre from V_Mv_CierreCaja"), rs, &db_.gCnn);
        if (rs.State() != adodb::adStateOpen)
            return false;
        const QVariant mayor = rs.EOF() ? QVariant() : rs.Value(QStringLiteral("idcierre"));
        lNroCierre = mayor.isNull() ? 1 : static_cast<long>(mayor.toLongLong() + 1);
        db_.CierraRecordset(rs);
    }

    QList<ModGlobal::CampoValor> campos;
    QStringList sentencias;
    QString sinWhere;
    const QString numero = QString::number(lNroCierre);
    campos = {{QStringLiteral("IdCierre"), numero},
              {QStringLiteral("FechaOperativa"), FuncionesGenerales::FechaSQL(fecha)},
              {QStringLiteral("Usuario"), db_.SQLValue(datos_.UsuarioLogeado, kTexto)},
              {QStringLiteral("Unegocio"), db_.SQLValue(datos_.UNegocio, kTexto)},
              {QStringLiteral("IdCaja"), db_.SQLValue(FuncionesGenerales::FormateaClave(datos_.IdCaja, 4), kTexto)},
              {QStringLiteral("FechaApertura"), FuncionesGenerales::FechaSQL(Servidor())}};
    ModGlobal::ArmaSentenciaGrabacion(campos, sentencias, QStringLiteral("V_MV_CIERRECAJA"), false, sinWhere);

    const QString cuenta = QString(CuentaEfectivo).remove(QLatin1Char('\''));
    for (int i = 0; i < kCajas; ++i) {
        if (Denominaciones[i].trimmed().isEmpty())
            continue;
        campos = {{QStringLiteral("IdCierre"), numero},
                  {QStringLiteral("cuentamoneda"), db_.SQLValue(cuenta, kTexto)},
                  {QStringLiteral("Denominacion"), db_.SQLValue(Denominaciones[i].trimmed(), kNumero)},
                  {QStringLiteral("cantidad"), QStringLiteral("0")},
                  {QStringLiteral("Valor"), QStringLiteral("0")},
                  {QStringLiteral("CambioInicial"), db_.SQLValue(Cantidades[i].trimmed(), kNumero)},
                  {QStringLiteral("CambioFinal"), QStringLiteral("0")},
                  {QStringLiteral("Cotizacion"), QStringLiteral("1")}};
        ModGlobal::ArmaSentenciaGrabacion(campos, sentencias, QStringLiteral("v_mv_cierrecaja00"), false, sinWhere);
    }
    for (const QString& s : sentencias)
        if (!s.trimmed().isEmpty() && !Ejecuta(s))
            return false;
    return true;
}

bool AperturaCaja::GrabaCambio(const QDate& fecha)
{
    const long previo = lNroCierre;
    for (int intento = 1;; ++intento) {
        FechaAbierta = QDate();
        CerradaAlGrabar = false;
        CerradaPor.clear();
        CerradaEl.clear();
        // After a COMMIT whose answer was lost, the save's mark tells.
        const database::MarcaDeGrabacion marca(QStringLiteral("la apertura de caja"));
        if (Ejecuta(QStringLiteral("BEGIN TRANSACTION")) && EscribeApertura(fecha) && Ejecuta(marca.Sentencia())) {
            const database::Confirmacion c = database::ConfirmaGrabacion(db_, marca);
            if (c == database::Confirmacion::Grabada)
                return true;
            if (c != database::Confirmacion::Rechazada) {
                lNroCierre = previo;
                ui::MsgBox(database::MensajeTrasPerdida(c, marca.Que()), ui::vbCritical,
                           QStringLiteral("JQ - Aviso al Usuario"));
                return false;
            }
        }
        QString descripcion;
        const bool otraVez = FallaTransaccion(descripcion);
        lNroCierre = previo;
        if (CerradaAlGrabar) {
            AvisoFechaCerrada(CerradaPor, CerradaEl);
            return false;
        }
        if (FechaAbierta.isValid()) {
            ui::MsgBox(QStringLiteral("La caja ") + datos_.IdCaja.trimmed()
                           + QStringLiteral(" todavía tiene abierta la fecha operativa ") + TextoFecha(FechaAbierta)
                           + QStringLiteral(".") + kLinea
                           + QStringLiteral("Trabaje en esa fecha y haga su cierre de caja antes de abrir otra."),
                       ui::vbExclamation, QStringLiteral("Aviso al operador..."));
            return false;
        }
        if (otraVez && intento < kIntentos)
            continue;
        ui::MsgBox(descripcion, ui::vbCritical, QStringLiteral("JQ - Aviso al Usuario"));
        return false;
    }
}

}  // namespace cash
