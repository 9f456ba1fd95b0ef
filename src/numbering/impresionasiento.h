// Printing one accounting entry through the report engine.
//
// The report engine is reached through MotorReportesAsiento, so that this
// module does not depend on it: the program installs the real engine with
// InstalaMotorReportesAsiento (the report-printing subsystem does it when
// it starts); until then the default stand-in keeps the last request and
// prints nothing. Tests install their own and read what was asked.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class DB_Dll;

namespace ast {

// Everything handed to the report engine for one entry, in the order the
// engine gets it: destination, print adjustment, the report with its
// selection formula, connection text, formulas and sub-report, then the
// report action.
struct PedidoReporteAsiento {
    bool Pantalla = true;          // destination: the screen, else the printer
    bool AjusteImpresion = true;
    QString Reporte;               // "Asientos" or "AsientoCCosto"
    QString Seleccion;             // the engine's selection formula
    QString Conexion;              // report connection text of the working context
    QStringList Formulas;          // "EMPRESA = '...'", "ENQUEMONEDA = '1'"
    QString SubReporte;            // "AsientoSueldosCC" with cost centres, else empty
    int AccionReporte = 10;
};

class MotorReportesAsiento {
public:
    virtual ~MotorReportesAsiento() = default;
    virtual void ImprimeReporte(const PedidoReporteAsiento& pedido) = 0;
};

// The engine in use (never null) and its replacement; null puts the default
// stand-in back. The caller keeps the installed engine alive.
MotorReportesAsiento& MotorReportesAsientoActual();
void InstalaMotorReportesAsiento(MotorReportesAsiento* motor);

// The request for one entry of a voucher (key of MV_ASIENTOS).
PedidoReporteAsiento ArmaPedidoAsiento(DB_Dll& db, const QString& TC, const QString& Sucursal, const QString& Numero,
                                       const QString& Letra, const QString& Mes, const QString& NumeroAsiento,
                                       const QVariant& Periodo, bool ConCentrosCosto, bool Pantalla);

// Prints (Pantalla: previews) the entry through the engine in use.
void ImprimeAsiento(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                    const QString& Mes, const QString& NumeroAsiento, const QVariant& Periodo, bool ConCentrosCosto,
                    bool Pantalla);

}  // namespace ast
