/*
 * Reads a printed voucher page back into figures and checks them twice: NoSuma tests that the page
 * adds up by itself, and Difiere compares it with the figures stored for the voucher.
 * LeePaginaComprobante must run first, as both work on the lines total and the footer rows it
 * gathers. LeeCifrasGuardadas brings the stored side into the same terms, with VAT keyed by the
 * label a page prints. Both checks return one line of text per mismatch, and an empty text when
 * there is none.
 */
#include "support/paginacomprobante.h"

#include <QLocale>
#include <QRegularExpression>

namespace testsupport {

using platform::lib::Importe;

namespace {

// An amount that cannot be read turns into a huge figure and not into zero, so that it spoils the
// comparisons in place of passing for an absent row.
Importe Lee(const QString& t) { return Importe::Lee(t).value_or(Importe::DeUnidades(999999999)); }

// Many lines end in an amount, so a footer row is accepted only when the whole text before the
// amount is a known label or a VAT rate such as "IVA 21%".
bool EsRotulo(const QString& r)
{
    static const QStringList rotulos = {"Subtotal", "Redondeo", "Descuento", "Descuento neto", "IVA del descuento",
                                        "Neto gravado", "No gravado", "IVA recargo",
                                        "Impuestos internos", "Percepción Ingresos Brutos", "Percepción IVA", "TOTAL"};
    static const QRegularExpression iva("^IVA [0-9.]+%$");
    return rotulos.contains(r) || iva.match(r).hasMatch();
}

}  // namespace

PaginaComprobante LeePaginaComprobante(const QStringList& lineas, const QStringList& articulos)
{
    // An amount in the station's layout: digits, separators, two decimals.
    static const QRegularExpression cifra("^(.*\\S) (-?[0-9][0-9.,]*[.,][0-9]{2})$");
    // Roll layout: a line that is entirely quantity, "x", price and amount, as in "2 x 150,00
    // 300,00".
    static const QRegularExpression rollo("^(-?[0-9.,]+) x (-?[0-9.,]+) (-?[0-9][0-9.,]*[.,][0-9]{2})$");
    // Sheet layout: the same three figures close the line, after the item's description.
    static const QRegularExpression hoja(" (-?[0-9.,]+) (-?[0-9][0-9.,]*[.,][0-9]{2}) (-?[0-9][0-9.,]*[.,][0-9]{2})$");
    PaginaComprobante p;
    // A line's amount is its printed quantity at its printed price, to the
    // cent; a returned item's amount is negative.
    const auto multiplica = [&p](const QString& linea, const QString& cantidad, const QString& precio,
                                 const QString& importe) {
        const Importe q = Lee(cantidad), x = Lee(precio), i = Lee(importe);
        // The sign is ignored: for 2 at 150,00 both 300,00 and -300,00 are accepted.
        const Importe producto = x.Por(q.ADouble()).Redondeado(2);
        if (producto != i && -producto != i)
            p.NoMultiplican << linea;
    };
    for (const QString& l : lineas) {
        // Tried first, since a roll line also ends in an amount. It counts as an item without a
        // look at the names in articulos.
        if (const auto r = rollo.match(l); r.hasMatch()) {
            p.Lineas += Lee(r.captured(3));
            ++p.CantidadLineas;
            multiplica(l, r.captured(1), r.captured(2), r.captured(3));
            continue;
        }
        const auto m = cifra.match(l);
        if (!m.hasMatch())
            continue;
        if (EsRotulo(m.captured(1))) {
            // A repeated label keeps its last amount and is noted, so NoSuma can report it.
            if (p.Pie.contains(m.captured(1)))
                p.Repetidas << m.captured(1);
            p.Pie[m.captured(1)] = Lee(m.captured(2));
            continue;
        }
        // The added space stops a name from matching a longer word that begins with it, and the
        // break counts a line once even when two names fit.
        for (const QString& a : articulos)
            if (l.startsWith(a + QLatin1Char(' '))) {
                p.Lineas += Lee(m.captured(2));
                ++p.CantidadLineas;
                if (const auto h = hoja.match(l); h.hasMatch())
                    multiplica(l, h.captured(1), h.captured(2), h.captured(3));
                else
                    p.NoMultiplican << l;
                // Without this an item whose name starts the line twice over in the list would be
                // added twice to the total.
                break;
            }
    }
    return p;
}

// For example, lines of 1000, a discount of -100 and VAT of 189 must give a TOTAL of 1089, with
// nets of 900. An absent row counts as zero.
QString PaginaComprobante::NoSuma() const
{
    QStringList r;
    const auto dice = [&r](const char* que, Importe a, Importe b) {
        if (a != b)
            r << QString::fromUtf8(que) + QStringLiteral(": ") + a.TextoPlano() + QStringLiteral(" <> ") + b.TextoPlano();
    };
    if (!Pie.contains("TOTAL"))
        r << QStringLiteral("no hay TOTAL");
    Importe resto;
    // These four are sums of other rows, so adding them would count the same money twice; the
    // other rows carry their own sign.
    for (auto it = Pie.cbegin(); it != Pie.cend(); ++it)
        if (!QStringList{"Subtotal", "Neto gravado", "No gravado", "TOTAL"}.contains(it.key()))
            resto += it.value();
    dice("líneas y filas contra el total", Lineas + resto, Pie.value("TOTAL"));
    if (Pie.contains("Subtotal"))
        dice("subtotal contra las líneas", Pie.value("Subtotal"), Lineas);
    // The discount is printed as a negative row, so it is added here and not subtracted.
    if (Pie.contains("Neto gravado"))
        dice("netos contra las líneas menos el descuento", Pie.value("Neto gravado") + Pie.value("No gravado"),
             Lineas + Pie.value("Redondeo") + Pie.value("Descuento"));
    if (!NoMultiplican.isEmpty())
        r << QStringLiteral("líneas cuyo importe no es la cantidad por el precio: ") + NoMultiplican.join(QStringLiteral(" | "));
    if (!Repetidas.isEmpty())
        r << QStringLiteral("filas repetidas: ") + Repetidas.join(QStringLiteral(", "));
    return r.join(QLatin1Char('\n'));
}

CifrasGuardadas LeeCifrasGuardadas(const std::function<QString(const QString& columna)>& columna, bool discriminaIva,
                                   bool preciosNetos)
{
    // Blank and null columns count as zero. Stored figures are read in the C locale, whatever
    // layout the page uses.
    const auto lee = [&](const char* c) {
        const QString t = columna(QString::fromLatin1(c)).trimmed();
        if (t.isEmpty() || t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 || t == QLatin1String("<null>"))
            return Importe();
        return Importe::Lee(t, QLocale::c()).value_or(Importe::DeUnidades(999999999));
    };
    CifrasGuardadas g;
    g.discriminaIva = discriminaIva;
    g.preciosNetos = preciosNetos;
    g.total = lee("IMPORTE");
    g.ivaRecargo = lee("IMPORTEIVAREC");
    g.internos = lee("IMPORTEIMPUESTOSINTERNOS");
    g.percepcionIB = lee("RETIBR_IMPORTE");
    g.percepcionIVA = lee("RETIVA_IMPORTE");
    g.netoGravado = lee("NETOGRAVADO");
    g.netoNoGravado = lee("NETONOGRAVADO");
    g.netoAntes = lee("IMPORTE_S_IVA");
    for (const char* c : {"IMPDESCUENTO1", "IMPDESCUENTO2", "IMPDESCUENTO3", "IMPDESCUENTO4"})
        g.descuento += lee(c);
    const std::pair<const char*, const char*> tasas[] = {
        {"ALICIVA", "IMPORTEIVA"}, {"ALICIVA2", "IMPORTEIVA2"}, {"ALICIVA3", "IMPIVA3"}, {"ALICIVA4", "IMPIVA4"}};
    // Two columns with the same rate add up under one key. Zero amounts are left out, as Difiere
    // also leaves out printed VAT rows of zero.
    for (const auto& [tasa, importe] : tasas)
        if (const Importe i = lee(importe); !i.EsCero())
            g.iva[QStringLiteral("IVA ") + lee(tasa).TextoPlano() + QLatin1Char('%')] += i;
    return g;
}

QString PaginaComprobante::Difiere(const CifrasGuardadas& g) const
{
    QStringList r;
    const auto dice = [&r](const QString& que, Importe impresa, Importe guardada) {
        if (impresa != guardada)
            r << que + QStringLiteral(": impreso ") + impresa.TextoPlano() + QStringLiteral(", guardado ")
                     + guardada.TextoPlano();
    };
    dice(QStringLiteral("TOTAL"), Pie.value("TOTAL"), g.total);
    dice(QStringLiteral("IVA recargo"), Pie.value("IVA recargo"), g.ivaRecargo);
    dice(QStringLiteral("Impuestos internos"), Pie.value("Impuestos internos"), g.internos);
    dice(QStringLiteral("Percepción Ingresos Brutos"), Pie.value("Percepción Ingresos Brutos"), g.percepcionIB);
    dice(QStringLiteral("Percepción IVA"), Pie.value("Percepción IVA"), g.percepcionIVA);
    // The VAT rows, and the nets, only on a page that breaks the VAT down.
    static const QRegularExpression iva("^IVA [0-9.]+%$");
    QMap<QString, Importe> impresas;
    for (auto it = Pie.cbegin(); it != Pie.cend(); ++it)
        if (iva.match(it.key()).hasMatch() && !it.value().EsCero())
            impresas[it.key()] = it.value();
    // On a page that does not break VAT down nothing is expected here, so a printed VAT row other
    // than zero is reported.
    const QMap<QString, Importe> guardadas = g.discriminaIva ? g.iva : QMap<QString, Importe>{};
    for (auto it = guardadas.cbegin(); it != guardadas.cend(); ++it)
        dice(it.key(), impresas.value(it.key()), it.value());
    // The loop above goes by stored rates and would miss a printed rate that was never stored;
    // this one covers it.
    for (auto it = impresas.cbegin(); it != impresas.cend(); ++it)
        if (!guardadas.contains(it.key()))
            dice(it.key(), it.value(), Importe());
    if (g.discriminaIva) {
        dice(QStringLiteral("Neto gravado"), Pie.value("Neto gravado"), g.netoGravado);
        dice(QStringLiteral("No gravado"), Pie.value("No gravado"), g.netoNoGravado);
    }
    // The discount, printed as a negative row: the stored net discount, as
    // "Descuento" or, on a page whose lines carry VAT, as "Descuento neto"
    // with the VAT it takes off the lines beside it.
    const bool neto = Pie.contains("Descuento neto");
    if (neto && Pie.contains("Descuento"))
        r << QStringLiteral("dos descuentos");
    // The stored discount is positive and the printed one negative, hence the change of sign.
    dice(neto ? QStringLiteral("Descuento neto") : QStringLiteral("Descuento"),
         -Pie.value(neto ? "Descuento neto" : "Descuento"), g.descuento);
    // The lines before the discount: what the printed lines and their
    // rounding come to.
    const Importe antesImpreso = Pie.value("Subtotal") + Pie.value("Redondeo");
    if (g.preciosNetos) {
        // Lines priced without VAT come to the net the discount came off.
        if (Pie.contains("Subtotal") && !g.netoAntes.EsCero())
            dice(QStringLiteral("Subtotal"), antesImpreso, g.netoAntes);
        if (Pie.contains("IVA del descuento"))
            r << QStringLiteral("IVA del descuento en una página sin IVA en las líneas");
    } else if (!g.descuento.EsCero()) {
        // When the net before the discount was not stored, it is rebuilt by adding the discount
        // back to the two nets.
        const Importe antes = g.netoAntes.EsCero() ? g.netoGravado + g.netoNoGravado + g.descuento : g.netoAntes;
        // The discount is scaled from net to VAT-inclusive prices and the net part taken off. With
        // a discount of 100, printed lines of 1210 and a net of 1000: 100 * 1210 / 1000 = 121,
        // less 100, leaves 21 of VAT.
        const Importe iva =
            Importe::DeDouble(g.descuento.ADouble() * antesImpreso.ADouble() / antes.ADouble()).Redondeado(2) - g.descuento;
        const Importe d = -Pie.value("IVA del descuento") - iva;
        // The lines with VAT are known to the cent only: a cent either way.
        if (d > Importe::DeCrudo(100) || d < Importe::DeCrudo(-100))
            dice(QStringLiteral("IVA del descuento"), -Pie.value("IVA del descuento"), iva);
    }
    return r.join(QLatin1Char('\n'));
}

}  // namespace testsupport
