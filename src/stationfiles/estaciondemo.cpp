/*
 * Sets up a station's folder with its printer files, with or without a fiscal printer. Both entry
 * points resolve the folder with Carpeta and trim the station key, then run their steps in a chain
 * that stops at the first failure, whose reason goes to `error` when it is not null. Steps already
 * done are not undone; since the file and port steps keep what they find, a repeated call goes on
 * with what is still lacking.
 */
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
    // True means the file needs no writing, not that it holds these records. A missing or empty
    // file is written; one with content, or something at that path that is not a file, is left
    // alone.
    const QFileInfo info(ruta);
    if (info.exists() && (info.size() > 0 || !info.isFile())) return true;
    platform::lib::ArchivoRegistros archivo(ruta, largo);
    if (archivo.Reescribe(registros)) return true;
    if (error) *error = ruta + QStringLiteral(": ") + archivo.Error();
    return false;
}

QByteArray Fiscal(const QString& estacion) {
    using R = RegistroImpresoraFiscal;
    // One entry per field, so the enum values serve as indexes; the NoUsado fields are left empty.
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
    // The heading texts, Pie and the Reservado fields stay empty; by the record's rules, blank
    // headings stand for the company's name and address.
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
    // A value of blanks only counts as unset and is overwritten.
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
    // The key is looked up in the serial section, apart from the fiscal one, so a COM2 set there
    // has no effect here.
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
    // Zero or less leaves the setting alone and still succeeds. Unlike the ports, a number from 1
    // to 9999 replaces one already set.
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

// The kitchen printers: their ports and Comanderas.cfg.
bool Comanderas(const QDir& dir, const QString& clave, QString* error) {
    // Both ports are set before the records that name them. The two records carry the same station
    // key and differ in name and port: COCINA on COM2, BAR on COM3.
    const QString ini = dir.filePath(platform::lib::ArchivoIni::ArchivoEstacion());
    return PuertoComandera(ini, PuertoCocinaDemo, QStringLiteral("COCINA"), error)
        && PuertoComandera(ini, PuertoBarDemo, QStringLiteral("BAR"), error)
        && EscribeSiFalta(dir.filePath(QLatin1String(RegistroComandera::Archivo)), RegistroComandera::Largo,
                          {Comandera(clave, QStringLiteral("COCINA"), PuertoCocinaDemo),
                           Comandera(clave, QStringLiteral("BAR"), PuertoBarDemo)},
                          error);
}

// The station's folder, a relative one from the working folder; one made
// here is private to its user, as the data folder is.
bool Carpeta(const QString& carpeta, QDir& dir, QString* error) {
    // Made absolute first, so the QDir handed back does not depend on a later change of the
    // working folder.
    const QString ruta = QFileInfo(carpeta).absoluteFilePath();
    if (!QFileInfo(ruta).isDir() && !platform::lib::Estacion::AseguraCarpetaPrivada(ruta)) {
        if (error) *error = carpeta + QStringLiteral(": cannot create the folder");
        return false;
    }
    dir = QDir(ruta);
    return true;
}

// The model that the station's record of Printers.Fis names (blank: none).
QString ModeloDeLaEstacion(const QString& ruta, const QString& clave) {
    using R = RegistroImpresoraFiscal;
    const platform::lib::ArchivoRegistros archivo(ruta, R::Largo);
    for (const QByteArray& registro : archivo.LeeTodos()) {
        const QStringList c = R::Formato().Separa(registro);
        // The key as the program reads it: without NUL, Chr(255) or line feeds.
        QString estacion = c.value(R::Estacion);
        // Without this, a key padded with NULs would not compare equal, since trimmed() takes off
        // only white space.
        estacion.remove(QChar(0)).remove(QChar(0xFF)).remove(QLatin1Char('\n'));
        if (estacion.trimmed().compare(clave, Qt::CaseInsensitive) != 0) continue;
        // A record of the station without a model does not end the search: if a later one names a
        // model, that one is returned.
        if (const QString modelo = platform::lib::TextoCampoFijo(c.value(R::Modelo)); !modelo.isEmpty()) return modelo;
    }
    return QString();
}

}  // namespace

bool EscribeArchivosDemo(const QString& carpeta, const QString& estacion, QString* error, int puntoVenta) {
    QDir dir;
    if (!Carpeta(carpeta, dir, error)) return false;
    const QString clave = estacion.trimmed();
    const QString ini = dir.filePath(platform::lib::ArchivoIni::ArchivoEstacion());
    // A Printers.Fis that holds other stations' records is kept without adding this one, and the
    // chain goes on.
    return EscribeSiFalta(dir.filePath(QLatin1String(RegistroImpresoraFiscal::Archivo)), RegistroImpresoraFiscal::Largo,
                          {Fiscal(clave)}, error)
        && PuertoFiscal(ini, error) && PuntoVentaFiscal(ini, puntoVenta, error) && Comanderas(dir, clave, error);
}

bool EscribeArchivosSinFiscal(const QString& carpeta, const QString& estacion, QString* error) {
    QDir dir;
    if (!Carpeta(carpeta, dir, error)) return false;
    const QString clave = estacion.trimmed();
    const QString fis = dir.filePath(QLatin1String(RegistroImpresoraFiscal::Archivo));
    // Checked before the writing steps, because EscribeSiFalta would keep the existing file and
    // report success, leaving the station with its fiscal printer.
    if (const QString modelo = ModeloDeLaEstacion(fis, clave); !modelo.isEmpty()) {
        if (error)
            *error = fis + QStringLiteral(": the station ") + clave + QStringLiteral(" has the fiscal printer ") + modelo
                + QStringLiteral(" there; give the station without a fiscal printer a data folder of its own");
        return false;
    }
    using R = RegistroImpresoraFiscal;
    // Only the key is filled in; even so the record takes its full 585 bytes, so EscribeSiFalta
    // finds the file in use from then on.
    QStringList sinModelo(R::CantidadCampos);
    sinModelo[R::Estacion] = clave;
    return EscribeSiFalta(fis, R::Largo, {R::Formato().Arma(sinModelo)}, error) && Comanderas(dir, clave, error);
}

}  // namespace stationfiles
