// The working context: the values of this run, one instance per program.
//
// Start-up fills it (ConectarSistema, CargaConfiguracionGeneral, the entry);
// every part of the program reads it directly through ctx():
//
//   const auto& c = startup::ctx();
//   if (c.gUsaConsultaLike) ...
//   QString caja = c.gIdCaja;
//
// Nothing here is saved; the values live for the whole run.
#pragma once

#include "platform/lib/importe.h"

#include <QString>
#include <QtGlobal>

namespace startup {

// What the lookup dialogs take from the start-up connection: the
// connection text of their lookups and the file of saved query definitions.
struct AjustesConsultas {
    QString gConnString;                 // empty: the lookups take gDB().gConnString
    bool gUsarMascarasConsultas = false; // take definitions from gRutaMascaraConsultas
    QString gRutaMascaraConsultas;       // full path of consultas.qvx
};

struct Contexto {
    // --- values of the run -------------------------------------------------
    QString gClaveEstacion;              // station key, at most 50 characters
    QString gUsuarioLogeado;             // working user
    QString gIdCaja = QStringLiteral("1");  // cash register
    QString gUNegocio;                   // business unit, 4 characters ("   1")
    QString gFechaOperativa;             // operating date (as text)
    QString gLineaComando;               // the command line as received
    QString gParametroAdicional;         // "@ParametroAdicional" of the command line
    QString gCadenaODBC;                 // report connection text ("DSN=...; UID=..."), without the password
    int gFlatToolbars = 1;               // toolbar style of the station
    long gTimeOut = 360;                 // command time-out of the main connection, seconds
    long gIdAcceso = 0;                  // Id of this run's access-log row
    quint32 gColorFondo = 0xFFFFFF;      // edit colours, 0x00BBGGRR
    quint32 gColorLetra = 0;
    QString gTablaConfiguracion;         // configuration table; blank means "TA_CONFIGURACION"
    bool gValidarAlSalir = true;         // field validation on leaving a field
    int gLimiteMemFac = 0;               // saved vouchers after which the program restarts itself (0: never)
    bool gUsaTouch = false;              // the touch panel of this computer

    // --- cached configuration (CargaConfiguracionGeneral) -------------------
    bool gMostrarStockEnConsultas = false;
    QString gTituloClientes;
    QString gTituloProveedores;
    bool gExigeClaveConsultaLike = false;
    bool gUsaConsultaLike = false;
    QString gCantidadDecimales;          // the text as stored ("" before the cache runs)
    bool gConfidencialidad = false;
    bool gUsaMultilesMonedas = false;
    bool gUsaStockUdKg = false;
    QString gUnidadMedidaM3;
    QString gUnidadMedidaBL;
    QString gUnidadMedidaKG;
    long gPeriodo = 0;
    bool gRazonSocialPorUneg = false;
    bool gMaderera = false;
    QString gMadTiras;
    platform::lib::Importe gMaxDto;      // largest discount
    bool gUtilizarFechaDia = false;
    bool gAsignacionAutomaticaLoteING = false;
    bool gAsignacionAutomaticaLoteINGOP = false;
    int gCondIvaEmpresa = 1;

    // --- settings handed to the lookup dialogs -------------------------------
    AjustesConsultas consultas;
};

// The one context of the program.
Contexto& ctx();
// Back to the values of a fresh start (tests).
void ReiniciaContexto();

}  // namespace startup
