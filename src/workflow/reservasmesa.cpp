// Table bookings of the account tab (restaurant tables, not the hotel's
// room reservations): booking the current table and cancelling its order.
#include "workflow/comandoscuenta.h"
#include "workflow/comun.h"

#include "account/cuentahabitacion.h"
#include "controlwindow/contrato.h"
#include "platform/ui/campos.h"
#include "database/db_dll.h"
#include "database/loteprotegido.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "startup/habitacion.h"
#include "startup/modglobal.h"

#include <QLineEdit>

namespace workflow {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;
using comun::Lit;
using comun::Numero;

// The table-booking window belongs to the table dialogs; until it is
// installed the command books nothing.
bool ReservaMesaPorDefecto(QString&, const QString&)
{
    ui::MsgBox(QStringLiteral("La reserva de mesas no está disponible en este equipo."), ui::vbInformation,
               QStringLiteral("Aviso al operador"));
    // False sends CmdReservar_Click to its else branch, so the table, order and remarks boxes stay
    // as they were.
    return false;
}

// Hands the table number to the ReservaMesa hook and, only when that returns true, rewrites the
// header boxes and validates the table.
void ComandosCuenta::CmdReservar_Click()
{
    Proceso(QStringLiteral("Reservando..."));
    const QString comanda = Campo("COMANDA").trimmed();
    QString mesa = QString::number(Numero(Campo("Mesa")));
    // The hook is tested before it is called, so an unset one counts as a refusal. It takes mesa
    // by reference and may change it, which is why the box is written back from this variable.
    if (ReservaMesa && ReservaMesa(mesa, ModGlobal::Cfg(QStringLiteral("TRUF_CUENTA")).trimmed())) {
        SetCampo("Mesa", mesa);
        // Puts back the order number read before the hook ran, whatever the box holds by now.
        SetCampo("COMANDA", comanda);
        SetCampo("OBSERVACIONES", QString());
        // Setting the text does not validate it, so the check is run by hand. It comes last
        // because validating a table can load an account and fill these same boxes again.
        if (QLineEdit* caja = w_.Campos().Caja(QStringLiteral("Mesa")); caja && Cuenta())
            Cuenta()->CampoValida(caja);
        Proceso(QStringLiteral("Mesa Reservada!"));
    } else {
        Proceso(QStringLiteral("..."));
    }
}

void ComandosCuenta::CmdCancelarReserva_Click()
{
    Proceso(QStringLiteral("Cancelando Reserva..."));
    auto& db = gDB();
    const QString mesa = Campo("Mesa").trimmed();
    // The operating date is part of the condition so that an order of the same table on another
    // day is not picked up.
    const QString condicion = QStringLiteral("MESA=") + Lit(FuncionesGenerales::FormateaClave(mesa, 6))
        + QStringLiteral(" AND FHOPERATIVA=") + FuncionesGenerales::FechaSQL(Campo("FhOperativa"));
    const QString comanda = db.DatosTabla(QStringLiteral("V_MV_COMANDA"), mesa, QStringLiteral("COMANDA"),
                                          QStringLiteral("MESA"), 8, condicion, true);
    const QString id = db.DatosTabla(QStringLiteral("V_MV_COMANDA"), mesa, QStringLiteral("IDCOMPROBANTE"),
                                     QStringLiteral("MESA"), 8, condicion, true);
    // Up to here the data has only been read; any answer but Yes leaves before the first delete.
    if (ui::MsgBox(QStringLiteral("Esta acción cancelará la reserva\r\n\r\n¿Confirma?"), ui::vbYesNo + ui::vbQuestion,
                   QStringLiteral("Atención"))
        != ui::vbYes)
        return;
    // The lines go before their voucher header. TC = 'PE' spares vouchers of another type that
    // share the identifier.
    const QStringList lote{
        QStringLiteral("DELETE V_MV_COMANDA WHERE COMANDA = ") + QString::number(Numero(comanda)),
        QStringLiteral("DELETE V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = ") + Lit(id)
            + QStringLiteral(" AND IdComplemento = 0"),
        QStringLiteral("DELETE V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = ") + Lit(id)
            + QStringLiteral(" AND IdComplemento = 0"),
        QStringLiteral("DELETE V_MV_STOCK WHERE TC = 'PE' AND IDCOMPROBANTE = ") + Lit(id),
    };
    // A COMMIT lost with the connection: the save's mark tells.
    const QString que = QStringLiteral("la cancelación de la reserva de la mesa");
    const database::MarcaDeGrabacion marca(que, ModGlobal::HechoDeHabitacion(que, mesa));
    bool hayError = false;
    long numeroError = 0;
    QString texto, descripcion;
    ModGlobal::GActualizarDatoScript(lote, hayError, numeroError, false, false, texto, descripcion, false, marca);
    // Leaving here keeps the booking's flags unchanged when its order could not be deleted.
    if (hayError) {
        ui::MsgBox(descripcion, ui::vbCritical, QStringLiteral("ATENCIÓN"));
        Proceso(QStringLiteral("No se pudo cancelar la reserva"));
        return;
    }
    Proceso(QStringLiteral("Reserva Cancelada!"));
    db.gCnn.errors().Clear();
    // The booking row is kept and only flagged, unlike the order's rows. It is matched by the
    // plain table number, not by the formatted key used above.
    db.EjecutaConsultaSQL(QStringLiteral("update comanda_reservas set cancelado=1, confirmado=0 where idmesa=")
                          + QString::number(Numero(mesa)));
}

}  // namespace workflow
