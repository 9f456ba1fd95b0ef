// The account tab's smaller commands' own rules: what the process line says
// of a ticket's outcome, and the voucher type an entry of the type list gives.
#include "workflow/comandoscuenta.h"

#include <gtest/gtest.h>

// What the process line says of each outcome of the two tickets.
TEST(ResultadoComanda, EachOutcomeSaid)
{
    using workflow::ComandosCuenta;
    EXPECT_EQ(ComandosCuenta::ResultadoComanda(false, false, false, false),
              "Comanda: no hay líneas de cocina ni de barra para enviar.");
    EXPECT_EQ(ComandosCuenta::ResultadoComanda(false, true, false, true),
              "No se imprimieron las comandas de cocina y barra: sus líneas quedan para la próxima.");
    EXPECT_EQ(ComandosCuenta::ResultadoComanda(false, true, true, false),
              "Comanda enviada a barra. No se imprimió la comanda de cocina: sus líneas quedan para la próxima.");
    EXPECT_EQ(ComandosCuenta::ResultadoComanda(true, false, false, false), "Comanda enviada a cocina.");
}

TEST(TipoComprobante, EntryCodeGivesTheTypeAndItsFlags)
{
    const QString b(30, ' ');
    const struct {
        QString entrada;
        const char* tipo;
        bool contado, interna;
    } casos[] = {
        {"Ticket Factura" + b + "TKFC", "TKFC", false, false},
        {"Ticket" + b + "TK", "TK", true, false},
        {"Factura Contado" + b + "FC", "FC", false, false},
        {"Factura" + b + "fc-c", "FC", true, false},
        {"Remito" + b + "RM-C", "RM", false, true},
        {"Proforma" + b + "FP-C", "FP", false, true},
        {"Nota de Credito (Fiscal Hasar)" + b + "NC", "NC", false, false},
        {"Otro" + b + "XX", "", false, false},
        {"", "", false, false},
    };
    for (const auto& c : casos) {
        bool contado = true, interna = true;
        EXPECT_EQ(workflow::TipoDeEntrada(c.entrada, contado, interna), c.tipo) << c.entrada.toStdString();
        EXPECT_EQ(contado, c.contado) << c.entrada.toStdString();
        EXPECT_EQ(interna, c.interna) << c.entrada.toStdString();
    }
}
