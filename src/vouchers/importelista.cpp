// The unit price of an article line: clsTotales::ImporteLista.
#include "vouchers/clstotales.h"

#include <cstdio>
#undef EOF
#include "database/db_dll.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/cotizacion.h"
#include "startup/formatos.h"
#include "startup/modglobal.h"
#include "startup/servidor.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"
#include "vouchers/pasos.h"
#include "vouchers/valores.h"

#include <QDateTime>
#include <QStringBuilder>
#include <QVariant>

#include <map>
#include <optional>
#include <tuple>

namespace vouchers {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
using platform::ui::Grilla;

namespace {

const QString kErrorCarga = QStringLiteral("Error de Carga!!!");
const QString kNoExisteImporteLista = QStringLiteral("El Artículo informado no existe!!!");

QString Texto(const adodb::Recordset& rs, const QString& campo)
{
    return FuncionesGenerales::ValorTexto(rs.Value(campo));
}
Importe ImporteCampo(const adodb::Recordset& rs, const QString& campo) { return ImporteDeValor(rs.Value(campo)); }
double NumeroCampo(const adodb::Recordset& rs, const QString& campo) { return NumeroDeValor(rs.Value(campo)); }
// A null flag counts as false. For the integer types whatever differs from zero is true, so both 1
// and -1 are; other types go through their text.
bool Verdad(const QVariant& v)
{
    if (v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong() != 0;  // a flag column read as a number
    default:
        return ModGlobal::TextoAVerdad(v.toString());
    }
}
// State is tested before EOF, so a read that failed also gives false here. Callers that must tell
// a failure from an empty result ask noLeida first.
bool HayFilaImporteLista(const adodb::Recordset& rs) { return rs.State() == adodb::adStateOpen && !rs.EOF(); }

// The article's row of the master, by its stored code.
void AbreMaestro(adodb::Recordset& rs, const QString& codigo)
{
    DB_Dll& db = gDB();
    db.AbrirRecordset(QStringLiteral("SELECT * FROM V_MA_ARTICULOS  with(nolock)  WHERE IDARTICULO = ")
                          + db.SQLValue(FuncionesGenerales::FormateaClave(codigo.trimmed(), 25), QStringLiteral("'")),
                      rs);
}

// The exchange factor of a stored price in currency `moneda` on the date:
// a local-currency price (code 1 or none) is not converted. Nothing when
// the rate could not be read.
std::optional<Importe> Factor(const QString& moneda, QString& fecha)
{
    // A blank code or one whose leading number is 1 gives a factor of 1 without asking for a rate,
    // so local prices never fail for lack of one.
    QString m = moneda.trimmed();
    if (m.isEmpty() || ModGlobal::NumeroInicial(m) == 1)
        return Importe(1);
    return ModGlobal::CotizacionLeida(m, fecha);
}

// Whether a date falls within an offer period, day by day: the first and
// the last day count whole.
bool EnPeriodo(const QDateTime& momento, const QVariant& desde, const QVariant& hasta)
{
    // A null start means there is no offer, while a null end leaves the offer open. With 10/03 to
    // 12/03, a moment of 12/03 18:30 is still inside, since only the dates are compared.
    if (desde.isNull() || !momento.isValid())
        return false;
    const QDateTime d = FuncionesGenerales::LeeFecha(FuncionesGenerales::ValorTexto(desde));
    if (!d.isValid() || momento.date() < d.date())
        return false;
    if (hasta.isNull())
        return true;
    const QDateTime h = FuncionesGenerales::LeeFecha(FuncionesGenerales::ValorTexto(hasta));
    // An end that is present but can't be read as a date closes the offer; only a null end leaves
    // it open.
    return h.isValid() && momento.date() <= h.date();
}

// The price column of a class: COSTO for 0, PRECIO1 to PRECIO10; empty
// for a class the price list has no column for (its price reads as 0).
const QString& ColumnaClase(int clase)
{
    static const QString columnas[] = {
        QStringLiteral("COSTO"),   QStringLiteral("PRECIO1"), QStringLiteral("PRECIO2"), QStringLiteral("PRECIO3"),
        QStringLiteral("PRECIO4"), QStringLiteral("PRECIO5"), QStringLiteral("PRECIO6"), QStringLiteral("PRECIO7"),
        QStringLiteral("PRECIO8"), QStringLiteral("PRECIO9"), QStringLiteral("PRECIO10")};
    // Static because the function returns a reference, which must outlive the call.
    static const QString ninguna;
    return clase >= 0 && clase <= 10 ? columnas[clase] : ninguna;
}

// The columns of the price list's row that pricing a line reads: the
// prices of the asked class and of the classes it may turn into (the offer
// class with its period, the packs 9 and 10 with their sizes), the VAT data
// and, where currencies are in use, the currency; the supplier's discounts
// and surcharges only for a purchase.
QStringList ArmaColumnasLista(int clase, int claseOferta, bool packs, bool preciosFinales, bool proveedores,
                              bool monedas)
{
    // The order built here is also the order in which the row's fields are found later, so
    // statement and list must come from this same sequence.
    QStringList c{QStringLiteral("IDARTICULOPROVEEDOR"), QStringLiteral("EXENTO"), QStringLiteral("CONIVA")};
    if (monedas)
        c << QStringLiteral("IDMONEDA");
    QList<int> clases{clase};
    if (claseOferta != 0) {
        c << QStringLiteral("FHOFERTADESDE") << QStringLiteral("FHOFERTAHASTA");
        clases << claseOferta;
    }
    if (packs) {
        c << QStringLiteral("CANTIDADOF2") << QStringLiteral("CANTIDADOF3");
        clases << 9 << 10;
    }
    // A class may come up twice, for instance when the asked class is the offer class; its column
    // goes in once. Class 1 with offer class 3 and packs adds PRECIO1, PRECIO3, PRECIO9 and
    // PRECIO10.
    for (int k : clases) {
        const QString columna = ColumnaClase(k);
        if (!columna.isEmpty() && !c.contains(columna))
            c << columna;
    }
    if (preciosFinales)
        c << QStringLiteral("IMPUESTOS");
    if (proveedores)
        c << QStringLiteral("FHDTODESDE") << QStringLiteral("FHDTOHASTA") << QStringLiteral("DTO4")
          << QStringLiteral("DTO5") << QStringLiteral("DTO6") << QStringLiteral("DTO7") << QStringLiteral("DTO8")
          << QStringLiteral("DTO9") << QStringLiteral("REC1") << QStringLiteral("REC2") << QStringLiteral("REC3");
    return c;
}

// The read of a price-list row: its statement up to the article's literal
// and the columns it reads, in their order (its fields are read by their
// place, named in capitals as here).
struct LecturaLista {
    QString inicio;
    QStringList columnas;
};

// The read for a combination of columns, made once for each a station
// asks for.
const LecturaLista& InicioLectura(int clase, int claseOferta, bool packs, bool preciosFinales, bool proveedores,
                                  bool monedas)
{
    // The key holds every argument that alters the columns; a new condition in ArmaColumnasLista
    // must join it, or two different reads would share one statement. One map per thread needs no
    // lock, and map entries stay in place when others are added, so the returned reference holds.
    thread_local std::map<std::tuple<int, int, bool, bool, bool, bool>, LecturaLista> hechas;
    const auto clave = std::make_tuple(clase, claseOferta, packs, preciosFinales, proveedores, monedas);
    auto it = hechas.find(clave);
    if (it == hechas.end()) {
        LecturaLista l;
        l.columnas = ArmaColumnasLista(clase, claseOferta, packs, preciosFinales, proveedores, monedas);
        l.inicio = QStringLiteral("SELECT ") + l.columnas.join(QStringLiteral(", "))
                   + QStringLiteral(" FROM VT_MA_PRECIOS_ARTICULOS  with(nolock)  WHERE IDARTICULO = ");
        it = hechas.emplace(clave, std::move(l)).first;
    }
    return it->second;
}

// The row of the price list for the article, list and list type.
void AbreLista(adodb::Recordset& rs, const QString& inicio, const QString& articulo, const QString& lista,
               const QString& tipo)
{
    DB_Dll& db = gDB();
    const QString comilla = QStringLiteral("'");
    // The list and its type are the same for every line of a voucher: their
    // part of the statement is made again only when they change.
    struct Condicion {
        QString lista, tipo, texto;
    };
    thread_local Condicion hecha;
    // The null text marks the first use on this thread. List and type are compared as received,
    // before trimming, so a change in either remakes the condition.
    if (hecha.texto.isNull() || hecha.lista != lista || hecha.tipo != tipo) {
        hecha.lista = lista;
        hecha.tipo = tipo;
        hecha.texto = QLatin1String(" AND IDLISTA = ")
                      % db.SQLValue(FuncionesGenerales::FormateaClave(lista.trimmed(), 4), comilla)
                      % QLatin1String(" AND TIPOLISTA = ") % db.SQLValue(tipo, comilla);
    }
    db.AbrirRecordset(inicio % db.SQLValue(FuncionesGenerales::FormateaClave(articulo.trimmed(), 25), comilla)
                          % hecha.texto,
                      rs);
}

}  // namespace

QString clsTotales::TextoPrecioNoLeido()
{
    return QStringLiteral("No se pudo leer el precio del artículo en la base de datos: no se tomó ningún precio.");
}

// Chooses a row (the master when IdLista is empty, otherwise the list, with the master as a
// possible fallback) and settles the class. The price of that class is then converted and freed of
// taxes, the supplier's discounts and surcharges follow on a purchase, and the general surcharge
// and the pack division come last. ClasePR, FechaCPte, CodArtPro, TieneIVA, PrecioConIVA and
// Precio_Lista are changed in the caller. A zero result may be a real price, an unknown article or
// a failed read; precioNoLeido_ marks the last.
Importe clsTotales::ImporteLista(const QString& IdLista, int& ClasePR, const QString& CodArticulo, bool& TieneIVA,
                                 Importe& PrecioConIVA, const QString& TipoLista, double TasaIVA, QString& FechaCPte,
                                 double MPorcRecargo, const QString& MonedaCpte, QString& CodArtPro,
                                 Importe& Precio_Lista, bool esproveedores, Grilla* MsFlexGrid, bool SinMensajeError,
                                 double CantidadOferta)
{
    using platform::ui::MsgBox;
    using platform::ui::vbCritical;
    using platform::ui::vbOKOnly;
    using platform::ui::vbQuestion;

    // Cleared on each call, so the flag speaks only of the latest price asked for.
    precioNoLeido_ = false;
    // The server's date is written back to the caller's variable and then serves both the offer
    // period and the exchange rate.
    if (FechaCPte.isEmpty())
        FechaCPte = ModGlobal::FechaServidor().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (CodArticulo.trimmed().isEmpty())
        return Importe();

    Importe precio;
    bool hayPack = false;
    double pack = 0;
    // Only a row of the price list fills it, so clearing it here keeps the previous article's
    // supplier code from staying on.
    CodArtPro.clear();
    bool exento = false;
    const double tasa = TasaIVA;

    // Checks the class asked for, not the one used in the end: 9 and 10 are refused from the
    // caller and are reached below through the pack sizes.
    if (ClasePR < 0 || ClasePR > 8) {
        MsgBox(QStringLiteral("La Clase de Precio informada no es válida!!! (Debe ser de 1 a 8) y 0 para el costo"),
               vbCritical, kErrorCarga);
        return Importe();
    }

    // The two tests differ for an id made only of blanks: it reads the price list, yet follows the
    // master's VAT rule and has no fallback to the master.
    const bool deMaestro = IdLista.isEmpty();
    const bool listaVacia = IdLista.trimmed().isEmpty();
    const bool multiMoneda = startup::ctx().gUsaMultilesMonedas;
    // Prices are converted only where currencies are in use.
    const bool monedaCpteExtranjera = multiMoneda && ModGlobal::NumeroInicial(MonedaCpte) > 1;
    // All steps share this object, so a reply that leaves the routine holds for the steps after it
    // too.
    Pasos pasos(QStringLiteral("ImporteLista"), Pasos::Dialogo::Biblioteca);

    adodb::Recordset rs;
    // The price list's row is read by its columns' places; the master's by
    // their names.
    const LecturaLista* lectura = nullptr;
    // For a list row the name must be written exactly as in ArmaColumnasLista and be among the
    // columns asked for with these same options: IMPUESTOS only with preciosFinales_, IDMONEDA
    // only with several currencies. The search by name distinguishes case.
    const auto campo = [&](const QString& nombre) {
        return lectura ? rs.Value(static_cast<long>(lectura->columnas.indexOf(nombre))) : rs.Value(nombre);
    };
    // A read that failed is no "no row": the pricing stops there.
    const auto noLeida = [&](const adodb::Recordset& leida) {
        // An open recordset without rows is a valid answer and passes; only one that did not open
        // raises the flag.
        if (leida.State() == adodb::adStateOpen)
            return false;
        precioNoLeido_ = true;
        return true;
    };
    // A price converted at its currency's rate; a rate that could not be
    // read is no rate: the pricing stops there.
    const auto aFactor = [&](Importe p, const QString& moneda) {
        // The zero returned on failure looks like any other price, so whoever calls this must look
        // at precioNoLeido_ before using the result.
        const std::optional<Importe> f = Factor(moneda, FechaCPte);
        if (!f) {
            precioNoLeido_ = true;
            return Importe();
        }
        return p * *f;
    };
    if (deMaestro) {
        AbreMaestro(rs, CodArticulo);
        if (noLeida(rs))
            return Importe();
        // No period is looked at for the master: an offer price above zero is enough to replace
        // the class asked for.
        if (HayFilaImporteLista(rs) && clasePrecioOferta_ != 0
            && ImporteCampo(rs, ColumnaClase(clasePrecioOferta_)) > Importe())
            ClasePR = clasePrecioOferta_;
    } else {
        // Made with the class as asked, before offers or packs change it; the columns of the
        // classes it may turn into are requested along with it, so no second read is needed.
        lectura = &InicioLectura(ClasePR, clasePrecioOferta_, CantidadOferta > 1, preciosFinales_, esproveedores,
                                 multiMoneda);
        AbreLista(rs, lectura->inicio, CodArticulo, IdLista, TipoLista);
        if (noLeida(rs))
            return Importe();
        if (HayFilaImporteLista(rs)) {
            CodArtPro = FuncionesGenerales::ValorTexto(campo(QStringLiteral("IDARTICULOPROVEEDOR")));
            // A dated offer prices the offer class; without an offer class
            // configured there is no offer price to take.
            if (clasePrecioOferta_ != 0
                && EnPeriodo(FuncionesGenerales::LeeFecha(FechaCPte), campo(QStringLiteral("FHOFERTADESDE")),
                             campo(QStringLiteral("FHOFERTAHASTA"))))
                ClasePR = clasePrecioOferta_;
            // Runs after the offer so that a matching pack prevails over it.
            if (CantidadOferta > 1) {
                const long long cantidad = ModGlobal::RedondeoPar(CantidadOferta);
                const std::pair<const char*, int> packs[] = {{"CANTIDADOF2", 9}, {"CANTIDADOF3", 10}};
                // Both sizes are tried and the last match stays. With sizes 6 and 12, a quantity
                // of 18 takes class 9 with a pack of 6, and 24, a multiple of both, takes class 10
                // with a pack of 12.
                for (const auto& [tamano, clase] : packs) {
                    const Importe tam = ImporteDeValor(campo(QString::fromLatin1(tamano)));
                    const long long entero = ModGlobal::RedondeoPar(tam.ADouble());
                    // The rounded size is tested as well as the stored one: a size of 0.3 is above
                    // zero but rounds to 0, and the remainder would divide by zero.
                    if (tam > Importe() && entero > 0 && cantidad % entero == 0) {
                        // The size is kept unrounded, and the final division of the price uses it
                        // that way.
                        pack = tam.ADouble();
                        ClasePR = clase;
                        hayPack = true;
                    }
                }
            }
        }
    }

    // Taken only now that ClasePR is settled; earlier it would name the column of the class asked
    // for and miss the offer or pack price.
    const QString& columna = ColumnaClase(ClasePR);
    std::optional<adodb::Recordset> maestro;  // the master's row when the list has none
    const adodb::Recordset* fila = &rs;       // the row the supplier side reads

    if (HayFilaImporteLista(rs)) {
        // The two sources name the currency differently, and the list's row carries it only when
        // several currencies are in use, hence the test before reading.
        const QString moneda =
            multiMoneda ? FuncionesGenerales::ValorTexto(campo(deMaestro ? QStringLiteral("MONEDA") : QStringLiteral("IDMONEDA")))
                        : QString();
        // Kept outside the step because the last step of the routine needs it again to decide
        // whether a VAT price is worked out.
        exento = Verdad(campo(QStringLiteral("EXENTO")));
        precio = ImporteDeValor(campo(columna));
        if (!pasos.Corre([&] {
                // Only a voucher in local currency converts. At a rate of 1050, a price of 100 in
                // currency 2 becomes 105000 there, while a voucher in a foreign currency keeps the
                // 100.
                if (multiMoneda && !monedaCpteExtranjera) {
                    precio = aFactor(precio, moneda);
                    // This return leaves only the step, which then counts as done; the test of
                    // precioNoLeido_ after it is what ends the routine.
                    if (precioNoLeido_)
                        return;
                }
                // Comes off before the VAT is split, so that it is not taken for part of the taxed
                // price. With 1310 and IMPUESTOS of 100, PrecioConIVA becomes 1210 and the VAT is
                // taken out of that 1210.
                if (preciosFinales_)
                    precio -= ImporteDeValor(campo(QStringLiteral("IMPUESTOS")));
                if (!listaVacia) {
                    // In a list the row itself says whether its prices carry VAT. Cost, class 0,
                    // is not treated as carrying it. When this test fails, TieneIVA and
                    // PrecioConIVA keep what the caller passed in.
                    if (Verdad(campo(QStringLiteral("CONIVA"))) && ClasePR != 0) {
                        if (!exento) {
                            // The price with VAT must be saved first, because the next line
                            // replaces it with the net one.
                            PrecioConIVA = precio;
                            precio = ImporteSinAlicIva(precio, tasa);
                            TieneIVA = true;
                        } else {
                            TieneIVA = false;
                            PrecioConIVA = Importe();
                        }
                    }
                } else {
                    // The master has no such mark read here, so settings decide: class 2 has one
                    // of its own, and the general one is set aside while gDevolucionProveedor is
                    // on.
                    const bool incluye = (ClasePR == 2 && clase2ConIVA_) || (maestroArticuloConIVA_ && !gDevolucionProveedor);
                    if (incluye) {
                        if (!exento && ClasePR > 0) {
                            PrecioConIVA = precio;
                            precio = ImporteSinAlicIva(precio, tasa);
                            TieneIVA = true;
                        } else if (exento) {
                            TieneIVA = false;
                            PrecioConIVA = Importe();
                        }
                    } else {
                        // The stored price is already net. The zero left in PrecioConIVA is what
                        // lets the last step compute it for a purchase.
                        TieneIVA = false;
                        PrecioConIVA = Importe();
                    }
                }
            }))
            return precio;
        if (precioNoLeido_)
            return Importe();
    } else {
        // The master may already have been the source, so there is no other row to fall back on.
        if (listaVacia) {
            MsgBox(kNoExisteImporteLista, vbCritical, kErrorCarga);
            return Importe();
        }
        // A purchase limited to the list's articles ends at zero without reading the master, and
        // the zero price also skips the supplier's side below.
        if (esproveedores && compraSoloLoDeLista_) {
            precio = Importe();
            if (!SinMensajeError)
                MsgBox(QStringLiteral("El Artículo informado no existe en la lista de precios especificada"),
                       vbQuestion + vbOKOnly, QStringLiteral("Aviso al operador"));
        } else {
            AbreMaestro(maestro.emplace(), CodArticulo);
            // The supplier's side must read its discounts from the row that gave the price. The
            // recordset is declared at routine level so that this pointer still holds there.
            fila = &*maestro;
            if (noLeida(*maestro))
                return Importe();
            // An article missing from the master too is announced even under SinMensajeError,
            // which silences only the notices about the list.
            if (!HayFilaImporteLista(*maestro)) {
                MsgBox(kNoExisteImporteLista, vbCritical, kErrorCarga);
            } else if (SinMensajeError) {
                // Under SinMensajeError the operator can't be told of the base price, so none is
                // taken and the price is zero.
                precio = Importe();
            } else {
                MsgBox(QStringLiteral("El Artículo informado no existe en la lista de precios especificada, se tomaran "
                                      "los precios de la lista base"),
                       vbQuestion, QStringLiteral("Aviso al operador"));
                // No list row was found, so neither offer nor pack changed the class and the
                // column is that of the class asked for. The amount goes through its formatted
                // text and back, which leaves it with the configured decimals before conversion.
                if (!pasos.Corre([&] {
                        precio = FuncionesGenerales::TextoAImporte(
                            ModGlobal::FmtMoneda(TextoImporte(ImporteCampo(*maestro, columna)),
                                                 ModGlobal::DecimalesConfigurados, false));
                        const QString moneda = Texto(*maestro, QStringLiteral("Moneda"));
                        if (multiMoneda && ModGlobal::NumeroInicial(moneda) > 1 && !monedaCpteExtranjera)
                            precio = aFactor(precio, moneda);
                    }))
                    return precio;
                if (precioNoLeido_)
                    return Importe();
            }
        }
    }

    // The supplier's side: list discounts and surcharges.
    if (esproveedores && !precio.EsCero()) {
        // Recorded before discounts, surcharges and the pack division, none of which touch it
        // afterwards.
        Precio_Lista = precio;
        // With this setting the gross price is the answer, and nothing below applies, including
        // the general surcharge and the pack division.
        if (compraImporteListaBruto_)
            return precio;
        const adodb::Recordset& r = *fila;
        const bool hay = HayFilaImporteLista(r);
        // Each percentage applies to what the previous one left: 100 with 10 and 5 goes to 90 and
        // then 85.5, not 85. Fields are read by name, so this works on a list row and on a master
        // row alike.
        auto cascada = [&](std::initializer_list<const char*> campos) {
            for (const char* c : campos)
                precio = precio - ImportePorcentajeDto(precio, hay ? NumeroCampo(r, QString::fromLatin1(c)) : 0);
        };
        if (!pasos.Corre([&] {
                // The discounts of the grid's current row go first; without a grid only the stored
                // ones count.
                if (MsFlexGrid) {
                    const int f = MsFlexGrid->Row();
                    for (int col : {ColArt::DtoLinea1, ColArt::DtoLinea2, ColArt::DtoLinea3})
                        precio = precio
                            - ImportePorcentajeDto(precio, FuncionesGenerales::TextoAImporte(MsFlexGrid->TextMatrix(f, col)).ADouble());
                }
                bool vigente = false;
                if (hay) {
                    const QString d = Texto(r, QStringLiteral("FhDtoDesde"));
                    const QString h = Texto(r, QStringLiteral("FhDtoHasta"));
                    const QDateTime desde = FuncionesGenerales::LeeFecha(d);
                    const QDateTime hasta = FuncionesGenerales::LeeFecha(h);
                    // Set against the server's clock and not against FechaCPte. Without two valid
                    // dates, the discounts hold only if both are blank; a single date leaves them
                    // out.
                    if (desde.isValid() && hasta.isValid())
                        vigente = hasta >= desde && desde <= ModGlobal::FechaServidor()
                            && hasta >= ModGlobal::FechaServidor();
                    else
                        vigente = d.trimmed().isEmpty() && h.trimmed().isEmpty();
                }
                if (vigente)
                    cascada({"Dto4", "Dto5", "Dto6"});
                // The period governs only Dto4 to Dto6. These three depend on NoCalculaDescuentos
                // alone, and the surcharges that follow depend on neither.
                if (!NoCalculaDescuentos)
                    cascada({"Dto7", "Dto8", "Dto9"});
                // Surcharges compound as well: 85.5 with a Rec1 of 10 becomes 94.05, and Rec2 is
                // applied to that.
                for (const char* c : {"Rec1", "Rec2", "Rec3"}) {
                    const double p = hay ? NumeroCampo(r, QString::fromLatin1(c)) : 0;
                    precio = Importe::DeDouble(precio.ADouble() * (p / 100.0 + 1.0));
                }
                if (MsFlexGrid) {
                    const int f = MsFlexGrid->Row();
                    // The order must match the nine consecutive grid columns that start at
                    // ListaDto4. The stored percentages are shown even when the period or
                    // NoCalculaDescuentos kept them out of the price.
                    const char* campos[] = {"Dto4", "Dto5", "Dto6", "Dto7", "Dto8", "Dto9", "Rec1", "Rec2", "Rec3"};
                    for (int i = 0; i < 9; ++i)
                        MsFlexGrid->SetTextMatrix(f, ColArt::ListaDto4 + i,
                                                  TextoNumero(hay ? NumeroCampo(r, QString::fromLatin1(campos[i])) : 0));
                }
            }))
            return precio;
    }

    if (!pasos.Corre([&] {
            // Both prices are raised by the same percentage so that net and VAT price stay in
            // step: at 10, a net 200 becomes 220.
            if (MPorcRecargo > 0) {
                precio += ImportePorcentajeDto(precio, MPorcRecargo);
                PrecioConIVA += ImportePorcentajeDto(PrecioConIVA, MPorcRecargo);
            }
            // The columns of classes 9 and 10 are taken as the price of a whole pack, so 600 with
            // a pack of 6 gives 100 per unit.
            if (hayPack) {
                precio = Importe::DeDouble(precio.ADouble() / pack);
                PrecioConIVA = Importe::DeDouble(PrecioConIVA.ADouble() / pack);
            }
            // Goes last so that it starts from the final unit price. A PrecioConIVA already set is
            // respected, and an exempt article gets none.
            if (esproveedores && PrecioConIVA.EsCero() && !exento)
                PrecioConIVA = ImporteConIva(precio, tasa);
        }))
        return precio;
    return precio;
}

}  // namespace vouchers
