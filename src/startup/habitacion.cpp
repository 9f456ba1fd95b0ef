/*
 * Translates between a room's code and the number people know it by, and sorts rooms by that
 * number. Both directions pass through NumeroMostrado, so a room is found by the same text it is
 * shown with. Codes and names come from the rooms table, through the connection handed in or
 * through gDB(). The sorting part works on texts alone and needs no database.
 */
#include "startup/habitacion.h"

#include "database/db_dll.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"

#include <algorithm>

#undef EOF  // Recordset::EOF() is a member, not the C library's macro

namespace ModGlobal {

QString NumeroMostrado(const QString& codigo, const QString& nombre)
{
    return nombre.trimmed().isEmpty() ? codigo.trimmed() : nombre.trimmed();
}

QString NumeroHabitacion(const QString& codigo) { return NumeroHabitacion(gDB(), codigo); }

QString NumeroHabitacion(DB_Dll& db, const QString& codigo)
{
    if (codigo.trimmed().isEmpty())
        return QString();
    return NumeroMostrado(codigo, db.DatosTabla(QStringLiteral("H_MA_HABITACIONES"), codigo.trimmed(),
                                                   QStringLiteral("Nombre"), QStringLiteral("IdHabitacion"), 8,
                                                   QString(), true, true));
}

std::function<QString(DB_Dll&)> HechoDeHabitacion(const QString& que, const QString& codigo, const QString& despues)
{
    // The texts are captured by copy, so the function can run long after the caller's strings are
    // gone.
    return [que, codigo, despues](DB_Dll& db) {
        return que + QLatin1Char(' ') + NumeroHabitacion(db, codigo) + despues;
    };
}

QString CodigoHabitacion(const QString& numero)
{
    const QString buscado = numero.trimmed();
    if (buscado.isEmpty())
        return QString();
    using platform::lib::FuncionesGenerales;
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    // The shown number may be the name or the code, so the rows are compared here one by one. With
    // the order by IdHabitacion, the first code wins when two rooms show the same number.
    db.AbrirRecordset(QStringLiteral("SELECT IdHabitacion, Nombre FROM H_MA_HABITACIONES ORDER BY IdHabitacion"), rs,
                      &db.gCnn);
    QString codigo;
    // A recordset that did not open skips the loop, and the result is empty as for an unknown
    // room.
    for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
        const QString c = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
        if (NumeroMostrado(c, FuncionesGenerales::ValorTexto(rs.Value(1L))).compare(buscado, Qt::CaseInsensitive) == 0) {
            codigo = c;
            break;
        }
    }
    db.CierraRecordset(rs);
    return codigo;
}

bool NumeroEntero(const QString& texto, qint64& numero)
{
    const QString t = texto.trimmed();
    // Eighteen digits fit in a qint64, whose maximum has nineteen, so the conversion cannot
    // overflow; longer texts count as not a number.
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
    // Stability keeps the given order of equal numbers: "05" and "5" both read as 5 and stay as
    // they came.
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
