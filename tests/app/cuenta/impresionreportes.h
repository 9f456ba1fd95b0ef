// A station without a fiscal printer, as a close test sets it up: the
// program's forms in its folder, its vouchers' destination a printer, and
// each close's print made by the report engine into one PDF file the test
// reads back.
#pragma once

#include "generation/servicioscierre.h"
#include "platform/lib/estacion.h"
#include "platform/report/dll_print.h"
#include "printing/auxiliarcomprobantes.h"
#include "printing/imprimircomprobante.h"
#include "printing/instalaimpresion.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace cuentatest {

// The close's report rows written by the printing library, as a station
// without a fiscal printer writes them.
inline void GeneraAuxiliaresDelReporte(generation::Servicios& s)
{
    s.GeneraAuxiliarComprobantes = [](const QString& tc, const QString& suc, const QString& num,
                                      const QString& letra, const QString& complemento, int lineas) {
        QString tipo = tc;
        printing::GeneraAuxiliarComprobantes(tipo, suc, num, letra, complemento, lineas, QString(), QString(),
                                             QString(), QString(), QString(), QString(), QString(), false);
    };
}

// The forms copied into `carpeta`, the program's folder from now on; the
// destination of every voucher that went to a fiscal printer set to a
// printer (`ejecuta` runs a statement on the test's database); each close
// printed into `pdf`. False when a form could not be copied.
template <class Ejecuta>
bool ImprimeCierresEnPdf(const QString& carpeta, const QString& pdf, Ejecuta&& ejecuta)
{
    for (const QString& f : QDir(QStringLiteral(RECEPCION_FORMULARIOS)).entryList({"*.rpt"}, QDir::Files))
        if (!QFile::copy(QStringLiteral(RECEPCION_FORMULARIOS) + '/' + f, carpeta + '/' + f))
            return false;
    platform::report::ReiniciaMotorReportes();
    platform::lib::Estacion::EstableceCarpetaPrograma(carpeta);
    printing::InstalaImpresion();
    ejecuta("UPDATE TA_CONFIG_IMP_CPTE SET DESTINODEFAULT = 'Impresora' WHERE DESTINODEFAULT LIKE 'Co%'");
    auto& s = generation::ServiciosCierre();
    GeneraAuxiliaresDelReporte(s);
    s.ImprimirComprobante = [pdf](const generation::Impresion& i) {
        auto& motor = platform::report::MotorReportes();
        motor.ArchivoDestino = pdf;
        printing::ImpresionComprobante p;
        p.TC = i.Tipo;
        p.IdComprobante = i.IdComprobante;
        p.IdComplemento = i.Complemento;
        p.Reporte = i.Seleccion;
        p.CodigoDestino = motor.DestinoArchivo();
        printing::ImprimirComprobante(p);
    };
    return true;
}

}  // namespace cuentatest
