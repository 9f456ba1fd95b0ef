#include "stationfiles/estaciondemo.h"

#include "platform/fiscal/impresorafiscal.h"
#include "platform/lib/archivoini.h"
#include "platform/lib/archivoregistros.h"
#include "platform/lib/estacion.h"
#include "platform/serial/puertoserie.h"
#include "stationfiles/archivosestacion.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

namespace stationfiles {

namespace {

// Writes the records unless the file already holds something.
bool EscribeSiFalta(const QString& ruta, int largo, const QList<QByteArray>& registros, QString* error) {
    const QFileInfo info(ruta);
    if (info.exists() && (info.size() > 0 || !info.isFile())) return true;
    platform::lib::ArchivoRegistros archivo(ruta, largo);
    if (archivo.Reescribe(registros)) return true;
    if (error) *error = ruta + QStringLiteral(": ") + archivo.Error();
    return false;
}

QByteArray Fiscal(const QString& estacion) {
    using R = RegistroImpresoraFiscal;
    QStringList c(R::CantidadCampos);
    c[R::Estacion] = estacion;
    c[R::Modelo] = QLatin1String(ModeloFiscalDemo);
    c[R::Puerto] = QLatin1String(PuertoFiscalDemo);
    c[R::Velocidad] = QStringLiteral("9600");
    c[R::LargoDatosCliente] = QStringLiteral("40");
    c[R::AnchoDescripcion] = QStringLiteral("21");
    c[R::ImprimeCodigo] = QStringLiteral("N");
    c[R::DescripcionLarga] = QStringLiteral("N");
    return R::Formato().Arma(c);
}

// A kitchen printer: headings with the company's name and address, the
// voucher and the customer, no footer.
QByteArray Comandera(const QString& estacion, const QString& nombre, const char* puerto) {
    using R = RegistroComandera;
    QStringList c(R::CantidadCampos);
    c[R::Estacion] = estacion;
    c[R::NombreComandera] = nombre;
    c[R::Puerto] = QLatin1String(puerto);
    c[R::ImprimeEncabezado1] = QStringLiteral("S");
    c[R::ImprimeEncabezado2] = QStringLiteral("S");
    c[R::ImprimeComprobante] = QStringLiteral("S");
    c[R::ImprimeCliente] = QStringLiteral("S");
    c[R::ImprimePie] = QStringLiteral("N");
    c[R::DetalleSeparado] = QStringLiteral("N");
    return R::Formato().Arma(c);
}

// The fiscal port's setting: the device model, its journal "fiscal-COM1.txt"
// in the data folder. A port already set is kept.
bool PuertoFiscal(const QString& ini, QString* error) {
    using platform::lib::ArchivoIni;
    const QString puerto = QLatin1String(PuertoFiscalDemo);
    if (!ArchivoIni::LeeIni(ini, platform::fiscal::SeccionPuertos(), puerto).trimmed().isEmpty()) return true;
    if (ArchivoIni::EscribeIni(ini, platform::fiscal::SeccionPuertos(), puerto,
                               platform::fiscal::ValorModelo(QStringLiteral("fiscal-") + puerto + QStringLiteral(".txt"))))
        return true;
    if (error) *error = ini + QStringLiteral(": cannot be written");
    return false;
}

// The kitchen printers' ports: plain files "comanda-<printer>.txt" in the
// data folder, where the orders can be read. A port already set is kept.
bool PuertoComandera(const QString& ini, const char* puerto, const QString& nombre, QString* error) {
    using platform::lib::ArchivoIni;
    const QString clave = QLatin1String(puerto);
    if (!ArchivoIni::LeeIni(ini, platform::serial::SeccionPuertos(), clave).trimmed().isEmpty()) return true;
    if (ArchivoIni::EscribeIni(ini, platform::serial::SeccionPuertos(), clave,
                               QStringLiteral("comanda-") + nombre + QStringLiteral(".txt")))
        return true;
    if (error) *error = ini + QStringLiteral(": cannot be written");
    return false;
}

// The fiscal printer's point of sale.
bool PuntoVentaFiscal(const QString& ini, int puntoVenta, QString* error) {
    using platform::lib::ArchivoIni;
    if (puntoVenta <= 0) return true;
    if (puntoVenta > 9999) {
        if (error) *error = QStringLiteral("the point of sale goes from 1 to 9999");
        return false;
    }
    if (ArchivoIni::EscribeIni(ini, platform::fiscal::SeccionPuertos(),
                               platform::fiscal::ClavePuntoVenta(QLatin1String(PuertoFiscalDemo)),
                               QString::number(puntoVenta)))
        return true;
    if (error) *error = ini + QStringLiteral(": cannot be written");
    return false;
}

}  // namespace

bool EscribeArchivosDemo(const QString& carpeta, const QString& estacion, QString* error, int puntoVenta) {
    // A folder made here is private to its user, as the data folder is.
    if (!QFileInfo(carpeta).isDir() && !platform::lib::Estacion::AseguraCarpetaPrivada(carpeta)) {
        if (error) *error = carpeta + QStringLiteral(": cannot create the folder");
        return false;
    }
    const QDir dir(carpeta);
    const QString clave = estacion.trimmed();
    return EscribeSiFalta(dir.filePath(QLatin1String(RegistroImpresoraFiscal::Archivo)), RegistroImpresoraFiscal::Largo,
                          {Fiscal(clave)}, error)
        && PuertoFiscal(dir.filePath(platform::lib::ArchivoIni::ArchivoEstacion()), error)
        && PuntoVentaFiscal(dir.filePath(platform::lib::ArchivoIni::ArchivoEstacion()), puntoVenta, error)
        && PuertoComandera(dir.filePath(platform::lib::ArchivoIni::ArchivoEstacion()), PuertoCocinaDemo,
                           QStringLiteral("COCINA"), error)
        && PuertoComandera(dir.filePath(platform::lib::ArchivoIni::ArchivoEstacion()), PuertoBarDemo,
                           QStringLiteral("BAR"), error)
        && EscribeSiFalta(dir.filePath(QLatin1String(RegistroComandera::Archivo)), RegistroComandera::Largo,
                          {Comandera(clave, QStringLiteral("COCINA"), PuertoCocinaDemo),
                           Comandera(clave, QStringLiteral("BAR"), PuertoBarDemo)},
                          error);
}

}  // namespace stationfiles
