// Two outside services that reservations use and that other parts of the
// program provide: the tax agency's taxpayer register (to complete a new
// guest from the document number) and the report engine (to print a
// reservation's coupon). Each is reached through a small interface; until
// the program installs a real one, the default tells the operator that the
// service is not available.
//
//   rooms::DatosPadron d;  QString mensaje;
//   if (!rooms::Padron().Consulta("20111222", true, d, mensaje)) ... mensaje
//   rooms::ImprimeReserva("12");            // the coupon of reservation 12
#pragma once

#include <QString>
#include <functional>

namespace rooms {

// What the register answers for a taxpayer.
struct DatosPadron {
    QString Cuit;          // the tax id the answer is about (a document search finds it)
    QString Nombre;
    QString Direccion;
    QString Localidad;
    QString CodPostal;
    QString IdProvincia;   // the agency's province number
    QString CondicionIva;  // a VAT-condition code of the suite, "" when none
};

class ConsultaPadron {
public:
    virtual ~ConsultaPadron() = default;
    // Asks the register by tax id, or by document number; false with the
    // reason in `mensaje` when it could not answer.
    virtual bool Consulta(const QString& numero, bool porDocumento, DatosPadron& datos, QString& mensaje) = 0;
};

// The register in use (the default always answers that it is not available).
ConsultaPadron& Padron();
// Installs a register (nullptr restores the default); the caller keeps it.
void EstablecePadron(ConsultaPadron* padron);
// The default's answer.
QString PadronNoDisponible();

// A number typed in a window asked to the register in use, as every window
// asks it: 8 characters once the points go are an identity document (type
// "3"), anything else a tax id (type "1") whose check digit is tested when
// that type is a tax-id type; dashes, slashes, points and blanks are removed
// before the query. `tipo` and `limpio` give back the type assumed and the
// number asked.
enum class ResultadoPadron { Datos, NumeroInvalido, Error };
ResultadoPadron ConsultaPadronDe(const QString& numero, DatosPadron& datos, QString& mensaje, QString* tipo = nullptr,
                                 QString* limpio = nullptr);

// The report engine's run of a report: its name ("H_RESERVAS") and the
// selection formula.
using MotorReporte = std::function<void(const QString& nombreReporte, const QString& formula)>;
// Installs the report engine (an empty function restores the default, which
// tells the operator that printing is not available).
void EstableceMotorReporte(MotorReporte motor);
// Prints the coupon of a reservation: the report "H_RESERVAS" over
// VT_RESERVAS, for that reservation's unfinished rooms.
void ImprimeReserva(const QString& idReserva);
// The selection formula of a reservation's coupon.
QString FormulaReserva(const QString& idReserva);

}  // namespace rooms
