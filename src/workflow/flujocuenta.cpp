#include "workflow/flujocuenta.h"

#include "account/camposcuenta.h"
#include "account/cuentahabitacion.h"
#include "account/enlacemodelo.h"
#include "account/instalacuenta.h"
#include "account/modelocuenta.h"
#include "controlwindow/contrato.h"
#include "controlwindow/controlhotel.h"
#include "database/db_dll.h"
#include "database/hechosreportados.h"
#include "fiscal/clientefiscal.h"
#include "generation/comprobantegrabado.h"
#include "generation/generacion.h"
#include "lookup/buscaarticulo.h"
#include "lookup/clscons3.h"
#include "numbering/numeracion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/lanzador.h"
#include "platform/sql/adodb.h"
#include "platform/ui/barraherramientas.h"
#include "platform/ui/campos.h"
#include "platform/ui/operador.h"
#include "platform/ui/reportetabla.h"
#include "platform/ui/vistagrilla.h"
#include "rooms/modhotel.h"
#include "startup/contexto.h"
#include "startup/formatos.h"
#include "startup/habitacion.h"
#include "startup/listas.h"
#include "startup/modglobal.h"
#include "startup/servidor.h"
#include "vouchers/clscmncptes.h"
#include "vouchers/unidadeslinea.h"
#include "vouchers/clstotales.h"
#include "vouchers/columnas.h"
#include "vouchers/loteslinea.h"
#include "vouchers/grillas.h"
#include "vouchers/ventanatotales.h"
#include "workflow/comandoscuenta.h"
#include "workflow/comun.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>
#include <QWidget>

namespace workflow {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;
namespace Col = vouchers::ColArt;

namespace {

// How often a self-restart that waits for the operator's window looks again.
constexpr int kReintentoReinicioMs = 100;

// The commands of each window they were plugged into.
QHash<const controlwindow::Anfitrion*, FlujoCuenta*>& Flujos()
{
    static QHash<const controlwindow::Anfitrion*, FlujoCuenta*> flujos;
    return flujos;
}

const QString kNaranjaFlujoCuenta = QStringLiteral("background-color: #FFC080;");  // light orange: pre-invoiced

// The leading digits of a text as a number (0 without any).
qint64 NumeroFlujoCuenta(const QString& texto)
{
    const QString t = texto.trimmed();
    int n = 0;
    while (n < t.size() && t.at(n).isDigit())
        ++n;
    return t.left(n).toLongLong();
}

QString Monto(const QString& texto)
{
    return ModGlobal::FmtMoneda(FuncionesGenerales::TextoAImporte(texto.trimmed()).TextoPlano(), -1, false);
}

QString LitFlujoCuenta(const QString& texto) { return gDB().SQLValue(texto, QStringLiteral("'")); }

// The first error of the main connection, told to the operator; true when
// the last statement failed.
bool InformaError()
{
    auto& errores = gDB().gCnn.errors();
    if (errores.Count() == 0)
        return false;
    ui::MsgBox(errores.Item(0).Description, ui::vbOKOnly, QString());
    return true;
}

}  // namespace

FlujoCuenta::FlujoCuenta(controlwindow::Anfitrion& ventana, account::TabCuenta& cuenta,
                         generation::GeneracionComprobante& generacion)
    : QObject(ventana.Ventana()), w_(ventana), tab_(cuenta), gen_(generacion)
{
    Flujos().insert(&ventana, this);
    EligeCuentaACobrar = [](const QString& sql) {
        auto& c = lookup::gCons3();
        c.CampoDevuelto = QStringLiteral("COMANDA");
        QString busca, where;
        c.ConsultaSearch(sql, nullptr, QString(), busca, where, QString(), false, QStringLiteral("@10"));
        return c.ValorDevuelto;
    };
    AbreCajon = [this] { w_.Ejecuta(controlwindow::Comando::AbrirCajon); };
    TerminaPrograma = [this] { w_.Ejecuta(controlwindow::Comando::Salir); };
    // A restart still waiting when the program ends otherwise starts nothing.
    w_.Registra(controlwindow::Suceso::Fin, [this] { terminado_ = true; });
    // Every window's account tab hears which accounts a failover's notice
    // named.
    database::CuentasQueFaltan() = [](const QList<qint64>& cuentas) {
        for (FlujoCuenta* f : Flujos())
            f->CuentasPerdidas(cuentas);
    };
}

FlujoCuenta::~FlujoCuenta()
{
    if (Flujos().value(&w_) == this)
        Flujos().remove(&w_);
}

QString FlujoCuenta::AvisoCuentaPerdida(const QString& mesa)
{
    return QStringLiteral("La cuenta de la habitación ") + ModGlobal::NumeroHabitacion(gDB(), mesa)
        + QStringLiteral(" no está en el servidor que tomó el lugar del anterior (ver el aviso anterior): se quitó de "
                         "la pantalla y no se grabó nada de ella. Revísela antes de volver a cargarla desde el cuadro.");
}

void FlujoCuenta::CuentasPerdidas(const QList<qint64>& cuentas)
{
    for (const qint64 c : cuentas)
        if (!perdidas_.contains(c))
            perdidas_ << c;
    // Runs inside the connection's reopening: the tab loads the account
    // once the statement under way has ended.
    const QString comanda = Campo("COMANDA");
    if (cuentas.contains(NumeroFlujoCuenta(comanda)))
        RecargaCuenta(comanda, Campo("IdReserva"), Campo("FHOPERATIVA"), Campo("Mesa"), QString(), true);
}

// --- helpers ------------------------------------------------------------------------

account::CuentaHabitacion* FlujoCuenta::Cuenta() const { return tab_.cuenta; }

vouchers::clsTotales& FlujoCuenta::Totales() { return Cuenta()->Totales(); }

// The account the tab shows: its boxes show the model's header fields.
account::ModeloCuenta& FlujoCuenta::Modelo() const { return Cuenta()->Modelo(); }

QString FlujoCuenta::Campo(const char* campo) const
{
    return Cuenta() ? Modelo().Campo(QString::fromLatin1(campo)) : QString();
}

void FlujoCuenta::SetCampo(const char* campo, const QString& valor)
{
    if (Cuenta())
        Modelo().SetCampo(QString::fromLatin1(campo), valor);
}

QString FlujoCuenta::ClaveHabitacion() const { return FuncionesGenerales::FormateaClave(Campo("Mesa"), 4); }

bool FlujoCuenta::Marcado(controlwindow::Opcion opcion) const { return w_.Marcada(opcion); }

// The box's change reaches the account's model and whoever follows the option.
void FlujoCuenta::Marca(controlwindow::Opcion opcion, bool on) { w_.Marca(opcion, on); }

// Ends the account on the tab: the tab cleared, and the room box too, so
// that no later command takes the account for the one on screen.
void FlujoCuenta::LimpiaCuenta()
{
    w_.Inicializa();
    SetCampo("Mesa", QString());
}

bool FlujoCuenta::HuboError() const { return w_.Estado().mHayError; }

bool FlujoCuenta::Grabado() const { return gen_.Grabado; }

// Voucher generation on the account's own totals engine.
void FlujoCuenta::ActualizarDatos(const QString& key)
{
    gen_.Totales = &Totales();
    w_.ActualizarDatos(key);
    // An automatic save (a line, a header value) that failed leaves on the
    // tab what is not stored.
    const bool noGrabado = key == QLatin1String("GRABAR_MODI") && gen_.ErrorGrabacion;
    if (!gen_.CuentaDesactualizada && !noGrabado)
        return;
    // Another station changed the stored account, or the save failed: the
    // tab shows it again as stored, once the command that saved has
    // returned (an automatic save runs inside the grid's editing).
    const QString comanda = Campo("COMANDA"), reserva = Campo("IdReserva"), fecha = Campo("FHOPERATIVA"),
                  mesa = Campo("Mesa");
    RecargaCuenta(comanda, reserva, fecha, mesa,
                  gen_.CuentaDesactualizada ? QString()
                                            : QStringLiteral("El último cambio de la cuenta (la línea o el dato "
                                                             "ingresado) no se grabó: la cuenta se muestra como está "
                                                             "guardada. Vuelva a ingresarlo."));
}

// Loads the account again once the command has returned. Not while a modal
// window is open (the charge's totals window works on the account's totals
// engine, which a load replaces), and not once the tab holds another account.
void FlujoCuenta::RecargaCuenta(const QString& comanda, const QString& reserva, const QString& fecha,
                                const QString& mesa, const QString& aviso, bool perdida)
{
    const int espera = QApplication::activeModalWidget() ? 100 : 0;
    QTimer::singleShot(espera, this, [this, comanda, reserva, fecha, mesa, aviso, perdida] {
        if (QApplication::activeModalWidget()) {
            RecargaCuenta(comanda, reserva, fecha, mesa, aviso, perdida);
            return;
        }
        const auto avisa = qScopeGuard([&aviso] {
            if (!aviso.isEmpty())
                ui::MsgBox(aviso, ui::vbExclamation + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        });
        if (Campo("COMANDA") != comanda)
            return;
        w_.Inicializa();
        SetCampo("FHOPERATIVA", fecha);
        // An account no longer stored (charged by the other station) is not
        // started again under its number: the tab is left empty.
        const QString tabla = w_.Estado().mTablaActiva.isEmpty() ? QStringLiteral("H_MV_HABITACION") : w_.Estado().mTablaActiva;
        if (!gDB().ExisteEnTabla(tabla, QString::number(NumeroFlujoCuenta(comanda)), QStringLiteral("COMANDA"), nullptr, 3,
                                 QString(), true)) {
            SetCampo("Mesa", QString());
            if (perdida)
                ui::MsgBox(AvisoCuentaPerdida(mesa), ui::vbExclamation + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
            return;
        }
        SetCampo("Mesa", mesa);
        SetCampo("IdReserva", reserva);
        AsignarDatos(comanda, reserva);
        // The tab works on it as on an account just opened from the board:
        // its lines, keys and touch panel on, the keyboard on an empty line.
        w_.DetalleOn(true);
        if (w_.PestanaActual() == controlwindow::TabHabitacion && tab_.vista) {
            Cuenta()->ListaParaTeclear();
            tab_.vista->setFocus();
        }
    });
}

// --- toolbar dispatcher ------------------------------------------------------------------

void FlujoCuenta::UtilBel1_Click(const QString& Key)
{
    const QString key = Key.trimmed().toUpper();
    if (key == QLatin1String("CERRARMESA") && Procesando) {
        ui::operador().CursorOcupado(false);
        ui::MsgBox(QStringLiteral("PROCESANDO ESPERE...!"), ui::vbInformation + ui::vbOKOnly, QStringLiteral("ATENCION"));
        return;
    }
    if (!Cuenta())
        return;
    // An account a failover's notice named as lacking on the server: no
    // command saves it again from the tab, which shows what the server has.
    if (const QString comanda = Campo("COMANDA"); perdidas_.contains(NumeroFlujoCuenta(comanda))) {
        gen_.Grabado = false;
        w_.Estado().mHayError = true;
        ui::MsgBox(QStringLiteral("La cuenta de la habitación ") + ModGlobal::NumeroHabitacion(gDB(), ClaveHabitacion())
                       + QStringLiteral(" no está en el servidor como esta estación la había grabado (ver el aviso "
                                        "anterior): no se grabó nada. Se muestra como la tiene ese servidor."),
                   ui::vbExclamation + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        RecargaCuenta(comanda, Campo("IdReserva"), Campo("FHOPERATIVA"), Campo("Mesa"));
        return;
    }
    gen_.Grabado = false;
    ImporteACobrar = Importe();
    CobradoAntes = ImporteCobrable = Importe();
    Totales().mTienePagos = false;
    Ejecuta(key);
    Procesando = false;
}

void FlujoCuenta::Ejecuta(const QString& key)
{
    if (key == QLatin1String("NUEVO")) {
        LimpiaCuenta();
        w_.DetalleOn(false);
        SetCampo("COMANDA", QString());
        SetCampo("FhAlta", account::CamposCuenta::TextoFechaHora(
                               QDateTime(ModGlobal::FechaServidor().date(), QTime::currentTime())));
        if (QLineEdit* mesa = w_.Campos().Caja(QStringLiteral("Mesa")))
            mesa->setFocus();
    } else if (key == QLatin1String("GRABAR")) {
        Grabar();
    } else if (key == QLatin1String("GRABAR_MODI")) {
        GrabarModi();
    } else if (key == QLatin1String("CERRARMESA")) {
        CerrarMesa();
    } else if (key == QLatin1String("COBRAR")) {
        Cobrar();
    } else if (key == QLatin1String("PLANILLA")) {
        // Listed on the open connection: its text, which holds the password, is never handed out.
        adodb::Recordset rs;
        gDB().AbrirRecordset(QStringLiteral("SELECT * FROM ") + w_.Estado().mTablaActiva, rs);
        if (rs.State() == adodb::adStateOpen) {
            QStringList columnas;
            for (long i = 0; i < rs.FieldCount(); ++i)
                columnas << rs.FieldAt(i).Name;
            QList<QStringList> filas;
            for (; !rs.EOF(); rs.MoveNext()) {
                QStringList fila;
                for (long i = 0; i < columnas.size(); ++i)
                    fila << FuncionesGenerales::ValorTexto(rs.Value(i));
                filas << fila;
            }
            gDB().CierraRecordset(rs);
            ui::ReporteTabla rep;
            rep.SetDatos(columnas, filas);
            rep.MuestraReporte(QStringLiteral("Reporte ") + w_.Ventana()->windowTitle());
        }
    } else if (key == QLatin1String("CONSULTAR")) {
        if (tab_.campos)
            tab_.campos->cmdConsultar(Cuenta()->mCampoActual);
    } else if (key == QLatin1String("CERRAR")) {
        auto& c = startup::ctx();
        c.gValidarAlSalir = false;
        w_.SeleccionaPestana(controlwindow::TabCuadro);
        c.gValidarAlSalir = true;
    } else if (key == QLatin1String("CANCELAR")) {
        auto& c = startup::ctx();
        c.gValidarAlSalir = false;
        if (ui::MsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"),
                       ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, QStringLiteral("Aviso al Operador"))
            == ui::vbYes)
            LimpiaCuenta();
        c.gValidarAlSalir = true;
    }
}

void FlujoCuenta::Grabar()
{
    w_.Estado().mHayError = false;
    if (!DatosValidos())
        return;
    if (Modelo().ImprimirComanda) {
        bool salir = false;
        if (PasoTotales(false, salir))
            ActualizarDatos(QStringLiteral("GRABAR"));
        return;
    }
    ActualizarDatos(QStringLiteral("GRABAR"));
}

void FlujoCuenta::GrabarModi(bool descuentoAceptado)
{
    auto& e = w_.Estado();
    e.mHayError = false;
    const double porcentaje = e.mPorcDescuento;
    const Importe tecleado = e.mDescuentoTecleado;
    const bool conIva = e.mDescuentoConIva;
    ValoresGuardados(false);
    if (descuentoAceptado) {
        e.mPorcDescuento = porcentaje;
        e.mDescuentoTecleado = tecleado;
        e.mDescuentoConIva = conIva;
    }
    auto& t = Totales();
    DescuentoDeLaCuenta(t);
    // The silent totals carry no discount amount: the totals window computes it.
    t.mImporteDescuento = Importe();
    Totaliza(t, false);
    t.mTotalCobrado = Importe();
    t.mTienePagos = false;
    ActualizarDatos(QStringLiteral("GRABAR_MODI"));
}

void FlujoCuenta::CerrarMesa()
{
    // The reset of the account after the close ends the conversion mode;
    // its charge still knows it follows a conversion.
    const bool conversion = Modelo().ConvirtiendoCpte;
    descuentoAceptado_ = false;
    w_.Estado().mHayError = false;
    Procesando = true;
    if (!DatosValidos())
        return;
    if (Cuenta()->mMesaCerrada && !Modelo().ConvirtiendoCpte) {
        ui::MsgBox(QStringLiteral("La mesa ya se encuentra cerrada"), ui::vbInformation + ui::vbOKOnly,
                   QStringLiteral("Aviso al operador!"));
        return;
    }
    // What the close would refuse for the station's configuration (the
    // receipt book's letters, the fiscal printer's VAT responsibility) is
    // refused before the totals window opens, by the close's own checks.
    if (const QString rechazo = gen_.RechazoDeConfiguracion(); !rechazo.isEmpty()) {
        ui::MsgBox(rechazo, ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        return;
    }
    bool salir = false;
    if (!PasoTotales(false, salir))
        return;
    // The save renumbers a voucher whose number another station took, and
    // tells the operator after the last try.
    ActualizarDatos(QStringLiteral("CERRARMESA"));
    if (HuboError()) {
        // Refused after the operator accepted another discount in the
        // totals window: it stays with the account (unless another station
        // changed the account, which is loaded again as stored).
        const auto& e = w_.Estado();
        descuentoAceptado_ = !gen_.CuentaDesactualizada && !conversion
            && (e.mPorcDescuento != porcentajeAntes_ || e.mDescuentoTecleado != tecleadoAntes_
                || e.mDescuentoConIva != conIvaAntes_);
        return;
    }

    CierreRealizado = true;
    const QString comanda = Campo("COMANDA");
    LimpiaCuenta();
    ++CantidadCierres;
    if (Marcado(controlwindow::Opcion::CerrarYCobrar)) {
        const QString fecha = Campo("FHOPERATIVA");
        CobroDeConversion = conversion;
        w_.Inicializa();
        AsignarDatos(comanda, QString());
        UtilBel1_Click(QStringLiteral("COBRAR"));
        CobroDeConversion = false;
        SetCampo("FHOPERATIVA", fecha);
        if (tab_.editor)
            tab_.editor->clear();
    }
    const int limite = controlwindow::ControlHotel::LimiteMemFac();
    if (limite > 0 && CantidadCierres == limite)
        QTimer::singleShot(0, this, [this] { ReiniciaAlTerminar(); });
}

void FlujoCuenta::ReiniciaAlTerminar()
{
    // The close's callers and the window still read the database after the
    // close returns (the account's reset, the board); a window the operator
    // has open still waits for an answer. The copy starts, and this one ends,
    // only back in the main event loop with nothing left to run on it.
    if (QThread::currentThread()->loopLevel() > 1 || QApplication::activeModalWidget()) {
        QTimer::singleShot(kReintentoReinicioMs, this, [this] { ReiniciaAlTerminar(); });
        return;
    }
    if (!terminado_ && Autollamada())
        TerminaPrograma();
}

void FlujoCuenta::Cobrar()
{
    w_.Estado().mHayError = false;
    Procesando = true;
    const QString fecha = Campo("FHOPERATIVA");
    // The station goes on with its own operating date whatever the charge does.
    const auto vuelveFecha = qScopeGuard([&] { SetCampo("FHOPERATIVA", fecha); });
    if (!DatosValidos()) {
        LimpiaCuenta();
    } else if (CobroDeConversion && !LeeCobradoAntes()) {
        ui::MsgBox(QStringLiteral("No se pudo leer el saldo del comprobante a cobrar: no se cobró."),
                   ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        w_.Estado().mHayError = true;
    } else if (CobroDeConversion && !CobradoAntes.EsCero() && ImporteAbierto() <= Importe()) {
        // The receipts of the converted voucher paid it all: nothing is
        // charged, and the account no longer waits for a charge.
        if (CambiaEstado(QStringLiteral("DELETE H_MV_HABITACION WHERE IDHABITACION=") + LitFlujoCuenta(ClaveHabitacion())
                         + QStringLiteral(" AND IDRESERVA=") + QString::number(NumeroFlujoCuenta(Campo("IdReserva")))
                         + QStringLiteral(" AND ESTADO='C'"))) {
            CierreRealizado = true;
            LimpiaCuenta();
        } else {
            w_.Estado().mHayError = true;
        }
    } else {
        // A closed account is charged on the operating date it was sold on:
        // its receipt and entry carry that date.
        QString fechaVenta;
        if (!FechaDeVenta(fechaVenta)) {
            ui::MsgBox(QStringLiteral("No se pudo leer la cuenta a cobrar: no se cobró."), ui::vbCritical + ui::vbOKOnly,
                       QStringLiteral("Aviso al operador"));
            return;
        }
        if (!fechaVenta.isEmpty())
            SetCampo("FHOPERATIVA", fechaVenta);
        Cuenta()->LiberaTotales();
        bool salir = false;
        const bool aceptado = PasoTotales(true, salir);
        if (salir)
            return;  // a collected total that does not match: nothing stored, the engine kept
        if (aceptado) {
            ActualizarDatos(QStringLiteral("COBRAR"));
            if (!HuboError()) {
                CierreRealizado = true;
                if (w_.Estado().mUsaFiscal && AbreCajon)
                    AbreCajon();
                LimpiaCuenta();
            }
        }
    }
    Cuenta()->LiberaTotales();
}

// What receipts have paid already of the voucher the account's room row
// names (a pro-forma's receipts moved to the voucher it became), and that
// voucher's amount. False when it could not be read.
bool FlujoCuenta::LeeCobradoAntes()
{
    CobradoAntes = Importe();
    ImporteCobrable = Importe();
    adodb::Recordset rs;
    gDB().AbrirRecordset(
        QStringLiteral("SELECT c.IMPORTE, (SELECT SUM(a.IMPORTE) FROM MV_APLICACION a WHERE a.TCO_ORIGEN = c.TC AND "
                       "a.SUCURSAL_ORIGEN = c.SUCURSAL AND a.NUMERO_ORIGEN = c.NUMERO AND a.LETRA_ORIGEN = c.LETRA) "
                       "FROM V_MV_CPTE c, H_MV_HABITACION h WHERE h.IDHABITACION = ")
            + LitFlujoCuenta(ClaveHabitacion()) + QStringLiteral(" AND h.IDRESERVA = ")
            + QString::number(NumeroFlujoCuenta(Campo("IdReserva")))
            + QStringLiteral(" AND c.TC = h.TCG AND c.IDCOMPROBANTE = h.IDCOMPROBANTEG AND c.IDCOMPLEMENTO = 0"),
        rs);
    if (rs.State() != adodb::adStateOpen)
        return false;
    if (!rs.EOF()) {
        ImporteCobrable = Importe::DeDouble(rs.Value(0L).toDouble());
        CobradoAntes = Importe::DeDouble(rs.Value(1L).toDouble());
    }
    gDB().CierraRecordset(rs);
    return true;
}

Importe FlujoCuenta::ImporteAbierto() const { return ImporteCobrable - CobradoAntes; }

bool FlujoCuenta::FechaDeVenta(QString& fecha)
{
    fecha.clear();
    auto& db = gDB();
    adodb::Recordset rs;
    db.gCnn.errors().Clear();
    if (!rs.Open(QStringLiteral("SELECT FHOPERATIVA FROM H_MV_HABITACION WHERE IDHABITACION = ") + LitFlujoCuenta(ClaveHabitacion())
                     + QStringLiteral(" AND IDRESERVA = ") + QString::number(NumeroFlujoCuenta(Campo("IdReserva")))
                     + QStringLiteral(" AND ESTADO = 'C'"),
                 &db.gCnn)
             .ok())
        return false;
    if (!rs.EOF()) {
        const QVariant v = rs.Value(0L);
        QDateTime dia = v.toDateTime();
        if (!dia.isValid() && !v.isNull())
            dia = FuncionesGenerales::LeeFecha(v.toString().trimmed());
        if (dia.isValid())
            fecha = dia.date().toString(QStringLiteral("dd/MM/yyyy"));
    }
    return true;
}

// The perception codes of customer `cuenta` (none for an empty account or
// a customer without a row). False when it could not be read.
bool FlujoCuenta::PercepcionesDelCliente(const QString& cuenta)
{
    auto& e = w_.Estado();
    e.mIdPercIB.clear();
    e.mIdPercIVA.clear();
    if (cuenta.isEmpty())
        return true;
    auto& db = gDB();
    adodb::Recordset rs;
    db.gCnn.errors().Clear();
    if (!rs.Open(QStringLiteral("SELECT RETIBR_IdRetencion, RETIVA_IdRetencion FROM ") + e.mTablaClientes
                     + QStringLiteral(" WHERE CODIGO = ") + LitFlujoCuenta(cuenta),
                 &db.gCnn)
             .ok())
        return false;
    if (!rs.EOF()) {
        e.mIdPercIB = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
        e.mIdPercIVA = FuncionesGenerales::ValorTexto(rs.Value(1L)).trimmed();
    }
    return true;
}

// The account's discount into the engine: its percentage and, when it was
// typed as an amount, that amount, which rules.
void FlujoCuenta::DescuentoDeLaCuenta(vouchers::clsTotales& t) const
{
    const auto& e = w_.Estado();
    t.mDescuento = e.mPorcDescuento;
    t.mDescuentoTecleado = e.mDescuentoTecleado;
    t.mDescuentoConIva = e.mDescuentoConIva;
}

// The engine's discount (accepted, or stored) as the account's.
void FlujoCuenta::CuentaTomaDescuento(const vouchers::clsTotales& t)
{
    auto& e = w_.Estado();
    e.mPorcDescuento = t.mDescuento;
    e.mDescuentoTecleado = t.mDescuentoTecleado;
    e.mDescuentoConIva = t.mDescuentoConIva;
}

// The stored amounts of the account's pending voucher into the engine.
void FlujoCuenta::ValoresGuardados(bool cobrando)
{
    auto& db = gDB();
    auto& t = Totales();
    const QString id = IdPendiente();
    const QString reserva = QString::number(NumeroFlujoCuenta(Campo("IdReserva")));
    if (db.ExisteEnTabla(QStringLiteral("H_MV_HABITACION"), reserva, QStringLiteral("IdReserva"), nullptr, 3,
                         QString(), true)) {
        if (generation::LeeImportesGrabados(db, QStringLiteral("PE"), id, t) == generation::LecturaImportes::Leidos) {
            CuentaTomaDescuento(t);
            if (cobrando) {
                // After a conversion, what the source's receipts paid is not
                // charged again.
                ImporteACobrar = CobradoAntes.EsCero() ? t.mTotal : ImporteAbierto();
                t.mTotalCobrado = ImporteACobrar;
                // The charge asks for the stored total, the one the voucher
                // was printed with.
                if (!t.mTotal.EsCero())
                    t.Ventana().pTotalFijo = t.mTotal;
            }
        }
    }
    // The customer's own discount, for an account that has none; an
    // amount typed is one, whatever percentage it stored.
    if (w_.Estado().mPorcDescuento == 0 && w_.Estado().mDescuentoTecleado.EsCero())
        w_.Estado().mPorcDescuento = FuncionesGenerales::TextoAImporte(
                                db.DatosTabla(QStringLiteral("MA_CUENTASADIC"), Campo("CUENTA").trimmed(),
                                              QStringLiteral("Descuento"), QStringLiteral("CODIGO"), 8))
                                .ADouble();
}

// The engine totals the article grid for the account's customer and the
// letter its voucher will be numbered with; with the window, the operator
// sees and accepts the totals, else they are only computed.
void FlujoCuenta::Totaliza(vouchers::clsTotales& t, bool conVentana)
{
    const QString letra = gen_.LetraComprobante();
    const QString condIva = gen_.CondicionIvaCliente();
    const auto& e = w_.Estado();
    // What the fiscal printer cannot take is refused only when the voucher
    // goes to it; a station that prints it through the reports closes it.
    t.mDestinoFiscal = gen_.Fases().ImprimeEnFiscal(gen_);
    // A customer the station's fiscal printer cannot issue the voucher to
    // is refused before the window opens: no total is offered that the
    // voucher would not be issued with.
    if (conVentana && t.mDestinoFiscal) {
        if (const QString rechazo = fiscal::RechazoDelCliente(gen_.Cuenta.TipoComprobante, condIva); !rechazo.isEmpty()) {
            t.Aceptar = false;
            ui::MsgBox(rechazo, ui::vbExclamation, QString());
            return;
        }
    }
    t.Totalizar(nullptr, &Cuenta()->Grilla(), nullptr, condIva, letra, false, false, false, conVentana, QString(),
                QString(), !conVentana, e.mIdPercIB, e.mIdPercIVA, false, QString(), QString(), false);
}

// The totals window of a save, close or charge. Returns whether the operator
// accepted the totals and the save may go on; `salir` is set when a charge's
// collected total does not match (and false is returned).
bool FlujoCuenta::PasoTotales(bool cobrando, bool& salir)
{
    salir = false;
    ValoresGuardados(cobrando);
    porcentajeAntes_ = w_.Estado().mPorcDescuento;
    tecleadoAntes_ = w_.Estado().mDescuentoTecleado;
    conIvaAntes_ = w_.Estado().mDescuentoConIva;
    const bool conPagos = cobrando && !Modelo().ImprimirComanda;
    FacturaContado = conPagos;
    auto& t = Totales();
    t.mNoMostrarMediosDePago = !conPagos;
    t.mEsFacturaContado = FacturaContado;
    t.mImporteFCAnticipo = Importe();
    DescuentoDeLaCuenta(t);
    t.mDescuento1 = t.mDescuento2 = t.mDescuento3 = 0;
    t.mFechaCpte = Campo("FHOPERATIVA");
    t.mOcultarTotales = true;
    t.mTotalCobrarComanda = cobrando ? ImporteACobrar : Importe();
    const Importe cobradoGuardado = t.mTotalCobrado;
    Totaliza(t, true);
    if (t.Aceptar)
        CuentaTomaDescuento(t);
    if (conPagos) {
        if (t.Aceptar && !t.mTienePagos) {
            // No payment rows: the whole total is taken in cash.
            t.mTotalDebitos = t.mTotal;
            t.mTotalCobrado = cobradoGuardado.EsCero() ? t.mTotal : cobradoGuardado;
            t.mTotalCreditos = Importe();
        }
        // The debit of a charge after a conversion is what is still open.
        if (t.Aceptar && !CobradoAntes.EsCero())
            t.mTotalDebitos = ImporteACobrar;
        t.mTienePagos = true;
    } else {
        t.mTotalCobrado = Importe();
        t.mTienePagos = false;
    }
    if (t.Aceptar && FacturaContado && t.mTotalCreditos + t.mTotalCobrado != t.mTotalDebitos) {
        ui::MsgBox(QStringLiteral("Total Cobrado incorrecto -Vuelva a intentarlo"), ui::vbInformation + ui::vbOKOnly,
                   QStringLiteral("Aviso al Operador"));
        salir = true;
    }
    return t.Aceptar && !salir;
}

// --- validation -------------------------------------------------------------------------

bool FlujoCuenta::DatosValidos()
{
    auto* c = Cuenta();
    auto& e = w_.Estado();
    e.mHayError = false;
    auto& campos = w_.Campos();
    // The operating date's check switches the account tab off and on again
    // while it runs; the operator stays on the tab he was on.
    const int pestana = w_.PestanaActual();
    const auto vuelve = qScopeGuard([&] { w_.SeleccionaPestana(pestana); });
    for (int i : campos.Indices()) {
        QLineEdit* caja = campos[i];
        if (!caja)
            continue;
        ValidandoCampos = true;
        c->mRevalidando = true;
        const bool ok = c->CampoValida(caja);
        c->mRevalidando = false;
        ValidandoCampos = false;
        if (!ok || c->mError)
            e.mHayError = true;
        if (e.mHayError)
            break;
    }
    auto& g = Cuenta()->Grilla();
    if (!e.mHayError && !ModGlobal::HayDetalleEnGrillas(nullptr, &g, nullptr)) {
        if (ui::MsgBox(QStringLiteral("Atención!!!, no se han informado datos en el detalle del Comprobante, ¿Es esto Correcto?"),
                       ui::vbYesNo + ui::vbQuestion, QStringLiteral("Aviso al Operador!!!"))
            == ui::vbNo)
            e.mHayError = true;
    }
    // The covers line: labelled with room and waiter, refused without a quantity.
    ValidandoCampos = true;
    const QString cubiertos = e.mArtCubiertos.trimmed();
    if (!cubiertos.isEmpty()) {
        for (int f = 1; f < g.Rows(); ++f) {
            if (g.TextMatrix(f, Col::Codigo).trimmed().compare(cubiertos, Qt::CaseInsensitive) != 0)
                continue;
            if (!FuncionesGenerales::TextoAImporte(g.TextMatrix(f, Col::Cantidad)).EsCero()) {
                g.SetTextMatrix(f, Col::Descripcion, QStringLiteral("Cubiertos Mesa ") + Campo("Mesa").trimmed()
                                                         + QStringLiteral(" / ") + Campo("Mozo").trimmed());
            } else {
                QLabel* total = tab_.total;
                const QString texto = total ? total->text().remove(QStringLiteral("Total:")).trimmed() : QString();
                if (FuncionesGenerales::TextoAImporte(texto) > Importe()) {
                    ui::MsgBox(QStringLiteral("El artículo cubiertos debe tener una cantidad mayor a 0 (Cero)!!!"),
                               ui::vbInformation + ui::vbOKOnly, QStringLiteral("Aviso al Usuario"));
                    e.mHayError = true;
                }
            }
        }
    }
    const QString tc = Modelo().TipoComprobante;
    if (tc.compare(QLatin1String("RM"), Qt::CaseInsensitive) != 0 && Totales().mTotal < Importe()) {
        ui::MsgBox(QStringLiteral("El total del comprobante no puede ser inferior a 0"), ui::vbInformation + ui::vbOKOnly,
                   QStringLiteral("Aviso al Operador!"));
        e.mHayError = true;
    }
    ValidandoCampos = false;
    return !e.mHayError;
}

// --- loading ------------------------------------------------------------------------------

void FlujoCuenta::AsignarDatos(const QString& NroComanda, const QString& idReserva)
{
    auto* c = Cuenta();
    if (!c)
        return;
    auto& db = gDB();
    auto& e = w_.Estado();
    c->LiberaTotales();
    c->Totales().Inicializa();
    Tiempo = QStringLiteral("0 MIn.");
    if (tab_.PreparaGrilla)
        tab_.PreparaGrilla();
    auto& g = c->Grilla();
    g.SetColWidth(Col::FechaCarga, 2200);
    g.SetTextMatrix(0, Col::FechaCarga, QStringLiteral("Fecha Carga"));
    g.SetColWidth(Col::Impuestos, 0);
    TCGenerado.clear();
    IdComprobanteGenerado.clear();

    auto& campos = w_.Campos();
    QString sql;
    const QString tabla = e.mTablaActiva.isEmpty() ? QStringLiteral("H_MV_HABITACION") : e.mTablaActiva;
    if (!NroComanda.trimmed().isEmpty())
        sql = QStringLiteral("Select * from ") + tabla + QStringLiteral(" where Comanda = ") + QString::number(NumeroFlujoCuenta(NroComanda));
    else if (!idReserva.trimmed().isEmpty() && !Campo("Mesa").trimmed().isEmpty())
        sql = QStringLiteral("Select * from ") + tabla + QStringLiteral(" where idhabitacion=")
            + LitFlujoCuenta(ClaveHabitacion()) + QStringLiteral(" AND idReserva = ")
            + QString::number(NumeroFlujoCuenta(idReserva));
    else if (!idReserva.trimmed().isEmpty())
        sql = QStringLiteral("Select * from ") + tabla + QStringLiteral(" where idReserva = ")
            + QString::number(NumeroFlujoCuenta(idReserva));

    adodb::Recordset mov;
    if (!sql.isEmpty())
        db.AbrirRecordset(sql, mov);
    auto& cargada = Modelo().Cargada;
    if (!sql.isEmpty() && mov.State() != adodb::adStateOpen) {
        // The account could not be read: it is no new account (no lodging
        // line, no new times), and a save of the tab finds a stored account
        // changed since this reading and is refused, never written over it.
        adodb::Recordset sinLeer;
        cargada = generation::CuentaGuardada::DeFila(
            ClaveHabitacion(), idReserva.trimmed().isEmpty() ? Campo("IdReserva") : idReserva, false, sinLeer);
        if (!db.Anulado)
            ui::MsgBox(QStringLiteral("No se pudo leer la cuenta de la habitación: vuelva a intentarlo."),
                       ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        return;
    }
    if (sql.isEmpty() || mov.EOF()) {
        if (mov.State() == adodb::adStateOpen)
            db.CierraRecordset(mov);
        // What a save of this new account expects to find stored: nothing.
        // A row already stored for its room and reservation is another
        // account's, which the save refuses to write over.
        cargada = generation::CuentaGuardada::Lee(db, ClaveHabitacion(),
                                                  idReserva.trimmed().isEmpty() ? Campo("IdReserva") : idReserva);
        // The room's stay has its account already: that one is the tab's,
        // never a second account over its row.
        if (cargada && !cargada->Fallo && cargada->Existe && !Campo("Mesa").trimmed().isEmpty() && !cargandoGuardada_) {
            cargandoGuardada_ = true;
            const auto fin = qScopeGuard([this] { cargandoGuardada_ = false; });
            const QString reserva = cargada->Reserva;
            SetCampo("IdReserva", reserva);
            AsignarDatos(QString(), reserva);
            return;
        }
        if (cargada && !cargada->Fallo)
            cargada->Existe = false;
        // A new account is stored with its own times and with its sales
        // reason from its first line.
        Modelo().Nueva = true;
        account::CamposCuenta::TiemposCuentaNueva(campos, ModGlobal::FechaServidor());
        account::CamposCuenta::CompletaMotivo(campos);
        LineaAlojamiento(true, {});
        return;
    }

    // The stored row as loaded, before its lines: a save finds out whether
    // another station changed the account after this moment.
    cargada = generation::CuentaGuardada::Lee(db, mov.Text(QStringLiteral("idHabitacion")),
                                              mov.Text(QStringLiteral("IdReserva")));
    TCGenerado = mov.Text(QStringLiteral("TCG"));
    IdComprobanteGenerado = mov.Text(QStringLiteral("IDCOMPROBANTEG"));
    // Loaded as the server has it: the tab works on it again.
    perdidas_.removeAll(NumeroFlujoCuenta(mov.Text(QStringLiteral("COMANDA"))));
    const QDateTime alta = mov.Value(QStringLiteral("FhAlta")).toDateTime();
    for (const char* nombre : account::campo::Encabezado) {
        const QString campo = QString::fromLatin1(nombre);
        // The operating date is the station's, set at the cash opening: an
        // account carried over from an earlier day does not move it.
        if (campo == QLatin1String(account::campo::Mesa) || campo == QLatin1String(account::campo::FechaOperativa))
            continue;
        if (!mov.HasField(campo))
            continue;
        const QVariant valor = mov.Value(campo);
        QString texto = FuncionesGenerales::ValorTexto(valor);
        if (valor.typeId() == QMetaType::QDateTime || valor.typeId() == QMetaType::QDate) {
            const QDateTime dt = valor.toDateTime();
            texto = dt.time() == QTime(0, 0) && campo.compare(QLatin1String("FhAlta"), Qt::CaseInsensitive) != 0
                ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
        }
        // The tab's box shows the whole opening time.
        if (QLineEdit* caja = campo == QLatin1String(account::campo::FechaAlta) ? campos.Caja(campo) : nullptr)
            caja->setMaxLength(qMax(caja->maxLength(), static_cast<int>(texto.size())));
        Modelo().SetCampo(campo, texto);
    }
    SetCampo("Mesa", mov.Text(QStringLiteral("idHabitacion")).trimmed());
    if (alta.isValid()) {
        const QDateTime ahora = ModGlobal::FechaServidor();
        const qint64 minutos = (ahora.toSecsSinceEpoch() / 60) - (alta.toSecsSinceEpoch() / 60);
        Tiempo = QString::number(minutos) + QStringLiteral(" Min.");
    }
    if (QLineEdit* mesa = campos.Caja(QStringLiteral("Mesa")))
        mesa->setEnabled(false);
    const QString idPendiente = mov.Text(QStringLiteral("IdComprobante")).trimmed();
    db.CierraRecordset(mov);

    adodb::Recordset cpte;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = ")
                          + LitFlujoCuenta(idPendiente),
                      cpte);
    Cuenta()->mTotalCerrado = Importe();
    if (cpte.State() != adodb::adStateOpen || cpte.EOF()) {
        if (cpte.State() == adodb::adStateOpen)
            db.CierraRecordset(cpte);
        MuestraTotal();
        return;
    }
    w_.Estado().mPorcDescuento = cpte.Value(QStringLiteral("PORCDESCUENTO1")).toDouble();
    w_.Estado().mDescuentoTecleado =
        FuncionesGenerales::TextoAImporte(FuncionesGenerales::ValorTexto(cpte.Value(QStringLiteral("DESCUENTOTECLEADO"))));
    w_.Estado().mDescuentoConIva =
        !w_.Estado().mDescuentoTecleado.EsCero() && cpte.Value(QStringLiteral("DESCUENTOCONIVA")).toBool();
    Cuenta()->mTotalCerrado = FuncionesGenerales::TextoAImporte(cpte.Text(QStringLiteral("Importe")));
    if (Campo("IdMotivoVta").trimmed().isEmpty())
        SetCampo("IdMotivoVta", cpte.Text(QStringLiteral("IdMotivocpraVta")).trimmed());
    // The pending voucher's waiter is the account's (the room row follows it).
    if (const QString mozo = cpte.Text(QStringLiteral("IdVendedor")).trimmed(); !mozo.isEmpty())
        SetCampo("Mozo", mozo);
    Marca(controlwindow::Opcion::SinDetallarVenta,
          cpte.Text(QStringLiteral("Modelo")).trimmed().compare(QLatin1String("SIN DETALLE"), Qt::CaseInsensitive) == 0);
    NombreMozo = db.DatosTabla(QStringLiteral("V_TA_VENDEDORES"), Campo("Mozo").trimmed(), QStringLiteral("NOMBRE"),
                               QStringLiteral("IDVENDEDOR"), 8, QString(), true);
    // The loaded account's waiter has proved the password already.
    if (auto* cc = tab_.campos) {
        if (cc->Enlaces().MuestraMozo)
            cc->Enlaces().MuestraMozo(NombreMozo);
        cc->mPassMozo = Campo("Mozo").trimmed();
    }
    auto& cliente = Cuenta()->Modelo().Cliente;
    cliente.Cuenta = cpte.Text(QStringLiteral("Cuenta"));
    // The customer's perceptions come with the stored account, as when its
    // customer was typed: its close and charge bear them. A customer that
    // could not be read leaves the account as not read: a save of the tab
    // is refused.
    if (!PercepcionesDelCliente(cliente.Cuenta.trimmed())) {
        adodb::Recordset sinLeer;
        cargada = generation::CuentaGuardada::DeFila(ClaveHabitacion(), Campo("IdReserva"), false, sinLeer);
        ui::MsgBox(QStringLiteral("No se pudo leer el cliente ") + cliente.Cuenta.trimmed()
                       + QStringLiteral(" de la cuenta: vuelva a intentarlo."),
                   ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
    }
    // The room row keeps the customer the account was opened with; the
    // pending voucher follows every change of it.
    if (!cliente.Cuenta.trimmed().isEmpty())
        SetCampo("CUENTA", cliente.Cuenta.trimmed());
    cliente.Nombre = cpte.Text(QStringLiteral("Nombre"));
    cliente.Domicilio = cpte.Text(QStringLiteral("Domicilio")).trimmed();
    cliente.Localidad = cpte.Text(QStringLiteral("Localidad")).trimmed();
    cliente.IdProvincia = cpte.Text(QStringLiteral("idprovincia")).trimmed();
    cliente.CodigoPostal = cpte.Text(QStringLiteral("CODIGOPOSTAL")).trimmed();
    cliente.DocumentoTipo = cpte.Text(QStringLiteral("documentotipo"));
    cliente.DocumentoNumero = cpte.Text(QStringLiteral("DOCUMENTONUMERO")).trimmed();
    const QString consumidorFinal = ModGlobal::Cfg(QStringLiteral("CUENTACONSUNMIDORFINAL")).trimmed();
    const bool eventual = Modelo().ClienteEventual;
    if (!(eventual && cliente.Cuenta.trimmed().compare(consumidorFinal, Qt::CaseInsensitive) == 0))
        cliente.CondicionIva = cpte.Text(QStringLiteral("CondicionIva"));
    const QString condIva = cpte.Text(QStringLiteral("CondicionIva"));
    db.CierraRecordset(cpte);
    // The customer's name beside its code is the stored customer's.
    if (auto* cc = tab_.campos; cc && cc->Enlaces().MuestraCliente && !cliente.Cuenta.trimmed().isEmpty())
        cc->Enlaces().MuestraCliente(cliente.Nombre.trimmed());
    // The voucher type follows the stored customer as its saves do: a
    // registered taxpayer's ticket is a ticket-invoice.
    if (const QString tipo = generation::GeneracionComprobante::TipoParaCondicion(Modelo().TipoComprobante, condIva);
        tipo != Modelo().TipoComprobante) {
        Modelo().TipoComprobante = tipo;
        account::MuestraTipo(tab_.tipo, Modelo());
    }

    // A refused close took it off the tab: the type the operator chose.
    TomaTipoGuardado(NumeroFlujoCuenta(Campo("COMANDA")));
    CargaLineas(idPendiente, condIva);
    const QString estado = db.DatosTabla(QStringLiteral("H_MV_HABITACION"), ClaveHabitacion(), QStringLiteral("ESTADO"),
                                         QStringLiteral("IdHabitacion"), 8,
                                         QStringLiteral(" IDRESERVA=") + QString::number(NumeroFlujoCuenta(Campo("IdReserva"))), true);
    Cuenta()->mMesaCerrada = estado.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0;
    // A closed account is charged as it was closed: a lodging line added now
    // could not be saved (the save refuses a closed account).
    if (!Cuenta()->mMesaCerrada) {
        QStringList articulos;
        for (int f = 1; f < g.Rows(); ++f)
            articulos << g.TextMatrix(f, Col::Codigo).trimmed();
        LineaAlojamiento(false, articulos);
    }

    // A pre-invoiced room shows its pre-invoice button in light orange.
    if (QPushButton* pre = tab_.preFactura)
        pre->setStyleSheet(estado.compare(QLatin1String("H"), Qt::CaseInsensitive) == 0 ? kNaranjaFlujoCuenta : QString());
    MuestraTotal();
}

// The stored lines of the pending voucher into the article grid, one row each.
void FlujoCuenta::CargaLineas(const QString& idComprobante, const QString& condIva)
{
    auto& db = gDB();
    auto& g = Cuenta()->Grilla();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = ")
                          + LitFlujoCuenta(idComprobante) + QStringLiteral(" ORDER BY ID"),
                      rs);
    if (rs.State() != adodb::adStateOpen)
        return;
    const bool letraB = ast::LetraDeVenta(condIva) == QLatin1String("B");
    bool primera = true;
    const int desde = g.Rows() - 1;
    while (!rs.EOF()) {
        if (!primera)
            g.SetRows(g.Rows() + 1);
        primera = false;
        const int f = g.Rows() - 1;
        const auto t = [&](const char* c) { return rs.Text(QString::fromLatin1(c)).trimmed(); };
        const auto pon = [&](int col, const QString& valor) { g.SetTextMatrix(f, col, valor); };
        const bool exento = rs.Value(QStringLiteral("Exento")).toBool();
        pon(Col::Codigo, t("Idarticulo"));
        pon(Col::Descripcion, t("Descripcion"));
        pon(Col::UD, t("IdUnidad"));
        pon(Col::UnidadOculta, t("IdUnidad"));
        pon(Col::Cantidad, t("Cantidad"));
        pon(Col::UDEquiv, t("IdUnidadBase"));
        pon(Col::CantEquiv, t("CantidadUD"));
        // A line sold in another unit than its article's gets its base unit
        // and coefficient back, so that it bills and moves what it did; a
        // line with its own deposit, the deposit its lots were picked in.
        vouchers::RestauraUnidades(g, f, t("IdUnidadBase"), rs.Value(QStringLiteral("Equiv_UDBase")).toDouble(),
                                   rs.Value(QStringLiteral("CantidadUD")).toDouble(),
                                   rs.Value(QStringLiteral("Cantidad")).toDouble());
        pon(Col::Deposito, t("IdDeposito"));
        pon(Col::CantidadPreparada, t("Cantidadpreparada"));
        pon(Col::Importe, Monto(t("Importe")));
        pon(Col::PrecioOld, Monto(t("precioold")));
        if (!exento && letraB)
            pon(Col::AuxPrecioConIVA, Monto(t("Importe")));
        pon(Col::PorcDto, Monto(t("PorcDto")));
        pon(Col::ControladoPor, t("ControladoPor"));
        pon(Col::AuxPrecioSinIVA, t("Importe_S_IVA"));
        pon(Col::Impuestos, Monto(t("Impuestos")));
        pon(Col::Total, Monto(t("Total")));
        vouchers::RestauraLotes(g, f, t("Nro_Lote"), t("Nro_Serie"), t("Sustituto_de"));
        pon(Col::AuxEsExento, exento ? QStringLiteral("-1") : QStringLiteral("0"));
        // The line total with its internal taxes.
        const double q = FuncionesGenerales::TextoAImporte(g.TextMatrix(f, Col::Cantidad)).ADouble();
        const Importe imp = FuncionesGenerales::TextoAImporte(g.TextMatrix(f, Col::Impuestos));
        const Importe tot = FuncionesGenerales::TextoAImporte(g.TextMatrix(f, Col::Total));
        const Importe s = tot + Importe::DeDouble(q * imp.ADouble());
        pon(Col::TotalMostrado, Monto(s.TextoPlano()));
        pon(Col::Costo, t("Costo"));
        pon(Col::AuxTasaIVA, t("AlicIVA"));
        pon(Col::AuxRestoPorAplicar, t("Cantidad"));
        rs.MoveNext();
    }
    db.CierraRecordset(rs);
    // The lines whose articles ask for lots or serial numbers, as order
    // entry marked them.
    vouchers::MarcaArticulosConLotes(db, g, desde, g.Rows() - 1);
}

// Makes sure the account carries the lodging line of its room's type.
void FlujoCuenta::LineaAlojamiento(bool nueva, const QStringList& articulos)
{
    const QString tipo = gDB().DatosTabla(QStringLiteral("H_MA_HABITACIONES"), Campo("Mesa").trimmed(),
                                          QStringLiteral("IdTipo"), QStringLiteral("IdHabitacion"), 8, QString(), true);
    const QString codigo = QStringLiteral("HAB_") + tipo.trimmed();
    const bool existe = gDB().ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), codigo, QStringLiteral("IDARTICULO"),
                                            nullptr, 8, QString(), true);
    if (nueva) {
        if (existe) {
            EntraArticulo(codigo);
            Marca(controlwindow::Opcion::SinDetallarVenta, false);
            MuestraTotal();
            return;
        }
        if (codigo.trimmed() == QLatin1String("HAB_"))
            ui::MsgBox(QStringLiteral("Debe informar el tipo de habitación para la habtiación ")
                           + ModGlobal::NumeroHabitacion(Campo("Mesa"))
                           + QStringLiteral(" para poder facturar. No podra continuar."),
                       ui::vbInformation + ui::vbOKOnly, QStringLiteral("Aviso"));
        else
            ui::MsgBox(QStringLiteral("No existe el articulo para el tipo de habitacion informado."),
                       ui::vbInformation + ui::vbOKOnly, QStringLiteral("Aviso"));
        w_.SeleccionaPestana(controlwindow::TabHabitacion);
        return;
    }
    if (tipo.trimmed().isEmpty() || !existe)
        return;
    for (const QString& a : articulos)
        if (a.compare(codigo, Qt::CaseInsensitive) == 0)
            return;
    EntraArticulo(codigo);
}

// An article code typed into the last row's code cell and confirmed, as the
// operator does: order entry fills, prices and saves the line.
void FlujoCuenta::EntraArticulo(const QString& codigo)
{
    auto* c = Cuenta();
    auto& g = c->Grilla();
    if (!g.TextMatrix(g.Rows() - 1, Col::Codigo).trimmed().isEmpty())
        g.SetRows(g.Rows() + 1);
    const int f = g.Rows() - 1;
    g.SetTextMatrix(f, Col::Codigo, codigo);
    g.MueveA(f, Col::Codigo);
    QLineEdit* editor = tab_.editor;
    if (!editor)
        return;
    c->Cmn().TextPropiedades(editor, Col::Codigo);
    editor->setText(codigo);
    w_.Estado().mHayError = false;
    if (c->CampoValida(editor)) {
        g.SetTextMatrix(f, Col::Codigo, editor->text());
        c->EditKeyCode(13);
    }
    editor->hide();
}

// The covers line: the configured covers article with the number of covers
// of the room's table, once per account.
void FlujoCuenta::AgregarCubiertos()
{
    const QString codigo =
        FuncionesGenerales::FormateaClave(ModGlobal::Cfg(QStringLiteral("TRUF_ArtCubiertos")), 25).trimmed();
    if (codigo.isEmpty())
        return;
    auto& g = Cuenta()->Grilla();
    for (int f = 1; f < g.Rows(); ++f)
        if (g.TextMatrix(f, Col::Codigo).trimmed().compare(codigo, Qt::CaseInsensitive) == 0)
            return;
    if (!gDB().ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), codigo, QStringLiteral("IDARTICULO"), nullptr, 8,
                             QString(), true))
        return;
    if (Campo("IdMotivoVta").trimmed().isEmpty())
        SetCampo("IdMotivoVta", ModGlobal::Cfg(QStringLiteral("MotivoVentasDefault")));
    EntraArticulo(codigo);
    // The count is written as it stands: the operator gave it with the table's data.
    const QString cantidad = Modelo().Cubiertos;
    g.SetTextMatrix(g.Rows() - 1, Col::Cantidad,
                    cantidad.isEmpty() ? ModGlobal::Cfg(QStringLiteral("TRUF_CubiertosCant")) : cantidad);
}

void FlujoCuenta::MuestraTotal()
{
    Cuenta()->TotalizarRapido();
}

QString FlujoCuenta::IdPendiente()
{
    return comun::IdPendiente(Campo("COMANDA"));
}

// --- buttons of the tab ------------------------------------------------------------------------

bool FlujoCuenta::CambiaEstado(const QString& sql)
{
    gDB().gCnn.errors().Clear();
    gDB().EjecutaConsultaSQL(sql);
    return !InformaError();
}

void FlujoCuenta::Cerrar(bool cobrar)
{
    Marca(controlwindow::Opcion::CerrarYCobrar, cobrar);  // the box's change stores the option
    const QString hab = ClaveHabitacion();
    const QString reserva = QString::number(NumeroFlujoCuenta(Campo("IdReserva")));
    const QString donde = QStringLiteral(" WHERE IDHABITACION=") + LitFlujoCuenta(hab)
        + QStringLiteral(" AND IDRESERVA=") + reserva;
    const QString estado = gDB().DatosTabla(QStringLiteral("H_MV_HABITACION"), hab, QStringLiteral("ESTADO"),
                                            QStringLiteral("IdHabitacion"), 8,
                                            QStringLiteral(" IDRESERVA=") + reserva, true);
    bool reabierta = false;
    if (estado.compare(QLatin1String("H"), Qt::CaseInsensitive) == 0)
        reabierta = CambiaEstado(QStringLiteral("UPDATE H_MV_HABITACION SET ESTADO='A'") + donde);
    if (QLineEdit* mesa = w_.Campos().Caja(QStringLiteral("Mesa")))
        Cuenta()->CampoValida(mesa);
    gen_.ConfirmaCondicionVenta();
    // A cell still being typed is confirmed first.
    if (Cuenta()->mEdicionPendiente)
        Cuenta()->txtEdit2_Validate();
    UtilBel1_Click(QStringLiteral("CERRARMESA"));
    const bool grabado = Grabado();
    // A close refused because a lot holds less than the account takes from
    // it keeps the account on the tab: the operator picks that line's lots
    // again.
    const int sinStock = grabado ? 0 : gen_.LineaLoteSinStock;
    // A recipe's input the account's deposit does not hold: the operator
    // agreed to move the account to the deposit that does. The account's
    // deposit box takes it as its own case does (the lines follow it), the
    // account is stored so and stays on the tab; the next close takes the
    // inputs there.
    const QString deposito = grabado ? QString() : gen_.DepositoConInsumos;
    bool movida = false;
    if (QLineEdit* caja = deposito.isEmpty() ? nullptr : w_.Campos().Caja(QStringLiteral("IdDeposito"))) {
        const QString anterior = caja->text();
        caja->setText(deposito);
        movida = Cuenta()->CampoValida(caja);
        if (movida)
            Cuenta()->GrabarModificacion();
        else
            caja->setText(anterior);
    }
    const QString comanda = Campo("COMANDA").trimmed();
    const qint64 numero = NumeroFlujoCuenta(comanda);
    if (grabado)
        tiposElegidos_.remove(numero);
    // A close refused after another discount was accepted in its totals
    // window: the account is stored with it, so that the next close starts
    // from it.
    if (!grabado && descuentoAceptado_ && sinStock == 0 && !movida && numero > 0 && !perdidas_.contains(numero))
        GuardaDescuentoAceptado();
    descuentoAceptado_ = false;
    if (cobrar && (grabado || !reabierta) && sinStock == 0 && !movida) {
        // A refused close that takes the account off the tab keeps its
        // voucher type for it (its customer, discount and lines are stored
        // with it), and the status bar says so: the next close of the
        // account is of the type the operator chose, never a ticket unseen.
        QString aviso;
        if (!grabado && numero > 0 && !w_.Estado().mRequiereMozo && !perdidas_.contains(numero)) {
            const QString tipo = tab_.tipo ? tab_.tipo->currentText() : Modelo().TipoComprobante;
            tiposElegidos_.insert(numero, tipo);
            aviso = QStringLiteral("No se cerró la cuenta de la habitación ") + ModGlobal::NumeroHabitacion(gDB(), hab)
                + QStringLiteral(": volvió al cuadro y conserva su comprobante (") + tipo.simplified()
                + QStringLiteral("), su cliente, su descuento y sus líneas para el próximo cierre.");
        }
        Modelo().ClienteEventual = false;
        if (!w_.Estado().mRequiereMozo)
            CmdNuevo_Click();
        if (!aviso.isEmpty())
            w_.Avisa(aviso);
    } else if (!grabado && reabierta) {
        CambiaEstado(QStringLiteral("UPDATE H_MV_HABITACION SET ESTADO='H'") + donde);
    }
    if (tab_.Botonera)
        tab_.Botonera(false);
    // Back to that line's lot window, as Enter on its quantity opens it: what
    // the operator picks there is saved with the line, as any pick is. A
    // converted voucher's lines are no account's to save: the window opens
    // on the line's lots at once, and the conversion closes again on what
    // is picked.
    auto& g = Cuenta()->Grilla();
    LotesElegidosDeNuevo = false;
    if (sinStock > 0 && sinStock < g.Rows() && Modelo().ConvirtiendoCpte) {
        g.MueveA(sinStock, Col::Cantidad);
        const auto picks = [&] {
            return g.TextMatrix(sinStock, Col::AuxNroLote) + g.TextMatrix(sinStock, Col::AuxNroSerie);
        };
        const QString antes = picks();
        LotesElegidosDeNuevo = Cuenta()->TomaLotesDeNuevo(sinStock) && picks() != antes;
    } else if (sinStock > 0 && sinStock < g.Rows() && tab_.editor) {
        g.MueveA(sinStock, Col::Cantidad);
        tab_.editor->Abrir(13);
        if (tab_.editor->Abierto() && Cuenta()->Enlaces().ConfirmaEditor)
            Cuenta()->Enlaces().ConfirmaEditor();
    }
}

void FlujoCuenta::GuardaDescuentoAceptado()
{
    gen_.Grabado = false;
    ImporteACobrar = Importe();
    Totales().mTienePagos = false;
    GrabarModi(true);
    Procesando = false;
}

void FlujoCuenta::TomaTipoGuardado(qint64 comanda)
{
    const auto it = tiposElegidos_.constFind(comanda);
    if (it == tiposElegidos_.cend())
        return;
    const QString tipo = *it;
    tiposElegidos_.erase(it);
    if (tab_.tipo) {
        if (const int i = tab_.tipo->findText(tipo); i >= 0)
            tab_.tipo->setCurrentIndex(i);
    } else {
        Modelo().TipoComprobante = tipo;
    }
}

void FlujoCuenta::CmdCerrarMesa_Click() { Cerrar(true); }

void FlujoCuenta::CmdCerrarMesaSinCobrar_Click() { Cerrar(false); }

void FlujoCuenta::CmdCobrar_Click()
{
    const QString fecha = Campo("FHOPERATIVA");
    // The account on the tab, when the tab holds one and it is closed, is
    // the one charged. A room typed and refused (its room waits to be
    // released) loads no account: the tab holds none, and the charge is
    // chosen from the list.
    const QString comanda = Campo("COMANDA").trimmed();
    const QString estado = comanda.isEmpty()
        ? QString()
        : gDB().DatosTabla(QStringLiteral("H_MV_HABITACION"), QString::number(NumeroFlujoCuenta(comanda)), QStringLiteral("ESTADO"),
                           QStringLiteral("COMANDA"), 3);
    if (estado.trimmed().compare(QLatin1String("C"), Qt::CaseInsensitive) == 0) {
        const QString mesa = Campo("Mesa");
        w_.Inicializa();
        SetCampo("Mesa", mesa);
        AsignarDatos(comanda, QString());
        UtilBel1_Click(QStringLiteral("COBRAR"));
    } else {
        // The list names each account by its own internal number: a
        // reservation may hold several rooms, and every walk-in account has
        // reservation 0.
        const QString elegida = EligeCuentaACobrar
            // The room first by the number on its door; the code stays beside it.
            ? EligeCuentaACobrar(QStringLiteral("SELECT (SELECT h.Nombre FROM H_MA_HABITACIONES h WHERE h.IdHabitacion = "
                                                "H_MV_HABITACION.IdHabitacion) AS Habitacion, IdHabitacion, TOTAL,  MOZO, "
                                                "fhoperativa, COMANDA,Observaciones, idreserva  FROM H_MV_HABITACION WHERE "
                                                "ESTADO = 'C' AND (COBRADO = 0) AND TOTAL > 0  ORDER BY comanda"))
            : QString();
        if (!elegida.trimmed().isEmpty()) {
            w_.Inicializa();
            SetCampo("Mesa", QString());
            AsignarDatos(elegida.trimmed(), QString());
            UtilBel1_Click(QStringLiteral("COBRAR"));
        }
    }
    SetCampo("FHOPERATIVA", fecha);
    if (tab_.Botonera)
        tab_.Botonera(false);
}

void FlujoCuenta::cmdImprimir_Click()
{
    if (QLineEdit* mesa = w_.Campos().Caja(QStringLiteral("Mesa")))
        Cuenta()->CampoValida(mesa);
    Marca(controlwindow::Opcion::Comanda, true);
    UtilBel1_Click(QStringLiteral("GRABAR"));
    Marca(controlwindow::Opcion::Comanda, false);
    if (Grabado()) {
        const QString id = IdPendiente();
        gDB().gCnn.errors().Clear();
        gDB().EjecutaConsultaSQL(QStringLiteral("UPDATE V_MV_CPTE SET FECHAENTCPTE=")
                                 + FuncionesGenerales::FechaSQL(ModGlobal::FechaServidor())
                                 + QStringLiteral(" WHERE TC='PE' AND IDCOMPROBANTE=") + LitFlujoCuenta(id));
        if (!InformaError())
            gDB().EjecutaConsultaSQL(QStringLiteral("UPDATE V_MV_COMANDA SET ESTADO='H' WHERE MESA=")
                                     + LitFlujoCuenta(FuncionesGenerales::FormateaClave(Campo("Mesa").trimmed(), 6)));
        InformaError();
        if (QPushButton* pre = tab_.preFactura)
            pre->setStyleSheet(kNaranjaFlujoCuenta);
    }
    if (tab_.Botonera)
        tab_.Botonera(false);
}

void FlujoCuenta::CmdNuevo_Click()
{
    LimpiaCuenta();
    w_.DetalleOn(false);
    cmdExit_Click();
}

void FlujoCuenta::cmdExit_Click()
{
    auto& g = Cuenta()->Grilla();
    const QString comanda = Campo("COMANDA").trimmed();
    if (g.Rows() > 1 && g.TextMatrix(1, Col::Codigo).trimmed().isEmpty() && !comanda.isEmpty()) {
        gDB().gCnn.errors().Clear();
        gDB().EjecutaConsultaSQL(QStringLiteral("UPDATE V_MV_Comanda SET MOZO='' WHERE COMANDA=")
                                 + QString::number(NumeroFlujoCuenta(comanda)));
        InformaError();
    }
    auto& c = startup::ctx();
    c.gValidarAlSalir = false;
    w_.SeleccionaPestana(controlwindow::TabCuadro);
    c.gValidarAlSalir = true;
}

// --- automatic save, option, restart ----------------------------------------------------------------

void FlujoCuenta::GrabarModificacion()
{
    if (ValidandoCampos)
        return;
    if (Cuenta()->mMesaCerrada)
        return;
    auto& g = Cuenta()->Grilla();
    const int col = g.Col(), fila = g.Row();
    UtilBel1_Click(QStringLiteral("GRABAR_MODI"));
    if (col < g.Cols())
        g.SetCol(col);
    if (fila < g.Rows())
        g.SetRow(fila);
}

void FlujoCuenta::ChkCerraryCobrar_Click()
{
    ModGlobal::GrabaCfg(QStringLiteral("TRUF_CERRARYCOBRAR"),
                        Marcado(controlwindow::Opcion::CerrarYCobrar) ? QStringLiteral("SI") : QStringLiteral("NO"), QString(), false,
                        QStringLiteral("DATOS"));
}

bool FlujoCuenta::Autollamada()
{
    // Work still open on the connection is rolled back, never committed by
    // the restart: every save ends its own transaction.
    auto& db = gDB();
    for (int i = 0; i < 32 && db.gCnn.TransactionLevel() > 0; ++i)
        db.gCnn.RollbackTrans();
    QString error;
    if (!ModGlobal::ReiniciaSistema(&error)) {
        ui::MsgBox(QStringLiteral("No se pudo reiniciar el sistema: ") + error
                       + QStringLiteral("\r\nEl programa sigue en uso."),
                   ui::vbExclamation + ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
        return false;
    }
    return true;
}

// --- internal number --------------------------------------------------------------------------------

qint64 FlujoCuenta::UltimaComanda() { return gen_.ReservaComanda(); }

QDate FlujoCuenta::UltimaFecha()
{
    const QDateTime fh = QDateTime::fromString(
        gDB().DatosTabla(QStringLiteral("V_MV_CPTE"), QStringLiteral("PE"), QStringLiteral("max(fecha)"), QStringLiteral("tc"), 8),
        Qt::ISODate);
    return fh.isValid() ? fh.date() : ModGlobal::FechaServidor().date();
}

// The room field of a new account: a free room starts a new account with
// the next internal number; a reserved or occupied one loads the account of
// its active reservation.
void FlujoCuenta::ReservaDeHabitacion(const QString& valor)
{
    const QString hab = FuncionesGenerales::FormateaClave(valor, 4);
    const QString fecha = Campo("FHOPERATIVA").trimmed();
    const QString estado = modHotel::ObtieneEstadoHabitacion(hab, fecha).trimmed().toUpper();
    QString reserva;
    if (estado == QLatin1String("R") || estado == QLatin1String("RP") || estado == QLatin1String("OC"))
        modHotel::ReservaActivaHabitacion(hab, fecha, reserva);
    if (reserva.trimmed().isEmpty()) {
        // The room's open account, when it has one; else a new account.
        const std::optional<QString> abierta = account::CamposCuenta::CuentaAbierta(hab);
        if (!abierta) {
            ui::MsgBox(QStringLiteral("No se pudo leer la cuenta de la habitación: vuelva a intentarlo."),
                       ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
            return;
        }
        const QString mesa = Campo("Mesa");
        w_.Inicializa();
        SetCampo("Mesa", mesa);
        SetCampo("FHOPERATIVA", fecha);
        SetCampo("IdReserva", QStringLiteral("0"));
        SetCampo("COMANDA", abierta->isEmpty() ? QString::number(UltimaComanda()) : *abierta);
        AsignarDatos(Campo("COMANDA"), QString());
    } else {
        SetCampo("COMANDA", QString());
        SetCampo("IdReserva", reserva);
        AsignarDatos(QString(), reserva);
    }
    w_.DetalleOn(true);
}

// --- installation -----------------------------------------------------------------------------------

FlujoCuenta& InstalaFlujo(controlwindow::Anfitrion& ventana, account::TabCuenta& cuenta,
                          generation::GeneracionComprobante& generacion)
{
    if (FlujoCuenta* hecho = FlujoDe(ventana))
        return *hecho;
    auto* f = new FlujoCuenta(ventana, cuenta, generacion);
    using controlwindow::Comando;
    using controlwindow::TeclaBarra;
    for (int i = 0; i < static_cast<int>(TeclaBarra::Cantidad); ++i) {
        const QString key = controlwindow::TextoTecla(static_cast<TeclaBarra>(i));
        ventana.Registra(static_cast<TeclaBarra>(i), [f, key] { f->UtilBel1_Click(key); });
    }
    const std::pair<Comando, void (FlujoCuenta::*)()> botones[] = {
        {Comando::CerrarYCobrar, &FlujoCuenta::CmdCerrarMesa_Click},
        {Comando::CerrarYFacturar, &FlujoCuenta::CmdCerrarMesaSinCobrar_Click},
        {Comando::Cobrar, &FlujoCuenta::CmdCobrar_Click},
        {Comando::PreFactura, &FlujoCuenta::cmdImprimir_Click},
        {Comando::NuevaCuenta, &FlujoCuenta::CmdNuevo_Click},
        {Comando::SalirCuenta, &FlujoCuenta::cmdExit_Click},
    };
    for (const auto& [comando, accion] : botones)
        ventana.Registra(comando, [f, accion = accion] { (f->*accion)(); });
    ventana.Registra(controlwindow::Opcion::CerrarYCobrar, [f] { f->ChkCerraryCobrar_Click(); });
    // The account's automatic save after an edit, and the save after a
    // deleted line.
    if (account::CuentaHabitacion* c = cuenta.cuenta) {
        c->Enlaces().GrabaCuenta = [f] { f->UtilBel1_Click(QStringLiteral("GRABAR_MODI")); };
        c->Enlaces().GrabaCuentaCompleta = [f] { f->UtilBel1_Click(QStringLiteral("GRABAR")); };
    }
    // The room field's case loads accounts through this loader, and a new
    // account's number is handed out once.
    if (auto* campos = cuenta.campos) {
        campos->Servicios().AsignarDatos = [f](const QString& comanda, const QString& reserva) {
            f->AsignarDatos(comanda, reserva);
        };
        campos->Servicios().UltimaComanda = [f] { return f->UltimaComanda(); };
        campos->Servicios().AgregarCubiertos = [f] { f->AgregarCubiertos(); };
    }
    // The room field loads the room's account, unless another part of the
    // account already validates it.
    if (auto* c = cuenta.cuenta; c && !c->TieneCaso(QStringLiteral("MESA")))
        c->RegistraCaso(QStringLiteral("MESA"), [f](const QString& valor, QObject*) {
            if (!f->ValidandoCampos && !valor.isEmpty())
                f->ReservaDeHabitacion(valor);
        });
    InstalaComandos(ventana, cuenta, generacion);
    return *f;
}

FlujoCuenta* FlujoDe(const controlwindow::Anfitrion& ventana)
{
    return Flujos().value(&ventana);
}

}  // namespace workflow
