/*
 * Holds the taxpayer register and the report engine in use, and prepares what is sent to them. A
 * typed number is classified, validated and cleaned before the register sees it, and a reservation
 * number is screened before the engine runs. Both services are looked up at the moment of each
 * request, so installing another one takes effect from the next.
 */
#include "rooms/serviciosreservas.h"

#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "rooms/modhotel.h"
#include "startup/cuit.h"

namespace rooms {

namespace {

class PadronAusente final : public ConsultaPadron {
public:
    bool Consulta(const QString&, bool, DatosPadron&, QString& mensaje) override
    {
        mensaje = PadronNoDisponible();
        return false;
    }
};

PadronAusente gPadronAusente;
// Not owned: the installed object must stay alive until another one, or nullptr, replaces it.
ConsultaPadron* gPadron = nullptr;
MotorReporte gMotor;

}  // namespace

ConsultaPadron& Padron() { return gPadron ? *gPadron : gPadronAusente; }
void EstablecePadron(ConsultaPadron* padron) { gPadron = padron; }
QString PadronNoDisponible() { return QStringLiteral("La consulta del padrón no está disponible."); }

ResultadoPadron ConsultaPadronDe(const QString& numero, DatosPadron& datos, QString& mensaje, QString* tipo,
                                 QString* limpio)
{
    QString sinPuntos = numero;
    sinPuntos.remove(u'.');
    // Only points are dropped before measuring: "20.111.222" leaves 8 characters and is type "3",
    // while a number with dashes keeps them in its length.
    const QString t = sinPuntos.size() == 8 ? QStringLiteral("3") : QStringLiteral("1");
    // Given back before the validation, so the caller has the type even when the number is
    // refused; `limpio` is filled only for an accepted number.
    if (tipo)
        *tipo = t;
    if (!ModGlobal::ValidaCUIT(numero, t)) {
        mensaje = QStringLiteral("El Cuit Informado no es válido!");
        return ResultadoPadron::NumeroInvalido;
    }
    QString n = platform::lib::FuncionesGenerales::QuitaCaracteres(numero, QStringLiteral("-"), QStringLiteral("/"),
                                                                   QStringLiteral("."));
    n.remove(u' ');
    if (limpio)
        *limpio = n;
    return Padron().Consulta(n, t == u"3", datos, mensaje) ? ResultadoPadron::Datos : ResultadoPadron::Error;
}

void EstableceMotorReporte(MotorReporte motor) { gMotor = std::move(motor); }

QString FormulaReserva(const QString& idReserva)
{
    return QStringLiteral("{VT_RESERVAS.Finalizada}=false AND {VT_RESERVAS.IdReserva}=") + idReserva.trimmed();
}

void ImprimeReserva(const QString& idReserva)
{
    // Only a whole reservation number reaches the report's formula.
    const QString numero = modHotel::NumeroReserva(idReserva);
    // Without a usable number nothing is printed and no message is shown.
    if (numero.isEmpty())
        return;
    if (!gMotor) {
        platform::ui::MsgBox(QStringLiteral("La impresión de reportes no está disponible."),
                             platform::ui::vbInformation, QStringLiteral("Aviso al operador"));
        return;
    }
    gMotor(QStringLiteral("H_RESERVAS"), FormulaReserva(numero));
}

}  // namespace rooms
