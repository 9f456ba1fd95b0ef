/*
 * Builds the two INSERT statements that give a split its destination, an order row and the header
 * of its pending voucher, both carrying the same freshly reserved number. GeneraCpte checks the
 * customer, reserves the number through ReservaNumero, then fills and closes one field list per
 * row. That list is shared state in ModGlobal, so the rows have to be built one after the other
 * and never interleaved. GeneraCpte only hands the texts back, for a caller to run inside a larger
 * transaction, while Graba runs them at once.
 */
#include "tables/dialogs/generacpte.h"

#include "database/db_dll.h"
#include "generation/anulacion.h"
#include "generation/generacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"
#include "workflow/comun.h"

#include <QDateTime>

namespace tables {

using platform::lib::FuncionesGenerales;

namespace {

// Adds one field to the list shared through ModGlobal. The first field of each row passes `inicia`
// as true, and ArmaInsert later reads the whole list, so no other row may be started between a
// row's first field and its ArmaInsert.
void Agrega(const char* campo, QString valor, const char* tipo, bool inicia = false)
{
    ModGlobal::AgregaCampoValor(QString::fromLatin1(campo), valor, QString::fromLatin1(tipo), inicia);
}

// A date text as a complete SQL date literal (bare in the list).
void AgregaFecha(const char* campo, const QString& fecha, bool inicia = false)
{
    // The type is empty because FechaSQL has already produced the complete literal; quoting it
    // again would spoil the statement.
    Agrega(campo, FuncionesGenerales::FechaSQL(FuncionesGenerales::LeeFecha(fecha)), "", inicia);
}

}  // namespace

// Tries up to twenty reservations and gives the first number found in neither table, or 0 when a
// reservation fails or all twenty are taken. A number passed over is not handed back here.
qint64 CpteDestino::ReservaNumero()
{
    generation::GeneracionComprobante gen(db_);
    // A number already taken by an order or a voucher (rows written by hand
    // or by another installation) is passed over.
    for (int vuelta = 0; vuelta < 20; ++vuelta) {
        // No number is taken without its reservation.
        const qint64 reservado = gen.ReservaComanda();
        if (reservado <= 0)
            return 0;
        // A reservation of 120 gives order 123 and voucher id "000000000123X": branch "0000", then
        // "00000123", then the letter.
        const qint64 n = reservado + 3;
        const QString id = QStringLiteral("0000") + QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'))
            + QStringLiteral("X");
        // Both tables are asked because either row may exist without the other: the order is
        // looked up by its plain number, the voucher by the full id among the "PE" ones.
        const bool orden = db_.ExisteEnTablaST(QStringLiteral("V_MV_COMANDA"), QString::number(n),
                                               QStringLiteral("COMANDA"), nullptr, 3, QString(), true);
        const bool cpte = db_.ExisteEnTablaST(QStringLiteral("V_MV_CPTE"), id, QStringLiteral("IDCOMPROBANTE"), nullptr, 8,
                                              QStringLiteral(" TC='PE' AND IDCOMPROBANTE=")
                                                  + db_.SQLValue(id, QStringLiteral("'")),
                                              true);
        if (!orden && !cpte)
            return n;
    }
    return 0;
}

bool CpteDestino::GeneraCpte(const DatosComanda& o, const QString& mesa, QString& SucNroLetra, QStringList& sentencias)
{
    // Cleared first, so that an object used for several orders does not keep the closing text of
    // an earlier one.
    FhCierre.clear();
    // The customer first: without it no order is written.
    adodb::Recordset cli;
    db_.AbrirRecordset(QStringLiteral("SELECT * FROM VT_CLIENTES WHERE CODIGO=") + db_.SQLValue(o.Cuenta, QStringLiteral("'")),
                       cli, &db_.gCnn);
    const bool hayCliente = cli.State() == adodb::adStateOpen && !cli.EOF();
    if (!hayCliente) {
        // A recordset that failed to open has nothing to close; one that opened without rows still
        // has to be closed before leaving.
        if (cli.State() == adodb::adStateOpen)
            db_.CierraRecordset(cli);
        return false;
    }
    // Reserved only after the customer is known to exist, so an unknown account uses up no number.
    // From here on `cli` stays open, since the header below reads its fields, and each exit closes
    // it.
    const qint64 n = ReservaNumero();
    if (n <= 0) {
        db_.CierraRecordset(cli);
        return false;
    }
    const QString numero = QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
    SucNroLetra = QStringLiteral("0000") + numero + QStringLiteral("X");

    // The order row.
    AgregaFecha("FhOperativa", o.FhOperativa, true);
    AgregaFecha("FhAlta", o.FhAlta);
    Agrega("Estado", o.Estado, "'");
    // Only a closed origin, state "C" in either case, gives the new order a closing time. It is
    // the present moment, not the origin's own closing time, and stays in FhCierre for the caller.
    if (o.Estado.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0) {
        const QDateTime ahora = QDateTime::currentDateTime();
        FhCierre = ahora.toString(QStringLiteral("dd/MM/yy")) + QLatin1Char(' ') + ahora.toString(QStringLiteral("hh:mm"));
        Agrega("FhCierre", FhCierre, "'");
    }
    Agrega("Comanda", QString::number(n), "@");
    Agrega("Cuenta", o.Cuenta, "'");
    Agrega("Mesa", FuncionesGenerales::FormateaClave(mesa.trimmed(), 6), "'");
    Agrega("Mozo", FuncionesGenerales::FormateaClave(o.Mozo.trimmed(), 6), "'");
    Agrega("Observaciones", QString(), "'");
    // The order starts at zero; the share of the origin's total is added by the split's own
    // statements.
    Agrega("TOTAL", QStringLiteral("0"), "@");
    Agrega("ClasePR", QString::number(workflow::comun::Numero(o.ClasePR)), "@");
    Agrega("IdDeposito", FuncionesGenerales::FormateaClave(o.Dep.trimmed(), 4), "'");
    Agrega("IdComprobante", SucNroLetra, "'");
    QString orden = QStringLiteral("INSERT INTO V_MV_COMANDA ");
    // The order's text must be finished here, because the next AgregaFecha starts the shared list
    // again for the header.
    ModGlobal::ArmaInsert(orden, ModGlobal::gCamposValores());

    // The pending voucher's header, from the customer's row.
    const auto t = [&cli](const char* campo) { return cli.Text(QString::fromLatin1(campo)); };
    AgregaFecha("Fecha", o.FhOperativa, true);
    AgregaFecha("FechaEstInicio", o.FhAlta);
    Agrega("FechaEstFin", QStringLiteral("Null"), "'");
    Agrega("TC", QStringLiteral("PE"), "'");
    Agrega("IdComprobante", SucNroLetra, "'");
    Agrega("IdComplemento", QStringLiteral("0"), "@");
    Agrega("Cuenta", o.Cuenta, "'");
    Agrega("Nombre", t("Razon_Social").trimmed(), "'");
    Agrega("DOMICILIO", (t("Calle") + QLatin1Char(' ') + t("Numero")).trimmed(), "'");
    Agrega("Localidad", t("Localidad").trimmed(), "'");
    Agrega("CodigoPostal", t("CPostal").trimmed(), "'");
    Agrega("IDPROVINCIA", t("provincia"), "'");
    Agrega("Observaciones", QString(), "'");
    Agrega("TELEFONO", t("TELEFONO").trimmed(), "'");
    Agrega("DOCUMENTOTIPO", t("Documento_Tipo"), "'");
    Agrega("DOCUMENTONUMERO", t("numero_documento").trimmed(), "'");
    Agrega("CondicionIva", t("iva"), "'");
    const QString cond = t("IdCOND_CPRA_VTA");
    // A customer without a sale condition gets "   1"; a filled one is copied untrimmed, keeping
    // the padding of its key.
    Agrega("IDCOND_CPRA_VTA", cond.trimmed().isEmpty() ? QStringLiteral("   1") : cond, "'");
    Agrega("ClasePrecio", QString::number(workflow::comun::Numero(o.ClasePR)), "");
    Agrega("idmotivocpravta", QStringLiteral("NULL"), "");
    Agrega("IdVendedor", o.Mozo.trimmed().isEmpty() ? QStringLiteral("NULL")
                                                    : FuncionesGenerales::FormateaClave(o.Mozo.trimmed(), 4),
           "'");
    // The table code goes in as received here and as a formatted six-character key in Modelo.
    // ImprimeEnComandera reads this field to print the table.
    Agrega("TRANSPORTE", mesa, "'");
    Agrega("IdDeposito", o.Dep.trimmed().isEmpty() ? QStringLiteral("NULL")
                                                   : FuncionesGenerales::FormateaClave(o.Dep.trimmed(), 4),
           "'");
    // Every amount is written as an explicit zero, so later statements can add to it; adding to a
    // NULL column in SQL would leave it NULL.
    for (const char* c : {"ImporteServicios", "ImporteInsumos", "ImporteOtrosConceptos", "Importe", "Importe_S_IVA",
                          "AlicIva", "ImporteIVA", "AlicIvaRec", "ImporteIVARec", "AlicIva2", "ImporteIVA2",
                          "importeImpuestosInternos", "NetoGravado", "NetoNoGravado", "PorcRecargo", "RETGAN_Importe",
                          "RETIBR_Importe", "RETIVA_Importe"})
        Agrega(c, QStringLiteral("0"), "@");
    Agrega("Modelo", FuncionesGenerales::FormateaClave(mesa.trimmed(), 6), "'");
    Agrega("Moneda", QStringLiteral("   1"), "'");
    Agrega("Cotizacion", QStringLiteral("1"), "@");
    const QString unegocio = startup::ctx().gUNegocio;
    Agrega("Unegocio", FuncionesGenerales::FormateaClave(unegocio.trimmed(), 4), "'");
    Agrega("idreparto", QStringLiteral("0"), "@");
    // The id is cut by position: "000000000123X" gives "0000" from 0, "00000123" from 4 and "X"
    // from 12.
    Agrega("sucursal", SucNroLetra.mid(0, 4), "'");
    Agrega("Numero", SucNroLetra.mid(4, 8), "'");
    Agrega("Letra", SucNroLetra.mid(12, 1), "'");
    Agrega("UNEGOCIO_DESTINO", unegocio, "'");
    Agrega("Usuario", db_.gUsuario, "'");
    QString cabecera = QStringLiteral("INSERT INTO V_MV_CPTE ");
    ModGlobal::ArmaInsert(cabecera, ModGlobal::gCamposValores());
    db_.CierraRecordset(cli);
    // Appended together at the very end, so each earlier return of false leaves the caller's list
    // as it was.
    sentencias << orden << cabecera;
    return true;
}

bool CpteDestino::Graba(const DatosComanda& origen, const QString& mesa, QString& SucNroLetra, QString& error)
{
    QStringList sentencias;
    if (!GeneraCpte(origen, mesa, SucNroLetra, sentencias)) {
        error = QStringLiteral("La cuenta ") + origen.Cuenta.trimmed() + QStringLiteral(" no existe.");
        return false;
    }
    // Order and header go in one transaction, so a failure of the second does not leave an order
    // without its voucher.
    return generation::EjecutaEnTransaccion(db_, sentencias, error, sentencias);
}

}  // namespace tables
