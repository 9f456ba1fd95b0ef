/*
 * Turns salon sectors between their stored text, their grid rows and plain structures, checks
 * their number ranges, and tells whether a room number belongs to a sector. The methods that take
 * a grid first copy it through DeGrilla and then work on the copied rows. Range ends stay typed
 * text until Numero reads them, which lets the checks tell a blank end from a typed 0. Nothing is
 * kept between calls: the table count and the label colours are read from the configuration each
 * time.
 */
#include "rooms/sectorsalon.h"

#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <cmath>

namespace rooms {

// Each turn takes the text between the leading bar and the next one, then keeps that next bar as
// the new leading one. "|a|b|" gives "a" and leaves "|b|", then gives "b" and leaves "|", which
// ends the loop. Two bars in a row give an empty item, so the positions of the later fields hold.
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
    for (qsizetype i = 0; i + 3 < f.size(); i += 4)
        sectores.push_back({f[i], f[i + 1], f[i + 2], f[i + 3]});
    return sectores;
}

QString SectorSalon::EscribeLista(const std::vector<SectorSalon>& sectores)
{
    QStringList campos;
    for (const SectorSalon& s : sectores) {
        // A row without a code is left out whole, all four fields together, or the groups of four
        // that LeeLista counts would shift.
        if (s.Codigo.trimmed().isEmpty())
            continue;
        campos << s.Codigo << s.Descripcion << s.MesaDesde << s.MesaHasta;
    }
    return ListaBarras::Escribe(campos);
}

double SectorSalon::Numero(const QString& texto)
{
    // Only the leading number counts and the decimal mark is the point: "12B" gives 12 and "3,5"
    // gives 3.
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
    // Bars are refused before any range is looked at, since a bar inside a field would split it in
    // two when the list is read back.
    for (const SectorSalon& s : filas)
        for (const QString* c : {&s.Codigo, &s.Descripcion, &s.MesaDesde, &s.MesaHasta})
            if (c->contains(QLatin1Char('|')))
                return refusa(kMsgBarra);
    const size_t n = filas.size();
    for (size_t i = 0; i < n; ++i) {
        const SectorSalon& a = filas[i];
        const double desde = Numero(a.MesaDesde), hasta = Numero(a.MesaHasta);
        // An end that reads as 0, blank included, is exempt. With a count of 40, a range 30 to 50
        // is refused, while 40 to 50 passes because equality is allowed.
        if ((cantidad > desde && desde != 0) || (cantidad > hasta && hasta != 0))
            return refusa(kMsgNumeracion);
        if (!a.MesaDesde.trimmed().isEmpty() && !a.MesaHasta.trimmed().isEmpty() && desde > hasta)
            return refusa(kMsgInvertido);
        if (a.MesaDesde.trimmed().isEmpty())
            continue;
        // Each pair of rows is met in both orders. That matters for a row with only a first
        // number: it is skipped as `b`, but as `a` its single number is still tested against the
        // other ranges.
        for (size_t j = 0; j < n; ++j) {
            const SectorSalon& b = filas[j];
            if (j == i || b.MesaDesde.trimmed().isEmpty() || b.MesaHasta.trimmed().isEmpty())
                continue;
            const double bd = Numero(b.MesaDesde), bh = Numero(b.MesaHasta);
            // The ends are inclusive, so 41 to 50 and 50 to 60 overlap on 50.
            if (bd <= desde && bh >= desde)
                return refusa(kMsgSuperponen);
            if (a.MesaHasta.trimmed().isEmpty())
                continue;
            if ((bd >= hasta && bd <= desde) || (bh >= desde && bd <= hasta))
                return refusa(kMsgSuperponen);
        }
    }
    return true;
}

std::vector<SectorSalon> SectorSalon::DeGrilla(const platform::ui::Grilla& grilla)
{
    std::vector<SectorSalon> filas;
    for (int r = 1; r < grilla.Rows(); ++r)
        filas.push_back({grilla.TextMatrix(r, 0), grilla.TextMatrix(r, 1), grilla.TextMatrix(r, 2),
                         grilla.TextMatrix(r, 3)});
    return filas;
}

bool SectorSalon::ValidaRangosSectores(const platform::ui::Grilla& grilla)
{
    QString mensaje;
    const double mesas = Numero(ModGlobal::Cfg(QStringLiteral("TRUF_MESAS")));
    if (ValidaRangos(DeGrilla(grilla), mesas, mensaje))
        return true;
    platform::ui::MsgBox(mensaje, platform::ui::vbInformation, QStringLiteral("Aviso al Usuario"));
    return false;
}

bool SectorSalon::EntraEnRango(const platform::ui::Grilla& grilla, const QString& NombreSector, long mesa)
{
    const QString sector = NombreSector.trimmed();
    // A description may stand in several rows, so a row that does not contain the number only
    // passes the search on to the next.
    for (const SectorSalon& s : DeGrilla(grilla)) {
        if (s.Descripcion.trimmed().compare(sector, Qt::CaseInsensitive) != 0)
            continue;
        const double desde = Numero(s.MesaDesde), hasta = Numero(s.MesaHasta);
        if (desde != 0 && hasta != 0 && desde <= mesa && mesa <= hasta)
            return true;
    }
    return false;
}

bool SectorSalon::EntraMezaEnFh(const platform::ui::Grilla& grilla, const QString& Mesa, const QString& NombreSector)
{
    const double numero = Numero(Mesa.trimmed());
    if (EntraEnRango(grilla, NombreSector, static_cast<long>(numero)))
        return true;
    // The range test above uses the number cut to a whole one, but this comparison keeps its
    // decimals.
    return Numero(ModGlobal::Cfg(QStringLiteral("TRUF_MESAS"))) >= numero;
}

bool SectorSalon::EntraEnAlgunSector(const std::vector<SectorSalon>& filas, double numero)
{
    for (const SectorSalon& s : filas) {
        // Both ends and the number are narrowed to single precision alike, so equal values still
        // compare equal at the limits.
        const float desde = static_cast<float>(Numero(s.MesaDesde));
        const float hasta = static_cast<float>(Numero(s.MesaHasta));
        const float n = static_cast<float>(numero);
        if (desde <= n && n <= hasta)
            return true;
    }
    return false;
}

long SectorSalon::RandomRGBColor()
{
    auto* g = QRandomGenerator::global();
    const long rojo = g->bounded(256), verde = g->bounded(256), azul = g->bounded(256);
    return rojo + 256 * verde + 65536 * azul;
}

qint64 SectorSalon::ColorSector(const QString& descripcion)
{
    const QString valor = ModGlobal::Cfg(ClaveColor(descripcion)).trimmed();
    const double color = platform::lib::FuncionesGenerales::TextoAImporte(valor).ADouble();
    const qint64 entero = static_cast<qint64>(std::trunc(color));
    // Only 1 to 0xFFFFFF is accepted as a colour, so a stored 0 (black) also falls back to the
    // template colour.
    return entero != 0 && entero > 0 && entero <= 0xFFFFFF ? entero : kColorPlantilla;
}

std::vector<SectorSalon::Etiqueta> SectorSalon::Etiquetas(const std::vector<SectorSalon>& filas)
{
    std::vector<Etiqueta> etiquetas;
    for (size_t i = 0; i < filas.size(); ++i) {
        const QString& d = filas[i].Descripcion;
        if (d.trimmed().isEmpty())
            continue;
        // Grid rows count from 1 and `filas` from 0. With the second description blank, three rows
        // give labels for grid rows 1 and 3.
        etiquetas.push_back({static_cast<int>(i) + 1, d, ColorSector(d)});
    }
    return etiquetas;
}

}  // namespace rooms
