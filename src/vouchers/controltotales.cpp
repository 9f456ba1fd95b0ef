// ClsCmnCptes: the control totals of a voucher's lines, the audit row of an
// action on a voucher, and the questions about a voucher's relations.
#include "vouchers/clscmncptes.h"

#include <cstdio>
#undef EOF
#include "database/db_dll.h"
#include "lookup/frmconscomprobantes.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/funcionessistema.h"
#include "platform/ui/grilla.h"
#include "startup/contexto.h"
#include "startup/formatos.h"
#include "startup/listas.h"
#include "startup/modglobal.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"
#include "vouchers/pasos.h"
#include "vouchers/valores.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace vouchers {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
using platform::ui::Grilla;

namespace {

// These colours hold red in the low byte and blue in the high one, so 0xFF0000 is blue and
// 0xC0FFFF a light yellow. A value written in the usual RGB order would swap red and blue.
constexpr qint64 kAmarilloClaro = 0xC0FFFF;
constexpr qint64 kNaranjaClaro = 0xC0E0FF;
constexpr qint64 kAzul = 0xFF0000;

// A row counts as a voucher line when its first column holds something other than spaces. Blank
// rows in the middle of a grid are skipped, and the rows after them still count.
bool EnUsoControlTotales(const Grilla* g, int fila) { return !g->TextMatrix(fila, 0).trimmed().isEmpty(); }

// The audit row and both origin searches pass the voucher type through here, so that all of them
// write the key in the same form.
QString Clave4(const QString& tc) { return FuncionesGenerales::FormateaClave(tc.trimmed(), 4); }

// The state is tested first, so EOF is asked only of an open recordset.
bool HayFilaControlTotales(const adodb::Recordset& rs) { return rs.State() == adodb::adStateOpen && !rs.EOF(); }

}  // namespace

// Writes up to three blocks into MSFlexGrid4, one for each visible tab, each as its own step. A
// step that fails ends the method, and the rows written until then stay. Row 0 is left alone, and
// the last row is the one being written. It is const but overwrites the global totals list.
void ClsCmnCptes::TotalizadorControl(const Grilla* MSFlexGrid1, const Grilla* MSFlexGrid2, const Grilla* MSFlexGrid3,
                                     Grilla* MSFlexGrid4, const SolapasCpte& SSTab1, bool AbiertoPorRubro,
                                     bool AbiertoPorTipo) const
{
    // Only the target grid is required. A null source grid gives its tab a row with zero lines.
    if (!MSFlexGrid4)
        return;
    Pasos p(QStringLiteral("TotalizadorControl"), Pasos::Dialogo::BaseDeDatos);
    Grilla& items = *MSFlexGrid4;
    // Worked out at each call, because cierraFila moves the last row down.
    auto ultima = [&] { return items.Rows() - 1; };
    auto escribe = [&](int col, const QString& texto) { items.SetTextMatrix(ultima(), col, texto); };
    // Paints the finished row before adding the next one. In the other order the colour would land
    // on the new, empty row.
    auto cierraFila = [&](qint64 color) {
        PintarFila(ultima(), &items, color);
        items.SetRows(items.Rows() + 1);
    };

    if (!p.Corre([&] { items.SetRows(2); }))
        return;

    if (SSTab1.visible[0] && !p.Corre([&] {
            long lineas = 0;
            qint32 horas = 0, minutos = 0;
            for (int f = 1; MSFlexGrid1 && f < MSFlexGrid1->Rows(); ++f) {
                if (!EnUsoControlTotales(MSFlexGrid1, f))
                    continue;
                // The quantity is read as an hour text and reduced to minutes, then split again,
                // so that the two sums below receive whole hours and minutes.
                const double m = ModGlobal::HoraAMinutos(MSFlexGrid1->TextMatrix(f, ColSrv::Cantidad),
                                                         QStringLiteral("HHHH"), QStringLiteral("MM"), true);
                int h = 0, mm = 0;
                ModGlobal::MinutosAHora(m, h, mm, false);
                horas += h;
                minutos += mm;
                ++lineas;
            }
            // The minutes are summed apart, not carried into hours.
            escribe(ColItems::Descripcion, SSTab1.titulo[0]);
            escribe(ColItems::CantidadItems, QString::number(lineas));
            // Lines of 1 h 40 and 2 h 30 read 3:70 here. The minutes carry no leading zero, so 2 h
            // 5 reads 2:5.
            escribe(ColItems::Cantidad, QString::number(horas) + u':' + QString::number(minutos));
            cierraFila(kAmarilloClaro);
        }))
        return;

    if (SSTab1.visible[1] && !p.Corre([&] {
            auto& lista = ModGlobal::gListaTotales();
            // The list is shared by the whole program, so what an earlier total left in it must go
            // first.
            lista.clear();
            // This entry with a blank key takes index 0, and the keys appended below follow it.
            lista.append({QString(), QString()});
            // Grid column, table and key field must change together, as the key read from the
            // column is looked up in that table by that field. The default groups by article, and
            // the rubro wins when both flags are set.
            int columna = ColArt::Codigo;
            QString tabla = QStringLiteral("V_MA_ARTICULOS"), campo = QStringLiteral("IdArticulo");
            if (AbiertoPorRubro) {
                columna = ColArt::AuxRubroArticulo;
                tabla = QStringLiteral("V_ta_Rubros");
                campo = QStringLiteral("IdRubro");
            } else if (AbiertoPorTipo) {
                columna = ColArt::AuxTipoArticulo;
                tabla = QStringLiteral("V_ta_TipoArticulo");
                campo = QStringLiteral("Tipo");
            }
            long lineas = 0;
            double total = 0;
            for (int f = 1; MSFlexGrid2 && f < MSFlexGrid2->Rows(); ++f) {
                if (!EnUsoControlTotales(MSFlexGrid2, f))
                    continue;
                const QString clave = MSFlexGrid2->TextMatrix(f, columna).trimmed();
                const double q = FuncionesGenerales::TextoADoble(MSFlexGrid2->TextMatrix(f, ColArt::Cantidad));
                // A negative index means a key not seen yet. Quantities of 2 for A, 1 for B and 3
                // for A leave A with 5 and B with 1, in order of first appearance, and a total of
                // 6.
                const int i = ModGlobal::BuscaEnListaGlobal(clave);
                if (i < 0)
                    lista.append({clave, TextoNumero(q)});
                else
                    lista[i].Total = TextoNumero(FuncionesGenerales::TextoADoble(lista[i].Total) + q);
                total += q;
                ++lineas;
            }
            // The tab's own total goes above its breakdown, so it is written before any key's row.
            escribe(ColItems::Descripcion, SSTab1.titulo[1]);
            escribe(ColItems::CantidadItems, QString::number(lineas));
            escribe(ColItems::Cantidad, TextoNumero(total));
            cierraFila(kAmarilloClaro);
            // Leaves this step only, not the method. Without lines there is no breakdown, not even
            // a row for the blank first entry.
            if (lineas == 0)
                return;
            DB_Dll& db = gDB();
            for (const ModGlobal::EntradaTotal& e : std::as_const(lista)) {
                QString clave = e.Clave;
                // Characters 255 and 0 are dropped for the lookup only; the row shows the key as
                // the list holds it.
                clave.remove(QChar(255)).remove(QChar(0));
                const QString descripcion =
                    db.DatosTabla(tabla, clave.trimmed(), QStringLiteral("Descripcion"), campo, 8, QString(), true, false);
                escribe(ColItems::Descripcion, e.Clave + u'-' + descripcion);
                escribe(ColItems::Cantidad, e.Total);
                cierraFila(kNaranjaClaro);
            }
        }))
        return;

    if (SSTab1.visible[2] && !p.Corre([&] {
            // This tab has no quantity to add up, so its row carries just the title and the number
            // of lines.
            long lineas = 0;
            for (int f = 1; MSFlexGrid3 && f < MSFlexGrid3->Rows(); ++f)
                if (EnUsoControlTotales(MSFlexGrid3, f))
                    ++lineas;
            escribe(ColItems::Descripcion, SSTab1.titulo[2]);
            escribe(ColItems::CantidadItems, QString::number(lineas));
            cierraFila(kAmarilloClaro);
        }))
        return;

    // The last closed row left an empty one below it, which becomes the blue end bar. With no tab
    // visible, that is row 1.
    p.Corre([&] { PintarFila(ultima(), &items, kAzul); });
}

// Builds the INSERT and either hands it over in SentenciaSQL for the caller to run or executes it
// here, leaving SentenciaSQL untouched. If building it throws, SentenciaSQL also keeps its earlier
// text.
void ClsCmnCptes::ActualizaBuchon(const QString& TC, const QString& SucNroLetra, const QString& IdComplemento,
                                  bool lEsAlta, bool lEsModificacion, bool GeneraSentencia, QString& SentenciaSQL,
                                  const QString& NroAsiento) const
{
    try {
        DB_Dll& db = gDB();
        const startup::Contexto& c = startup::ctx();
        auto texto = [&](const QString& v) { return db.SQLValue(v, QStringLiteral("'")); };
        // The complement and the entry number are numbers; anything else is written as 0.
        const QString complemento = QString::number(IdComplemento.trimmed().toLongLong());
        const QString asiento = FuncionesGenerales::TextoAImporte(NroAsiento).Redondeado(0).TextoPlano();
        // A shared global list: a caller halfway through filling it for another statement would
        // lose its fields.
        QList<ModGlobal::CampoValor>& lista = ModGlobal::gCamposValores();
        lista.clear();
        lista.append({QStringLiteral("TC"), texto(Clave4(TC))});
        lista.append({QStringLiteral("IdComprobante"), texto(SucNroLetra)});
        lista.append({QStringLiteral("IdComplemento"), complemento});
        // An addition wins if both flags are set, and neither flag means 'B'.
        lista.append({QStringLiteral("Tipo_accion"),
                      lEsAlta ? QStringLiteral("'A'") : lEsModificacion ? QStringLiteral("'M'") : QStringLiteral("'B'")});
        // The time is that of this machine's clock, not the database server's.
        lista.append({QStringLiteral("FECHAHORA"), adodb::IsoDateLiteral(QDateTime::currentDateTime())});
        lista.append({QStringLiteral("Usuario"), texto(c.gUsuarioLogeado)});
        lista.append({QStringLiteral("PC"), texto(platform::lib::FuncionesSistema::NombreEquipo())});
        // This column receives the name of the running program, without its folder or last
        // extension.
        lista.append({QStringLiteral("SYSTEMUSER"),
                      texto(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName())});
        lista.append({QStringLiteral("NUMEROASIENTO"), asiento});
        QString sql = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
        ModGlobal::ArmaInsert(sql, lista);
        if (GeneraSentencia)
            SentenciaSQL = sql;
        else
            db.EjecutaConsultaSQL(sql);
    } catch (const std::exception&) {
        // The audit row never stops the action it records.
    }
}

void ClsCmnCptes::ConsultaComprobante(const QString& TC, QString& Respuesta, const QString& Filtro,
                                      QString& IdComplemento, QString& Proveedor) const
{
    Pasos p(QStringLiteral("ConsultaComprobante"), Pasos::Dialogo::BaseDeDatos);
    p.Corre([&] {
        // The three outputs are assigned after the lookup returns, so they keep their values if it
        // throws.
        const lookup::ResultadoCptes r = lookup::ConsultaComprobantes(TC, Filtro);
        Respuesta = r.NroComprobante;
        IdComplemento = r.IdComplemento;
        Proveedor = r.Proveedor;
    });
}

Importe ClsCmnCptes::ImporteCargosReales(const QString& Cuenta) const
{
    Importe importe;
    Pasos p(QStringLiteral("ImporteCargosReales@"), Pasos::Dialogo::BaseDeDatos);
    if (!p.Corre([&] {
            DB_Dll& db = gDB();
            adodb::Recordset rs;
            db.AbrirRecordset(QStringLiteral("SELECT SUM (SALDO) AS IMPORTE FROM V_MV_CargosAplicados WHERE CUENTA = ")
                                  + db.SQLValue(Cuenta.trimmed(), QStringLiteral("'")),
                              rs);
            // A SUM without grouping returns one row even when no charge matches, so an account
            // with none arrives here as a NULL, not as an empty recordset.
            if (HayFilaControlTotales(rs))
                importe = ImporteDeValor(rs.Value(QStringLiteral("IMPORTE")));
            if (rs.State() == adodb::adStateOpen)
                db.CierraRecordset(rs);
        }))
        return Importe();
    return importe;
}

void ClsCmnCptes::ControlDeCargosReales(DialogoCargosReales& FrmCtrlCargosReales, const QString& Cliente,
                                        const QString& Matricula) const
{
    FrmCtrlCargosReales.Cliente = Cliente;
    FrmCtrlCargosReales.Matricula = Matricula;
    FrmCtrlCargosReales.MuestraModal();
}

bool ClsCmnCptes::EstaRelacionadoAOtroComprobante(const QString& TC, const QString& SucNroLetra,
                                                  const QString& Complemento, bool TenerEnCuentaAnulados) const
{
    // No step wraps this query, so a database exception reaches the caller instead of passing for
    // "not related".
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    // The complement goes in unquoted, so it is converted first; text that is not a whole number
    // searches for 0.
    QString sql = QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TCORIGEN = ")
                  + db.SQLValue(Clave4(TC), QStringLiteral("'")) + QStringLiteral(" AND COMPROBANTEORIGEN = ")
                  + db.SQLValue(SucNroLetra.trimmed(), QStringLiteral("'")) + QStringLiteral(" AND COMPLEMENTOORIGEN = ")
                  + QString::number(Complemento.trimmed().toLongLong()) + u' ';
    if (!TenerEnCuentaAnulados)
        sql += QStringLiteral(" AND ANULADA = 0");
    db.AbrirRecordset(sql, rs);
    const bool hay = HayFilaControlTotales(rs);
    if (rs.State() == adodb::adStateOpen)
        db.CierraRecordset(rs);
    return hay;
}

Importe ClsCmnCptes::ObtieneImporteCptesAsociados(const QString& TC, const QString& SucNroLetra) const
{
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    // The complement takes no part in this search: vouchers that come from any complement of the
    // same type and number are added up. Annulled ones stay out.
    db.AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TCORIGEN = ")
                          + db.SQLValue(Clave4(TC), QStringLiteral("'")) + QStringLiteral(" AND COMPROBANTEORIGEN = ")
                          + db.SQLValue(SucNroLetra.trimmed(), QStringLiteral("'")) + QStringLiteral(" AND ANULADA = 0"),
                      rs);
    Importe total;
    // A voucher without an amount adds nothing.
    while (HayFilaControlTotales(rs)) {
        total += ImporteDeValor(rs.Value(QStringLiteral("Importe")));
        rs.MoveNext();
    }
    if (rs.State() == adodb::adStateOpen)
        db.CierraRecordset(rs);
    return total;
}

}  // namespace vouchers
