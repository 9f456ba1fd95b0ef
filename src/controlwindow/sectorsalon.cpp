/*
 * Converts sectors between one bar-delimited text and a list of rows, and checks the rows' table
 * ranges. ListaBarras splits and joins the raw fields, while SectorSalon groups them in fours, so
 * both directions must keep the same field order. ValidaRangos refuses a bar inside a field, since
 * it would shift the fields after it on the next read.
 */
#include "controlwindow/sectorsalon.h"

#include <QRegularExpression>

namespace controlwindow {

// The first character is skipped unchecked, so the text must begin with a bar: "|A|B|" gives A and
// B, "||" gives one empty item, "|" gives none.
QStringList ListaBarras::Lee(const QString& texto)
{
    QStringList items;
    QString resto = texto;
    while (resto.size() > 1) {
        const qsizetype bar = resto.indexOf(QLatin1Char('|'), 1);
        if (bar < 0) {
            items << resto.mid(1);
            break;
        }
        items << resto.mid(1, bar - 1);
        resto = resto.mid(bar);
    }
    return items;
}

QString ListaBarras::Escribe(const QStringList& items)
{
    QString texto = QStringLiteral("|");
    for (const QString& i : items)
        texto += i.trimmed() + QLatin1Char('|');
    return texto;
}

std::vector<SectorSalon> SectorSalon::LeeLista(const QString& texto)
{
    const QStringList f = ListaBarras::Lee(texto);
    std::vector<SectorSalon> sectores;
    // An incomplete last group is dropped: six fields give one sector.
    for (qsizetype i = 0; i + 3 < f.size(); i += 4)
        sectores.push_back({f[i], f[i + 1], f[i + 2], f[i + 3]});
    return sectores;
}

QString SectorSalon::EscribeLista(const std::vector<SectorSalon>& sectores)
{
    QStringList campos;
    for (const SectorSalon& s : sectores) {
        if (s.Codigo.trimmed().isEmpty())
            continue;
        campos << s.Codigo << s.Descripcion << s.MesaDesde << s.MesaHasta;
    }
    return ListaBarras::Escribe(campos);
}

double SectorSalon::Numero(const QString& texto)
{
    // Only a leading number counts: "12A" gives 12, while "A12" and blank text give 0.
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const auto m = re.match(texto);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

QString SectorSalon::ClaveColor(const QString& descripcion)
{
    return QStringLiteral("COLOR_FONDO_SECTOR_") + descripcion.trimmed();
}

bool SectorSalon::ValidaRangos(const std::vector<SectorSalon>& filas, double cantidad, QString& mensaje)
{
    mensaje.clear();
    auto refusa = [&](const char* m) {
        mensaje = QString::fromUtf8(m);
        return false;
    };
    for (const SectorSalon& s : filas)
        for (const QString* c : {&s.Codigo, &s.Descripcion, &s.MesaDesde, &s.MesaHasta})
            if (c->contains(QLatin1Char('|')))
                return refusa(kMsgBarra);
    const size_t n = filas.size();
    for (size_t i = 0; i < n; ++i) {
        const SectorSalon& a = filas[i];
        const double desde = Numero(a.MesaDesde), hasta = Numero(a.MesaHasta);
        // With cantidad 50, a bound of 40 is refused and 50 passes; zero, which blank text also
        // yields, is exempt.
        if ((cantidad > desde && desde != 0) || (cantidad > hasta && hasta != 0))
            return refusa(kMsgNumeracion);
        if (!a.MesaDesde.trimmed().isEmpty() && !a.MesaHasta.trimmed().isEmpty() && desde > hasta)
            return refusa(kMsgInvertido);
        if (a.MesaDesde.trimmed().isEmpty())
            continue;
        // Runs over all the other rows, not just later ones, because a row without an end is
        // skipped as b and gets its start tested only as a: start 5 is refused against 1 to 10.
        for (size_t j = 0; j < n; ++j) {
            const SectorSalon& b = filas[j];
            if (j == i || b.MesaDesde.trimmed().isEmpty() || b.MesaHasta.trimmed().isEmpty())
                continue;
            const double bd = Numero(b.MesaDesde), bh = Numero(b.MesaHasta);
            if (bd <= desde && bh >= desde)
                return refusa(kMsgSuperponen);
            if (a.MesaHasta.trimmed().isEmpty())
                continue;
            // Ranges that share an end overlap too: 1 to 10 refuses 10 to 15.
            if ((bd >= hasta && bd <= desde) || (bh >= desde && bd <= hasta))
                return refusa(kMsgSuperponen);
        }
    }
    return true;
}

}  // namespace controlwindow
