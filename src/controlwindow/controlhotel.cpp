/*
 * Fills the control window's state and pick-lists from the database and the configuration:
 * switches, user rights, voucher and room types, the state legend, business units and registers.
 * Switches and rights end up in ControlHotel's members, while pick-lists are returned as texts
 * that pair a description with its code, so a chosen item still carries its key. UnidadCaja works
 * on the unit and register held in the shared startup context: UnidadesNegocio and Cajas list the
 * current one, Aplica replaces both, and Titulo shows them. A list query that does not open simply
 * adds nothing to the result.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "controlwindow/controlhotel.h"

#include "database/db_dll.h"
#include "startup/condicioniva.h"
#include "database/textosql.h"
#include "lookup/buscaregistro.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"
#include "startup/servidor.h"

namespace controlwindow {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
using startup::ctx;

namespace {

bool EsSi(const QString& clave) { return ModGlobal::Cfg(clave).trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; }
// Not the opposite of EsSi: a blank or unknown value is false for both, so each caller picks the
// test that gives the default it wants.
bool EsNo(const QString& clave) { return ModGlobal::Cfg(clave).trimmed().compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0; }

// A right as the row stores it: only a stored true grants it.
bool Derecho(const adodb::Recordset& rs, const char* columna)
{
    const QVariant v = rs.Value(QString::fromLatin1(columna));
    return !v.isNull() && ModGlobal::TextoAVerdad(v.toString());
}

}  // namespace

QString ItemTipoComprobante(const QString& descripcion, const QString& codigo)
{
    // The run of 30 blanks is the separator CodigoTipoComprobante searches for, so both widths
    // must change together.
    return descripcion + QString(30, QLatin1Char(' ')) + codigo;
}

QString CodigoTipoComprobante(const QString& item)
{
    // Cuts at the first run of 30 blanks: "Ticket", 30 blanks, "TK" gives "TK". A text without
    // that run is taken to be the code itself.
    const int i = item.indexOf(QString(30, QLatin1Char(' ')));
    return i < 0 ? item.trimmed() : item.mid(i).trimmed();
}

QString ItemTipoHabitacion(const QString& descripcion, const QString& idTipo)
{
    return descripcion.trimmed() + QString(100, QLatin1Char(' ')) + idTipo;
}

// Reads a hexadecimal colour written with or without the &H prefix and the closing &: "&HFF80&"
// becomes "FF80", which is 65408. Empty, non-hexadecimal or over-long text gives 0, the same
// result as a stored zero.
quint32 ColorLiteral(const QString& literal)
{
    QString t = literal.trimmed();
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive))
        t = t.mid(2);
    if (t.endsWith(QLatin1Char('&')))
        t.chop(1);
    bool ok = false;
    const quint32 n = t.toUInt(&ok, 16);
    return ok ? n : 0;
}

// --- loading -------------------------------------------------------------------

bool ControlHotel::EsMozo(const QString& usuario) { return EsSi(QStringLiteral("ESMOZO_") + usuario.trimmed()); }

// Makes sure the article '*' exists, inserting it with the description '.' when the lookup comes
// back empty. If the lookup cannot be opened nothing is inserted, because the article's absence
// has not been established.
void ControlHotel::AseguraArticuloAsterisco()
{
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM v_ma_articulos WHERE idarticulo = '*' "), rs, &db.gCnn);
    if (rs.State() != adodb::adStateOpen)
        return;
    // Must be evaluated before the recordset is closed; being at both ends at once means it has no
    // rows.
    const bool falta = rs.BOF() && rs.EOF();
    db.CierraRecordset(rs);
    if (!falta)
        return;
    // The new article needs a unit: UD when the units table has it, otherwise the code 1 padded to
    // four characters.
    if (db.ExisteEnTabla(QStringLiteral("v_ta_unidad"), QStringLiteral(" ud").trimmed(), QStringLiteral("idunidad"), nullptr, 8,
                         QString(), true))
        db.EjecutaConsultaSQL(QStringLiteral("insert into v_ma_articulos (idarticulo,descripcion,idunidad) values ('*','.','UD')"));
    else
        db.EjecutaConsultaSQL(QStringLiteral("insert into v_ma_articulos (idarticulo,descripcion,idunidad) values ('*','.','   1')"));
}

void ControlHotel::LeeConfiguracionGeneral()
{
    mUsaTipoArtEnDescripcion = EsSi(QStringLiteral("UsaTipoArtEnDescripcionDeArt"));
    mProformaSinRegistracion = EsSi(QStringLiteral("UsaFacturaProformaSinRegistracion"));
    // Tested with EsNo, so a blank setting leaves the selective lookup in force; only an explicit
    // NO turns this member on.
    mConsultaNoSelectiva = EsNo(QStringLiteral("ConsultaArticulosSelectiva"));
    mVentasModificaPrecio = EsSi(QStringLiteral("VentasModificaPrecio"));
    mPideDeposito = EsSi(QStringLiteral("PideDepositoEnCptes"));
    mListaPorItem = EsSi(QStringLiteral("V_ListaPreciosPorItemArticulos"));
    const QString clases = ModGlobal::Cfg(QStringLiteral("NombreClases")).trimmed();
    // A blank setting falls back to a default caption, so the name is never empty.
    mNombreClases = clases.isEmpty() ? QStringLiteral("Clase Precio") : clases;
    LeeConfiguracionComandas();
    mCerrarYCobrar = EsSi(QStringLiteral("TRUF_CERRARYCOBRAR"));
}

void ControlHotel::LeeConfiguracionComandas()
{
    mPideDatosMesas = EsSi(QStringLiteral("TRUF_PideDatosMesas"));
    mRequiereMozo = EsSi(QStringLiteral("TRUF_RequiereMozo"));
    mComandasAImpresora = EsSi(QStringLiteral("TRUF_ComandasAImpresora"));
    mComandasAFiscal = EsSi(QStringLiteral("TRUF_ComandasAFiscal"));
}

// Loads the user's four sales rights and returns whether the user was found. The result is also
// kept in mUsuarioExiste.
bool ControlHotel::DatosUsuario(const QString& usuario)
{
    adodb::Recordset rs;
    mUsuarioExiste = ModGlobal::BuscaRegistro(QStringLiteral("TA_Usuarios"), usuario, QStringLiteral("Nombre"), &rs, 8,
                                              QString(), true);
    if (mUsuarioExiste) {
        mModificaPrecio = Derecho(rs, "V_ModificaPrecio");
        mCantidadNegativa = Derecho(rs, "V_CantidadNegativa");
        mDescuentos = Derecho(rs, "V_Descuentos");
        mRecargos = Derecho(rs, "V_Recargos");
    } else {
        // Clears the rights explicitly; otherwise those of the previously loaded user would carry
        // over to an unknown one.
        mModificaPrecio = mCantidadNegativa = mDescuentos = mRecargos = false;
    }
    // Runs on both paths, since the search may leave the recordset open even without a match, and
    // only after the rights have been read from it.
    if (rs.State() == adodb::adStateOpen)
        gDB().CierraRecordset(rs);
    return mUsuarioExiste;
}

// Two identities are checked: the database login decides mEsAdministrador, while the working user
// decides the other two flags, so they can differ.
void ControlHotel::LeeAdministradores(const QString& loginBase, const QString& usuario)
{
    mEsAdministrador = ModGlobal::EsUsuarioAdministrador(loginBase);
    mEsAdminUsuario = ModGlobal::EsUsuarioAdministrador(usuario);
    mEsAdminCentral = ModGlobal::EsUsuarioAdminCentral(usuario);
}

// Builds the voucher list in display order. Without fiscal printer or proforma it holds FC and NC;
// with fiscal only, TK, TKFC and NC; proforma adds FP after the fiscal entries.
QStringList ControlHotel::TiposComprobante(bool usaFiscal, bool usaProforma, const QString& programa)
{
    QStringList l;
    if (usaFiscal) {
        l << ItemTipoComprobante(QStringLiteral("Ticket"), QStringLiteral("TK"))
          << ItemTipoComprobante(QStringLiteral("Ticket Factura"), QStringLiteral("TKFC"));
        QString nombre = programa;
        // The program name may arrive with or without its extension; removing it lets both forms
        // match the constant.
        if (nombre.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
            nombre.chop(4);
        if (nombre.compare(QLatin1String(kProgramaComandasFiscal), Qt::CaseInsensitive) == 0)
            l << ItemTipoComprobante(QStringLiteral("Nota de Credito (Fiscal Hasar)"), QStringLiteral("NC"));
    }
    if (usaProforma)
        l << ItemTipoComprobante(QStringLiteral("Factura Proforma"), QStringLiteral("FP"));
    // In effect this depends on usaFiscal alone, because a fiscal station has already added its
    // tickets and the list cannot be empty.
    if (l.isEmpty() || !usaFiscal)
        l << ItemTipoComprobante(QStringLiteral("Factura Contado"), QStringLiteral("FC"));
    l << ItemTipoComprobante(QStringLiteral("Nota de Credito"), QStringLiteral("NC"));
    return l;
}

QStringList ControlHotel::TiposHabitacion()
{
    // The first entry carries no id, unlike the rows that follow, and is still returned when the
    // table cannot be opened.
    QStringList l{QStringLiteral("Todas")};
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM H_TA_TIPOHABITACION"), rs, &db.gCnn);
    if (rs.State() != adodb::adStateOpen)
        return l;
    while (!rs.EOF()) {
        l << ItemTipoHabitacion(FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("Descripcion"))),
                                FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("idTipo"))));
        rs.MoveNext();
    }
    db.CierraRecordset(rs);
    return l;
}

QList<EstadoLeyenda> ControlHotel::LeyendaEstados()
{
    QList<EstadoLeyenda> l;
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("select * from ta_configuracion where clave like 'hestado%'"), rs, &db.gCnn);
    if (rs.State() != adodb::adStateOpen)
        return l;
    // Stops at kSlotsLeyenda entries even if more rows match.
    while (!rs.EOF() && l.size() < kSlotsLeyenda) {
        l.append({rs.Text(QStringLiteral("Clave")).trimmed(), rs.Text(QStringLiteral("Valor")),
                  ColorLiteral(rs.Text(QStringLiteral("ValorAux")))});
        rs.MoveNext();
    }
    db.CierraRecordset(rs);
    return l;
}

Importe ControlHotel::PIVA(int condIvaEmpresa)
{
    // Companies whose tax condition sells without IVA get the default amount, whatever rate is
    // configured.
    if (startup::VentasSinIva(condIvaEmpresa))
        return Importe();
    return FuncionesGenerales::TextoAImporte(ModGlobal::Cfg(QStringLiteral("PIVA")).trimmed());
}

int ControlHotel::LimiteMemFac()
{
    return static_cast<int>(database::Val(ModGlobal::Cfg(QStringLiteral("LimiteMemFac")).trimmed()));
}

// Keeps these settings as trimmed text, including mSinDetalle, which is not turned into a switch
// here. mConfigLeida is set last, once every value is in place.
void ControlHotel::AsignarConfig()
{
    mArtCubiertos = ModGlobal::Cfg(QStringLiteral("TRUF_ArtCubiertos")).trimmed();
    mListaPrConfig = ModGlobal::Cfg(QStringLiteral("TRUF_ListaPr")).trimmed();
    mSinDetalle = ModGlobal::Cfg(QStringLiteral("TRUF_SINDETALLE")).trimmed();
    mIdDeposito = ModGlobal::Cfg(QStringLiteral("TRUF_IDDEPOSITO")).trimmed();
    mClasePr = ModGlobal::Cfg(QStringLiteral("TRUF_ClasePr")).trimmed();
    mCuenta = ModGlobal::Cfg(QStringLiteral("TRUF_CUENTA")).trimmed();
    mConfigLeida = true;
}

bool ControlHotel::UsaFacturaProforma() { return EsSi(QStringLiteral("UsaFacturaProforma")); }

bool ControlHotel::UsaTouch()
{
    // The setting is per computer: its name completes the key, so a station called CAJA1 reads
    // TRUF_USATOUCH_CAJA1.
    return EsSi(QStringLiteral("TRUF_USATOUCH_") + platform::lib::Estacion::NombreEquipo());
}

// --- business unit and cash register ---------------------------------------------

QString UnidadCaja::Item(const QString& codigo, const QString& descripcion)
{
    // The code takes the first four positions and CodigoItem cuts exactly those, so the width must
    // stay equal in both.
    return FuncionesGenerales::AlineaIzquierda(codigo, 4) + QLatin1Char(' ') + descripcion;
}

QString UnidadCaja::CodigoItem(const QString& item)
{
    return FuncionesGenerales::FormateaClave(item.left(4), 4);
}

QString UnidadCaja::Titulo()
{
    DB_Dll& db = gDB();
    const auto& c = ctx();
    const QString unidad = db.DatosTabla(QStringLiteral("V_TA_UNIDADNEGOCIO"), c.gUNegocio, QStringLiteral("DESCRIPCION"),
                                         QStringLiteral("CODIGO"), 8, QString(), true, false);
    const QString caja = db.DatosTabla(QStringLiteral("V_TA_CAJAS"), c.gIdCaja, QStringLiteral("DESCRIPCION"),
                                       QStringLiteral("IDCAJAS"), 8, QString(), true, false);
    return QStringLiteral("Control de Habitaciones               (UNeg: ") + c.gUNegocio.trimmed() + QLatin1Char(' ')
        + unidad + QStringLiteral("  - Caja: ") + c.gIdCaja.trimmed() + QLatin1Char(' ') + caja + QLatin1Char(')');
}

// Lists the current unit first and, when todas is set, the others by code: with units 1, 2 and 3
// and 2 current, the order is 2, 1, 3.
QStringList UnidadCaja::UnidadesNegocio(bool todas)
{
    QStringList l;
    DB_Dll& db = gDB();
    auto& c = ctx();
    QString actual;
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("Select codigo as unegocio,descripcion from v_ta_unidadnegocio where codigo =  ")
                          + database::Literal(FuncionesGenerales::FormateaClave(c.gUNegocio, 4)),
                      rs, &db.gCnn);
    if (rs.State() == adodb::adStateOpen) {
        if (!rs.EOF()) {
            l << Item(rs.Text(QStringLiteral("unegocio")), rs.Text(QStringLiteral("descripcion")));
            actual = FuncionesGenerales::FormateaClave(rs.Text(QStringLiteral("unegocio")), 4);
            // Side effect: the shared context receives the code as stored in the table and
            // formatted to width four. An unknown unit leaves the context unchanged.
            c.gUNegocio = actual;
        }
        db.CierraRecordset(rs);
    }
    if (todas) {
        db.AbrirRecordset(QStringLiteral("Select * from v_ta_unidadnegocio order by codigo"), rs, &db.gCnn);
        if (rs.State() == adodb::adStateOpen) {
            while (!rs.EOF()) {
                const QString codigo = rs.Text(QStringLiteral("Codigo"));
                // Avoids repeating the unit already placed first; if none was found, actual is
                // empty and every coded unit is listed.
                if (codigo != actual)
                    l << Item(codigo, rs.Text(QStringLiteral("Descripcion")));
                rs.MoveNext();
            }
            db.CierraRecordset(rs);
        }
    }
    return l;
}

// Returns just the current register, or with todas the registers of the unit in itemUnidad. The
// current register is looked up without regard to unit.
QStringList UnidadCaja::Cajas(bool todas, const QString& itemUnidad)
{
    QStringList l;
    DB_Dll& db = gDB();
    const auto& c = ctx();
    QString itemActual, actual;
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT IdCajas as idcaja,DESCRIPCION FROM V_TA_CAJAS WHERE IdCajas = ")
                          + database::Literal(c.gIdCaja),
                      rs, &db.gCnn);
    if (rs.State() == adodb::adStateOpen) {
        if (!rs.EOF()) {
            itemActual = Item(rs.Text(QStringLiteral("idcaja")), rs.Text(QStringLiteral("DESCRIPCION")));
            actual = FuncionesGenerales::FormateaClave(rs.Text(QStringLiteral("idcaja")), 4);
        }
        db.CierraRecordset(rs);
    }
    // The result is empty when the context's register does not exist in the table.
    if (!todas) {
        if (!itemActual.isEmpty())
            l << itemActual;
        return l;
    }
    // Blanks are stripped from both sides of the comparison, so a left-padded unit code still
    // matches the one cut from the item.
    db.AbrirRecordset(QStringLiteral("Select * from @ADMIN_v_ta_cajas WHERE LTRIM(UNIDADNEGOCIO) = ")
                          + database::Literal(itemUnidad.left(4).trimmed()) + QStringLiteral(" order by idcajas"),
                      rs, &db.gCnn);
    if (rs.State() == adodb::adStateOpen) {
        while (!rs.EOF()) {
            const QString codigo = rs.Text(QStringLiteral("IdCajas"));
            // The current register moves to the front only when it turns up among this unit's
            // rows; one belonging to another unit is left out.
            if (codigo != actual)
                l << Item(codigo, rs.Text(QStringLiteral("Descripcion")));
            else if (!itemActual.isEmpty())
                l.prepend(itemActual);
            rs.MoveNext();
        }
        db.CierraRecordset(rs);
    }
    return l;
}

// Takes items in the format built by Item and stores their codes in the shared context. Both are
// checked before either is written, so a blank choice returns false and never leaves a new unit
// paired with the old register.
bool UnidadCaja::Aplica(const QString& itemUnidad, const QString& itemCaja)
{
    if (itemUnidad.trimmed().isEmpty() || itemCaja.trimmed().isEmpty())
        return false;
    auto& c = ctx();
    c.gUNegocio = CodigoItem(itemUnidad);
    c.gIdCaja = CodigoItem(itemCaja);
    return true;
}

}  // namespace controlwindow
