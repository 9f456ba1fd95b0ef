#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "database/hechosreportados.h"

#include "database/db_dll.h"
#include "database/loteprotegido.h"
#include "database/textosql.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/sql/capacidades.h"
#include "platform/sql/reconexion.h"
#include "platform/ui/operador.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <deque>
#include <vector>
#include <memory>

namespace database {

namespace {

const QString kGuardado = QStringLiteral("hechos-reportados");
// Marks looked for in one statement.
constexpr qsizetype kMarcasPorLectura = 200;

struct Hecho {
    QString token;
    DetalleDeHecho detalle;
    QString que;    // the mark's name, when it has no detail
    QString linea;  // the server's line it was stored on
    qint64 cuenta = 0;  // the room account it was of (0: none)
};

struct Hechos {
    std::deque<Hecho> lista;
    bool revisando = false;  // a review runs (its reads may reconnect)
    // The fiscal printer's last number, by "TC LETRA SUCURSAL" as the
    // message writes them.
    QMap<QString, QString> numerosFiscales;
};

Hechos* DeLaConexion(DB_Dll& db)
{
    return static_cast<Hechos*>(adodb::GuardadoConLaConexion(db.gCnn, kGuardado).get());
}

// The record of `db`, made (and its review set to run after each reopen)
// the first time.
Hechos& Registro(DB_Dll& db)
{
    if (Hechos* hechos = DeLaConexion(db))
        return *hechos;
    auto nuevos = std::make_shared<Hechos>();
    adodb::GuardaConLaConexion(db.gCnn, kGuardado, nuevos);
    adodb::OnReopen(db.gCnn, kGuardado, [&db] { RevisaHechosReportados(db); });
    return *nuevos;
}

// The sentence on the printer's last numbers; empty when it printed nothing.
QString UltimosNumerosFiscales(const Hechos& hechos)
{
    QStringList numeros;
    for (auto it = hechos.numerosFiscales.cbegin(); it != hechos.numerosFiscales.cend(); ++it)
        numeros << it.key() + QLatin1Char('-') + it.value();
    if (numeros.isEmpty())
        return {};
    if (numeros.size() == 1)
        return QStringLiteral("Último número que dio la impresora fiscal de esta estación: ") + numeros.front()
            + QLatin1Char('.');
    return QStringLiteral("Últimos números que dio la impresora fiscal de esta estación, por tipo y punto de venta: ")
        + numeros.join(QStringLiteral(", ")) + QLatin1Char('.');
}

// The marks of `tokens` stored on the connection's server; no value when
// the read failed.
std::optional<QSet<QString>> MarcasGuardadas(DB_Dll& db, const QStringList& tokens)
{
    QSet<QString> hay;
    for (qsizetype desde = 0; desde < tokens.size(); desde += kMarcasPorLectura) {
        QStringList literales;
        for (const QString& t : tokens.mid(desde, kMarcasPorLectura))
            literales << Literal(t);
        adodb::Recordset rs;
        db.gCnn.errors().Clear();
        if (!rs.Open(QStringLiteral("SELECT MARCA FROM AUX_MARCAS_GRABACION WHERE MARCA IN (")
                         + literales.join(QStringLiteral(", ")) + QLatin1Char(')'),
                     &db.gCnn)
                 .ok()
            || db.gCnn.errors().Count() != 0) {
            db.gCnn.errors().Clear();
            return std::nullopt;
        }
        for (; !rs.EOF(); rs.MoveNext())
            hay.insert(rs.Value(0L).toString().trimmed());
        rs.Close();
    }
    return hay;
}

}  // namespace

void AnotaHecho(DB_Dll& db, const MarcaDeGrabacion& marca, DetalleDeHecho detalle, qint64 cuenta)
{
    const QString linea = adodb::LineaDelServidor(db.gCnn);
    if (marca.Vacia() || linea.isEmpty())
        return;
    Hechos& hechos = Registro(db);
    hechos.lista.push_back(
        Hecho{marca.Token(), detalle ? std::move(detalle) : marca.Detalle(), marca.Que(), linea, cuenta});
    while (hechos.lista.size() > static_cast<size_t>(kMaxHechos))
        hechos.lista.pop_front();
}

std::function<void(const QList<qint64>& cuentas)>& CuentasQueFaltan()
{
    static std::function<void(const QList<qint64>&)> aviso;
    return aviso;
}

void AnotaNumeroFiscal(DB_Dll& db, const QString& tc, const QString& letra, const QString& sucursal,
                       const QString& numero)
{
    if (numero.trimmed().isEmpty())
        return;  // a document the printer does not number
    Registro(db).numerosFiscales.insert(
        QStringLiteral("%1 %2 %3").arg(tc.trimmed(), letra.trimmed(), platform::lib::FuncionesGenerales::Ceros(sucursal.trimmed(), 4)),
        platform::lib::FuncionesGenerales::Ceros(numero.trimmed(), 8));
}

void RevisaHechosReportados(DB_Dll& db)
{
    Hechos* hechos = DeLaConexion(db);
    const QString linea = adodb::LineaDelServidor(db.gCnn);
    if (!hechos || hechos->revisando || linea.isEmpty() || db.gCnn.TransactionLevel() > 0)
        return;
    QStringList tokens;
    for (const Hecho& h : hechos->lista)
        if (h.linea != linea)
            tokens << h.token;
    if (tokens.isEmpty())
        return;
    hechos->revisando = true;
    const std::optional<QSet<QString>> hay = MarcasGuardadas(db, tokens);
    hechos->revisando = false;
    if (!hay)
        return;
    std::vector<Hecho> perdidos;
    for (auto it = hechos->lista.begin(); it != hechos->lista.end();) {
        if (it->linea == linea) {
            ++it;
        } else if (hay->contains(it->token)) {
            it->linea = linea;
            ++it;
        } else {
            perdidos.push_back(std::move(*it));
            it = hechos->lista.erase(it);
        }
    }
    if (perdidos.empty())
        return;
    // What each one was, in the operator's terms, read on the server the
    // station is on now (its reads may reconnect: no review meanwhile).
    QStringList faltan;
    hechos->revisando = true;
    for (const Hecho& h : perdidos) {
        const QString detalle = h.detalle ? h.detalle(db) : QString();
        faltan << QStringLiteral("- ") + (detalle.trimmed().isEmpty() ? h.que : detalle);
    }
    db.gCnn.errors().Clear();
    hechos->revisando = false;
    const QString kCrLf = QStringLiteral("\r\n");
    const QString fiscales = UltimosNumerosFiscales(*hechos);
    // The fiscal printer is named only by a station whose printer printed
    // during the run: its documents stay printed whatever the server lost.
    const QString revise = fiscales.isEmpty()
        ? QStringLiteral("Revise cada una de esas cuentas y habitaciones antes de volver a cargar, cobrar o cerrar lo que "
                         "falta.")
        : fiscales + kCrLf + kCrLf
            + QStringLiteral("Lo impreso por la impresora fiscal sigue impreso: revise cada comprobante contra ella y "
                             "contra lo cobrado antes de volver a cobrar o a cerrar esas cuentas.");
    platform::ui::MsgBox(
        QStringLiteral("La estación se conectó a otro servidor de la base de datos (el que tomó el lugar del anterior), "
                       "y en él no está lo siguiente, que esta estación ya había dado por grabado:")
            + kCrLf + kCrLf + faltan.join(kCrLf) + kCrLf + kCrLf + revise,
        platform::ui::vbOKOnly + platform::ui::vbCritical, QStringLiteral("AVISO AL OPERADOR"));
    QList<qint64> cuentas;
    for (const Hecho& h : perdidos)
        if (h.cuenta > 0 && !cuentas.contains(h.cuenta))
            cuentas << h.cuenta;
    if (!cuentas.isEmpty() && CuentasQueFaltan())
        CuentasQueFaltan()(cuentas);
}

}  // namespace database
