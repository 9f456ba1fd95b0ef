/*
 * Holds the values of a manual cash movement, checks them field by field and posts them as a
 * two-line journal entry. ProcesaComando is the entry point: GRABAR goes through GrabaAsiento,
 * which validates the fields, copies them into a MovimientoCaja and calls PosteaMovimiento. That
 * function does the database work in one transaction, and its result decides between success, a
 * message and another try with a new number. The number shown in the fields is a proposal; unless
 * the operator may edit it, the final one is taken during posting. Results reach the window
 * through Textos, the labels and the flags ErrorCampo, CampoRechazado, Aceptar and Oculta.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "cash/desk/salidacaja.h"

#include "database/db_dll.h"
#include "database/loteprotegido.h"
#include "fiscal/rt_prnfiscalh.h"
#include "lookup/buscaregistro.h"
#include "lookup/clscons3.h"
#include "numbering/asientos.h"
#include "numbering/fechaoperativa.h"
#include "numbering/numeracion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/formatos.h"
#include "startup/listas.h"
#include "startup/modglobal.h"
#include "startup/servidor.h"

#include <QDate>

namespace cash {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
namespace ui = platform::ui;

namespace {

const QString kTitulo = QStringLiteral("JQ - Aviso al Usuario");

// Name and lookup tag of one field. The tag MA_CUENTAS is what makes ConsultaCampo open the
// account search.
struct DefCampo {
    const char* dataField;
    const char* tag;
};
// Indexed by the field constants, as Textos and the window's table of lengths are: entry 4 is
// CuentaContra and entry 7 is Cuenta. Changing the order here means changing it in those places
// too.
constexpr DefCampo kCampos[SalidaCaja::CantidadCampos] = {
    {"TC", "VT_TA_CPTE"}, {"SUCURSAL", ""},        {"NUMERO", ""},  {"LETRA", ""},        {"CuentaContra", "MA_CUENTAS"},
    {"Fecha", "FECHA"},   {"Importe", ""},          {"Cuenta", "MA_CUENTAS"}, {"Observaciones", ""},
};

bool Blanco(const QString& s) { return s.trimmed().isEmpty(); }

QString Lit(DB_Dll& db, const QString& s) { return db.SQLValue(s, QStringLiteral("'")); }

// The first error of the connection, with its native number; the list is cleared.
adodb::Error PrimerError(adodb::Connection& cn)
{
    adodb::Error e;
    if (cn.errors().Count() > 0)
        e = cn.errors().Item(0);
    // The first error has already been copied into e, so it survives the clearing.
    cn.errors().Clear();
    return e;
}

// The first error's text, or `porDefecto` when the connection holds none.
QString PrimerErrorO(adodb::Connection& cn, const QString& porDefecto)
{
    const QString texto = PrimerError(cn).Description;
    return texto.isEmpty() ? porDefecto : texto;
}

// SQL Server's native codes for a broken unique constraint (2627) and a duplicate key in a unique
// index (2601). ProcesaComando answers them with a new number, not with an error message.
bool EsDuplicado(const adodb::Error& e) { return e.NativeError == 2627 || e.NativeError == 2601; }

}  // namespace

// --- posting -----------------------------------------------------------------

QString LadoMedioDePago(const QString& tipo, Importe importe)
{
    // Gives the side of the payment account. An Egresos of 100 gives H, an INGRESOS of 100 gives
    // D, and a negative amount gives D whatever the type. A typed text other than INGRESOS counts
    // as an outflow, because the combo is editable.
    const bool ingreso = tipo.compare(QLatin1String("INGRESOS"), Qt::CaseInsensitive) == 0;
    return (importe < Importe() || ingreso) ? QStringLiteral("D") : QStringLiteral("H");
}

// Posts one movement in a single transaction: date check, voucher number, journal number, two
// journal lines, number counter, then commit. The date is locked before the number series, and
// that order has to stay the same wherever both are locked, or two stations could block each
// other. On success m carries the number really used. The outcome is returned in r, and no message
// is shown here.
ResultadoPosteo PosteaMovimiento(DB_Dll& db, int& talonario, MovimientoCaja& m)
{
    ResultadoPosteo r;
    adodb::Connection& cn = db.gCnn;
    const QString cuenta = m.Cuenta.trimmed();
    const QString contra = m.CuentaContra.trimmed();
    if (cuenta.isEmpty() || contra.isEmpty()) {
        r.estado = ResultadoPosteo::FaltanCuentas;
        return r;
    }
    const QDate fecha = FuncionesGenerales::LeeFecha(m.Fecha).date();
    const std::optional<Importe> leido = Importe::Lee(m.Importe);
    // A text that is numeric but cannot be read as an Importe is too large and is refused before
    // the transaction starts.
    if (!leido && FuncionesGenerales::EsNumerico(m.Importe)) {
        r.estado = ResultadoPosteo::Error;
        r.Descripcion = QStringLiteral("El importe ingresado excede el máximo permitido");
        return r;
    }
    // A text that is not a number counts as zero at this point; CampoValida has refused it earlier
    // for movements coming from the window.
    const Importe importe = leido.value_or(Importe());

    // Errors left by earlier work would be taken for failures of this posting, since the checks
    // below count what is on the connection.
    cn.errors().Clear();
    // Every failure after BEGIN ends in the rollback below, so no path leaves
    // the transaction open.
    auto falla = [&](ResultadoPosteo::Estado estado, const QString& descripcion) {
        // Callers must fetch the error text before calling this, because it empties the list. The
        // second clearing removes what the ROLLBACK itself may have reported, so the next user of
        // the connection starts with an empty list.
        cn.errors().Clear();
        cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
        cn.errors().Clear();
        r.estado = estado;
        r.Descripcion = descripcion;
        return r;
    };
    // If BEGIN fails there is no transaction to undo, so this path returns without the rollback.
    if (!cn.Execute(QStringLiteral("BEGIN TRANSACTION")).ok()) {
        r.estado = ResultadoPosteo::Error;
        r.Descripcion = PrimerError(cn).Description;
        return r;
    }
    // The date takes the movement only while it is open, checked under the
    // lock the cash closing takes (before any numbering series is locked).
    {
        const ast::EstadoFecha e = ast::FechaOperativaBloqueada(db, fecha);
        if (e.estado == ast::EstadoFecha::Fallo)
            return falla(ResultadoPosteo::Error, e.Descripcion);
        if (e.estado == ast::EstadoFecha::Cerrada)
            return falla(ResultadoPosteo::FechaCerrada, ast::MensajeFechaCerrada(fecha, e));
    }
    // The voucher number: with the type's series locked, so that a second
    // station waits here and then reads the book already advanced.
    if (!m.NumeroEditable) {
        ast::Numeracion num(db, talonario);
        QString tc = m.TC, suc, nro, letra;
        bool modifica = false;
        num.Obtener_Nro_Comprobante(tc, suc, nro, letra, modifica, true, QString(), m.UNegocio);
        // A series that could not be locked gives no number, whether or not
        // the engine's error is still on the connection.
        if (num.Fallo() || cn.errors().Count() > 0)
            return falla(ResultadoPosteo::Error, PrimerErrorO(cn, QStringLiteral("No se pudo tomar el número del "
                                                                             "comprobante: no se grabó nada.")));
        // If the series gives back a blank number, the one already in m is kept.
        if (!nro.trimmed().isEmpty()) {
            m.Sucursal = suc;
            m.Numero = nro;
            m.Letra = letra;
        }
    }
    const int periodo = ModGlobal::ObtienePeriodoEjercicio(db, fecha);
    ast::Asientos asientos(db);
    const QString tipoReg = asientos.ObtieneTipoRegCont(m.TC);
    // The journal number depends on month, period and register type, and is asked for inside the
    // transaction in which its lines are written.
    const std::optional<long> asiento = asientos.ObtieneProximoNroAsiento(QString::number(fecha.month()),
                                                                          QString::number(periodo), tipoReg);
    if (!asiento)
        return falla(ResultadoPosteo::Error, QStringLiteral("No se pudo obtener el número del asiento"));
    // Filled in before anything is stored, so the number means something to the caller only
    // together with Grabado.
    r.Asiento = *asiento;

    const QString ahora = FuncionesGenerales::FechaSQL(ModGlobal::FechaServidor(db));
    const QString ladoMedio = LadoMedioDePago(m.Tipo, importe);
    // The contra account always takes the opposite side, which keeps the entry balanced.
    const QString ladoContra = ladoMedio == QLatin1String("H") ? QStringLiteral("D") : QStringLiteral("H");
    const Importe absoluto = importe < Importe() ? -importe : importe;
    QStringList sentencias;
    int secuencia = 0;
    for (const auto& [cta, lado] : {std::pair{cuenta, ladoMedio}, std::pair{contra, ladoContra}}) {
        ++secuencia;
        // The statement is only built here and runs in the loop further down. The 22 values follow
        // the order of the 22 columns, so a column added to one list needs its value at the same
        // place in the other.
        sentencias << QStringLiteral(
                          "INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], CUENTA, Secuencia, CabImporte, "
                          "FechaSubdiario, [DEBE-HABER], Importe, Periodo, TC, Sucursal, Numero, Letra, Tipo_Reg, Detalle, "
                          "Moneda, Cotizacion, IdCajas, UNegocio, USUARIO_LOGEADO, Fechahora_Grabacion) VALUES (")
                + QStringList{FuncionesGenerales::FechaSQL(fecha),
                              Lit(db, QString::number(fecha.month())),
                              QString::number(*asiento),
                              Lit(db, cta),
                              QString::number(secuencia),
                              importe.TextoPlano(),
                              FuncionesGenerales::FechaSQL(fecha),
                              Lit(db, lado),
                              absoluto.TextoPlano(),
                              Lit(db, QString::number(periodo)),
                              Lit(db, m.TC),
                              Lit(db, m.Sucursal),
                              Lit(db, m.Numero),
                              Lit(db, m.Letra),
                              Lit(db, tipoReg),
                              Lit(db, m.Detalle),
                              Lit(db, QStringLiteral("   1")),
                              QStringLiteral("1"),
                              Lit(db, FuncionesGenerales::FormateaClave(m.IdCaja.trimmed(), 4)),
                              Lit(db, FuncionesGenerales::FormateaClave(m.UNegocio.trimmed(), 4)),
                              Lit(db, m.Usuario),
                              ahora}
                      .join(QStringLiteral(", "))
                + QLatin1Char(')');
    }
    // The records of the used number: the book's counter and the used-number row.
    const QString sistema = db.DatosTabla(QStringLiteral("VT_TA_CPTE"), m.TC, QStringLiteral("SISTEMA"),
                                          QStringLiteral("CODIGO"), 8, QString(), true);
    {
        ast::Numeracion num(db, talonario);
        QString tc = m.TC, letra = m.Letra, numeracion;
        // The counter is moved to the number after the one used: 00000042 is recorded as 43.
        const QString siguiente = QString::number(FuncionesGenerales::TextoALargo(m.Numero) + 1);
        num.ActualizaUltimoNroComprobante(tc, sistema, m.Sucursal, siguiente, letra, true, numeracion, true, false);
        if (num.Fallo())
            return falla(ResultadoPosteo::Error,
                         PrimerErrorO(cn, QStringLiteral("No se pudo registrar el número en el talonario del "
                                                         "comprobante: no se grabó nada.")));
        // The numbering may hand back a statement of its own, which then runs with the journal
        // lines in the same transaction.
        if (!numeracion.trimmed().isEmpty())
            sentencias << numeracion;
    }
    // A COMMIT whose answer was lost with the connection may have stored the
    // movement: its mark tells, so that the cashier never enters a stored
    // movement again.
    const database::MarcaDeGrabacion marca(QStringLiteral("el movimiento de caja"));
    // The mark is written in the same transaction as the movement, so finding it later proves that
    // the movement was stored as well.
    sentencias << marca.Sentencia();
    // Runs the statements in order and stops at the first failure. An error on the connection
    // counts even if Execute reported success. A duplicate key is told apart from other errors so
    // that the caller can try another number.
    for (const QString& st : sentencias) {
        if (!cn.Execute(st).ok() || cn.errors().Count() > 0) {
            const adodb::Error e = PrimerError(cn);
            return falla(EsDuplicado(e) ? ResultadoPosteo::Duplicado : ResultadoPosteo::Error, e.Description);
        }
    }
    const database::Confirmacion confirmacion = database::ConfirmaGrabacion(db, marca);
    // A refused commit is rolled back like any other failure, and here too a duplicate key allows
    // another try.
    if (confirmacion == database::Confirmacion::Rechazada) {
        const adodb::Error e = PrimerError(cn);
        return falla(EsDuplicado(e) ? ResultadoPosteo::Duplicado : ResultadoPosteo::Error, e.Description);
    }
    // An outcome that is neither confirmed nor refused is reported as an error with its own
    // message. It does not go through the rollback, because the movement may already be stored.
    r.estado = confirmacion == database::Confirmacion::Grabada ? ResultadoPosteo::Grabado : ResultadoPosteo::Error;
    if (r.estado == ResultadoPosteo::Error)
        r.Descripcion = database::MensajeTrasPerdida(confirmacion, marca.Que());
    return r;
}

// --- the window's values -------------------------------------------------------

QString SalidaCaja::DataField(int indice)
{
    // An index out of range, such as the window's -1 for no field, gives an empty name; TagDe does
    // the same.
    return indice >= 0 && indice < CantidadCampos ? QString::fromLatin1(kCampos[indice].dataField) : QString();
}

QString SalidaCaja::TagDe(int indice)
{
    return indice >= 0 && indice < CantidadCampos ? QString::fromLatin1(kCampos[indice].tag) : QString();
}

int SalidaCaja::IndiceCampo(const QString& dataField)
{
    // Names are compared without regard to case or outer blanks, and the first match wins; -1
    // means unknown.
    for (int i = 0; i < CantidadCampos; ++i)
        if (dataField.trimmed().compare(QLatin1String(kCampos[i].dataField), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

SalidaCaja::SalidaCaja() : SalidaCaja(gDB(), ast::gTalonario()) {}

SalidaCaja::SalidaCaja(DB_Dll& db, int& talonario) : db_(db), talonario_(talonario) {}

QString SalidaCaja::Campo(const QString& dataField) const
{
    const int i = IndiceCampo(dataField);
    return i < 0 ? QString() : Textos[static_cast<size_t>(i)];
}

void SalidaCaja::SetCampo(const QString& dataField, const QString& texto)
{
    const int i = IndiceCampo(dataField);
    // An unknown field name is ignored without notice.
    if (i >= 0)
        Textos[static_cast<size_t>(i)] = texto;
}

// Sets the starting values of a new movement. TC_DEFAULT and CUENTA_DEFAULT must be set by the
// caller beforehand; an empty one skips its block.
void SalidaCaja::Inicializa()
{
    const QString tcEgreso = ModGlobal::Cfg(QStringLiteral("TRUF_TCEGRESO"));
    // The type has to be in Textos before AsignaNumeroComprobante, which reads it from there.
    Textos[TC] = tcEgreso;
    if (!TC_DEFAULT.isEmpty()) {
        AsignaNumeroComprobante();
        lblTC = db_.DatosTabla(QStringLiteral("VT_TA_CPTE"), TC_DEFAULT, QStringLiteral("DESCRIPCION"),
                               QStringLiteral("CODIGO"), 8, QString(), true);
    }
    if (!CUENTA_DEFAULT.isEmpty()) {
        Textos[Cuenta] = CUENTA_DEFAULT;
        lblcuenta = db_.DatosTabla(QStringLiteral("MA_CUENTAS"), CUENTA_DEFAULT, QStringLiteral("DESCRIPCION"),
                                   QStringLiteral("CODIGO"), 8, QString(), true);
    }
    // A date set before this call is kept; only a blank one becomes today's.
    if (Blanco(Textos[Fecha]))
        Textos[Fecha] = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    Textos[Importe].clear();
    Textos[Observaciones] = QStringLiteral("Egreso de caja");
    // The contra account is only proposed; its description is looked up when CampoValida accepts
    // it.
    Textos[CuentaContra] = ModGlobal::Cfg(QStringLiteral("TRUF_CUENTAEGRESO"));
    // Ends by choosing the first unit, which asks for the number again, this time for that unit.
    // The number left in the fields is therefore the one for the unit.
    CargaUnidadesNegocio(QString());
    // Only a configured value of 1 switches the printed copy on; empty or other values leave it
    // off.
    ImprimirTestigo = FuncionesGenerales::TextoALargo(ModGlobal::Cfg(QStringLiteral("TRUF_ImprimirSalidaCaja"))) == 1;
    TipoMovimiento = QStringLiteral("Egresos");
}

// Fills the list with the logged-in user's own unit first, then the units whose code starts with
// A, and selects the first. An entry begins with its code in four characters, from which
// UnidadActual reads it back.
void SalidaCaja::CargaUnidadesNegocio(const QString&)
{
    UnidadesNegocio.clear();
    UnidadElegida = -1;
    QString recordado;
    adodb::Recordset rs;
    db_.AbrirRecordset(QStringLiteral("Select u.unegocio, n.descripcion from ta_usuarios u inner join v_ta_unidadnegocio n on "
                                      "u.unegocio = n.codigo where u.nombre = ")
                           + Lit(db_, startup::ctx().gUsuarioLogeado),
                       rs, &db_.gCnn);
    if (rs.State() != 0 && !rs.EOF()) {
        const QString codigo = FuncionesGenerales::ValorTexto(rs.Value(0L));
        UnidadesNegocio << FuncionesGenerales::AlineaIzquierda(codigo, 4) + QLatin1Char(' ')
                               + FuncionesGenerales::ValorTexto(rs.Value(1L));
        // Remembered in its four-character form so that the second query can leave out the unit
        // already listed.
        recordado = FuncionesGenerales::FormateaClave(codigo.trimmed(), 4);
    } else {
        // A user without a unit gets unit 1 with a dash for its description, so the list has at
        // least one entry and index 0 exists.
        recordado = FuncionesGenerales::FormateaClave(QStringLiteral("1"), 4);
        UnidadesNegocio << FuncionesGenerales::AlineaDerecha(recordado, 4) + QStringLiteral("  -- ");
    }
    rs.Close();
    // The recordset is closed and the errors are cleared because both are used again for the
    // second query.
    db_.gCnn.errors().Clear();
    db_.AbrirRecordset(QStringLiteral("Select * from v_ta_unidadnegocio where codigo like 'A%' order by codigo"), rs,
                       &db_.gCnn);
    for (; rs.State() != 0 && !rs.EOF(); rs.MoveNext()) {
        const QString codigo = rs.Text(QStringLiteral("codigo"));
        // Skips the user's own unit, which would otherwise be listed twice.
        if (codigo.compare(recordado, Qt::CaseInsensitive) != 0)
            UnidadesNegocio << FuncionesGenerales::AlineaIzquierda(codigo, 4) + QLatin1Char(' ')
                                   + rs.Text(QStringLiteral("descripcion"));
    }
    db_.gCnn.errors().Clear();
    EligeUnidad(0);
}

QString SalidaCaja::UnidadActual() const
{
    // Without a valid choice the unit is an empty text, and that is what the numbering then
    // receives.
    if (UnidadElegida < 0 || UnidadElegida >= UnidadesNegocio.size())
        return QString();
    return UnidadesNegocio.at(UnidadElegida).left(4).trimmed();
}

// The number depends on the unit, so a change asks for a new proposal and overwrites what was in
// the branch, number and letter fields. An index outside the list changes nothing.
void SalidaCaja::EligeUnidad(int indice)
{
    if (indice < 0 || indice >= UnidadesNegocio.size())
        return;
    UnidadElegida = indice;
    AsignaNumeroComprobante();
}

// Gets a number to show, outside the posting transaction, so another station may use it first.
// PosteaMovimiento takes it again under the lock, unless modifica says that the operator may edit
// it.
void SalidaCaja::AsignaNumeroComprobante()
{
    ast::Numeracion num(db_, talonario_);
    QString tc = Textos[TC], suc, nro, letra;
    bool modifica = false;
    num.Obtener_Nro_Comprobante(tc, suc, nro, letra, modifica, true, QString(), UnidadActual());
    Textos[SUCURSAL] = suc;
    Textos[NUMERO] = nro;
    Textos[LETRA] = letra;
    NumeroEditable = modifica;
}

// Records the refusal before the message appears. CampoValida returns the opposite of ErrorCampo,
// and the window uses CampoRechazado to place the focus.
void SalidaCaja::Rechaza(int indice, const QString& mensaje)
{
    ErrorCampo = true;
    CampoRechazado = indice;
    ui::MsgBox(mensaje, ui::vbCritical, kTitulo);
}

// Checks one field and, if it is accepted, may rewrite it in its stored form, since texto refers
// to the entry in Textos. An index out of range is accepted without a check.
bool SalidaCaja::CampoValida(int indice)
{
    ErrorCampo = false;
    if (indice < 0 || indice >= CantidadCampos)
        return true;
    QString& texto = Textos[static_cast<size_t>(indice)];
    switch (indice) {
    case Fecha: {
        const QDateTime f = FuncionesGenerales::LeeFecha(texto.trimmed());
        if (!f.isValid()) {
            Rechaza(indice, QStringLiteral("Debe ingresar un formato de fecha válido."));
        } else if (!ast::Numeracion(db_, talonario_).ValidaFechaOperativa(f)) {
            Rechaza(indice, QStringLiteral("La fecha ingresada no respeta los rangos informados en la configuración"));
        }
        break;
    }
    case Cuenta: {
        if (Blanco(texto)) {
            lblcuenta = QStringLiteral("...");
            Rechaza(indice, QStringLiteral("Debe ingresar una cuenta"));
            break;
        }
        // The lookup works on a copy, so a refused account stays in the field as the operator
        // typed it.
        QString codigo = texto.trimmed();
        adodb::Recordset rs;
        bool opcional = false;
        if (!ModGlobal::BuscaCuentaContable(codigo, rs, true, opcional)) {
            lblcuenta = QStringLiteral("...");
            // The payment account must have a MedioDePago; the contra account must not.
            Rechaza(indice, QStringLiteral("La cuenta ingresada es incorrecta."));
        } else if (rs.Text(QStringLiteral("MedioDePago")).trimmed().isEmpty()) {
            lblcuenta = QStringLiteral("...");
            Rechaza(indice, QStringLiteral("La cuenta ingresada es incorrecta. Debe ser una cuenta utilizada como "
                                           "Debitos/Creditos bancarios"));
        } else {
            // The field takes the Codigo of the record found, so the journal line is written with
            // the table's own code.
            texto = rs.Text(QStringLiteral("Codigo"));
            lblcuenta = rs.Text(QStringLiteral("Descripcion"));
        }
        break;
    }
    // Tells a text that is not a number from a number too large to hold, then formats the amount
    // with the configured decimals. The type needs its full name here because Importe alone means
    // the field index inside this class.
    case Importe:
        if (!FuncionesGenerales::EsNumerico(texto))
            Rechaza(indice, QStringLiteral("Debe ingresar un valor numerico"));
        else if (!platform::lib::Importe::Lee(texto))
            Rechaza(indice, QStringLiteral("El importe ingresado excede el máximo permitido"));
        else
            texto = ModGlobal::FmtMoneda(texto.trimmed(), ModGlobal::DecimalesConfigurados, false);
        break;
    case TC:
        // Reset first, so that a refused type does not keep the description of the previous one.
        lblTC = QStringLiteral("...");
        if (Blanco(texto))
            Rechaza(indice, QStringLiteral("Debe ingresar un tipo de comprobante"));
        else if (!db_.ExisteEnTabla(QStringLiteral("VT_TA_CPTE"), texto.trimmed(), QStringLiteral("CODIGO"), nullptr, 8))
            Rechaza(indice, QStringLiteral("El TC ingresado no es válido"));
        else
            lblTC = db_.DatosTabla(QStringLiteral("VT_TA_CPTE"), texto.trimmed(), QStringLiteral("DESCRIPCION"),
                                   QStringLiteral("CODIGO"), 8, QString(), true);
        break;
    // Both are stored with leading zeros, 4 digits for the branch and 8 for the number: 12 becomes
    // 0012 or 00000012.
    case SUCURSAL:
    case NUMERO:
        if (Blanco(texto))
            Rechaza(indice, QStringLiteral("Debe ingresar un número de comprobante"));
        else
            texto = QStringLiteral("%1").arg(FuncionesGenerales::TextoALargo(texto.trimmed()), indice == SUCURSAL ? 4 : 8,
                                             10, QLatin1Char('0'));
        break;
    case LETRA:
        if (Blanco(texto))
            Rechaza(indice, QStringLiteral("Debe ingresar un número de comprobante"));
        break;
    case CuentaContra: {
        lblCuentaContra = QStringLiteral("...");
        if (Blanco(texto)) {
            Rechaza(indice, QStringLiteral("Debe ingresar una cuenta de contra partida"));
            break;
        }
        QString codigo = texto.trimmed();
        adodb::Recordset rs;
        bool opcional = false;
        if (!ModGlobal::BuscaCuentaContable(codigo, rs, true, opcional)) {
            Rechaza(indice, QStringLiteral("La cuenta ingresada no es válida"));
        } else if (FuncionesGenerales::TextoALargo(rs.Text(QStringLiteral("Titulo"))) != 0
                   || FuncionesGenerales::TextoALargo(rs.Text(QStringLiteral("CAJAYBANCO"))) == 0
                   || !rs.Text(QStringLiteral("MedioDePago")).trimmed().isEmpty()) {
            Rechaza(indice, QStringLiteral("La cuenta ingresada no es válida, no se permite utilizar cuentas de medio de "
                                           "pago, las cuentas deben estar habilitadas para caja y bancos"));
        } else {
            texto = rs.Text(QStringLiteral("Codigo"));
            lblCuentaContra = rs.Text(QStringLiteral("Descripcion"));
        }
        break;
    }
    // Observaciones has no rule of its own and is accepted as it is, even blank.
    default:
        break;
    }
    return !ErrorCampo;
}

bool SalidaCaja::ValidaCampos()
{
    // Stops at the first refused field, so the operator gets one message and CampoRechazado points
    // to that field. Disabled fields are checked too.
    for (int i = 0; i < CantidadCampos; ++i)
        if (!CampoValida(i))
            return false;
    return true;
}

void SalidaCaja::ConsultaCampo(int indice)
{
    // Fields that are not accounts have no search and are only validated; an index of -1 has an
    // empty tag and does nothing.
    if (TagDe(indice) == QLatin1String("MA_CUENTAS")) {
        auto& c = lookup::gCons3();
        c.CampoDevuelto = QStringLiteral("CODIGO");
        // The filter offers accounts the field can accept: those without a MedioDePago for the
        // contra account, those with one for the payment account.
        QString busca, where = indice == CuentaContra
            ? QStringLiteral("(MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND CAJAYBANCO = 1")
            : QStringLiteral("(MEDIODEPAGO<>'' and MEDIODEPAGO IS NOT NULL)");
        c.ConsultaSearch(QStringLiteral("MA_CUENTAS"), nullptr, QString(), busca, where);
        // The returned value replaces the text, and CampoValida then checks it and fetches the
        // description. A blank value is refused there.
        Textos[static_cast<size_t>(indice)] = c.ValorDevuelto;
    }
    CampoValida(indice);
}

// Runs one command and reports through the flags. Aceptar starts as false and becomes true only
// after a posting without error, which also asks the window to close.
void SalidaCaja::ProcesaComando(const QString& key, int actual)
{
    Aceptar = false;
    const QString k = key.trimmed().toUpper();
    if (k == QLatin1String("GRABAR")) {
        // A duplicate number is replaced and the posting repeated. Passes 0 to 4 give five
        // attempts; the sixth pass shows the message and returns with Aceptar false, so the window
        // stays open.
        for (int intentos = 0;; ++intentos) {
            if (intentos > 4) {
                ui::MsgBox(QStringLiteral("Se ha detectado la numeracion duplicada!\nCambie la misma y vuelva a intentarlo!"),
                           ui::vbInformation, QStringLiteral("Atención"));
                return;
            }
            GrabaAsiento();
            if (!NumeroDuplicado)
                break;
            // The flags of the failed attempt are cleared so that the next one is judged on its
            // own.
            ErrorCampo = false;
            NumeroDuplicado = false;
            AsignaNumeroComprobante();
            // Built as branch, blank, number and letter, for example 0001 00000043X, and shown
            // after success because the number differs from the one the operator saw.
            NumeroAsignado = Textos[SUCURSAL] + QLatin1Char(' ') + Textos[NUMERO] + Textos[LETRA];
        }
        // An error leaves the window open with its values, since Aceptar stays false and Oculta is
        // not set.
        if (!ErrorCampo) {
            if (!NumeroAsignado.isEmpty()) {
                ui::MsgBox(QStringLiteral("El numero asignado es: ") + NumeroAsignado, ui::vbInformation,
                           QStringLiteral("Aviso al Operador"));
                NumeroAsignado.clear();
            }
            // Printed only after the movement is stored, with the number that GrabaAsiento has put
            // back into Textos.
            if (ImprimirTestigo)
                Rt_PrnFiscalH::ImprimeNoFiscal(Textos[TC], Textos[SUCURSAL], Textos[NUMERO], Textos[LETRA],
                                               TipoMovimiento);
            Aceptar = true;
        }
    } else if (k == QLatin1String("CONSULTAR")) {
        ConsultaCampo(actual);
    } else if (k == QLatin1String("SALIR")) {
        Oculta = true;
        return;
    }
    if (Aceptar)
        Oculta = true;
}

void SalidaCaja::GrabaAsiento()
{
    // Cleared so that a posting failure, which belongs to no field, does not send the focus to a
    // field refused earlier.
    CampoRechazado = -1;
    // Has to come before the copy below, because validation rewrites the texts into the form that
    // is stored.
    if (!ValidaCampos())
        return;
    MovimientoCaja m;
    m.TC = Textos[TC];
    m.Sucursal = Textos[SUCURSAL];
    m.Numero = Textos[NUMERO];
    m.Letra = Textos[LETRA];
    // Decides in PosteaMovimiento whether the number is kept or taken again.
    m.NumeroEditable = NumeroEditable;
    m.Cuenta = Textos[Cuenta];
    m.CuentaContra = Textos[CuentaContra];
    m.Fecha = Textos[Fecha];
    m.Importe = Textos[Importe];
    m.Tipo = TipoMovimiento;
    m.Detalle = Textos[Observaciones];
    m.UNegocio = UnidadActual();
    m.IdCaja = startup::ctx().gIdCaja;
    m.Usuario = startup::ctx().gUsuarioLogeado;
    const ResultadoPosteo r = PosteaMovimiento(db_, talonario_, m);
    switch (r.estado) {
    case ResultadoPosteo::Grabado:
        // The number taken under the series lock may differ from the one
        // proposed: the operator is told which one the movement got.
        if (m.Sucursal != Textos[SUCURSAL] || m.Numero != Textos[NUMERO] || m.Letra != Textos[LETRA])
            NumeroAsignado = m.Sucursal + QLatin1Char(' ') + m.Numero + m.Letra;
        // The fields take over the number really used, which the printed copy then shows.
        Textos[SUCURSAL] = m.Sucursal;
        Textos[NUMERO] = m.Numero;
        Textos[LETRA] = m.Letra;
        break;
    // No message is shown and ErrorCampo is left alone; the loop in ProcesaComando sees
    // NumeroDuplicado and tries again.
    case ResultadoPosteo::Duplicado:
        NumeroDuplicado = true;
        break;
    case ResultadoPosteo::FaltanCuentas:
        ui::MsgBox(QStringLiteral("Faltan configurar las cuentas.\nImposible realizar el asiento."), ui::vbCritical,
                   QStringLiteral("Atención"));
        ErrorCampo = true;
        break;
    // The description already explains the problem, a closed date included, so both cases only
    // show it and mark the error.
    case ResultadoPosteo::FechaCerrada:
    case ResultadoPosteo::Error:
        ui::MsgBox(r.Descripcion, ui::vbCritical, kTitulo);
        ErrorCampo = true;
        break;
    }
}

void SalidaCaja::GrabaPreferenciaTestigo()
{
    // Stored as 1 or 0, the form that Inicializa reads back the next time the window opens.
    ModGlobal::GrabaCfg(QStringLiteral("TRUF_ImprimirSalidaCaja"), ImprimirTestigo ? 1 : 0, QString(), false,
                        QStringLiteral("DATOS"), true);
}

}  // namespace cash
