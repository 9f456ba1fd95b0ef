/*
 * Writes lists of text rows into an .xlsx workbook through libxlsxwriter. Each sheet name is first
 * made acceptable, then checked by the library, and the cells follow as numbers or strings until a
 * call reports an error. Whatever happened before, the workbook is closed at the end, since
 * closing both writes the file and frees the library's objects. The first error is the one
 * reported.
 */
#include "platform/xlsx/libroxlsx.h"

#include <QRegularExpression>

#include <xlsxwriter.h>

namespace platform::xlsx {

namespace {

// A number as the sheet keeps it: digits with an optional sign and decimal
// point, without leading zeros or blanks that a key would carry.
bool EsNumero(const QString& t, double& valor)
{
    // At most 15 digits may stand before the point, a length a double still holds exactly. "0",
    // "12" and "-3.5" pass; "007", " 101", "+5", ".5" and "1e5" do not and stay text.
    static const QRegularExpression numero(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.[0-9]+)?$"));
    if (!numero.match(t).hasMatch())
        return false;
    bool ok = false;
    valor = t.toDouble(&ok);
    return ok;
}

QString NombreHoja(const QString& nombre, int i)
{
    // The characters a sheet name cannot hold become blanks, and it can
    // neither begin nor end with an apostrophe.
    QString n = nombre;
    for (QChar& c : n)
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = QLatin1Char(' ');
    const auto recorta = [](QString t) {
        t = t.trimmed();
        // Blanks and apostrophes can alternate, so both are stripped until neither is left at an
        // end: "' 'Enero' '" becomes "'Enero'" after one round and "Enero" after the next.
        while (t.startsWith(QLatin1Char('\'')) || t.endsWith(QLatin1Char('\''))) {
            if (t.startsWith(QLatin1Char('\'')))
                t.remove(0, 1);
            if (t.endsWith(QLatin1Char('\'')))
                t.chop(1);
            t = t.trimmed();
        }
        return t;
    };
    // The first trim keeps blanks from using up the 31 characters; the second is needed because
    // the cut itself may leave a blank or an apostrophe at the end.
    n = recorta(recorta(n).left(31));
    return n.isEmpty() ? QStringLiteral("Hoja%1").arg(i + 1) : n;
}

}  // namespace

bool EscribeLibro(const QString& archivo, const QList<Hoja>& hojas, QString* error)
{
    const QByteArray ruta = archivo.toLocal8Bit();
    lxw_workbook* libro = workbook_new(ruta.constData());
    if (!libro) {
        if (error)
            *error = QStringLiteral("No se puede crear el archivo ") + archivo;
        return false;
    }
    lxw_format* negrita = workbook_add_format(libro);
    format_set_bold(negrita);
    lxw_error estado = LXW_NO_ERROR;
    for (int h = 0; h < hojas.size() && estado == LXW_NO_ERROR; ++h) {
        const QByteArray nombre = NombreHoja(hojas[h].nombre, h).toUtf8();
        // The library tells why a name is refused (a repeated one among
        // the causes).
        estado = workbook_validate_sheet_name(libro, nombre.constData());
        lxw_worksheet* hoja = estado == LXW_NO_ERROR ? workbook_add_worksheet(libro, nombre.constData()) : nullptr;
        if (!hoja) {
            // The name was accepted but no sheet came back; without an error set here the function
            // would report success.
            if (estado == LXW_NO_ERROR)
                estado = LXW_ERROR_MEMORY_MALLOC_FAILED;
            // Leaves the loop only, so that the workbook is still closed below.
            break;
        }
        const QList<QStringList>& filas = hojas[h].filas;
        for (int f = 0; f < filas.size() && f < static_cast<int>(LXW_ROW_MAX) && estado == LXW_NO_ERROR; ++f) {
            for (int c = 0; c < filas[f].size() && c < static_cast<int>(LXW_COL_MAX) && estado == LXW_NO_ERROR; ++c) {
                const QString& t = filas[f][c];
                lxw_format* formato = f == 0 ? negrita : nullptr;
                double valor = 0;
                if (t.isEmpty())
                    continue;
                // The caption row is kept as text even when it reads as a number, such as a year.
                if (f > 0 && EsNumero(t, valor)) {
                    estado = worksheet_write_number(hoja, static_cast<lxw_row_t>(f), static_cast<lxw_col_t>(c), valor,
                                                    formato);
                } else {
                    const QByteArray texto = t.toUtf8();
                    estado = worksheet_write_string(hoja, static_cast<lxw_row_t>(f), static_cast<lxw_col_t>(c),
                                                    texto.constData(), formato);
                }
            }
        }
    }
    // Needed after a failure too: the sheets and the bold format belong to the workbook and are
    // freed with it.
    const lxw_error cierre = workbook_close(libro);
    if (estado == LXW_NO_ERROR)
        estado = cierre;
    if (estado != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("No se puede escribir el archivo ") + archivo + QStringLiteral(": ")
                + QString::fromUtf8(lxw_strerror(estado));
        return false;
    }
    return true;
}

}  // namespace platform::xlsx
