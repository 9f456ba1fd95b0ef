// The operator's decisions on an unprinted fiscal voucher, recorded and
// read back.
#include <cstdio>
#undef EOF
#include "generation/decisionfiscal.h"

#include "database/db_dll.h"
#include "generation/claves.h"
#include "generation/conversionfiscal.h"
#include "generation/pendientefiscal.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"

namespace generation {

using platform::lib::FuncionesGenerales;

// Only the newest matching row counts: ORDER BY ID DESC puts it first and no other row is read.
// The two LIKE prefixes leave out the voucher's other 'M' rows, whose text does not start as a
// decision.
DecisionFiscal LeeDecisionFiscal(DB_Dll& db, const QString& TC, const QString& Id)
{
    const auto lit = [&](const QString& t) { return db.SQLValue(t, QStringLiteral("'")); };
    DecisionFiscal d;
    adodb::Recordset rs;
    if (!LeeFilas(db, rs,
                  QStringLiteral("SELECT USUARIO, PC, FECHAHORA, SYSTEMUSER FROM V_MV_CPTEACCIONES WHERE TC = ")
                      + lit(Clave(TC, 4)) + QStringLiteral(" AND IDCOMPROBANTE = ") + lit(Id.trimmed())
                      + QStringLiteral(" AND TIPO_ACCION = 'M' AND (SYSTEMUSER LIKE ")
                      + lit(QString::fromLatin1(kDecisionNoImpreso) + QLatin1Char('%'))
                      + QStringLiteral(" OR SYSTEMUSER LIKE ") + lit(QString::fromLatin1(kDecisionImpreso) + QLatin1Char('%'))
                      + QStringLiteral(") ORDER BY ID DESC"))) {
        d.Fallo = true;
        return d;
    }
    // No row is an answer, not a failure: Fallo stays false and Texto empty, so Hay() is false.
    if (rs.EOF())
        return d;
    // Values are taken by position, so these indexes must follow the order of the SELECT's
    // columns.
    d.Usuario = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
    d.Equipo = FuncionesGenerales::ValorTexto(rs.Value(1L)).trimmed();
    d.FechaHora = FuncionesGenerales::LeeFecha(FuncionesGenerales::ValorTexto(rs.Value(2L)));
    d.Texto = FuncionesGenerales::ValorTexto(rs.Value(3L)).trimmed();
    // The query admits just the two prefixes, so a text without this one is the "printed"
    // decision.
    d.Anulado = d.Texto.startsWith(QLatin1String(kDecisionNoImpreso), Qt::CaseInsensitive);
    rs.Close();
    return d;
}

// Call it only when Hay() is true: an empty decision would read as "lo dio por impreso". With
// Equipo CAJA1, Usuario ana and Anulado set it gives "la estacion CAJA1 (usuario ana) lo anulo el
// ...". A missing user or an invalid date drops its own phrase.
QString RelatoDecision(const DecisionFiscal& d)
{
    return QStringLiteral("la estacion ") + (d.Equipo.isEmpty() ? QStringLiteral("(sin nombre)") : d.Equipo)
        + (d.Usuario.isEmpty() ? QString() : QStringLiteral(" (usuario ") + d.Usuario + QLatin1Char(')'))
        + (d.Anulado ? QStringLiteral(" lo anulo") : QStringLiteral(" lo dio por impreso"))
        + (d.FechaHora.isValid() ? QStringLiteral(" el ") + d.FechaHora.toString(QStringLiteral("dd/MM/yyyy"))
                                       + QStringLiteral(" a las ") + d.FechaHora.toString(QStringLiteral("HH:mm:ss"))
                                 : QString())
        + QStringLiteral("; quedo registrado: \"") + d.Texto + QStringLiteral("\".");
}

ImpresoDecidido ConfirmaImpresoDecidido(DB_Dll& db, const QString& TC, const QString& Id, const QString& Decision,
                                        QString& Error)
{
    Error.clear();
    // Only a claim that comes back Propio goes on to the confirmation; the other results return
    // before it is tried.
    switch (ReclamaNoImpreso(db, TC, Id, &Error)) {
    case Reclamo::Propio:
        break;
    case Reclamo::Ajeno:
        return ImpresoDecidido::NoCorresponde;
    case Reclamo::Fallo:
    case Reclamo::SinBloqueo:
        return ImpresoDecidido::Fallo;
    }
    // Stays false unless the confirmation sets it, which separates a voucher no longer this
    // station's to settle from a plain failure.
    bool noCorresponde = false;
    if (ConfirmaImpresoFiscal(db, TC, Id, &Error, Decision, &noCorresponde))
        return ImpresoDecidido::Confirmado;
    return noCorresponde ? ImpresoDecidido::NoCorresponde : ImpresoDecidido::Fallo;
}

}  // namespace generation
