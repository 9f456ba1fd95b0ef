// A fresh schema database (the demo hotel's rows on demand) as the main
// database object, the station's regional form es_AR (decimal comma) with
// two configured decimals, a working user with the right to grant
// discounts and a maximum discount of 20.
#pragma once

#include "vouchers/vouchers_fixture.h"

#include "payments/totalesventas.h"
#include "startup/contexto.h"

namespace paymentstest {

using platform::lib::Importe;
using voucherstest::I;

class BaseTotales : public voucherstest::BaseVouchers {
protected:
    void SetUp() override
    {
        BaseVouchers::SetUp();
        if (HasFatalFailure())
            return;
        auto& c = startup::ctx();
        c.gUsuarioLogeado = QStringLiteral("CAJERO");
        c.gMaxDto = Importe(20);
        c.gCondIvaEmpresa = 1;
        if (!ConDemo())
            Ejecuta("INSERT INTO TA_USUARIOS (NOMBRE, ADMINISTRADOR, V_Descuentos) VALUES ('CAJERO', 0, 1)");
    }
    void TearDown() override
    {
        EXPECT_EQ(op.Pendientes(), 0);
        BaseVouchers::TearDown();
    }

    // The window's rules filled as the totals engine fills them for a
    // sales voucher: partial, taxed net and its VAT at 21 %.
    static void Venta(payments::TotalesVentas& t, const char* neto, const char* iva = "0")
    {
        t.pParcial = I(neto);
        t.pNetoGravado = I(neto);
        t.pNetoGravado1 = I(neto);
        t.pAlicIVA = QStringLiteral("21");
        t.pImporteIVA = I(iva);
        t.pRepuestosSinIVA = I(neto);
        t.pCondicionIVA = QStringLiteral("3");
    }
    // Types a text into a box and confirms it.
    static void Confirma(payments::TotalesVentas& t, const char* campo, const QString& texto)
    {
        t.Campo(QString::fromLatin1(campo)).texto = texto;
        t.CampoValida(t.IndiceCampo(QString::fromLatin1(campo)));
    }
    static Importe Monto(const payments::TotalesVentas& t, const char* campo)
    {
        return payments::TotalesVentas::ImporteDe(t.Campo(QString::fromLatin1(campo)).texto);
    }
    QString Mensajes() const
    {
        QStringList m;
        for (const auto& p : op.Preguntas())
            m << p.titulo + ": " + p.texto;
        return m.join(" | ");
    }
};

}  // namespace paymentstest
