/*
 * Splits, joins, counts and searches lists written as "|a|b|", where the nth lot or serial belongs
 * to the nth quantity or position of a parallel list. Entradas does the splitting for the other
 * methods and keeps blank entries, so that parallel lists do not shift against each other. An
 * entry can also be a key, a lot and a serial joined by kSeparadorClave, which ClaveSeleccion
 * builds and LoteDeClave and SerieDeClave take apart. Nothing is stored between calls, and entries
 * are compared without regard to case.
 */
#include "stock/serieslotes.h"

#include "platform/ui/grilla.h"
#include "stock/cantidades.h"
#include "vouchers/columnas.h"
#include "vouchers/unidadeslinea.h"

#include <QSet>

namespace stock {

namespace {

const QChar kPipe = QLatin1Char('|');

// Adds the empty closing element that the split arrays carry: A and B become A, B and "", and no
// entries become a single "". Callers must drop it or stop one short, as Cuenta_Series_Lotes does
// with removeLast.
QStringList Cerrada(QStringList entradas)
{
    entradas.append(QString());
    return entradas;
}

}  // namespace

// Makes a readable text from the keys and their quantities. Lot L1 with 2 and lot L2, serial S9,
// with 1 give "L1 (2), L2/S9 (1)". Text that does not start with a pipe is not a list and is
// returned unchanged; entries without a name, or whose quantity is missing, "-" or "0", are left
// out.
QString SeriesLotes::TextoMostrado(const QString& lotes, const QString& cantidades)
{
    if (!lotes.trimmed().startsWith(kPipe))
        return lotes;
    const QStringList claves = Entradas(lotes);
    const QStringList cantidad = Entradas(cantidades);
    QStringList partes;
    for (qsizetype i = 0; i < claves.size(); ++i) {
        const QString q = cantidad.value(i).trimmed();
        const QString clave = claves.at(i);
        QString nombre = LoteDeClave(clave).trimmed();
        const QString serie = SerieDeClave(clave).trimmed();
        if (!serie.isEmpty())
            nombre = nombre.isEmpty() ? serie : nombre + QLatin1Char('/') + serie;
        nombre.remove(kSeparadorClave);
        if (nombre.isEmpty() || q.isEmpty() || q == QLatin1String("-") || q == QLatin1String("0"))
            continue;
        partes << nombre + QStringLiteral(" (") + q + QLatin1Char(')');
    }
    return partes.join(QStringLiteral(", "));
}

// "|A||B|" gives A, "" and B; "|A" gives A; "|" gives nothing. Entries are not trimmed one by one,
// so callers that compare them do that themselves.
QStringList SeriesLotes::Entradas(const QString& lista)
{
    QString resto = lista.trimmed();
    if (resto.startsWith(kPipe))
        resto.remove(0, 1);
    QStringList entradas;
    if (!resto.contains(kPipe)) {
        if (!resto.isEmpty())
            entradas << resto;
        return entradas;
    }
    for (;;) {
        const qsizetype p = resto.indexOf(kPipe);
        if (p < 0) {
            // An unclosed last entry still counts as an entry.
            entradas << resto;
            break;
        }
        entradas << resto.left(p);
        resto = resto.mid(p + 1);
        // Only blanks after a pipe mean that the pipe closed the list, not that another entry
        // follows.
        if (resto.trimmed().isEmpty())
            break;
    }
    return entradas;
}

// Lists each entry once, with a space before it: "|L1|l1|L2|" gives " L1 L2". A list with no pipe
// after the first character gives an empty string.
QString SeriesLotes::StrSerieLote(const QString& Serie_Lote)
{
    QString t = Serie_Lote.trimmed();
    if (t.startsWith(kPipe))
        t.remove(0, 1);
    if (!t.contains(kPipe))
        return QString();
    QString resultado;
    QSet<QString> vistas;
    for (const QString& e : Entradas(Serie_Lote)) {
        const QString entrada = e.trimmed();
        if (entrada.isEmpty() || vistas.contains(entrada.toLower()))
            continue;
        vistas.insert(entrada.toLower());
        resultado += QLatin1Char(' ') + entrada;
    }
    return resultado;
}

void SeriesLotes::DescomponeSerieLote(const QString& Serie_Lote, QStringList& arreglo)
{
    QStringList entradas = Entradas(Serie_Lote);
    for (QString& e : entradas)
        e = e.trimmed();
    arreglo = Cerrada(entradas);
}

// Splits each position entry at its first asterisk: "|A1*2|*3|" gives the positions A1, "" and the
// quantities 2, 3, each followed by the closing empty element. An entry without an asterisk is all
// position and has an empty quantity.
void SeriesLotes::DescomponePosicionCantidadLote(const QString& Posicion_Lote, const QString& PIPELotes,
                                                 QStringList& ArrPosiciones, QStringList& ArrCantidades,
                                                 QStringList& ArrLote)
{
    QStringList posiciones, cantidades;
    QString t = Posicion_Lote.trimmed();
    if (t.startsWith(kPipe))
        t.remove(0, 1);
    if (t.contains(kPipe)) {
        for (const QString& e : Entradas(Posicion_Lote)) {
            const QString entrada = e.trimmed();
            const qsizetype estrella = entrada.indexOf(QLatin1Char('*'));
            posiciones << (estrella < 0 ? entrada : entrada.left(estrella).trimmed());
            cantidades << (estrella < 0 ? QString() : entrada.mid(estrella + 1).trimmed());
        }
    }
    ArrPosiciones = Cerrada(posiciones);
    ArrCantidades = Cerrada(cantidades);
    DescomponeSerieLote(PIPELotes, ArrLote);
}

int SeriesLotes::Cuenta_Series_Lotes(const QString& PipeSeries, const QString& PIPELotes, bool SinConsolidar)
{
    // Serials take precedence: the lots are counted only when there is no serial text. For
    // "|A|a||B|" the result is 4 with SinConsolidar and 2 without it, as blanks and repeats then
    // drop out.
    const bool cuentanSeries = !PipeSeries.isEmpty();
    if (!cuentanSeries && PIPELotes.isEmpty())
        return 0;
    QStringList lista;
    DescomponeSerieLote(cuentanSeries ? PipeSeries : PIPELotes, lista);
    lista.removeLast();
    if (SinConsolidar)
        return static_cast<int>(lista.size());
    QSet<QString> distintas;
    for (const QString& e : lista)
        if (!e.isEmpty())
            distintas.insert(e.toLower());
    return static_cast<int>(distintas.size());
}

// QuePosicion counts from 1; a number outside the list gives an empty string.
QString SeriesLotes::ExtraeSerieLote(const QString& Serie_Lote, int QuePosicion)
{
    if (QuePosicion <= 0)
        return QString();
    const QStringList entradas = Entradas(Serie_Lote);
    return QuePosicion <= entradas.size() ? entradas.at(QuePosicion - 1) : QString();
}

int SeriesLotes::Cantidad_Series_Lotes(const QString& Pipes)
{
    if (Pipes.isEmpty())
        return 0;
    return static_cast<int>(Entradas(Pipes).size());
}

// Turns a plain lot list into a list of keys with an empty serial by putting the separator before
// each closing pipe. The first character is dropped unread, so the list has to begin with its
// pipe.
QString SeriesLotes::InsertaCHR255(const QString& iPipe)
{
    QString resto = iPipe.mid(1);
    resto.replace(kPipe, QString(kSeparadorClave) + kPipe);
    return QString(kPipe) + resto;
}

QString SeriesLotes::EnUnidadBase(const platform::ui::Grilla& Grilla, int fila)
{
    const QString cantidades = Grilla.TextMatrix(fila, vouchers::ColArt::AuxNroSerie);
    const double factor = vouchers::BasePorUnidad(Grilla, fila);
    if (factor == 1 || cantidades.trimmed().isEmpty())
        return cantidades;
    QString base(kPipe);
    for (const QString& q : Entradas(cantidades)) {
        const QString t = q.trimmed();
        // Blank and "-" entries are copied as they are, which keeps the list in step with the
        // lots. With a factor of 12, "|2|-|" becomes "|24|-|".
        base += (t.isEmpty() || t == QLatin1String("-") ? q : TextoCantidad(LeeCantidad(t) * factor)) + kPipe;
    }
    return base;
}

void SeriesLotes::CuentaLotesEnGrilla(const platform::ui::Grilla& Grilla, const QString& Articulo,
                                      QString& LotesEnGrid, QString& CantidadesEnGrid)
{
    LotesEnGrid.clear();
    CantidadesEnGrid.clear();
    auto agrega = [](QString& salida, QString celda) {
        // Without this, joining "|A|" and "|B|" would give "|A||B|", whose blank entry would shift
        // everything after it.
        if (!salida.isEmpty() && celda.startsWith(kPipe))
            celda.remove(0, 1);
        salida += celda;
    };
    for (int fila = 1; fila < Grilla.Rows(); ++fila) {
        using namespace vouchers;
        if (Grilla.TextMatrix(fila, ColArt::Codigo).compare(Articulo, Qt::CaseInsensitive) != 0)
            continue;
        agrega(LotesEnGrid, Grilla.TextMatrix(fila, ColArt::AuxNroLote));
        agrega(CantidadesEnGrid, EnUnidadBase(Grilla, fila));
    }
}

// Returns a position counted from 1. In "|A|B|", "b" gives 2 and a missing "C" gives 3, one past
// the end, so a nonzero result alone does not mean found. A list without an inner or closing pipe
// gives 0.
int SeriesLotes::Busca_Lotes_Series(const QString& PipeSeriesLotes, const QString& QueSerieLote)
{
    QString s = PipeSeriesLotes.trimmed();
    if (s.startsWith(kPipe))
        s.remove(0, 1);
    if (!s.contains(kPipe))
        return 0;
    const QString buscado = QueSerieLote.trimmed();
    const QStringList entradas = Entradas(PipeSeriesLotes);
    for (int i = 0; i < entradas.size(); ++i)
        if (entradas.at(i).trimmed().compare(buscado, Qt::CaseInsensitive) == 0)
            return i + 1;
    return static_cast<int>(entradas.size()) + 1;
}

// The separator is written even when the serial is empty, which matches the keys made by
// InsertaCHR255.
QString SeriesLotes::ClaveSeleccion(const QString& lote, const QString& serie)
{
    return lote.trimmed() + kSeparadorClave + serie.trimmed();
}

QString SeriesLotes::LoteDeClave(const QString& clave)
{
    const qsizetype p = clave.indexOf(kSeparadorClave);
    // A key without a separator is all lot, and SerieDeClave then returns an empty serial.
    return p < 0 ? clave : clave.left(p);
}

QString SeriesLotes::SerieDeClave(const QString& clave)
{
    const qsizetype p = clave.indexOf(kSeparadorClave);
    return p < 0 ? QString() : clave.mid(p + 1);
}

// Returns the message to show, or an empty string when the code can be used. A pipe inside a code
// would split its list entry in two, and a separator would move part of the lot into the serial.
QString SeriesLotes::SeparadorEnCodigo(const QString& codigo)
{
    for (const QChar c : {QChar(u'|'), kSeparadorClave}) {
        if (codigo.contains(c))
            return QStringLiteral("El lote o número de serie \"") + codigo.trimmed()
                + QStringLiteral("\" contiene el carácter \"") + c
                + QStringLiteral("\", que el sistema usa para separar lotes y series: ingrese el código sin él.");
    }
    return QString();
}

}  // namespace stock
