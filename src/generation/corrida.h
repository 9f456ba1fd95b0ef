// What the steps of one save share: the run being written (its statements,
// keys and numbers) and the small helpers its steps build statements with.
#pragma once

#include "generation/generacion.h"
#include "generation/comprobantegrabado.h"
#include "database/loteprotegido.h"
#include "database/sentenciainsert.h"
#include "platform/sql/textopreparado.h"
#include "platform/sql/adodb.h"
#include "platform/lib/funcionesgenerales.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace generation::corrida {

inline const QChar kCR(13);
inline const QString kTituloAtencion = QStringLiteral("Atención");

inline QString Ocho(qint64 n)
{
    return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
}

inline qint64 Entero(const QString& texto)
{
    return static_cast<qint64>(platform::lib::FuncionesGenerales::TextoAImporte(texto).ADouble());
}

// A stand-in for a number in a statement until the number is taken: eight
// characters of the private-use area (never typed data, and no SQL until
// replaced), the first one marking it.
inline const QChar kMarca(0xE000);

// The stand-in of number `k` of a run (0 the voucher's own, then the
// numbers taken last in their order): its second character names it, for a
// server that replaces it (NumerosEnServidor).
inline QString NuevaMarca(int k)
{
    QString m(8, kMarca);
    m[1] = QChar(static_cast<char16_t>(0xE100 + k));
    for (qsizetype i = 2; i < m.size(); ++i)
        m[i] = QChar(static_cast<char16_t>(0xE100 + QRandomGenerator::global()->bounded(256)));
    return m;
}

// An article line of an account as its operator knows it: its article
// (the description, or the code when it has none), quantity and amount
// ("Cafe, cantidad 2, por 2.500,00"). The same text for a line written
// and for the line read back stored: a save of an account is told by the
// lines it changes.
QString LineaParaElOperador(const QString& articulo, const QString& descripcion,
                            const platform::lib::Importe& cantidad, const platform::lib::Importe& total);

// A statement with its fields in order: "(c1,c2) VALUES (v1,v2)".
class Fila {
public:
    // A voucher header has a hundred columns: no list grows on the way.
    explicit Fila(qsizetype columnas = 128)
    {
        campos_.reserve(columnas);
        valores_.reserve(columnas);
    }
    void Pon(const QString& campo, const QString& literal)
    {
        campos_ << campo;
        valores_ << literal;
    }
    QString Insert(const QString& tabla) const { return database::SentenciaInsert(tabla, campos_, valores_); }

private:
    QStringList campos_, valores_;
};

}  // namespace generation::corrida

namespace generation {

// One run of the save.
struct GeneracionComprobante::Corrida {
    QStringList s{QString()};  // the statement list; its last slot is always empty
    QString tc = QStringLiteral("PE");
    QString id;                // the voucher id being written
    QString idPendiente;       // "9999" + account number + "X"
    QString comanda;           // the account number in 8 digits
    QString habitacion;        // the room key (4)
    QString reserva;           // the reservation number as written in SQL
    QString cliente;
    QString motivo;
    QString adicional;
    QString estado;
    Importe total;
    Importe cotiza = Importe(1);
    bool tieneFila = false;    // the reservation has a room row
    bool enTransaccion = false;
    QStringList reservados;    // texts kept out of the error row
    CuentaGuardada referencia; // the stored row this save was prepared on
    CuentaGuardada despues;    // the stored row as the batch leaves it
    // The reads that follow the account's lock, sent ahead with it (a close's).
    QStringList trasLaCuenta;
    QString version;           // the account's version bump, the batch's last statement
    qint64 versionNueva = -1;  // the version that bump stores (-1: no bump)
    // The batch's first statements, translated before the numbering lock
    // (how many of s), and the numbers its stand-ins take.
    adodb::TextoPreparado lote;
    qsizetype preparadas = 0;
    std::vector<std::pair<QString, QString>> valores;
    // A close's check of its receipt book, read with its reads before the
    // check-out (closed when not read there).
    adodb::Recordset comprobacion;
    // Numbers left to the server: the locks and the statement that takes
    // them, which go first in the batch's last message, and what each
    // stands in for (the voucher's stand-in, then the deferred numbers').
    QString cabezaEnServidor;
    QStringList marcasEnServidor;
    std::vector<NumeroDiferido> diferidosEnServidor;
    // The save's mark, and whether it (with the version bump) already went
    // with the rows sent ahead of the numbering series.
    database::MarcaDeGrabacion marca;
    bool marcaAdelantada = false;
    // The reservation's check-out was sent and its answer not read yet;
    // so were the rows sent ahead of the numbering series (with the date's
    // lock and state, fechaEnAdelantadas).
    bool checkOutEnviado = false;
    bool adelantadasEnviadas = false;
    bool fechaEnAdelantadas = false;
    // A save of the account's lines (neither a close nor a charge): the
    // lines it writes and those stored before it (read under the account's
    // lock; unset when they could not be read), as the operator knows
    // them, for what it is told of the save if a later server lacks it.
    bool deLineas = false;
    QStringList lineasEscritas;
    std::optional<QStringList> lineasAntes;
};

}  // namespace generation
