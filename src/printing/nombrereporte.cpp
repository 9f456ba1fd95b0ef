/*
 * Resolves a report name to the .rpt path to print. NombreReporte looks for a row in TA_REPORTES,
 * the station's own before the general one, and passes its columns to ValidaArchivoReporte, which
 * fills in a default for an empty text and warns the operator when no file is found. That function
 * relies on ArchivoEnCarpetas, which walks the disk by path component. The electronic voucher is
 * settled last, because its form replaces whatever the table gave. Nothing is kept between calls,
 * so a change in the table or the folders counts at the next print.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "printing/nombrereporte.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"

#include <QDir>
#include <QFileInfo>

namespace printing {

namespace {

using platform::lib::FuncionesGenerales;

QString LitNombreReporte(const QString& t) { return database::Literal(t); }
QString Unir(const QString& carpeta, const QString& nombre) { return carpeta + QLatin1Char('/') + nombre; }

// The default form of a report in the program folder.
QString FormaPorDefecto(const QString& Nombre) { return Unir(CarpetaReportes(), Nombre + QStringLiteral(".rpt")); }

// Whether a voucher type is a purchase type.
bool EsTipoCompras(const QString& tipo)
{
    // A blank type is answered here, without a query.
    if (tipo.trimmed().isEmpty()) return false;
    return gDB()
               .DatosTabla(QStringLiteral("V_TA_CPTE"), tipo, QStringLiteral("SISTEMA"), QStringLiteral("Codigo"), 8,
                           QString(), true, false)
               .trimmed()
               .compare(QLatin1String("Compras"), Qt::CaseInsensitive)
        == 0;
}

// The entry of `carpeta` named `nombre` without regard to case (an exact
// match first), or an empty text.
QString EntradaSinMayusculas(const QString& carpeta, const QString& nombre)
{
    // Serves folders as well as files, since ArchivoEnCarpetas resolves a path one component at a
    // time. On a disk that tells case apart, "fc.rpt" and "FC.RPT" can coexist: the exact spelling
    // wins, else the first match in the listing.
    const QDir dir(carpeta);
    if (dir.exists(nombre)) return nombre;
    for (const QString& e : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (e.compare(nombre, Qt::CaseInsensitive) == 0) return e;
    return QString();
}

// The separator is added before comparing, so "/app/formas2/x.rpt" does not pass as lying inside
// "/app/formas". The test is on text alone and minds case, so both paths must come already cleaned
// or canonical.
bool Dentro(const QString& ruta, const QString& carpeta)
{
    return ruta == carpeta || ruta.startsWith(carpeta.endsWith(QLatin1Char('/')) ? carpeta : carpeta + QLatin1Char('/'));
}

}  // namespace

QString CarpetaReportes() { return platform::lib::Estacion::CarpetaPrograma(); }

// Tries the folders in the order given and returns the first readable match, spelled as it is on
// disk. An absolute path counts for a folder that contains it; a relative one is tried under each
// folder in turn.
QString ArchivoEnCarpetas(const QString& ruta, const QStringList& carpetas)
{
    QString r = ruta.trimmed();
    // Configured paths may use backslashes; the splitting and comparing below know only the
    // forward slash.
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (r.isEmpty()) return QString();
    for (const QString& carpeta : carpetas) {
        QString base = carpeta.trimmed();
        base.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (base.isEmpty()) continue;
        base = QDir::cleanPath(base);
        QString resto;
        if (QDir::isAbsolutePath(r)) {
            const QString limpio = QDir::cleanPath(r);
            // A path equal to the folder itself names no file.
            if (!Dentro(limpio, base) || limpio == base) continue;
            // With the folder "/app", "/app/sub/FC.rpt" leaves "sub/FC.rpt": four characters and
            // the separator are cut. A root such as "/" already ends in the separator, so nothing
            // more is cut.
            resto = limpio.mid(base.size() + (base.endsWith(QLatin1Char('/')) ? 0 : 1));
        } else {
            resto = r;
        }
        const QStringList partes = resto.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // A relative path arrives here uncleaned, so one holding ".." is refused whole instead of
        // being resolved.
        if (partes.isEmpty() || partes.contains(QStringLiteral(".."))) continue;
        QString actual = base;
        bool hallado = true;
        for (const QString& parte : partes) {
            if (parte == QLatin1String(".")) continue;
            const QString entrada = EntradaSinMayusculas(actual, parte);
            if (entrada.isEmpty()) {
                hallado = false;
                break;
            }
            // The name found on disk replaces the one asked for, so the next component is looked
            // up in a folder that exists.
            actual = Unir(actual, entrada);
        }
        if (!hallado) continue;
        const QFileInfo info(actual);
        // A folder that happens to bear the form's name is passed over too.
        if (!info.isFile() || !info.isReadable()) continue;
        // A link must not lead out of the folder.
        const QString real = info.canonicalFilePath();
        // The folder may itself be reached through a link, so both sides are resolved before they
        // are compared. An empty canonical path means that the file or folder does not exist.
        const QString realBase = QFileInfo(base).canonicalFilePath();
        if (real.isEmpty() || realBase.isEmpty() || !Dentro(real, realBase)) continue;
        return actual;
    }
    return QString();
}

// Turns a configured text, or an empty one, into a path. The text is first completed, then
// searched in the folders, then tried where it points. The result is not proof that the file
// exists: after the warning the default path is returned untested.
QString ValidaArchivoReporte(const QString& ArchivoDado, const QString& Nombre, const QStringList& carpetas)
{
    const QString programa = CarpetaReportes();
    // The program folder goes first, so a relative name present in several folders is taken from
    // there.
    const QStringList buscar = QStringList{programa} + carpetas;
    QString Archivo = ArchivoDado;
    if (Archivo.isEmpty()) {
        Archivo = FormaPorDefecto(Nombre);
        if (ArchivoEnCarpetas(Archivo, buscar).isEmpty()) {
            // A type and a letter ("FC-A", "TKFC-B"): the form of the type.
            const int guion = Nombre.indexOf(QLatin1Char('-'));
            // The dash must be the last character but one, after a type of two to four characters:
            // "FC-A" has size 4 and its dash at 2, "TKFC-B" size 6 and its dash at 4. Other names
            // are tried whole as a voucher type.
            const bool tipoYLetra = Nombre.size() >= 4 && Nombre.size() <= 6 && guion == Nombre.size() - 2;
            if (tipoYLetra) {
                Archivo = Unir(programa, Nombre.left(guion) + QStringLiteral(".RPT"));
                if (ArchivoEnCarpetas(Archivo, buscar).isEmpty()) Archivo.clear();
            } else {
                Archivo = EsTipoCompras(Nombre) ? Unir(programa, QStringLiteral("CpteCompras.RPT")) : QString();
            }
            if (Archivo.isEmpty()) {
                // Reached when neither the report nor its type has a form. The type is cut at the
                // dash here whatever its length, unlike in the test above.
                const QString tipo = guion >= 0 ? Nombre.left(guion) : Nombre;
                if (EsTipoCompras(tipo)) Archivo = Unir(programa, QStringLiteral("CpteCompras.RPT"));
            }
        }
    }
    // A name without the extension becomes a form of the program folder: "Resumen" gives
    // "Resumen.rpt" there. Case and outer blanks do not matter to the test.
    if (!Archivo.trimmed().endsWith(QLatin1String(".RPT"), Qt::CaseInsensitive))
        Archivo = Unir(programa, Archivo + QStringLiteral(".rpt"));
    QString hallado = ArchivoEnCarpetas(Archivo, buscar);
    if (hallado.isEmpty()) {
        // A configured form that can be opened is used wherever it lies (a
        // relative path starts at the program folder).
        QString ruta = Archivo.trimmed();
        ruta.replace(QLatin1Char('\\'), QLatin1Char('/'));
        ruta = QDir::cleanPath(QDir::isRelativePath(ruta) ? Unir(programa, ruta) : ruta);
        const QFileInfo info(ruta);
        if (info.isFile() && info.isReadable())
            hallado = ruta;
    }
    if (hallado.isEmpty()) {
        platform::ui::MsgBox(QStringLiteral("No se encuentra el Archivo ") + Archivo + QStringLiteral(" (") + Nombre
                                 + QStringLiteral(")") + QStringLiteral(" por favor verifique la configuración de Reportes")
                                 + QStringLiteral("\r\n") + QStringLiteral(" Se tomara en su lugar el formulario ")
                                 + FormaPorDefecto(Nombre),
                             platform::ui::vbCritical | platform::ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
        return FormaPorDefecto(Nombre);
    }
    return hallado;
}

// Reads the file of copy 1 and, when Archivos is given, those of the four copies. An empty column
// means different things by row: in the station's row it leads to the default form, in the general
// row to the file of the copy before.
QString NombreReporte(const QString& Nombre, const QString& Estacion, std::array<QString, 4>* Archivos,
                      const QString& IdComprobante)
{
    const int guion = Nombre.indexOf(QLatin1Char('-'));
    // "FC-A" gives "FC"; a name without a dash leaves the type empty.
    const QString tipo = guion >= 0 ? Nombre.left(guion) : QString();
    const QString id = IdComprobante.trimmed();

    bool electronico = false;
    {
        adodb::Recordset rs;
        gDB().AbrirRecordset(QStringLiteral("SELECT TOP 1 * FROM V_MV_CPTE_ELECTRONICOS WHERE TC = ") + LitNombreReporte(tipo)
                                 + QStringLiteral(" AND IDCOMPROBANTE = ") + LitNombreReporte(id),
                             rs);
        // A recordset that did not open counts as not electronic, and the voucher prints with its
        // ordinary form.
        electronico = rs.State() == adodb::adStateOpen && !rs.EOF();
    }

    static const char* columnas[] = {"ARCHIVO", "ARCHIVO2", "ARCHIVO3", "ARCHIVO4"};
    auto Busca = [](const QString& sql, adodb::Recordset& rs) {
        gDB().AbrirRecordset(sql, rs);
        return rs.State() == adodb::adStateOpen && !rs.EOF();
    };
    auto Columna = [](const adodb::Recordset& rs, int k) {
        return FuncionesGenerales::ValorTexto(rs.Value(QLatin1String(columnas[k])));
    };
    const QString consulta = QStringLiteral("SELECT * FROM TA_REPORTES with(nolock) WHERE NOMBRE = ");
    // A blank station puts the computer and user prefix before the name. With a station given, the
    // first search is already the one for the general row.
    const QString primerNombre = Estacion.trimmed().isEmpty()
        ? platform::lib::Estacion::EquipoUsuario() + QLatin1Char('|') + Nombre
        : Nombre;

    QString resultado;
    adodb::Recordset rs;
    if (Busca(consulta + LitNombreReporte(primerNombre.trimmed()), rs)) {
        resultado = ValidaArchivoReporte(Columna(rs, 0), Nombre);
        if (Archivos)
            for (int k = 0; k < 4; ++k) (*Archivos)[k] = ValidaArchivoReporte(Columna(rs, k), Nombre);
    } else if (Busca(consulta + LitNombreReporte(Nombre.trimmed()), rs)) {
        resultado = ValidaArchivoReporte(Columna(rs, 0), Nombre);
        if (Archivos) {
            (*Archivos)[0] = ValidaArchivoReporte(Columna(rs, 0), Nombre);
            // Goes upwards because a copy may take the file just settled for the one before:
            // columns "A.rpt", "", "", "B.rpt" give A, A, A, B when both forms exist.
            for (int k = 1; k < 4; ++k)
                (*Archivos)[k] = Columna(rs, k).isEmpty() ? (*Archivos)[k - 1]
                                                          : ValidaArchivoReporte(Columna(rs, k), Nombre);
        }
    } else if (Nombre.compare(QLatin1String("LiqOpg"), Qt::CaseInsensitive) == 0
               && Busca(QStringLiteral("SELECT * FROM TA_REPORTES with(nolock) WHERE NOMBRE = 'OPG-X' OR NOMBRE = 'PG-X'"),
                        rs)) {
        resultado = ValidaArchivoReporte(Columna(rs, 0), Nombre);
        if (Archivos)
            for (int k = 0; k < 4; ++k) (*Archivos)[k] = ValidaArchivoReporte(Columna(rs, k), Nombre);
    } else {
        // With no row at all, the empty text sends every copy through the default forms.
        resultado = ValidaArchivoReporte(QString(), Nombre);
        if (Archivos)
            for (int k = 0; k < 4; ++k) (*Archivos)[k] = ValidaArchivoReporte(QString(), Nombre);
    }

    if (electronico) {
        QString carpeta;
        if (!id.isEmpty()) {
            adodb::Recordset unidad;
            // The first four characters of the voucher's id are its branch. LTRIM drops the blanks
            // on the left of the stored value, so the id's part is trimmed as well.
            if (Busca(QStringLiteral("SELECT * FROM V_TA_UNIDADNEGOCIO WHERE LTRIM(PDV) = ") + LitNombreReporte(id.left(4).trimmed()),
                      unidad)) {
                const QVariant usa = unidad.Value(QStringLiteral("USAEFC"));
                const QString texto = usa.toString().trimmed();
                // The flag is accepted as a number, a boolean or a text. "0" is tested apart after
                // trimming, because Qt converts a padded text such as "0 " to true.
                const bool usaEfc = (!usa.isNull() && usa.toBool() && texto != QLatin1String("0"))
                    || texto.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                    || texto.compare(QLatin1String("verdadero"), Qt::CaseInsensitive) == 0;
                if (usaEfc) carpeta = FuncionesGenerales::ValorTexto(unidad.Value(QStringLiteral("RUTA_REPORTE"))).trimmed();
            }
        }
        // The general folder serves when the unit has no row, does not use its own forms or leaves
        // the path blank. If this is blank too, the form found in the table stays.
        if (carpeta.isEmpty()) carpeta = ModGlobal::Cfg(QStringLiteral("RUTA_FORMULARIOS_EFACTURA")).trimmed();
        if (!carpeta.isEmpty()) {
            QString base = carpeta;
            base.replace(QLatin1Char('\\'), QLatin1Char('/'));
            while (base.size() > 1 && base.endsWith(QLatin1Char('/'))) base.chop(1);
            // "FC-A" asks for "eFC-A.RPT". If it is missing, the operator is warned and the result
            // is the default form "FC-A.rpt", not the file the table had given.
            resultado = ValidaArchivoReporte(Unir(base, QStringLiteral("e") + Nombre + QStringLiteral(".RPT")), Nombre,
                                             {base});
            // The four copies of an electronic voucher share one form.
            if (Archivos) Archivos->fill(resultado);
        }
    }
    return resultado;
}

}  // namespace printing
