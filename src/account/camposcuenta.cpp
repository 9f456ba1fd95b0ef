/*
 * Validates the fields of a hotel room's account, loads a stored account into its boxes and grid,
 * and runs the lookups opened from those controls. The constructor registers a case for each field
 * with cuenta_, which passes it the typed value and its control; a case may refuse the value
 * through Rechaza, and several end by saving with GrabarModificacion. CasoMesa drives the loading:
 * it picks the account from the room's state and AsignarDatos fills the tab. The cases share the
 * grid's current row, the last list, deposit and proved waiter, and several do less while
 * mRevalidando is set.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member

#include "account/camposcuenta.h"

#include "account/cuentahabitacion.h"
#include "account/modelocuenta.h"
#include "controlwindow/controlhotel.h"
#include "database/db_dll.h"
#include "lookup/buscaregistro.h"
#include "lookup/clscons3.h"
#include "lookup/cons3composicion.h"
#include "lookup/defqconsulta.h"
#include "lookup/subconsulta.h"
#include "startup/contexto.h"
#include "startup/habitacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/campos.h"
#include "platform/ui/operador.h"
#include "rooms/modhotel.h"
#include "startup/modglobal.h"
#include "tables/clavemozo.h"
#include "vouchers/clscmncptes.h"
#include "vouchers/clstotales.h"
#include "vouchers/columnas.h"
#include "vouchers/unidadeslinea.h"
#include "vouchers/grillas.h"
#include "vouchers/loteslinea.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QLineEdit>
#include <QVariant>
#include <cmath>

namespace account {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;

namespace {

// Ignores case but not spaces: "a" equals "A", while "A " does not. That is why room states and
// article codes read from the database are trimmed before they are compared here.
bool Igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Writes through the Qt property, so the same call serves whatever control a case receives. A null
// control is ignored, which lets a case run for a value that came from no control.
void PoneTexto(QObject* o, const QString& t)
{
    if (o)
        o->setProperty("text", t);
}

// The number a text starts with ("." as the decimal separator); 0 when it
// starts with no number.
double NumeroInicial(const QString& texto)
{
    const QString t = texto.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    bool punto = false;
    int digitos = 0;
    for (; i < t.size(); ++i) {
        if (t[i].isDigit())
            ++digitos;
        else if (t[i] == u'.' && !punto)
            punto = true;
        else
            break;
    }
    // The digit count keeps texts such as "-" or "." at 0, as they have a prefix but no number in
    // it.
    return digitos ? t.left(i).toDouble() : 0.0;
}

// The room states in which a room cannot take an account: being reserved
// provisionally, being cleaned, out of service, blocked.
bool EstadoSinCuenta(const QString& estado)
{
    // The whole state is compared, not its beginning, so "RP" is refused while "R" passes. A state
    // that is not listed is taken as one that accepts an account.
    for (const char* e : {"RP", "LPL", "OPLI", "SD", "EL", "MR", "B"})
        if (Igual(estado, QString::fromLatin1(e)))
            return true;
    return false;
}

// Why a room in state `estado` (empty: the room has no row) takes no account.
QString RechazoDeEstado(const QString& numero, const QString& estado)
{
    // The result doubles as the verdict: an empty text means the room is accepted, anything else
    // is the message to show. Callers pass an empty state for a number that leads to no room code,
    // so both cases end in "no existe".
    if (estado.isEmpty())
        return QStringLiteral("La habitación ") + numero + QStringLiteral(" no existe");
    if (EstadoSinCuenta(estado))
        return QStringLiteral("La habitación ") + numero + QStringLiteral(" se encuentra en estado ") + estado
            + QStringLiteral(" y no puede abrir una cuenta");
    return QString();
}

// Whether the account's waiter `mozo` has already proved the password.
bool MozoProbado(const QString& mozo, const QString& probado)
{
    // An empty `probado` proves nobody. Without that test an account with no waiter and no earlier
    // proof would compare equal, and would count as proved.
    return !probado.trimmed().isEmpty() && mozo.trimmed().compare(probado.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Builds the services that open real windows and read the database. AsignarDatos is left out
// because it needs an object, and the constructor adds it. ClienteEventual and AgregarCubiertos
// are not set here either, so their callers test them before the call.
ServiciosCampos ServiciosCampos::PorDefecto()
{
    ServiciosCampos s;
    // An empty `mozo` in the result means that no waiter was proved, whether the prompt was
    // cancelled or the password was wrong; only the second shows a message. The password stays in
    // the local `clave` and is not part of what is returned.
    s.VentanaMozo = [](const QString& mozo) {
        DatosMozo d;
        QString clave;
        if (!platform::ui::operador().InputBoxOculto(QStringLiteral("Clave del mozo ") + mozo.trimmed(),
                                                     QStringLiteral("MOZO"), clave))
            return d;
        if (!mozo.trimmed().isEmpty() && tables::ClaveMozo::Comprueba(mozo, clave))
            d.mozo = mozo.trimmed();
        else
            platform::ui::MsgBox(QStringLiteral("La clave ingresada no es correcta"), platform::ui::vbCritical,
                                 QStringLiteral("MOZO"));
        return d;
    };
    // The search window is one shared object, so the order counts: the column to return is set
    // before the search, and the chosen value is read from the same object after it.
    s.ConsultaSearch = [](const QString& sql, const QString& campoDevuelto, bool conCampos, const QString& defecto) {
        auto& c = lookup::gCons3();
        c.CampoDevuelto = campoDevuelto;
        QString busca, where;
        c.ConsultaSearch(sql, conCampos ? &c.CmpsDevueltos : nullptr, QString(), busca, where, QString(), false,
                         defecto);
        return c.ValorDevuelto;
    };
    s.SubConsultaLike = [](const QString& tabla, const QString& texto, bool porCodigo, const QString& condicion) {
        QString elegido;
        ModGlobal::SubConsultaLike(tabla, texto, elegido, porCodigo ? 1 : 0, condicion);
        return elegido;
    };
    s.QConsulta = [](const QString& tabla) {
        QString t = tabla, descripcion, devuelto, display, where;
        lookup::Def_QConsulta::QConsulta(t, descripcion, devuelto, display, true, where);
        return devuelto;
    };
    s.UltimaComanda = [] { return CamposCuenta::UltimaComandaGuardada(); };
    // The default gives no state, so the step in CasoMotivo that depends on "R" or "L" is skipped
    // unless this service is replaced.
    s.EstadoMesa = [](const QString&) { return QString(); };
    return s;
}

// The registered cases and the AsignarDatos service capture `this`. The object must therefore stay
// at its address and outlive every validation that cuenta_ can still run, and a copy would go on
// calling the original.
CamposCuenta::CamposCuenta(CuentaHabitacion& cuenta, platform::ui::ConjuntoCampos& cajas,
                           controlwindow::ControlHotel& estado, QObject* editor)
    : cuenta_(cuenta), cajas_(cajas), estado_(estado), editor_(editor), servicios_(ServiciosCampos::PorDefecto())
{
    // CasoMesa loads accounts through this service and not by calling the method, so a replaced
    // service changes what entering a room loads.
    servicios_.AsignarDatos = [this](const QString& comanda, const QString& reserva) { AsignarDatos(comanda, reserva); };
    // Wraps a method pointer in the callable that cuenta_ stores. A new field needs one more line
    // below and a method taking the same two arguments, the value and the control it was typed in.
    auto registra = [this](const char* campo, void (CamposCuenta::*caso)(const QString&, QObject*)) {
        cuenta_.RegistraCaso(QString::fromLatin1(campo),
                             [this, caso](const QString& v, QObject* t) { (this->*caso)(v, t); });
    };
    registra("MOZO", &CamposCuenta::CasoMozo);
    registra("MESA", &CamposCuenta::CasoMesa);
    registra("COMANDA", &CamposCuenta::CasoComanda);
    registra("IDMOTIVOVTA", &CamposCuenta::CasoMotivo);
    registra("CLASEPR", &CamposCuenta::CasoClase);
    registra("IDLISTAPRECIOARTICULO", &CamposCuenta::CasoLista);
    registra("IDDEPOSITOART", &CamposCuenta::CasoDepositoArt);
    registra("IDDEPOSITO", &CamposCuenta::CasoDeposito);
    registra("CUENTA", &CamposCuenta::CasoCliente);
}

// Gives the next free number, not the last one: the highest number stored plus one. Characters 5
// to 12 of the voucher's identifier hold it, so "999900000041" yields "00000041" and the result is
// 42. The descending order is one of text, which agrees with the numbers as long as they are
// padded to the same width. With no such voucher the result is 1. The number is only read, not
// reserved, so two calls with no save in between return the same one.
qint64 CamposCuenta::UltimaComandaGuardada()
{
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("select TOP 1 SUBSTRING(IDCOMPROBANTE,5,8) as Comanda from V_MV_CPTE WHERE "
                                     "TC='PE' and SUBSTRING(IDCOMPROBANTE,1,4) = '9999' ORDER BY "
                                     "SUBSTRING(IDCOMPROBANTE,5,8) DESC"),
                      rs);
    qint64 n = 1;
    if (rs.State() == adodb::adStateOpen && !rs.EOF())
        n = 1 + static_cast<qint64>(NumeroInicial(rs.Text(QStringLiteral("Comanda"))));
    db.CierraRecordset(rs);
    return n;
}

// --- lines entered by the program ----------------------------------------------------

bool CamposCuenta::EntraLinea(const QString& codigo)
{
    // The last row is reused when its code is blank, so no empty row is left between two lines.
    // The first test covers a grid with headings alone: with FixedRows and Rows both 1, `fila` is
    // 0, a row is added and the line goes to row 1.
    auto& g = cuenta_.Grilla();
    int fila = g.Rows() - 1;
    if (fila < g.FixedRows() || !g.TextMatrix(fila, vouchers::ColArt::Codigo).trimmed().isEmpty()) {
        g.SetRows(g.Rows() + 1);
        fila = g.Rows() - 1;
    }
    // The empty data field leaves the editor with what TextPropiedades sets for the code column.
    const bool ok = EntraCelda(fila, vouchers::ColArt::Codigo, QString(), codigo);
    // The key is sent only for an accepted code. After a refusal the row stays, and being blank it
    // can be taken by the next call.
    if (ok)
        cuenta_.EditKeyCode(13);
    return ok;
}

// Puts a text in a cell by the same road as typing: cursor, editor, validation, cell. The cursor
// moves first because the field cases work on the grid's current row, and TextPropiedades runs
// before SetDataField so that a field named by the caller wins. Validation may rewrite the text,
// for instance by padding a number, so the cell takes what the editor holds afterwards and not
// `texto`. A refused text is not written to the cell here.
bool CamposCuenta::EntraCelda(int fila, int col, const QString& dataField, const QString& texto)
{
    auto& g = cuenta_.Grilla();
    g.MueveA(fila, col);
    cuenta_.Cmn().TextPropiedades(editor_, col);
    if (!dataField.isEmpty())
        platform::ui::SetDataField(editor_, dataField);
    PoneTexto(editor_, texto);
    const bool ok = cuenta_.CampoValida(editor_);
    if (ok)
        g.SetTextMatrix(fila, col, editor_->property("text").toString());
    return ok;
}

// Enters the line, then validates its own quantity once more when the article works with lots, so
// that the line stands only if that second validation passes. The result tells whether the line
// stayed: true for an article without lots or an accepted quantity, false when the code was
// refused or the line was taken back.
bool CamposCuenta::EntraLineaConLotes(const QString& codigo)
{
    auto& g = cuenta_.Grilla();
    if (!EntraLinea(codigo))
        return false;
    // EntraLinea may have reused a row or added one, so the row is read from the cursor it leaves
    // and not worked out again.
    const int fila = g.Row();
    if (!vouchers::LineaConLotes(g, fila))
        return true;
    // EntraCelda moves the cursor to the quantity. The column is kept to put the cursor back where
    // entering the line had left it.
    const int col = g.Col();
    const QString cantidad = g.TextMatrix(fila, vouchers::ColArt::Cantidad).trimmed();
    if (EntraCelda(fila, vouchers::ColArt::Cantidad, QStringLiteral("CANTIDAD"), cantidad)) {
        g.MueveA(fila, col);
        return true;
    }
    // The line goes as the operator's "Eliminar Linea" takes it: its code
    // emptied and validated (which saves the account), then the row.
    g.SetTextMatrix(fila, vouchers::ColArt::Codigo, QString());
    // The row is removed only when the emptied code was accepted; a refusal leaves it in the grid.
    // The totals are redone in both cases.
    if (EntraCelda(fila, vouchers::ColArt::Codigo, QStringLiteral("Idarticulo"), QString()))
        g.RemoveItem(fila);
    cuenta_.TotalizarRapido();
    return false;
}

// Adds the lodging line of a room. The article's code is "HAB_" followed by the room's type, so
// type "DBL" needs an article "HAB_DBL". Both checks come before EntraLinea, so a room without a
// type, or a type without an article, tells the operator and leaves the grid untouched.
bool CamposCuenta::EntraAlojamiento(const QString& mesa)
{
    DB_Dll& db = gDB();
    const QString tipo = db.DatosTabla(QStringLiteral("H_MA_HABITACIONES"), mesa, QStringLiteral("IdTipo"),
                                       QStringLiteral("IdHabitacion"), 8, QString(), true)
                             .trimmed();
    // With no type the code would be just "HAB_", and the operator would hear of a missing article
    // when it is the room's type that has to be filled in.
    if (tipo.isEmpty()) {
        platform::ui::MsgBox(QStringLiteral("Debe informar el tipo de habitación para la habtiación ")
                                 + ModGlobal::NumeroHabitacion(mesa)
                                 + QStringLiteral(" para poder facturar. No podra continuar."),
                             platform::ui::vbInformation, QStringLiteral("Aviso"));
        return false;
    }
    const QString articulo = QStringLiteral("HAB_") + tipo;
    if (!ModGlobal::BuscaRegistro(QStringLiteral("V_MA_ARTICULOS"), articulo, QStringLiteral("IDARTICULO"), nullptr,
                                  8, QString(), true)) {
        platform::ui::MsgBox(QStringLiteral("No existe el articulo para el tipo de habitacion informado."),
                             platform::ui::vbInformation, QStringLiteral("Aviso"));
        return false;
    }
    return EntraLinea(articulo);
}

// Tells beforehand whether a room would take an account, with the same texts CasoMesa gives and
// without touching the account on the tab. An empty result accepts the room. `codigo` may be null;
// when given, it receives the room's code even if the room is refused, and an empty text if the
// number leads to no room.
QString CamposCuenta::RechazoHabitacion(const QString& numero, const QString& fecha, QString* codigo)
{
    const QString valor = ModGlobal::CodigoHabitacion(numero.trimmed());
    if (codigo)
        *codigo = valor;
    return RechazoDeEstado(numero.trimmed(),
                           valor.isEmpty() ? QString() : modHotel::ObtieneEstadoHabitacion(valor, fecha.trimmed()).trimmed());
}

// The TRUF_ setting wins and the general one is the fallback. With both blank the result is empty,
// and CompletaMotivo then leaves the box empty too.
QString CamposCuenta::MotivoPorDefecto()
{
    const QString motivo = ModGlobal::Cfg(QStringLiteral("TRUF_MOTIVO_DEFAULT")).trimmed();
    return motivo.isEmpty() ? ModGlobal::Cfg(QStringLiteral("MotivoVentasDefault")).trimmed() : motivo;
}

// The closing time is emptied as well as the opening set, because the box may still hold the
// closing of the account shown before.
void CamposCuenta::TiemposCuentaNueva(platform::ui::ConjuntoCampos& cajas, const QDateTime& ahora)
{
    cajas.SetTexto(QStringLiteral("FhAlta"), TextoFechaHora(ahora));
    cajas.SetTexto(QStringLiteral("FhCierre"), QString());
}

// An invalid moment becomes an empty text, so an account whose closing is null in the database
// shows an empty box. Seconds are dropped: two moments within the same minute give the same text.
QString CamposCuenta::TextoFechaHora(const QDateTime& momento)
{
    return momento.isValid() ? momento.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}

// Three answers must be kept apart: no value when the read failed, an empty text when the room has
// no open account, and otherwise the account's number. CasoMesa starts a new account only on the
// second.
std::optional<QString> CamposCuenta::CuentaAbierta(const QString& habitacion)
{
    return modHotel::CuentaDeHabitacion(habitacion);
}

// Only a blank box is filled, so a reason already chosen for the account is kept.
void CamposCuenta::CompletaMotivo(platform::ui::ConjuntoCampos& cajas)
{
    if (cajas.Texto(QStringLiteral("IdMotivoVta")).trimmed().isEmpty())
        cajas.SetTexto(QStringLiteral("IdMotivoVta"), MotivoPorDefecto());
}

// Finds the stored account, fills the boxes from it and rebuilds its lines from the pending
// voucher. Without a voucher there are no lines to rebuild, and the account starts with the room's
// lodging line. The result is false when that lodging line was due and could not be entered;
// loading stored lines alone gives true.
bool CamposCuenta::AsignarDatos(const QString& comanda, const QString& reserva)
{
    // The room comes from the model and not from the box, as the box shows the number on the door
    // while the queries need the room's code.
    const QString mesa = cuenta_.Modelo().Mesa().trimmed();
    QString donde;
    // Going through a number leaves only an integer to put in the SQL text: "00000042" becomes 42.
    const qint64 numero = static_cast<qint64>(NumeroInicial(comanda));
    const QString nroReserva = modHotel::NumeroReserva(reserva);
    // The account number wins over the reservation, and a reservation is narrowed to the room when
    // one is known, since several rooms may share it. With neither number `donde` stays empty, no
    // query is made and the account is taken as new.
    if (!comanda.trimmed().isEmpty())
        donde = QStringLiteral(" where Comanda = ") + QString::number(numero);
    else if (!nroReserva.isEmpty() && !mesa.isEmpty())
        donde = QStringLiteral(" where idhabitacion='") + lookup::TextoLiteral(modHotel::ClaveHabitacion(mesa))
            + QStringLiteral("' AND idReserva = ") + nroReserva;
    else if (!nroReserva.isEmpty())
        donde = QStringLiteral(" where idReserva = ") + nroReserva;

    DB_Dll& db = gDB();
    adodb::Recordset rs;
    QString cpte;
    // Tells a stored account that has no voucher yet from one that is not stored at all. In both
    // `cpte` is empty, but only the second is new.
    bool guardada = false;
    if (!donde.isEmpty()) {
        // Several rows may match, as with a reservation over more than one stay; the descending ID
        // makes the first row read the latest one.
        db.AbrirRecordset(QStringLiteral("SELECT * FROM H_MV_HABITACION") + donde + QStringLiteral(" ORDER BY ID DESC"),
                          rs);
        if (rs.State() == adodb::adStateOpen && !rs.EOF()) {
            guardada = true;
            cpte = rs.Text(QStringLiteral("IDCOMPROBANTE")).trimmed();
            const auto fecha = [&](const char* c) {
                const QDateTime f = rs.Value(QString::fromLatin1(c)).toDateTime();
                return TextoFechaHora(f);
            };
            cajas_.SetTexto(QStringLiteral("COMANDA"), rs.Text(QStringLiteral("COMANDA")).trimmed());
            cajas_.SetTexto(QStringLiteral("FhAlta"), fecha("FHALTA"));
            cajas_.SetTexto(QStringLiteral("FhCierre"), fecha("FHCIERRE"));
            cajas_.SetTexto(QStringLiteral("IdReserva"), rs.Text(QStringLiteral("IDRESERVA")).trimmed());
            for (const char* c : {"ClasePR", "IdDeposito", "CUENTA", "Observaciones", "Mozo"})
                cajas_.SetTexto(QString::fromLatin1(c), rs.Text(QString::fromLatin1(c)).trimmed());
            // A stored account belongs to its room, so the box is locked once the account is
            // loaded.
            if (QLineEdit* caja = cajas_.Caja(QStringLiteral("Mesa")))
                caja->setEnabled(false);
        }
        db.CierraRecordset(rs);
    }
    // Only an account without a stored row is marked new and given an opening time; a stored one
    // keeps the opening just put in its box. Both get the default sales reason if they have none,
    // and the lodging line as their first line.
    if (cpte.isEmpty()) {
        if (!guardada) {
            cuenta_.Modelo().Nueva = true;
            TiemposCuentaNueva(cajas_, cuenta_.Servicios().FechaServidor());
        }
        CompletaMotivo(cajas_);
        return EntraAlojamiento(mesa);
    }

    // The waiter of a loaded account has given its password already.
    const QString mozo = cajas_.Texto(QStringLiteral("Mozo")).trimmed();
    // The link also runs for an account without a waiter, with an empty name, so that the name of
    // the account shown before does not stay on the screen.
    if (enlaces_.MuestraMozo)
        enlaces_.MuestraMozo(mozo.isEmpty() ? QString()
                                            : db.DatosTabla(QStringLiteral("V_TA_VENDEDORES"), mozo,
                                                            QStringLiteral("NOMBRE"), QStringLiteral("IDVENDEDOR"), 8,
                                                            QString(), true));
    mPassMozo = mozo;

    // The pending voucher's lines, in the order they were entered.
    auto& g = cuenta_.Grilla();
    // Shrinking to one row under the headings drops the lines of the earlier account. The row that
    // remains is blanked column by column, because the loop below fills only some of its cells and
    // may have no line to put there.
    g.SetRows(g.FixedRows() + 1);
    for (int c = 0; c < g.Cols(); ++c)
        g.SetTextMatrix(g.FixedRows(), c, QString());
    db.AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = '")
                          + lookup::TextoLiteral(cpte) + QStringLiteral("' ORDER BY ID"),
                      rs);
    const QString tipo = db.DatosTabla(QStringLiteral("H_MA_HABITACIONES"), mesa, QStringLiteral("IdTipo"),
                                       QStringLiteral("IdHabitacion"), 8, QString(), true)
                             .trimmed();
    // The article EntraAlojamiento would enter for this room; the loop looks for it among the
    // stored lines. With a blank type this is just "HAB_", hence the test of `tipo` after the
    // loop.
    const QString alojamiento = QStringLiteral("HAB_") + tipo;
    bool conAlojamiento = false;
    int fila = g.FixedRows();
    QString letra = cuenta_.LetraTrabajo();
    // Reads from the row `rs` stands on, so it serves only inside the loop, before MoveNext.
    auto importe = [&](const char* c) { return Importe::DeDouble(rs.Value(QString::fromLatin1(c)).toDouble()); };
    for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
        if (fila >= g.Rows())
            g.SetRows(fila + 1);
        const QString articulo = rs.Text(QStringLiteral("IDARTICULO")).trimmed();
        conAlojamiento = conAlojamiento || Igual(articulo, alojamiento);
        g.SetTextMatrix(fila, vouchers::ColArt::Codigo, articulo);
        g.SetTextMatrix(fila, vouchers::ColArt::Descripcion, rs.Text(QStringLiteral("DESCRIPCION")).trimmed());
        g.SetTextMatrix(fila, vouchers::ColArt::Lista, rs.Text(QStringLiteral("IDLISTA")));
        g.SetTextMatrix(fila, vouchers::ColArt::UD, rs.Text(QStringLiteral("IDUNIDAD")).trimmed());
        g.SetTextMatrix(fila, vouchers::ColArt::Deposito, rs.Text(QStringLiteral("IDDEPOSITO")));
        g.SetNumero(fila, vouchers::ColArt::Cantidad, rs.Value(QStringLiteral("CANTIDAD")).toDouble());
        // A line sold in another unit than its article's gets its base unit
        // and coefficient back, so that it bills and moves what it did.
        vouchers::RestauraUnidades(g, fila, rs.Text(QStringLiteral("IDUNIDADBASE")),
                                   rs.Value(QStringLiteral("EQUIV_UDBASE")).toDouble(),
                                   rs.Value(QStringLiteral("CANTIDADUD")).toDouble(),
                                   rs.Value(QStringLiteral("CANTIDAD")).toDouble());
        g.SetNumero(fila, vouchers::ColArt::PorcDto, rs.Value(QStringLiteral("PORCDTO")).toDouble());
        // The grid keeps yes and no as the texts "-1" and "0"; CasoLista writes the same two for a
        // list whose prices include the tax.
        g.SetTextMatrix(fila, vouchers::ColArt::AuxEsExento,
                        rs.Value(QStringLiteral("EXENTO")).toBool() ? QStringLiteral("-1") : QStringLiteral("0"));
        g.SetNumero(fila, vouchers::ColArt::AuxTasaIVA, rs.Value(QStringLiteral("ALICIVA")).toDouble());
        g.SetTextMatrix(fila, vouchers::ColArt::AuxListaConIVA, QStringLiteral("-1"));
        // Prices and amount come from the voucher's row and not from today's price list, so
        // reopening an account does not price its lines again.
        g.SetImporte(fila, vouchers::ColArt::AuxPrecioConIVA, importe("IMPORTE"));
        g.SetImporte(fila, vouchers::ColArt::AuxPrecioSinIVA, importe("IMPORTE_S_IVA"));
        g.SetImporte(fila, vouchers::ColArt::Importe, importe("IMPORTE"));
        vouchers::RestauraLotes(g, fila, rs.Text(QStringLiteral("NRO_LOTE")), rs.Text(QStringLiteral("NRO_SERIE")),
                                rs.Text(QStringLiteral("SUSTITUTO_DE")));
        // Comes last for the row: the method is handed the grid and the row, so quantity, units,
        // rate and prices have to be in their cells by then.
        cuenta_.Totales().TotalizaLineaArticulos(&g, fila, letra, articulo, false, false, false, true);
        ++fila;
    }
    db.CierraRecordset(rs);
    // After the loop `fila` is one past the last line. With one heading row and three lines it is
    // 4 and the range is 1 to 3; with no lines the range is 1 to 0, which is empty.
    vouchers::MarcaArticulosConLotes(db, g, g.FixedRows(), fila - 1);
    cuenta_.TotalizarRapido();
    // An account stored without its lodging line gets it now. Unlike EntraAlojamiento this is
    // silent: a room without a type, or a type without an article, just opens with the lines it
    // has. It must follow the loop, since only then is it known that no stored line carries the
    // article.
    if (!tipo.isEmpty() && !conAlojamiento
        && ModGlobal::BuscaRegistro(QStringLiteral("V_MA_ARTICULOS"), alojamiento, QStringLiteral("IDARTICULO"),
                                    nullptr, 8, QString(), true))
        return EntraLinea(alojamiento);
    // The cursor waits on a new line.
    g.SetRows(fila + 1);
    g.MueveA(fila, vouchers::ColArt::Codigo);
    return true;
}

// --- waiter -------------------------------------------------------------------------

bool CamposCuenta::BuscaMozo(const QString& codigo)
{
    // On a missing waiter this does the whole refusal, so callers only have to return. The proof
    // in mPassMozo is dropped too, so that it cannot outlive the waiter it was given for.
    adodb::Recordset rs;
    if (!ModGlobal::BuscaRegistro(QStringLiteral("V_TA_VENDEDORES"), codigo, QStringLiteral("IDVENDEDOR"), &rs, 8,
                                  QString(), true)) {
        if (enlaces_.MuestraMozo)
            enlaces_.MuestraMozo(QString());
        mPassMozo.clear();
        cuenta_.Rechaza(QStringLiteral("El Vendedor Informado no existe"));
        return false;
    }
    if (enlaces_.MuestraMozo)
        enlaces_.MuestraMozo(rs.Text(QStringLiteral("Nombre")).trimmed());
    gDB().CierraRecordset(rs);
    return true;
}

void CamposCuenta::CasoMozo(const QString& valor, QObject*)
{
    // An empty waiter is accepted and saved without any check. The copy is needed because the
    // window below may answer with another waiter than the one typed.
    QString c = valor;
    if (!c.isEmpty()) {
        if (!BuscaMozo(c))
            return;
        // A waiter with a password proves it once per account; the password
        // itself is never kept nor put into a control.
        if (!cuenta_.mRevalidando && tables::ClaveMozo::TieneClave(c) && !MozoProbado(c, mPassMozo)) {
            // Asked only while the operator is typing, for a waiter that has a password not yet
            // proved on this account. An empty answer refuses the value and forgets any earlier
            // proof, so the next attempt asks again.
            const DatosMozo d = servicios_.VentanaMozo(c);
            if (d.mozo.trimmed().isEmpty()) {
                mPassMozo.clear();
                return cuenta_.Rechaza(QStringLiteral("Debe informar la clave del mozo ") + c);
            }
            c = d.mozo.trimmed();
            // The waiter in the answer replaces the typed one in the box, and is looked up again
            // so that the name shown is also the right one.
            cajas_.SetTexto(QStringLiteral("Mozo"), c);
            if (!BuscaMozo(c))
                return;
            // Set after BuscaMozo, which clears it for a missing waiter. From here on the same
            // waiter passes MozoProbado without another prompt.
            mPassMozo = c;
        }
    }
    cuenta_.GrabarModificacion();
}

// --- room ---------------------------------------------------------------------------

void CamposCuenta::Botones(bool unificar, bool reservar, bool cancelar, bool cambiar)
{
    // Callers give the four states together, so no button keeps the state it had for the room
    // shown before.
    if (!enlaces_.HabilitaBoton)
        return;
    enlaces_.HabilitaBoton(QStringLiteral("CmdUnificarMesa"), unificar);
    enlaces_.HabilitaBoton(QStringLiteral("CmdReservar"), reservar);
    enlaces_.HabilitaBoton(QStringLiteral("CmdCancelarReserva"), cancelar);
    enlaces_.HabilitaBoton(QStringLiteral("CmdCambiarMesa"), cambiar);
}

// The room box speaks the number on the room's door (its code when it has
// no name); the account and every stored row keep the room's code.
void CamposCuenta::CasoMesa(const QString& numero, QObject*)
{
    if (numero.isEmpty())
        return cuenta_.Rechaza(QStringLiteral("Debe Informar la Mesa"));
    if (enlaces_.ColoresBase)
        enlaces_.ColoresBase();
    // The number need not be numeric if it names a room. Only when it leads to no code is its form
    // checked: "0" is told that the number must be above zero. A well-formed number without a room
    // goes on with an empty `valor` and is refused further down as missing.
    const QString valor = ModGlobal::CodigoHabitacion(numero);
    if (valor.isEmpty()) {
        if (!FuncionesGenerales::EsNumerico(numero) || NumeroInicial(numero) <= 0)
            return cuenta_.Rechaza(QStringLiteral("El campo mesa debe ser numerico mayor a cero"));
        if (numero.contains(u'.') || numero.contains(u','))
            return cuenta_.Rechaza(QStringLiteral("El número de mesa contiene caracteres incorrectos!!!"));
    }

    // Revalidation checks the account already on the tab, so nothing is loaded then: that would
    // replace the very data being checked. Only the waiter step at the end still runs.
    if (!cuenta_.mRevalidando) {
        // A cell still being typed belongs to the account on the tab: it is
        // confirmed (and saved with it) before any account is loaded.
        if (cuenta_.mEdicionPendiente)
            cuenta_.txtEdit2_Validate();
        // The mark belongs to the account on the tab, so it is cleared before the new room's state
        // is known and set again by the closed branch. The old value is kept because a closed
        // account must not be saved again on the way out.
        const bool cerradaAntes = cuenta_.mMesaCerrada;
        cuenta_.mMesaCerrada = false;
        const QString fecha = cajas_.Texto(QStringLiteral("FHOPERATIVA")).trimmed();
        const QString estado =
            valor.isEmpty() ? QString() : modHotel::ObtieneEstadoHabitacion(valor, fecha).trimmed();
        // A room without a row, or in a state that takes no account, is
        // refused, and no earlier account stays open for typing.
        if (const QString rechazo = RechazoDeEstado(numero, estado); !rechazo.isEmpty()) {
            if (enlaces_.DetalleOn)
                enlaces_.DetalleOn(false);
            return cuenta_.Rechaza(rechazo);
        }
        // The account takes the room's code; the box shows its number.
        // Each account's header and customer come from that account alone:
        // the tab starts clean for the room's account, stored or new. The
        // account on the tab loaded again (the close validates its room
        // first) keeps the voucher type the operator chose for it.
        auto& modelo = cuenta_.Modelo();
        // Zero means that the tab holds no numbered account; then nothing has to be saved before
        // loading the room.
        const qint64 comandaAntes = static_cast<qint64>(NumeroInicial(modelo.Comanda()));
        // The room of the account on the tab is the one it was loaded or
        // saved with: the room box already holds what the operator typed.
        const QString claveAntes = comandaAntes <= 0 ? QString()
            : modelo.Cargada                         ? modelo.Cargada->Habitacion
                                                     : modelo.ClaveHabitacion();
        // Both sides are room keys from the same form, so the same room typed in another way is
        // still recognised. The number is tested too, since without an account there is nothing to
        // keep.
        const bool mismaHabitacion = comandaAntes > 0 && claveAntes == modHotel::ClaveHabitacion(valor);
        // Another room: the account on the tab is saved first, and stays on
        // the tab when its save fails (the save has told why).
        if (comandaAntes > 0 && !mismaHabitacion && !cerradaAntes && !claveAntes.trimmed().isEmpty()
            && cuenta_.Grilla().CantidadLineas() > 0) {
            // The save takes the room from the model, where the operator's new room already
            // stands. The old room is put there for the save and the typed one afterwards;
            // otherwise the old account would be stored under the new room.
            const QString tecleada = modelo.Mesa();
            modelo.SetCampo(QLatin1String(account::campo::Mesa), claveAntes.trimmed(), false);
            // Cleared just before the save and read just after it, so that the flag speaks of this
            // save and not of an earlier error.
            estado_.mHayError = false;
            cuenta_.GrabarModificacion();
            const bool grabada = !estado_.mHayError;
            modelo.SetCampo(QLatin1String(account::campo::Mesa), tecleada, false);
            if (!grabada) {
                cuenta_.mMesaCerrada = cerradaAntes;
                // The box shows the room of the account that stays on the tab.
                cajas_.SetTexto(QStringLiteral("Mesa"), claveAntes.trimmed());
                return cuenta_.Cancela();
            }
        }
        // Must be read before Inicializa, which starts the tab clean. It stays empty for another
        // room, and the guard below then does nothing.
        const QString tipoElegido = mismaHabitacion && enlaces_.TipoComprobante ? enlaces_.TipoComprobante() : QString();
        // Runs on leaving this block by any road, including the refusal when the room's account
        // cannot be read, and before the waiter step. The number is compared again because the
        // room may have come back with another account: 42 before and 42 after keeps the type, 42
        // and then 43 does not.
        const auto conservaTipo = qScopeGuard([&] {
            if (!tipoElegido.isEmpty() && enlaces_.EligeTipo
                && static_cast<qint64>(NumeroInicial(cajas_.Texto(QStringLiteral("COMANDA")))) == comandaAntes)
                enlaces_.EligeTipo(tipoElegido);
        });
        if (enlaces_.Inicializa)
            enlaces_.Inicializa();
        // Has to follow Inicializa and precede AsignarDatos, which takes the room from the model.
        cuenta_.Modelo().SetCampo(QLatin1String(account::campo::Mesa), valor);
        // These three memories belong to the account that leaves. Kept, the old deposit would make
        // CasoDeposito rewrite the new account's lines, and the old proof would let its waiter
        // through without a password.
        mListaAnterior.clear();
        mDepositoAnterior.clear();
        mPassMozo.clear();
        if (Igual(estado, QStringLiteral("A"))) {
            servicios_.AsignarDatos(QString(), QString());
            Botones(true, false, false, true);
        } else if (Igual(estado, QStringLiteral("C"))) {
            servicios_.AsignarDatos(QString(), QString());
            // While this is set, cmdConsultar opens no lookup of articles, price lists or
            // deposits, and with the four buttons off no room command is at hand.
            cuenta_.mMesaCerrada = true;
            Botones(false, false, false, false);
        } else if (Igual(estado, QStringLiteral("L"))) {
            // A free room whose account was started by typing it (no
            // reservation holds it) opens that account; only a room without
            // one starts a new account under the next number.
            const std::optional<QString> abierta = CuentaAbierta(valor);
            // A failed read is not taken as "no account": that would start a second account on a
            // room that may already have one.
            if (!abierta) {
                if (enlaces_.DetalleOn)
                    enlaces_.DetalleOn(false);
                return cuenta_.Rechaza(QStringLiteral("No se pudo leer la cuenta de la habitación: vuelva a intentarlo."));
            }
            // A closed account waits for its charge: no room command moves it.
            const auto botonesGuardada = [this] {
                if (cuenta_.mMesaCerrada)
                    Botones(false, false, false, false);
                else
                    Botones(true, false, false, true);
            };
            if (!abierta->isEmpty()) {
                // The number goes to the box before the load, and AsignarDatos then overwrites it
                // with the stored text when it finds the row.
                cajas_.SetTexto(QStringLiteral("COMANDA"), *abierta);
                servicios_.AsignarDatos(*abierta, QString());
                botonesGuardada();
            } else {
                // The next number is loaded as if it were stored. With no row under it,
                // AsignarDatos marks the account new and does not set the account box itself, so
                // the box still equals `nueva` and the branch for a new account follows.
                const QString nueva = QString::number(servicios_.UltimaComanda());
                cajas_.SetTexto(QStringLiteral("COMANDA"), nueva);
                servicios_.AsignarDatos(nueva, QString());
                // The load may have found the account another station opened
                // on the room meanwhile: that one keeps its own opening.
                if (cajas_.Texto(QStringLiteral("COMANDA")).trimmed() != nueva) {
                    botonesGuardada();
                } else {
                    // A new account keeps the opening its load gave it, which
                    // its first save stored: the box shows what is stored.
                    if (cajas_.Texto(QStringLiteral("FhAlta")).trimmed().isEmpty())
                        cajas_.SetTexto(QStringLiteral("FhAlta"),
                                        TextoFechaHora(QDateTime(cuenta_.Servicios().FechaServidor().date(),
                                                                 QTime::currentTime())));
                    if (enlaces_.FocoMesa)
                        enlaces_.FocoMesa();
                    // A new account can only be turned into a reservation; joining, moving and
                    // cancelling stay off.
                    Botones(false, true, false, false);
                }
            }
        } else {
            // Reserved or occupied (also occupied while being cleaned): the
            // account of the room's active reservation.
            cajas_.SetTexto(QStringLiteral("COMANDA"), QString());
            // ReservaActivaHabitacion fills this in. The box was emptied first, so the number
            // shown afterwards can only be that of the account found through the reservation.
            QString reserva;
            modHotel::ReservaActivaHabitacion(valor, fecha, reserva);
            cajas_.SetTexto(QStringLiteral("IdReserva"), reserva);
            servicios_.AsignarDatos(QString(), reserva);
            Botones(false, true, true, true);
        }

        // The kitchen-ticket flag of the pending voucher.
        const qint64 numero = static_cast<qint64>(NumeroInicial(cajas_.Texto(QStringLiteral("COMANDA"))));
        DB_Dll& db = gDB();
        adodb::Recordset rs;
        db.AbrirRecordset(QStringLiteral("Select * from V_MV_COMANDA where comanda = ") + QString::number(numero), rs);
        if (rs.State() == adodb::adStateOpen && !rs.EOF()) {
            const QString cpte = rs.Text(QStringLiteral("IdComprobante")).trimmed();
            const QString marca = db.DatosTabla(QStringLiteral("V_MV_CPTE"), cpte, QStringLiteral("AdicionalDmd"),
                                                QStringLiteral("IDCOMPROBANTE"), 8, QStringLiteral(" TC='PE' "), true);
            // Only "1" marks the ticket. When no voucher is found the link is not called at all.
            if (enlaces_.MarcaComanda)
                enlaces_.MarcaComanda(marca.trimmed() == QLatin1String("1"));
        }
        db.CierraRecordset(rs);
        // The detail opens for typing only here, after the boxes, the lines and the buttons are in
        // place.
        if (enlaces_.DetalleOn)
            enlaces_.DetalleOn(true);
    }

    // Runs during revalidation as well. A waiter returned by the window is noted as proved, so
    // that CasoMozo does not ask for the same password again, and the account is saved with it.
    if (cajas_.Texto(QStringLiteral("Mozo")).trimmed().isEmpty() && estado_.mRequiereMozo) {
        const DatosMozo d = servicios_.VentanaMozo(QString());
        cajas_.SetTexto(QStringLiteral("Mozo"), d.mozo);
        mPassMozo = d.mozo.trimmed();
        cuenta_.GrabarModificacion();
    }
}

// --- account number, sales reason, code check ----------------------------------------

void CamposCuenta::CasoComanda(const QString& valor, QObject* texto)
{
    // Pads to eight digits: 42 becomes "00000042". A longer number is not cut.
    auto ocho = [](qint64 n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); };
    if (FuncionesGenerales::EsNumerico(valor) && !valor.contains(u'.') && !valor.contains(u','))
        PoneTexto(texto, ocho(static_cast<qint64>(NumeroInicial(valor))));
    // A blank, a zero or a text that starts with no number gets the next number, replacing what
    // the line above may have written. "12.5" meets neither condition, since it has a point and
    // its integer part is 12, and stays as typed.
    if (static_cast<qint64>(NumeroInicial(valor)) == 0)
        PoneTexto(texto, ocho(servicios_.UltimaComanda()));
}

// Looks a code up in its table and tells three results apart: found, missing and not readable. The
// last two refuse the value with different messages. An empty code passes, so a case that needs
// one must test for it first, as CasoMotivo does. The description is shown beside the control
// either way, empty if there is none.
bool CamposCuenta::ControlaCodigo(const QString& valor, const QString& campo, const QString& tabla, QObject* texto)
{
    QString clave = campo;
    // The key column is not always named like the field: these tables use CODIGO, and the line's
    // deposit field reads the deposit table by IdDeposito. The messages still name `campo`, the
    // field the operator sees.
    for (const char* t : {"TA_ESTADOS", "TA_CONDIVA", "TA_TIPODOCUMENTO"})
        if (Igual(tabla, QString::fromLatin1(t)))
            clave = QStringLiteral("CODIGO");
    if (Igual(clave, QStringLiteral("IdDepositoArt")))
        clave = QStringLiteral("IdDeposito");
    adodb::Recordset rs;
    const bool hallado = ModGlobal::BuscaRegistro(tabla, valor, clave, &rs, 8, QString(), true);
    // Taken before the recordset is closed, since closing it would lose the difference between a
    // missing row and a failed read.
    const bool leido = rs.State() == adodb::adStateOpen;
    mDescripcion = hallado ? rs.Text(QStringLiteral("Descripcion")) : QString();
    if (leido)
        gDB().CierraRecordset(rs);
    if (enlaces_.AyudaControl)
        enlaces_.AyudaControl(texto, mDescripcion);
    // A code that could not be read is no missing code.
    if (!hallado && !valor.isEmpty() && !leido) {
        cuenta_.Rechaza(QStringLiteral("No se pudo leer el código informado para el Campo: ") + campo
                        + QStringLiteral(": vuelva a intentarlo."));
        return false;
    }
    if (!hallado && !valor.isEmpty()) {
        cuenta_.Rechaza(QStringLiteral("El Código informado para el Campo: ") + campo + QStringLiteral(" no existe"));
        return false;
    }
    return true;
}

void CamposCuenta::CasoMotivo(const QString& valor, QObject* texto)
{
    if (valor.isEmpty())
        return cuenta_.Rechaza(QStringLiteral("Debe Informar el Codigo de Motivo"));
    // The table named in cuenta_.mTagVentana replaces the usual one; CasoDeposito chooses its
    // table the same way.
    const QString tabla = cuenta_.mTagVentana.isEmpty() ? QStringLiteral("V_TA_MotivoVta") : cuenta_.mTagVentana;
    if (!ControlaCodigo(valor, QStringLiteral("IdMotivoVta"), tabla, texto))
        return;
    const QString estado = servicios_.EstadoMesa(cuenta_.Modelo().Mesa());
    // The service is tested along with the state because PorDefecto does not set it.
    if ((estado == QLatin1String("R") || estado == QLatin1String("L")) && servicios_.AgregarCubiertos)
        servicios_.AgregarCubiertos();
    cuenta_.GrabarModificacion();
    if (enlaces_.FocoMotivo)
        enlaces_.FocoMotivo();
}

// --- price class, price list, deposits -----------------------------------------------

void CamposCuenta::CasoClase(const QString& valor, QObject*)
{
    // The range is tested before rounding, so 5.4 is refused although it would round to 5. A blank
    // text counts as 0, the cost. Accepted fractions round to the nearest class: 4.6 gives 5, and
    // halves go to the even one, so 2.5 gives 2 and 3.5 gives 4.
    const double v = NumeroInicial(valor);
    if (v < 0 || v > 5)
        return cuenta_.Rechaza(
            QStringLiteral("La Clase de Precio Informada es Incorrecta Debe ser de 1 a 5 o 0 para el costo"));
    int clase = static_cast<int>(std::nearbyint(v));  // half to even in the default rounding mode
    cuenta_.TotalizarDetalleArticulos(!cuenta_.mRevalidando, clase, editor_);
}

void CamposCuenta::CasoLista(const QString& valor, QObject*)
{
    // Works on the line under the cursor. An empty list leaves the line as it is and only forgets
    // the last list, so the next one typed counts as a change.
    auto& g = cuenta_.Grilla();
    const int r = g.Row();
    if (valor.isEmpty()) {
        mListaAnterior.clear();
        return;
    }
    // The amount was worked out with the other list, so it goes before the line is priced again.
    if (!Igual(valor, mListaAnterior))
        g.SetTextMatrix(r, vouchers::ColArt::Importe, QString());
    // The formatted key serves both the lookup and the pricing, while mListaAnterior keeps the
    // text as typed, which is what the comparison above uses.
    const QString k = FuncionesGenerales::FormateaClave(valor, 4);
    if (!ModGlobal::BuscaRegistro(QStringLiteral("V_MA_PRECIOS"), k, QStringLiteral("IDLISTA"), nullptr, 8,
                                  QStringLiteral(" IDLISTA = '") + lookup::TextoLiteral(k)
                                      + QStringLiteral("' AND TIPOLISTA = 'V'"),
                                  true))
        return cuenta_.Rechaza(QStringLiteral("La Lista de precios informada no existe!!!"));
    // The line is priced from the list typed in the cell.
    int clase = static_cast<int>(std::nearbyint(NumeroInicial(estado_.mClasePr)));
    // ImporteLista fills conIva and conIvaImp: whether the list's prices include the tax, and the
    // price with it. Both are read further down.
    bool conIva = false;
    Importe conIvaImp, precioLista;
    QString fecha, codPro;
    const QString articulo = g.TextMatrix(r, vouchers::ColArt::Codigo).trimmed();
    const double tasa = FuncionesGenerales::TextoADoble(g.TextMatrix(r, vouchers::ColArt::AuxTasaIVA));
    const Importe precio = cuenta_.Totales().ImporteLista(k, clase, articulo, conIva, conIvaImp, QStringLiteral("V"),
                                                          tasa, fecha, 0, QStringLiteral("1"), codPro, precioLista,
                                                          false, nullptr, false, 0);
    // Tested before any price cell is written, so a price that could not be read is not stored on
    // the line as if it were one.
    if (cuenta_.Totales().PrecioNoLeido())
        return cuenta_.Rechaza(vouchers::clsTotales::TextoPrecioNoLeido());
    const double coef = FuncionesGenerales::TextoADoble(g.TextMatrix(r, vouchers::ColArt::AuxCoeficiente));
    const bool divide = g.TextMatrix(r, vouchers::ColArt::AuxTipoCoeficiente).trimmed() == QLatin1String("/");
    // Turns the list's price into that of the line's unit. With a price of 120 and a coefficient
    // of 12, "/" gives 10 and any other mark gives 1440. A zero coefficient means no conversion,
    // which also keeps the division from running on zero.
    auto convierte = [&](Importe p) {
        if (coef == 0)
            return p;
        return Importe::DeDouble(divide ? p.ADouble() / coef : p.ADouble() * coef);
    };
    g.SetImporte(r, vouchers::ColArt::AuxPrecioSinIVA, convierte(precio));
    g.SetImporte(r, vouchers::ColArt::AuxPrecioConIVA, convierte(conIvaImp));
    g.SetTextMatrix(r, vouchers::ColArt::AuxListaConIVA, conIva ? QStringLiteral("-1") : QStringLiteral("0"));
    QString letra = cuenta_.LetraTrabajo();
    // Follows the three cells above, as the line is totalled from what the grid holds.
    cuenta_.Totales().TotalizaLineaArticulos(&g, r, letra, articulo, false, false, false, true);
    // Set only once the line is priced, so a refused list does not become the one the next value
    // is compared with.
    mListaAnterior = valor;
}

// Changes the deposit of the line under the cursor. The steps depend on each other: the code must
// exist before lots are asked for in it, and the save comes last so that it stores the deposit
// together with its lots.
void CamposCuenta::CasoDepositoArt(const QString& valor, QObject* texto)
{
    if (!ControlaCodigo(valor, QStringLiteral("IdDepositoArt"), QStringLiteral("V_TA_DEPOSITO"), texto))
        return;
    auto& g = cuenta_.Grilla();
    const int r = g.Row();
    // A line's lots are those of its deposit: picks taken in another one
    // are asked again in this one, or the deposit stays as it was.
    if (!cuenta_.CambiaDepositoLinea(r, valor))
        return;
    // The line's stock on hand in the deposit chosen.
    cuenta_.StockDisponible(r, valor, g.TextMatrix(r, vouchers::ColArt::UD));
    // The stored line keeps the deposit its stock leaves from.
    cuenta_.GrabarModificacion();
}

// Checks the account's deposit and passes a change on to its lines.
void CamposCuenta::CasoDeposito(const QString& valor, QObject* texto)
{
    const QString tabla = cuenta_.mTagVentana.isEmpty() ? QStringLiteral("V_TA_DEPOSITO") : cuenta_.mTagVentana;
    if (!ControlaCodigo(valor, QStringLiteral("IdDeposito"), tabla, texto))
        return;
    // The lines follow the account's deposit, except a converted voucher's,
    // which keep the deposits their source moved its stock in.
    const bool conversion = cuenta_.mRevalidando && cuenta_.Modelo().ConvirtiendoCpte;
    // A blank previous deposit means that this is the first one since the room was loaded, as
    // CasoMesa clears it; it is only remembered, and the lines keep the deposits they were stored
    // with. Going from "01" to "02" later rewrites every line that has a code. With mPideDeposito
    // set the lines are left alone.
    if (!mDepositoAnterior.trimmed().isEmpty() && !Igual(mDepositoAnterior, valor) && !estado_.mPideDeposito
        && !conversion) {
        auto& g = cuenta_.Grilla();
        for (int i = 1; i < g.Rows(); ++i)
            if (!g.TextMatrix(i, vouchers::ColArt::Codigo).trimmed().isEmpty())
                g.SetTextMatrix(i, vouchers::ColArt::Deposito, valor);
    }
    // Remembered even when the lines were not changed, so the next value is compared with the last
    // one accepted.
    mDepositoAnterior = valor;
}

}  // namespace account

namespace account {

// --- customer account ------------------------------------------------------------------

ClienteCuenta CamposCuenta::DatosCliente(adodb::Recordset& rs)
{
    // Copies from the row `rs` stands on, without moving or closing it, so the caller must have it
    // open on the customer.
    auto txt = [&](const char* c) { return FuncionesGenerales::ValorTexto(rs.Value(QString::fromLatin1(c))); };
    ClienteCuenta cliente;
    cliente.Cuenta = txt("Codigo");
    cliente.Nombre = txt("Razon_Social");
    // The street loses its padding before the number is joined: "Mayor   " and "12" give "Mayor
    // 12". With both blank the address is a single space, not an empty text.
    cliente.Domicilio = txt("Calle").trimmed() + QLatin1Char(' ') + txt("Numero");
    cliente.Localidad = txt("Localidad").trimmed();
    cliente.CondicionIva = txt("iva");
    cliente.DocumentoNumero = txt("numero_documento").trimmed();
    cliente.DocumentoTipo = txt("Documento_Tipo");
    cliente.IdProvincia = txt("idprovincia");
    cliente.CodigoPostal = txt("CODIGOPOSTAL");
    return cliente;
}

// Accepts an account code, an optional code or a document number, then brings the customer's
// prices, discount and tax data into the account. Revalidation only confirms that the customer
// exists.
void CamposCuenta::CasoCliente(const QString& valorTecleado, QObject* texto)
{
    QString valor = valorTecleado;
    auto& e = estado_;
    if (valor.isEmpty()) {
        // An account cannot be confirmed without a customer, but while it is being typed a blank
        // is allowed: it clears the name and the discount and is saved.
        if (cuenta_.mRevalidando)
            return cuenta_.Rechaza(QStringLiteral("Debe informar la Cuenta del cliente!!!"));
        if (enlaces_.MuestraCliente)
            enlaces_.MuestraCliente(QString());
        mDescuentoCliente = 0;
        cuenta_.GrabarModificacion();
        return;
    }

    // By code or optional code, else by document number.
    DB_Dll& db = gDB();
    // This is the account's own recordset, not a local one. It is closed first if an earlier
    // search left it open, and this case does not close it after finding the customer.
    adodb::Recordset& rs = cuenta_.Recordset();
    if (rs.State() == adodb::adStateOpen)
        db.CierraRecordset(rs);
    bool hallado = false;
    // The first pass looks for the typed value. If it is missing, the document number may give a
    // code, and the second pass looks for that. For example, document "20304050" of customer
    // "1101" changes `valor` and the box to "1101" and searches again. There is no third pass, so
    // a code that is not found either ends the search.
    for (int vuelta = 0; vuelta < 2 && !hallado; ++vuelta) {
        hallado = ModGlobal::BuscaCuentaSucursal(e.mTablaClientes, valor, rs, true, 0);
        if (hallado || vuelta > 0 || rs.State() != adodb::adStateOpen)
            break;
        // By document number; a read that failed leaves `rs` closed and is
        // told as such below.
        adodb::Recordset porDocumento;
        const bool conDocumento = ModGlobal::BuscaRegistro(QStringLiteral("vt_clientes"), valor.trimmed(),
                                                           QStringLiteral("NUMERO_DOCUMENTO"), &porDocumento, 8,
                                                           QString(), true);
        if (porDocumento.State() != adodb::adStateOpen) {
            db.CierraRecordset(rs);
            break;
        }
        const QString codigo = conDocumento ? porDocumento.Text(QStringLiteral("Codigo")).trimmed() : QString();
        db.CierraRecordset(porDocumento);
        if (codigo.isEmpty())
            break;
        valor = codigo;
        PoneTexto(texto, valor);
    }
    // A customer that could not be read is no missing customer: nothing is
    // offered to create, the value is refused.
    if (!hallado && rs.State() != adodb::adStateOpen)
        return cuenta_.Rechaza(QStringLiteral("No se pudo leer el cliente ") + valor
                               + QStringLiteral(" en la base de datos: vuelva a intentarlo."));
    if (!hallado) {
        // The box is emptied before the question, so whatever the answer the unknown code does not
        // stay in it. `valor` still holds the value, and that is what ClienteEventual receives.
        PoneTexto(texto, QString());
        if (enlaces_.MuestraCliente)
            enlaces_.MuestraCliente(QStringLiteral("..."));
        if (platform::ui::MsgBox(QStringLiteral("Codigo inexistente, -Desdea darlo de Alta?"),
                                 platform::ui::vbYesNo, QStringLiteral("Aviso al operador!"))
            != platform::ui::vbYes) {
            const QString cr = QStringLiteral("\r");
            return cuenta_.Rechaza(QStringLiteral("Atención, para que la cuenta sea valida se debe cumplir que:") + cr
                                   + cr + QStringLiteral("* La CUENTA existe") + cr
                                   + QStringLiteral("* La CUENTA es un CLIENTE") + cr
                                   + QStringLiteral("* La cuenta tiene datos adicionales") + cr + cr
                                   + QStringLiteral("Verifique los datos y vuelva a intentarlo!!!"));
        }
        if (servicios_.ClienteEventual)
            servicios_.ClienteEventual(valor);
        cuenta_.GrabarModificacion();
        return;
    }
    // Revalidation stops here on purpose of the data already loaded: going on would replace the
    // account's price list, class and discount with the customer's current ones.
    if (cuenta_.mRevalidando) {
        cuenta_.GrabarModificacion();
        return;
    }

    auto txt = [&](const char* c) { return FuncionesGenerales::ValorTexto(rs.Value(QString::fromLatin1(c))); };
    if (enlaces_.MuestraCliente)
        enlaces_.MuestraCliente(txt("Razon_Social"));
    // The customer may have been found by an optional code, so the box is given the main one.
    PoneTexto(texto, txt("Codigo"));
    // List and class go together: a customer with a list of its own also brings its class, even a
    // blank one, and otherwise both come from the settings. They are never mixed.
    if (!txt("IdLista").trimmed().isEmpty()) {
        e.mListaPr = txt("IdLista").trimmed();
        e.mClasePr = txt("Clase").trimmed();
    } else {
        e.mListaPr = ModGlobal::Cfg(QStringLiteral("TRUF_ListaPr")).trimmed();
        e.mClasePr = ModGlobal::Cfg(QStringLiteral("TRUF_ClasePr")).trimmed();
    }
    cajas_.SetTexto(QStringLiteral("ClasePR"), e.mClasePr);
    mListaPrecios = e.mListaPr;
    mDescuentoCliente = FuncionesGenerales::TextoADoble(txt("Descuento"));
    e.mIdPercIB = txt("RETIBR_IdRetencion").trimmed();
    e.mIdPercIVA = txt("RETIVA_IdRetencion").trimmed();
    // The customer data in the header are replaced only when the code changes, so data already
    // held for the same customer survive a second validation. Nothing is replaced while a report
    // is being printed.
    if (auto& cliente = cuenta_.Modelo().Cliente; !cuenta_.mImprimiendoInforme && !Igual(valor, cliente.Cuenta))
        cliente = DatosCliente(rs);
    // An error raised so far stops the case before the voucher type is changed and the account
    // saved.
    if (cuenta_.mError)
        return;
    // A ticket-invoice for a final consumer becomes a plain ticket.
    if (enlaces_.TipoComprobante && Igual(enlaces_.TipoComprobante(), QStringLiteral("TKFC"))) {
        const QString iva = db.DatosTabla(QStringLiteral("MA_CUENTASADIC"), valor, QStringLiteral("IVA"),
                                          QStringLiteral("CODIGO"), 8, QString(), true);
        if (iva.trimmed() == QLatin1String("3") && enlaces_.EligeTicket)
            enlaces_.EligeTicket();
    }
    cuenta_.GrabarModificacion();
}

}  // namespace account

namespace account {

// --- field lookups -----------------------------------------------------------------------

void CamposCuenta::cmdConsultar(QObject* campo)
{
    if (!campo)
        return;
    // The control's tag decides the lookup: the names below have their own, and any other tag goes
    // to QConsulta as the name of a table. A control without a tag has no lookup.
    const QString tag = platform::ui::Tag(campo).trimmed();
    if (tag.isEmpty())
        return;
    const QString texto = campo->property("text").toString();
    const auto& ctx = startup::ctx();
    QString resultado;
    auto es = [&](const char* t) { return Igual(tag, QString::fromLatin1(t)); };
    if (es("MESA") || es("HABITACION")) {
        // Lists only the accounts in state A on the operating date shown in the box, and returns
        // the room.
        resultado = servicios_.ConsultaSearch(
            QStringLiteral("SELECT ESTADO, MESA, TOTAL, COMANDA, MOZO, CUENTA FROM V_MV_COMANDA WHERE FHOPERATIVA = ")
                + FuncionesGenerales::FechaSQL(cajas_.Texto(QStringLiteral("FHOPERATIVA")))
                + QStringLiteral("  AND ESTADO = 'A' "),
            QStringLiteral("MESA"), true, QStringLiteral("@10"));
    } else if (es("VT_CLIENTES")) {
        // For example, "110045" is cleared and the search opens without a filter, while "11" or
        // "hotel" stays as the text to look for.
        QString busca = texto;
        // A full account code is not a search text.
        if (busca.trimmed().size() > 2 && busca.startsWith(QLatin1String("11")))
            busca.clear();
        PoneTexto(campo, busca);
        if (ctx.gUsaConsultaLike)
            resultado = servicios_.SubConsultaLike(estado_.mTablaClientes, busca, false, QString());
        else
            resultado = servicios_.ConsultaSearch(estado_.mTablaClientes, QStringLiteral("CODIGO"), true, QString());
    } else if (es("V_MA_ARTICULOS")) {
        // A closed account takes no more changes to its lines, so the lookup ends before the
        // control's text is touched. Price lists and deposits below do the same.
        if (cuenta_.mMesaCerrada)
            return;
        // Either mark suspends an article, and a null mark counts as not suspended. The
        // parentheses matter because the text is joined to the list's condition with AND.
        const QString activos = QStringLiteral(
            " (SUSPENDIDO=0 OR SUSPENDIDO IS NULL) AND (SUSPENDIDOV=0 OR SUSPENDIDOV IS NULL)");
        // With a price list in force, only its articles are offered. The key is formatted as in
        // CasoLista, so both look for the same list.
        const QString lista = estado_.mListaPr.trimmed();
        const QString condicion = lista.isEmpty()
            ? activos
            : QStringLiteral(" (v_ma_precios.Idlista = '")
                + lookup::TextoLiteral(FuncionesGenerales::FormateaClave(lista, 4))
                + QStringLiteral("' and v_ma_precios.TipoLista = 'V') ") + QStringLiteral(" AND") + activos;
        resultado = servicios_.SubConsultaLike(
            ctx.gMostrarStockEnConsultas ? QStringLiteral("Stk_MA_Articulos") : QStringLiteral("V_MA_Articulos"),
            texto, estado_.mConsultaPorCodigo, condicion);
        // The search text is removed first, so it cannot be validated as a code. Closing the
        // search without a choice ends here; going on would validate the emptied editor as if the
        // operator had deleted the line's code.
        PoneTexto(campo, QString());
        if (resultado.trimmed().isEmpty())
            return;
    } else if (es("V_TA_VENDEDORES")) {
        resultado = servicios_.ConsultaSearch(QStringLiteral("SELECT IDVENDEDOR, NOMBRE FROM V_TA_VENDEDORES"),
                                              QStringLiteral("IDVENDEDOR"), false, QString());
    } else if (es("V_MA_PRECIOS")) {
        if (cuenta_.mMesaCerrada)
            return;
        resultado = servicios_.ConsultaSearch(
            QStringLiteral("SELECT DISTINCT IDLISTA, NOMBRE FROM V_MA_PRECIOS WHERE TIPOLISTA = 'V'"),
            QStringLiteral("IDLISTA"), false, QString());
    } else if (es("V_TA_DEPOSITO")) {
        if (cuenta_.mMesaCerrada)
            return;
        resultado = servicios_.ConsultaSearch(QStringLiteral("SELECT IDDEPOSITO, DESCRIPCION FROM V_TA_DEPOSITO"),
                                              QStringLiteral("IDDEPOSITO"), false, QString());
    } else {
        // Any tag without a branch of its own is taken as a table name.
        resultado = servicios_.QConsulta(tag);
    }

    if (es("FECHA")) {
        PoneTexto(campo, resultado);
    } else {
        // The parent is tested because Qt shows a widget without one as a window of its own.
        if (auto* w = qobject_cast<QWidget*>(campo); w && w->parentWidget())
            w->setVisible(true);
        PoneTexto(campo, resultado.trimmed());
    }
    // A result for the grid's editor is confirmed at once. If the window gave no link for it, the
    // steps are those of a typed cell: validate, copy the editor's text, which validation may have
    // changed, and send the key that moves on.
    if (campo == editor_) {
        if (enlaces_.ConfirmaEditor) {
            enlaces_.ConfirmaEditor();
        } else if (cuenta_.CampoValida(editor_)) {
            auto& g = cuenta_.Grilla();
            g.SetTextMatrix(g.Row(), g.Col(), editor_->property("text").toString());
            cuenta_.EditKeyCode(13);
        }
    } else if (campo->objectName().compare(QLatin1String("txtfields"), Qt::CaseInsensitive) == 0
               && !resultado.trimmed().isEmpty()) {
        // Reached only for a header box with a value chosen, so a lookup closed without a choice
        // does not set off the field's case.
        if (enlaces_.ConfirmaCaja)
            enlaces_.ConfirmaCaja(campo);
        else
            cuenta_.CampoValida(campo);
    }
}

}  // namespace account
