/*
 * Fills the work table AUX_MV_CPTE with the print rows of the vouchers that a selection picks. The
 * selection becomes one WHERE clause over V_MV_CPTE, and a single generator object takes the
 * headers in ID order. For each header it sets the voucher's key and filter, which the section
 * methods then use to query their views. Rows are built in one shared buffer, so each must be
 * begun, filled and inserted before the next. The amount in words and the head text come last, as
 * updates over the rows already inserted.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "printing/auxiliarcomprobantes.h"
#include "printing/textosimpresion.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/importe.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "printing/importeenletras.h"
#include "startup/contexto.h"
#include "startup/formatos.h"
#include "startup/modglobal.h"
#include "vouchers/valores.h"

#include <QStringList>

namespace printing {

namespace {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
using vouchers::ImporteDeValor;

const QString kRutina = QStringLiteral("GeneraAuxiliarComprobantes");
const QString kRtf = QStringLiteral("{\\rtf1\\ansi\\deff0 ");

QString Lit(const QString& texto) { return database::Literal(texto); }
// Settings are compared as text: anything but "SI" in upper or lower case, an empty setting
// included, counts as no.
bool EsSI(const QString& v) { return v.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; }
bool Igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

QString Texto(const adodb::Recordset& rs, const char* campo)
{
    return FuncionesGenerales::ValorTexto(rs.Value(QLatin1String(campo)));
}
// A numeric column as text: its value in the station's form, without
// trailing decimal zeros (the same text on every engine).
QString Numero(const adodb::Recordset& rs, const char* campo)
{
    const QVariant v = rs.Value(QLatin1String(campo));
    // A null column gives an empty text and not "0", so the printed cell stays blank.
    if (v.isNull()) return QString();
    QString t = ImporteDeValor(v).TextoPlano();
    // The plain text has a point, so 2.5 becomes "2,5" on a station whose decimal separator is a
    // comma.
    return t.replace(QLatin1Char('.'), platform::lib::Regional::SeparadorDecimal());
}
// An amount with the configured decimals, without thousands separators.
QString Monto(const Importe& importe)
{
    return ModGlobal::FmtMoneda(importe.Texto(4, false), ModGlobal::DecimalesConfigurados, false);
}
QString Monto(const adodb::Recordset& rs, const char* campo) { return Monto(ImporteDeValor(rs.Value(QLatin1String(campo)))); }
// The leading number of a text in plain decimal, 0 when there is none.
QString NumeroPlano(const QString& texto) { return database::TextoNumero(database::Val(texto)); }

// One run of the generator.
class Generador {
public:
    // The user key is read once here, so the rows of one run and the updates that look for them
    // share the same owner.
    Generador(QString tc, int lineas, QString idTarea, bool ocultaImportesOT)
        : ocultaImportesOT_(ocultaImportesOT), tc_(std::move(tc)), lineas_(lineas), idTarea_(std::move(idTarea)),
          usuario_(UsuarioAux())
    {
    }

    // Writes the rows of one voucher, in the order of the calls below. False tells the caller to
    // end the whole run, which happens when the operator gives up on a task row; a refused insert
    // does not lead to it.
    bool Comprobante(const adodb::Recordset& cpte)
    {
        // Only borrowed: it points at the caller's recordset on its current record. The VAT test
        // and the pending section read header columns through it, so the caller must not move on
        // before this method returns.
        cabecera_ = &cpte;
        id_ = Texto(cpte, "IDCOMPROBANTE").trimmed();
        // The complement goes into the SQL without quotes, so it is first reduced to a plain
        // number; a text without one becomes 0.
        complemento_ = NumeroPlano(Texto(cpte, "IDCOMPLEMENTO"));
        // Starts with its own WHERE, so that the sections can add further conditions with AND.
        filtro_ = QStringLiteral(" WHERE TC = ") + Lit(tc_) + QStringLiteral(" AND IDCOMPROBANTE = ") + Lit(id_)
            + QStringLiteral(" AND IDCOMPLEMENTO = ") + complemento_;
        const QString letras = LetrasImporte(cpte);
        if (!FilaEncabezado()) return false;
        if (!SeccionTareas()) return false;
        SeccionInsumos();
        if (tc_.compare(QLatin1String("RM"), Qt::CaseInsensitive) == 0 && EsSI(ModGlobal::Cfg(QStringLiteral("RETAIL"))))
            SeccionInsumosPendientes();
        SeccionOtrosConceptos();
        FilaPieDePagina();
        // Runs after the sections because an UPDATE reaches only the rows that already exist; a
        // row inserted later would lack the amount in words. It also runs when the task section
        // alone was written.
        Ejecuta(QStringLiteral("UPDATE AUX_MV_CPTE SET IMPORTEENLETRAS = ") + Lit(QLatin1Char(' ') + letras)
                + DelComprobante());
        ActualizaEncabezado();
        return true;
    }

private:
    // ----------------------------------------------------------------- rows
    QString DelComprobante() const
    {
        return QStringLiteral(" WHERE USUARIO = ") + Lit(usuario_.trimmed()) + QStringLiteral(" AND TC = ") + Lit(tc_)
            + QStringLiteral(" AND IDCOMPROBANTE = ") + Lit(id_) + QStringLiteral(" AND IDCOMPLEMENTO = ")
            + complemento_;
    }

    // A new row of `tipo` with the voucher's key columns.
    void Nueva(const QString& tipo)
    {
        // The buffer is shared by all rows. Without this the columns of the previous row would be
        // inserted again with the new one.
        fila_.clear();
        Agrega("Usuario", usuario_);
        Agrega("TC", tc_);
        Agrega("IdComprobante", id_);
        // Appended directly, since the complement is already SQL text for a number and must not be
        // quoted.
        fila_.append({QStringLiteral("IdComplemento"), complemento_});
        Agrega("Tipo", tipo);
    }
    // The buffer holds values ready for SQL: texts are quoted here, while AgregaNumero puts the
    // number in as it stands. A caller must therefore not quote a text beforehand.
    void Agrega(const char* campo, const QString& texto) { fila_.append({QLatin1String(campo), Lit(texto)}); }
    void AgregaNumero(const char* campo, const Importe& valor) { fila_.append({QLatin1String(campo), valor.TextoPlano()}); }

    // Inserts the row built; false when the database refused it.
    bool Inserta()
    {
        QString sql = QStringLiteral("INSERT INTO AUX_MV_CPTE ");
        ModGlobal::ArmaInsert(sql, fila_, true);
        return Ejecuta(sql);
    }

    // Runs one statement; a refused statement is shown to the operator
    // unless the database object has already shown it.
    bool Ejecuta(const QString& sql)
    {
        adodb::Errors& errores = gDB().gCnn.errors();
        // The error list belongs to the shared connection. It is emptied first so that an error
        // left by an earlier statement is not taken for one of this statement.
        errores.Clear();
        gDB().EjecutaConsultaSQL(sql);
        if (errores.Count() == 0) return true;
        const adodb::Error& e = errores.Item(0);
        // Four error numbers, and any statement containing "TRANS", count as not yet shown. An
        // integrity error thus brings up the box here, while an error with another number on a
        // plain INSERT does not bring up a second one.
        const bool yaMostrado = e.Number != adodb::adErrUnspecified && e.Number != adodb::adErrCommandText
            && e.Number != adodb::adErrNoSuchTable && e.Number != adodb::adErrIntegrity
            && !sql.contains(QLatin1String("TRANS"), Qt::CaseInsensitive);
        if (!yaMostrado)
            platform::ui::MsgBox(e.Description, platform::ui::vbCritical | platform::ui::vbOKOnly,
                                 QStringLiteral("Aviso al Operador"));
        return false;
    }

    void Abre(const QString& sql, adodb::Recordset& rs) { gDB().AbrirRecordset(sql, rs); }
    // A recordset that could not be opened counts as empty, so a failed query skips its rows like
    // a query without results. The state is tested first, and EOF is asked only of an open
    // recordset.
    static bool Vacio(const adodb::Recordset& rs) { return rs.State() != adodb::adStateOpen || rs.EOF(); }

    // The section heading: spacer rows with the title row in the middle.
    void TituloSeccion(const QString& titulo)
    {
        // Integer division places the title: 3 rows give "3", "M", "3", and 4 rows give "3", "3",
        // "M", "3". With 0 the loop still runs once and writes the title row alone.
        const int medio = lineas_ / 2;
        int k = 0;
        do {
            Nueva(k == medio ? QStringLiteral("M") : QStringLiteral("3"));
            if (k == medio) Agrega("Seccion", titulo);
            Inserta();
            ++k;
        } while (k < lineas_);
    }

    // ------------------------------------------------------ amount in words
    QString LetrasImporte(const adodb::Recordset& cpte)
    {
        const Importe codigo = FuncionesGenerales::TextoAImporte(Texto(cpte, "MONEDA"));
        QString moneda = QStringLiteral("Pesos");
        // Code 1 and anything below it keep "Pesos" without a query; only higher codes are looked
        // up in TA_MONEDAS.
        if (codigo > Importe(1)) {
            adodb::Recordset rs;
            Abre(QStringLiteral("SELECT Descripcion FROM TA_MONEDAS WHERE CODIGO = ")
                     + QString::number(codigo.Crudo() / Importe::kEscala),
                 rs);
            // A code that the table does not hold leaves the currency name empty; it does not fall
            // back to "Pesos".
            moneda = Vacio(rs) ? QString() : Texto(rs, "Descripcion").trimmed();
        }
        return ImporteEnLetras(ImporteDeValor(cpte.Value(QStringLiteral("IMPORTE"))), 0, moneda,
                               QStringLiteral("Centavos"));
    }

    // ------------------------------------------------------- observations
    // The first observation of a kind, or nothing.
    std::optional<QString> Observacion(const char* tipo)
    {
        // No record and an empty observation are different results. The first gives nullopt, for
        // which the head row puts "." and the foot row is left out; the second gives an empty
        // text, which is written as it is.
        adodb::Recordset rs;
        Abre(QStringLiteral("SELECT * FROM V_MV_CPTE_Observ ") + filtro_ + QStringLiteral(" AND Tipo_Obs = '")
                 + QLatin1String(tipo) + QStringLiteral("' ORDER BY ID"),
             rs);
        if (Vacio(rs)) return std::nullopt;
        return Texto(rs, "OBSERVACION");
    }

    bool FilaEncabezado()
    {
        // A run for one task has no head row, but true is returned so that the task section still
        // follows.
        if (!idTarea_.isEmpty()) return true;
        Nueva(QString());
        Agrega("Encabezado", Observacion("EN").value_or(QStringLiteral(".")));
        Inserta();
        return true;
    }

    void FilaPieDePagina()
    {
        if (!idTarea_.isEmpty()) return;
        const auto pie = Observacion("PP");
        if (!pie) return;
        Nueva(QString());
        Agrega("PieDePagina", *pie);
        Inserta();
    }

    void ActualizaEncabezado()
    {
        if (!idTarea_.isEmpty()) return;
        // The observation is put on all rows of the voucher, not just the head row, and so this
        // has to come after the last insert.
        Ejecuta(QStringLiteral("UPDATE AUX_MV_CPTE SET Encabezado = ")
                + Lit(Observacion("EN").value_or(QStringLiteral("."))) + DelComprobante());
    }

    void SeccionOtrosConceptos()
    {
        if (!idTarea_.isEmpty()) return;
        const bool ignoraCeros = EsSI(ModGlobal::Cfg(QStringLiteral("IgnoraImportesCeroEnOC")));
        adodb::Recordset rs;
        Abre(QStringLiteral("SELECT * FROM V_MV_CPTE_Observ ") + filtro_ + QStringLiteral(" AND Tipo_Obs = 'OC' ORDER BY ID"),
             rs);
        // Leaves before the heading, so a voucher without other concepts gets no title rows
        // either.
        if (Vacio(rs)) return;
        TituloSeccion(QStringLiteral("Otros Conceptos - Observaciones - Comentarios"));
        // With the setting on, a zero amount becomes an empty text; otherwise it is formatted like
        // any other amount.
        auto monto = [ignoraCeros](const Importe& i) { return ignoraCeros && i.EsCero() ? QString() : Monto(i); };
        for (; !rs.EOF(); rs.MoveNext()) {
            const Importe conIva = ImporteDeValor(rs.Value(QStringLiteral("IMPORTE")));
            const Importe sinIva = ImporteDeValor(rs.Value(QStringLiteral("IMPORTE_S_IVA")));
            // The letter is the last character of the voucher id. For "000100000012A" column 6
            // takes the amount without VAT, for "000100000012B" the one with VAT; column 7 has the
            // amount without VAT in both cases.
            const bool letraA = Texto(rs, "IDCOMPROBANTE").trimmed().endsWith(QLatin1Char('A'), Qt::CaseInsensitive);
            Nueva(QStringLiteral("OC"));
            Agrega("Columna1", QString());
            Agrega("Columna2", Texto(rs, "OBSERVACION").trimmed().remove(QLatin1Char('\'')));
            Agrega("Columna3", QStringLiteral("0"));
            Agrega("Columna4", QStringLiteral("0"));
            Agrega("Columna5", QStringLiteral("0"));
            Agrega("Columna6", monto(letraA ? sinIva : conIva));
            Agrega("Columna7", monto(sinIva));
            Agrega("Columna8", QStringLiteral("0"));
            Agrega("Columna12", Texto(rs, "FECHAVJ"));
            Agrega("Columna13", Texto(rs, "NROVIAJE"));
            Inserta();
        }
    }

    // -------------------------------------------------------------- tasks
    bool SeccionTareas()
    {
        // Types PR and OT announce work still to be done, so their headings speak of tasks to
        // carry out and materials to use; the other types speak of work done.
        const bool planifica = Igual(tc_.trimmed(), "PR") || Igual(tc_.trimmed(), "OT");
        const QString titulo = planifica ? QStringLiteral("Detalles de Tareas a Realizar")
                                         : QStringLiteral("Detalles de Tareas Realizadas");
        const QString deTarea = idTarea_.isEmpty() ? QString() : QStringLiteral(" and idtarea = ") + Lit(idTarea_);
        adodb::Recordset rs;
        Abre(QStringLiteral("SELECT * FROM V_MV_CPTETAREAS ") + filtro_ + deTarea + QStringLiteral(" ORDER BY ID "), rs);
        if (!Vacio(rs)) {
            TituloSeccion(titulo);
            for (; !rs.EOF(); rs.MoveNext())
                if (!FilaTarea(rs, "DESCRIPCIONADICIONAL", "HORAS", false)) return false;
            return true;
        }
        // The diary is consulted only for a run limited to one task that has no task line in the
        // voucher. A full run without task lines simply has no task section.
        if (idTarea_.isEmpty()) return true;
        adodb::Recordset diario;
        Abre(QStringLiteral("SELECT * FROM V_MV_DIARIOS ") + filtro_ + deTarea + QStringLiteral(" ORDER BY ID "), diario);
        TituloSeccion(titulo);
        // Testing Vacio on each pass also covers a diary query that failed to open. As above, a
        // false from the row method is handed on and ends the run.
        for (; !Vacio(diario); diario.MoveNext())
            if (!FilaTarea(diario, "OBSERVACIONES", "MINUTOS", true)) return false;
        return true;
    }

    // One task row; false when the operator ends the run.
    bool FilaTarea(const adodb::Recordset& rs, const char* campoAdicional, const char* campoTiempo, bool esDiario)
    {
        const QString descripcion = Texto(rs, "DESCRIPCION").trimmed();
        const QString adicional = Texto(rs, campoAdicional);
        // The cleaned text serves only to decide whether there is anything beyond the description.
        // If there is, the column gets an RTF opening, the description, a line break and the
        // additional text uncleaned; if not, the bare description.
        const QString columna2 = FuncionesGenerales::LimpiaTexto(adicional.trimmed()).isEmpty()
            ? descripcion
            : kRtf + descripcion + QStringLiteral("\r\n ") + adicional;
        // Six blanks stand in for the time when it is hidden. The setting affects this column
        // alone; the price columns of the row are written either way.
        QString tiempo = QString(6, QLatin1Char(' '));
        const bool ocultaHoras = ocultaImportesOT_ && Igual(tc_, "OT");
        if (!ocultaHoras) {
            const QVariant v = rs.Value(QLatin1String(campoTiempo));
            bool esNumero = false;
            const double minutos = v.toString().trimmed().toDouble(&esNumero);
            if (v.isNull() || !esNumero) {
                // A time that is not a number: the operator decides (retry
                // reads it again, ignore skips the row, any other reply ends).
                const int r = ModGlobal::GTratamientoErrores(
                    ModGlobal::CodigoError(13, QStringLiteral("Type mismatch (") + QLatin1String(campoTiempo)
                                                   + QStringLiteral(")")),
                    18, kRutina);
                // The recordset has not moved, so the retry builds the same row again from the
                // start. Nothing has been put in the row buffer yet at this point.
                if (r == 4) return FilaTarea(rs, campoAdicional, campoTiempo, esDiario);
                // With 5 the row is skipped and the section goes on to the next record; any other
                // answer gives false, which travels up through the section and Comprobante and
                // stops the remaining vouchers too.
                return r == 5;
            }
            int h = 0, m = 0;
            // The value is taken as minutes for both sources, also when it comes from the column
            // HORAS. The hour and minute parts are required by the call but not used here.
            tiempo = ModGlobal::MinutosAHora(minutos, h, m, false);
        }
        Nueva(QStringLiteral("TA"));
        Agrega("Columna1", Texto(rs, "IDTAREA").trimmed());
        Agrega("Columna2", columna2);
        Agrega("Columna3", QStringLiteral(" "));
        Agrega("Columna4", tiempo);
        // Diary entries get "0" in the three price columns, and the price fields are not even read
        // from the diary record.
        Agrega("Columna5", esDiario ? QStringLiteral("0") : Monto(rs, "VALORHORA"));
        Agrega("Columna6", esDiario ? QStringLiteral("0") : Monto(rs, "TOTAL"));
        Agrega("Columna7", esDiario ? QStringLiteral("0") : Monto(rs, "VALORHORA_S_IVA"));
        Inserta();
        return true;
    }

    // ------------------------------------------------------------ articles
    void SeccionInsumos()
    {
        if (!idTarea_.isEmpty()) return;
        adodb::Recordset rs;
        Abre(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS ") + filtro_ + QStringLiteral(" ORDER BY ID"), rs);
        if (Vacio(rs)) return;
        const bool planifica = Igual(tc_.trimmed(), "PR") || Igual(tc_.trimmed(), "OT");
        TituloSeccion(planifica ? QStringLiteral("Insumos - Materiales a Utilizar - Productos")
                                : QStringLiteral("Insumos - Materiales Utilizados - Productos"));
        // Decides what column 16 holds: UD_PR, with IMPORTE_UD in column 17, or else the
        // description fitted to 50 characters.
        const bool maderera = startup::ctx().gMaderera;
        QString resumen;
        for (; !rs.EOF(); rs.MoveNext()) {
            const Importe importe = ImporteDeValor(rs.Value(QStringLiteral("IMPORTE")));
            const Importe total = ImporteDeValor(rs.Value(QStringLiteral("TOTAL")));
            const Importe sinIva = ImporteDeValor(rs.Value(QStringLiteral("IMPORTE_S_IVA")));
            const double alicuota = ImporteDeValor(rs.Value(QStringLiteral("ALICIVA"))).ADouble();
            const bool sumaIva = SumaIva(rs, importe, sinIva, alicuota);
            const QString descripcion = Texto(rs, "DESCRIPCION").trimmed().remove(QLatin1Char('\''));
            const QString lotes = LotesConCantidad(Texto(rs, "NRO_LOTE"), Texto(rs, "NRO_SERIE")).trimmed();
            Nueva(QStringLiteral("IN"));
            Agrega("Columna1", Texto(rs, "IDARTICULO").trimmed());
            Agrega("Columna2", descripcion);
            Agrega("Columna3", Texto(rs, "IDUNIDAD"));
            Agrega("Columna4", Numero(rs, "CANTIDAD"));
            // With a price of 100 and a rate of 21, Por(0.21) gives 21 and the column shows 121.
            // The total is raised in the same way, 200 to 242, while column 7 keeps the amount
            // without VAT.
            Agrega("Columna5", Monto(sumaIva ? importe + importe.Por(alicuota / 100.0) : importe));
            Agrega("Columna6", Monto(sumaIva ? total + total.Por(alicuota / 100.0) : total));
            Agrega("Columna7", Monto(sinIva));
            Agrega("Columna8", lotes);
            // Collects the lots of all lines for the summary row. A line without lots adds just a
            // blank, which the trim after the loop removes when no line has any.
            resumen += QLatin1Char(' ') + lotes;
            ComunesArticulo(rs);
            AgregaNumero("CANTIDAD_ORIGEN", ImporteDeValor(rs.Value(QStringLiteral("CANTIDAD_ORIGEN"))));
            if (maderera) {
                Agrega("COLUMNA16", Texto(rs, "UD_PR"));
                AgregaNumero("COLUMNA17", ImporteDeValor(rs.Value(QStringLiteral("IMPORTE_UD"))));
            } else {
                Agrega("Columna16", FuncionesGenerales::AlineaIzquierda(descripcion, 50));
                // In an article row the foot column does not carry a foot text but
                // CodigoArtProveedor, looked up in V_MA_ARTICULOS by the article's id.
                Agrega("PiedePagina", gDB()
                                          .DatosTabla(QStringLiteral("V_MA_ARTICULOS"), Texto(rs, "IDARTICULO"),
                                                      QStringLiteral("CodigoArtProveedor"),
                                                      QStringLiteral("idarticulo"), 8, QString(), true, false)
                                          .trimmed());
            }
            Inserta();
        }
        resumen = resumen.trimmed();
        // No line had a lot with a quantity above zero, so the voucher gets no summary row.
        if (resumen.isEmpty()) return;
        Nueva(QStringLiteral("ZZ"));
        Agrega("SECCION", resumen);
        Inserta();
    }

    // The price with VAT added: a retail business that adds the VAT to
    // pro-forma prices, on a pro-forma line of a registered taxpayer whose
    // price carries no VAT of its own.
    bool SumaIva(const adodb::Recordset& rs, const Importe& importe, const Importe& sinIva, double alicuota)
    {
        // All the conditions must hold; the first one that fails leaves the price as stored. The
        // type is read from the line, the taxpayer condition from the voucher's header.
        if (!EsSI(ModGlobal::Cfg(QStringLiteral("RETAIL")))) return false;
        if (!EsSI(ModGlobal::Cfg(QStringLiteral("RobaIvaProforma")))) return false;
        const QString tc = Texto(rs, "TC").trimmed();
        if (!Igual(tc, "FP") && !Igual(tc, "NCFP")) return false;
        if (Texto(*cabecera_, "CONDICIONIVA").trimmed() != QLatin1String("1")) return false;
        // Equal amounts mean the price has no VAT in it yet. Price 100 with 100 before VAT and a
        // rate of 21 gives true; price 121 with 100 before VAT gives false, as adding it again
        // would count it twice.
        return sinIva == importe && alicuota > 0;
    }

    // Columns 9 to 15, shared by the article and the pending-line rows.
    void ComunesArticulo(const adodb::Recordset& rs)
    {
        // These calls only append to the row in progress, so this method has to be called between
        // Nueva and Inserta.
        Agrega("Columna9", FuncionesGenerales::LimpiaTexto(Texto(rs, "NRO_SERIE").remove(QLatin1Char('|'))));
        Agrega("Columna10", Numero(rs, "PORCDTO"));
        Agrega("Columna11", Numero(rs, "IMPUESTOS"));
        Agrega("Columna12", FuncionesGenerales::TextoAImporte(Texto(rs, "CONTROLADOPOR")).TextoPlano());
        Agrega("Columna13", Numero(rs, "CANTIDADUD"));
        Agrega("Columna14", Texto(rs, "IDUNIDADBASE"));
        Agrega("Columna15", Numero(rs, "EQUIV_UDBASE"));
    }

    // The lines of the order note a delivery note came from that are still
    // pending.
    void SeccionInsumosPendientes()
    {
        // The section needs a source voucher of type NP; a delivery note with no source, or with
        // one of another type, has nothing to list here.
        const QVariant origen = cabecera_->Value(QStringLiteral("COMPROBANTEORIGEN"));
        if (origen.isNull()) return;
        if (!Igual(Texto(*cabecera_, "TCORIGEN").trimmed(), "NP")) return;
        adodb::Recordset rs;
        Abre(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS WHERE TC = 'NP' AND IDCOMPROBANTE = ")
                 + Lit(FuncionesGenerales::ValorTexto(origen)) + QStringLiteral(" ORDER BY ID"),
             rs);
        if (Vacio(rs)) return;
        TituloSeccion(QStringLiteral("Insumos - Materiales Utilizados - Productos (Sin Preparación)"));
        for (; !rs.EOF(); rs.MoveNext()) {
            adodb::Recordset pendiente;
            Abre(QStringLiteral("SELECT * FROM VT_V_MV_Insumos_NPPendiente WHERE TC = 'NP' AND IDCOMPROBANTE = ")
                     + Lit(Texto(rs, "IDCOMPROBANTE")) + QStringLiteral(" AND IDARTICULO = ")
                     + Lit(Texto(rs, "IDARTICULO")),
                 pendiente);
            // The pending view only answers whether the article is still open on that order. The
            // values printed below come from the order line itself.
            if (Vacio(pendiente)) continue;
            Nueva(QStringLiteral("IN"));
            Agrega("Columna1", Texto(rs, "IDARTICULO").trimmed());
            Agrega("Columna2", Texto(rs, "DESCRIPCION").trimmed().remove(QLatin1Char('\'')));
            Agrega("Columna3", Texto(rs, "IDUNIDAD"));
            // The quantity column is fixed at 0, and the quantity of the order line goes to
            // CANTIDAD_ORIGEN further down. It is the whole quantity of that line, not the part
            // still pending.
            Agrega("Columna4", QStringLiteral("0"));
            Agrega("Columna5", Monto(rs, "IMPORTE"));
            Agrega("Columna6", Monto(rs, "TOTAL"));
            Agrega("Columna7", Monto(rs, "IMPORTE_S_IVA"));
            // Unlike the article section, the lots are not filtered by quantity here: the whole
            // list is taken, with its separators removed.
            Agrega("Columna8", FuncionesGenerales::LimpiaTexto(Texto(rs, "NRO_LOTE").remove(QLatin1Char('|'))).trimmed());
            ComunesArticulo(rs);
            AgregaNumero("CANTIDAD_ORIGEN", ImporteDeValor(rs.Value(QStringLiteral("CANTIDAD"))));
            Inserta();
        }
    }

    bool ocultaImportesOT_;  // no hours on work orders
    QString tc_;
    int lineas_;
    QString idTarea_;
    QString usuario_;
    // Not owned. Null until the first call of Comprobante and set anew for each voucher.
    const adodb::Recordset* cabecera_ = nullptr;
    // Key and filter of the voucher in progress. Comprobante fills them before any section runs,
    // and DelComprobante relies on the first two.
    QString id_, complemento_, filtro_;
    // The row in progress, as pairs of column name and SQL-ready value.
    QList<ModGlobal::CampoValor> fila_;
};

// A comma list of ids as numbers only; "NULL" when none is a number.
QString ListaNumerica(const QString& lista)
{
    QStringList numeros;
    for (const QString& p : lista.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qlonglong n = p.trimmed().toLongLong(&ok);
        if (ok) numeros << QString::number(n);
    }
    // " 12, x,7" gives "12,7", as entries that are not whole numbers are dropped. With nothing
    // left the condition reads IN (NULL), which is valid SQL and matches no row, whereas empty
    // parentheses would be a syntax error.
    return numeros.isEmpty() ? QStringLiteral("NULL") : numeros.join(QLatin1Char(','));
}

// A comma list of quoted voucher ids as literals.
QString ListaLiterales(const QString& lista)
{
    QStringList literales;
    for (QString p : lista.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        p = p.trimmed();
        // The surrounding quotes are taken off so that Lit can add its own without doubling them;
        // an id that came without quotes works too. The length test keeps a lone apostrophe from
        // counting as both the opening and the closing one.
        if (p.size() >= 2 && p.startsWith(QLatin1Char('\'')) && p.endsWith(QLatin1Char('\''))) p = p.mid(1, p.size() - 2);
        literales << Lit(p);
    }
    return literales.isEmpty() ? QStringLiteral("NULL") : literales.join(QLatin1Char(','));
}

}  // namespace

QString UsuarioAux() { return platform::lib::Estacion::ClaveEstacion(); }

QString LotesConCantidad(const QString& lotes, const QString& cantidades)
{
    // The call works on a copy, so the caller's list stays unchanged.
    QString copia = lotes;
    return Cuenta_Series_Lotes(copia, cantidades);
}

void GeneraAuxiliarComprobantes(QString& TC, const QString& SucursalDesde, const QString& NumeroDesde,
                                const QString& LetraDesde, const QString& ComplementoDesde, int LineasSeparacion,
                                const QString& SucursalHasta, const QString& NumeroHasta, const QString& LetraHasta,
                                const QString& ComplementoHasta, const QString& ListaId,
                                const QString& ListaIdComprobante, const QString& IdTarea, bool ConservaFilas)
{
    const bool ocultaImportesOT = EsSI(ModGlobal::Cfg(QStringLiteral("NoMostrarImportesEnOT")));
    // Done before anything else, because the clause, the generator and the caller's later use of
    // TC all need the same stored form.
    TC = FuncionesGenerales::FormateaClave(TC, 4);

    QString clausula = QStringLiteral(" WHERE TC = ") + Lit(TC);
    if (!ListaIdComprobante.isEmpty()) {
        clausula += QStringLiteral(" AND IdComprobante IN (") + ListaLiterales(ListaIdComprobante) + QLatin1Char(')');
    } else if (!ListaId.trimmed().isEmpty()) {
        clausula += QStringLiteral(" AND ID IN (") + ListaNumerica(ListaId) + QLatin1Char(')');
    } else {
        const QString desde = (SucursalDesde + NumeroDesde + LetraDesde).trimmed();
        const QString hasta = (SucursalHasta + NumeroHasta + LetraHasta).trimmed();
        // The complement is compared on its own and not as a continuation of the id, so its limits
        // apply to every voucher in the range, not just to the first and last.
        clausula += QStringLiteral(" AND IDCOMPROBANTE >= ") + Lit(desde) + QStringLiteral(" AND IDCOMPLEMENTO >= ")
            + NumeroPlano(ComplementoDesde);
        if (!desde.isEmpty() || !hasta.isEmpty()) {
            // Without a last key the first one is also the upper limit: "000100000012A" alone
            // selects exactly that id and complement. With both keys empty no upper limit is
            // added, and the vouchers of the type from that complement on are taken.
            const bool soloDesde = hasta.isEmpty();
            clausula += QStringLiteral(" AND IDCOMPROBANTE <= ") + Lit(soloDesde ? desde : hasta)
                + QStringLiteral(" AND IDCOMPLEMENTO <= ") + NumeroPlano(soloDesde ? ComplementoDesde : ComplementoHasta);
        }
    }

    adodb::Recordset comprobantes;
    gDB().AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CPTE ") + clausula + QStringLiteral(" ORDER BY ID"),
                         comprobantes);
    // The old rows go before the result of the query is looked at. If the query failed, the user
    // is left with no rows and not with those of an earlier voucher.
    if (!ConservaFilas)
        gDB().EjecutaConsultaSQL(QStringLiteral("DELETE FROM AUX_MV_CPTE WHERE USUARIO = ")
                                 + Lit(UsuarioAux().trimmed()));
    if (comprobantes.State() != adodb::adStateOpen) return;

    // One generator serves all vouchers, since Comprobante renews the key, the filter and the
    // header pointer on each call.
    Generador generador(TC, LineasSeparacion, IdTarea, ocultaImportesOT);
    // A false result stops here with the rows already written left in the table.
    for (; !comprobantes.EOF(); comprobantes.MoveNext())
        if (!generador.Comprobante(comprobantes)) return;
}

void GeneraAuxiliarComprobante(QString& TC, const QString& IdComprobante)
{
    int lineas = int(database::Val(ModGlobal::Cfg(QStringLiteral("LineasSeparacionCapitulos"))));
    // A setting that is missing or holds no number also reads as 0 and so gets 3 heading rows.
    if (lineas == 0) lineas = 3;
    const QString id = IdComprobante.trimmed();
    // The id is cut by position: "000100000012A" gives branch "0001", number "00000012" and letter
    // "A". The empty last key makes the range exactly this voucher, and the final false replaces
    // the user's earlier rows.
    GeneraAuxiliarComprobantes(TC, id.mid(0, 4), id.mid(4, 8), id.mid(12, 1), QStringLiteral("0"), lineas, QString(),
                               QString(), QString(), QString(), QString(), QString(), QString(), false);
}

}  // namespace printing
