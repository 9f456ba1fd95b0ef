// The voucher copy: a stored voucher loaded into the entry grids of a voucher
// window, converted to another voucher type.
//
// One call runs three passes in a fixed order: the task lines, the article
// lines (each line: applied and pending quantities, article lookup and the
// first columns, article attributes and amounts, lots and taxes, the
// lumber-yard merge and the reference quantities), then the other concepts.
// Every failure goes to the operator's error dialog, whose reply retries the
// failing step, skips it, or leaves the copy with the grids as they stand.
#include "vouchers/clscmncptes.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "lookup/buscaarticulo.h"
#include "numbering/numeracion.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/formatos.h"
#include "startup/modglobal.h"
#include "stock/stock.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"
#include "vouchers/unidadeslinea.h"

#include <QColor>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

#undef EOF

namespace vouchers {

namespace {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
using FG = platform::lib::FuncionesGenerales;

// A step of the copy that could not be done; the operator decides.
struct ErrorCopia : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The operator chose to leave the copy.
struct CopiaAbandonada {};

// Paso hands this to the error dialog as the context of a failure, whichever step raised it.
constexpr char kContexto[] = "AsignarDatosPresupuesto";
// Executable name of the program that gathers pending quantities
// (configuration key; empty: no program does).
constexpr char kClaveProgramaPendientes[] = "CopiaProgramaPendientes";

// The task table's columns a caller may filter on.
const QStringList& ColumnasTareas()
{
    // Built on the first call and shared afterwards. CondicionTareas puts a column name into the
    // SQL as bare text, so only names in this list may get there.
    static const QStringList c = {
        QStringLiteral("ID"), QStringLiteral("IDTAREA"), QStringLiteral("DESCRIPCION"),
        QStringLiteral("DESCRIPCIONADICIONAL"), QStringLiteral("HORAS"), QStringLiteral("VALORHORA"),
        QStringLiteral("VALORHORA_S_IVA"), QStringLiteral("TOTAL"), QStringLiteral("EXENTO"),
        QStringLiteral("ALICIVA"), QStringLiteral("IDTECNICO"), QStringLiteral("PRIORIDAD"),
        QStringLiteral("USUARIO"), QStringLiteral("NROEXP")};
    return c;
}

// Voucher types, units, settings and article codes are compared without regard to case, so "si"
// and "SI" are the same answer. Neither overload trims; callers do that where spaces matter.
bool Igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
bool Igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString T(const adodb::Recordset& rs, const char* campo)
{
    return FG::ValorTexto(rs.Value(QString::fromLatin1(campo)));
}
QString TT(const adodb::Recordset& rs, const char* campo) { return T(rs, campo).trimmed(); }
bool Nulo(const adodb::Recordset& rs, const char* campo) { return rs.Value(QString::fromLatin1(campo)).isNull(); }

// A stored flag: Null false; a number true unless 0; a text by its word.
bool Verdadero(const QVariant& v)
{
    if (v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        // A number kept as text is judged by its value before any word is looked at, so "2" is
        // true and "0" is false.
        if (FG::EsNumerico(t))
            return FG::TextoADoble(t) != 0;
        return ModGlobal::EsVerdadero(t, false);
    }
    default:
        return v.toDouble() != 0;
    }
}
bool Verdadero(const adodb::Recordset& rs, const char* campo) { return Verdadero(rs.Value(QString::fromLatin1(campo))); }
// Flag cells hold text, -1 for true and 0 for false. Atributos later compares AuxListaConIVA with
// "-1", so a change of spelling here must be made there too.
QString Bandera(bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); }

double D(const QString& texto) { return FG::TextoADoble(texto.trimmed()); }
double D(const adodb::Recordset& rs, const char* campo) { return D(T(rs, campo)); }
// Goes through Importe, so the result carries that type's precision, whereas D converts the text
// straight to double. The displayed total is built from amounts read this way.
double A(const QString& texto) { return FG::TextoAImporte(texto).ADouble(); }

// An amount text laid out with the configured decimals, without thousands separators.
QString Monto(const QString& texto) { return ModGlobal::FmtMoneda(texto.trimmed(), ModGlobal::DecimalesConfigurados, false); }

// Runs one step under the copy's error trap.
template <class F>
void Paso(F&& paso)
{
    // Loops until the step succeeds or the operator decides otherwise. Reply 4 runs the whole step
    // again from its first line, with whatever the failed run already changed still in place;
    // reply 5 gives the step up and lets the copy go on; any other reply abandons the copy.
    // CopiaAbandonada does not derive from std::exception, so no enclosing Paso could catch it and
    // ask again.
    for (;;) {
        try {
            paso();
            return;
        } catch (const std::exception& e) {
            const int r = FG::TrataError(0, QString::fromUtf8(e.what()), -1, QString::fromLatin1(kContexto));
            if (r == 4)
                continue;
            if (r == 5)
                return;
            throw CopiaAbandonada{};
        }
    }
}

void Abre(const QString& sql, adodb::Recordset& rs)
{
    gDB().AbrirRecordset(sql, rs, nullptr, adodb::adOpenForwardOnly, adodb::adLockReadOnly, -1, true);
    // A recordset that did not open is turned into an exception here, so that the surrounding Paso
    // can offer the operator a retry instead of the copy reading from a closed source.
    if (rs.State() != adodb::adStateOpen)
        throw ErrorCopia("No se pudo leer el comprobante de origen.");
}

bool ModoPendiente()
{
    const QString programa = ModGlobal::Cfg(QString::fromLatin1(kClaveProgramaPendientes)).trimmed();
    if (programa.isEmpty())
        return false;
    // Compares the running executable's name without folder or extension, ignoring case, so the
    // same code behaves differently depending on which program hosts it.
    return Igual(QFileInfo(platform::lib::Estacion::Ejecutable()).completeBaseName(), programa);
}

// The whole number a complement states, or nothing.
std::optional<qint64> Complemento(const QString& texto)
{
    // At most nine digits, so the conversion below cannot overflow. " 12 " gives 12, while an
    // empty text, "12a" or a ten-digit number gives nothing and the caller refuses the copy.
    static const QRegularExpression forma(QStringLiteral("^[+-]?\\d{1,9}$"));
    const QString t = texto.trimmed();
    if (!forma.match(t).hasMatch())
        return std::nullopt;
    return t.toLongLong();
}

// The working state of a single copy. Ejecuta reads the settings, opens the sources and runs the
// passes; the line methods then share the current record of lin_, the last row of g2_ and the
// quantities worked out for that line. Most members are references to the caller's objects, so an
// instance must not outlive the call that made it.
class Copia {
public:
    Copia(const ClsCmnCptes& cmn, ClsCmnCptes& salida, const QString& tc, const QString& id, qint64 complemento,
          platform::ui::Grilla& tareas, platform::ui::Grilla& articulos, platform::ui::Grilla& otros,
          adodb::Recordset* lrcs, bool compras, const QString& proveedor, short* reparto, bool convertir,
          const QList<CondicionTarea>& whrTareas, const QString& destino, QString* letra)
        : cmn_(cmn), salida_(salida), TC(tc), SucNroLetra(id.trimmed()), complemento_(complemento),
          g1_(tareas), g2_(articulos), g3_(otros), lrcs_(lrcs), Compras(compras), Proveedor(proveedor),
          reparto_(reparto), ConvertirMoneda(convertir), whrTareas_(whrTareas), CpteDestino(destino),
          letra_(letra)
    {
    }

    void Ejecuta();

private:
    QString Clave() const;
    QString CondicionTareas() const;
    void CargaTareas();
    void CargaArticulos();
    void CargaLineaArticulo();
    bool Cantidades();        // false: the line was dropped
    bool BuscaYColumnas();    // false: the line was dropped
    void Atributos(adodb::Recordset& art, bool encontrado);
    void LotesEImpuestos();
    void Madera();
    // The earlier row the new row was folded into, or 0.
    int AgrupaLineaRepetida();
    void CantidadesReferencia(int fila, bool agrupada);
    void CargaOtrosConceptos();
    // One pass over a source: its first record into the grid's last row,
    // a row added for each further one, and one empty row after the last.
    // A source without records leaves the grid as it was.
    template <class F>
    void Pasada(adodb::Recordset& rs, platform::ui::Grilla& g, F llena)
    {
        // A source that never opened, for instance because the operator skipped its step, is
        // treated like an empty one.
        if (rs.State() != adodb::adStateOpen || rs.EOF())
            return;
        // The grid is expected to end in an empty row. With 2 rows and three records, rows 1, 2
        // and 3 are filled and Rows() grows to 4, then to 5 for the empty row that closes the
        // pass.
        PrimeraFila = true;
        for (; !rs.EOF(); rs.MoveNext()) {
            if (PrimeraFila)
                PrimeraFila = false;
            else
                g.SetRows(g.Rows() + 1);
            llena(g.Rows() - 1);
        }
        g.SetRows(g.Rows() + 1);
    }
    // The article methods always write to the last row, so a row must be added before a line is
    // loaded and nothing may be appended while it is being filled.
    int Ultima() const { return g2_.Rows() - 1; }
    void Pon(int col, const QString& texto) { g2_.SetTextMatrix(Ultima(), col, texto); }
    QString Celda(int col) const { return g2_.TextMatrix(Ultima(), col); }
    // A stored amount, times the origin's exchange rate when converting.
    QString Convertido(const char* campo) const
    {
        // Converting multiplies by the header's Cotizacion: 10 at a rate of 350 becomes 3500.
        // Without conversion the stored text is copied as it is, with no trip through a number.
        return ConvertirMoneda ? TextoNumero(D(lin_, campo) * D(cab_, "Cotizacion")) : TT(lin_, campo);
    }

    const ClsCmnCptes& cmn_;
    ClsCmnCptes& salida_;
    const QString TC;
    const QString SucNroLetra;
    const qint64 complemento_;
    platform::ui::Grilla& g1_;
    platform::ui::Grilla& g2_;
    platform::ui::Grilla& g3_;
    adodb::Recordset* lrcs_;
    const bool Compras;
    const QString Proveedor;
    short* reparto_;
    const bool ConvertirMoneda;
    const QList<CondicionTarea>& whrTareas_;
    const QString CpteDestino;
    QString* letra_;

    adodb::Recordset cabPropia_;
    // Bound to the caller's recordset when there is one, so opening the header also hands it to
    // the caller; otherwise to the private one. The initializer reads lrcs_ and cabPropia_, so
    // both must stay declared above it.
    adodb::Recordset& cab_ = lrcs_ ? *lrcs_ : cabPropia_;
    adodb::Recordset tar_, lin_, obs_;

    // Lines that fit the target voucher. 9999 stands for no configured limit and 0 also lifts it.
    int CantLineas = 9999;
    // Whether the origin type belongs to the purchases system, looked up in the type table. It is
    // separate from Compras, which the caller passes and which chooses the tables and the key;
    // this one chooses which columns a line fills.
    bool EsCompras = false;
    // Once set it stays set for the rest of the copy, so it applies to the lines that follow as
    // well.
    bool InvierteCantidad = false;
    bool DescargaStockRemitos = false;
    bool EntregaParcialRemito = true;
    bool PideDepositoEnCptes = false;
    bool pendiente_ = false;
    int LineasCargadas = 0;
    bool PrimeraFila = false;
    // Result mode of the latest article lookup. It outlives the line on purpose: CargaArticulos
    // reads it at the next line to decide whether the last row can be used again.
    int ModoBusqueda = 0;
    // What later movements already took from the current line, and what is left. Cantidades resets
    // and fills both, and the later steps of the same line read them.
    double CantAplicada = 0;
    double CantPendiente = 0;
    QStringList cargados_;   // articles loaded from a distributed origin
};

QString Copia::Clave() const
{
    const QString tc = database::Literal(FG::FormateaClave(TC.trimmed(), 4));
    QString w = QStringLiteral(" WHERE TC = ") + tc + QStringLiteral(" AND IDCOMPROBANTE = ")
        + database::Literal(SucNroLetra);
    // A purchase is identified by the supplier's account and a sale by its complement, so the
    // complement plays no part for purchases. The result already contains WHERE, and further
    // conditions are appended with AND.
    if (Compras)
        return w + QStringLiteral(" AND CUENTA = ") + database::Literal(Proveedor);
    return w + QStringLiteral(" AND IdComplemento = ") + QString::number(complemento_);
}

QString Copia::CondicionTareas() const
{
    QString w;
    for (const CondicionTarea& c : whrTareas_) {
        // A column outside the list stops the query from being built: the exception reaches the
        // Paso around the task query. Dropping the condition silently would load tasks the caller
        // meant to leave out. The value needs no such list because it goes in as a literal.
        if (!ColumnasTareas().contains(c.Campo.trimmed(), Qt::CaseInsensitive))
            throw ErrorCopia("Condicion de tareas no valida: " + c.Campo.toStdString());
        w += QStringLiteral(" AND ") + c.Campo.trimmed().toUpper() + QStringLiteral(" = ") + database::Literal(c.Valor);
    }
    return w;
}

void Copia::Ejecuta()
{
    const QString pre = Compras ? QStringLiteral("C_") : QStringLiteral("V_");
    QString letra = letra_ ? *letra_ : QString();
    // Must be read before the header's IdReparto is written into the same variable further down.
    // The caller uses it both to ask for negated quantities, with -98, and to receive the
    // distribution number.
    InvierteCantidad = reparto_ && *reparto_ == -98;

    Paso([&] { DescargaStockRemitos = Igual(ModGlobal::Cfg(QStringLiteral("DescargaStockRemitos")).trimmed(), "SI"); });
    Paso([&] {
        adodb::Recordset rs;
        Abre(QStringLiteral("SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC=") + database::Literal(CpteDestino)
                 + QStringLiteral(" AND LETRA=") + database::Literal(letra) + QStringLiteral(" ORDER BY ID"),
             rs);
        // No row configured for this type and letter means no limit.
        if (rs.EOF())
            CantLineas = 9999;
        else
            CantLineas = static_cast<int>(ModGlobal::RedondeoPar(FG::TextoAImporte(T(rs, "CantLineas")).ADouble()));
        gDB().CierraRecordset(rs);
    });
    Paso([&] {
        EntregaParcialRemito = ModGlobal::EsVerdadero(ModGlobal::Cfg(QStringLiteral("EntregaParcialRemito")).trimmed(), true);
    });
    Paso([&] {
        // Asked of the origin type, not the target type, and needed before any line is loaded
        // because the article methods branch on it.
        EsCompras = Igual(gDB().DatosTabla(QStringLiteral("V_TA_CPTE"), TC, QStringLiteral("SISTEMA"),
                                           QStringLiteral("Codigo"), 8, QString(), true, false),
                          "COMPRAS");
    });
    pendiente_ = ModoPendiente();

    const QString clave = Clave();
    // The header comes first: the distribution number, the exchange rate, the tax condition and
    // the loan flag are all read from it while the other sources are loaded.
    Paso([&] { Abre(QStringLiteral("SELECT * FROM ") + pre + QStringLiteral("MV_CPTE  ") + clave + QStringLiteral(" ORDER BY ID "), cab_); });
    Paso([&] {
        Abre(QStringLiteral("SELECT * FROM ") + pre + QStringLiteral("MV_CPTETAREAS  ") + clave + CondicionTareas()
                 + QStringLiteral(" ORDER BY ID "),
             tar_);
    });

    // FacturaNPPreparadas wins over OrdenaPorCodigo: with both on, an NP is read by PALLETS and
    // any other type by ID, and the article order is ignored.
    const bool preparadas = Igual(ModGlobal::Cfg(QStringLiteral("FacturaNPPreparadas")).trimmed(), "SI");
    const bool porCodigo = Igual(ModGlobal::Cfg(QStringLiteral("OrdenaPorCodigo")).trimmed(), "SI");
    const bool esNP = Igual(TC.trimmed(), "NP");
    QString orden = QStringLiteral(" ORDER BY ID ");
    if (preparadas)
        orden = esNP ? QStringLiteral(" ORDER BY  PALLETS ") : QStringLiteral(" ORDER BY ID ");
    else if (porCodigo)
        orden = QStringLiteral(" ORDER BY IDARTICULO ");
    // Holds for a copy into FC from any type, but into FP only from NP. For a prepared NP the
    // clause starts with AND because it is appended to the WHERE from Clave. It drops lines whose
    // CANTIDADAFACTURAR is null or not above 0, and those with more prepared than their quantity,
    // such as 10 with 12 prepared.
    if (Igual(CpteDestino, "FC") || (Igual(CpteDestino, "FP") && Igual(TC, "NP"))) {
        if (letra.isEmpty())
            letra = QStringLiteral("A");
        if (preparadas)
            orden = esNP ? QStringLiteral(" AND ((Cantidad >= Cantidadpreparada AND CANTIDADAFACTURAR  > 0 )) ORDER BY PALLETS ")
                         : QStringLiteral(" ORDER BY ID ");
        else if (porCodigo)
            orden = QStringLiteral(" ORDER BY IDARTICULO");
        else
            orden = QStringLiteral(" ORDER BY ID ");
    }
    // Written before the lines are opened, so the caller has the letter, defaulted to A where that
    // applies, even if the operator leaves the copy later.
    if (letra_)
        *letra_ = letra;
    Paso([&] { Abre(QStringLiteral("SELECT * FROM ") + pre + QStringLiteral("MV_CPTEINSUMOS  ") + clave + orden, lin_); });
    Paso([&] {
        Abre(QStringLiteral("SELECT * FROM ") + pre + QStringLiteral("MV_CPTE_Observ  ") + clave
                 + QStringLiteral(" AND TIPO_OBS ='OC' ") + QStringLiteral(" ORDER BY ID "),
             obs_);
    });
    // Replaces the value the caller passed in. For a purchase origin the caller's variable is left
    // as it was.
    if (!EsCompras && reparto_)
        *reparto_ = static_cast<short>(ModGlobal::RedondeoPar(database::Val(T(cab_, "IdReparto"))));

    CargaTareas();
    CargaArticulos();
    CargaOtrosConceptos();

    // The header is left open on purpose: when the caller supplied the recordset, it goes on
    // reading it after the copy.
    gDB().CierraRecordset(tar_);
    gDB().CierraRecordset(lin_);
    gDB().CierraRecordset(obs_);
}

// --- task lines ---------------------------------------------------------------

void Copia::CargaTareas()
{
    Pasada(tar_, g1_, [&](int f) {
        auto pon = [&](int col, const QString& t) { g1_.SetTextMatrix(f, col, t); };
        auto monto = [&](const char* campo) {
            return ConvertirMoneda ? Monto(TextoNumero(D(tar_, campo) * D(cab_, "Cotizacion"))) : Monto(TT(tar_, campo));
        };
        // Each cell is its own step, so the operator can skip one unreadable field and still get
        // the rest of the task.
        Paso([&] { pon(ColSrv::Codigo, TT(tar_, "IDTAREA")); });
        Paso([&] { pon(ColSrv::CodigoOriginal, TT(tar_, "IDTAREA")); });
        Paso([&] { pon(ColSrv::Descripcion, TT(tar_, "Descripcion")); });
        Paso([&] {
            const QString horas = TT(tar_, "Horas");
            // Raised as a step failure, so the operator sees it. Skipping leaves the quantity cell
            // alone and the amounts below are still copied.
            if (!FG::EsNumerico(horas))
                throw ErrorCopia("Las horas de la tarea no son un numero.");
            int h = 0, m = 0;
            pon(ColSrv::Cantidad, ModGlobal::MinutosAHora(D(horas), h, m, false));
        });
        Paso([&] { pon(ColSrv::Importe, monto("ValorHora")); });
        Paso([&] { pon(ColSrv::ImporteSinIVA, monto("valorHora_S_Iva")); });
        Paso([&] { pon(ColSrv::Total, monto("Total")); });
        // The cells below are filled for sales tasks only; for a purchase the row is complete
        // here.
        if (Compras)
            return;
        pon(ColSrv::AuxObservAdic, TT(tar_, "descripcionadicional"));
        pon(ColSrv::AuxFechaInicio, TT(tar_, "FechaEstInicio"));
        pon(ColSrv::AuxFechaFin, TT(tar_, "FechaEstFin"));
        pon(ColSrv::AuxIdTecnico, TT(tar_, "IdTecnico"));
        pon(ColSrv::AuxFechaREALInicio, TT(tar_, "FechaREALInicio"));
        pon(ColSrv::AuxFechaREALFin, TT(tar_, "FechaREALFin"));
        pon(ColSrv::Prioridad, TextoNumero(database::Val(TT(tar_, "Prioridad"))));
        // The user's number: the number the field begins with (0 for a name).
        pon(ColSrv::Usuario, TextoNumero(database::Val(TT(tar_, "Usuario"))));
        pon(ColSrv::AuxFhPresentacion, T(tar_, "FHPRESENTACION"));
        pon(ColSrv::AuxFhEmision, T(tar_, "FHEMISION"));
        pon(ColSrv::AuxNroExp, T(tar_, "NROEXP"));
        pon(ColSrv::AuxFhEntrega, T(tar_, "FhEntrega"));
    });
}

// --- article lines ------------------------------------------------------------

void Copia::CargaArticulos()
{
    // An origin without lines changes neither the grid nor the NPP_ members, which keep what an
    // earlier copy put there.
    if (lin_.State() != adodb::adStateOpen || lin_.EOF())
        return;
    LineasCargadas = 0;
    PrimeraFila = true;

    const long filas = lin_.RecordCount();
    // Only an NP going to FC or FP with more lines than fit gets the warning. It blocks nothing:
    // the load below simply stops at the limit. Setting the two NPP_ members also records that
    // this order is being invoiced in parts.
    if (Igual(TC, "NP") && (Igual(CpteDestino, "FC") || Igual(CpteDestino, "FP")) && filas > CantLineas
        && CantLineas != 9999 && CantLineas != 0) {
        salida_.NPP_Cliente = T(cab_, "Cuenta");
        salida_.NPP_IDCpte = T(cab_, "IdComprobante");
        // Rounds up: 25 lines at 10 per sheet is 2 full sheets plus one for the remaining 5, so 3.
        const long hojas = filas / CantLineas + (filas % CantLineas ? 1 : 0);
        platform::ui::MsgBox(QStringLiteral("Recuerde que para facturar este pedido completo necesita ")
                                 + QString::number(hojas) + QStringLiteral(" Hojas (El sistema tiene configurado ")
                                 + QString::number(CantLineas) + QStringLiteral(" por hoja)"),
                             platform::ui::vbInformation, QStringLiteral("Aviso al operador"));
    } else {
        // Cleared so that a previous order copied in parts does not influence the line filter
        // below.
        salida_.NPP_Cliente.clear();
        salida_.NPP_IDCpte.clear();
    }

    for (; !lin_.EOF(); lin_.MoveNext()) {
        const QVariant recepcion = lin_.Value(QStringLiteral("RECEPCION"));
        // Lines marked -999 in RECEPCION are passed over only while an order is being copied in
        // parts, which the non-empty NPP_Cliente tells. In any other copy the mark has no effect.
        if (!recepcion.isNull() && recepcion.toDouble() == -999 && !salida_.NPP_Cliente.isEmpty())
            continue;
        // The previous line ended in mode 2. If BuscaYColumnas dropped it, its row is still empty
        // and is filled now instead of leaving a gap. If it was kept, the row has a code and
        // Cantidades adds a new one.
        if (ModoBusqueda == 2)
            PrimeraFila = true;
        if (PrimeraFila) {
            PrimeraFila = false;
        } else {
            // Checked before the row is added, so a skipped article leaves no empty row behind and
            // does not count towards the limit. The line that takes the first row is not checked.
            if (pendiente_ && cmn_.ExisteEnGrid(&g2_, TT(lin_, "Idarticulo")))
                continue;
            g2_.SetRows(g2_.Rows() + 1);
        }
        ++LineasCargadas;
        // The counter has already been raised for this line, so a limit of 10 lets ten lines in
        // and stops at the eleventh.
        if (LineasCargadas > CantLineas && CantLineas > 0)
            break;
        CargaLineaArticulo();
    }
    g2_.SetRows(g2_.Rows() + 1);
}

void Copia::CargaLineaArticulo()
{
    Paso([&] { PideDepositoEnCptes = Igual(ModGlobal::Cfg(QStringLiteral("PideDepositoEnCptes")).trimmed(), "SI"); });
    // Starts true, so a step the operator chooses to skip does not drop the line; only a method
    // that returns false does. The order matters: the columns need the quantities, and the totals
    // need the cells those columns wrote.
    bool sigue = true;
    Paso([&] { sigue = Cantidades(); });
    if (!sigue)
        return;
    Paso([&] { sigue = BuscaYColumnas(); });
    if (!sigue)
        return;
    Paso([&] { LotesEImpuestos(); });
}

bool Copia::Cantidades()
{
    const QVariant rep = cab_.Value(QStringLiteral("IdReparto"));
    // In the header, -1 marks a distributed origin and 0 is a separate case with its own rule
    // below. A null is neither.
    const bool distribuido = !rep.isNull() && D(FG::ValorTexto(rep)) == -1;
    const bool repartoCero = !rep.isNull() && D(FG::ValorTexto(rep)) == 0;
    const QString articulo = TT(lin_, "Idarticulo");

    if (distribuido) {
        // A distributed origin's pending quantity is looked up by article, not by line, so a
        // second line of the same article would bring it in twice. Its row was already added and
        // is taken away again.
        for (const QString& e : cargados_) {
            if (Igual(e.trimmed(), articulo)) {
                g2_.SetRows(g2_.Rows() - 1);
                return false;
            }
        }
        cargados_ << articulo;
    }
    // Protects a row that is already filled, which happens when the grid came in without an empty
    // last row or when the previous line was kept in mode 2.
    if (!g2_.TextMatrix(Ultima(), ColArt::Codigo).trimmed().isEmpty())
        g2_.SetRows(g2_.Rows() + 1);

    // Both stay 0 when no branch below applies, as for purchases or a sales origin with a null
    // IdReparto of a type not named below. The whole stored quantity is then copied.
    CantAplicada = 0;
    CantPendiente = 0;
    const double cantidad = D(lin_, "Cantidad");
    const bool preparadaNula = Nulo(lin_, "Cantidadpreparada");
    const double preparada = D(lin_, "Cantidadpreparada");
    auto limita = [&] {
        // The article may have more pending than this line holds. With 10 on the line and 12
        // pending it becomes 10, so the applied part is 0 and not -2.
        if (CantPendiente > cantidad)
            CantPendiente = cantidad;
    };
    const QString tc = TC.trimmed();

    // An RM or NP comes here only with partial delivery on and DescargaStockRemitos off. Otherwise
    // it falls through to the last branch, together with the types not named here.
    if (!Compras && (Igual(tc, "RM") || Igual(tc, "NP")) && EntregaParcialRemito && !DescargaStockRemitos) {
        if (distribuido) {
            double aplicado = 0;
            CantPendiente = cmn_.CantRepartoPend(TC, SucNroLetra, T(lin_, "Idarticulo"), &aplicado);
            // A negative RM line with nothing pending is taken whole: -5 stays -5 with 0 applied.
            // CantRepartoPend never returns less than 0, so it could not report such a line as
            // pending.
            if (Igual(TC, "RM") && cantidad < 0 && CantPendiente == 0) {
                CantAplicada = 0;
                CantPendiente = cantidad;
            } else if (pendiente_) {
                // In pending mode the applied part is what stock movements report, and the pending
                // part is not cut down to this line, because it stands for the article.
                CantAplicada = aplicado;
            } else {
                limita();
                CantAplicada = cantidad - CantPendiente;
            }
        } else {
            // What later vouchers took from this line of this origin; a line
            // nothing was taken from yet has no row.
            adodb::Recordset rs;
            Abre(QStringLiteral("SELECT CantidadAplicada FROM VT_V_MV_INSUMOS_APLICACION WHERE TCO_ORIGEN = ")
                     + database::Literal(FG::FormateaClave(tc, 4)) + QStringLiteral(" AND IDCOMPROBANTEORIGEN = ")
                     + database::Literal(SucNroLetra) + QStringLiteral(" AND IDARTICULO = ")
                     + database::Literal(FG::FormateaClave(articulo, 25)),
                 rs);
            // Only the applied part is set here. Outside pending mode the row gets the stored
            // quantity less this: 10 with 4 applied leaves 6.
            CantAplicada = rs.EOF() ? 0 : FG::TextoAImporte(T(rs, "CantidadAplicada")).ADouble();
            gDB().CierraRecordset(rs);
        }
    } else if (!Compras && (Igual(tc, "FP") || Igual(tc, "FC"))) {
        if (distribuido) {
            CantPendiente = cmn_.CantRepartoPend(TC, SucNroLetra, T(lin_, "Idarticulo"));
            limita();
            CantAplicada = cantidad - CantPendiente;
        } else {
            // An FP or FC that is not distributed is copied whole, whatever was prepared or
            // applied.
            CantPendiente = cantidad;
            CantAplicada = 0;
        }
    } else if (!Compras) {
        if (distribuido && !DescargaStockRemitos) {
            // The pending quantity is limited by the line's, as for the other
            // distributed origins, so the applied part is never negative.
            CantPendiente = cmn_.CantRepartoPend(TC, SucNroLetra, T(lin_, "Idarticulo"));
            limita();
            CantAplicada = cantidad - CantPendiente;
        } else if (distribuido && Igual(TC, "PR")) {
            // Reached by a distributed PR when DescargaStockRemitos is on: the prepared quantity
            // counts as applied. With 10 on the line and 4 prepared, 6 are pending; a null means
            // nothing was prepared yet.
            if (preparadaNula) {
                CantPendiente = cantidad;
                CantAplicada = 0;
            } else {
                CantPendiente = cantidad - preparada;
                limita();
                CantAplicada = preparada;
            }
        } else if (repartoCero) {
            // Here IdReparto is 0 and the line's own columns decide, with no lookup of stock
            // movements.
            if (preparadaNula) {
                CantPendiente = cantidad;
                CantAplicada = 0;
            } else if (FG::TextoAImporte(T(lin_, "CANTIDADAFACTURAR")).ADouble() > 0) {
                // Applied is chosen so that the later subtraction gives back CANTIDADAFACTURAR.
                // With quantity 10, 7 prepared and 5 to invoice, 5 count as applied and the row
                // gets 10 - 5 = 5, while 3 are pending. The two parts need not add up to the
                // line's quantity.
                CantAplicada = cantidad - D(lin_, "CANTIDADAFACTURAR");
                CantPendiente = cantidad - preparada;
            } else {
                CantPendiente = cantidad - preparada;
                limita();
                CantAplicada = preparada;
            }
        }
    }
    return true;
}

bool Copia::BuscaYColumnas()
{
    ModoBusqueda = 1;
    const QString codigo = FG::FormateaClave(TT(lin_, "Idarticulo"), 25);
    auto busca = [&](adodb::Recordset& rs, int& modo) {
        // Fresh locals for each lookup: whatever the search writes into them is discarded, so only
        // the recordset and the mode come back and the key stays intact for the second lookup.
        QString c = codigo, desc, udBase, lote;
        bool porBarra = false;
        double cant = 0;
        Importe imp;
        return ModGlobal::BuscaArticulo(c, rs, true, porBarra, desc, QString(), udBase, QString(), cant, imp, lote,
                                        QString(), modo);
    };
    {
        adodb::Recordset rs;
        // This first lookup is made only for its mode; its recordset is closed before the row is
        // touched.
        const bool encontrado = busca(rs, ModoBusqueda);
        gDB().CierraRecordset(rs);
        // A mode 2 article is carried over only to FP or NCFP. For other targets the line is
        // dropped and taken off the count, so it uses up none of the target's lines. An article
        // that is not found is not dropped: its line is still copied from the stored columns.
        if (encontrado && ModoBusqueda == 2 && !Igual(CpteDestino, "FP") && !Igual(CpteDestino, "NCFP")) {
            if (LineasCargadas != 0)
                --LineasCargadas;
            return false;
        }
    }

    Pon(ColArt::Codigo, TT(lin_, "Idarticulo"));
    Pon(ColArt::Descripcion, TT(lin_, "Descripcion"));
    Pon(ColArt::UD, TT(lin_, "IdUnidad"));
    Pon(ColArt::UnidadOculta, TT(lin_, "IdUnidad"));
    Pon(ColArt::AuxSecuenciaOrigen, TT(lin_, "Secuencia"));

    const double cantidad = D(lin_, "Cantidad");
    // An RM turned into a credit note gives the goods back, so its quantities change sign even
    // when the caller did not ask for it.
    if (Igual(TC, "RM") && (Igual(CpteDestino, "NC") || Igual(CpteDestino, "NCFP")))
        InvierteCantidad = true;
    // Inversion takes precedence over pending mode. With 10 on the line and 4 applied,
    // CantAplicada becomes -4 and the cell gets -10 + 4 = -6: the remaining 6, negated.
    if (InvierteCantidad) {
        CantAplicada = -CantAplicada;
        Pon(ColArt::Cantidad, TextoNumero(-cantidad - CantAplicada));
    } else if (pendiente_) {
        Pon(ColArt::Cantidad, TextoNumero(CantPendiente));
    } else {
        Pon(ColArt::Cantidad, TextoNumero(cantidad - CantAplicada));
    }
    // More applied than stored would leave a negative rest, as 10 - 12 = -2, and is shown as 0.
    // Negative values are kept only when inverting, or for an RM line that was itself negative and
    // has nothing applied.
    if (!InvierteCantidad && FG::TextoAImporte(Celda(ColArt::Cantidad)) < Importe()
        && !(Igual(TC, "RM") && cantidad < 0 && CantAplicada == 0))
        Pon(ColArt::Cantidad, QStringLiteral("0"));
    Pon(ColArt::UDEquiv, TT(lin_, "IdUnidadBase"));
    Pon(ColArt::CantEquiv, pendiente_ ? TextoNumero(CantPendiente) : TT(lin_, "CantidadUD"));

    Pon(ColArt::Importe, Convertido("Importe"));
    // Only a line explicitly stored as not exempt qualifies; a null Exento does not. For a buyer
    // whose condition calls for letter B the same price is also kept as the price with tax.
    if (!Nulo(lin_, "Exento") && !Verdadero(lin_, "Exento")) {
        const QString letra = ast::LetraDeVenta(T(cab_, "CondicionIva"));
        if (letra == QLatin1String("B"))
            Pon(ColArt::AuxPrecioConIVA, Convertido("Importe"));
    }
    if (!EsCompras) {
        Pon(ColArt::PorcDto, TT(lin_, "PorcDto"));
        Pon(ColArt::Lista, TT(lin_, "IdLista"));
        // On loan only when the header says 1 (a true bit); "2" and any other
        // value are not.
        const QVariant comodato = cab_.Value(QStringLiteral("EnComodato"));
        const bool enComodato = comodato.typeId() == QMetaType::Bool ? comodato.toBool()
                                                                     : T(cab_, "EnComodato").trimmed() == QLatin1String("1");
        Pon(ColArt::EnComodato, enComodato ? QStringLiteral("1") : QStringLiteral("0"));
        if (PideDepositoEnCptes)
            Pon(ColArt::Deposito, TT(lin_, "IdDeposito"));
    }

    adodb::Recordset art;
    // A separate mode variable, so this second search does not disturb ModoBusqueda, which the
    // next line still needs. The recordset stays open for Atributos, which closes it.
    int modo = 1;
    const bool encontrado = busca(art, modo);
    if (encontrado) {
        const auto& c = startup::ctx();
        Pon(ColArt::AuxPideSerie, Bandera(Verdadero(art, "UsaSerie")));
        Pon(ColArt::AuxPideLote, Bandera(Verdadero(art, "UsaLote")));
        // With automatic lot assignment on, the lot flag is set whatever the article says, so this
        // must come after the article's own flag.
        if (c.gAsignacionAutomaticaLoteING || c.gAsignacionAutomaticaLoteINGOP)
            Pon(ColArt::AuxPideLote, QStringLiteral("-1"));
        Pon(ColArt::Perecedero, Bandera(Verdadero(art, "Perecedero")));
        // Starting values; Atributos may replace the coefficient with the one stored on the line.
        Pon(ColArt::AuxCoeficiente, QStringLiteral("1"));
        Pon(ColArt::AuxTipoCoeficiente, QStringLiteral("*"));
        Pon(ColArt::PideTalle, Bandera(Verdadero(art, "UsaTalle")));
    }
    Atributos(art, encontrado);
    return true;
}

void Copia::Atributos(adodb::Recordset& art, bool encontrado)
{
    if (encontrado) {
        Pon(ColArt::PideEquivalencia, Bandera(Verdadero(art, "PIDEEQUIVALENCIA")));
        Pon(ColArt::Pesable, Bandera(Verdadero(art, "Pesable")));
        Pon(ColArt::Presentacion, TT(art, "Presentacion"));
        Pon(ColArt::CodigoBarra, TT(art, "CodigoBarra"));
        Pon(ColArt::TipoArticulo, gDB().DatosTabla(QStringLiteral("V_TA_TipoArticulo"), T(art, "idTipo"),
                                                   QStringLiteral("Descripcion"), QStringLiteral("IdTipo"), 8,
                                                   QString(), true, false));
        Pon(ColArt::CuentaContable, TT(art, "cuentacontable"));
        Pon(ColArt::AuxTasaIVA, T(art, "TasaIVA"));
        // An article without a rate of its own falls back to the general one. A rate stored on a
        // sales line can still replace it in LotesEImpuestos.
        if (D(Celda(ColArt::AuxTasaIVA)) == 0)
            Pon(ColArt::AuxTasaIVA, TextoNumero(cmn_.AlicuotaIVA()));
    }
    gDB().CierraRecordset(art);

    if (EsCompras) {
        // A null factor means 1. A stored factor is used only when both units are present and
        // differ; if they are the same, the coefficient set from the article stays.
        if (Nulo(lin_, "Equiv_UDBase"))
            Pon(ColArt::AuxCoeficiente, QStringLiteral("1"));
        else if (!Nulo(lin_, "IdUnidadBase") && !Nulo(lin_, "IdUnidad")
                 && !Igual(TT(lin_, "IdUnidadBase"), TT(lin_, "IdUnidad")))
            Pon(ColArt::AuxCoeficiente, TT(lin_, "Equiv_UDBase"));
        Pon(ColArt::UnidadBase, Nulo(lin_, "IdUnidadBase") ? Celda(ColArt::UD) : TT(lin_, "IdUnidadBase"));
    } else {
        // A sales line keeps its coefficient in Equiv_UDBase and its quantity
        // in the base unit in CantidadUD (two boxes of 12: 12 and 24): the
        // copy sells and moves the same goods as the line it copies.
        vouchers::RestauraUnidades(g2_, Ultima(), T(lin_, "IdUnidadBase"), D(lin_, "Equiv_UDBase"),
                                   D(lin_, "CantidadUD"), D(lin_, "Cantidad"));
    }
    // The line's own presentation replaces the article's written above, so this must stay after
    // it.
    if (!Nulo(lin_, "Presentacion"))
        Pon(ColArt::Presentacion, TT(lin_, "Presentacion"));

    // Every amount is multiplied by the header's rate, and the method ends here: the price list
    // check below works with unconverted amounts only.
    if (ConvertirMoneda) {
        const double cot = D(cab_, "Cotizacion");
        Pon(ColArt::Costo, TextoNumero(D(lin_, "Costo") * cot));
        Pon(ColArt::AuxPrecioSinIVA, TextoNumero(D(lin_, "Importe_S_IVA") * cot));
        Pon(ColArt::Impuestos, TextoNumero(D(lin_, "Impuestos") * cot));
        Pon(ColArt::ITC, TextoNumero(FG::TextoAImporte(T(lin_, "iTC")).ADouble() * cot));
        Pon(ColArt::Total, TextoNumero(D(lin_, "Total") * cot));
        return;
    }
    Pon(ColArt::Costo, TT(lin_, "Costo"));
    Pon(ColArt::AuxPrecioSinIVA, TT(lin_, "Importe_S_IVA"));
    Pon(ColArt::Impuestos, TT(lin_, "Impuestos"));
    Pon(ColArt::ITC, TT(lin_, "iTC"));
    Pon(ColArt::Total, TT(lin_, "Total"));
    // A purchase, or a sale line without a price list, has no list to ask about and keeps the
    // amounts just written.
    if (EsCompras || Nulo(lin_, "IdLista"))
        return;

    adodb::Recordset rs;
    Abre(QStringLiteral("SELECT CONIVA FROM  VT_MA_PRECIOS_ARTICULOS WHERE IDARTICULO = ")
             + database::Literal(T(lin_, "Idarticulo")) + QStringLiteral(" AND IDLISTA = ")
             + database::Literal(FG::FormateaClave(T(lin_, "IdLista"), 4)) + QStringLiteral(" AND TIPOLISTA = 'V'"),
         rs);
    // An article missing from the list counts as a list without tax, which also ends the
    // adjustment below.
    Pon(ColArt::AuxListaConIVA, rs.EOF() ? QStringLiteral("0") : Bandera(Verdadero(rs, "CONIVA")));
    gDB().CierraRecordset(rs);

    // A credit note made from an invoice keeps the invoice's amounts.
    if (Igual(CpteDestino.trimmed(), "NC") && Igual(TC.trimmed(), "FC"))
        return;
    if (Celda(ColArt::AuxListaConIVA) != QLatin1String("-1"))
        return;
    if (Nulo(lin_, "Importe_S_IVA") || Nulo(lin_, "Importe") || Nulo(lin_, "TotalFinal") || Nulo(lin_, "Total"))
        return;
    // The adjustment is only for lines where the price with and without tax were stored equal. If
    // they differ, the stored pair is kept.
    if (FG::TextoAImporte(T(lin_, "Importe_S_IVA")) != FG::TextoAImporte(T(lin_, "Importe")))
        return;
    // Compared by absolute value, so a negative line is handled like a positive one. Example: both
    // unit prices 100, quantity 2, Total 200 and TotalFinal 242. The row's total becomes 242 and
    // its unit price 242 / 2 = 121.
    const double totalFinal = D(lin_, "TotalFinal");
    if (!(std::fabs(totalFinal) > std::fabs(D(lin_, "Total"))))
        return;
    Pon(ColArt::Total, TT(lin_, "TotalFinal"));
    // A line of no quantity has no unit price to work out: it keeps the stored one.
    const double cantidad = D(lin_, "Cantidad");
    if (cantidad != 0)
        Pon(ColArt::Importe, Monto(TextoNumero(totalFinal / cantidad)));
}

void Copia::LotesEImpuestos()
{
    // An NP passes on no lot or serial data, so those cells stay as they are for the operator to
    // fill.
    if (!Igual(TC.trimmed(), "NP")) {
        Pon(ColArt::AuxNroLote, TT(lin_, "Nro_Lote"));
        Pon(ColArt::AuxNroSerie, TT(lin_, "Nro_Serie"));
        Pon(ColArt::LoteAduana, TT(lin_, "ControladoPor"));
        Pon(ColArt::LoteOrigen, TT(lin_, "IdOrigen"));
    }
    Pon(ColArt::AuxEsExento, Bandera(Verdadero(lin_, "Exento")));

    // Reads back the cells written by the earlier steps, so Cantidad, Total, Impuestos and ITC
    // must all be in place. Taxes and ITC are per unit: a total of 200 for 2 units with 3 of taxes
    // and 1 of ITC shows 200 + 6 + 2 = 208.
    auto totalConImpuestos = [&] {
        const double q = D(Celda(ColArt::Cantidad));
        const double parcial = D(TextoNumero(A(Celda(ColArt::Total)) + q * A(Celda(ColArt::Impuestos))));
        Pon(ColArt::TotalMostrado, TextoNumero(parcial + q * A(Celda(ColArt::ITC))));
    };
    if (!EsCompras) {
        // A rate above 0 stored on the line wins over the article's. A zero leaves the rate
        // Atributos chose.
        if (FG::TextoAImporte(TT(lin_, "AlicIVA")) > Importe())
            Pon(ColArt::AuxTasaIVA, TT(lin_, "AlicIVA"));
        totalConImpuestos();
    } else {
        if (!Nulo(lin_, "Precio_Lista"))
            Pon(ColArt::PrecioLista, ConvertirMoneda ? TextoNumero(D(lin_, "Precio_Lista") * D(cab_, "Cotizacion"))
                                                     : T(lin_, "Precio_Lista"));
        totalConImpuestos();
        Pon(ColArt::CodigoArtProveedor, TT(lin_, "CodigoArtProveedor"));
    }

    Pon(ColArt::AuxRestoPorAplicar,
        pendiente_ ? TextoNumero(CantPendiente) : TextoNumero(D(lin_, "Cantidad") - CantAplicada));
    // Ties the row to its origin voucher, next to the origin line number that BuscaYColumnas
    // stored.
    Pon(ColArt::IdCpteCopiado, SucNroLetra);

    int agrupada = 0;
    if (!EsCompras && startup::ctx().gMaderera) {
        // Must run before the grouping, which compares the thickness, width and price per unit
        // cells that are filled here.
        Madera();
        agrupada = AgrupaLineaRepetida();
    }
    // When the line was folded, its own row no longer exists, so the reference quantities go to
    // the row that absorbed it.
    CantidadesReferencia(agrupada ? agrupada : Ultima(), agrupada != 0);
}

void Copia::Madera()
{
    QString medidas = gDB().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), T(lin_, "Idarticulo"),
                                       QStringLiteral("PIDEMEDIDAS"), QStringLiteral("IDARTICULO"), 8, QString(), true,
                                       false)
                          .trimmed();
    if (medidas.isEmpty())
        medidas = QStringLiteral("FALSO");
    const bool pide = ModGlobal::EsVerdadero(medidas, true);
    Pon(ColArt::PideMedidas, pide ? QStringLiteral("1") : QStringLiteral("0"));
    auto blanco = [&](int col) {
        // Draws the cell's text in white without erasing it. This also moves the grid's current
        // cell, which is why CantidadesReferencia selects its row again later.
        g2_.SetCol(col);
        g2_.SetRow(Ultima());
        g2_.SetCellForeColor(QColor(255, 255, 255));
    };
    if (pide) {
        Pon(ColArt::Espesor, TT(lin_, "ESPESOR"));
        Pon(ColArt::Ancho, TT(lin_, "Ancho"));
        // For the unit configured in gMadTiras the stored factor is the length. For any other unit
        // the factor is no length, so the cell is only painted.
        if (Igual(Celda(ColArt::UD), startup::ctx().gMadTiras.trimmed()))
            Pon(ColArt::Largo, TT(lin_, "Equiv_UDBase"));
        else
            blanco(ColArt::Largo);
    } else {
        blanco(ColArt::Espesor);
        blanco(ColArt::Ancho);
        blanco(ColArt::Largo);
    }
    Pon(ColArt::UDPrecio, TT(lin_, "Ud_Pr"));
    Pon(ColArt::ImportePorUD, ConvertirMoneda ? TextoNumero(D(lin_, "Importe_Ud") * D(cab_, "Cotizacion"))
                                              : TT(lin_, "Importe_Ud"));
}

// A repeated lumber line (same article, unit, thickness, width and price per
// price unit) folds into the first earlier row that has it: quantities and
// totals add up, length and unit price become averages weighted by quantity.
int Copia::AgrupaLineaRepetida()
{
    const int n = Ultima();
    // The row before the new one, so the line is never compared with itself.
    const int hasta = g2_.Rows() - 2;
    auto c = [&](int fila, int col) { return g2_.TextMatrix(fila, col).trimmed(); };
    // Lines with the code "*" are never merged, even when every compared cell matches.
    if (c(n, ColArt::Codigo) == QLatin1String("*"))
        return 0;
    // Row 0 is not searched, which leaves 0 free as the answer for no match.
    int i = 1;
    for (; i <= hasta; ++i) {
        if (Igual(c(i, ColArt::Codigo), c(n, ColArt::Codigo)) && Igual(c(i, ColArt::UD), c(n, ColArt::UD))
            && Igual(c(i, ColArt::Espesor), c(n, ColArt::Espesor)) && Igual(c(i, ColArt::Ancho), c(n, ColArt::Ancho))
            && Igual(c(i, ColArt::ImportePorUD), c(n, ColArt::ImportePorUD)))
            break;
    }
    if (i > hasta)
        return 0;

    auto txt = [&](int fila, int col) { return g2_.TextMatrix(fila, col); };
    // Quantities are taken before any cell changes, because the averages need both original values
    // while row i is being overwritten.
    const double qi = FG::TextoADoble(txt(i, ColArt::Cantidad));
    const double qn = FG::TextoADoble(txt(n, ColArt::Cantidad));
    const Importe qiI = FG::TextoAImporte(txt(i, ColArt::Cantidad));
    const Importe qnI = FG::TextoAImporte(txt(n, ColArt::Cantidad));
    const Importe sumaQ = qiI + qnI;
    // Two lines whose quantities cancel out have no average: the row keeps
    // its own length, price, cost and taxes.
    const bool promedia = sumaQ != Importe();
    // The average of a per-unit amount column, weighted by quantity.
    auto promedio = [&](int col) {
        // Two units at 100 and four at 130 give (200 + 520) / 6 = 120. It divides by the summed
        // quantity, so it may be called only when promedia is true.
        const Importe p = FG::TextoAImporte(txt(i, col)) * qiI + FG::TextoAImporte(txt(n, col)) * qnI;
        return Importe::DeDouble(p.ADouble() / sumaQ.ADouble());
    };

    if (promedia) {
        const double li = FG::TextoADoble(txt(i, ColArt::Largo));
        const double ln = FG::TextoADoble(txt(n, ColArt::Largo));
        // Two pieces of length 3 and four of length 6 give (6 + 24) / 6 = 5.
        const double largo = FG::TextoADoble(TextoNumero(li * qi + ln * qn)) / (qi + qn);
        g2_.SetTextMatrix(i, ColArt::Largo, TextoNumero(largo));
    }
    // Copied after the average is written, so both length cells hold the merged value.
    g2_.SetTextMatrix(i, ColArt::LargoAnt, TextoImporte(FG::TextoAImporte(txt(i, ColArt::Largo))));
    g2_.SetTextMatrix(i, ColArt::CantEquiv,
                      TextoImporte(FG::TextoAImporte(txt(n, ColArt::CantEquiv)) + FG::TextoAImporte(txt(i, ColArt::CantEquiv))));
    // Totals are added, not averaged, and this happens even when the quantities cancel out.
    const Importe total = FG::TextoAImporte(txt(i, ColArt::Total)) + FG::TextoAImporte(txt(n, ColArt::Total));
    const double totalMostrado = D(txt(i, ColArt::TotalMostrado)) + D(txt(n, ColArt::TotalMostrado));
    if (promedia) {
        const Importe precio = promedio(ColArt::Importe);
        const Importe costo = promedio(ColArt::Costo);
        const Importe impuestos = promedio(ColArt::Impuestos);
        const Importe itc = promedio(ColArt::ITC);
        g2_.SetTextMatrix(i, ColArt::Importe, TextoImporte(precio));
        g2_.SetTextMatrix(i, ColArt::AuxPrecioSinIVA, TextoImporte(precio));
        g2_.SetTextMatrix(i, ColArt::Costo, TextoImporte(costo));
        g2_.SetTextMatrix(i, ColArt::Impuestos, TextoImporte(impuestos));
        g2_.SetTextMatrix(i, ColArt::ITC, TextoImporte(itc));
    }
    g2_.SetTextMatrix(i, ColArt::Cantidad, TextoImporte(sumaQ));
    g2_.SetTextMatrix(i, ColArt::Total, TextoImporte(total));
    g2_.SetTextMatrix(i, ColArt::TotalMostrado, TextoNumero(totalMostrado));
    // The new line is always the last row, so dropping it cannot shift row i, and the index
    // returned stays valid.
    g2_.SetRows(g2_.Rows() - 1);
    return i;
}

// The line's quantities in the three reference units: the stored ones, then
// worked out again from the row's quantity and unit. A line folded into an
// earlier row adds its stored quantities to that row's.
void Copia::CantidadesReferencia(int fila, bool agrupada)
{
    const struct {
        int col;
        const char* campo;
    } refs[] = {{ColArt::CantidadBultos, "CANT_BL"}, {ColArt::CantidadKG, "CANT_KG"}, {ColArt::CantidadM3, "CANT_M3"}};
    for (const auto& r : refs) {
        // The earlier row already holds its own reference quantities, so the stored ones are added
        // to them: 3 in the cell and 2 on the line make 5.
        if (agrupada)
            g2_.SetTextMatrix(fila, r.col, TextoNumero(D(g2_.TextMatrix(fila, r.col)) + D(lin_, r.campo)));
        else
            g2_.SetTextMatrix(fila, r.col, T(lin_, r.campo));
    }
    // The calculation receives only the grid, so the row to work on must be made the current one
    // first. After a merge that is the earlier row, not the last.
    g2_.SetRow(fila);
    stock::Stock().CalculaCantidadesUnidadesReferencia(g2_);
}

// --- other concepts -----------------------------------------------------------

void Copia::CargaOtrosConceptos()
{
    // Text and amounts are separate steps, so skipping one bad amount keeps the concept's
    // description. As with the tasks, amounts are converted at the header's rate before they are
    // formatted.
    Pasada(obs_, g3_, [&](int f) {
        auto monto = [&](const char* campo) {
            return ConvertirMoneda ? Monto(TextoNumero(D(obs_, campo) * D(cab_, "Cotizacion"))) : Monto(TT(obs_, campo));
        };
        Paso([&] { g3_.SetTextMatrix(f, ColOC::Detalle, TT(obs_, "Observacion")); });
        Paso([&] { g3_.SetTextMatrix(f, ColOC::Importe, monto("Importe")); });
        Paso([&] { g3_.SetTextMatrix(f, ColOC::ImporteSinIva, monto("Importe_S_IVA")); });
    });
}

}  // namespace

void ClsCmnCptes::AsignarDatosComprobante(const QString& TC, const QString& SucNroLetra, const QString& IdComplemento,
                                          platform::ui::Grilla& MSFlexGrid1, platform::ui::Grilla& MSFlexGrid2,
                                          platform::ui::Grilla& MSFlexGrid3, bool /*Inicializar*/,
                                          adodb::Recordset* LrcsCpte, bool Compras, const QString& Proveedor,
                                          short* IdRepartoRM, bool ConvertirMoneda,
                                          const QList<CondicionTarea>& WhrTareas, const QString& CpteDestino,
                                          QString* LetraDestino)
{
    qint64 complemento = 0;
    if (!Compras) {
        // Checked before anything is opened, so an invalid complement leaves the grids and the
        // caller's variables untouched. It goes into the SQL as a bare number, which is why only a
        // whole number is accepted. Purchases skip this, since their key uses the supplier.
        const auto c = Complemento(IdComplemento);
        if (!c) {
            platform::ui::MsgBox(QStringLiteral("El complemento del comprobante a copiar no es valido: ")
                                     + IdComplemento.trimmed(),
                                 platform::ui::vbExclamation, QStringLiteral("Aviso al operador"));
            return;
        }
        complemento = *c;
    }
    // The same object is passed twice: as a constant one for its lookups and as a writable one for
    // the NPP_ results.
    Copia copia(*this, *this, TC, SucNroLetra, complemento, MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, LrcsCpte, Compras,
                Proveedor, IdRepartoRM, ConvertirMoneda, WhrTareas, CpteDestino, LetraDestino);
    // Only the operator's choice to leave ends here, and it stops the passes not yet done. Step
    // failures were already settled inside Paso.
    try {
        copia.Ejecuta();
    } catch (const CopiaAbandonada&) {
        // The grids keep what was written; the header is not handed back.
        if (LrcsCpte)
            LrcsCpte->Close();
    }
}

double ClsCmnCptes::CantRepartoPend(const QString& TC, const QString& SucNroLetra, const QString& Idarticulo,
                                    double* Aplicado) const
{
    const QString clave = QStringLiteral("(TC = ") + database::Literal(TC) + QStringLiteral(") AND IDCOMPROBANTE = ")
        + database::Literal(SucNroLetra.trimmed()) + QStringLiteral(" AND IDARTICULO = ")
        + database::Literal(FG::FormateaClave(Idarticulo.trimmed(), 25));
    adodb::Recordset rs;
    Abre(QStringLiteral("SELECT * FROM VT_V_MV_CPTEINSUMOS_CONS2  with(nolock)  WHERE ") + clave, rs);
    // Only the first record found for the article counts as the line's quantity. The same
    // recordset is then opened again for the movements.
    const double linea = rs.EOF() ? 0 : D(rs, "Cantidad");
    Abre(QStringLiteral("SELECT SUM(CANTIDAD) AS CANTIDAD FROM VT_V_MV_Stock_Cons WHERE ") + clave, rs);
    const double movido = rs.EOF() ? 0 : D(rs, "CANTIDAD");
    gDB().CierraRecordset(rs);
    if (Aplicado)
        *Aplicado = movido;
    // Never below 0: 10 on the line with 4 moved leaves 6, and with 12 moved it leaves max(10, 12)
    // - 12 = 0. An article with neither line nor movements also gives 0.
    return std::max(linea, movido) - movido;
}

}  // namespace vouchers
