#include "app/subsistemas.h"

#include "app/instalapaginas.h"

#include "account/camposcuenta.h"
#include "account/cuentahabitacion.h"
#include "account/instalacuenta.h"
#include "app/instalacaja.h"
#include "app/instalalatido.h"
#include "app/instalaconversion.h"
#include "controlwindow/config/instalaconfiguracion.h"
#include "controlwindow/frmcrtolhotel.h"
#include "database/db_dll.h"
#include "drilldown/instala.h"
#include "fiscal/prnfiscal.h"
#include "fiscal/rt_prnfiscalh.h"
#include "generation/fasescierre.h"
#include "generation/instalageneracion.h"
#include "generation/pendientefiscal.h"
#include "generation/servicioscierre.h"
#include "lookup/clscons3.h"
#include "mail/imp_recibos.h"
#include "mail/verificaemail.h"
#include "printing/auxiliarcomprobantes.h"
#include "payments/totalesventas.h"
#include "printing/imprimircomprobante.h"
#include "printing/instalaimpresion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/report/dll_print.h"
#include "rooms/cuadrohabitaciones.h"
#include "rooms/instalacuadro.h"
#include "rooms/vistacuadrohabitaciones.h"
#include "rooms/instalareservas.h"
#include "rooms/modhotel.h"
#include "rooms/serviciosreservas.h"
#include "startup/modglobal.h"
#include "tables/dialogs/frmdatosmesascomanda.h"
#include "tables/dialogs/instalamesas.h"
#include "taxpayer/padronafip.h"
#include "vouchers/artalta.h"
#include "vouchers/clstotales.h"
#include "vouchers/ventanatotales.h"
#include "workflow/comandoscuenta.h"
#include "workflow/cuentassincobrar.h"
#include "workflow/flujocuenta.h"

#include <QLineEdit>
#include <memory>

namespace {

// The room accounts: the process line of the account tab speaks of the
// account on it; the program does not end on closed accounts left unpaid
// without asking.
class CuentasCerradas final : public controlwindow::ContribucionPestana {
public:
    CuentasCerradas(controlwindow::Anfitrion& w, workflow::ComandosCuenta& comandos) : w_(w), comandos_(comandos) {}
    controlwindow::Pestana Lugar() const override { return controlwindow::TabHabitacion; }
    QWidget* Panel() override { return nullptr; }
    void Reinicia() override { comandos_.Reinicia(); }
    bool PermiteSalir() override
    {
        return workflow::ConfirmaSalidaSinCobrar(w_.Campos().Texto(QStringLiteral("FHOPERATIVA")));
    }

private:
    controlwindow::Anfitrion& w_;
    workflow::ComandosCuenta& comandos_;
};

// The station's claims on the fiscal vouchers it prints: a station that
// stops lets them go as its window unloads, on its connection still open
// (the database object goes right after), so that its lease is removed and
// no other station waits for it to lapse.
class EstacionEnMarcha final : public controlwindow::ContribucionPestana {
public:
    controlwindow::Pestana Lugar() const override { return controlwindow::TabHabitacion; }
    QWidget* Panel() override { return nullptr; }
    void Descarga() override { generation::SueltaEstacionFiscal(gDB()); }
};

// The table dialogs: the waiter, the destination room, the table data (a
// station may ask it of each new account). The split, table-booking and
// waiter buttons stay hidden on the account tab; their dialogs are plugged
// in all the same.
void InstalaMesas(controlwindow::FrmCrtolHotel& ventana)
{
    account::CamposCuenta* campos = account::CamposDe(ventana);
    tables::EnlacesReserva reservas;
    reservas.FechaOperativa = [&ventana] { return ventana.txtfields().Texto(QStringLiteral("FHOPERATIVA")); };
    reservas.UltimaComanda = [] { return account::CamposCuenta::UltimaComandaGuardada(); };
    reservas.RecargaCuadro = [&ventana] { ventana.Ejecuta(controlwindow::Comando::CargarCuadro); };
    reservas.AbreMesa = [&ventana, recarga = reservas.RecargaCuadro](const QString& mesa, const QString& comanda,
                                                                    const QString& observaciones) {
        auto& cajas = ventana.txtfields();
        cajas.SetTexto(QStringLiteral("Mesa"), mesa);
        cajas.SetTexto(QStringLiteral("COMANDA"), comanda);
        cajas.SetTexto(QStringLiteral("OBSERVACIONES"), observaciones);
        ventana.ValidaCampo(QStringLiteral("Mesa"));
        recarga();
    };
    reservas.EligeMesa = [] {
        auto& c = lookup::gCons3();
        c.CampoDevuelto = QStringLiteral("MESA");
        QString busca, where;
        c.ConsultaSearch(QStringLiteral("select mesa, mozo, comanda, fhoperativa from V_MV_COMANDA"), nullptr, QString(),
                         busca, where);
        return c.ValorDevuelto;
    };
    workflow::ComandosCuenta* comandos = workflow::ComandosDe(ventana);
    tables::InstalaMesas(comandos, campos ? &campos->Servicios() : nullptr, reservas);
    account::EstableceDatosMesa(ventana, &tables::FrmDatosMesasComanda::Pide);
    if (comandos)
        ventana.Agrega(std::make_unique<CuentasCerradas>(ventana, *comandos));
}

}  // namespace

void InstalaFiscal(controlwindow::Anfitrion& ventana)
{
    controlwindow::ImpresoraFiscalEstacion impresora;
    impresora.LeeImpresoraFiscal = [] {
        bool hallada = false;
        ModGlobal::LeeImpresoraFiscal(hallada);
        return hallada;
    };
    impresora.AsignarCom = [] {
        Rt_PrnFiscalH::AsignarCom();
        return fiscal::gFiscalConectado != 0;
    };
    impresora.ModoPrueba = [](bool encendido) { Rt_PrnFiscalH::ModoPrueba(encendido); };
    ventana.EstableceImpresoraFiscal(std::move(impresora));
    // The drawer (the menu, and after each charge): the status bar says
    // whether it opened, or why not.
    ventana.Registra(controlwindow::Comando::AbrirCajon, [&ventana] {
        if (!ventana.Estado().mUsaFiscal)
            ventana.Avisa(QStringLiteral("Cajón no abierto: esta estación no tiene impresora fiscal."));
        else if (Rt_PrnFiscalH::AbrirCajonFiscal())
            ventana.Avisa(QStringLiteral("Cajón abierto."));
        else
            ventana.Avisa(QStringLiteral("Cajón no abierto: la impresora fiscal no respondió."));
    });
    ventana.Registra(controlwindow::Suceso::Fin, [] { Rt_PrnFiscalH::LiberaImpresoraFiscal(); });
}

void InstalaComprobanteFiscal()
{
    generation::ServiciosCierre().ImprimeComprobanteFiscal = [](generation::DocumentoFiscal& d) {
        Rt_PrnFiscalH::PedidoFiscal p;
        p.TC = d.TC;
        p.Sucursal = d.Sucursal;
        p.Numero = d.Numero;
        p.Letra = d.Letra;
        p.IdComplemento = d.Complemento;
        p.ImporteEfectivo = d.Efectivo;
        p.ImporteCheques = d.Cheques;
        p.ImporteTarjeta = d.Tarjetas;
        p.ImporteDescuento = d.Descuento;
        p.NumeroOrigen = d.CpteOrigen;
        p.TextoTarjeta = d.RotuloTarjeta;
        p.TextoEfectivo = d.RotuloEfectivo;
        p.BloqueoFecha = d.BloqueoFecha;
        p.CondicionFecha = d.CondicionFecha;
        const Rt_PrnFiscalH::ResultadoFiscal r = Rt_PrnFiscalH::ImprimeComprobanteFiscal(p, d.Totales);
        d.Respuesta = r.AjusteImportes;
        return r.Impreso();
    };
}

void InstalaSubsistemas(controlwindow::FrmCrtolHotel& ventana)
{
    InstalaLatido(ventana);
    ventana.Agrega(std::make_unique<EstacionEnMarcha>());
    InstalaFiscal(ventana);
    InstalaCajaDiaria(ventana);
    InstalaCierreCaja(ventana);
    InstalaEleccionCaja(ventana);
    // The reservation, guest and occasional-customer windows ask the tax
    // agency's register.
    static taxpayer::PadronAfip padron;
    rooms::EstablecePadron(&padron);
    ventana.Registra(controlwindow::Suceso::Inicio, [] { modHotel::CrearEstadosHabitacion(); });
    rooms::VistaCuadroHabitaciones* tablero = rooms::InstalaCuadro(ventana);
    tablero->Cuadro().ReabreEstadisticas = [] { ModGlobal::AbreBaseEstadisticas(); };
    rooms::InstalaReservas(ventana, tablero);
    controlwindow::InstalaConfiguracion(ventana);
    // Every totals engine shows the totals and payment window.
    payments::InstalaVentanaTotales();
    account::TabCuenta& cuenta = account::InstalaCuenta(ventana);
    // Moving to another operating date: the accounts still open on the date
    // in use (the one the board was last loaded with) are recommended to be
    // closed first.
    cuenta.cuenta->Enlaces().MesasAbiertas2 = [tablero](QString& fecha) {
        rooms::CuadroHabitaciones& cuadro = tablero->Cuadro();
        const QString enUso = cuadro.FechaOperativa.trimmed();
        const QString sqlEnUso = platform::lib::FuncionesGenerales::FechaSQL(enUso);
        if (enUso.isEmpty() || sqlEnUso == QLatin1String("NULL")
            || sqlEnUso == platform::lib::FuncionesGenerales::FechaSQL(fecha.trimmed()))
            return false;
        QString abierta;
        const bool hay = cuadro.MesasAbiertas2(enUso, abierta);
        if (hay)
            fecha = abierta;
        return hay;
    };
    generation::InstalaGeneracion(ventana, cuenta);
    // A closed voucher's print rows, before its copy is printed: receipts
    // and payment orders write their receipt image, whose formulas go with
    // the print of that voucher.
    static QString formulasDe;
    static QStringList formulasRecibo;
    generation::ServiciosCierre().GeneraAuxiliarComprobantes = [](const QString& tc, const QString& suc,
                                                                  const QString& num, const QString& letra,
                                                                  const QString& complemento, int lineas) {
        formulasDe.clear();
        formulasRecibo = QStringList{QString()};
        if (IMP_Recibos::EsCobranza(tc) || IMP_Recibos::EsOrdenDePago(tc)) {
            if (IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(tc, suc, num, letra, QString(), formulasRecibo, 1, -1))
                formulasDe = tc.trimmed().toUpper() + suc + num + letra;
            return;
        }
        QString tipo = tc;
        printing::GeneraAuxiliarComprobantes(tipo, suc, num, letra, complemento, lineas, QString(), QString(), QString(),
                                             QString(), QString(), QString(), QString(), false);
    };
    // After the commit: the fiscal document, the room order as a
    // non-fiscal document, and the printed copy.
    InstalaComprobanteFiscal();
    auto& cierre = generation::ServiciosCierre();
    cierre.ImprimeNoFiscal = [](const QString& tc, const QString& suc, const QString& num, const QString& letra) {
        Rt_PrnFiscalH::ImprimeNoFiscal(tc, suc, num, letra, QString());
    };
    cierre.ImprimirComprobante = [](const generation::Impresion& i) {
        printing::ImpresionComprobante p;
        p.TC = i.Tipo;
        p.IdComprobante = i.IdComprobante;
        p.IdComplemento = i.Complemento;
        p.Reporte = i.Seleccion;
        const auto& motor = platform::report::MotorReportes();
        p.CodigoDestino = i.Destino == generation::DestinoImpresion::Impresora ? motor.DestinoImpresora()
            : i.Destino == generation::DestinoImpresion::Pantalla            ? motor.DestinoPantalla()
                                                                              : -1;
        if (IMP_Recibos::EsCobranza(i.Tipo) || IMP_Recibos::EsOrdenDePago(i.Tipo)) {
            // A receipt whose image could not be written whole is not printed.
            if (formulasDe != i.Tipo.trimmed().toUpper() + i.IdComprobante) return;
            p.FormulasAdicionales = formulasRecibo;
        }
        printing::ImprimirComprobante(p);
    };
    // A charge's receipt books the rows of the totals window's payment grid.
    generation::PagosDe() = [](vouchers::clsTotales& totales) {
        std::vector<generation::FilaPago> filas;
        if (const platform::ui::Grilla* g = totales.Ventana().GrillaMediosDePago())
            for (const generation::FilaPago& f : generation::FilasDeGrillaPagos(*g))
                if (!f.Codigo.trimmed().isEmpty())
                    filas.push_back(f);
        return filas;
    };
    workflow::InstalaFlujo(ventana, cuenta, generation::Generacion(ventana));
    InstalaMesas(ventana);
    // Kitchen and bar tickets print as their type is set for this station:
    // on a kitchen printer, a printer or the screen; their lines count as
    // sent only when the ticket reached its destination.
    if (workflow::ComandosCuenta* comandos = workflow::ComandosDe(ventana))
        comandos->ImprimirComanda = [](const QString& tipo, const QString& id, const QString& seleccion) {
            printing::ImpresionComprobante p;
            p.TC = tipo;
            p.IdComprobante = id;
            p.Reporte = QStringLiteral("PE");
            p.Seleccion = seleccion;
            printing::ImprimirComprobante(p);
            return p.Enviado;
        };
    // The article lookups offer the quick creation of an article.
    vouchers::InstalaAltaArticulo();
    // Vouchers, reservations and entries print through the report engine.
    printing::InstalaImpresion();
    // The Control tab: the voucher-control page and its links; a voucher's
    // number opens the sales-voucher drill-down window, a pro-forma's
    // conversion links run the account tab's close and charge.
    if (pages::PestanaControl* control = InstalaPaginas(ventana)) {
        drilldown::InstalaDetalleVentas(*control, QString::fromLatin1(controlwindow::kEditorArticulos));
        InstalaConversion(ventana, *control);
    }
    // A voucher type that prints to "E-M@ail" opens the e-mail window with
    // the voucher's document.
    mail::InstalaCorreo();
}
