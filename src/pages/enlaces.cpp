#include "pages/enlaces.h"

#include <QRegularExpression>
#include <QStringList>

namespace pages {

namespace {

QString Marca(const char* m) { return QString::fromLatin1(m); }

}  // namespace

GrupoTipo GrupoDe(const QString& tc)
{
    struct Grupo { GrupoTipo grupo; const char* tipos; };
    static const Grupo grupos[] = {
        {GrupoTipo::Ventas, "FC NC DBC ND NCFP FP TK TKFC RM NP"},
        {GrupoTipo::Compras, "FCC FPC NCC NDC NCCP OC RMC"},
        {GrupoTipo::Cobranzas, "CBFP CB CBCT"},
        {GrupoTipo::Pagos, "PG OPG PGFP"},
        {GrupoTipo::IngresoStock, "IR"},
        {GrupoTipo::SoloAsiento, "NCPE"},
    };
    const QString t = tc.trimmed();
    if (t.isEmpty())
        return GrupoTipo::Ninguno;
    for (const Grupo& g : grupos)
        for (const QString& x : QString::fromLatin1(g.tipos).split(QLatin1Char(' ')))
            if (x.compare(t, Qt::CaseInsensitive) == 0)
                return g.grupo;
    return GrupoTipo::Ninguno;
}

bool TipoConocido(const QString& tc) { return GrupoDe(tc) != GrupoTipo::Ninguno; }

bool IdValido(const QString& id)
{
    static const QRegularExpression forma(QStringLiteral("^[0-9]{12}[A-Za-z]$"));
    return forma.match(id).hasMatch();
}

QString EnlaceOrigen(const char* prefijo, const QString& tc, const QString& id)
{
    return Marca(prefijo) + tc.trimmed() + Marca(kCpteOrigen) + id.trimmed();
}

QString EnlaceVoucher(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra)
{
    return Marca(kTC) + tc.trimmed() + Marca(kSucursal) + sucursal + Marca(kNumero) + numero + Marca(kLetra) + letra;
}

QString EnlaceVoucherCuenta(const QString& tc, const QString& sucursal, const QString& numero,
                            const QString& letra, const QString& cuenta)
{
    return EnlaceVoucher(tc, sucursal, numero, letra) + Marca(kCuenta) + cuenta.trimmed();
}

QString EnlaceAsiento(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra)
{
    return Marca(kVerAsientoTC) + tc.trimmed() + Marca(kSucursal) + sucursal + Marca(kNumero) + numero
        + Marca(kLetra) + letra;
}

QString EnlaceAsientoCuenta(const QString& tc, const QString& sucursal, const QString& numero,
                            const QString& letra, const QString& cuenta)
{
    return EnlaceAsiento(tc, sucursal, numero, letra) + Marca(kCabCuenta) + cuenta.trimmed();
}

QString Href(const QString& enlace) { return QLatin1Char('"') + enlace.toHtmlEscaped() + QLatin1Char('"'); }

QString Ancla(const QString& enlace, const QString& rotulo)
{
    return QStringLiteral("<A HREF=") + Href(enlace) + QLatin1Char('>') + rotulo.toHtmlEscaped()
        + QStringLiteral("</A>");
}

qsizetype TrasMarcador(const QString& url, const char* marcador)
{
    const QString m = Marca(marcador);
    const qsizetype p = url.indexOf(m, 0, Qt::CaseInsensitive);
    return p < 0 ? -1 : p + m.size();
}

bool Tiene(const QString& url, const char* marcador) { return TrasMarcador(url, marcador) >= 0; }

QString CampoEntre(const QString& url, const char* desde, const char* hasta)
{
    const qsizetype a = TrasMarcador(url, desde);
    if (a < 0)
        return QString();
    const qsizetype b = url.indexOf(Marca(hasta), a, Qt::CaseInsensitive);
    if (b < 0)
        return QString();
    return url.mid(a, b - a);
}

QString CampoResto(const QString& url, const char* marcador)
{
    const qsizetype a = TrasMarcador(url, marcador);
    return a < 0 ? QString() : url.mid(a);
}

QString CampoFijo(const QString& url, const char* marcador, int largo)
{
    const qsizetype a = TrasMarcador(url, marcador);
    return a < 0 ? QString() : url.mid(a, largo);
}

EnlaceControl LeeEnlaceControl(const QString& url)
{
    EnlaceControl e;
    struct Comando { const char* marcador; EnlaceControl::Accion accion; const char* destino; };
    static const Comando comandos[] = {
        {kAccion, EnlaceControl::EditarAsiento, ""},
        {kAccionTK, EnlaceControl::Convertir, "TK"},
        {kAccionFC, EnlaceControl::Convertir, "FC"},
        {kAccionTKFC, EnlaceControl::Convertir, "TKFC"},
    };
    for (const Comando& c : comandos) {
        if (!Tiene(url, c.marcador))
            continue;
        e.TC = CampoEntre(url, c.marcador, kCpteOrigen).trimmed();
        e.IdComprobante = CampoFijo(url, kCpteOrigen, 13);
        e.TCDestino = QString::fromLatin1(c.destino);
        if (TipoConocido(e.TC) && IdValido(e.IdComprobante))
            e.accion = c.accion;
        else
            e.rechazado = true;
        return e;
    }
    if (Tiene(url, kTCorigen)) {
        e.TC = CampoEntre(url, kTCorigen, kCpteOrigen).trimmed();
        e.IdComprobante = CampoResto(url, kCpteOrigen).trimmed();
        if (TipoConocido(e.TC) && IdValido(e.IdComprobante)) {
            e.accion = EnlaceControl::Abrir;
            e.Sucursal = e.IdComprobante.left(4);
            e.Numero = e.IdComprobante.mid(4, 8);
            e.Letra = e.IdComprobante.right(1);
        } else {
            e.rechazado = true;
        }
    }
    return e;
}

EnlaceClave LeeEnlaceClave(const QString& url, const char* inicio, bool letraFija)
{
    EnlaceClave e;
    e.TC = CampoEntre(url, inicio, kSucursal).trimmed();
    e.Sucursal = CampoEntre(url, kSucursal, kNumero);
    e.Numero = CampoEntre(url, kNumero, kLetra);
    const char* cola = Tiene(url, kCabCuenta) ? kCabCuenta : kCuenta;
    if (letraFija) {
        e.Letra = CampoFijo(url, kLetra, 1);
    } else if (Tiene(url, cola)) {
        e.Letra = CampoEntre(url, kLetra, cola);
    } else {
        e.Letra = CampoResto(url, kLetra);
    }
    if (Tiene(url, cola))
        e.Cuenta = CampoResto(url, cola);
    return e;
}

}  // namespace pages
