/*
 * Checks what is typed into a room account's header boxes and line cells, and keeps prices, lot
 * picks and totals in step with it. CampoValida puts a typed header value into the model, then
 * ValidaCaso chooses a case by the control's data field and shows a refusal. The line cases work
 * on the grid's current row, so the cursor must stand on the line first; an accepted change goes
 * to GrabarModificacion. Cases report through mError, mCancelada and mensaje_, which ValidaCaso
 * clears at its start. While mRevalidando is set, existing lines are walked again and
 * GrabarModificacion saves nothing.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member

#include "account/cuentahabitacion.h"

#include "account/enlacemodelo.h"
#include "account/modelocuenta.h"
#include "controlwindow/controlhotel.h"
#include "database/db_dll.h"
#include "lookup/buscaarticulo.h"
#include "lookup/buscaregistro.h"
#include "lookup/clscons3.h"
#include "numbering/fechaoperativa.h"
#include "numbering/numeracion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/campos.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/formatos.h"
#include "startup/listas.h"
#include "startup/modglobal.h"
#include "stock/cmnstock.h"
#include "stock/stock.h"
#include "vouchers/clscmncptes.h"
#include "vouchers/clstotales.h"
#include "vouchers/columnas.h"
#include "vouchers/cortetecleado.h"
#include "vouchers/grillas.h"
#include "vouchers/loteslinea.h"

#include <QGuiApplication>
#include <QPalette>
#include <QVariant>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace account {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
using vouchers::ColArt::AuxCoeficiente;
using vouchers::ColArt::AuxEsExento;
using vouchers::ColArt::AuxListaConIVA;
using vouchers::ColArt::AuxNroLote;
using vouchers::ColArt::AuxNroSerie;
using vouchers::ColArt::AuxPideLote;
using vouchers::ColArt::AuxPideSerie;
using vouchers::ColArt::AuxPrecioConIVA;
using vouchers::ColArt::AuxPrecioSinIVA;
using vouchers::ColArt::AuxRubroArticulo;
using vouchers::ColArt::AuxStockDisponible;
using vouchers::ColArt::AuxTasaIVA;
using vouchers::ColArt::AuxTipoArticulo;
using vouchers::ColArt::AuxTipoCoeficiente;
using vouchers::ColArt::Cantidad;
using vouchers::ColArt::Codigo;
using vouchers::ColArt::ControladoPor;
using vouchers::ColArt::Deposito;
using vouchers::ColArt::Descripcion;
using vouchers::ColArt::Impuestos;
using vouchers::ColArt::PorcDto;
using vouchers::ColArt::UD;

namespace {

const QString kAviso = QStringLiteral("Aviso al operador");

// A null control reads as empty text, and the writer below ignores one, so the cases can run
// without an editor behind them.
QString TextoDe(const QObject* o) { return o ? o->property("text").toString() : QString(); }
void PoneTextoCuentaHabitacion(QObject* o, const QString& t)
{
    if (o)
        o->setProperty("text", t);
}

// Compares without regard to case but does not trim: "un" equals "UN", while "UN " does not.
// Callers trim the cell text before they compare it.
bool IgualCuentaHabitacion(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A truth column of the article: Null and 0 are false.
bool Verdadero(const QVariant& v)
{
    if (v.isNull())
        return false;
    // The text is tried as a number first, so "-1" and "1" are both true and "0.00" is false. Text
    // that is no number, such as a boolean column's "true", is left to EsVerdadero.
    const QString t = v.toString().trimmed();
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (ok)
        return n != 0;
    return ModGlobal::EsVerdadero(t, false);
}

// An amount rounded to the configured decimals, as the line cells keep it.
Importe Redondea(Importe i)
{
    // The amount goes out to its formatted text and is read back, so the figure used in later sums
    // is the one the cell shows and not one with hidden decimals.
    return FuncionesGenerales::TextoAImporte(ModGlobal::FmtMoneda(vouchers::TextoImporte(i), -1, false));
}

int Entero(const QString& texto) { return static_cast<int>(ModGlobal::RedondeoPar(ModGlobal::NumeroInicial(texto))); }

}  // namespace

// --- neighbours' services ---------------------------------------------------------

ServiciosCuenta ServiciosCuenta::PorDefecto()
{
    // The constructor starts from this set and then replaces PideSerieLote_Salidas. The cases call
    // these members without testing them, so a replacement must not leave one empty.
    ServiciosCuenta s;
    s.FechaServidor = [] { return ModGlobal::FechaServidor(); };
    s.Temporada = [](const QDate& dia) {
        // An invalid date is not looked up: it counts as season "BA". ClaseTemporada reads the
        // date from the header box, so a box without a readable date prices new articles with the
        // class of that season.
        if (!dia.isValid())
            return QStringLiteral("BA");
        adodb::Recordset rs;
        gDB().AbrirRecordset(QStringLiteral("SELECT Temporada FROM MA_CALENDARIO WHERE fecha = ")
                                 + FuncionesGenerales::FechaSQL(dia),
                             rs);
        QString t;
        // The state is tested before EOF because a recordset that did not open has no row to ask
        // about. A date missing from the calendar, an empty season and a failed read all end as
        // "BA".
        if (rs.State() == adodb::adStateOpen && !rs.EOF())
            t = rs.Text(QStringLiteral("Temporada"));
        gDB().CierraRecordset(rs);
        return t.trimmed().isEmpty() ? QStringLiteral("BA") : t;
    };
    s.ValidaFechaOperativa = [](const QDateTime& fecha) { return ast::Numeracion().ValidaFechaOperativa(fecha); };
    s.UnidadArticulo = [](const QString& articulo) {
        DB_Dll& db = gDB();
        adodb::Recordset rs;
        db.AbrirRecordset(QStringLiteral("SELECT IDUNIDAD FROM V_MA_ARTICULOS WHERE IDARTICULO = ")
                              + db.SQLValue(FuncionesGenerales::FormateaClave(articulo, 25), QStringLiteral("'")),
                          rs);
        QString u;
        if (rs.State() == adodb::adStateOpen && !rs.EOF())
            u = rs.Text(QStringLiteral("IDUNIDAD")).trimmed();
        db.CierraRecordset(rs);
        return u;
    };
    // Finds how a unit relates to the article's base unit and returns the factor with the operator
    // to apply to the price. A stored row from base to unit gives "/", a row from unit to base
    // gives "*". With neither row it returns false, leaves the coefficient at 0 and does not touch
    // the operator.
    s.Equivalencia = [](const QString& articulo, const QString& unidad, const QString& base, QString& operador,
                        double& coeficiente) {
        DB_Dll& db = gDB();
        const QString q = QStringLiteral("'");
        auto busca = [&](const QString& desde, const QString& hacia) {
            adodb::Recordset rs;
            db.AbrirRecordset(QStringLiteral("SELECT Coeficiente FROM S_TA_EQUIV WHERE LTRIM(RTRIM(IdArticulo)) = ")
                                  + db.SQLValue(articulo.trimmed(), q) + QStringLiteral(" AND LTRIM(RTRIM(IDUNIDAD)) = ")
                                  + db.SQLValue(desde.trimmed(), q)
                                  + QStringLiteral(" AND LTRIM(RTRIM(IDUNIDAD_EQUIV)) = ") + db.SQLValue(hacia.trimmed(), q),
                              rs);
            const bool hay = rs.State() == adodb::adStateOpen && !rs.EOF();
            if (hay)
                coeficiente = rs.Value(QStringLiteral("Coeficiente")).toDouble();
            db.CierraRecordset(rs);
            return hay;
        };
        coeficiente = 0;
        if (base.trimmed().isEmpty())
            return false;
        // The base-to-unit row is looked for first, so it wins when both directions are stored.
        // With a coefficient of 12 it yields "/" and 12, and CasoUnidad then divides the line's
        // price by 12.
        if (busca(base, unidad)) {
            operador = QStringLiteral("/");
            return true;
        }
        if (busca(unidad, base)) {
            operador = QStringLiteral("*");
            return true;
        }
        return false;
    };
    // Without a stock dialog the earlier picks are handed back and the answer is false, which
    // TomaLotes treats as a cancelled window. The constructor puts the real dialog in its place.
    s.PideSerieLote_Salidas = [](const QString&, const QString&, double&, const QString& lotesAnt,
                                 const QString& seriesAnt, QString& lotes, QString& series, bool, bool) {
        lotes = lotesAnt;
        series = seriesAnt;
        return false;
    };
    return s;
}

// --- the account --------------------------------------------------------------------

struct CuentaHabitacion::Campo {
    // What ValidaCaso passes to each case: the control, its trimmed text and its data field. The
    // text is a copy taken before the case runs, so a case that rewrites the control must use its
    // own value from then on.
    QObject* texto;
    QString valor;
    QString campo;
};

// The services are first filled with the defaults and the lot service is then replaced, so this
// order must stay. The replacement captures this object, and so must not be called after the
// account is destroyed. It reads the deposit and the line from the grid's current row, which ties
// each lot request to the cursor.
CuentaHabitacion::CuentaHabitacion(vouchers::GrillaArticulos& grilla, platform::ui::ConjuntoCampos& cajas,
                                   controlwindow::ControlHotel& estado)
    : grilla_(grilla), modelo_(std::make_unique<ModeloCuenta>(grilla)), cajas_(cajas), estado_(estado), cmn_(std::make_unique<vouchers::ClsCmnCptes>()),
      rs_(std::make_unique<adodb::Recordset>()),
      servicios_(ServiciosCuenta::PorDefecto())
{
    // A line whose article uses lots or serial numbers picks them in the
    // stock dialog, which also deducts what the account's other lines took.
    servicios_.PideSerieLote_Salidas = [this](const QString& articulo, const QString& descripcion, double& cantidad,
                                              const QString& lotesAnt, const QString& seriesAnt, QString& lotes,
                                              QString& series, bool porLote, bool porSerie) {
        // The account's lines carry no size flag: that column holds their
        // kitchen quantity (vouchers::ColArt::CantidadPreparada).
        const bool talle = false;
        // The window lists and checks the lots of the deposit the close
        // takes the line's goods from.
        QString deposito = DepositoDeLinea(grilla_.Row());
        // It counts the lots in the line's unit (a box line in boxes).
        stock::CmnStock cmn;
        // The account's voucher type tells where its lines' stock goes, as
        // the close writes it: a credit note's lines come back into their
        // lots, as a ticket's negative line does.
        const QString tipo = modelo_->TipoComprobante.trimmed();
        if (!tipo.isEmpty() && cmn.ObtieneSignoComprobante(tipo, false) == 1)
            cmn.SignoStock = 1;
        return cmn.PideSerieLote_Salidas(grilla_, articulo, descripcion, cantidad, lotesAnt, seriesAnt, lotes, series,
                                         porLote, porSerie, talle, deposito, true, grilla_.Row());
    };
    // The configured rate is read once, here. CasoArticulo writes it on a new line whose article
    // has a rate of 0, while RecalculaLinea reads the setting again each time.
    mTasaIvaDefecto = FuncionesGenerales::TextoAImporte(ModGlobal::Cfg(QStringLiteral("PIVA")).trimmed()).ADouble();
}

// The recordset opened by AbrirRecordset stays open between calls, so it is closed here while it
// still exists. The shared database object must therefore outlive the account.
CuentaHabitacion::~CuentaHabitacion()
{
    if (rs_->State() == adodb::adStateOpen)
        gDB().CierraRecordset(*rs_);
}

// Opens the table with a dynamic cursor and optimistic locking, which lets the caller write
// through the recordset. The name is joined to the SQL as it is, so it must be a table or view the
// database knows.
void CuentaHabitacion::AbrirRecordset(const QString& tablaActiva)
{
    gDB().AbrirRecordset(QStringLiteral("SELECT TOP 1 * FROM ") + tablaActiva, *rs_, &gDB().gCnn, adodb::adOpenDynamic,
                         adodb::adLockOptimistic, -1, true);
}

// The totals engine is made on first use and kept, because it carries state between calls:
// PrecioNoLeido tells about the ImporteLista call just before it, so both must go to the same
// engine. After LiberaTotales a reference taken from here is no longer valid, and the next call
// makes a new engine.
vouchers::clsTotales& CuentaHabitacion::Totales()
{
    if (!totales_)
        totales_ = std::make_unique<vouchers::clsTotales>();
    return *totales_;
}

void CuentaHabitacion::LiberaTotales() { totales_.reset(); }

QString CuentaHabitacion::LetraTrabajo() const
{
    return ast::LetraDeVenta(QStringLiteral("3"));
}

// The name is stored in upper case because ValidaCaso looks it up that way. A second registration
// under the same name replaces the first, and a registered case runs instead of the built-in one
// of that name, except for FHOPERATIVA, which is tested earlier.
void CuentaHabitacion::RegistraCaso(const QString& campo, CasoCampo caso) { casos_[campo.toUpper()] = std::move(caso); }

// Only records the refusal; ValidaCaso shows the message once the case has returned. A case must
// leave right after calling it, hence the "return Rechaza(...)" form.
void CuentaHabitacion::Rechaza(const QString& mensaje)
{
    mError = true;
    mensaje_ = mensaje;
}

// Refuses the field without a message, since the operator has just closed a window and needs no
// second notice. mCancelada lets the caller tell this from a refusal with a reason.
void CuentaHabitacion::Cancela()
{
    mError = true;
    mensaje_.clear();
    mCancelada = true;
}

QString CuentaHabitacion::FechaOperativa() const { return cajas_.Texto(QStringLiteral("FHOPERATIVA")).trimmed(); }

QString CuentaHabitacion::DepositoPorDefecto() const
{
    // A line without a deposit of its own leaves stock from the account's
    // deposit, else from the configured default deposit.
    const QString cabecera = cajas_.Texto(QStringLiteral("IdDeposito"));
    // Only the test trims: the header deposit is returned as the box holds it. DepositoDeLinea
    // trims the result, which matters where two deposits are compared.
    if (!cabecera.trimmed().isEmpty())
        return cabecera;
    return ModGlobal::Cfg(QStringLiteral("DEPOSITODEFAULT")).trimmed();
}

QString CuentaHabitacion::DepositoDeLinea(int fila) const
{
    // The line's own deposit; a line without one (a line loaded from a save
    // that did not keep it) leaves stock from the account's, as the close
    // takes it.
    const QString propio = fila > 0 && fila < grilla_.Rows() ? grilla_.TextMatrix(fila, Deposito).trimmed() : QString();
    // Row 0 is the heading, so it and any row outside the grid give the account's deposit instead
    // of reading a cell that is no line.
    return propio.isEmpty() ? DepositoPorDefecto().trimmed() : propio;
}

// Only a header box of the set whose text was typed goes through the model. Any other control,
// such as the cell editor, or a box the program filled, goes straight to ValidaCaso.
bool CuentaHabitacion::CampoValida(QObject* texto)
{
    // A header box the operator typed into: its text is the account's value
    // while the rules look at it; a refused value goes back out of the model.
    const int indice = texto ? cajas_.IndiceDe(texto) : -1;
    if (indice < 0 || !Tecleada(texto))
        return ValidaCaso(texto);
    const QString campo = platform::ui::DataField(texto).trimmed();
    // The former value is kept and the typed one stored before the rules run, because a rule may
    // read the account's value and must see the new one. The typed mark is taken off first, as the
    // text is now in the model.
    const QString anterior = modelo_->Campo(campo);
    const QString tecleado = TextoDe(texto);
    MarcaTecleada(texto, false);
    modelo_->SetCampo(campo, tecleado, false);
    const bool aceptado = ValidaCaso(texto);
    // The former value returns only if the model still holds the typed text; a case that wrote a
    // value of its own keeps it. Example: the model holds "5", "9" is typed and refused. The model
    // goes back to "5", and if the box still shows "9" it is marked as typed again, so the next
    // validation puts it through the model once more.
    if (!aceptado && modelo_->Campo(campo) == tecleado && anterior != tecleado) {
        modelo_->SetCampo(campo, anterior, false);
        MarcaTecleada(texto, TextoDe(texto) == tecleado);
    }
    return aceptado;
}

// Runs the checks of one control and returns true when it is accepted. The steps are the
// required-field test, the case for its data field, and the refresh of the related labels. The
// result stays in mError and mCancelada until the next validation, and mHayError of the shared
// state gets a copy of it.
bool CuentaHabitacion::ValidaCaso(QObject* texto)
{
    if (enlaces_.MuestraFechaOperativa)
        enlaces_.MuestraFechaOperativa(cajas_.Texto(QStringLiteral("FHOPERATIVA")));
    // The data field is searched for inside this text without regard to case, so CLASEPR finds
    // ClasePR. Room, waiter and account number may stay empty except while the report is being
    // printed.
    const QString requeridos = mImprimiendoInforme ? QStringLiteral("MESA,MOZO,COMANDA,ClasePR,IdDeposito")
                                                   : QStringLiteral("ClasePR,IdDeposito");
    // Flags and message describe one validation only. A case that validates another control on the
    // way clears them as well, and must set its own result after that call.
    mError = false;
    mCancelada = false;
    mensaje_.clear();
    Campo c{texto, TextoDe(texto).trimmed(), platform::ui::DataField(texto).trimmed()};
    mTagVentana = platform::ui::Tag(texto).trimmed();

    // The hotel's VAT condition is always known (start-up takes 1 when the
    // configuration names none, and says what it takes): no field waits
    // on it.
    bool refusal = false;
    if (!c.campo.isEmpty() && c.valor.isEmpty() && requeridos.contains(c.campo, Qt::CaseInsensitive)) {
        Rechaza(QStringLiteral("Se debe informar el Campo: ") + c.campo);
        refusal = true;
    }

    // The loop normally runs once. It repeats only when a case threw and the reply was 4, which
    // runs the same case again from its start, so a case must bear being run twice. A field
    // already refused as empty does not enter.
    while (!refusal) {
        try {
            // The order decides: FHOPERATIVA first, then the registered cases, then the built-in
            // line cases. A data field that matches none of them is accepted without a check.
            const QString f = c.campo.toUpper();
            if (f == QLatin1String("FHOPERATIVA"))
                CasoFechaOperativa(c);
            else if (casos_.contains(f))
                casos_.value(f)(c.valor, c.texto);
            else if (f == QLatin1String("IDUNIDAD"))
                CasoUnidad(c);
            else if (f == QLatin1String("IDARTICULO"))
                CasoArticulo(c);
            else if (f == QLatin1String("CANTIDAD"))
                CasoCantidad(c);
            else if (f == QLatin1String("PORCDTOARTICULO"))
                CasoDescuento(c);
            else if (f == QLatin1String("ARTIMPORTE"))
                CasoImporte(c);
            else if (f == QLatin1String("MESA_DESDE") || f == QLatin1String("MESA_HASTA"))
                CasoSector(c);
            break;
        } catch (const std::exception& e) {
            long numero = 0;
            // Only a database error carries a number for TrataError. Any other exception goes
            // there with 0 and its text.
            if (const auto* db = dynamic_cast<const ErrorDB*>(&e))
                numero = db->status.Number;
            const int r = FuncionesGenerales::TrataError(numero, QString::fromUtf8(e.what()), -1,
                                                          QStringLiteral("CAMPO_VALIDA"));
            if (r == 4)
                continue;
            // Reply 5 goes on as if the case had ended, so the field passes unless the case had
            // already refused it. Any other reply except 4 returns false below without a further
            // message.
            if (r == 5)
                break;
            // Left on the operator's reply: the field stays refused.
            mError = true;
            mensaje_.clear();
            estado_.mHayError = true;
            return false;
        }
    }

    // The related labels are refreshed only for an accepted control that has a Tag, and not during
    // a walk over the lines, where it would run once per line. A failed refresh turns the
    // acceptance into a refusal.
    if (!mError && !refusal) {
        if (!mTagVentana.isEmpty() && !mRevalidando && enlaces_.VerRelacion && !enlaces_.VerRelacion())
            mError = true;  // the labels' refresh told the operator
    } else if (!mensaje_.isEmpty()) {
        platform::ui::MsgBox(mensaje_, platform::ui::vbCritical, kAviso);
    }
    mensaje_.clear();
    estado_.mHayError = mError;
    return !mError;
}

// --- operating date and sector cells ------------------------------------------------

void CuentaHabitacion::CasoFechaOperativa(Campo& c)
{
    // The account is switched off before any check and on again only in the last step, so each
    // refusal on the way leaves it off until a valid operating date is entered.
    if (enlaces_.HabilitaCuenta)
        enlaces_.HabilitaCuenta(false);
    // An empty box is filled with the server's date but still refused. The operator sees the
    // proposal and has to confirm it, and that pass runs all the checks on it.
    if (c.valor.isEmpty()) {
        PoneTextoCuentaHabitacion(c.texto, servicios_.FechaServidor().toString(ModGlobal::FormatoFechaHora()));
        return Rechaza(QStringLiteral("Debe informar la fecha!!!"));
    }
    const QDateTime fecha = FuncionesGenerales::LeeFecha(c.valor);
    if (!fecha.isValid())
        return Rechaza(QStringLiteral("La Fecha Ingresada no es válida!!!"));
    if (!servicios_.ValidaFechaOperativa(fecha))
        return Rechaza(QStringLiteral("La Fecha Ingresada no esta dentro del Rango Posible"));
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_COMANDACAB WHERE FECHA = ") + FuncionesGenerales::FechaSQL(fecha)
                          + ast::CondicionCerradaParaCaja(fecha.date(), startup::ctx().gIdCaja),
                      rs);
    // A row found here means that the day is closed for this cash register. When the recordset did
    // not open, no closing is reported and the check passes.
    if (rs.State() == adodb::adStateOpen && !rs.EOF()) {
        const QString fin = QStringLiteral("\r\n");
        // The message is put together before the recordset is closed, because it takes the user
        // and the time of the closing from the row.
        const QString msg = QStringLiteral("La fecha operativa ingresada se encuentra cerrada!!!") + fin + fin
            + QStringLiteral("Datos de Cierre:") + fin + QStringLiteral("Usuario: ") + rs.Text(QStringLiteral("Usuario"))
            + fin + QStringLiteral("Fecha: ") + FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("FechaHora")));
        db.CierraRecordset(rs);
        return Rechaza(msg);
    }
    db.CierraRecordset(rs);
    // Both questions belong to a date the operator enters and are left out while revalidating.
    // Open tables only bring a recommendation and do not refuse the date; it is refused when
    // CmdSearch_Click returns true.
    if (!mRevalidando) {
        QString abierta = c.valor;
        if (enlaces_.MesasAbiertas2 && enlaces_.MesasAbiertas2(abierta))
            platform::ui::MsgBox(QStringLiteral("Se recomienda Cerrar todas las mesas del ") + abierta
                                     + QStringLiteral(" antes de abrir una nueva fecha operativa!"),
                                 platform::ui::vbInformation, QStringLiteral("Aviso al Operador"));
        mError = false;
        if (enlaces_.CmdSearch_Click && enlaces_.CmdSearch_Click())
            return Rechaza(QStringLiteral("Verifique La fecha operativa !!!"));
    }
    if (enlaces_.HabilitaCuenta)
        enlaces_.HabilitaCuenta(true);
}

// Accepts whole numbers above zero. The checks run from general to narrow: "abc" fails as no
// number, "3.5" and "3,5" fail on the separator, "0" and "-2" fail the last test. The ranges are
// compared only after that, when the cell holds a usable number.
void CuentaHabitacion::CasoSector(Campo& c)
{
    if (enlaces_.CeldaSector)
        enlaces_.CeldaSector(c.valor);
    if (!FuncionesGenerales::EsNumerico(c.valor))
        return Rechaza(QStringLiteral("Debe ingresar un Valor Numérico!!!"));
    if (c.valor.contains(u'.') || c.valor.contains(u','))
        return Rechaza(QStringLiteral("El valor ingresado contiene caracteres no permitidos!!!"));
    if (FuncionesGenerales::TextoADoble(c.valor) <= 0)
        return Rechaza(QStringLiteral("El valor ingresado debe superior a 0"));
    if (enlaces_.ValidaRangosSectores)
        enlaces_.ValidaRangosSectores();
}

// --- article code ------------------------------------------------------------------------

int CuentaHabitacion::ClaseTemporada()
{
    // Turns the season of the operating date into the price class of a newly entered article. The
    // configured class wins over the default in the table: with season "ME" and HCLASE_MEDIA empty
    // the result is 2, with HCLASE_MEDIA set to "5" it is 5.
    const QDateTime fecha = FuncionesGenerales::LeeFecha(FechaOperativa());
    const QString temporada = servicios_.Temporada(fecha.date()).trimmed().toUpper();
    struct Clase {
        const char* temporada;
        const char* clave;
        int porDefecto;
    };
    static const Clase clases[] = {
        {"BA", "HCLASE_BAJA", 1}, {"ME", "HCLASE_MEDIA", 2}, {"AL", "HCLASE_ALTA", 3}, {"ES", "HCLASE_ESPECIAL", 4}};
    for (const Clase& k : clases) {
        if (temporada != QLatin1String(k.temporada))
            continue;
        const QString v = ModGlobal::Cfg(QString::fromLatin1(k.clave)).trimmed();
        return v.isEmpty() ? k.porDefecto : Entero(v);
    }
    return 0;  // a season without a class prices at cost
}

// Checks an article code and, for a newly entered line, fills the row with the article's data,
// price and totals. During a walk over existing lines only the code, its suspension and the
// deposit are dealt with, so the line keeps the price, unit and description it was sold with. An
// empty code clears the row and is accepted.
void CuentaHabitacion::CasoArticulo(Campo& c)
{
    auto& g = grilla_;
    auto r = [&] { return g.Row(); };
    QString valor = c.valor;
    if (!valor.isEmpty()) {
        adodb::Recordset rs;
        bool porBarra = false;
        QString desc, udBase, lote;
        double cant = 0;
        Importe imp;
        int aviso = 0;
        // From here on the code is taken from the variable given to the search, not from the text
        // typed. The trimmed result goes back into the control and, at the end, into the grid's
        // current cell, so both hold the same code.
        const bool hay = ModGlobal::BuscaArticulo(valor, rs, true, porBarra, desc, QString(), udBase, estado_.mListaPr,
                                                  cant, imp, lote, QString(), aviso);
        if (!hay) {
            // The row is cleared before the cause is known, so a code that failed leaves no data
            // of the former article on the line. The state of the recordset then separates a
            // failed read from a code that does not exist.
            ModGlobal::LimpiaFilaGrilla(g, r(), 1);
            // An article that could not be read is no wrong code.
            if (rs.State() != adodb::adStateOpen)
                return Rechaza(QStringLiteral("No se pudo leer el artículo ") + c.valor.trimmed()
                               + QStringLiteral(" en la base de datos: vuelva a intentarlo."));
            return Rechaza(QStringLiteral("El Código Informado no es Correcto"));
        }
        valor = valor.trimmed();
        PoneTextoCuentaHabitacion(c.texto, valor);
        auto col = [&](const char* n) { return rs.Value(QString::fromLatin1(n)); };
        auto txt = [&](const char* n) { return FuncionesGenerales::ValorTexto(col(n)); };

        // This suspension refuses the article in every mode, even when an existing line is walked
        // again. SUSPENDIDOV further down is milder, as it lets one kind of line through.
        const QVariant suspendido = col("SUSPENDIDO");
        if (!suspendido.isNull() && ModGlobal::EsVerdadero(suspendido.toString().trimmed(), true))
            return Rechaza(QStringLiteral("El Código Informado se encuentra suspendido, para utilizarlo debe "
                                          "habilitarlo desde Maestro de Articulos"));

        QString descripcion = txt("Descripcion").trimmed();
        if (estado_.mUsaTipoArtEnDescripcion) {
            descripcion += QStringLiteral(" (")
                + gDB().DatosTabla(QStringLiteral("V_TA_TipoArticulo"), txt("idTipo").trimmed(),
                                   QStringLiteral("Descripcion"), QStringLiteral("IdTipo"), 8, QString(), true, true)
                + QStringLiteral(")");
            // The type's name counts towards the 50 characters. A description of 45 characters
            // keeps " (" and the first three letters of the type, and loses the closing bracket.
            descripcion = descripcion.left(50);
        }
        // A converted voucher's line keeps the deposit its source moved its
        // stock in, whatever deposit this station gives its lines.
        const bool depositoDelOrigen =
            mRevalidando && modelo_->ConvirtiendoCpte && !g.TextMatrix(r(), Deposito).trimmed().isEmpty();
        // Where the station does not ask for a deposit, the account's deposit is written even on a
        // line that has one, and also while revalidating. A changed header deposit so reaches the
        // existing lines when they are next walked.
        if (!estado_.mPideDeposito && !depositoDelOrigen)
            g.SetTextMatrix(r(), Deposito, DepositoPorDefecto());
        // An article blocked for sales is refused unless the line is being revalidated and its
        // quantity is zero. A new line is refused whatever its quantity.
        if (Verdadero(col("SUSPENDIDOV"))) {
            const Importe cantidad = FuncionesGenerales::TextoAImporte(g.TextMatrix(r(), Cantidad).trimmed());
            if (!(cantidad.EsCero() && mRevalidando))
                return Rechaza(QStringLiteral("El código ") + valor
                               + QStringLiteral(" informado se encuentra bloqueado para ventas.\r\nPara usarlo debe "
                                                "habilitarlo desde el maestro de artículos."));
        }
        if (!mRevalidando) {
            const bool serie = Verdadero(col("UsaSerie")), porLote = Verdadero(col("UsaLote"));
            g.SetTextMatrix(r(), Descripcion, descripcion);
            g.SetTextMatrix(r(), UD, txt("IdUnidad").trimmed());
            g.SetTextMatrix(r(), vouchers::ColArt::UnidadBase, txt("IdUnidad").trimmed());
            g.SetTextMatrix(r(), AuxCoeficiente, QStringLiteral("1"));
            g.SetTextMatrix(r(), AuxTipoCoeficiente, QStringLiteral("*"));
            g.SetTextMatrix(r(), Impuestos, txt("Impuestos"));
            // Flags are stored as the text "-1" or "0". CasoCantidad, TomaLotes and RecalculaLinea
            // compare with "-1" exactly, so any other spelling of true would be read as false
            // there.
            g.SetTextMatrix(r(), AuxEsExento, Verdadero(col("Exento")) ? QStringLiteral("-1") : QStringLiteral("0"));
            g.SetTextMatrix(r(), AuxPideSerie, serie ? QStringLiteral("-1") : QStringLiteral("0"));
            g.SetTextMatrix(r(), AuxPideLote, porLote ? QStringLiteral("-1") : QStringLiteral("0"));
            g.SetTextMatrix(r(), AuxRubroArticulo, txt("IDRUBRO").trimmed());
            g.SetTextMatrix(r(), AuxTipoArticulo, txt("idTipo").trimmed());
            g.SetTextMatrix(r(), AuxTasaIVA, txt("TasaIVA"));
            // The stock writer's lot list on a line with lots or serial
            // numbers (the quantity asks for them); any other line keeps
            // there the moment it was entered (FechaCarga).
            if (serie || porLote) {
                g.SetTextMatrix(r(), AuxNroLote, QString());
                g.SetTextMatrix(r(), AuxNroSerie, QString());
            } else {
                g.SetTextMatrix(r(), AuxNroLote, servicios_.FechaServidor().toString(ModGlobal::FormatoFechaHora()));
            }
            g.SetTextMatrix(r(), vouchers::ColArt::Costo, txt("Costo"));
            // Only an empty quantity becomes 1. When the code of a line is replaced by another,
            // the quantity already entered stays.
            if (g.TextMatrix(r(), Cantidad).trimmed().isEmpty())
                g.SetTextMatrix(r(), Cantidad, QStringLiteral("1"));

            g.SetTextMatrix(r(), AuxTasaIVA, txt("TasaIVA"));
            // A rate of 0 on the article is replaced by the default rate, whereas an empty rate is
            // left empty at this point. Exemption is told by AuxEsExento and not by a rate of 0.
            if (!g.TextMatrix(r(), AuxTasaIVA).trimmed().isEmpty()
                && FuncionesGenerales::TextoADoble(g.TextMatrix(r(), AuxTasaIVA)) == 0)
                g.SetNumero(r(), AuxTasaIVA, mTasaIvaDefecto);
            if (g.TextMatrix(r(), Deposito).trimmed().isEmpty())
                g.SetTextMatrix(r(), Deposito, DepositoPorDefecto());

            int clase = ClaseTemporada();
            bool conIva = false;
            Importe precioConIva, listaRef;
            QString fecha, codPro;
            const double tasa = FuncionesGenerales::TextoADoble(txt("TasaIVA"));
            Importe precio = Totales().ImporteLista(estado_.mListaPr, clase, valor, conIva, precioConIva,
                                                    QStringLiteral("V"), tasa, fecha, 0, QStringLiteral("1"), codPro,
                                                    listaRef, false, nullptr, false, 0);
            // A price that could not be read must not pass for a price of zero. The row, already
            // filled in part, is cleared again, so no line stays behind without its price.
            if (Totales().PrecioNoLeido()) {
                gDB().CierraRecordset(rs);
                ModGlobal::LimpiaFilaGrilla(g, r(), 1);
                return Rechaza(vouchers::clsTotales::TextoPrecioNoLeido());
            }
            precio = Redondea(precio);
            precioConIva = Redondea(precioConIva);
            g.SetImporte(r(), AuxPrecioSinIVA, precio);
            // PrecioOld keeps the price the line started with. CasoImporte compares a typed price
            // with it and asks for a reason when the new one is lower, so it must not follow later
            // price changes.
            g.SetImporte(r(), vouchers::ColArt::PrecioOld, precio);
            g.SetImporte(r(), AuxPrecioConIVA, precioConIva);
            g.SetTextMatrix(r(), AuxListaConIVA, conIva ? QStringLiteral("-1") : QStringLiteral("0"));

            g.SetTextMatrix(r(), AuxStockDisponible, QStringLiteral("0"));
            // The order matters: RecalculaLinea starts from the line's Importe cell, and nothing
            // earlier in this method writes that cell for the new article. TotalizaLinea must
            // therefore work on the line first.
            TotalizaLinea(r(), valor);
            RecalculaLinea();
        }
        gDB().CierraRecordset(rs);
    } else {
        ModGlobal::LimpiaFilaGrilla(g, r(), 1);
    }
    g.SetText(valor);
    GrabarModificacion();
}

// The cell editor is confirmed while it still holds its text and discarded only afterwards. The
// pending flag goes off whatever the confirmation decided, so the same edit is not tried twice.
void CuentaHabitacion::txtEdit2_Validate()
{
    if (enlaces_.ConfirmaEditor)
        enlaces_.ConfirmaEditor();
    if (enlaces_.DescartaEditor)
        enlaces_.DescartaEditor();
    mEdicionPendiente = false;
}

// Copies the columns of an article row into a line. The recordset must already stand on the
// article, as nothing here tests for an empty one, and the line's deposit must be set before,
// because DepositoArticulo is copied from it.
void CuentaHabitacion::AsignaRSArtic(adodb::Recordset& rs)
{
    namespace C = vouchers::ColArt;
    auto& g = grilla_;
    const int r = g.Row();
    auto txt = [&](const char* n) { return FuncionesGenerales::ValorTexto(rs.Value(QString::fromLatin1(n))); };
    // A flag column: "0" when its text is empty, else the truth of its value.
    auto bandera = [&](const char* n) {
        const QVariant v = rs.Value(QString::fromLatin1(n));
        return Verdadero(v) ? QStringLiteral("-1") : QStringLiteral("0");
    };
    g.SetTextMatrix(r, C::AuxCoeficiente, QStringLiteral("1"));
    g.SetTextMatrix(r, C::AuxTipoCoeficiente, QStringLiteral("*"));
    g.SetTextMatrix(r, C::Impuestos, txt("Impuestos"));
    g.SetTextMatrix(r, C::AuxEsExento, bandera("Exento"));
    g.SetTextMatrix(r, C::AuxPideSerie, bandera("UsaSerie"));
    g.SetTextMatrix(r, C::AuxPideLote, bandera("UsaLote"));
    g.SetTextMatrix(r, C::Perecedero, bandera("Perecedero"));
    g.SetTextMatrix(r, C::PideTalle, bandera("UsaTalle"));
    g.SetTextMatrix(r, C::AuxRubroArticulo, txt("IDRUBRO").trimmed());
    g.SetTextMatrix(r, C::AuxTipoArticulo, txt("idTipo").trimmed());
    g.SetTextMatrix(r, C::CuentaContable, txt("cuentacontable").trimmed());
    g.SetTextMatrix(r, C::CodigoBarra, txt("CodigoBarra").trimmed());
    g.SetNumero(r, C::PuntoMaximo, FuncionesGenerales::TextoADoble(txt("PuntoMaximo")));
    g.SetNumero(r, C::PuntoPedido, FuncionesGenerales::TextoADoble(txt("PuntoPedido")));
    g.SetTextMatrix(r, C::DepositoArticulo, g.TextMatrix(r, C::Deposito));
    g.SetTextMatrix(r, C::IdFamilia, txt("IdFamilia").trimmed());
    g.SetTextMatrix(r, C::EnComodato, QStringLiteral("1"));
    g.SetTextMatrix(r, C::Moneda, txt("Moneda"));
    g.SetTextMatrix(r, C::Cotizacion, QStringLiteral("1"));
    g.SetTextMatrix(g.Rows() - 1, C::Pesable, Verdadero(rs.Value(QStringLiteral("Pesable"))) ? QStringLiteral("-1")
                                                                                              : QStringLiteral("0"));
    // The exchange rate cell is read back here, so it has to be written before this step. With the
    // "1" set above, a cost of 250 stays 250.
    g.SetImporte(r, C::Costo,
                 g.ImporteEn(r, C::Cotizacion) * FuncionesGenerales::TextoAImporte(txt("Costo").trimmed()));
}

// --- unit and the line recomputation ----------------------------------------------------

void CuentaHabitacion::CasoUnidad(Campo& c)
{
    // Accepts a unit that exists and that the article can be converted to. The base unit brings
    // the list price back, another unit converts the line's price, and the unit the line already
    // has leaves the price alone. An article without a base unit is refused, as there is nothing
    // to convert from.
    auto& g = grilla_;
    const int r = g.Row();
    const QString t = c.valor;
    if (!ModGlobal::BuscaRegistro(QStringLiteral("V_TA_UNIDAD"), t, QStringLiteral("IDUNIDAD"), nullptr, 8, QString(),
                                  true))
        return Rechaza(QStringLiteral("La Unidad informada no existe!!!"));
    const QString articulo = g.TextMatrix(r, Codigo).trimmed();
    const QString base = servicios_.UnidadArticulo(articulo).trimmed();
    if (base.isEmpty())
        return Rechaza(QStringLiteral("El Articulo Informado no Tiene Informada una Unidad Base"));
    if (IgualCuentaHabitacion(t, base)) {
        // Back to the base unit: the list price again, and the coefficient of
        // the base unit.
        int clase = Entero(estado_.mClasePr);
        bool conIva = false;
        Importe precioConIva, listaRef;
        QString fecha, codPro;
        Importe precio = Totales().ImporteLista(estado_.mListaPr, clase, articulo, conIva, precioConIva,
                                                QStringLiteral("V"),
                                                FuncionesGenerales::TextoADoble(g.TextMatrix(r, AuxTasaIVA)), fecha, 0,
                                                QStringLiteral("1"), codPro, listaRef, false, nullptr, false, 0);
        if (Totales().PrecioNoLeido())
            return Rechaza(vouchers::clsTotales::TextoPrecioNoLeido());
        g.SetImporte(r, AuxPrecioSinIVA, Redondea(precio));
        g.SetImporte(r, AuxPrecioConIVA, Redondea(precioConIva));
        g.SetTextMatrix(r, AuxListaConIVA, conIva ? QStringLiteral("-1") : QStringLiteral("0"));
        g.SetTextMatrix(r, AuxCoeficiente, QStringLiteral("1"));
        g.SetTextMatrix(r, AuxTipoCoeficiente, QStringLiteral("*"));
        TotalizaLinea(r, articulo);
    } else if (!IgualCuentaHabitacion(t, g.TextMatrix(r, UD).trimmed())) {
        QString operador;
        double coeficiente = 0;
        // Without a stored relation the coefficient is set to 0.00 and the line keeps its former
        // unit, because the unit cell is written only further down.
        if (!servicios_.Equivalencia(articulo, t, base, operador, coeficiente)) {
            g.SetTextMatrix(r, AuxCoeficiente, QStringLiteral("0.00"));
            g.SetTextMatrix(r, AuxTipoCoeficiente, QStringLiteral("*"));
            return Rechaza(QStringLiteral("La Unidad Informada no Tiene Equivalencias con la unidad Base"));
        }
        g.SetNumero(r, AuxCoeficiente, coeficiente);
        g.SetTextMatrix(r, AuxTipoCoeficiente, operador);
        const Importe precio = FuncionesGenerales::TextoAImporte(g.TextMatrix(r, vouchers::ColArt::Importe));
        Importe nuevo = precio;
        // With a price of 100 and a coefficient of 12, "*" gives 1200; with a price of 1200, "/"
        // gives 100. A price or coefficient of zero leaves the price as it is, which also rules
        // out a division by zero.
        if (!precio.EsCero() && coeficiente != 0)
            nuevo = operador == QLatin1String("*") ? precio.Por(coeficiente) : precio.Entre(coeficiente);
        g.SetImporte(r, vouchers::ColArt::Importe, nuevo);
        RecalculaLinea();
    }
    // The line sells in the unit accepted, and its stock counts in the
    // article's base unit: the save stores both with the coefficient.
    const bool otraUnidad = !IgualCuentaHabitacion(t, g.TextMatrix(r, UD).trimmed());
    g.SetTextMatrix(r, UD, t);
    g.SetTextMatrix(r, vouchers::ColArt::UnidadBase, base);
    // Picks taken in the former unit were checked against the lots in it:
    // the lots are asked again in the new one.
    if (otraUnidad && !mRevalidando && !TomaLotesDeNuevo(r))
        return;
    // The stock on hand in the unit the line now takes.
    StockDisponible(r, g.TextMatrix(r, Deposito).trimmed(), t);
    GrabarModificacion();
}

void CuentaHabitacion::StockDisponible(int fila, const QString& deposito, const QString& unidad)
{
    auto& g = grilla_;
    // NaN stands for "no figure given", because 0 is a real stock level. If ControlStock leaves
    // the variable alone, the cell keeps what it had.
    double stock = std::numeric_limits<double>::quiet_NaN();
    stock::Stock(gDB()).ControlStock(deposito, g.TextMatrix(fila, Codigo).trimmed(), unidad.trimmed(), stock);
    if (!std::isnan(stock))
        g.SetNumero(fila, AuxStockDisponible, stock);
}

void CuentaHabitacion::TotalizaLinea(int fila, const QString& articulo)
{
    QString letra = LetraTrabajo();
    Totales().TotalizaLineaArticulos(&grilla_, fila, letra, articulo, false, false, false, true);
}

// Works back from the price in the Importe cell of the current row to the prices without and with
// VAT, then totals the line and the account. It is called after the price itself has changed; a
// change of quantity or discount needs only TotalizaLinea.
void CuentaHabitacion::RecalculaLinea()
{
    auto& g = grilla_;
    const int r = g.Row();
    if (g.TextMatrix(r, AuxEsExento).trimmed().isEmpty())
        g.SetTextMatrix(r, AuxEsExento, QStringLiteral("0"));
    // An empty or zero rate takes the configured one before anything is worked out. An exempt line
    // gets it too, but the separate exemption flag is what the calculation goes by.
    if (FuncionesGenerales::TextoADoble(g.TextMatrix(r, AuxTasaIVA).trimmed()) == 0)
        g.SetTextMatrix(r, AuxTasaIVA, ModGlobal::Cfg(QStringLiteral("PIVA")).trimmed());
    g.SetTextMatrix(r, vouchers::ColArt::Importe,
                    ModGlobal::FmtMoneda(g.TextMatrix(r, vouchers::ColArt::Importe), -1, false));
    QString letra = LetraTrabajo();
    const double tasa = FuncionesGenerales::TextoADoble(g.TextMatrix(r, AuxTasaIVA));
    const bool exento = g.TextMatrix(r, AuxEsExento).trimmed() == QLatin1String("-1");
    // A final price carries the line's internal taxes, which the line's
    // calculation adds to its price again: the price is what it leaves.
    Importe precio = g.ImporteEn(r, vouchers::ColArt::Importe);
    // Example with final prices: a price of 130 with 6 of internal taxes and 3 in ITC goes on as
    // 121. Leaving this out would count those taxes twice.
    if (Totales().PreciosFinales())
        precio -= g.ImporteEn(r, Impuestos) + g.ImporteEn(r, vouchers::ColArt::ITC);
    const Importe sinIva = Totales().ImporteSinIvaSegunLetra(precio, letra, exento, false, tasa);
    g.SetImporte(r, AuxPrecioSinIVA, sinIva);
    // The price with VAT has three sources: an exempt line repeats the price without it, letter B
    // or a list with VAT included takes the line's price as it stands, and in the remaining case
    // VAT is added to the net price.
    if (exento) {
        g.SetTextMatrix(r, AuxPrecioConIVA, g.TextMatrix(r, AuxPrecioSinIVA));
    } else if (LetraTrabajo() == QLatin1String("B") || g.TextMatrix(r, AuxListaConIVA).trimmed() == QLatin1String("-1")) {
        g.SetTextMatrix(r, AuxPrecioConIVA, ModGlobal::FmtMoneda(vouchers::TextoImporte(precio), -1, false));
    } else {
        g.SetTextMatrix(r, AuxPrecioConIVA,
                        ModGlobal::FmtMoneda(vouchers::TextoImporte(vouchers::clsTotales::ImporteConIva(sinIva, tasa)),
                                             -1, false));
    }
    TotalizaLinea(r, g.TextMatrix(r, Codigo).trimmed());
    TotalizarRapido();
}

// --- quantity, discount and price ----------------------------------------------------------

void CuentaHabitacion::CasoCantidad(Campo& c)
{
    // Checks the quantity of the current line, asks for lots where the article uses them, and
    // totals the line. The quantity cell is written only after the lots are settled, so a
    // cancelled lot window leaves the former quantity there.
    auto& g = grilla_;
    const int r = g.Row();
    QString valor = c.valor;
    if (!FuncionesGenerales::EsNumerico(FuncionesGenerales::QuitaCaracteres(valor, QStringLiteral("-"))))
        return Rechaza(QStringLiteral("Debe ingresar un valor numerico"));
    // Below zero is allowed only where the station permits it, or when an existing line is walked
    // again. Otherwise both the control and the cell are emptied, so the refused figure cannot
    // stay on the line.
    if (FuncionesGenerales::TextoADoble(valor) < 0 && !mRevalidando && !estado_.mCantidadNegativa) {
        PoneTextoCuentaHabitacion(c.texto, QString());
        g.SetTextMatrix(r, Cantidad, QString());
        return Rechaza(QStringLiteral("No esta habilitado para ingresar cantidades en negativo"));
    }
    const QString articulo = g.TextMatrix(r, Codigo).trimmed();
    if (!articulo.isEmpty()) {
        // The limit counts the characters typed, sign and separator included: "-123.45" has seven
        // and passes, "1234.567" has eight and is refused. It is applied before the text is put
        // into the form the line keeps.
        if (valor.size() > 7)
            return Rechaza(
                QStringLiteral("Error en campo CANTIDAD, supera la cantidad de digitos posibles. Maximo 7"));
        // The quantity the printer's field takes is the line's quantity:
        // the cell, the stored line and the stock row keep it as printed.
        valor = vouchers::CantidadTecleada(valor);
        PoneTextoCuentaHabitacion(c.texto, valor);
        g.SetTextMatrix(r, AuxStockDisponible, QStringLiteral("0"));
        // The highlight is used only where it is configured. A quantity above zero gets the
        // tool-tip colour of the palette, and zero or less goes back to the normal background,
        // which also removes an earlier highlight.
        if (IgualCuentaHabitacion(ModGlobal::Cfg(QStringLiteral("UsaResalteStockFacturacion")).trimmed(), QStringLiteral("SI"))) {
            const double q = FuncionesGenerales::TextoADoble(valor);
            const QPalette p = QGuiApplication::palette();
            g.SetCellBackColor(r, g.Col(), q != 0 && q > 0 ? p.color(QPalette::ToolTipBase) : p.color(QPalette::Base));
        }
        const bool porLote = g.TextMatrix(r, AuxPideLote) == QLatin1String("-1");
        const bool porSerie = g.TextMatrix(r, AuxPideSerie) == QLatin1String("-1");
        if (porLote || porSerie) {
            if (vouchers::ClsCmnCptes::NumeroEsFraccion(valor))
                return Rechaza(QStringLiteral("No puede fraccionar un Articulo que Use Lote o Serie"));
            // A walk over existing lines does not open the lot window again when the line already
            // has a lot list. A line that should have lots but has none is asked even then.
            if (!(mRevalidando && !g.TextMatrix(r, AuxNroLote).trimmed().isEmpty())) {
                if (!TomaLotes(r, valor))
                    return;
                // TomaLotes may have changed the quantity to what was picked, so the control is
                // written a second time and the cell below takes the same text.
                PoneTextoCuentaHabitacion(c.texto, valor);
            }
        }
        g.SetTextMatrix(r, Cantidad, valor);
        TotalizaLinea(r, articulo);
    }
    GrabarModificacion();
}

// Asks for the lots or serial numbers of a line and stores both lists. True means the row holds
// the new picks and the quantity has become the one picked. False means the refusal is already
// recorded and the row is unchanged, because the cells are written only after all checks have
// passed.
bool CuentaHabitacion::TomaLotes(int fila, QString& cantidad)
{
    auto& g = grilla_;
    double q = FuncionesGenerales::TextoADoble(cantidad);
    QString lotes, series;
    // A line of nothing takes nothing from any lot: its earlier picks go.
    if (q != 0) {
        const bool porLote = g.TextMatrix(fila, AuxPideLote) == QLatin1String("-1");
        const bool porSerie = g.TextMatrix(fila, AuxPideSerie) == QLatin1String("-1");
        if (!servicios_.PideSerieLote_Salidas(g.TextMatrix(fila, Codigo).trimmed(), g.TextMatrix(fila, Descripcion), q,
                                              g.TextMatrix(fila, AuxNroLote), g.TextMatrix(fila, AuxNroSerie), lotes,
                                              series, porLote, porSerie)) {
            Cancela();
            return false;
        }
        // A pick whose lists would not fit the line's row is refused here,
        // not when the account is saved.
        const QString noCaben = vouchers::LotesQueNoCaben(lotes, series);
        if (!noCaben.isEmpty()) {
            Rechaza(noCaben);
            return false;
        }
    }
    g.SetTextMatrix(fila, AuxNroLote, lotes);
    g.SetTextMatrix(fila, AuxNroSerie, series);
    cantidad = vouchers::TextoNumero(q);
    return true;
}

// Asks again for the lots of a line whose unit or deposit has changed. It returns true at once
// when there is nothing to ask: the article uses neither lots nor serial numbers, the lot list is
// empty, or the quantity is zero.
bool CuentaHabitacion::TomaLotesDeNuevo(int fila)
{
    auto& g = grilla_;
    const bool porLote = g.TextMatrix(fila, AuxPideLote) == QLatin1String("-1");
    const bool porSerie = g.TextMatrix(fila, AuxPideSerie) == QLatin1String("-1");
    const QString lotes = g.TextMatrix(fila, AuxNroLote), series = g.TextMatrix(fila, AuxNroSerie);
    if ((!porLote && !porSerie) || lotes.trimmed().isEmpty())
        return true;
    QString cantidad = g.TextMatrix(fila, Cantidad);
    if (FuncionesGenerales::TextoADoble(cantidad) == 0)
        return true;
    // The earlier picks were of other lots (another deposit's) or counted
    // in another unit: the window proposes the quantity afresh.
    g.SetTextMatrix(fila, AuxNroLote, QString());
    // Both lists are emptied before the request because TomaLotes hands them to the window as the
    // earlier picks. Copies are kept, and they go back into the row if the operator cancels or the
    // new lists do not fit.
    g.SetTextMatrix(fila, AuxNroSerie, QString());
    if (!TomaLotes(fila, cantidad)) {
        g.SetTextMatrix(fila, AuxNroLote, lotes);
        g.SetTextMatrix(fila, AuxNroSerie, series);
        return false;
    }
    // The operator may have picked another quantity than the one proposed, so the cell is
    // rewritten and the line totalled afresh.
    g.SetTextMatrix(fila, Cantidad, cantidad);
    TotalizaLinea(fila, g.TextMatrix(fila, Codigo).trimmed());
    return true;
}

// Changes a line's deposit and has its lots picked again, or puts the former deposit back and
// returns false. The new deposit is written first because the lot window looks it up through
// DepositoDeLinea. That lookup uses the grid's current row, so the line given here should be the
// current one.
bool CuentaHabitacion::CambiaDepositoLinea(int fila, const QString& deposito)
{
    auto& g = grilla_;
    const QString anterior = g.TextMatrix(fila, Deposito);
    const QString antes = DepositoDeLinea(fila);
    g.SetTextMatrix(fila, Deposito, deposito);
    // The deposits in effect are compared, not the cells. An empty cell on an account with deposit
    // "01" that now gets "01" still takes its goods from the same place, so its lots stay.
    if (mRevalidando || IgualCuentaHabitacion(antes, DepositoDeLinea(fila)))
        return true;
    if (TomaLotesDeNuevo(fila))
        return true;
    g.SetTextMatrix(fila, Deposito, anterior);
    return false;
}

void CuentaHabitacion::CasoDescuento(Campo& c)
{
    auto& g = grilla_;
    const int r = g.Row();
    // A line's discount lies between 0 and 100; the configured maximum
    // applies to the voucher's discount in the totals window, not to a line.
    if (!c.valor.trimmed().isEmpty() && !FuncionesGenerales::EsNumerico(c.valor))
        return Rechaza(QStringLiteral("Debe ingresar un valor numerico"));
    // The percentage the line stores, and the printer's price is worked
    // out from: every figure of the line and the voucher uses this one.
    const QString valor = vouchers::PorcentajeTecleado(c.valor);
    const Importe porcentaje = FuncionesGenerales::TextoAImporte(valor);
    const Importe anterior = FuncionesGenerales::TextoAImporte(g.TextMatrix(r, PorcDto));
    // The range is checked only when the percentage changes, so confirming a percentage the line
    // already had is not refused for its range. On a refusal the control shows the line's
    // percentage again.
    if (porcentaje != anterior) {
        const QString motivo = vouchers::RangoDescuento(porcentaje);
        if (!motivo.isEmpty()) {
            PoneTextoCuentaHabitacion(c.texto, g.TextMatrix(r, PorcDto));
            return Rechaza(motivo);
        }
    }
    // The reason is asked before the discount is written, so a cancelled reason leaves the line
    // with its former discount and totals.
    if (!MotivoDescuento(valor))
        return Cancela();
    PoneTextoCuentaHabitacion(c.texto, valor);
    g.SetTextMatrix(r, PorcDto, valor);
    TotalizaLinea(r, g.TextMatrix(r, Codigo).trimmed());
    GrabarModificacion();
}

void CuentaHabitacion::CasoImporte(Campo& c)
{
    auto& g = grilla_;
    const int r = g.Row();
    // A price is a number and never below zero: a return goes on a line
    // with its quantity below zero, which the fiscal printer and the
    // voucher treat as a credit.
    if (!FuncionesGenerales::EsNumerico(c.valor))
        return Rechaza(QStringLiteral("Debe ingresar un valor numerico"));
    if (FuncionesGenerales::TextoAImporte(c.valor) < Importe())
        return Rechaza(QStringLiteral("El precio no puede ser negativo: una devolución se ingresa con la cantidad en "
                                      "negativo"));
    // The price the line works out its total from, is stored with and is
    // printed at: the cell, the line and the account's total keep it.
    const QString valor = vouchers::PrecioTecleado(c.valor);
    const QString anterior = g.TextMatrix(r, vouchers::ColArt::Importe);
    // The price is written before the comparison so that both figures are read from cells in the
    // same rounding. With 100 in PrecioOld, a price of 90 asks for a reason and 110 does not. If
    // the reason is cancelled, the former cell text comes back and nothing is recalculated.
    g.SetTextMatrix(r, vouchers::ColArt::Importe, ModGlobal::FmtMoneda(valor, -1, false));
    if (g.ImporteEn(r, vouchers::ColArt::Importe) < g.ImporteEn(r, vouchers::ColArt::PrecioOld)
        && !MotivoDescuento(valor)) {
        g.SetTextMatrix(r, vouchers::ColArt::Importe, anterior);
        return Cancela();
    }
    PoneTextoCuentaHabitacion(c.texto, valor);
    RecalculaLinea();
    GrabarModificacion();
}

// Gets the reason for a discount or a lower price and stores it on the current line; false means
// the operator cancelled. A value of zero needs no reason and wipes the one the line had.
bool CuentaHabitacion::MotivoDescuento(const QString& valor)
{
    auto& g = grilla_;
    const int r = g.Row();
    if (FuncionesGenerales::TextoAImporte(valor).EsCero()) {
        g.SetTextMatrix(r, ControladoPor, QString());
        return true;
    }
    auto& cons = lookup::gCons3();
    // The lookup is one shared object, so the column to return is set right before each search.
    // The list offers the reasons already stored on earlier "PE" lines, each of them once.
    cons.CampoDevuelto = QStringLiteral("Motivo");
    QString busca, where;
    cons.ConsultaSearch(QStringLiteral("SELECT CONTROLADOPOR AS MOTIVO FROM V_MV_CPTEINSUMOS WHERE TC='PE' AND "
                                       "(CONTROLADOPOR<>'' AND NOT CONTROLADOPOR IS NULL ) GROUP BY CONTROLADOPOR "
                                       "ORDER BY CONTROLADOPOR"),
                        nullptr, QString(), busca, where);
    QString motivo = cons.ValorDevuelto.trimmed();
    // When nothing was chosen from the list, the line's present reason is proposed. The input box
    // follows in both cases, so the operator can change the text or type a new one.
    if (motivo.isEmpty())
        motivo = g.TextMatrix(r, ControladoPor);
    // Cancelling the reason cancels the discount or price that asked it.
    if (!platform::ui::operador().InputBox(QStringLiteral("Ingrese el Motivo del Descuento: "),
                                           QStringLiteral("Motivo de Descuento"), motivo))
        return false;
    g.SetTextMatrix(r, ControladoPor, motivo);
    return true;
}

// --- totals ------------------------------------------------------------------------------------

Importe CuentaHabitacion::TotalizarRapido()
{
    // The unit price and its internal taxes times the quantity, as the
    // line's total shows them and the printer adds them. A final price
    // already carries its internal taxes.
    const bool finales = Totales().PreciosFinales();
    // Example: a price of 100 with 5 of internal taxes and a quantity of 3 adds 315; with final
    // prices it adds 300. Row 0 is the heading and is left out. The sum returned is the calculated
    // one, even when a closed account shows its accepted total.
    Importe total;
    for (int r = 1; r < grilla_.Rows(); ++r)
        total += (grilla_.ImporteEn(r, vouchers::ColArt::Importe) + (finales ? Importe() : grilla_.ImporteEn(r, Impuestos)))
                 * grilla_.ImporteEn(r, Cantidad);
    if (enlaces_.MuestraTotal)
        enlaces_.MuestraTotal(ModGlobal::FmtMoneda(vouchers::TextoImporte(TotalAMostrar(total)), -1, false));
    return total;
}

// A closed account shows the total it was closed with, so later changes of prices do not alter the
// figure. If that total is zero, the calculated one is shown.
Importe CuentaHabitacion::TotalAMostrar(Importe calculado) const
{
    return mMesaCerrada && !mTotalCerrado.EsCero() ? mTotalCerrado : calculado;
}

// Walks all the lines, prices them again when Calcular is set, and puts each code through
// CampoValida as if it had been entered. The cases work on the current row, so the cursor is moved
// line by line and ends on the last line visited. ClasePrecio is written only when a line with a
// code is priced.
void CuentaHabitacion::TotalizarDetalleArticulos(bool Calcular, int& ClasePrecio, QObject* editor)
{
    auto& g = grilla_;
    const int filas = g.Rows();
    for (int r = 1; r < filas; ++r) {
        g.MueveA(r, 0);
        // The editor takes the code column's rules before the code: a width
        // left by the last cell edited (a unit's 4) would cut it.
        cmn_->TextPropiedades(editor, 0);
        PoneTextoCuentaHabitacion(editor, g.TextMatrix(r, Codigo).trimmed());
        const QString codigo = TextoDe(editor).trimmed();
        if (Calcular && !codigo.isEmpty()) {
            ClasePrecio = Entero(cajas_.Texto(QStringLiteral("ClasePr")));
            int clase = Entero(estado_.mClasePr);
            bool conIva = false;
            Importe precioConIva, listaRef;
            QString fecha, codPro;
            const Importe precio = Totales().ImporteLista(
                estado_.mListaPrConfig, clase, codigo, conIva, precioConIva, QStringLiteral("V"),
                FuncionesGenerales::TextoADoble(g.TextMatrix(r, AuxTasaIVA)), fecha, 0, QStringLiteral("1"), codPro,
                listaRef, false, nullptr, false, 0);
            if (Totales().PrecioNoLeido()) {
                // The lines keep the prices they had; the class is refused.
                Rechaza(vouchers::clsTotales::TextoPrecioNoLeido());
                // Leaving the loop here also skips CampoValida, which would clear the refusal just
                // recorded. The closing steps after the loop still run.
                break;
            }
            g.SetImporte(r, AuxPrecioSinIVA, precio);
            g.SetImporte(r, AuxPrecioConIVA, precioConIva);
            g.SetTextMatrix(r, AuxListaConIVA, conIva ? QStringLiteral("-1") : QStringLiteral("0"));
            TotalizaLinea(r, codigo);
        }
        // The flag is held only around this one call, so saving, new prices and warnings are off
        // for the walk and on again afterwards. The call clears mError, mCancelada and the
        // message, so those of the line before do not survive into the next one.
        mRevalidando = true;
        CampoValida(editor);
        mRevalidando = false;
    }
    if (editor)
        editor->setProperty("visible", false);
    // The voucher total of the article lines as the totals engine makes it
    // (a final consumer's voucher B with the customer's perceptions and the
    // lines' internal taxes) is left in the engine for whoever reads it.
    // The bar under the lines keeps its one figure, the account's quick
    // total (or a closed account's accepted total): a walk over the lines,
    // as the close runs before it saves, does not show another.
    Totales().ObtieneImporte(nullptr, &g, nullptr, QStringLiteral("3"), QStringLiteral("B"), estado_.mIdPercIB,
                             estado_.mIdPercIVA, false, false, false);
    TotalizarRapido();
}

// --- grid keys and the cell editor --------------------------------------------------------------

void CuentaHabitacion::MsflexKey(int keyCode)
{
    // The keys of the grid do nothing on a closed account, so its lines cannot be removed or added
    // from here.
    if (mMesaCerrada)
        return;
    auto& g = grilla_;
    switch (keyCode) {
    case 46:  // Delete: the line goes; the grid always keeps one line
        // Two rows are the heading and one line. With three or more the current line is removed;
        // with two it is only cleared, so a line remains to type on. The whole account is saved
        // after either.
        if (g.Rows() > 2)
            g.RemoveItem(g.Row());
        else
            ModGlobal::LimpiaFilaGrilla(g, g.Row(), 0);
        if (enlaces_.GrabaCuentaCompleta)
            enlaces_.GrabaCuentaCompleta();
        break;
    case 35:  // End
        if (enlaces_.SiguienteControl)
            enlaces_.SiguienteControl();
        break;
    case 45:  // Insert: an empty line below the current one
        g.AddItem(QString(), g.Row() + 1);
        break;
    default:
        break;
    }
}

// Tells whether the cell in this column of the current row may be edited. Description and totals
// are worked out by the program. Unit, quantity and price need an article on the line first, and
// the price also needs the permission to change it.
bool CuentaHabitacion::PuedeEditar(int col) const
{
    if (mMesaCerrada)
        return false;
    if (col == Descripcion || col == vouchers::ColArt::Total || col == vouchers::ColArt::TotalMostrado)
        return false;
    const bool sinCodigo = grilla_.TextMatrix(grilla_.Row(), Codigo).trimmed().isEmpty();
    if ((col == UD || col == Cantidad) && sinCodigo)
        return false;
    if (col == vouchers::ColArt::Importe && (sinCodigo || !estado_.mModificaPrecio))
        return false;
    return true;
}

void CuentaHabitacion::EditKeyCode(int keyCode)
{
    auto& g = grilla_;
    // On the last row the grid grows by one empty line, so Enter can carry entry on without end.
    // Down, further below, stops at the last row instead.
    auto siguienteFila = [&] {
        if (g.Row() < g.Rows() - 1) {
            g.MueveA(g.Row() + 1, 0);
        } else {
            g.SetRows(g.Rows() + 1);
            g.MueveA(g.Rows() - 1, 0);
        }
    };
    const int col = g.Col();
    // Enter leads along the cells the station uses: code, deposit if it is asked, price list if it
    // is chosen per line, quantity, then the price or the next line. With neither option set, the
    // path is code, quantity, next line.
    if (keyCode == 13) {
        if (col == vouchers::ColArt::Importe || col == vouchers::ColArt::Total) {
            siguienteFila();
        } else if (col == Codigo) {
            g.SetCol(estado_.mPideDeposito ? Deposito : estado_.mListaPorItem ? vouchers::ColArt::Lista : Cantidad);
        } else if (col == Deposito) {
            g.SetCol(estado_.mListaPorItem ? vouchers::ColArt::Lista : Cantidad);
        } else if (col == vouchers::ColArt::Lista) {
            if (estado_.mListaPorItem)
                g.SetCol(Cantidad);
        } else if (col == UD) {
            g.SetCol(estado_.mPideDeposito ? Deposito : Cantidad);
        } else if (col == Cantidad) {
            const Importe precio = FuncionesGenerales::TextoAImporte(g.TextMatrix(g.Row(), vouchers::ColArt::Importe).trimmed());
            // The cursor stops on the price when there is none yet, or when the station lets the
            // price be changed on each sale. Otherwise the line is finished and the next one
            // begins.
            if (precio.EsCero() || estado_.mVentasModificaPrecio)
                g.SetCol(vouchers::ColArt::Importe);
            else
                siguienteFila();
            // A user who may not change prices does not stop on the price.
            if (!estado_.mModificaPrecio && g.Col() == vouchers::ColArt::Importe)
                siguienteFila();
        } else {
            g.SetCol(col + 1);
        }
    } else if (keyCode == 38) {
        // Up stops at the first line below the heading and keeps its column, while Down returns to
        // the first column of the next line.
        if (g.Row() > g.FixedRows())
            g.SetRow(g.Row() - 1);
    } else if (keyCode == 40) {
        if (g.Row() < g.Rows() - 1)
            g.MueveA(g.Row() + 1, 0);
    }
    TotalizarRapido();
}

// Puts the cursor where the next article code is to be typed. Afterwards it stands on the code of
// an empty last line, unless a last line still being filled in keeps it.
void CuentaHabitacion::ListaParaTeclear()
{
    auto& g = grilla_;
    // A last line whose article is in and whose cursor waits on a later
    // cell (the nights of a new stay's lodging) is completed first.
    const int ultima = g.Rows() - 1;
    if (ultima >= g.FixedRows() && g.Row() == ultima && g.Col() != Codigo
        && !g.TextMatrix(ultima, Codigo).trimmed().isEmpty())
        return;
    // An empty last line is used again, so repeated calls do not pile up blank lines. A row is
    // added only when the grid has no line at all or the last one already has a code.
    if (g.Rows() <= g.FixedRows() || !g.TextMatrix(g.Rows() - 1, Codigo).trimmed().isEmpty())
        g.SetRows(g.Rows() + 1);
    g.MueveA(g.Rows() - 1, Codigo);
}

// The common end of the line cases for an accepted change. A walk over existing lines leaves at
// once and saves nothing. A closed account still loses its credit condition mark but is not saved.
void CuentaHabitacion::GrabarModificacion()
{
    if (mRevalidando)
        return;
    mCondicionCredito = false;
    if (mMesaCerrada)
        return;
    // Saving may move the cursor or change the number of rows, and the keys handled next depend on
    // the current cell. The position is therefore noted first and restored only if it still exists
    // in the grid.
    const int fila = grilla_.Row(), col = grilla_.Col();
    if (enlaces_.GrabaCuenta)
        enlaces_.GrabaCuenta();
    if (fila < grilla_.Rows() && col < grilla_.Cols())
        grilla_.MueveA(fila, col);
}

}  // namespace account
