/*
 * Decides whether an id number suits its document type. The type code is looked up in
 * TA_TIPODOCUMENTO, its description is matched against fixed spellings, and only a match sends the
 * number on to the weighted digit sum. The overloads without a database object work on gDB().
 */
#include "startup/cuit.h"

#include "database/db_dll.h"

namespace ModGlobal {

namespace {

// Entries must be upper case, as descriptions are upper-cased before the exact comparison; EnLista
// accepts arrays of exactly four.
const char* const kCuit[] = {"CUIT.", "CUIT", "C.U.I.T.", "C.U.I.T"};
const char* const kCuil[] = {"CUIL.", "CUIL", "C.U.I.L.", "C.U.I.L"};

bool EnLista(const QString& d, const char* const (&lista)[4])
{
    for (const char* x : lista)
        if (d == QLatin1String(x))
            return true;
    return false;
}

}  // namespace

bool DigitoVerificadorCUIT(const QString& numero)
{
    QString limpio = numero;
    for (const QChar c : {QChar('-'), QChar('/'), QChar('.'), QChar(' ')})
        limpio.remove(c);
    static const int pesos[] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2, 1};
    int suma = 0, cuenta = 0;
    for (const QChar c : limpio) {
        if (c < QChar('0') || c > QChar('9'))
            continue;
        // The bound keeps the index inside pesos. For 20-00000000-1 the sum is 2*5 + 1*1 = 11,
        // which divides by 11 and passes.
        if (cuenta < 11)
            suma += (c.unicode() - '0') * pesos[cuenta];
        ++cuenta;
    }
    return limpio.size() > 10 && limpio.size() < 14 && suma % 11 == 0;
}

bool EsDescripcionCUIT(const QString& descripcion, bool cuil)
{
    const QString d = descripcion.trimmed().toUpper();
    return EnLista(d, kCuit) || (cuil && EnLista(d, kCuil));
}

bool EsTipoDocumentoCUIT(DB_Dll& db, const QString& codigoTipo)
{
    const QString d = db.DatosTabla(QStringLiteral("TA_TIPODOCUMENTO"), codigoTipo, QStringLiteral("Descripcion"),
                                    QStringLiteral("Codigo"), 8, QString(), true, false);
    return EsDescripcionCUIT(d, true);
}

bool EsTipoDocumentoCUIT(const QString& codigoTipo) { return EsTipoDocumentoCUIT(gDB(), codigoTipo); }

QString ObtieneTipoDocumentoCUIT(DB_Dll& db)
{
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM TA_TIPODOCUMENTO"), rs, nullptr, adodb::adOpenForwardOnly,
                      adodb::adLockReadOnly, adodb::adOptionUnspecified, true);
    QString codigo;
    // When the recordset did not open, codigo stays empty, the same answer as finding no CUIT
    // type.
    if (rs.State() == adodb::adStateOpen) {
        while (!rs.EOF()) {
            // With false a CUIL row is passed over, though EsTipoDocumentoCUIT accepts one.
            if (EsDescripcionCUIT(rs.Text(QStringLiteral("Descripcion")), false)) {
                codigo = rs.Text(QStringLiteral("Codigo"));
                break;
            }
            rs.MoveNext();
        }
    }
    db.CierraRecordset(rs);
    return codigo.trimmed();
}

QString ObtieneTipoDocumentoCUIT() { return ObtieneTipoDocumentoCUIT(gDB()); }

bool ValidaCUIT(DB_Dll& db, const QString& numero, const QString& tipoDocumento)
{
    if (!EsTipoDocumentoCUIT(db, tipoDocumento))
        return true;
    return DigitoVerificadorCUIT(numero);
}

bool ValidaCUIT(const QString& numero, const QString& tipoDocumento) { return ValidaCUIT(gDB(), numero, tipoDocumento); }

}  // namespace ModGlobal
