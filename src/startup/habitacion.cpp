#include "startup/habitacion.h"

#include "database/db_dll.h"

#include <algorithm>

namespace ModGlobal {

QString NumeroMostrado(const QString& codigo, const QString& nombre)
{
    return nombre.trimmed().isEmpty() ? codigo.trimmed() : nombre.trimmed();
}

QString NumeroHabitacion(const QString& codigo)
{
    if (codigo.trimmed().isEmpty())
        return QString();
    return NumeroMostrado(codigo, gDB().DatosTabla(QStringLiteral("H_MA_HABITACIONES"), codigo.trimmed(),
                                                   QStringLiteral("Nombre"), QStringLiteral("IdHabitacion"), 8,
                                                   QString(), true, true));
}

bool NumeroEntero(const QString& texto, qint64& numero)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.size() > 18)
        return false;
    for (const QChar c : t)
        if (!c.isDigit())
            return false;
    numero = t.toLongLong();
    return true;
}

std::vector<qsizetype> OrdenPorNumero(const QStringList& numeros)
{
    // Each number read once, not at every comparison.
    struct Orden {
        bool esNumero;
        qint64 numero;
        qsizetype fila;
    };
    std::vector<Orden> orden;
    orden.reserve(static_cast<size_t>(numeros.size()));
    for (qsizetype i = 0; i < numeros.size(); ++i) {
        Orden o{false, 0, i};
        o.esNumero = NumeroEntero(numeros[i], o.numero);
        orden.push_back(o);
    }
    std::stable_sort(orden.begin(), orden.end(), [&numeros](const Orden& a, const Orden& b) {
        if (a.esNumero != b.esNumero)
            return !a.esNumero;
        return a.esNumero ? a.numero < b.numero : numeros[a.fila] < numeros[b.fila];
    });
    std::vector<qsizetype> filas;
    filas.reserve(orden.size());
    for (const Orden& o : orden)
        filas.push_back(o.fila);
    return filas;
}

}  // namespace ModGlobal
