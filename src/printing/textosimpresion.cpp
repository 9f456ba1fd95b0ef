/*
 * Cuts the "|" lists of a voucher line into elements and joins the lots whose count at the same
 * position is above zero.
 */
#include "printing/textosimpresion.h"

#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/importe.h"

namespace printing {

using platform::lib::FuncionesGenerales;

void DescomponeSerieLote(const QString& lista, QStringList& elementos)
{
    elementos = QStringList{QString()};
    QString resto = lista.trimmed();
    // Just one leading bar goes: "||B|" keeps an empty first element, so that lots and counts stay
    // paired by position.
    if (resto.startsWith(QLatin1Char('|'))) resto.remove(0, 1);
    while (!resto.trimmed().isEmpty()) {
        const qsizetype barra = resto.indexOf(QLatin1Char('|'));
        if (barra < 0) {
            elementos.last() = resto.trimmed();
            elementos.append(QString());
            break;
        }
        // The text goes into the last element and a new empty one is opened after it, which is
        // where the closing empty element comes from.
        elementos.last() = resto.left(barra).trimmed();
        elementos.append(QString());
        resto = resto.mid(barra + 1);
    }
}

QString Cuenta_Series_Lotes(QString& lotes, const QString& series)
{
    lotes.remove(QChar(0xFF));
    QStringList listaLotes, listaSeries;
    DescomponeSerieLote(lotes, listaLotes);
    DescomponeSerieLote(series, listaSeries);
    QString r;
    for (qsizetype i = 0; i < listaLotes.size(); ++i) {
        // A lot beyond the end of the counts is left out.
        if (i < listaSeries.size() && FuncionesGenerales::TextoAImporte(listaSeries[i]) > platform::lib::Importe())
            r += listaLotes[i] + QLatin1Char(' ');
    }
    return r;
}

bool TieneComilla(const QString& texto) { return texto.contains(QLatin1Char('\'')); }

}  // namespace printing
