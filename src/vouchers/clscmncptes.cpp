/*
 * Sets up the voucher's grids for its type and answers questions about the lines typed in them.
 * The constructor reads default rates and the description length from the configuration.
 * InicializaGrids clears the grids it is given, so it has to run before lines are loaded, and it
 * picks titles and widths from the type's system and the configuration. A width of 0 keeps a
 * column as hidden storage for its line. Counting and searching share one convention: row 0 is the
 * header, and column 0 holds the text that identifies a line.
 */
#include "vouchers/clscmncptes.h"

#include <cstdio>
#undef EOF
#include "database/db_dll.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/grilla.h"
#include "startup/contexto.h"
#include "startup/formatos.h"
#include "startup/modglobal.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"
#include "vouchers/panelesestado.h"
#include "vouchers/pasos.h"
#include "vouchers/valores.h"

#include <QMetaProperty>
#include <QObject>
#include <QVariant>

#include <cmath>

namespace vouchers {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
using platform::ui::Grilla;

namespace {

constexpr int kIzquierda = platform::ui::flexAlignLeftCenter;


// First letter of each word in capitals, the rest in small letters.
QString TipoTitulo(const QString& texto)
{
    // Everything goes to small letters first, so text typed in capitals comes out right: "MATERIA
    // PRIMA" becomes "Materia Prima".
    QString r = texto.toLower();
    bool inicio = true;
    for (QChar& c : r) {
        if (c.isSpace()) {
            inicio = true;
        } else if (inicio) {
            // The first character after a space uses up the capital even when it is no letter, so
            // "(usados)" stays in small letters.
            c = c.toUpper();
            inicio = false;
        }
    }
    return r;
}

// One column: width and header.
void Columna(Grilla* g, int col, int ancho, const QString& titulo)
{
    g->SetColWidth(col, ancho);
    g->SetTextMatrix(0, col, titulo);
}

void Oculta(QObject* editor)
{
    // A grid may be set up without an editor, so null is accepted.
    if (editor)
        editor->setProperty("visible", false);
}

}  // namespace

AnchoTexto AnchoTextoFijo()
{
    // Needs no font or window: each character counts 120, so seven characters measure 840.
    return [](const QString& texto) { return static_cast<int>(texto.size()) * 120; };
}

ClsCmnCptes::ClsCmnCptes()
{
    alicIVA_ = FuncionesGenerales::TextoAImporte(ModGlobal::Cfg(QStringLiteral("PIVA"))).ADouble();
    alicIVARec_ = FuncionesGenerales::TextoAImporte(ModGlobal::Cfg(QStringLiteral("PIVARec"))).ADouble();
    asientosXStock_ = EsSI(ModGlobal::Cfg(QStringLiteral("AsientosXStock")));
    const double largo = ModGlobal::NumeroInicial(ModGlobal::Cfg(QStringLiteral("LenDescripcion")));
    const long long n = ModGlobal::RedondeoPar(largo);
    // The range is checked before the cast, which would otherwise change the value. Zero and
    // anything a short cannot hold become 100: 250 stays 250, while 40000 gives 100.
    gLenDesc = (n == 0 || n < -32768 || n > 32767) ? 100 : static_cast<short>(n);
}

// ---------------------------------------------------------------------------
// Cell editor

PropiedadesEditor ClsCmnCptes::ReglaEditor(const QString& nombreEditor, long Columna)
{
    // What the editor takes on over one column: the field it edits, its lookup tag and its longest
    // text. A length of 0 means that the rule sets no limit.
    struct Regla {
        long col;
        const char* campo;
        const char* tag;
        int largo;
    };
    static const Regla servicios[] = {
        {0, "IdTarea", "v_ta_tareas", 4}, {1, "Descripcion", "", 0}, {2, "HorasEstimadas", "", 0},
        {3, "ValorHora", "", 0},          {4, "Total", "", 0},
    };
    // The column numbers have gaps (15, 40, 93), so a rule is found by comparing col and not by
    // its place in the table. These numbers must keep matching the article grid's columns.
    static const Regla articulos[] = {
        {0, "IdArticulo", "v_ma_articulos", 35}, {1, "Descripcion", "", 50},
        {2, "IdListaPrecioArticulo", "V_MA_PRECIOS", 4}, {3, "Espesor", "", 0},
        {4, "Ancho", "", 0},                     {5, "IdUnidad", "V_TA_UNIDAD", 4},
        {6, "IdDepositoArt", "V_TA_DEPOSITO", 4}, {7, "Cantidad", "", 0},
        {8, "Largo", "", 0},                     {9, "IdUnidadEquiv", "V_TA_UNIDAD", 4},
        {10, "CantidadEquiv", "", 0},            {11, "PorcDtoArticulo", "", 0},
        {12, "Ud_Pr", "V_TA_UNIDAD", 4},         {13, "Importe_Ud", "", 0},
        {14, "ArtImporte", "", 0},               {15, "Total", "", 0},
        {40, "Impuestos", "", 0},                {93, "ITC", "", 0},
    };
    static const Regla otros[] = {
        {0, "OCDescripcion", "MA_CUENTAS/SOLOIMPUTABLES", 200},
        {1, "OCImporteSinIva", "", 0},
        {2, "OCImporte", "", 0},
    };
    const QString nombre = nombreEditor.trimmed();
    const Regla* desde = nullptr;
    const Regla* hasta = nullptr;
    // The editor's name decides which grid's table is searched; the three auxiliary editors share
    // the article table with TxtEdit2.
    if (Igual(nombre, "TxtEdit")) {
        desde = std::begin(servicios);
        hasta = std::end(servicios);
    } else if (Igual(nombre, "TxtEdit2") || Igual(nombre, "TXTAUX1") || Igual(nombre, "TXTAUX2")
               || Igual(nombre, "TXTAUX3")) {
        desde = std::begin(articulos);
        hasta = std::end(articulos);
    } else if (Igual(nombre, "TxtEdit3")) {
        desde = std::begin(otros);
        hasta = std::end(otros);
    }
    PropiedadesEditor p;
    // An unknown editor leaves desde null and the loop does not run. In that case, as with a
    // column that has no rule, the caller gets the default properties.
    for (const Regla* r = desde; r && r != hasta; ++r) {
        if (r->col == Columna) {
            p.DataField = QString::fromLatin1(r->campo);
            p.Tag = QString::fromLatin1(r->tag);
            p.MaxLength = r->largo;
            break;
        }
    }
    return p;
}

void ClsCmnCptes::TextPropiedades(QObject* texto, long Columna) const
{
    if (!texto)
        return;
    const PropiedadesEditor p = ReglaEditor(texto->objectName(), Columna);
    // setProperty creates a dynamic property when the class declares none with that name, so these
    // two can be stored on any QObject.
    texto->setProperty("DataField", p.DataField);
    texto->setProperty("Tag", p.Tag);
    // A maxLength of 0 would keep a line edit from taking any text, so "no limit" becomes 32767,
    // the default of QLineEdit. An editor that declares no such property just stores the 0.
    const bool tieneLargo = texto->metaObject()->indexOfProperty("maxLength") >= 0;
    texto->setProperty("maxLength", p.MaxLength == 0 && tieneLargo ? 32767 : p.MaxLength);
}

// ---------------------------------------------------------------------------
// Layout of the grids

void ClsCmnCptes::InicializaGrids(Grilla* MSFlexGrid1, Grilla* MSFlexGrid2, Grilla* MSFlexGrid3, QObject* TxtEdit,
                                  QObject* txtEdit2, QObject* txtEdit3, const AnchoTexto& obj, const QString& TC,
                                  Grilla* MSFlexGrid4) const
{
    // An empty function would throw when called, so the fixed measure takes its place.
    const AnchoTexto ancho = obj ? obj : AnchoTextoFijo();
    // Widths are given in characters, measured as a run of that many X; with the fixed measure
    // X(11) is 1320.
    auto X = [&](int n) { return ancho(QString(n, QLatin1Char('X'))); };

    // The type's system.
    QString sistema;
    {
        DB_Dll& db = gDB();
        adodb::Recordset rs;
        const QString codigo = FuncionesGenerales::FormateaClave(TC.trimmed(), 4);
        db.AbrirRecordset(QStringLiteral("SELECT SISTEMA FROM V_TA_CPTE with(nolock) WHERE CODIGO = ")
                              + db.SQLValue(codigo, QStringLiteral("'")),
                          rs);
        // A type that is not in the table leaves sistema empty. None of the three flags below is
        // then set, and the grids get the general layout.
        if (rs.State() == adodb::adStateOpen && !rs.EOF())
            sistema = FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("Sistema"))).trimmed();
    }
    const bool esVentas = Igual(sistema, "VENTAS");
    const bool esCompras = Igual(sistema, "Compras");
    const bool esStock = Igual(sistema, "STOCK");

    const bool pideDeposito = EsSI(ModGlobal::Cfg(QStringLiteral("PideDepositoEnCptes")));
    // An OP hides its amounts in every case, an OT only when the configuration asks for it, and
    // other types show them.
    bool ocultaImportes = false;
    if (Igual(TC, "OP"))
        ocultaImportes = true;
    else if (Igual(TC, "OT"))
        ocultaImportes = EsSI(ModGlobal::Cfg(QStringLiteral("NoMostrarImportesEnOT")));
    // The configuration alone is not enough: OT and PR do without the warehouse column even when
    // it is switched on.
    const bool muestraDeposito = pideDeposito && !Igual(TC, "OT") && !Igual(TC, "PR");

    // Services grid.
    if (MSFlexGrid1) {
        Grilla* g = MSFlexGrid1;
        // Clearing drops whatever the grid held; it starts again with the header and one blank
        // line.
        g->Clear();
        g->SetRows(2);
        g->SetCols(ColSrv::Columnas);
        Columna(g, ColSrv::Codigo, X(7), QStringLiteral("Código"));
        Columna(g, ColSrv::Descripcion, X(37), QStringLiteral("Descripción"));
        g->SetColAlignment(ColSrv::Descripcion, kIzquierda);
        Columna(g, ColSrv::Cantidad, X(7), QStringLiteral("Cantidad"));
        Columna(g, ColSrv::Importe, X(11), QStringLiteral("Importe"));
        Columna(g, ColSrv::Total, X(11), QStringLiteral("Total"));
        if (ocultaImportes) {
            // The widths are read before they are set to 0 and go to the description, so the grid
            // keeps its overall width: 37 + 11 + 11 = 59 characters. An OT gives up the quantity's
            // 7 as well and reaches 66.
            const int suma = g->ColWidth(ColSrv::Importe) + g->ColWidth(ColSrv::Total);
            g->SetColWidth(ColSrv::Importe, 0);
            g->SetColWidth(ColSrv::Total, 0);
            g->SetColWidth(ColSrv::Descripcion, g->ColWidth(ColSrv::Descripcion) + suma);
            if (Igual(TC.trimmed(), "OT")) {
                const int cant = g->ColWidth(ColSrv::Cantidad);
                g->SetColWidth(ColSrv::Cantidad, 0);
                g->SetColWidth(ColSrv::Descripcion, g->ColWidth(ColSrv::Descripcion) + cant);
            }
        }
        // Data that travels with the line without being seen. The titles only label the columns,
        // while the numbers are what other code must agree with.
        static const std::pair<int, const char*> ocultas[] = {
            {6, "ImporteSinIVA"},       {7, "AuxObservAdic"},       {5, "AuxEsExento"},   {8, "AuxFechaInicio"},
            {9, "AuxFechaFin"},         {10, "AuxIdTecnico"},       {11, "CodigoOriginal"}, {12, "AuxFechaREALInicio"},
            {13, "AuxFechaREALFin"},    {14, "AuxCuentaContable"},  {15, "Prioridad"},    {16, "Usuario"},
            {23, "AuxTasaIVA"},         {17, "AuxFhPresentacion"},  {18, "AuxFhEmision"}, {19, "AuxNroExp"},
            {20, "AuxFhEntrega"},
        };
        for (const auto& [col, titulo] : ocultas)
            Columna(g, col, 0, QString::fromLatin1(titulo));
        // Keeps the editor from standing over a cell that has just been cleared.
        Oculta(TxtEdit);
    }

    // The article word.
    QString palabra = ModGlobal::Cfg(QStringLiteral("NombreArticulos")).trimmed();
    // The configured word heads the code column, whatever its capitals; a blank setting falls back
    // to the usual title.
    if (palabra.isEmpty())
        palabra = QStringLiteral("Código");
    palabra = TipoTitulo(palabra);

    if (MSFlexGrid2) {
        // Choosing a price list on each line is kept to sales, whatever the setting says for other
        // systems.
        const bool listaPorLinea =
            EsSI(ModGlobal::Cfg(QStringLiteral("V_ListaPreciosPorItemArticulos"))) && esVentas;
        const bool equivalentes = EsSI(ModGlobal::Cfg(QStringLiteral("ConfirmaUDEquiv")));
        bool dtoPorLinea = false;
        // Sales and purchases each follow a setting of their own; a stock voucher has no discount
        // column to show.
        if (!esStock) {
            dtoPorLinea = (esVentas && EsSI(ModGlobal::Cfg(QStringLiteral("V_DescuentoPorArticulos"))))
                || (esCompras && EsSI(ModGlobal::Cfg(QStringLiteral("ComprasDescuentoPorArticulo")).trimmed()));
        }
        const bool combustibles = EsSI(ModGlobal::Cfg(QStringLiteral("TransporteCombustibles")));
        const bool maderera = startup::ctx().gMaderera && esVentas;
        const bool serieLote = Igual(TC, "DVPE");

        Grilla* g = MSFlexGrid2;
        // Changes a width relative to what it is now, so each call depends on the base width
        // having been set before it.
        auto suma = [&](int col, int delta) { g->SetColWidth(col, g->ColWidth(col) + delta); };
        g->Clear();
        g->SetRows(2);
        g->SetCols(ColArt::Columnas);
        Columna(g, ColArt::Codigo, X(15), palabra);
        g->SetColAlignment(ColArt::Codigo, kIzquierda);
        Columna(g, ColArt::Descripcion, esStock ? X(39) : X(29), QStringLiteral("Descripción"));
        g->SetColAlignment(ColArt::Descripcion, kIzquierda);
        Columna(g, ColArt::Lista, 0, QStringLiteral("Lista"));
        // The list column's 4 characters come from the code (1) and the description (3), so that
        // the grid does not grow.
        if (listaPorLinea) {
            suma(ColArt::Codigo, -X(1));
            suma(ColArt::Descripcion, -X(3));
            g->SetColWidth(ColArt::Lista, X(4));
        }
        Columna(g, ColArt::UD, X(4), QStringLiteral("UD"));
        Columna(g, ColArt::Cantidad, X(6), QStringLiteral("Cant."));
        g->SetColWidth(ColArt::UDEquiv, 0);
        g->SetColWidth(ColArt::CantEquiv, 0);
        if (equivalentes) {
            Columna(g, ColArt::UDEquiv, X(7), QStringLiteral("UDEquiv"));
            Columna(g, ColArt::CantEquiv, X(9), QStringLiteral("Cant. Equiv"));
        }
        Columna(g, ColArt::Deposito, muestraDeposito ? X(4) : 0, QStringLiteral("Dep."));
        Columna(g, ColArt::Importe, X(11), QStringLiteral("Importe"));
        if (!esStock) {
            Columna(g, ColArt::PorcDto, 0, QStringLiteral("% Dto."));
            // Same balance as with the list column: 1 + 1 + 3 characters are taken from amount,
            // code and description to make the 5 of the discount.
            if (dtoPorLinea) {
                suma(ColArt::Importe, -X(1));
                suma(ColArt::Codigo, -X(1));
                suma(ColArt::Descripcion, -X(3));
                g->SetColWidth(ColArt::PorcDto, X(5));
            }
        } else {
            Columna(g, ColArt::PorcDto, 0, QString());
        }
        // This total stays hidden; the one the user sees is TotalMostrado, set next, which is
        // empty and hidden for stock.
        Columna(g, ColArt::Total, 0, QStringLiteral("Total"));
        if (!esStock)
            Columna(g, ColArt::TotalMostrado, X(10), QStringLiteral("TOTAL"));
        else
            Columna(g, ColArt::TotalMostrado, 0, QString());
        // Has to follow the widths above, because it hands their current values to the
        // description: usually 11 + 0 + 10 = 21 characters, or 20 when the discount column has
        // taken one from the amount.
        if (ocultaImportes) {
            suma(ColArt::Descripcion, g->ColWidth(ColArt::Importe) + g->ColWidth(ColArt::Total)
                     + g->ColWidth(ColArt::TotalMostrado));
            g->SetColWidth(ColArt::Importe, 0);
            g->SetColWidth(ColArt::Total, 0);
            g->SetColWidth(ColArt::TotalMostrado, 0);
        }
        Columna(g, ColArt::AuxEsExento, 0, QStringLiteral("AuxEsExento"));
        Columna(g, ColArt::AuxPrecioSinIVA, 0, QStringLiteral("AuxPrecioSinIVA"));
        if (!esStock) {
            Columna(g, ColArt::Impuestos, X(10), QStringLiteral("Impuestos"));
            Columna(g, ColArt::ITC, combustibles ? X(10) : 0, QStringLiteral("ITC"));
        } else {
            Columna(g, ColArt::Impuestos, 0, QString());
        }
        Columna(g, ColArt::AuxPideSerie, 0, QStringLiteral("AuxPideSerie"));
        Columna(g, ColArt::AuxPideLote, 0, QStringLiteral("AuxPidelote"));
        // Serial and lot numbers are visible for this type alone. Their widths are measured on a
        // longer text than the title, which leaves some room.
        if (serieLote) {
            Columna(g, ColArt::AuxNroSerie, ancho(QStringLiteral("Nro. de Serie")), QStringLiteral("Nro. Serie"));
            Columna(g, ColArt::AuxNroLote, ancho(QStringLiteral("Nro. de Lote")), QStringLiteral("Nro. Lote"));
        } else {
            Columna(g, ColArt::AuxNroSerie, 0, QStringLiteral("AuxNroSerie"));
            Columna(g, ColArt::AuxNroLote, 0, QStringLiteral("AuxNroLote"));
        }
        Columna(g, ColArt::AuxRestoPorAplicar, 0, QStringLiteral("AuxRestoPorAplicar"));
        // A stock voucher shows no amounts. The description takes the amount's width less 480,
        // while unit and quantity grow to 4 + 4 = 8 and 6 + 7 = 13 characters.
        if (esStock) {
            suma(ColArt::Descripcion, g->ColWidth(ColArt::Importe) - 480);
            g->SetColWidth(ColArt::Importe, 0);
            suma(ColArt::Descripcion, g->ColWidth(ColArt::Total));
            g->SetColWidth(ColArt::Total, 0);
            suma(ColArt::UD, X(4));
            suma(ColArt::Cantidad, X(7));
        }
        static const std::pair<int, const char*> ocultas[] = {
            {25, "AuxRubroArticulo"},   {24, "AuxTipoArticulo"},   {26, "AuxListaConIVA"},
            {27, "AuxPrecioConIVA"},    {28, "AuxCantidadInsumo"}, {29, "AuxImporteDescuentoArticulo"},
            {30, "AuxTipoCoeficiente"}, {8, "AuxCoeficiente"},     {31, "AuxStockDisponible"},
            {32, "AuxStockMinimo"},     {33, "AuxTasaIVA"},        {34, "AuxCpteOrigen"},
            {35, "AuxIdCpteOrigen"},    {96, "AuxCodigoPercepcion"}, {36, "Lote_Origen"},
            {37, "Lote_Aduana"},
        };
        for (const auto& [col, titulo] : ocultas)
            Columna(g, col, 0, QString::fromLatin1(titulo));
        for (int col : {38, 39})
            Columna(g, col, 0, QString());
        // Starts at 41 because column 40 is the one the editor table ties to Impuestos, whose
        // width was settled above; including it here would hide the taxes.
        for (int col = 41; col <= 61; ++col)
            Columna(g, col, 0, QString());
        for (int col : {94, 68, 86, 87})
            Columna(g, col, 0, QString());
        Columna(g, ColArt::CantidadBultos, X(5), QStringLiteral("Bl/Pq"));
        Columna(g, 62, 0, QString());
        for (int col = 64; col <= 67; ++col)
            Columna(g, col, 0, QString());
        for (int col = 69; col <= 82; ++col)
            Columna(g, col, 0, QString());
        // Must come after the hidden lists: column 8, Largo in the editor table, was given width 0
        // there as AuxCoeficiente and becomes visible again here. The usual amount gives way to
        // the amount per unit, which takes over its title.
        if (maderera) {
            Columna(g, ColArt::Espesor, X(7), QStringLiteral("Espesor"));
            Columna(g, ColArt::Ancho, X(7), QStringLiteral("Ancho"));
            Columna(g, ColArt::Largo, X(7), QStringLiteral("Largo"));
            Columna(g, ColArt::UDPrecio, X(4), QStringLiteral("UD"));
            Columna(g, ColArt::ImportePorUD, X(9), QStringLiteral("Importe"));
            g->SetColWidth(ColArt::Importe, 0);
            Columna(g, ColArt::ControladoPor, X(10), QStringLiteral("ML/M2"));
        } else {
            // Largo is not in this list because its column was already hidden with the first
            // group.
            for (int col : {ColArt::Espesor, ColArt::Ancho, ColArt::UDPrecio, ColArt::ImportePorUD})
                Columna(g, col, 0, QString());
        }
        static const std::pair<int, const char*> finales[] = {
            {83, "PideMedidas"}, {84, "LargoAnt"},   {85, ""},        {88, "EnComodato"}, {89, "MKBaseFamilia"},
            {90, "CodError"},    {91, "Moneda"},     {92, "Cotizacion"}, {95, "AuxSecuenciaOrigen"},
        };
        for (const auto& [col, titulo] : finales)
            Columna(g, col, 0, QString::fromLatin1(titulo));
        Oculta(txtEdit2);
    }

    if (MSFlexGrid3) {
        // This editor is emptied, not hidden like the other two, so no text from an earlier
        // voucher remains in it.
        if (txtEdit3)
            txtEdit3->setProperty("text", QString());
        Grilla* g = MSFlexGrid3;
        g->Clear();
        g->SetRows(2);
        g->SetCols(ColOC::Columnas);
        Columna(g, ColOC::Detalle, X(49), QStringLiteral("Detalle"));
        g->SetColAlignment(ColOC::Detalle, kIzquierda);
        Columna(g, ColOC::ImporteSinIva, X(11), QStringLiteral("Importe S/Iva"));
        Columna(g, ColOC::Importe, X(11), QStringLiteral("Importe"));
        Columna(g, ColOC::Cuenta, 0, QStringLiteral("Cuenta"));
        // As in the other grids, the hidden amounts leave their width to the text: 49 + 11 + 11 =
        // 71 characters.
        if (ocultaImportes) {
            const int s = g->ColWidth(ColOC::ImporteSinIva) + g->ColWidth(ColOC::Importe);
            g->SetColWidth(ColOC::ImporteSinIva, 0);
            g->SetColWidth(ColOC::Importe, 0);
            g->SetColWidth(ColOC::Detalle, g->ColWidth(ColOC::Detalle) + s);
        }
        Columna(g, 5, 0, QString());
        Columna(g, ColOC::Codigo, 0, QString());
    }

    if (MSFlexGrid4) {
        Grilla* g = MSFlexGrid4;
        g->Clear();
        // Unlike the other three grids, this one has a fixed number of rows and does not start
        // with a single blank line.
        g->SetRows(ColItems::Filas);
        g->SetCols(ColItems::Columnas);
        Columna(g, ColItems::Descripcion, X(50), QStringLiteral("Descripcion"));
        g->SetColAlignment(ColItems::Descripcion, kIzquierda);
        Columna(g, ColItems::CantidadItems, X(15), QStringLiteral("Cantidad ITEM'S"));
        Columna(g, ColItems::Cantidad, X(10), QStringLiteral("Cantidad"));
    }
}

// ---------------------------------------------------------------------------
// Line utilities

namespace {
// A line counts as used by its first column alone; a row with a quantity but no code is taken as
// blank.
bool EnUso(const Grilla* g, int fila) { return !g->TextMatrix(fila, 0).trimmed().isEmpty(); }
long LineasEnUso(const Grilla* g)
{
    long n = 0;
    // Starts below the header, and a null grid counts no lines, so callers can pass the grids they
    // have.
    for (int f = 1; g && f < g->Rows(); ++f)
        n += EnUso(g, f) ? 1 : 0;
    return n;
}
}  // namespace

bool ClsCmnCptes::ValidaCantidadLineasCpte(const QString& TC, const QString& letra, const Grilla* MSFlexGrid1,
                                           const Grilla* MSFlexGrid2, const Grilla* MSFlexGrid3, int& CantLineas,
                                           int& CantLineasUsadas, long Agragarle, bool LineasAnteriores) const
{
    // An electronic voucher has no limit on lines. CantLineasUsadas is left as the caller had it.
    if (esElectronica) {
        CantLineas = 0;
        return true;
    }
    Pasos pasos(QStringLiteral("ValidaCantidadLineasCpte"), Pasos::Dialogo::BaseDeDatos);
    // With LineasAnteriores the limit already in CantLineas is used again and the database is not
    // read, so the caller must have obtained it from an earlier call.
    if (!LineasAnteriores) {
        DB_Dll& db = gDB();
        adodb::Recordset rs;
        db.AbrirRecordset(QStringLiteral("SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC=")
                              + db.SQLValue(TC, QStringLiteral("'")) + QStringLiteral(" AND LETRA=")
                              + db.SQLValue(letra, QStringLiteral("'")) + QStringLiteral(" ORDER BY ID"),
                          rs);
        // Set to 0 first, so a type and letter without a row end up with no limit. When there are
        // several rows, the one with the lowest ID counts.
        CantLineas = 0;
        if (rs.State() == adodb::adStateOpen && !rs.EOF()) {
            const QString texto = FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("CANTLINEAS")));
            if (!pasos.Corre([&] {
                    const Importe i = FuncionesGenerales::TextoAImporte(texto).Redondeado(0);
                    // Crudo is the amount in units of 1 / kEscala, so the division gives the whole
                    // number. The range check throws inside the step, and a step that does not
                    // complete makes the method answer false.
                    const std::int64_t n = i.Crudo() / Importe::kEscala;
                    if (n < -32768 || n > 32767)
                        throw std::overflow_error("CANTLINEAS");
                    CantLineas = static_cast<int>(n);
                }))
                return false;
        }
        db.CierraRecordset(rs);
    }
    // Zero stands for "no limit". The used lines are not counted then, and CantLineasUsadas keeps
    // its former value.
    if (CantLineas == 0)
        return true;
    CantLineasUsadas = static_cast<int>(LineasEnUso(MSFlexGrid1) + LineasEnUso(MSFlexGrid2) + LineasEnUso(MSFlexGrid3));
    // Tells whether Agragarle more lines still fit: with a limit of 20 and 18 in use, 2 fit and 3
    // do not.
    return CantLineasUsadas + Agragarle <= CantLineas;
}

long ClsCmnCptes::CuentaItems(const Grilla* MSFlexGrid1, const Grilla* MSFlexGrid2, const Grilla* MSFlexGrid3,
                              long& CantTareas, long& CantArticulos, long& CantOtrosConceptos,
                              long& TotUnidades) const
{
    // The output counts are cleared first, so a missing grid reports 0 and not a figure from an
    // earlier call.
    CantTareas = CantArticulos = CantOtrosConceptos = TotUnidades = 0;
    Pasos pasos(QStringLiteral("CuentaItems&"), Pasos::Dialogo::BaseDeDatos);
    CantTareas = LineasEnUso(MSFlexGrid1);
    if (MSFlexGrid2) {
        Importe unidades;
        for (int f = 1; f < MSFlexGrid2->Rows(); ++f) {
            if (!EnUso(MSFlexGrid2, f))
                continue;
            ++CantArticulos;
            const Importe cant =
                FuncionesGenerales::TextoAImporte(MSFlexGrid2->TextMatrix(f, ColArt::Cantidad).trimmed());
            // The running sum is rounded at each line, so fractions do not carry over: two lines
            // of 0.4 give 0. If the step fails the method returns 0, with the counts reached so
            // far left in the output arguments.
            if (!pasos.Corre([&] { unidades = (unidades + cant).Redondeado(0); }))
                return 0;
            TotUnidades = static_cast<long>(unidades.Crudo() / Importe::kEscala);
        }
    }
    CantOtrosConceptos = LineasEnUso(MSFlexGrid3);
    return CantTareas + CantArticulos + CantOtrosConceptos;
}

void ClsCmnCptes::MuestraDetalle(const QString& Detalle, PanelesEstado* StatB, long Columna) const
{
    if (StatB)
        StatB->SetTexto(static_cast<int>(Columna), Detalle);
}

void ClsCmnCptes::MuestraDetalleTareas(const Grilla* MSFlexGrid1, PanelesEstado* StatB) const
{
    if (!MSFlexGrid1)
        return;
    // Works on the grid's current row, so the row has to be selected before the call.
    const int r = MSFlexGrid1->Row();
    MuestraDetalle(MSFlexGrid1->TextMatrix(r, 0).trimmed() + QStringLiteral(" - ")
                       + MSFlexGrid1->TextMatrix(r, 1).trimmed(),
                   StatB, 4);
}

void ClsCmnCptes::MuestraDetalleArticulos(const Grilla* MSFlexGrid2, PanelesEstado* StatB, long Columna) const
{
    if (!MSFlexGrid2 || !StatB)
        return;
    const int r = MSFlexGrid2->Row();
    MuestraDetalle(MSFlexGrid2->TextMatrix(r, ColArt::Codigo).trimmed() + QStringLiteral(" - ")
                       + MSFlexGrid2->TextMatrix(r, ColArt::Descripcion).trimmed(),
                   StatB, Columna);
    // Panels are numbered from 1. The stock panel is found by its key and not by position, and the
    // search ends at the first match; a bar without that panel shows just the code and
    // description.
    for (int p = 1; p <= StatB->Cantidad(); ++p) {
        if (Igual(StatB->Clave(p), "Stock")) {
            const double stock = FuncionesGenerales::TextoADoble(MSFlexGrid2->TextMatrix(r, ColArt::AuxStockDisponible));
            StatB->SetTexto(p, QStringLiteral("Stock: ") + TextoNumero(stock));
            break;
        }
    }
}

void ClsCmnCptes::MuestraDetalleOtrosConceptos(const Grilla* MSFlexGrid3, PanelesEstado* StatB) const
{
    if (!MSFlexGrid3)
        return;
    MuestraDetalle(MSFlexGrid3->TextMatrix(MSFlexGrid3->Row(), 0).trimmed(), StatB, 4);
}

void ClsCmnCptes::PintarFila(long Fila, Grilla* MsFlexGrid, qint64 Color) const
{
    if (!MsFlexGrid)
        return;
    // Colouring goes through the current cell, so the selection moves along the row. The column is
    // put back afterwards, but the grid is left on Fila.
    const int col = MsFlexGrid->Col();
    for (int c = 0; c < MsFlexGrid->Cols(); ++c) {
        MsFlexGrid->SetCol(c);
        MsFlexGrid->SetRow(static_cast<int>(Fila));
        MsFlexGrid->SetCellBackColor(platform::ui::ColorVB(Color));
    }
    MsFlexGrid->SetCol(col);
}

void ClsCmnCptes::PintarColuma(long Columna, Grilla* MsFlexGrid, long FilaDesde, long FilaHasta, qint64 Color) const
{
    if (!MsFlexGrid)
        return;
    const int fila = MsFlexGrid->Row();
    // -1 stands for an open end: from row 0, header included, to the last row. In a grid of 5
    // rows, -1 and -1 paint rows 0 to 4.
    const long desde = FilaDesde == -1 ? 0 : FilaDesde;
    const long hasta = FilaHasta == -1 ? MsFlexGrid->Rows() - 1 : FilaHasta;
    for (long r = desde; r <= hasta; ++r) {
        MsFlexGrid->SetCol(static_cast<int>(Columna));
        MsFlexGrid->SetRow(static_cast<int>(r));
        MsFlexGrid->SetCellBackColor(static_cast<int>(r), static_cast<int>(Columna), platform::ui::ColorVB(Color));
    }
    // The row returns to where it was; the current column remains the painted one.
    MsFlexGrid->SetRow(fila);
}

bool ClsCmnCptes::ExisteEnGrid(const Grilla* MsFlexGrid, const QString& idArt) const
{
    // Only the lines count: the header row's caption is not a code.
    const QString buscado = idArt.trimmed();
    // Codes are compared without outer spaces or regard to case, so " ab1" finds "AB1". A null
    // grid holds nothing.
    for (int f = 1; MsFlexGrid && f < MsFlexGrid->Rows(); ++f)
        if (MsFlexGrid->TextMatrix(f, 0).trimmed().compare(buscado, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool ClsCmnCptes::Repetido(const Grilla* g, const QString& codigo, long FilaIgnorar, long& FilaEncontrada)
{
    const QString buscado = codigo.trimmed();
    for (int f = 1; g && f < g->Rows(); ++f) {
        // Lets the line being edited be left out, which would otherwise match itself. Since rows
        // start at 1, a value of 0 leaves none out.
        if (f == FilaIgnorar)
            continue;
        if (g->TextMatrix(f, 0).trimmed().compare(buscado, Qt::CaseInsensitive) == 0) {
            // Written only when there is a match, so the caller must look at the result before
            // using the row. The first matching line from the top is the one reported.
            FilaEncontrada = f;
            return true;
        }
    }
    return false;
}

bool ClsCmnCptes::TareaRepetida(const Grilla* MSFlexGrid1, const QString& Tarea, long FilaIgnorar,
                                long& FilaEncontrada) const
{
    return Repetido(MSFlexGrid1, Tarea, FilaIgnorar, FilaEncontrada);
}

bool ClsCmnCptes::ArticuloRepetido(const Grilla* MSFlexGrid2, const QString& Articulo, long FilaIgnorar,
                                   long& FilaEncontrada) const
{
    return Repetido(MSFlexGrid2, Articulo, FilaIgnorar, FilaEncontrada);
}

bool ClsCmnCptes::OtrosConceptosRepetidos(const Grilla* MSFlexGrid3, const QString& OtroConcepto, long FilaIgnorar,
                                          long& FilaEncontrada) const
{
    return Repetido(MSFlexGrid3, OtroConcepto, FilaIgnorar, FilaEncontrada);
}

bool ClsCmnCptes::NumeroEsFraccion(const QString& Numero)
{
    // Quantities are not limited to a small range: the test works on the
    // whole number.
    const double x = FuncionesGenerales::TextoADoble(Numero);
    // A value that is not a number differs even from itself and would pass for a fraction without
    // the finite test. 2.5 differs from its nearest whole number and is a fraction; 3 is not.
    return std::isfinite(x) && x != std::nearbyint(x);
}

}  // namespace vouchers
