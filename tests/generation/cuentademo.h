// The demo's open account of room 5 shared by the generation tests, and
// the rows of a query as texts.
#pragma once

#include <cstdio>
#undef EOF
#include "account/modelocuenta.h"
#include "database/db_dll.h"
#include "generation/generacion.h"
#include "platform/lib/importe.h"
#include "vouchers/clstotales.h"
#include "vouchers/grillas.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <memory>
#include <optional>

namespace generaciontest {

using generation::GeneracionComprobante;
using platform::lib::Importe;

inline Importe Imp(const char* t) { return *Importe::Lee(QString::fromLatin1(t)); }

// The demo's open account of room 5 (reservation 1, account number 1), with
// its lodging line and two coffees, totalled. A generation saves it when it
// is built on Modelo(), whose lines are `grilla`; Nueva() starts an account
// that no save has touched.
struct CuentaDemo {
    vouchers::GrillaArticulos grilla;
    std::unique_ptr<account::ModeloCuenta> modelo = std::make_unique<account::ModeloCuenta>(grilla);
    account::ModeloCuenta& Modelo() { return *modelo; }
    account::ModeloCuenta& Nueva()
    {
        modelo = std::make_unique<account::ModeloCuenta>(grilla);
        return *modelo;
    }
    std::unique_ptr<vouchers::clsTotales> totales = std::make_unique<vouchers::clsTotales>();

    void Llena(GeneracionComprobante& g, const QString& tipo = QStringLiteral("TK"))
    {
        // The tests read every pending voucher: the salon's open table orders
        // of the demo (branch 0000) are left out.
        for (const char* sql : {"DELETE FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE LIKE '0000%'",
                                "DELETE FROM V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE LIKE '0000%'",
                                "DELETE FROM V_MV_COMANDA"})
            gDB().EjecutaConsultaSQL(QString::fromLatin1(sql));
        auto& c = g.Cuenta;
        c.SetCampo("FhOperativa", "12/12/2026");
        c.SetCampo("FhAlta", "12/12/2026 14:30");
        c.SetCampo("COMANDA", "1");
        c.SetCampo("CUENTA", "112010001");
        c.SetCampo("IdDeposito", "1");
        c.SetCampo("ClasePR", "1");
        c.SetCampo("Mesa", "5");
        c.SetCampo("Mozo", "1");
        c.SetCampo("Observaciones", "Pide 'late checkout'");
        c.SetCampo("IdReserva", "1");
        c.SetCampo("IDMOTIVOVTA", "1");
        c.TipoComprobante = tipo;
        c.Cliente.Nombre = QStringLiteral("Gonzalo O'Brien");
        c.Cliente.Domicilio = QStringLiteral("Av. Rivadavia 1234");
        c.Cliente.Localidad = QStringLiteral("Ciudad de Buenos Aires");
        c.Cliente.CodigoPostal = QStringLiteral("1406");
        c.Cliente.DocumentoNumero = QStringLiteral("20111222");
        auto& grilla = c.Lineas();
        grilla.SetRows(4);
        const auto linea = [&](int r, std::initializer_list<std::pair<int, const char*>> celdas) {
            for (const auto& [col, texto] : celdas)
                grilla.SetTextMatrix(r, col, QString::fromUtf8(texto));
        };
        linea(1, {{0, "HAB_2"}, {1, "Alojamiento habitacion doble"}, {2, "1"}, {5, "NOC"}, {7, "1"}, {14, "56000"},
                  {15, "56000"}, {16, "0"}, {17, "46280.9917"}, {21, "2026-12-12 14:30:00"}, {33, "21"},
                  {78, "56000"}});
        linea(2, {{0, "BAR001"}, {1, "Vino d'Oro"}, {2, "1"}, {5, "UN"}, {7, "2"}, {14, "2500"}, {15, "5000"},
                  {16, "-1"}, {17, "2066.1157"}, {21, "2026-12-12 16:05:00"}, {33, "21"}, {38, "600"}, {61, "2"},
                  {78, "2500"}});
        // Row 3 has no code: it is not a line, whatever else it holds.
        linea(3, {{1, "sin codigo"}, {7, "9"}});
        auto& t = *totales;
        t.mTotal = Importe(61000);
        t.mRepuestosSinIVA = Imp("50413.2231");
        t.mNetoGravado = Imp("50413.2231");
        t.mImporteIVA = Imp("10586.7769");
        t.mAlicIVA = QStringLiteral("21");
        g.Totales = totales.get();
    }
};

// Another station's copy of an account: the same values on the same lines.
inline void CopiaCuenta(const account::ModeloCuenta& de, account::ModeloCuenta& a)
{
    for (auto it = de.Campos().begin(); it != de.Campos().end(); ++it)
        a.SetCampo(it.key(), it.value());
    a.TipoComprobante = de.TipoComprobante;
    a.mNumeracionInterna = de.mNumeracionInterna;
    a.SinDetallarVenta = de.SinDetallarVenta;
    a.TextoSinDetalle = de.TextoSinDetalle;
    a.ImprimirComanda = de.ImprimirComanda;
    a.Cliente = de.Cliente;
    a.MonedaCpte = de.MonedaCpte;
    a.CotizacionCpte = de.CotizacionCpte;
    a.mTCG = de.mTCG;
    a.mIdComprobanteG = de.mIdComprobanteG;
    a.Cargada = de.Cargada;
}

// The PostgreSQL server's port in a connection text, and the same text
// through a loopback relay listening on `relevo` in front of that server.
inline const QRegularExpression& ServidorPg()
{
    static const QRegularExpression servidor(QStringLiteral("Server=pg:([^:;]+):(\\d+)"));
    return servidor;
}
inline int PuertoDelServidor(const QString& texto) { return ServidorPg().match(texto).captured(2).toInt(); }
inline QString PorElRelevo(QString texto, int relevo)
{
    return texto.replace(ServidorPg(), QStringLiteral("Server=pg:127.0.0.1:%1").arg(relevo));
}

// A second station's connection to the test's database (`texto`: the
// connection text); false when it could not be opened.
inline bool AbreEstacion(DB_Dll& db, const QString& texto)
{
    db.gUsuario = QStringLiteral("ADMIN");
    db.gDBName = QStringLiteral("EMPRESA");
    db.OpenServerADODB(false, 3, texto, false, false);
    return db.gOpenFlag;
}

// A check-out with nothing to finish, for a station whose account has no
// stored reservation.
inline std::optional<QString> SinCheckOut(const QString&, const QString&) { return QString(); }

// A station's own copy of the account of `origen`, in room `habitacion`
// under reservation `reserva`, with the same totals and no stored
// reservation to check out.
inline void CuentaDeEstacion(GeneracionComprobante& g, const GeneracionComprobante& origen, int habitacion, int reserva)
{
    CopiaCuenta(origen.Cuenta, g.Cuenta);
    g.FinalizarReservaHabitacion = SinCheckOut;
    g.Totales = origen.Totales;
    g.Cuenta.SetCampo("COMANDA", "0");
    g.Cuenta.SetCampo("Mesa", QString::number(habitacion));
    g.Cuenta.SetCampo("IdReserva", QString::number(reserva));
}

// The rows of a query, one text per row: columns joined by "|", texts
// trimmed, numbers in their shortest form, dates as "yyyy-MM-dd hh:mm".
inline QStringList Filas(const QString& sql)
{
    adodb::Recordset rs;
    const adodb::Status st = rs.Open(sql, &gDB().gCnn);
    if (!st.ok())
        return {QStringLiteral("<error> ") + st.Description};
    QStringList filas;
    for (; !rs.EOF(); rs.MoveNext()) {
        QStringList f;
        for (long i = 0; i < rs.FieldCount(); ++i) {
            const QVariant v = rs.Value(i);
            if (v.isNull())
                f << QStringLiteral("NULL");
            else if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
                f << v.toString().trimmed();
            else if (v.typeId() == QMetaType::QDateTime)
                f << v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
            else
                f << QString::number(v.toDouble(), 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
        }
        filas << f.join(QLatin1Char('|'));
    }
    return filas;
}

// The stock balances that are not the sum of their movements in force (the
// opening stock the demo gives some articles), and the movements in force
// whose balance is missing: "U" balances by article, unit and deposit, "K"
// in the stock unit by article and deposit. The same before and after any
// number of closes, annulments and refused closes.
inline QStringList SaldosFueraDeSusMovimientos()
{
    static const QString cantidad = QStringLiteral("CASE WHEN ISNULL(m.IdUnidadBase, '') = '' THEN m.CANTIDAD ELSE m.CantidadUD END");
    static const QString unidad = QStringLiteral(
        "ISNULL(NULLIF(m.IdUnidadBase, ''), ISNULL(NULLIF(m.IDUNIDAD, ''), (SELECT a.IDUNIDAD FROM V_MA_ARTICULOS a WHERE "
        "a.IDARTICULO = m.IDARTICULO)))");
    static const QString enVigor = QStringLiteral("(m.ANULADO IS NULL OR m.ANULADO = 0)");
    const QStringList filas = Filas(QStringLiteral(
        "SELECT x.T, x.IDARTICULO, x.UNIDAD, x.IDDEPOSITO, x.D FROM ("
        "SELECT 'U' AS T, s.IDARTICULO, s.EQUIVALENCIA AS UNIDAD, s.IDDEPOSITO, s.STOCK - ISNULL((SELECT SUM(%1) FROM "
        "V_MV_STOCK m WHERE %3 AND m.IDARTICULO = s.IDARTICULO AND m.IDDEPOSITO = s.IDDEPOSITO AND %2 = s.EQUIVALENCIA), 0) AS D "
        "FROM STK_SALDOS_UNIDADES s "
        "UNION ALL SELECT 'K', u.IDARTICULO, '', u.IDDEPOSITO, u.CantidadUd - ISNULL((SELECT SUM(%1) FROM V_MV_STOCK m WHERE "
        "%3 AND m.IDARTICULO = u.IDARTICULO AND m.IDDEPOSITO = u.IDDEPOSITO), 0) FROM STK_STOCK_UDKG u "
        "UNION ALL SELECT 'sin saldo', m.IDARTICULO, %2, m.IDDEPOSITO, %1 FROM V_MV_STOCK m WHERE %3 AND NOT EXISTS "
        "(SELECT 1 FROM STK_SALDOS_UNIDADES s WHERE s.IDARTICULO = m.IDARTICULO AND s.IDDEPOSITO = m.IDDEPOSITO AND "
        "s.EQUIVALENCIA = %2)) x WHERE x.D <> 0 ORDER BY 1, 2, 3, 4")
                                        .arg(cantidad, unidad, enVigor));
    EXPECT_FALSE(filas.value(0).startsWith(QLatin1String("<error>"))) << filas.value(0).toStdString();
    return filas;
}

}  // namespace generaciontest
