// The voucher type of the room account: the entry chosen in the list
// "Comprobante" and the three menu commands that choose an entry by its code.
#include "workflow/comandoscuenta.h"

#include "account/instalacuenta.h"

#include <QComboBox>

namespace workflow {

QString TipoDeEntrada(const QString& entrada, bool& FacturaContado, bool& NumeracionInterna)
{
    FacturaContado = false;
    NumeracionInterna = false;
    const QString codigo = entrada.right(4).trimmed().toUpper();
    struct Tipo { const char* codigo; const char* tipo; bool contado; bool interna; };
    static const Tipo tipos[] = {
        {"FC", "FC", false, false},   {"FC-C", "FC", true, false}, {"FC-A", "FC", false, false},
        {"NC", "NC", false, false},   {"ND", "ND", false, false},  {"RM", "RM", false, false},
        {"RM-C", "RM", false, true},  {"FP-C", "FP", false, true}, {"FP", "FP", false, false},
        {"NP", "NP", false, false},   {"TK", "TK", true, false},   {"TKFC", "TKFC", false, false},
    };
    for (const auto& t : tipos) {
        if (codigo == QLatin1String(t.codigo)) {
            FacturaContado = t.contado;
            NumeracionInterna = t.interna;
            return QString::fromLatin1(t.tipo);
        }
    }
    return QString();
}

QString ComandosCuenta::FNTC()
{
    const QString entrada = tab_.tipo ? tab_.tipo->currentText() : QString();
    return TipoDeEntrada(entrada, FacturaContado, NumeracionInterna);
}

// Selects the first entry whose code (the text from its 30th character on)
// is `codigo`; false when the list has none.
bool ComandosCuenta::EligeTipo(const QString& codigo)
{
    QComboBox* lista = tab_.tipo;
    if (!lista)
        return false;
    for (int i = 0; i < lista->count(); ++i) {
        if (lista->itemText(i).mid(29).trimmed().compare(codigo, Qt::CaseInsensitive) == 0) {
            lista->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void ComandosCuenta::mnu_Ticket_Click() { EligeTipo(QStringLiteral("TK")); }

void ComandosCuenta::mnu_TicketFactura_Click() { EligeTipo(QStringLiteral("TKFC")); }

void ComandosCuenta::mnu_FacturaProforma_Click() { EligeTipo(QStringLiteral("FP")); }

}  // namespace workflow
