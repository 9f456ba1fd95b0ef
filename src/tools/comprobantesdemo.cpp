#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "tools/comprobantesdemo.h"

#include "account/modelocuenta.h"
#include "cash/closing/cierrecaja.h"
#include "cash/desk/aperturacaja.h"
#include "database/db_dll.h"
#include "generation/fasescierre.h"
#include "generation/generacion.h"
#include "generation/servicioscierre.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/importe.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "platform/ui/operadorguionado.h"
#include "startup/contexto.h"
#include "vouchers/clstotales.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"

#include <QDate>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tools {

namespace {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
using vouchers::ColArt::AuxEsExento;
using vouchers::ColArt::AuxPrecioSinIVA;
using vouchers::ColArt::AuxTasaIVA;
using vouchers::ColArt::Cantidad;
using vouchers::ColArt::CantidadPreparada;
using vouchers::ColArt::Codigo;
using vouchers::ColArt::ControladoPor;
using vouchers::ColArt::Costo;
using vouchers::ColArt::Descripcion;
using vouchers::ColArt::FechaCarga;
using vouchers::ColArt::Lista;
using vouchers::ColArt::PrecioOld;
using vouchers::ColArt::Total;
using vouchers::ColArt::UD;

const QString kContado = QStringLiteral("C O N T A D O ");
const QString kCuentaCorriente = QStringLiteral("C U E N T A   C O R R I E N T E ");

// One line of an account: the article at its price (VAT included); a price
// below the list price carries the reason of its discount.
struct Linea {
    const char* articulo;
    const char* descripcion;
    const char* unidad;
    int cantidad;
    int precio;
    int costo;
    int hora;                      // hour of the day the line was entered
    int lista = 0;                 // the list price when the line was discounted
    const char* motivo = nullptr;  // the reason of that discount
};

// One room account of the demo's days.
struct Cuenta {
    int dia;                 // days before the operating date
    const char* habitacion;  // the room's key
    const char* cliente;     // the customer's account
    const char* tipo;        // voucher type chosen on the account
    const char* usuario;     // who works it
    const char* caja;        // on which cash register
    std::vector<Linea> lineas;
    const QString* condicion = nullptr;  // the condition of sale asked for the types that have a choice
};

// The day `diasAntes` before the operating date, "dd/MM/yyyy" (at `hora`
// o'clock when given).
QString Fecha(const QDate& operativa, int diasAntes, int hora = -1)
{
    const QDate d = operativa.addDays(-diasAntes);
    QString t = d.toString(QStringLiteral("dd/MM/yyyy"));
    if (hora >= 0)
        t += QStringLiteral(" %1:00").arg(hora, 2, 10, QLatin1Char('0'));
    return t;
}

// The customer's data as the account field's validation leaves them.
void LeeCliente(account::ModeloCuenta& c, const QString& codigo)
{
    c.Cliente = account::ClienteCuenta();
    c.Cliente.Cuenta = codigo;
    adodb::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT RAZON_SOCIAL, DOMICILIO, LOCALIDAD, CODIGOPOSTAL, IDPROVINCIA, DOCUMENTO_TIPO, "
                                "NUMERO_DOCUMENTO, IVA FROM MA_CUENTASADIC WHERE CODIGO = '")
                     + QString(codigo).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''),
                 &gDB().gCnn)
             .ok()
        || rs.EOF())
        return;
    const auto t = [&](long i) { return FuncionesGenerales::ValorTexto(rs.Value(i)).trimmed(); };
    c.Cliente.Nombre = t(0);
    c.Cliente.Domicilio = t(1);
    c.Cliente.Localidad = t(2);
    c.Cliente.CodigoPostal = t(3);
    c.Cliente.IdProvincia = t(4);
    c.Cliente.DocumentoTipo = t(5);
    c.Cliente.DocumentoNumero = t(6);
    c.Cliente.CondicionIva = t(7);
}

// An account being worked: its lines, its totals engine and the generation
// that saves it.
struct Trabajo {
    vouchers::GrillaArticulos grilla;
    std::unique_ptr<account::ModeloCuenta> modelo;
    vouchers::clsTotales totales;
    std::unique_ptr<generation::GeneracionComprobante> gen;
    QString condicion;
};

class Jornadas {
public:
    Jornadas(const QDate& operativa, QString* error) : operativa_(operativa), error_(error) {}

    bool Abre(Trabajo& w, const Cuenta& c)
    {
        Usa(c);
        w.modelo = std::make_unique<account::ModeloCuenta>(w.grilla);
        auto& m = *w.modelo;
        m.SetCampo(QLatin1String(account::campo::FechaOperativa), Fecha(c.dia));
        m.SetCampo(QLatin1String(account::campo::FechaAlta), Fecha(c.dia + 1, 15));
        m.SetCampo(QLatin1String(account::campo::Comanda), QStringLiteral("0"));
        m.SetCampo(QLatin1String(account::campo::Cuenta), QString::fromLatin1(c.cliente));
        m.SetCampo(QLatin1String(account::campo::Deposito), QStringLiteral("1"));
        m.SetCampo(QLatin1String(account::campo::ClasePrecio), QStringLiteral("1"));
        m.SetCampo(QLatin1String(account::campo::Mesa), QString::fromLatin1(c.habitacion));
        m.SetCampo(QLatin1String(account::campo::Mozo), QStringLiteral("1"));
        m.SetCampo(QLatin1String(account::campo::Reserva), QStringLiteral("0"));
        m.SetCampo(QLatin1String(account::campo::MotivoVenta), QStringLiteral("1"));
        m.TipoComprobante = QString::fromLatin1(c.tipo);
        LeeCliente(m, QString::fromLatin1(c.cliente));

        w.grilla.SetRows(static_cast<int>(c.lineas.size()) + 1);
        int fila = 1;
        for (const Linea& l : c.lineas) {
            const Importe precio(l.precio);
            const auto pon = [&](int col, const QString& texto) { w.grilla.SetTextMatrix(fila, col, texto); };
            pon(Codigo, QString::fromLatin1(l.articulo));
            pon(Descripcion, QString::fromLatin1(l.descripcion));
            pon(Lista, QStringLiteral("1"));
            pon(UD, QString::fromLatin1(l.unidad));
            pon(Cantidad, QString::number(l.cantidad));
            pon(vouchers::ColArt::Importe, precio.TextoPlano());
            pon(Total, (precio * l.cantidad).TextoPlano());
            pon(AuxEsExento, QStringLiteral("0"));
            pon(AuxPrecioSinIVA, vouchers::clsTotales::ImporteSinAlicIva(precio, 21).TextoPlano());
            pon(AuxTasaIVA, QStringLiteral("21"));
            pon(Costo, QString::number(l.costo));
            pon(CantidadPreparada, l.costo ? QString::number(l.cantidad) : QStringLiteral("0"));
            pon(PrecioOld, Importe(l.lista ? l.lista : l.precio).TextoPlano());
            if (l.motivo)
                pon(ControladoPor, QString::fromLatin1(l.motivo));
            const QDate dia = QDate::fromString(Fecha(c.dia), QStringLiteral("dd/MM/yyyy"));
            pon(FechaCarga, dia.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" %1:00:00").arg(l.hora, 2, 10, QLatin1Char('0')));
            ++fila;
        }

        w.gen = std::make_unique<generation::GeneracionComprobante>(m);
        generation::InstalaFasesCierre(*w.gen);
        w.condicion = c.condicion ? *c.condicion : QString();
        w.gen->MenuOpciones = [&w](const QString&, const QStringList&) { return w.condicion; };
        w.totales.Inicializa();
        w.gen->Totales = &w.totales;
        // The account as order entry leaves it: totalled and saved after its lines.
        Totaliza(w);
        return Corre(w, QStringLiteral("GRABAR_MODI"), c);
    }

    // Close (F8): the condition of sale, the totals, the voucher.
    bool Cierra(Trabajo& w, const Cuenta& c)
    {
        Usa(c);
        w.gen->ConfirmaCondicionVenta();
        Totaliza(w);
        return Corre(w, QStringLiteral("CERRARMESA"), c);
    }

    // Charge (F9) on the operating date `dia`: the whole total in cash.
    bool Cobra(Trabajo& w, const Cuenta& c, int dia)
    {
        Usa(c);
        w.modelo->SetCampo(QLatin1String(account::campo::FechaOperativa), Fecha(dia));
        startup::ctx().gFechaOperativa = Fecha(dia);
        auto& t = w.totales;
        t.mTienePagos = true;
        t.mTotalDebitos = t.mTotal;
        t.mTotalCobrado = t.mTotal;
        t.mTotalCreditos = Importe();
        return Corre(w, QStringLiteral("COBRAR"), c);
    }

    // The cash closing of register 1 on the day `diasAntes` before the
    // operating date, by its user, as its confirmation writes it, on the
    // sheet its opening recorded that day: the banknotes counted are the
    // day's cash, so the closing shows no difference; the change left for
    // the next day is none.
    bool CierraCaja(int diasAntes)
    {
        auto& ctx = startup::ctx();
        ctx.gUsuarioLogeado = QStringLiteral("admin");
        ctx.gIdCaja = QStringLiteral("1");
        ctx.gFechaOperativa = Fecha(diasAntes);
        gDB().gUsuario = QStringLiteral("admin");
        cash::AperturaCaja apertura;
        apertura.CargarCierreCaja();
        if (!apertura.GrabaCambio(operativa_.addDays(-diasAntes)))
            return Falla(QStringLiteral("the cash opening of ") + Fecha(diasAntes) + QStringLiteral(" was refused"));
        cash::CierreCaja cierre;
        cierre.Fecha = Fecha(diasAntes);
        cierre.Form_Load();
        std::int64_t resto = cierre.TotalesDiarios().Efectivo.Crudo();
        for (int f = 1; f < cierre.MSFlexGrid1.Rows(); ++f) {
            const QString cuenta = cierre.MSFlexGrid1.TextMatrix(f, 4).trimmed();
            const Importe billete = FuncionesGenerales::TextoAImporte(cierre.MSFlexGrid1.TextMatrix(f, 1));
            if (cuenta.compare(cierre.CuentaEfectivo.trimmed(), Qt::CaseInsensitive) != 0 || billete <= Importe())
                continue;
            const std::int64_t cantidad = resto / billete.Crudo();
            resto -= cantidad * billete.Crudo();
            cierre.MSFlexGrid1.SetTextMatrix(f, 2, QString::number(cantidad));
        }
        if (resto != 0)
            return Falla(QStringLiteral("the cash of ") + cierre.Fecha + QStringLiteral(" is not counted in its banknotes"));
        QString error;
        if (!cierre.GrabaCierre(error))
            return Falla(QStringLiteral("the cash closing of ") + cierre.Fecha + QStringLiteral(" was refused: ") + error);
        return true;
    }

    bool Falla(const QString& que)
    {
        if (error_)
            *error_ = que;
        return false;
    }

private:
    QString Fecha(int diasAntes, int hora = -1) const { return tools::Fecha(operativa_, diasAntes, hora); }

    // The station as the account's user and cash register set it.
    void Usa(const Cuenta& c)
    {
        auto& ctx = startup::ctx();
        ctx.gUsuarioLogeado = QString::fromLatin1(c.usuario);
        ctx.gIdCaja = QString::fromLatin1(c.caja);
        ctx.gFechaOperativa = Fecha(c.dia);
        gDB().gUsuario = QString::fromLatin1(c.usuario);
    }

    void Totaliza(Trabajo& w)
    {
        auto& g = *w.gen;
        const QString iva = g.CondicionIvaCliente();
        w.totales.mDestinoFiscal = g.Fases().ImprimeEnFiscal(g);
        w.totales.Totalizar(nullptr, &w.grilla, nullptr, iva, g.LetraComprobante(), false, false, false, false,
                            QString(), QString(), true, QString(), QString(), false, QString(), QString(), false);
    }

    bool Corre(Trabajo& w, const QString& clave, const Cuenta& c)
    {
        w.gen->Ejecuta(clave);
        if (w.gen->ErrorGrabacion || !w.gen->Grabado)
            return Falla(clave + QStringLiteral(" of the account of room ") + QString::fromLatin1(c.habitacion)
                         + QStringLiteral(" was refused"));
        return true;
    }

    QDate operativa_;
    QString* error_;
};

}  // namespace

bool CreaComprobantesDemo(const QDate& operativa, QString* error)
{
    // Nobody answers here: any question is a failure.
    platform::ui::OperadorGuionado op;
    platform::ui::OperadorInstalado instalado(op);
    // No fiscal printer and no print: every voucher takes its number from
    // its receipt book.
    auto& s = generation::ServiciosCierre();
    const generation::Servicios previos = s;
    s.EstacionConFiscal = [] { return false; };
    s.DestinoDefault = [](const QString&, const QString&) { return QStringLiteral("Ninguno"); };
    s.ImprimirComprobante = [](const generation::Impresion&) {};
    s.GeneraAuxiliarComprobantes = [](const QString&, const QString&, const QString&, const QString&, const QString&,
                                      int) {};
    s.ImprimeNoFiscal = [](const QString&, const QString&, const QString&, const QString&) {};
    const startup::Contexto contexto = startup::ctx();
    const QString usuario = gDB().gUsuario;
    struct Restaura {
        std::function<void()> f;
        ~Restaura() { f(); }
    } restaura{[&] {
        s = previos;
        startup::ctx() = contexto;
        gDB().gUsuario = usuario;
    }};
    startup::ctx().gUNegocio = QStringLiteral("   1");

    const std::vector<Linea> noche2 = {{"HAB_2", "Alojamiento habitacion doble", "NOC", 1, 56000, 0, 14},
                                       {"BAR001", "Cafe", "UN", 2, 2500, 600, 17}};
    const Cuenta proforma{2, "2", "112010004", "FP", "admin", "1",
                          {{"HAB_1", "Alojamiento habitacion simple", "NOC", 1, 42000, 0, 12}}, &kCuentaCorriente};
    const Cuenta ticket{2, "6", "112010001", "TK", "admin", "1", noche2, nullptr};
    const Cuenta agencia{1, "9", "112010002", "TK", "admin", "1",
                         {{"HAB_2", "Alojamiento habitacion doble", "NOC", 2, 56000, 0, 11},
                          {"BAR002", "Agua mineral 500 cc", "UN", 3, 2200, 700, 20}},
                         &kContado};
    const Cuenta caja2{1, "16", "112010001", "TK", "operador", "2",
                       {{"HAB_1", "Alojamiento habitacion simple", "NOC", 1, 42000, 0, 10},
                        {"BAR001", "Cafe", "UN", 1, 2500, 600, 9}},
                       nullptr};
    const Cuenta hoy{0, "10", "112010001", "TK", "admin", "1", {{"BAR001", "Cafe", "UN", 4, 2500, 600, 9}}, nullptr};
    // A stay whose lines were discounted: its reasons are those the desk
    // offers for the next discount.
    const Cuenta rebajas{3, "4", "112010001", "TK", "admin", "1",
                         {{"HAB_1", "Alojamiento habitacion simple", "NOC", 1, 37800, 0, 12, 42000, "Convenio"},
                          {"BAR001", "Cafe", "UN", 2, 2000, 600, 9, 2500, "Demora"},
                          {"BAR002", "Agua mineral 500 cc", "UN", 1, 1100, 700, 21, 2200, "Reclamo"}},
                         nullptr};

    Jornadas j(operativa, error);
    // A refused step says what the program asked on the way.
    const auto dijo = [&](bool ok) {
        if (!ok && error && !op.Inesperadas().isEmpty())
            *error += QStringLiteral(" (the program asked: ") + op.Inesperadas().join(QStringLiteral("; ")) + QLatin1Char(')');
        return ok;
    };
    const auto entera = [&](const Cuenta& c, bool cobra) {
        Trabajo w;
        return dijo(j.Abre(w, c) && j.Cierra(w, c) && (!cobra || j.Cobra(w, c, c.dia)));
    };
    // Three days before: a ticket with discounted lines, charged at once.
    if (!entera(rebajas, true))
        return false;
    // Two days before: the pro-forma invoice stays on the customer's
    // account; the ticket is charged at once.
    if (!entera(proforma, false) || !entera(ticket, true))
        return false;
    // The day before: the agency's ticket-invoice waits for its charge; a
    // ticket on the second cash register.
    Trabajo pendiente;
    if (!j.Abre(pendiente, agencia) || !j.Cierra(pendiente, agencia) || !entera(caja2, true))
        return false;
    // The operating date: the agency pays yesterday's voucher; a ticket.
    if (!j.Cobra(pendiente, agencia, 0) || !entera(hoy, true))
        return false;
    // The first of those days was closed on register 1: the cash opening's
    // notice of a closing more than 24 hours old stands on it.
    if (!dijo(j.CierraCaja(3)))
        return false;
    if (!op.Inesperadas().isEmpty())
        return j.Falla(QStringLiteral("the program asked: ") + op.Inesperadas().join(QStringLiteral("; ")));
    return true;
}

}  // namespace tools
