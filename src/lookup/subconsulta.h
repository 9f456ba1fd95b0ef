// Search by part of a typed text: the generic lookup window over a table
// narrowed to the rows whose search column holds the text.
//
//   QString elegido;
//   ModGlobal::SubConsultaLike("VT_CLIENTES", "garc", elegido);          // window; "" after cancel
//   lookup::PlanSubConsulta p = lookup::ArmaSubConsultaLike(datos);      // the statement alone
//
// Articles and customers have rules of their own, a few tables fixed
// columns, every other table is searched on the first column of its saved
// definition (consultas.qvx). The typed text goes into the statement only
// as an escaped LIKE pattern.
#pragma once

#include <QString>

namespace lookup {

// What the statement is built from.
struct DatosSubConsulta {
    QString Tabla, Texto, Condicion;
    int PorCodigo = 0;
    // settings
    QString rutaMascaras;            // consultas.qvx; empty: no definitions
    int limite = 1000;               // "TopConsArt"
    bool usaConsultaLike = false;    // "UsaConsultaLIKE"
    bool mostrarStock = false;       // gMostrarStockEnConsultas
    bool exigeClaveArticulos = false;
    QString tituloClientes, tituloProveedores;
};

// The outcome: a message to show first (when not empty), then either the
// end of the search (`termina`) or the statement for the driver.
struct PlanSubConsulta {
    QString mensaje;
    int botones = 0;                 // message box buttons and icon
    bool termina = false;
    QString sql;
    QString campoDevuelto;
    bool conCmpsDevueltos = false;   // the driver gets its own returned columns
    bool destinatarios = false;      // the chosen id is split (recipients)
};

PlanSubConsulta ArmaSubConsultaLike(const DatosSubConsulta& d);

// The columns of a table's definition (see ModGlobal::ObtieneCamposConsulta),
// read from the file at `ruta`.
void CamposDeConsulta(const QString& ruta, const QString& Tabla, bool mostrarStock, QString& Campos,
                      QString& PrimerCampo);

}  // namespace lookup

namespace ModGlobal {

// The column list of the table's definition joined by "," ("*" without
// one), qualified for the article views and with the stock columns for the
// stock view; `PrimerCampo` its first column ("" without a definition).
void ObtieneCamposConsulta(const QString& Tabla, QString& Campos, QString& PrimerCampo);

// Builds the statement, shows the lookup window through the driver and
// leaves the chosen key (trimmed) in `ValorDevuelto`; "" after a cancel,
// unchanged when the search ends with a message. The recipients' search
// also fills the three optional outputs.
void SubConsultaLike(const QString& Tabla, const QString& Texto, QString& ValorDevuelto, int PorCodigo = 0,
                     const QString& Condicion = QString(), QString* SucursalDevuelta = nullptr,
                     QString* TextoAuxiliar = nullptr, QString* ClienteDevuelto = nullptr);

}  // namespace ModGlobal

namespace MV_VENTAS {
// Kept for the order entry's search style that calls them; they do nothing.
void ConsultaDeRubroTipoProveedorArticulos(QString& ValorDevuelto, const QString& Filtro);
void ConsultaDeRubroTipoProveedorArticulos2(QString& ValorDevuelto, const QString& Filtro, const QString& ClasePrecio);
}  // namespace MV_VENTAS
