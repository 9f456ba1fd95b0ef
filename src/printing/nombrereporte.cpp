#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "printing/nombrereporte.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "startup/modglobal.h"

#include <QDir>
#include <QFileInfo>

namespace printing {

namespace {

using platform::lib::Estacion;
using platform::lib::FuncionesGenerales;

// A file of the program folder found without regard to case.
QString Busca(const QString& archivo)
{
    QFileInfo fi(archivo);
    if (fi.isFile()) return archivo;
    const QDir dir = fi.absoluteDir();
    for (const QString& n : dir.entryList(QDir::Files))
        if (n.compare(fi.fileName(), Qt::CaseInsensitive) == 0) return dir.filePath(n);
    return QString();
}

QString Regla(QString archivo, const QString& nombre)
{
    const QString carpeta = Estacion::CarpetaPrograma() + QLatin1Char('/');
    if (archivo.trimmed().isEmpty()) {
        QString r = Busca(carpeta + nombre.trimmed() + QStringLiteral(".rpt"));
        if (r.isEmpty() && nombre.contains(QLatin1Char('-')))
            r = Busca(carpeta + nombre.section(QLatin1Char('-'), 0, 0).trimmed() + QStringLiteral(".rpt"));
        return r.isEmpty() ? carpeta + nombre.trimmed() + QStringLiteral(".rpt") : r;
    }
    archivo = archivo.trimmed();
    if (!archivo.endsWith(QLatin1String(".rpt"), Qt::CaseInsensitive)) archivo += QStringLiteral(".rpt");
    if (QFileInfo(archivo).isRelative()) archivo = carpeta + archivo;
    const QString r = Busca(archivo);
    return r.isEmpty() ? archivo : r;
}

}  // namespace

QString NombreReporte(const QString& Nombre, const QString& Estacion, QStringList* Archivos,
                      const QString& /*IdComprobante*/)
{
    adodb::Recordset rs;
    const QString base = QStringLiteral("SELECT * FROM TA_REPORTES  with(nolock)  WHERE NOMBRE = ");
    if (Estacion.trimmed().isEmpty())
        gDB().AbrirRecordset(base + database::Literal(Estacion::EquipoUsuario() + QLatin1Char('|') + Nombre.trimmed()), rs);
    if (rs.State() != adodb::adStateOpen || rs.EOF()) gDB().AbrirRecordset(base + database::Literal(Nombre.trimmed()), rs);
    QStringList columnas(4);
    if (rs.State() == adodb::adStateOpen && !rs.EOF()) {
        const char* const kCols[] = {"Archivo", "Archivo2", "Archivo3", "Archivo4"};
        for (int i = 0; i < 4; ++i) columnas[i] = FuncionesGenerales::ValorTexto(rs.Value(QLatin1String(kCols[i])));
    }
    gDB().CierraRecordset(rs);
    const QString primero = Regla(columnas[0], Nombre);
    if (Archivos) {
        *Archivos = QStringList{primero};
        for (int i = 1; i < 4; ++i) Archivos->append(columnas[i].trimmed().isEmpty() ? Archivos->last() : Regla(columnas[i], Nombre));
    }
    return primero;
}

void ObtieneDatosEmpresa(const QString& UNegocio, QString& RazonSocial, QString& CuitEmpresa)
{
    if (!UNegocio.isEmpty()) {
        adodb::Recordset rs;
        if (gDB().ExisteEnTabla(QStringLiteral("v_ta_unidadNegocio"), FuncionesGenerales::FormateaClave(UNegocio, 4),
                                QStringLiteral("codigo"), &rs, 8, QString(), true)) {
            RazonSocial = FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("Razon_Social")));
            CuitEmpresa = FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("Cuit")));
            if (CuitEmpresa.isEmpty()) RazonSocial.clear();
        }
        gDB().CierraRecordset(rs);
    }
    if (RazonSocial.isEmpty()) RazonSocial = ModGlobal::Cfg(QStringLiteral("NOMBRE"));
    if (CuitEmpresa.isEmpty()) CuitEmpresa = ModGlobal::Cfg(QStringLiteral("cuit"));
}

}  // namespace printing
