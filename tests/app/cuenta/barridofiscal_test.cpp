// The close of the demo account when the fiscal printer fails at each
// command of the ticket, or runs out of paper, whatever the operator answers:
// the printer's journal and the books always tell the same story. A ticket
// the printer completed is the stored voucher, with the printer's total and
// the lines it printed, and the account is closed; without one the voucher is
// annulled, nothing of it stays booked, and the account is open again with
// every line, ready for a close that prints the next ticket.
#include "app/cuenta/cierrefiscal_fixture.h"
#include "support/operadordelegado.h"

#include "platform/lib/importe.h"
#include "platform/ui/operador.h"
#include "platform/ui/operadorguionado.h"

#include <QLocale>
#include <QRegularExpression>
#include <functional>
#include <map>
#include <utility>
#include <vector>

using platform::fiscal::Operacion;
using platform::lib::Importe;
namespace ui = platform::ui;

namespace {

using Modelo = platform::fiscal::ModeloImpresoraFiscal;

// The boxes the operator is shown, in order, each with its answer.
using Guion = std::vector<std::pair<int, QString>>;
Guion operator+(Guion a, const Guion& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A ticket the printer completed, as its journal shows it.
struct Tique {
    Importe total;
    int lineas = 0;
};

class BarridoFiscal : public cuentatest::BaseCierreFiscal {
protected:
    // The completed tickets of the journal by number ("0002-00000001"); a
    // number printed twice is a failure of its own.
    std::map<QString, Tique> Impresos()
    {
        static const QRegularExpression titulo(QStringLiteral("^TIQUE +Nro (\\d{4}-\\d{8})$"));
        static const QRegularExpression cantidad(QStringLiteral("^\\d+\\.\\d{3} x "));
        std::map<QString, Tique> impresos;
        QString numero;
        Tique actual;
        for (const QString& l : impresora->modelo->LineasDiario()) {
            if (const auto m = titulo.match(l); m.hasMatch()) {
                numero = m.captured(1);
                actual = Tique{};
            } else if (cantidad.match(l).hasMatch()) {
                ++actual.lineas;
            } else if (l.startsWith(QLatin1String("TOTAL")) && !numero.isEmpty()) {
                actual.total = *Importe::Lee(l.mid(5).trimmed(), QLocale::c());
                EXPECT_TRUE(impresos.emplace(numero, actual).second) << "impreso dos veces: " << numero.toStdString();
                numero.clear();
            } else if (l.startsWith(QLatin1String("*** CANCELADO"))) {
                numero.clear();
            }
        }
        return impresos;
    }

    // The books against the journal after a close: every ticket printed is
    // the one voucher in force under its number, with its total and as many
    // lines as it printed; every other voucher is annulled with nothing of it
    // booked; the account is closed only by a printed ticket, and open again
    // it keeps every line under its pending voucher. Every entry balances, no
    // voucher is left waiting for the printer, and the operator saw exactly
    // the boxes of the script.
    void Verifica(const ui::OperadorGuionado& guion)
    {
        const auto impresos = Impresos();
        std::map<QString, Tique> vigentes;
        for (const QString& fila : generaciontest::Filas(
                 "SELECT c.IDCOMPROBANTE, c.IMPORTE, (SELECT COUNT(*) FROM V_MV_CPTEINSUMOS l WHERE l.TC = c.TC AND "
                 "l.IDCOMPROBANTE = c.IDCOMPROBANTE) FROM V_MV_CPTE c WHERE c.TC = 'TK' AND (c.ANULADA IS NULL OR "
                 "c.ANULADA = 0)")) {
            const QStringList f = fila.split('|');
            vigentes[f[0].left(4) + '-' + f[0].mid(4, 8)] = Tique{*Importe::Lee(f[1], QLocale::c()), f[2].toInt()};
        }
        EXPECT_EQ(vigentes.size(), impresos.size()) << impresora->Diario().toStdString();
        for (const auto& [numero, t] : impresos) {
            SCOPED_TRACE(numero.toStdString());
            ASSERT_TRUE(vigentes.count(numero)) << impresora->Diario().toStdString();
            EXPECT_EQ(vigentes[numero].total, t.total);
            EXPECT_EQ(vigentes[numero].lineas, t.lineas);
            EXPECT_EQ(t.lineas, 2) << impresora->Diario().toStdString();
        }
        QStringList asentados;
        for (const auto& [numero, t] : vigentes)
            asentados << numero.mid(5);
        Espera("SELECT DISTINCT NUMERO FROM MV_ASIENTOS WHERE TC = 'TK' AND IMPORTE <> 0 ORDER BY NUMERO", asentados);
        Espera("SELECT COUNT(*) FROM V_MV_STOCK s WHERE s.TC = 'TK' AND (s.ANULADO IS NULL OR s.ANULADO = 0) AND NOT "
               "EXISTS (SELECT 1 FROM V_MV_CPTE c WHERE c.TC = 'TK' AND c.IDCOMPROBANTE = s.IDCOMPROBANTE AND "
               "(c.ANULADA IS NULL OR c.ANULADA = 0))",
               {"0"});
        Espera("SELECT MES_OPERATIVO, PERIODO, TIPO_REG, [NUMERO ASIENTO] FROM MV_ASIENTOS GROUP BY MES_OPERATIVO, "
               "PERIODO, TIPO_REG, [NUMERO ASIENTO] HAVING SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE 0 END) "
               "<> SUM(CASE WHEN [DEBE-HABER] = 'H' THEN IMPORTE ELSE 0 END)",
               {});
        Espera("SELECT COUNT(*) FROM V_MV_CPTE WHERE PENDIENTEFISCAL = 1", {"0"});
        if (impresos.empty()) {
            Espera("SELECT ESTADO FROM H_MV_HABITACION WHERE IDRESERVA = 1", {"A"});
            Espera("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = 'PE'", {"2"});
        } else {
            Espera("SELECT ESTADO, TOTAL FROM H_MV_HABITACION WHERE IDRESERVA = 1",
                   {"C|" + impresos.begin()->second.total.TextoPlano()});
        }
        Espera("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS l WHERE l.TC = 'PE' AND NOT EXISTS (SELECT 1 FROM V_MV_CPTE c "
               "WHERE c.TC = l.TC AND c.IDCOMPROBANTE = l.IDCOMPROBANTE AND c.IDCOMPLEMENTO = l.IDCOMPLEMENTO)",
               {"0"});
        QStringList vistas;
        for (const ui::Pregunta& p : guion.Preguntas())
            vistas << p.texto.left(60);
        EXPECT_EQ(guion.Inesperadas().join('\n').toStdString(), "") << vistas.join('\n').toStdString();
        EXPECT_EQ(guion.Pendientes(), 0) << vistas.join('\n').toStdString();
    }
};

TEST_P(BarridoFiscal, ElDiarioDeLaImpresoraYLosLibrosCoinciden)
{
    const int abortar = ui::vbAbort, reintentar = ui::vbRetry, omitir = ui::vbIgnore, escape = -1;
    // The error box of a failed command, answered.
    const auto error = [](int respuesta) { return Guion{{respuesta, "no completó la operación"}}; };
    // The operator is asked to switch the printer off, then to switch it on
    // and save again; the close annuls its voucher.
    const Guion apaga{{ui::vbOK, "Apague"}, {ui::vbOK, "Encienda el controlador Fiscal"}};
    const Guion anula{{ui::vbOK, "Por error fiscal, se anula el comprobante generado"}};
    // The printer's ticket keeps the glass at 0.333 of a bottle: its total
    // differs from the account's, and the operator is told.
    const Guion difiere{{ui::vbOK, "difiere del calculado"}};
    const Guion omitido{{ui::vbOK, "El controlador fiscal no imprimio: "}};
    const Guion sinSubtotal{{ui::vbOK, "no informo el subtotal"}};
    const Guion formato{{ui::vbOK, "Error en Formato registro"}};
    const Guion papel{{ui::vbOK, "FALTA PAPEL"}};
    const Guion sinPapel{{ui::vbCancel, "FALTA PAPEL"}};

    struct Caso {
        const char* nombre;
        std::function<void(Modelo&)> falla;
        bool cargaPapel;  // the operator has paper to load when it runs out
        Guion guion;
        bool impreso;
    };
    const auto falla = [](Operacion o, int tras = 0) {
        return [o, tras](Modelo& m) { m.FallaOperacion(o, 1, platform::fiscal::kErrorSinRespuesta, tras); };
    };
    const auto agota = [](int comandos, bool repone = false) {
        return [comandos, repone](Modelo& m) { m.AgotaPapelTras(comandos, repone); };
    };
    const Caso casos[] = {
        {"abrir, abortar", falla(Operacion::AbrirComprobanteFiscal), false, error(abortar) + apaga + anula, false},
        {"abrir, escape", falla(Operacion::AbrirComprobanteFiscal), false, error(escape) + apaga + anula, false},
        {"abrir, reintentar", falla(Operacion::AbrirComprobanteFiscal), false, error(reintentar) + difiere, true},
        {"abrir, omitir", falla(Operacion::AbrirComprobanteFiscal), false, error(omitir) + formato + apaga + anula,
         false},
        {"primer articulo, abortar", falla(Operacion::ImprimirItem), false, error(abortar) + apaga + anula, false},
        {"primer articulo, escape", falla(Operacion::ImprimirItem), false, error(escape) + apaga + anula, false},
        {"primer articulo, reintentar", falla(Operacion::ImprimirItem), false, error(reintentar) + difiere, true},
        {"primer articulo, omitir", falla(Operacion::ImprimirItem), false, error(omitir) + omitido + anula, false},
        {"segundo articulo, abortar", falla(Operacion::ImprimirItem, 1), false, error(abortar) + apaga + anula, false},
        {"segundo articulo, escape", falla(Operacion::ImprimirItem, 1), false, error(escape) + apaga + anula, false},
        {"segundo articulo, reintentar", falla(Operacion::ImprimirItem, 1), false, error(reintentar) + difiere, true},
        {"segundo articulo, omitir", falla(Operacion::ImprimirItem, 1), false, error(omitir) + omitido + anula, false},
        {"subtotal, abortar", falla(Operacion::Subtotal), false, error(abortar) + apaga + anula, false},
        {"subtotal, escape", falla(Operacion::Subtotal), false, error(escape) + apaga + anula, false},
        {"subtotal, reintentar", falla(Operacion::Subtotal), false, error(reintentar) + difiere, true},
        {"subtotal, omitir", falla(Operacion::Subtotal), false, error(omitir) + sinSubtotal + anula, false},
        // The subtotal's answer: the number query reads the printer's two
        // answers before it.
        {"respuesta del subtotal, omitir", falla(Operacion::Respuesta, 2), false, error(omitir) + sinSubtotal + anula,
         false},
        // A close takes no payment: the ticket has no payment line to fail.
        {"pago", falla(Operacion::ImprimirPago), false, difiere, true},
        // After the subtotal the operator is not asked.
        {"cerrar", falla(Operacion::CerrarComprobanteFiscal), false, apaga + anula, false},
        {"numero, reintentar", falla(Operacion::ConsultarEstado), false, error(reintentar) + difiere, true},
        {"numero, cancelar y reintentar conectarse", falla(Operacion::ConsultarEstado), false,
         error(ui::vbCancel) + Guion{{ui::vbYes, "Desea reintentar conectarse"}} + difiere, true},
        {"numero, cancelar y no reintentar", falla(Operacion::ConsultarEstado), false,
         error(ui::vbCancel) + Guion{{ui::vbNo, "Desea reintentar conectarse"}}, false},
        {"sin papel antes, cargado", [](Modelo& m) { m.SinPapel(true); }, true, papel + difiere, true},
        {"sin papel antes, no cargado", [](Modelo& m) { m.SinPapel(true); }, false,
         sinPapel + Guion{{ui::vbOK, "No se puede conectar al controlador Fiscal"}}, false},
        {"sin papel tras abrir, cargado", agota(1), true, papel + difiere, true},
        {"sin papel tras abrir, no cargado", agota(1), false,
         sinPapel + Guion{{ui::vbOK, "Estado de Impresora"}} + apaga + anula, false},
        {"sin papel tras el primer articulo, cargado", agota(2), true, papel + difiere, true},
        {"sin papel tras el primer articulo, repuesto", agota(2, true), false, papel + difiere, true},
        {"sin papel tras el primer articulo, no cargado", agota(2), false, sinPapel + formato + apaga + anula, false},
        {"sin papel tras el ultimo articulo, cargado", agota(3), true, papel + difiere, true},
        {"sin papel tras el ultimo articulo, no cargado", agota(3), false, sinPapel + formato + apaga + anula, false},
        {"sin papel al cerrar, cargado", agota(4), true, papel + difiere, true},
        // The printer numbered the ticket before its paper ran out.
        {"sin papel al cerrar, no cargado", agota(4), false, sinPapel + difiere, true},
        {"sin papel al cerrar, escape", agota(4), false, Guion{{escape, "FALTA PAPEL"}} + difiere, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (&c != casos)
            Reinicia();
        // The operator does what the boxes ask of the printer: switches it
        // off when told to and on again after, and loads paper when it has
        // some; then answers as its script says.
        ui::OperadorGuionado guion;
        Modelo& m = *impresora->modelo;
        testsupport::OperadorConSuceso alApagar(guion, "Apague el controlador", [&m] { m.Apagada(true); });
        testsupport::OperadorConSuceso alEncender(alApagar, "Encienda el controlador", [&m] { m.Apagada(false); });
        testsupport::OperadorConSuceso alFaltarPapel(alEncender, "FALTA PAPEL", [&m, &c] {
            if (c.cargaPapel)
                m.SinPapel(false);
        });
        ui::OperadorInstalado instalado(alFaltarPapel);
        c.falla(m);
        for (const auto& [respuesta, texto] : c.guion) {
            if (respuesta == escape)
                guion.Escape(texto);
            else
                guion.Responde(respuesta, texto);
        }
        gen->Ejecuta(QStringLiteral("CERRARMESA"));
        EXPECT_EQ(!Impresos().empty(), c.impreso) << impresora->Diario().toStdString();
        Verifica(guion);
        if (c.impreso)
            continue;
        // The printer mended, the account closes and prints the next ticket.
        SCOPED_TRACE("segundo cierre");
        m.SinPapel(false);
        m.AgotaPapelTras(0);
        for (const auto& [respuesta, texto] : difiere)
            guion.Responde(respuesta, texto);
        gen->Ejecuta(QStringLiteral("CERRARMESA"));
        EXPECT_EQ(Impresos().size(), 1u) << impresora->Diario().toStdString();
        Verifica(guion);
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, BarridoFiscal, ::testing::ValuesIn(testsupport::Engines()),
                         numeraciontest::NombreMotor);

}  // namespace
