/*
 * Lays out the payment grid from one table of titles and widths, and handles card numbers as text.
 * The two card jobs are separate: LeeBandaTarjeta takes number and holder out of a stripe reading
 * and returns the number whole, and EnmascaraTarjeta hides all but its end, so a caller that
 * stores the number must mask it itself. No state is kept between calls.
 */
#include "payments/grillamediosdepago.h"

#include "platform/ui/grilla.h"

namespace payments {

namespace {

// The width of one capital X in the window's font, in twips.
constexpr int kTwipsPorX = 120;

struct Columna {
    const char* titulo;
    int ancho;     // in X, wide grid
    int angosto;   // in X, narrow grid
};

// The position in this table is the column number, so the order must follow ColPago. A width of 0
// hides the column.
const Columna kColumnas[ColPago::kColumnas] = {
    {"Cpte", 6, 6},          {"Descripción", 23, 23}, {"Cod.Bco.", 6, 4},       {"Banco", 16, 4},
    {"Serie", 4, 4},         {"Numero", 8, 5},        {"Vencimiento", 10, 7},   {"Importe", 10, 10},
    {"Clearing", 6, 3},      {"SocioNro", 0, 0},      {"CuponNro", 0, 0},       {"Cuotas", 0, 0},
    {"Autorizacion", 0, 0},  {"Observaciones", 0, 0}, {"AuxCuentaOrigen", 0, 0}, {"AuxMedioDePago", 0, 0},
    {"Moneda", 0, 0},        {"Cotizacion", 0, 0},
};

}  // namespace

void InicializaGridsMP(platform::ui::Grilla& grilla, bool ancho)
{
    grilla.Clear();
    grilla.SetRows(2);
    grilla.SetCols(ColPago::kColumnas);
    grilla.SetFixedRows(1);
    grilla.SetFixedCols(0);
    for (int c = 0; c < ColPago::kColumnas; ++c) {
        const Columna& col = kColumnas[c];
        // Width in X times 120 twips: "Banco" gets 16 * 120 = 1920 when wide and 4 * 120 = 480
        // when narrow.
        grilla.SetColWidth(c, (ancho ? col.ancho : col.angosto) * kTwipsPorX);
        grilla.SetTextMatrix(0, c, QString::fromUtf8(col.titulo));
    }
    grilla.SetColAlignment(ColPago::Importe, platform::ui::flexAlignRightCenter);
    grilla.MueveA(1, 0);
}

QString EnmascaraTarjeta(const QString& numero)
{
    const QString n = numero.trimmed();
    if (n.size() <= 4)
        return n;
    // "1234567890" has ten characters, so six asterisks and "7890" come back.
    return QString(n.size() - 4, QLatin1Char('*')) + n.right(4);
}

bool EsLecturaBanda(const QString& texto)
{
    return texto.trimmed().startsWith(QLatin1String("%b"), Qt::CaseInsensitive);
}

bool LeeBandaTarjeta(const QString& lectura, QString& numero, QString& titular)
{
    numero.clear();
    titular.clear();
    const QString t = lectura.trimmed();
    if (!EsLecturaBanda(t))
        return false;
    const QString resto = t.mid(2);
    const int amp = resto.indexOf(QLatin1Char('&'));
    // The position counts from after "%b", so fewer than two characters before the first "&"
    // cannot hold a card number.
    if (amp < 2)
        return false;
    numero = resto.left(amp).trimmed();
    // Trimming can shorten the number, so its length is tested again; on failure it is cleared to
    // leave both outputs empty.
    if (numero.size() < 2) {
        numero.clear();
        return false;
    }
    const QString trasNumero = resto.mid(amp + 1);
    const int fin = trasNumero.indexOf(QLatin1Char('&'));
    titular = (fin < 0 ? trasNumero : trasNumero.left(fin)).trimmed();
    return true;
}

}  // namespace payments
