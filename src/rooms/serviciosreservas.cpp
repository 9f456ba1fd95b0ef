#include "rooms/serviciosreservas.h"

#include "platform/ui/operador.h"
#include "rooms/modhotel.h"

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
ConsultaPadron* gPadron = nullptr;
MotorReporte gMotor;

}  // namespace

ConsultaPadron& Padron() { return gPadron ? *gPadron : gPadronAusente; }
void EstablecePadron(ConsultaPadron* padron) { gPadron = padron; }
QString PadronNoDisponible() { return QStringLiteral("La consulta del padrón no está disponible."); }

void EstableceMotorReporte(MotorReporte motor) { gMotor = std::move(motor); }

QString FormulaReserva(const QString& idReserva)
{
    return QStringLiteral("{VT_RESERVAS.Finalizada}=false AND {VT_RESERVAS.IdReserva}=") + idReserva.trimmed();
}

void ImprimeReserva(const QString& idReserva)
{
    // Only a whole reservation number reaches the report's formula.
    const QString numero = modHotel::NumeroReserva(idReserva);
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
