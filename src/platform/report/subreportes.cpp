/*
 * Reads a report's sub-reports and turns each into HTML for the parent document. LeeSubReporte
 * settles what one draws: a layout or a plain table, its selection and its links to the parent.
 * While the parent prints, its layout may call DibujaSubReportesDetalle for a row;
 * CompletaSubReportes then appends those not yet drawn. Both go through Dibuja, which records
 * names and the first error in the Pedido, and DibujaUno, which adds the link values to the
 * selection. Table rows come from one shared source, to be set with EstableceFuenteDatos before
 * printing.
 */
#include "platform/report/subreportes.h"

#include "platform/lib/funcionesgenerales.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform::report {

namespace {

FuenteDatos& Fuente()
{
    // Local to the function so that it exists at the first call, even one made while other statics
    // are being built.
    static FuenteDatos f;
    return f;
}

QStringList Lista(const QString& texto)
{
    // Blank entries hold no position: "A, ,B" gives A and B, so B counts as the second.
    QStringList r;
    for (const QString& parte : texto.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!parte.trimmed().isEmpty()) r << parte.trimmed();
    return r;
}

// "{Padre.Campo}={Tabla.Campo}" entries separated by ";".
bool LeeVinculos(const QString& texto, QList<Vinculo>& vinculos, QString& error)
{
    // The left side is the parent's field, the right one the sub-report's, as in "{CAB.NUMERO} =
    // {DET.NUMERO}". The table part takes no dot, so the first dot divides table from field.
    static const QRegularExpression re(
        QStringLiteral("^\\{([^.{}]+)\\.([^{}]+)\\}\\s*=\\s*\\{([^.{}]+)\\.([^{}]+)\\}$"));
    for (const QString& parte : texto.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (parte.trimmed().isEmpty()) continue;
        const auto m = re.match(parte.trimmed());
        Vinculo v{m.captured(1).trimmed(), m.captured(2).trimmed(), m.captured(3).trimmed(), m.captured(4).trimmed()};
        if (!m.hasMatch() || !NombreValido(v.TablaPadre) || !NombreValido(v.CampoPadre) || !NombreValido(v.Tabla)
            || !NombreValido(v.Campo)) {
            error = QStringLiteral("vínculo de subreporte no válido: ") + parte.trimmed();
            return false;
        }
        vinculos.append(v);
    }
    return true;
}

// The parent's value of a linked field: the row's, else the selection's.
std::optional<QString> ValorPadre(const Pedido& padre, const Vinculo& v, const Registro& fila)
{
    // The qualified key goes first so that a field name shared by two tables takes the right one.
    // Keys are searched in upper case, so the row must hold them that way.
    for (const QString& clave : {v.TablaPadre.toUpper() + QLatin1Char('.') + v.CampoPadre.toUpper(), v.CampoPadre.toUpper()}) {
        const auto it = fila.constFind(clave);
        if (it != fila.constEnd()) {
            // A null in the row ends the search: falling back to the selection would link to a
            // value this row does not have.
            if (it->isNull()) return std::nullopt;
            return lib::FuncionesGenerales::ValorTexto(*it);
        }
    }
    return padre.Seleccion.Valor(v.TablaPadre, v.CampoPadre);
}

QString E(const QString& t) { return t.toHtmlEscaped(); }

// The rows as a table whose headings repeat on each page it runs over.
QString TablaSubreporte(const SubReporte& s, const FilasSubReporte& filas)
{
    QList<int> columnas;
    QStringList encabezados;
    if (s.Campos.isEmpty()) {
        for (int i = 0; i < filas.Columnas.size(); ++i) columnas << i;
    } else {
        for (const QString& c : s.Campos) {
            int i = -1;
            for (int k = 0; k < filas.Columnas.size() && i < 0; ++k)
                if (filas.Columnas[k].compare(c, Qt::CaseInsensitive) == 0) i = k;
            columnas << i;  // a field the source lacks is drawn empty
        }
    }
    for (int k = 0; k < columnas.size(); ++k) {
        // Headings pair with columns by position and fall back to the field name: fields CODIGO,
        // IMPORTE with the one heading "Código" give "Código" and "IMPORTE".
        const QString nombre = s.Campos.isEmpty() ? filas.Columnas.value(columnas[k]) : s.Campos[k];
        encabezados << s.Encabezados.value(k, nombre);
    }
    QString h;
    if (!s.Titulo.isEmpty()) h += QStringLiteral("<p style=\"margin-top:4px;margin-bottom:0\"><b>") + E(s.Titulo) + QStringLiteral("</b></p>");
    h += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\" style=\"margin-left:12px\"><thead><tr>");
    for (const QString& e : encabezados)
        h += QStringLiteral("<th align=\"left\" style=\"border-bottom:1px solid gray\"><i>") + E(e) + QStringLiteral("</i></th>");
    h += QStringLiteral("</tr></thead>");
    for (const QStringList& f : filas.Valores) {
        h += QStringLiteral("<tr>");
        for (int i : columnas) h += QStringLiteral("<td>") + E(i < 0 ? QString() : f.value(i)) + QStringLiteral("</td>");
        h += QStringLiteral("</tr>");
    }
    return h + QStringLiteral("</table>");
}

// One sub-report for one parent row; true with nothing drawn when a link
// has no value or there are no rows.
bool DibujaUno(const Pedido& padre, const SubReporte& s, const Registro& fila, QString& html, QString& error)
{
    html.clear();
    // A copy, because the link conditions belong to this row alone and must not pile up in the
    // sub-report for the next.
    Seleccion seleccion = s.Seleccion;
    for (const Vinculo& v : s.Vinculos) {
        const auto valor = ValorPadre(padre, v, fila);
        if (!valor) return true;
        seleccion.Condiciones.append(Condicion{v.Tabla, v.Campo, QStringLiteral("="), *valor, true});
    }
    // A layout takes precedence over TABLA. It runs as a report of its own, with the parent's
    // formulas, and only its HTML is kept.
    if (!s.Diseno.isEmpty()) {
        Pedido p;
        p.Archivo = s.Archivo;
        p.Reporte = s.Nombre;
        p.Diseno = s.Diseno;
        p.Opciones = s.Opciones;
        p.Seleccion = seleccion;
        p.Orden = s.Orden;
        p.Formulas = padre.Formulas;
        Documento d;
        if (!EjecutaDiseno(s.Diseno, p, d, error)) return false;
        html = d.Html;
        return true;
    }
    if (s.Tabla.isEmpty()) {
        error = QStringLiteral("el subreporte ") + s.Nombre + QStringLiteral(" no dice de qué tabla lee sus filas.");
        return false;
    }
    if (!Fuente()) {
        error = QStringLiteral("no hay de dónde leer las filas del subreporte ") + s.Nombre + QLatin1Char('.');
        return false;
    }
    FilasSubReporte filas;
    if (!Fuente()(s, seleccion, filas, error)) return false;
    if (!filas.Valores.isEmpty()) html = TablaSubreporte(s, filas);
    return true;
}

QString Dibuja(const Pedido& pedido, const Registro& fila, bool soloDetalle)
{
    QString html;
    for (const SubReporte& s : pedido.Subs) {
        // Under a row only the SECCION=Detalle ones count; at the end, whatever no row has drawn,
        // including a Detalle one whose layout never asked for it.
        if (soloDetalle ? !s.EnDetalle : pedido.SubReportesDibujados.contains(s.Nombre)) continue;
        // Marked before drawing, so one that fails or has no rows is not tried again at the end.
        if (soloDetalle && !pedido.SubReportesDibujados.contains(s.Nombre)) pedido.SubReportesDibujados << s.Nombre;
        QString uno, error;
        if (!DibujaUno(pedido, s, fila, uno, error)) {
            // The first error is kept and the remaining sub-reports are still drawn.
            if (pedido.ErrorSubReporte.isEmpty()) pedido.ErrorSubReporte = error;
            continue;
        }
        html += uno;
    }
    return html;
}

}  // namespace

void EstableceFuenteDatos(FuenteDatos fuente) { Fuente() = std::move(fuente); }

bool LeeSubReporte(const QString& archivoPadre, const QString& texto, std::optional<SubReporte>& sub, QString& error)
{
    sub.reset();
    const QString nombre = texto.section(QLatin1Char('|'), 0, 0).trimmed();
    const qsizetype barra = texto.indexOf(QLatin1Char('|'));
    const QString formula = barra < 0 ? QString() : texto.mid(barra + 1);
    if (nombre.isEmpty()) return true;

    SubReporte s;
    s.Nombre = nombre;
    const QString carpeta = QFileInfo(archivoPadre.trimmed()).absolutePath();
    const QString archivo = QDir(carpeta).filePath(nombre + QStringLiteral(".rpt"));
    // A name with a slash could leave the parent's folder, so it is looked up only among the
    // layouts.
    const bool soloNombre = !nombre.contains(QLatin1Char('/')) && !nombre.contains(QLatin1Char('\\'));
    if (QFileInfo(archivoPadre.trimmed()).isFile() && soloNombre && QFileInfo(archivo).isFile()) {
        s.Archivo = archivo;
        s.Opciones = LeeOpciones(archivo);
        s.Diseno = s.Opciones.value(QStringLiteral("DISENO"));
    } else if (ExisteDiseno(nombre)) {
        // No file means no options: table, fields and links below stay empty and the layout does
        // the drawing.
        s.Diseno = nombre;
    } else {
        return true;  // a name the report does not carry: nothing to draw
    }
    if (!s.Diseno.isEmpty() && !ExisteDiseno(s.Diseno)) {
        error = QStringLiteral("El subreporte ") + nombre + QStringLiteral(" no tiene un diseño de reporte.");
        return false;
    }
    s.Tabla = s.Opciones.value(QStringLiteral("TABLA")).trimmed();
    if (!s.Tabla.isEmpty() && (!NombreValido(s.Tabla) || s.Tabla.contains(QLatin1Char(' ')))) {
        error = QStringLiteral("tabla de subreporte no válida: ") + s.Tabla;
        return false;
    }
    s.Campos = Lista(s.Opciones.value(QStringLiteral("CAMPOS")));
    s.Encabezados = Lista(s.Opciones.value(QStringLiteral("ENCABEZADOS")));
    s.Titulo = s.Opciones.value(QStringLiteral("TITULO"));
    s.EnDetalle = s.Opciones.value(QStringLiteral("SECCION")).compare(QLatin1String("Detalle"), Qt::CaseInsensitive) == 0;
    s.Orden = LeeOrden(Lista(s.Opciones.value(QStringLiteral("ORDEN"))));
    if (!LeeVinculos(s.Opciones.value(QStringLiteral("VINCULOS")), s.Vinculos, error)) return false;
    // The caller's formula replaces SELECCION; the two are not combined.
    const QString propia = formula.trimmed().isEmpty() ? s.Opciones.value(QStringLiteral("SELECCION")) : formula;
    const auto leida = Seleccion::Lee(propia, &error);
    if (!leida) return false;
    s.Seleccion = *leida;
    // Set only now, so that a failure above leaves sub without a value.
    sub = s;
    return true;
}

QString DibujaSubReportesDetalle(const Pedido& pedido, const Registro& fila) { return Dibuja(pedido, fila, true); }

bool CompletaSubReportes(const Pedido& pedido, Documento& documento, QString& error)
{
    // With an empty row, links take their values from the parent's selection alone. The error is
    // tested afterwards, as it may come from the rows or from this pass.
    documento.Html += Dibuja(pedido, Registro{}, false);
    if (pedido.ErrorSubReporte.isEmpty()) return true;
    error = pedido.ErrorSubReporte;
    return false;
}

}  // namespace platform::report
