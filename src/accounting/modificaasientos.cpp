/*
 * Loads accounting entry lines from MV_ASIENTOS into a grid, lets the operator correct accounts
 * and amounts, and writes the corrections back with an audit record. The filter boxes feed
 * ArmaFiltroAsientos, CargaAsientos turns the resulting rows into voucher headers and lines, and a
 * typed cell goes through ConfirmaCelda and CampoValida. From there an account is written at once
 * by UpdateaCampo, while amounts wait in the grid for GrabaImportes, which stores them together. A
 * row's CLAVE text, the SQL condition that names its line, ties grid and table together and is
 * also the key of cargados_.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "accounting/modificaasientos.h"

#include "database/db_dll.h"
#include "database/loteprotegido.h"
#include "generation/anulacion.h"
#include "lookup/buscaregistro.h"
#include "lookup/clscons3.h"
#include "lookup/subconsulta.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/lanzador.h"
#include "platform/ui/cartelespera.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/formatos.h"
#include "startup/lanzador.h"
#include "startup/modglobal.h"
#include "startup/servidor.h"
#include "vouchers/valores.h"

#include <QLocale>
#include <QRegularExpression>

namespace accounting {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
namespace ui = platform::ui;

// CampoValida stores a text as a filter value only if its name is in this table; a grid cell such
// as "Cuenta" is deliberately absent, so it never becomes a filter. The second text is one of the
// tags that Consulta compares, and an empty one means no lookup.
const std::array<CampoFiltro, 12> kCamposFiltro{{
    {"CuentaDesde", "MA_CUENTAS", 15},
    {"CuentaHasta", "MA_CUENTAS", 15},
    {"FechaDesde", "FECHA", 10},
    {"FechaHasta", "FECHA", 10},
    {"SUCURSAL", "", 4},
    {"USUARIO", "TA_USUARIOS", 50},
    {"TC", "Vt_TA_CPTE", 4},
    {"NUMERO", "", 8},
    {"LETRA", "", 1},
    {"UNEGOCIO", "V_TA_UNIDADNEGOCIO", 4},
    {"CTAORIGEN", "MA_CUENTAS", 15},
    {"CTADESTINO", "MA_CUENTAS", 15},
}};

namespace {

// This colour is state, not decoration: EscribeLinea paints it on the cells that may be changed
// and Editable reads it back. Painting another cell with it would open that cell to editing.
const QColor kGrisEditable(224, 224, 224);
const QColor kAzul(0, 0, 255);
const QColor kBlanco(255, 255, 255);
const QColor kCian(0, 255, 255);
constexpr quint32 kAzulBarra = 0xFF0000;  // blue as the suite stores colours (0x00BBGGRR)
const char kOrigenAuditoria[] = "Modificación de Imputación de Asientos";

// The comparison ignores case, so the upper-cased name used by CampoValida finds "CuentaDesde"
// too. The -1 marks a name that belongs to the grid and not to the filter.
int IndiceFiltro(const QString& dataField)
{
    for (size_t i = 0; i < kCamposFiltro.size(); ++i)
        if (dataField.compare(QLatin1String(kCamposFiltro[i].DataField), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// Only the first text is trimmed, so the constant must be given without blanks around it. Database
// columns padded with blanks therefore still match "CL", "TJ" and the like.
bool Igual(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

QString Texto(const QVariant& v) { return FuncionesGenerales::ValorTexto(v); }

Importe ImporteDe(const QVariant& v) { return vouchers::ImporteDeValor(v); }

// The number of a padded key box: digits padded with zeros in front; any
// other text as typed.
QString Rellena(const QString& texto, int ancho)
{
    // "12" with width 4 gives "0012", while "A12" comes back untouched. A number longer than the
    // width is not cut: "123456" with width 4 stays "123456".
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    const QString t = texto.trimmed();
    if (!digitos.match(t).hasMatch())
        return texto;
    return t.rightJustified(ancho, QLatin1Char('0'));
}

// The account named by a line's condition (it begins " CUENTA='...'").
QString CuentaDeClave(const QString& clave)
{
    // Undoes the first part of ClaveLinea: " CUENTA='1''2' AND ..." gives 1'2. A condition that
    // begins otherwise, such as " CUENTA IS NULL", gives an empty text.
    const QString inicio = QStringLiteral(" CUENTA='");
    if (!clave.startsWith(inicio))
        return QString();
    QString cuenta;
    for (qsizetype i = inicio.size(); i < clave.size(); ++i) {
        // A quote followed by another stands for one quote inside the code, so both are consumed
        // and one is kept. A quote on its own closes the literal and ends the reading.
        if (clave[i] == QLatin1Char('\'')) {
            if (i + 1 < clave.size() && clave[i + 1] == QLatin1Char('\'')) {
                cuenta += QLatin1Char('\'');
                ++i;
                continue;
            }
            return cuenta;
        }
        cuenta += clave[i];
    }
    // Reached when the closing quote was not found; a half-read code is dropped and not handed
    // back as an account.
    return QString();
}

}  // namespace

// The result uses the decimal sign of the station's locale, so that the grid text and
// TextoAImporte agree: 1234.5 is shown as 1234,5 where the comma is the decimal sign.
QString TextoImporte(const Importe& i)
{
    QString t = i.TextoPlano();
    return t.replace(QLatin1Char('.'), platform::lib::Regional::Locale().decimalPoint());
}

ModificaAsientos::ModificaAsientos() : ModificaAsientos(gDB()) {}

ModificaAsientos::ModificaAsientos(DB_Dll& db) : db_(db) { InicializaGrids(); }

// ClaveLinea and UpdateaCampo both quote the account through here. The second one measures the
// quoted text to replace it inside the condition, so the two must be built the same way.
QString ModificaAsientos::Lit(const QString& s) const { return db_.SQLValue(s, QStringLiteral("'")); }

// Names are matched trimmed and in upper case, as SetCampo stores them. A box that was never set
// reads the same as one left empty.
QString ModificaAsientos::Campo(const QString& dataField) const { return campos_.value(dataField.trimmed().toUpper()); }

void ModificaAsientos::SetCampo(const QString& dataField, const QString& texto)
{
    const QString clave = dataField.trimmed().toUpper();
    // An unchanged text raises no notice, which stops the echo when the listener writes the same
    // text back. The contains test lets a first empty text through, since a missing entry would
    // otherwise look equal to it.
    if (campos_.value(clave) == texto && campos_.contains(clave))
        return;
    // The value is stored before the notice, so a listener that asks Campo during the call already
    // gets the new text.
    campos_.insert(clave, texto);
    if (CampoCambiado)
        CampoCambiado(dataField, texto);
}

void ModificaAsientos::Avisa(const QString& texto) const
{
    ui::MsgBox(texto, ui::vbOKOnly);
}

// --- loading ----------------------------------------------------------------------------------

void ModificaAsientos::Form_Load()
{
    // Leaves an empty grid, and goes on only if the additional parameter carries the marker. What
    // remains after the marker is a type, a bar and an id: "FC|000100000123A" fills TC with FC,
    // SUCURSAL with 0001, NUMERO with 00000123 and LETRA with A, and runs the query.
    InicializaGrids();
    DesdeComanda = false;
    auto& c = startup::ctx();
    const QString marca = QString::fromLatin1(kMarcaDesdeComanda);
    if (!c.gParametroAdicional.contains(marca, Qt::CaseInsensitive))
        return;
    // The marker is used up, so that a later loading in the same run does
    // not read the voucher again.
    QString resto = c.gParametroAdicional;
    resto.remove(marca, Qt::CaseInsensitive);
    // Without a bar this takes the whole text as the type and nothing is removed from the rest.
    // The same text cannot be both at most four and exactly 13 characters long, so the checks
    // below turn it down.
    const QString tc = resto.section(QLatin1Char('|'), 0, 0);
    if (!tc.isEmpty())
        resto.remove(tc + QLatin1Char('|'), Qt::CaseInsensitive);
    // Stored back before the checks, so a voucher that is turned down has its marker used up as
    // well.
    c.gParametroAdicional = resto;
    // Only a voucher of the known shape is read: a type of up to four
    // letters or digits and a 13-character id.
    static const QRegularExpression tipo(QStringLiteral("^[A-Za-z0-9]{1,4}$"));
    // The length is fixed because the id is cut by position below: 4 characters of branch, 8 of
    // number and 1 of letter.
    static const QRegularExpression id(QStringLiteral("^[A-Za-z0-9]{13}$"));
    const QString idComprobante = resto.trimmed();
    if (!tipo.match(tc.trimmed()).hasMatch() || !id.match(idComprobante).hasMatch()) {
        ui::MsgBox(QStringLiteral("El comprobante recibido no es válido: ") + tc + QLatin1Char('|') + resto,
                   ui::vbExclamation + ui::vbOKOnly, QStringLiteral("Aviso al Operador..."));
        return;
    }
    // Set only once the shape has been accepted; on the earlier exits it keeps the false given at
    // the start.
    DesdeComanda = true;
    SetCampo(QStringLiteral("TC"), tc.trimmed());
    SetCampo(QStringLiteral("SUCURSAL"), idComprobante.mid(0, 4));
    SetCampo(QStringLiteral("NUMERO"), idComprobante.mid(4, 8));
    SetCampo(QStringLiteral("LETRA"), idComprobante.mid(12, 1));
    CmdEjecutar_Click();
}

// Brings the grid back to headings plus one blank row and forgets the loaded amounts and the
// pending edits. CargaAsientos and the CANCELAR key rely on this, so nothing unsaved survives
// either of them.
void ModificaAsientos::InicializaGrids()
{
    importesEditados_ = false;
    auto& g = MSFlexGrid1;
    cargados_.clear();
    g.Clear();
    // One heading row and one blank row. EscribeCabecera uses that blank row for the first voucher
    // instead of adding another.
    g.SetRows(2);
    g.SetCols(ChkDatosCabecera ? 16 : 14);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    // The headings are also names used by the code: TextPropiedades takes the field of a cell from
    // its heading and tests for "Cuenta", "DEBE" and "HABER". Rewording one of these three would
    // stop its column from being edited.
    static const char* const titulos[] = {"Línea", "Cuenta", "Descripción", "DEBE", "HABER", "CLAVE",
                                          "Libro", "Neto Grav.", "No Grav.", "Imp.IVA", "Imp.IVA Rec", "Total"};
    // The 0 belongs to CLAVE, which gets no room on the screen while its text stays in the cell
    // for the updates.
    static const int anchos[] = {800, 2000, 5000, 1300, 1300, 0};
    for (int c = 0; c < 12; ++c)
        g.SetTextMatrix(0, c, QString::fromUtf8(titulos[c]));
    for (int c = 0; c < 6; ++c)
        g.SetColWidth(c, anchos[c]);
    for (int c = 6; c < g.Cols(); ++c)
        g.SetColWidth(c, -1);
    if (ChkDatosCabecera) {
        g.SetTextMatrix(0, kColCuentaPrincipal, QStringLiteral("Cuenta principal"));
        g.SetTextMatrix(0, kColProvincia, QStringLiteral("Provincia"));
        g.SetColWidth(kColCuentaPrincipal, 5000);
        g.SetColWidth(kColProvincia, 4000);
    }
    g.MueveA(1, 1);
}

// Builds the conditions of the filled boxes, each opening with " And ", so the result can only
// follow a condition already begun; with no box filled it is empty. With Completo false the user,
// branch, number and letter are left out, as the account replacement asks. The table name, if
// given, goes before the columns, which a join needs when both tables have a column of that name.
QString ModificaAsientos::ArmaFiltroAsientos(bool Completo, const QString& tabla) const
{
    const QString p = tabla.isEmpty() ? QString() : tabla + QLatin1Char('.');
    auto v = [this](const char* campo) { return Campo(QString::fromLatin1(campo)).trimmed(); };
    QString f;
    const QString fd = v("FechaDesde"), fh = v("FechaHasta");
    // Both dates give " And (Fecha >= a And Fecha <= b)", the first alone closes the parenthesis
    // at once, and the last alone needs none. The two account boxes below follow the same pattern.
    if (!fd.isEmpty()) {
        f += QStringLiteral(" And (") + p + QStringLiteral("Fecha >= ") + FuncionesGenerales::FechaSQL(fd);
        f += fh.isEmpty() ? QStringLiteral(")")
                          : QStringLiteral(" And ") + p + QStringLiteral("Fecha <= ") + FuncionesGenerales::FechaSQL(fh)
                + QStringLiteral(")");
    } else if (!fh.isEmpty()) {
        f += QStringLiteral(" And ") + p + QStringLiteral("Fecha <= ") + FuncionesGenerales::FechaSQL(fh);
    }
    const QString cd = v("CuentaDesde"), ch = v("CuentaHasta");
    if (!cd.isEmpty()) {
        f += QStringLiteral(" And (") + p + QStringLiteral("Cuenta >= ") + Lit(cd);
        f += ch.isEmpty() ? QStringLiteral(")") : QStringLiteral(" And ") + p + QStringLiteral("Cuenta <= ") + Lit(ch) + QStringLiteral(")");
    } else if (!ch.isEmpty()) {
        f += QStringLiteral(" And ") + p + QStringLiteral("Cuenta <= ") + Lit(ch);
    }
    // The percent signs on both sides find the typed text anywhere within the user name, unlike
    // the other boxes, which ask for equality or a range.
    if (Completo && !v("USUARIO").isEmpty())
        f += QStringLiteral(" And ") + p + QStringLiteral("USUARIO_LOGEADO like ")
            + Lit(QLatin1Char('%') + v("USUARIO") + QLatin1Char('%'));
    if (!v("TC").isEmpty())
        f += QStringLiteral(" And ") + p + QStringLiteral("TC = ") + Lit(v("TC"));
    if (Completo) {
        if (!v("SUCURSAL").isEmpty())
            f += QStringLiteral(" And ") + p + QStringLiteral("SUCURSAL = ") + Lit(v("SUCURSAL"));
        if (!v("NUMERO").isEmpty())
            f += QStringLiteral(" And ") + p + QStringLiteral("NUMERO = ") + Lit(v("NUMERO"));
        if (!v("LETRA").isEmpty())
            f += QStringLiteral(" And ") + p + QStringLiteral("LETRA = ") + Lit(v("LETRA"));
    }
    // The unit is brought to FormateaClave's form of width 4 before it is compared; the other text
    // boxes are compared as typed, merely trimmed.
    if (!v("UNEGOCIO").isEmpty())
        f += QStringLiteral(" And ") + p + QStringLiteral("UNEGOCIO = ") + Lit(FuncionesGenerales::FormateaClave(v("UNEGOCIO"), 4));
    return f;
}

// Builds the text kept in the CLAVE column, which is placed straight after WHERE to read or update
// that one line. It describes the line as it was read, so it must be renewed when one of its
// columns changes, as UpdateaCampo does for the account.
QString ModificaAsientos::ClaveLinea(const std::function<QVariant(const char*)>& v) const
{
    // Each value as the database gave it; a missing one as IS NULL, so that
    // the condition still names the line.
    auto par = [this, &v](const char* columna, const char* campo) {
        // In SQL a comparison with NULL is never true, so an equals sign here would make the line
        // impossible to find again.
        const QVariant x = v(campo);
        const QString c = QString::fromLatin1(columna);
        if (x.isNull())
            return c + QStringLiteral(" IS NULL");
        // Whole numbers are written bare and other types as quoted text. An account held as text
        // therefore gives CUENTA='111', the form CuentaDeClave reads.
        const int t = x.typeId();
        if (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong)
            return c + QLatin1Char('=') + QString::number(x.toLongLong());
        return c + QLatin1Char('=') + Lit(x.toString());
    };
    // The leading blank and the account in first place are relied on elsewhere: the text is joined
    // directly to "WHERE", CuentaDeClave looks for " CUENTA='" at the start, and UpdateaCampo
    // swaps that first part.
    return QLatin1Char(' ') + par("CUENTA", "Cuenta") + QStringLiteral(" AND ") + par("PERIODO", "Periodo")
        + QStringLiteral(" AND ") + par("MES_OPERATIVO", "Mes_Operativo") + QStringLiteral(" AND ")
        + par("SECUENCIA", "Secuencia") + QStringLiteral(" AND ") + par("TIPO_REG", "Tipo_Reg")
        + QStringLiteral(" AND ") + par("[NUMERO ASIENTO]", "numero asiento") + QStringLiteral(" AND ")
        + par("TC", "TC") + QStringLiteral(" AND ") + par("SUCURSAL", "Sucursal") + QStringLiteral(" AND ")
        + par("NUMERO", "Numero") + QStringLiteral(" AND ") + par("LETRA", "letra");
}

// Reads the filtered lines in voucher order, writing a header row at each change of voucher and a
// numbered row per line, then totals them in the database. Earlier contents and unsaved amounts
// are dropped first, so a query that fails to open leaves an empty grid.
void ModificaAsientos::CargaAsientos()
{
    InicializaGrids();
    const QString filtro = ArmaFiltroAsientos(true, QStringLiteral("MV_ASIENTOS"));
    // There is no WHERE: the filter, which opens with " And ", extends the ON condition of the
    // inner join. Lines whose account is not in MA_CUENTAS are not returned. The order keeps the
    // lines of a voucher together, which the header test in the loop depends on.
    const QString sql =
        QStringLiteral("SELECT FECHA,TC,SUCURSAL, NUMERO, LETRA,MV_ASIENTOS.CUENTA,MA_CUENTAS.DESCRIPCION,"
                       "MV_ASIENTOS.[DEBE-HABER],MV_ASIENTOS.IMPORTE,MA_CUENTAS.TIPOVISTA,MA_CUENTAS.MEDIODEPAGO, "
                       "PERIODO,SECUENCIA,TIPO_REG,MV_ASIENTOS.UNEGOCIO,DETALLE, LIVA_TIPO AS LIBRO,CABNOMBRE AS NOMBRE , "
                       "LIVA_ImpNetoGrav As NetoGravado, (Liva_Exento + Liva_ImpNetoNGrav) as NoGravado, "
                       "(Liva_ImpIVA+Liva_ImpIVA2+Liva_ImpIVA3+Liva_ImpIVA4  ) as ImporteIVA,Liva_ImpIVAREC as ImporteIVA_Recargo,"
                       "LIVA_TOTAL AS Total, [numero asiento], MV_ASIENTOS.mes_operativo "
                       "FROM MV_ASIENTOS INNER JOIN MA_CUENTAS ON MV_ASIENTOS.CUENTA = MA_CUENTAS.CODIGO ")
        + filtro
        + QStringLiteral(" order by TC, SUCURSAL, NUMERO , LETRA, MV_ASIENTOS.MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA");
    adodb::Recordset rs;
    db_.AbrirRecordset(sql, rs);
    if (rs.State() != adodb::adStateOpen)
        return;
    std::unique_ptr<ui::CartelEspera> cartel;
    bool detener = false;
    if (!rs.EOF()) {
        if (!gLlamadoInterno) {
            cartel = std::make_unique<ui::CartelEspera>();
            cartel->MuestraCartel(QStringLiteral("Cargando Asientos"), true);
        }
        // At least 1, since a recordset may report zero or a negative count, and this number
        // divides the progress below.
        const long total = std::max(1L, rs.RecordCount());
        auto v = [&rs](const char* campo) { return rs.Value(QString::fromLatin1(campo)); };
        QString tcPrevio, cptePrevio, principal;
        int linea = 0, contador = 0;
        long posicion = 0;
        bool primera = true;
        for (; !rs.EOF(); rs.MoveNext()) {
            ++posicion;
            const QString tc = Texto(v("TC"));
            const QString cpte = Texto(v("Sucursal")) + Texto(v("Numero")) + Texto(v("letra"));
            // The primera test is for a first row whose type and id are all empty: it equals the
            // initial empty texts and would otherwise get no header.
            if (tc != tcPrevio || cpte != cptePrevio || primera) {
                // A stop request is looked at only between vouchers, so the one being written is
                // finished and no voucher stays in the grid with part of its lines.
                if (detener) {
                    // The vouchers written so far stay; the totals are left as they were.
                    if (Progreso)
                        Progreso(-1, QString());
                    db_.CierraRecordset(rs);
                    return;
                }
                EscribeCabecera(v, primera);
                primera = false;
                linea = 0;
            }
            tcPrevio = tc;
            cptePrevio = cpte;
            // Makes the row of bars on the waiting sign grow from 1 to 51 and begin again: at 51
            // the counter goes back to 0 and is raised to 1.
            if (contador > 50)
                contador = 0;
            ++contador;
            if (cartel)
                cartel->ActualizaCartel(detener, QStringLiteral("Cargando Asientos"), QStringLiteral("Espere por Favor"),
                                        QString(contador, QLatin1Char('|')));
            // A percentage by position: row 30 of 120 reports 25. The value -1 is sent instead
            // when the loading ends.
            if (Progreso)
                Progreso(static_cast<double>(posicion * 100) / static_cast<double>(total), QString());
            // The main account travels by reference from line to line, so that
            // DatosCuentaPrincipal can keep the last one it found.
            EscribeLinea(v, ++linea, principal);
        }
        if (cartel)
            cartel->CierraCartel();
    }
    db_.CierraRecordset(rs);
    // A copy, because CalculaDiferenciaDH takes its condition by reference and may put " and " in
    // front of it.
    QString donde = filtro;
    CalculaDiferenciaDH(donde, false);
    if (Progreso)
        Progreso(-1, QString());
}

// Writes the row that opens a voucher. Its line number and CLAVE stay empty, and that is how
// ComprobanteDeFila tells it from a line and how the updates pass it over.
void ModificaAsientos::EscribeCabecera(const std::function<QVariant(const char*)>& v, bool primera)
{
    auto& g = MSFlexGrid1;
    // The first header takes the blank row left by InicializaGrids; from the second on a row is
    // added.
    if (!primera || g.Rows() > 2)
        g.AddItem(QString());
    const int fila = g.Rows() - 1;
    g.MueveA(fila, 1);
    for (int c = 1; c < g.Cols(); ++c)
        g.SetCellBackColor(fila, c, kAzul);
    for (int c : {kColCuenta, kColDescripcion}) {
        g.SetCellForeColor(fila, c, kBlanco);
        g.SetCellFontBold(fila, c, true);
    }
    // One missing part leaves out the whole id, because the id is later cut by position and a
    // shorter one would be cut in the wrong places.
    const QVariant suc = v("Sucursal"), num = v("Numero"), let = v("letra");
    const QString cpte = suc.isNull() || num.isNull() || let.isNull() ? QString() : Texto(suc) + Texto(num) + Texto(let);
    // ComprobanteDeFila reads this text back, splitting it at its last blank, as in "FC
    // 000100000123A". A change of format here must be made there too.
    g.SetTextMatrix(fila, kColCuenta, Texto(v("TC")) + QLatin1Char(' ') + cpte);
    g.SetTextMatrix(fila, kColDescripcion, Texto(v("Detalle")).left(40) + QStringLiteral(" Uneg: ") + Texto(v("Unegocio")));
}

// Adds one line under the current header: it marks the cells that may be changed, puts the amount
// on its side, and stores the condition and loaded amount that the later updates rely on.
void ModificaAsientos::EscribeLinea(const std::function<QVariant(const char*)>& v, int linea, QString& principal)
{
    auto& g = MSFlexGrid1;
    g.AddItem(QString());
    const int fila = g.Rows() - 1;
    g.MueveA(fila, 0);
    g.SetTextMatrix(fila, kColLinea, QString::number(linea));
    const QString dh = Texto(v("Debe-Haber")).trimmed();
    const QString tipoVista = Texto(v("TipoVista")).trimmed(), medio = Texto(v("MedioDePago")).trimmed();
    // The same kinds of account that RechazoCuenta refuses as a new value also cannot be changed
    // here: types CL and PR, and payment means CH.
    const bool editable = !Igual(tipoVista, "CL") && !Igual(tipoVista, "PR") && !Igual(medio, "CH");
    if (editable) {
        g.SetCellBackColor(fila, kColCuenta, kGrisEditable);
        // Only the side on which the line is stored is marked. The other keeps a plain background,
        // and TextPropiedades gives it no tag.
        if (Igual(dh, "D"))
            g.SetCellBackColor(fila, kColDebe, kGrisEditable);
        else if (Igual(dh, "H"))
            g.SetCellBackColor(fila, kColHaber, kGrisEditable);
    }
    g.SetTextMatrix(fila, kColCuenta, Texto(v("Cuenta")));
    g.SetTextMatrix(fila, kColDescripcion, Texto(v("Descripcion")));
    const QString importe = TextoImporte(ImporteDe(v("Importe")));
    // The unused side holds a literal zero, so ValorAGrabar can tell the side in use by looking
    // for an amount above zero.
    g.SetTextMatrix(fila, kColDebe, Igual(dh, "D") ? importe : QStringLiteral("0"));
    g.SetTextMatrix(fila, kColHaber, Igual(dh, "H") ? importe : QStringLiteral("0"));
    g.SetTextMatrix(fila, kColClave, ClaveLinea(v));
    // The amount as loaded, before editing. GrabaImportes adds it to the update's condition to
    // notice a change made meanwhile by another station.
    cargados_.insert(g.TextMatrix(fila, kColClave), ImporteDe(v("Importe")));
    // The tax columns are filled only for a line that carries a header name; on the others they
    // stay blank instead of showing zeros.
    if (!Texto(v("Nombre")).isEmpty()) {
        g.SetTextMatrix(fila, kColLibro, Texto(v("LIBRO")));
        g.SetTextMatrix(fila, kColNetoGravado, Texto(v("NetoGravado")));
        g.SetTextMatrix(fila, kColNoGravado, Texto(v("NOGravado")));
        g.SetCellBackColor(fila, kColImporteIva, kCian);
        g.SetTextMatrix(fila, kColImporteIva, Texto(v("ImporteIVA")));
        g.SetTextMatrix(fila, kColIvaRecargo, Texto(v("ImporteIVA_Recargo")));
        g.SetTextMatrix(fila, kColTotal, Texto(v("Total")));
    }
    if (ChkDatosCabecera)
        DatosCuentaPrincipal(fila, v, principal);
}

// Fills the two extra columns with the main account of the entry, its tax number and its province.
// The main account is the one on the line with sequence 1; the other data come from the voucher,
// or from the account itself if the voucher is not found.
void ModificaAsientos::DatosCuentaPrincipal(int fila, const std::function<QVariant(const char*)>& v, QString& principal)
{
    const QString tc = Texto(v("TC")), suc = Texto(v("Sucursal")), num = Texto(v("Numero")), let = Texto(v("letra"));
    // The first line already holds the main account, which saves a query. For another line it is
    // looked up, since a filter by account may have kept the first line out of the rows loaded.
    if (v("Secuencia").toLongLong() == 1) {
        principal = Texto(v("Cuenta"));
    } else {
        // An entry without a first line keeps the main account found before.
        adodb::Recordset rs;
        db_.AbrirRecordset(QStringLiteral("Select cuenta from mv_asientos where secuencia = 1 and tc = ") + Lit(tc)
                               + QStringLiteral(" and sucursal = ") + Lit(suc) + QStringLiteral(" and numero = ") + Lit(num)
                               + QStringLiteral(" and letra = ") + Lit(let) + QStringLiteral(" and mes_operativo = ")
                               + Lit(Texto(v("Mes_Operativo"))) + QStringLiteral(" and [numero asiento] = ")
                               + QString::number(v("numero asiento").toLongLong()),
                           rs);
        if (rs.State() == adodb::adStateOpen) {
            if (!rs.EOF())
                principal = rs.Text(QStringLiteral("cuenta"));
            db_.CierraRecordset(rs);
        }
    }
    QString cuit, provincia;
    // These types are looked up in c_mv_cpte, where the main account is part of the search; any
    // other type is looked up in v_mv_cpte by type and id alone.
    static const QStringList compras{QStringLiteral("FCC"), QStringLiteral("NCC"), QStringLiteral("NDC"),
                                     QStringLiteral("FPC"), QStringLiteral("NCCP")};
    const QString id = suc + num + let;
    adodb::Recordset rs;
    if (compras.contains(tc.trimmed(), Qt::CaseInsensitive))
        db_.AbrirRecordset(QStringLiteral("Select IDprovincia,DOCUMENTONUMERO from c_mv_cpte where TC = ") + Lit(tc)
                               + QStringLiteral(" AND cuenta = ") + Lit(principal) + QStringLiteral(" and idcomprobante = ") + Lit(id),
                           rs);
    else
        db_.AbrirRecordset(QStringLiteral("Select IDprovincia,DOCUMENTONUMERO from v_mv_cpte where TC = ") + Lit(tc)
                               + QStringLiteral(" AND idcomprobante = ") + Lit(id),
                           rs);
    bool hallado = false;
    if (rs.State() == adodb::adStateOpen) {
        if (!rs.EOF()) {
            provincia = rs.Text(QStringLiteral("IDPROVINCIA"));
            cuit = rs.Text(QStringLiteral("DOCUMENTONUMERO"));
            hallado = true;
        }
        db_.CierraRecordset(rs);
    }
    // The account's own data serve only when no voucher row was found. A voucher found with an
    // empty province keeps it empty.
    if (!hallado) {
        db_.AbrirRecordset(QStringLiteral("Select provincia,NUMERO_DOCUMENTO from ma_cuentasadic where codigo = ") + Lit(principal), rs);
        if (rs.State() == adodb::adStateOpen) {
            if (!rs.EOF()) {
                provincia = rs.Text(QStringLiteral("PROVINCIA"));
                cuit = rs.Text(QStringLiteral("NUMERO_DOCUMENTO"));
            }
            db_.CierraRecordset(rs);
        }
    }
    auto descripcion = [this](const char* tabla, const QString& codigo) {
        return db_.DatosTabla(QString::fromLatin1(tabla), codigo, QStringLiteral("descripcion"), QStringLiteral("Codigo"), 8,
                              QString(), true, false);
    };
    MSFlexGrid1.SetTextMatrix(fila, kColCuentaPrincipal, descripcion("MA_CUENTAS", principal) + QLatin1Char('(') + principal
                                                             + QStringLiteral(") Cuit:") + cuit);
    MSFlexGrid1.SetTextMatrix(fila, kColProvincia, descripcion("ta_estados", provincia));
}

// Totals debit and credit, from the grid when DesdFlex is true and from the database otherwise,
// and leaves text and flag for the window. Amounts edited but not yet saved show only in the grid
// sum. The condition is completed in place, so the caller's text may change.
void ModificaAsientos::CalculaDiferenciaDH(QString& where, bool DesdFlex)
{
    LblSuma.clear();
    // The condition is to follow another one, so a missing "and" is added. " And Fecha >= ..." is
    // left alone, while " tc='FC' ..." from CondicionComprobante gets it.
    if (!where.isEmpty() && where.left(4).trimmed().compare(QLatin1String("and"), Qt::CaseInsensitive) != 0)
        where = QStringLiteral(" and ") + where;
    // Each total rounded to the configured decimals.
    auto redondea = [](const Importe& i) {
        return FuncionesGenerales::TextoAImporte(ModGlobal::FmtMoneda(TextoImporte(i), ModGlobal::DecimalesConfigurados, false));
    };
    Importe debe, haber;
    if (DesdFlex) {
        for (int f = 1; f < MSFlexGrid1.Rows(); ++f) {
            debe += FuncionesGenerales::TextoAImporte(MSFlexGrid1.TextMatrix(f, kColDebe));
            haber += FuncionesGenerales::TextoAImporte(MSFlexGrid1.TextMatrix(f, kColHaber));
        }
    } else {
        auto suma = [this, &where](const char* lado, const char* alias) {
            adodb::Recordset rs;
            db_.AbrirRecordset(QStringLiteral("SELECT SUM(IMPORTE) AS ") + QString::fromLatin1(alias)
                                   + QStringLiteral("  FROM MV_ASIENTOS WHERE [DEBE-HABER]='") + QString::fromLatin1(lado)
                                   + QStringLiteral("' ") + where,
                               rs);
            // A SUM over no lines still returns one row, holding NULL, so it is ImporteDe that
            // receives the empty case and not the EOF test.
            Importe i;
            if (rs.State() == adodb::adStateOpen) {
                if (!rs.EOF())
                    i = ImporteDe(rs.Value(QString::fromLatin1(alias)));
                db_.CierraRecordset(rs);
            }
            return i;
        };
        debe = suma("D", "DEBE");
        haber = suma("H", "HABER");
    }
    // Both totals are rounded before they are subtracted, so the difference agrees with the
    // figures shown. With two decimals, 10.004 and 9.996 both become 10.00 and differ by zero,
    // whereas subtracting first would give 0.008 and show 0.01.
    debe = redondea(debe);
    haber = redondea(haber);
    const QString dif = ModGlobal::FmtMoneda(TextoImporte(debe - haber), ModGlobal::DecimalesConfigurados, false);
    LblSuma = QStringLiteral("Debe : ") + TextoImporte(debe) + QStringLiteral("\r\nHaber : ") + TextoImporte(haber)
        + QStringLiteral("\r\nDif : ") + dif;
    // Taken from the rounded difference that is displayed, so the flag and the text cannot
    // contradict each other.
    SumaConDiferencia = FuncionesGenerales::TextoAImporte(dif) != Importe();
    if (SumaCambiada)
        SumaCambiada();
}

// Gives the column part of a select item: "CODIGO AS X" returns "CODIGO " with its final blank,
// and an item without " AS " is returned whole. The argument itself is left trimmed.
QString ModificaAsientos::EliminaResto(QString& Campo)
{
    Campo = Campo.trimmed();
    if (Campo.isEmpty())
        return QString();
    if (!Campo.contains(QStringLiteral(" AS "), Qt::CaseInsensitive))
        return Campo;
    return Campo.left(Campo.indexOf(QLatin1Char(' ')) + 1);
}

// Only the columns from 0 to 8 are searched. A heading that is not found gives 0, the same answer
// as the line-number column, so a caller cannot tell the two apart.
int ModificaAsientos::IndiceFG(const QString& Nombre) const
{
    for (int c = 0; c <= 8 && c < MSFlexGrid1.Cols(); ++c)
        if (MSFlexGrid1.TextMatrix(0, c).compare(Nombre.trimmed(), Qt::CaseInsensitive) == 0)
            return c;
    return 0;
}

// --- checks and lookups ---------------------------------------------------------------------------

std::optional<ModificaAsientos::Cuenta> ModificaAsientos::BuscaCuenta(const QString& codigo) const
{
    // A blank code is answered without asking the database. The code handed back is the one in c
    // after the lookup, and callers store that in place of the text typed.
    QString c = codigo.trimmed();
    if (c.isEmpty())
        return std::nullopt;
    adodb::Recordset rs;
    bool opcional = false;
    if (!ModGlobal::BuscaCuentaContable(c, rs, true, opcional))
        return std::nullopt;
    Cuenta cuenta;
    cuenta.Codigo = c.trimmed();
    cuenta.Descripcion = rs.Text(QStringLiteral("Descripcion")).trimmed();
    cuenta.TipoVista = rs.Text(QStringLiteral("TipoVista")).trimmed();
    cuenta.MedioDePago = rs.Text(QStringLiteral("MedioDePago")).trimmed();
    cuenta.Titulo = ModGlobal::TextoAVerdad(rs.Text(QStringLiteral("Titulo")));
    if (rs.State() == adodb::adStateOpen)
        db_.CierraRecordset(rs);
    return cuenta;
}

// An empty answer means the account may be used. A heading account is refused first, whatever its
// other data.
QString ModificaAsientos::RechazoCuenta(const Cuenta& c)
{
    if (c.Titulo)
        return QStringLiteral("La cuenta ingresada no imputable");
    if (Igual(c.TipoVista, "CL") || Igual(c.TipoVista, "PR") || Igual(c.MedioDePago, "CH"))
        return QStringLiteral("La cuenta ingresada no es válida en este contexto");
    return QString();
}

// Checks one box or cell and may rewrite the text in place: a code as found, or a number padded
// with zeros. For the account cell it also writes the new description and payment means into the
// current row, so the grid must stand on the edited row when this is called.
bool ModificaAsientos::CampoValida(const QString& dataField, QString& texto)
{
    ErrorCampo = false;
    QString mensaje;
    const QString campo = dataField.trimmed().toUpper();
    if (campo == QLatin1String("CUENTADESDE") || campo == QLatin1String("CUENTAHASTA")) {
        if (!texto.trimmed().isEmpty()) {
            if (const auto c = BuscaCuenta(texto)) {
                texto = c->Codigo;
                // A single account typed in the first box becomes a range of one account. An upper
                // limit already present is respected, as it is for the dates below.
                if (campo == QLatin1String("CUENTADESDE") && Campo(QStringLiteral("CuentaHasta")).trimmed().isEmpty())
                    SetCampo(QStringLiteral("CuentaHasta"), c->Codigo);
            } else {
                ErrorCampo = true;
                mensaje = QStringLiteral("La cuenta ingresada es inexistente");
            }
        }
    } else if (campo == QLatin1String("FECHADESDE")) {
        if (Campo(QStringLiteral("FechaHasta")).isEmpty() && !texto.isEmpty())
            SetCampo(QStringLiteral("FechaHasta"), texto);
    } else if (campo == QLatin1String("SUCURSAL")) {
        texto = Rellena(texto, 4);
    } else if (campo == QLatin1String("NUMERO")) {
        texto = Rellena(texto, 8);
    } else if (campo == QLatin1String("CUENTA")) {
        // Cleared before the check, so that a refused account leaves no code from an earlier edit
        // for UpdateaCampo to write.
        cuentaConfirmada_.clear();
        const auto c = BuscaCuenta(texto);
        if (texto.trimmed().isEmpty())
            mensaje = QStringLiteral("Debe ingresar una cuenta");
        else if (!c)
            mensaje = QStringLiteral("La cuenta ingresada es inexistente");
        else
            mensaje = RechazoCuenta(*c);
        if (mensaje.isEmpty()) {
            const int f = MSFlexGrid1.Row();
            // The old texts are kept before they are overwritten; RestauraFila needs them if the
            // account is accepted here but then not written.
            respaldo_ = {f, MSFlexGrid1.TextMatrix(f, kColDescripcion), MSFlexGrid1.TextMatrix(f, kColCuentaPrincipal)};
            MSFlexGrid1.SetTextMatrix(f, kColDescripcion, c->Descripcion);
            // The payment means is put in this column for UpdateaCampo, which reads it from the
            // cell to know whether the new account is a card one ("TJ").
            MSFlexGrid1.SetTextMatrix(f, kColCuentaPrincipal, c->MedioDePago);
            cuentaConfirmada_ = c->Codigo;
        } else {
            ErrorCampo = true;
            // A refused account gives the editor back the text that the cell still holds.
            texto = MSFlexGrid1.Text();
        }
    }
    // A filter text is stored even if its check failed; the caller learns of the failure from the
    // false returned. The account cell has no entry in the filter table and is skipped.
    if (IndiceFiltro(campo) >= 0)
        SetCampo(dataField, texto);
    if (ErrorCampo && !mensaje.trimmed().isEmpty())
        ui::MsgBox(mensaje, ui::vbInformation, QStringLiteral("Aviso al Operador..."));
    return !ErrorCampo;
}

// Limits the account lookup to those that may be entered. The NULL tests are needed because
// NULL<>'CH' is not true in SQL, so accounts without a type or payment means would vanish from the
// general list. The internal call instead requires a payment means.
QString ModificaAsientos::CondicionCuentas() const
{
    if (gLlamadoInterno)
        return QStringLiteral("( NOT MEDIODEPAGO IS NULL AND MEDIODEPAGO<>'CH') and TITULO = 0");
    return QStringLiteral("(TIPOVISTA IS NULL OR (TIPOVISTA<>'CL' AND TIPOVISTA<>'PR'))  AND (MEDIODEPAGO IS NULL OR "
                          "MEDIODEPAGO<>'CH') and TITULO = 0");
}

// Runs the lookup that belongs to a box's tag. No value means there was nothing to look up, as for
// an empty tag or COMPROBANTES; a tag without a branch, such as "Importe", gives an empty text
// instead.
std::optional<QString> ModificaAsientos::Consulta(const QString& tag)
{
    const QString tabla = tag.trimmed();
    if (tabla.isEmpty())
        return std::nullopt;
    QString texto;
    auto busca = [&texto](const char* tablaLookup, const char* devuelto, const QString& condicion) {
        // The lookup object is shared, so the column wanted must be set before each search and the
        // answer read straight after it.
        auto& c = lookup::gCons3();
        c.CampoDevuelto = QString::fromLatin1(devuelto);
        QString campoBusqueda, where = condicion;
        c.ConsultaSearch(QString::fromLatin1(tablaLookup), nullptr, QString(), campoBusqueda, where);
        texto = c.ValorDevuelto;
    };
    if (Igual(tabla, "FECHA")) {
        ui::EligeFecha(texto);
    } else if (Igual(tabla, "MA_CUENTAS")) {
        if (Igual(ModGlobal::Cfg(QStringLiteral("UsaConsultaLike")), "SI"))
            ModGlobal::SubConsultaLike(QStringLiteral("MA_CUENTAS"), QString(), texto, 0, CondicionCuentas());
        else
            busca("MA_CUENTAS", "CODIGO", CondicionCuentas());
    } else if (Igual(tabla, "TA_USUARIOS")) {
        busca("TA_USUARIOS", "NOMBRE", QString());
    } else if (Igual(tabla, "VT_TA_CPTE")) {
        busca("Vt_TA_CPTE", "CODIGO", QString());
    } else if (Igual(tabla, "V_TA_UNIDADNEGOCIO")) {
        busca("V_TA_UNIDADNEGOCIO", "CODIGO", QString());
    } else if (Igual(tabla, "COMPROBANTES")) {
        return std::nullopt;
    }
    return Igual(tabla, "FECHA") ? texto : texto.trimmed();
}

// --- grid editing ---------------------------------------------------------------------------------

bool ModificaAsientos::Editable(int fila, int columna) const
{
    // The heading row and rows outside the grid are refused before the colour is read. Voucher
    // headers fail on colour, as they are painted blue.
    if (fila < 1 || fila >= MSFlexGrid1.Rows())
        return false;
    return MSFlexGrid1.CellBackColor(fila, columna) == kGrisEditable;
}

// Derives the editor's settings from the column heading. The tag carries the permission as well:
// it is emptied when the cell may not be changed.
ModificaAsientos::PropiedadesEditor ModificaAsientos::TextPropiedades(int fila, int columna) const
{
    PropiedadesEditor p;
    const QString titulo = MSFlexGrid1.TextMatrix(0, columna);
    p.DataField = titulo;
    if (Igual(titulo, "Cuenta")) {
        p.DataField = QStringLiteral("Cuenta");
        p.MaxLength = 50;
        p.Tag = QStringLiteral("MA_CUENTAS");
    } else if (Igual(titulo, "DEBE") || Igual(titulo, "HABER")) {
        p.MaxLength = 50;
        p.Tag = QStringLiteral("Importe");
    }
    if (!Editable(fila, columna))
        p.Tag.clear();
    return p;
}

// Takes the text of the current cell: an account goes to the database now, an amount only to the
// grid. True means that the text passed its check, not that it was written: when UpdateaCampo
// fails, the answer is still true but the cell does not take the new code.
bool ModificaAsientos::ConfirmaCelda(QString& texto)
{
    const int fila = MSFlexGrid1.Row(), col = MSFlexGrid1.Col();
    const PropiedadesEditor p = TextPropiedades(fila, col);
    // The copy from an earlier edit is dropped first, so RestauraFila can only use texts saved
    // during this one.
    respaldo_ = {};
    if (!CampoValida(p.DataField, texto))
        return false;
    if (Igual(p.DataField, "Cuenta") && Editable(fila, col)) {
        // The cell shows the code found by the lookup and not the one typed, the same one that
        // went into the update.
        if (UpdateaCampo(p.DataField, texto))
            MSFlexGrid1.SetTextMatrix(fila, col, cuentaConfirmada_.isEmpty() ? texto.trimmed() : cuentaConfirmada_);
        return true;
    }
    // An amount is written by GRABAR: until then the edit is the window's own.
    if ((Igual(p.DataField, "DEBE") || Igual(p.DataField, "HABER")) && MSFlexGrid1.TextMatrix(fila, col) != texto)
        importesEditados_ = true;
    MSFlexGrid1.SetTextMatrix(fila, col, texto);
    return true;
}

// The position moves first and the totals follow, from the grid, so amounts not yet saved are
// counted. In that mode the condition is not used in a query; it is built because the method needs
// one to work on.
void ModificaAsientos::TrasConfirmar(int keyCode)
{
    EditKeyCode(keyCode);
    QString donde = CondicionComprobante();
    CalculaDiferenciaDH(donde, true);
}

// False covers both a key that does not accept and a text that was refused; in either case the
// current cell does not move.
bool ModificaAsientos::TxtEdit_KeyDown(int keyCode, QString& texto)
{
    if (!ui::FuncionesFormulario::EsTeclaAceptar(keyCode))
        return false;
    if (!ConfirmaCelda(texto))
        return false;
    TrasConfirmar(keyCode);
    return true;
}

// Puts a row back after an account that was not written. The condition in CLAVE still names the
// stored line, so the old account is read out of it. The description comes from the saved copy if
// that is for this row, and otherwise from a fresh lookup.
void ModificaAsientos::RestauraFila(int fila, const QString& clave)
{
    // The row shows the account it really holds.
    const QString cuenta = CuentaDeClave(clave);
    MSFlexGrid1.SetTextMatrix(fila, kColCuenta, cuenta);
    if (respaldo_.fila == fila) {
        MSFlexGrid1.SetTextMatrix(fila, kColDescripcion, respaldo_.descripcion);
        MSFlexGrid1.SetTextMatrix(fila, kColCuentaPrincipal, respaldo_.principal);
    } else if (const auto c = BuscaCuenta(cuenta)) {
        MSFlexGrid1.SetTextMatrix(fila, kColDescripcion, c->Descripcion);
    }
    cuentaConfirmada_.clear();
}

// Writes a new account for the current line in its own transaction, together with its audit
// record. It must run after CampoValida, which leaves the confirmed code and the payment means it
// reads. On a refused or failed write the row is restored.
bool ModificaAsientos::UpdateaCampo(const QString& campo, const QString& valor)
{
    auto& g = MSFlexGrid1;
    const int fila = g.Row();
    if (!Editable(fila, g.Col()))
        return false;
    const QString clave = g.TextMatrix(fila, kColClave);
    // Header rows have no condition. Going on would build an UPDATE with nothing after WHERE.
    if (clave.isEmpty()) {
        ui::MsgBox(QStringLiteral("Mal Posicionamiento!!!, no se actualizará"), ui::vbCritical,
                   QStringLiteral("Aviso al operador"));
        return false;
    }
    // Amounts are accepted without writing; GrabaImportes stores them later, once the whole entry
    // balances.
    if (Igual(campo, "DEBE") || Igual(campo, "HABER"))
        return true;
    if (!Igual(campo, "Cuenta"))
        return false;
    if (RehusaSinDerecho()) {
        RestauraFila(fila, clave);
        return false;
    }
    const QString codigo = cuentaConfirmada_.isEmpty() ? valor.trimmed() : cuentaConfirmada_;

    // The line as stored: a coupon in a card presentation keeps its data.
    QString presentacion;
    {
        adodb::Recordset rs;
        db_.AbrirRecordset(QStringLiteral("SELECT * FROM MV_ASIENTOS Where ") + clave, rs);
        if (rs.State() == adodb::adStateOpen) {
            // Only a presentation number above zero counts; NULL and zero both mean the coupon has
            // not been presented.
            if (!rs.EOF() && !rs.Value(QStringLiteral("tj_presentacion")).isNull()
                && FuncionesGenerales::TextoAImporte(rs.Text(QStringLiteral("tj_presentacion"))) > Importe())
                presentacion = rs.Text(QStringLiteral("tj_presentacion")).trimmed();
            db_.CierraRecordset(rs);
        }
    }
    // This is the new account's payment means, as CampoValida just wrote it, not that of the
    // account being replaced.
    const bool tarjeta = Igual(g.TextMatrix(fila, kColCuentaPrincipal), "TJ");
    if (tarjeta && !presentacion.isEmpty()) {
        ui::MsgBox(QStringLiteral("Esta tarjeta fue presentada con el numero ") + presentacion
                       + QStringLiteral("\r\n debe quitarla de la presentacion antes de modificar"),
                   ui::vbInformation, QStringLiteral("Aviso al operador"));
        RestauraFila(fila, clave);
        return false;
    }
    static const char* const kCupon[] = {"TJ_NroSocio", "TJ_NroCupon", "TJ_Cuotas", "TJ_Autorizo", "TJ_Observaciones"};
    // Three cases follow. Onto a card account, empty coupon columns get '1' and filled ones stay.
    // Onto another account, a coupon not presented has its columns emptied. Onto another account
    // with a presented coupon, only CUENTA changes.
    QString sql = QStringLiteral("UPDATE MV_ASIENTOS SET CUENTA = ") + Lit(codigo);
    if (tarjeta) {
        // Onto a card account: the coupon's data stays; what is missing is marked.
        for (const char* c : kCupon) {
            const QString col = QString::fromLatin1(c);
            sql += QStringLiteral(", ") + col + QStringLiteral(" = CASE WHEN ") + col + QStringLiteral(" IS NULL OR ") + col
                + QStringLiteral(" = '' THEN '1' ELSE ") + col + QStringLiteral(" END");
        }
    } else if (presentacion.isEmpty()) {
        for (const char* c : kCupon)
            sql += QStringLiteral(", ") + QString::fromLatin1(c) + QStringLiteral(" = ''");
    }
    sql += QStringLiteral(" WHERE") + clave;
    const QStringList cpte = ComprobanteDeFila(fila);
    const QString auditoria = ModGlobal::SentenciaAccionComprobante(cpte.value(0), cpte.value(1) + cpte.value(2) + cpte.value(3),
                                                                    QStringLiteral("0"), false, true,
                                                                    QString::fromUtf8(kOrigenAuditoria));
    // The row keeps naming its line under the new account; a COMMIT lost
    // with the connection is found out by the save's mark.
    const QString prefijo = QStringLiteral(" CUENTA=") + Lit(CuentaDeClave(clave));
    // Swaps the account at the head of the condition and keeps the rest: " CUENTA='111' AND
    // PERIODO=5" becomes " CUENTA='222' AND PERIODO=5". The cut is made by length, so the prefix
    // must be quoted exactly as ClaveLinea did.
    const QString nueva = QStringLiteral(" CUENTA=") + Lit(codigo) + clave.mid(prefijo.size());
    const database::MarcaDeGrabacion marca(QStringLiteral("la cuenta del asiento"));
    if (!Escribe({sql, auditoria}, {sql}, marca)) {
        RestauraFila(fila, clave);
        return false;
    }
    g.SetTextMatrix(fila, kColClave, nueva);
    // The loaded amount moves to the new condition. Left under the old one, GrabaImportes would
    // not find it and would update the line without checking its amount.
    if (cargados_.contains(clave))
        cargados_.insert(nueva, cargados_.take(clave));
    return true;
}

// Moves the current cell after a confirmed edit. Return goes down and always ends in column 1; the
// arrows keep the column and stop at the edges of the grid.
void ModificaAsientos::EditKeyCode(int keyCode)
{
    auto& g = MSFlexGrid1;
    int fila = g.Row();
    const int col = g.Col();
    switch (keyCode) {
    case ui::vbKeyReturn:
        if (col != g.Cols() - 1 && fila < g.Rows() - 1) {
            // From the last line of a voucher in row 3, the first step reaches the header in row
            // 4, which is not editable, and the second reaches row 5. An internal call stays on
            // its row if the cell is editable. At most two rows are advanced.
            if (!gLlamadoInterno)
                ++fila;
            if (!Editable(fila, col) && fila < g.Rows() - 1)
                ++fila;
        }
        g.MueveA(fila, 1);
        break;
    case ui::vbKeyUp:
        if (fila > g.FixedRows())
            g.MueveA(fila - 1, col);
        break;
    case ui::vbKeyDown:
        if (fila < g.Rows() - 1)
            g.MueveA(fila + 1, col);
        break;
    default:
        break;
    }
}

void ModificaAsientos::MSFlexGrid1_Click()
{
    auto& g = MSFlexGrid1;
    // Acts only when the selection runs from the first row to the last. The final test leaves out
    // a grid with a single row, where both ends are row 1 at any time.
    if (g.Row() == 1 && g.RowSel() == g.Rows() - 1 && g.Rows() > 2)
        g.Sort(7);
}

// Finds the voucher of a row by walking up to its header, and returns type, branch, number and
// letter, or an empty list if there is none. Callers that read it with value() then get empty
// texts.
QStringList ModificaAsientos::ComprobanteDeFila(int fila) const
{
    // The header row above the line: the type, a blank, then branch, number
    // and letter run together.
    for (int f = fila; f >= 1; --f) {
        if (!MSFlexGrid1.TextMatrix(f, kColClave).isEmpty() || !MSFlexGrid1.TextMatrix(f, kColLinea).isEmpty())
            continue;
        const QString t = MSFlexGrid1.TextMatrix(f, kColCuenta);
        // The last blank is the divider, so "FC 000100000123A" gives FC, 0001, 00000123 and A.
        const qsizetype blanco = t.lastIndexOf(QLatin1Char(' '));
        if (blanco < 0)
            return {};
        const QString id = t.mid(blanco + 1);
        return {t.left(blanco).trimmed(), id.mid(0, 4), id.mid(4, 8), id.mid(12, 1)};
    }
    return {};
}

QString ModificaAsientos::ParametroVerAsiento(int fila) const
{
    const QStringList c = ComprobanteDeFila(fila);
    // The four parts are read by index below, so an incomplete voucher must leave here; VerAsiento
    // takes the empty answer as nothing to open.
    if (c.size() != 4)
        return QString();
    return QStringLiteral("@TC=") + c[0] + QStringLiteral("|@Sucursal=") + c[1] + QStringLiteral("|@Numero=") + c[2]
        + QStringLiteral("|@Letra=") + c[3] + QLatin1Char('|');
}

void ModificaAsientos::VerAsiento(int fila)
{
    const QString parametro = ParametroVerAsiento(fila);
    if (parametro.isEmpty())
        return;
    const QString exe = QString::fromLatin1(kConsultaAsientos);
    // The program is looked up by the constant without its first six characters, whereas MenuExes
    // gets it whole. The constant must keep a prefix of that length.
    if (!platform::lib::ResuelvePrograma(exe.mid(6))) {
        platform::lib::AvisaProgramaNoDisponible();
        return;
    }
    // The child gets the suite's command line without the password (its
    // environment carries it).
    qint64 tarea = 0;
    ModGlobal::MenuExes(exe, parametro, tarea);
}

// Copies the current cell's text down to the end of the selection by confirming it row by row, as
// if typed. Each row is checked by itself, and accounts are written one transaction at a time, so
// a row that fails does not undo the ones before it.
void ModificaAsientos::CmdCompletar_Click()
{
    auto& g = MSFlexGrid1;
    // Text, column and limits are taken before the loop, because confirming a cell moves the
    // current position.
    const QString texto = g.Text();
    const int col = g.Col(), desde = g.Row(), hasta = g.RowSel();
    if (col < 0 || col >= static_cast<int>(ColumnaEditable.size()) || !ColumnaEditable[static_cast<size_t>(col)])
        return;
    for (int fila = desde; fila <= hasta; ++fila) {
        // The position is set again on every turn: the previous confirmation may have moved it,
        // and the checks work on the current cell.
        g.MueveA(fila, col);
        g.SetText(texto);
        // A fresh copy for each row, since the check may rewrite the text it is given.
        QString t = texto;
        TxtEdit_KeyDown(ui::vbKeyReturn, t);
    }
}

// --- commands -----------------------------------------------------------------------------------

QString ModificaAsientos::CondicionComprobante() const
{
    // Unlike ArmaFiltroAsientos, this opens without "and"; CalculaDiferenciaDH adds it. Empty
    // boxes are compared too, as empty texts.
    return QStringLiteral(" tc=") + Lit(Campo(QStringLiteral("TC"))) + QStringLiteral(" and sucursal=")
        + Lit(Campo(QStringLiteral("SUCURSAL"))) + QStringLiteral(" and numero=") + Lit(Campo(QStringLiteral("NUMERO")))
        + QStringLiteral(" and letra=") + Lit(Campo(QStringLiteral("LETRA")));
}

// Asked again at each use and not kept, so a change of rights is noticed at the next write.
bool ModificaAsientos::TieneDerecho() const
{
    return ModGlobal::EsUsuarioAdministrador(db_, startup::ctx().gUsuarioLogeado);
}

// True means refused, and the operator has already been told; the caller only has to stop.
bool ModificaAsientos::RehusaSinDerecho() const
{
    if (TieneDerecho())
        return false;
    ui::MsgBox(QStringLiteral("Solo un administrador puede modificar los asientos."), ui::vbExclamation + ui::vbOKOnly,
               QStringLiteral("Aviso al Operador"));
    return true;
}

// Runs the statements as one transaction and shows the error if it fails, so callers restore their
// own state without a second message. The caller creates the mark, which identifies that one save.
bool ModificaAsientos::Escribe(const QStringList& sentencias, const QStringList& unaFila,
                               const database::MarcaDeGrabacion& marca)
{
    QString error;
    if (generation::EjecutaEnTransaccion(db_, sentencias, error, unaFila, marca))
        return true;
    Avisa(error);
    return false;
}

bool ModificaAsientos::UtilBel1_click(QString key)
{
    key = key.trimmed().toUpper();
    if (MSFlexGrid1.TextMatrix(0, 0).trimmed().isEmpty() && key == QLatin1String("CANCELAR"))
        key = QStringLiteral("CERRAR");
    // The answer decides the closing: it is false only if the operator chooses to keep the amounts
    // not yet saved.
    if (key == QLatin1String("CERRAR"))
        return DescartaImportes();
    if (key == QLatin1String("CANCELAR")) {
        InicializaGrids();
    } else if (key == QLatin1String("GRABAR")) {
        if (!gLlamadoInterno) {
            // The amounts shown are the stored ones: an entry that does not
            // balance is told so rather than taken for saved.
            if (!Balancea())
                ui::MsgBox(QStringLiteral("El asiento no balancea."), ui::vbCritical, QStringLiteral("Aviso al Operador"));
            else
                Avisa(QStringLiteral("LOS DATOS SE GRABAN AUTOMATICAMENTE CADA VEZ QUE PULSA LA TECLA ENTER AL MODIFICAR UN DATO"));
            return false;
        }
        return GrabaImportes();
    } else if (key == QLatin1String("REPORTE")) {
        // The document is opened only if it was generated, and the answer stays false, as REPORTE
        // neither closes nor saves.
        const QString archivo = ArchivoPlanilla();
        QString titulo = QStringLiteral("Planilla Control de Comprobantes");
        if (GeneraHTML(archivo, titulo))
            platform::lib::lanzador().AbreDocumento(archivo);
    }
    return false;
}

// Gives the amount a line will store: the debit if it is above zero, otherwise the credit, rounded
// to the configured decimals. Debit 0 and credit 120.456 give 120.46 with two decimals.
Importe ModificaAsientos::ValorAGrabar(int fila) const
{
    const auto& g = MSFlexGrid1;
    auto importe = [&g](int f, int c) { return FuncionesGenerales::TextoAImporte(g.TextMatrix(f, c)); };
    const Importe debe = importe(fila, kColDebe);
    return FuncionesGenerales::TextoAImporte(ModGlobal::FmtMoneda(
        TextoImporte(debe > Importe() ? debe : importe(fila, kColHaber)), ModGlobal::DecimalesConfigurados, false));
}

// Adds debits and subtracts credits. Rounding line by line matters: a debit of 10.00 against
// credits of 3.333 three times and 0.001 matches exactly, but would be stored as 10.00 against
// 9.99 and is turned down.
bool ModificaAsientos::Balancea() const
{
    // Each amount as it will be stored (rounded to the configured decimals):
    // the entry must balance with those.
    Importe suma;
    for (int f = 1; f < MSFlexGrid1.Rows(); ++f) {
        const bool debe = FuncionesGenerales::TextoAImporte(MSFlexGrid1.TextMatrix(f, kColDebe)) > Importe();
        suma = debe ? suma + ValorAGrabar(f) : suma - ValorAGrabar(f);
    }
    return suma == Importe();
}

// True means nothing will be lost or the operator accepts it. No is the default button, so a stray
// Return keeps the window open; after a Yes the flag is cleared and the question is not repeated.
bool ModificaAsientos::DescartaImportes()
{
    if (!importesEditados_)
        return true;
    if (ui::MsgBox(QStringLiteral("Los importes modificados no se grabaron.\r\n¿Desea salir sin grabarlos?"),
                   ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, QStringLiteral("Aviso al Operador"))
        != ui::vbYes)
        return false;
    importesEditados_ = false;
    return true;
}

// Stores the amounts of the grid in one transaction, all or none. Balance and rights are checked
// before it begins, and each update applies only while the line holds the amount loaded. The audit
// records and the save's mark go into the same transaction, so they cannot exist without the
// change.
bool ModificaAsientos::GrabaImportes()
{
    auto& g = MSFlexGrid1;
    struct Linea {
        int fila;
        QString clave;
        Importe valor;
    };
    std::vector<Linea> lineas;
    // Lines are recognised by their condition; header rows have none and are passed over.
    for (int f = 1; f < g.Rows(); ++f)
        if (!g.TextMatrix(f, kColClave).isEmpty())
            lineas.push_back({f, g.TextMatrix(f, kColClave), ValorAGrabar(f)});
    if (!Balancea()) {
        ui::MsgBox(QStringLiteral("El asiento no balancea."), ui::vbCritical, QStringLiteral("Aviso al Operador"));
        return false;
    }
    if (RehusaSinDerecho())
        return false;
    if (lineas.empty())
        return true;
    // One audit row per voucher: its statement carries the time, so two
    // lines of one voucher are told apart by the voucher, not by the text.
    QStringList auditoria, auditados;
    for (const Linea& l : lineas) {
        const QStringList c = ComprobanteDeFila(l.fila);
        const QString comprobante = c.value(0) + QLatin1Char('|') + c.value(1) + c.value(2) + c.value(3);
        if (auditados.contains(comprobante))
            continue;
        auditados << comprobante;
        auditoria << ModGlobal::SentenciaAccionComprobante(c.value(0), c.value(1) + c.value(2) + c.value(3), QStringLiteral("0"),
                                                           false, true, QString::fromUtf8(kOrigenAuditoria));
    }
    adodb::Connection& cn = db_.gCnn;
    auto primerError = [&cn](const QString& porDefecto) {
        const QString e = cn.errors().Count() ? cn.errors().Item(0).Description : porDefecto;
        cn.errors().Clear();
        return e;
    };
    // This clears the connection's errors, so the text to be shown must be taken with primerError
    // before calling it. The order is the same at each failure below.
    auto deshace = [&cn] {
        cn.errors().Clear();
        cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
        cn.errors().Clear();
    };
    // Errors left by earlier work must go first, because the loops below treat a nonzero count as
    // a failure of the statement just run.
    cn.errors().Clear();
    if (!cn.Execute(QStringLiteral("BEGIN TRANSACTION")).ok()) {
        Avisa(primerError(QStringLiteral("BEGIN TRANSACTION")));
        return false;
    }
    for (const Linea& l : lineas) {
        // A SQL number whatever the station's locale; the line only while it
        // still holds the amount loaded.
        QString sql = QStringLiteral("UPDATE MV_ASIENTOS SET IMPORTE=") + db_.SQLValue(l.valor.Texto(4, false), QStringLiteral("@"))
            + QStringLiteral(" WHERE") + l.clave;
        // Loaded as 100 and meanwhile stored as 120 elsewhere, the line no longer meets the
        // condition, and the update touches no row instead of overwriting the 120.
        if (const auto cargado = cargados_.constFind(l.clave); cargado != cargados_.cend())
            sql += QStringLiteral(" AND IMPORTE = ") + db_.SQLValue(cargado->Texto(4, false), QStringLiteral("@"));
        long filas = 0;
        if (!cn.Execute(sql, &filas).ok() || cn.errors().Count() > 0) {
            const QString e = primerError(sql);
            deshace();
            Avisa(e);
            return false;
        }
        // Zero rows means the line changed or is gone; more than one means the condition names
        // several lines. Both undo everything.
        if (filas != 1) {
            deshace();
            // The voucher is read from the grid before CargaAsientos empties it. The reload
            // discards the operator's edits and brings the amounts now stored.
            const QStringList c = ComprobanteDeFila(l.fila);
            ui::MsgBox(QStringLiteral("El asiento del comprobante ") + c.value(0) + QLatin1Char(' ') + c.value(1) + QLatin1Char('-')
                           + c.value(2) + QLatin1Char('-') + c.value(3)
                           + QStringLiteral(" fue modificado desde otra terminal.\r\nNo se grabó nada: se vuelve a cargar."),
                       ui::vbExclamation + ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
            CargaAsientos();
            return false;
        }
    }
    // Only a COMMIT the server accepts has stored the amounts; one whose
    // answer was lost with the connection is found out by the save's mark.
    const database::MarcaDeGrabacion marca(QStringLiteral("la corrección del asiento"));
    for (const QString& a : auditoria + QStringList{marca.Sentencia()}) {
        if (!cn.Execute(a).ok() || cn.errors().Count() > 0) {
            const QString e = primerError(a);
            deshace();
            Avisa(e);
            return false;
        }
    }
    const database::Confirmacion confirmacion = database::ConfirmaGrabacion(db_, marca);
    if (confirmacion == database::Confirmacion::Rechazada) {
        const QString e = primerError(QStringLiteral("COMMIT TRANSACTION"));
        // The server may already have ended the transaction, and a ROLLBACK with none open would
        // itself be an error.
        if (cn.TransactionLevel() > 0)
            deshace();
        Avisa(e);
        return false;
    }
    // Here the outcome could not be settled as stored. Nothing is rolled back, and the edits stay
    // flagged, so closing the window still asks.
    if (confirmacion != database::Confirmacion::Grabada) {
        Avisa(database::MensajeTrasPerdida(confirmacion, marca.Que()));
        return false;
    }
    // The stored amounts become the loaded ones. Otherwise a second save would look for the old
    // amounts, find no row and report a change from another station.
    for (const Linea& l : lineas)
        cargados_.insert(l.clave, l.valor);
    importesEditados_ = false;
    return true;
}

// Replaces one account by another in three tables over a date range, as a single transaction with
// one audit record. The operator confirms first; missing dates, missing or unknown accounts and
// lack of rights each stop it before anything is written.
bool ModificaAsientos::CmdReemplazar_Click()
{
    QString origen = Campo(QStringLiteral("CTAORIGEN")).trimmed(), destino = Campo(QStringLiteral("CTADESTINO")).trimmed();
    if (ui::MsgBox(QStringLiteral("Este proceso reemplaza la cuenta ") + origen + QStringLiteral(" por la cuenta ") + destino
                       + QStringLiteral("\r\n-Esta seguro de continuar?"),
                   ui::vbYesNo + ui::vbDefaultButton2, QStringLiteral("Atención"))
        != ui::vbYes)
        return false;
    if (Progreso)
        Progreso(0, QStringLiteral("ACTUALIZANDO CUENTA"));
    // The short filter, without a table name, because the same text is added to the updates of
    // three tables. The account range boxes still count: with a range of 100 to 200, an origin
    // account of 500 matches nothing.
    const QString filtro = ArmaFiltroAsientos(false);
    if (Campo(QStringLiteral("FechaDesde")).trimmed().isEmpty()) {
        Avisa(QStringLiteral("DEBE INFORMAR LA FECHA DESDE"));
        return false;
    }
    if (Campo(QStringLiteral("FechaHasta")).trimmed().isEmpty()) {
        Avisa(QStringLiteral("DEBE INFORMAR LA FECHA HASTA"));
        return false;
    }
    if (origen.isEmpty()) {
        Avisa(QStringLiteral("DEBE INFORMAR LA CUENTA ORIGEN"));
        return false;
    }
    if (destino.isEmpty()) {
        Avisa(QStringLiteral("DEBE INFORMAR LA CUENTA DESTINO"));
        return false;
    }
    const auto co = BuscaCuenta(origen);
    if (!co) {
        Avisa(QStringLiteral("NO EXISTE LA CUENTA ORIGEN"));
        return false;
    }
    const auto cd = BuscaCuenta(destino);
    if (!cd) {
        Avisa(QStringLiteral("NO EXISTE LA CUENTA DESTINO"));
        return false;
    }
    // Any existing account is replaced, customers', suppliers' and cheques'
    // included: the vouchers' own account column holds exactly those.
    if (RehusaSinDerecho())
        return false;
    // From here on the codes found by the lookup are used, not the ones typed, so the updates
    // compare with the account as it is registered.
    origen = co->Codigo;
    destino = cd->Codigo;
    // Onto a card account, a coupon already presented moves only once it is
    // taken out of its presentation, as a single line's correction requires.
    if (Igual(cd->MedioDePago, "TJ")) {
        adodb::Recordset rs;
        db_.AbrirRecordset(QStringLiteral("SELECT TJ_PRESENTACION FROM MV_ASIENTOS WHERE (CUENTA = ") + Lit(origen)
                               + QStringLiteral(") AND TJ_PRESENTACION > 0 ") + filtro,
                           rs);
        // If the check cannot be made the replacement stops, since going on could move a presented
        // coupon unnoticed.
        if (rs.State() != adodb::adStateOpen)
            return false;
        // The first presentation found is enough to refuse; the message names that one even if
        // there are more.
        const QString presentacion = rs.EOF() ? QString() : rs.Text(QStringLiteral("TJ_PRESENTACION")).trimmed();
        db_.CierraRecordset(rs);
        if (!presentacion.isEmpty()) {
            ui::MsgBox(QStringLiteral("Esta tarjeta fue presentada con el numero ") + presentacion
                           + QStringLiteral("\r\n debe quitarla de la presentacion antes de modificar"),
                       ui::vbInformation, QStringLiteral("Aviso al operador"));
            return false;
        }
    }
    QStringList s;
    for (const char* tabla : {"MV_ASIENTOS", "V_MV_CPTE", "C_MV_CPTE"})
        s << QStringLiteral("UPDATE ") + QString::fromLatin1(tabla) + QStringLiteral(" SET CUENTA = ") + Lit(destino)
                + QStringLiteral(" where (CUENTA = ") + Lit(origen) + QStringLiteral(") ") + filtro;
    // The voucher id is left empty because the change covers many; the text records both accounts
    // and the dates instead.
    s << ModGlobal::SentenciaAccionComprobante(Campo(QStringLiteral("TC")).trimmed(), QString(), QStringLiteral("0"), false, true,
                                               QStringLiteral("Reemplazo de la cuenta ") + origen + QStringLiteral(" por la cuenta ")
                                                   + destino + QStringLiteral(" del ") + Campo(QStringLiteral("FechaDesde")).trimmed()
                                                   + QStringLiteral(" al ") + Campo(QStringLiteral("FechaHasta")).trimmed());
    // A COMMIT lost with the connection is found out by the save's mark.
    const database::MarcaDeGrabacion marca(QStringLiteral("el reemplazo de la cuenta"));
    if (!Escribe(s, {}, marca))
        return false;
    if (Progreso)
        Progreso(100, QStringLiteral(".."));
    return true;
}

// --- control sheet ----------------------------------------------------------------------------------

QString ModificaAsientos::ArchivoPlanilla()
{
    // The name is fixed, so each report uses the same path in the station's temporary folder.
    return FuncionesGenerales::AgregaBarra(platform::lib::Estacion::CarpetaTemporal()) + QStringLiteral("pcc2.xls");
}

// A single space is written without the closing semicolon; from two on each one has it. Zero or a
// negative count gives an empty text.
QString ModificaAsientos::EspaciosHTML(int Cantidad)
{
    if (Cantidad == 1)
        return QStringLiteral("&nbsp");
    QString t;
    for (int i = 1; i <= Cantidad; ++i)
        t += QStringLiteral("&nbsp;");
    return t;
}

}  // namespace accounting
