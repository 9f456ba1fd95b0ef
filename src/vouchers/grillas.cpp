#include "vouchers/grillas.h"
#include "vouchers/redondeo.h"
#include "vouchers/formatoimporte.h"

#include "platform/lib/funcionesgenerales.h"
#include "startup/contexto.h"
#include "startup/formatos.h"
#include "vouchers/columnas.h"

#include <QLocale>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

namespace vouchers {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
using platform::ui::Grilla;
using platform::ui::ValorCelda;

GrillaLineas::GrillaLineas(int filas, int columnas, QObject* parent) : Grilla(filas, columnas, parent)
{
    SetFixedRows(1);
    SetFixedCols(0);
}

bool GrillaLineas::EsLinea(int fila) const
{
    return fila >= 1 && fila < Rows() && !TextMatrix(fila, 0).trimmed().isEmpty();
}

int GrillaLineas::CantidadLineas() const
{
    int n = 0;
    for (int f = 1; f < Rows(); ++f)
        n += EsLinea(f) ? 1 : 0;
    return n;
}

Importe GrillaLineas::ImporteEn(int fila, int columna) const { return ImporteCelda(*this, fila, columna); }

double GrillaLineas::NumeroEn(int fila, int columna) const { return NumeroCelda(*this, fila, columna); }

void GrillaLineas::SetImporte(int fila, int columna, Importe importe) { PonImporte(*this, fila, columna, importe); }

void GrillaLineas::SetNumero(int fila, int columna, double numero) { PonNumero(*this, fila, columna, numero); }

// ---------------------------------------------------------------------------
// Figures kept as numbers. An amount keeps its ten-thousandths in `entero`
// and, in `detalle`, the decimals of its text (-1: TextoImporte's plain
// form); a number keeps its double in `real` (TextoNumero's text).

namespace {

constexpr double kMaximoExacto = 9007199254740992.0;  // 2^53: whole numbers a double holds exactly

// An amount laid out with `n` decimals (-1: in plain form), as Formato
// lays it out for a count that gives `n` (DecimalesDeFormato).
QString TextoConDecimales(Importe importe, int n)
{
    if (n < 0)
        return TextoImporte(importe);
    QString t = importe.Texto(std::min(n, 4), false, platform::lib::Regional::Locale());
    if (n > 4)
        t += QString(n - 4, QLatin1Char('0'));
    return t;
}

QString TextoDeImporte(const ValorCelda& v) { return TextoConDecimales(Importe::DeCrudo(v.entero), v.detalle); }

QString TextoDeNumero(const ValorCelda& v) { return TextoNumero(v.real); }

// What a number's text reads as, as a number / an amount: the rarer case
// of the two below, kept apart from their own.
[[gnu::noinline]] double NumeroDeSuTexto(double numero) { return FuncionesGenerales::TextoADoble(TextoNumero(numero)); }
[[gnu::noinline]] Importe ImporteDeSuTexto(double numero)
{
    return FuncionesGenerales::TextoAImporte(TextoNumero(numero));
}

// What TextoNumero(numero) reads back as, as a number: the double itself
// when it is the nearest to a decimal of at most four places (its 15-digit
// text is that decimal); else what the text reads.
double NumeroDeNumero(double numero)
{
    if (std::isfinite(numero) && std::fabs(numero) < 1e7) {
        const double m = std::nearbyint(numero * 10000.0);
        if (m / 10000.0 == numero)
            return numero == 0 ? 0.0 : numero;
    }
    return NumeroDeSuTexto(numero);
}

}  // namespace

// What TextoNumero(numero) reads back as, as an amount: the text holds 15
// significant digits, rounded at the fourth decimal. Away from a half at
// the fourth decimal both roundings agree, so the double is rounded
// directly; near a half, or for large numbers, the text decides.
Importe ImporteDeNumero(double numero)
{
    if (std::isfinite(numero) && std::fabs(numero) < 1e9) {
        const double t = numero * 10000.0;
        const double r = std::nearbyint(t);
        if (std::fabs(t - r) < 0.49)
            return Importe::DeCrudo(static_cast<std::int64_t>(r));
    }
    return ImporteDeSuTexto(numero);
}

namespace {

// The configured count of decimals as its text (gCantidadDecimales) gives
// it. The text changes seldom and is asked for on every line: a text of up
// to two characters (the usual "2") is kept with its count, in one word
// that any thread reads and writes whole, and is read again only when it
// changes; a longer one is read each time.
int CuentaConfigurada(const QString& texto)
{
    static std::atomic<std::uint64_t> guardada{0};  // bit 0: kept; 1-2: length; 8-39: characters; 48-63: count
    const qsizetype l = texto.size();
    const auto lee = [&texto] {
        const double n = ModGlobal::NumeroInicial(texto);
        // Counts beyond a short's range change nothing (they are no count).
        return static_cast<int>(std::clamp(n, -32768.0, 32767.0));
    };
    if (l > 2)
        return lee();
    const std::uint64_t clave = 1 | std::uint64_t(l) << 1
                                | (l > 0 ? std::uint64_t(texto.at(0).unicode()) << 8 : 0)
                                | (l > 1 ? std::uint64_t(texto.at(1).unicode()) << 24 : 0);
    const std::uint64_t g = guardada.load(std::memory_order_relaxed);
    if ((g & 0xFFFFFFFFFFull) == clave)
        return static_cast<std::int16_t>(g >> 48);
    const int cuenta = lee();
    guardada.store(clave | std::uint64_t(static_cast<std::uint16_t>(cuenta)) << 48, std::memory_order_relaxed);
    return cuenta;
}

}  // namespace

// Formato's count of decimals for `decimales`: -1 when it leaves the text
// as it stands.
int DecimalesDeFormato(int decimales)
{
    if (decimales == ModGlobal::SinFormato)
        return -1;
    int n = decimales;
    if (decimales == ModGlobal::DecimalesConfigurados) {
        n = CuentaConfigurada(startup::ctx().gCantidadDecimales);
    }
    if (n == 0)
        n = platform::lib::Regional::DigitosMoneda();
    if (n == ModGlobal::SinDecimales)
        n = 0;
    return n < 0 || n > 30 ? -1 : n;
}

// An amount's text read back is the amount itself: it is laid out from the
// amount, without writing and reading its text.
QString Formato(Importe importe, int decimales) { return TextoConDecimales(importe, DecimalesDeFormato(decimales)); }

namespace {

// A text of a cell read as an amount / a number: the rarer case, kept
// apart from the figures' own and the empty cells'.
[[gnu::noinline]] Importe ImporteDeTexto(QStringView texto) { return FuncionesGenerales::TextoAImporte(texto.toString()); }
[[gnu::noinline]] double NumeroDeTexto(QStringView texto) { return FuncionesGenerales::TextoADoble(texto.toString()); }

}  // namespace

Importe ImporteCelda(const Grilla& g, int fila, int columna)
{
    if (const ValorCelda* v = g.ValorEn(fila, columna)) {
        if (v->texto == &TextoDeImporte)
            return Importe::DeCrudo(v->entero);
        if (v->texto == &TextoDeNumero)
            return ImporteDeNumero(v->real);
    }
    const QStringView texto = g.VistaTexto(fila, columna);
    return texto.isEmpty() ? Importe() : ImporteDeTexto(texto);
}

double NumeroCelda(const Grilla& g, int fila, int columna)
{
    if (const ValorCelda* v = g.ValorEn(fila, columna)) {
        if (v->texto == &TextoDeImporte && std::fabs(static_cast<double>(v->entero)) < kMaximoExacto)
            return static_cast<double>(v->entero) / 10000.0;
        if (v->texto == &TextoDeNumero)
            return NumeroDeNumero(v->real);
    }
    const QStringView texto = g.VistaTexto(fila, columna);
    return texto.isEmpty() ? 0.0 : NumeroDeTexto(texto);
}

void PonImporte(Grilla& g, int fila, int columna, Importe importe)
{
    ValorCelda v;
    v.texto = &TextoDeImporte;
    v.entero = importe.Crudo();
    v.detalle = -1;
    g.SetValorCelda(fila, columna, v);
}

Importe RedondeoDeFormato(Importe importe, int decimales)
{
    const int n = DecimalesDeFormato(decimales);
    return n < 0 ? importe : importe.Redondeado(std::min(n, 4));
}

void PonImporteFormato(Grilla& g, int fila, int columna, Importe importe, int decimales)
{
    const int n = DecimalesDeFormato(decimales);
    PonImporteDecimales(g, fila, columna, n < 0 ? importe : importe.Redondeado(std::min(n, 4)), n);
}

void PonImporteDecimales(Grilla& g, int fila, int columna, Importe importe, int decimales)
{
    if (decimales < 0) {
        PonImporte(g, fila, columna, importe);
        return;
    }
    Q_ASSERT(importe == importe.Redondeado(std::min(decimales, 4)));
    ValorCelda v;
    v.texto = &TextoDeImporte;
    v.entero = importe.Crudo();
    v.detalle = decimales;
    g.SetValorCelda(fila, columna, v);
}

void FormateaImporteCelda(Grilla& g, int fila, int columna, int decimales)
{
    if (DecimalesDeFormato(decimales) < 0)
        return;  // the text stays as it stands
    PonImporteFormato(g, fila, columna, ImporteCelda(g, fila, columna), decimales);
}

void PonNumero(Grilla& g, int fila, int columna, double numero)
{
    ValorCelda v;
    v.texto = &TextoDeNumero;
    v.real = numero;
    g.SetValorCelda(fila, columna, v);
}

void CopiaCelda(Grilla& g, int fila, int desde, int hacia)
{
    if (const ValorCelda* v = g.ValorEn(fila, desde))
        g.SetValorCelda(fila, hacia, *v);
    else
        g.SetTextMatrix(fila, hacia, g.TextMatrix(fila, desde));
}

GrillaArticulos::GrillaArticulos(QObject* parent) : GrillaLineas(2, ColArt::Columnas, parent) {}
GrillaServicios::GrillaServicios(QObject* parent) : GrillaLineas(2, ColSrv::Columnas, parent) {}
GrillaOtrosConceptos::GrillaOtrosConceptos(QObject* parent) : GrillaLineas(2, ColOC::Columnas, parent) {}
GrillaItems::GrillaItems(QObject* parent) : GrillaLineas(ColItems::Filas, ColItems::Columnas, parent) {}

QString TextoImporte(Importe importe)
{
    QString t = importe.TextoPlano();
    t.replace(QLatin1Char('.'), platform::lib::Regional::SeparadorDecimal());
    return t;
}

QString RangoDescuento(Importe porcentaje)
{
    if (porcentaje < Importe() || porcentaje > Importe(100))
        return QStringLiteral("El Porcentaje debe ser >= 0 y <= 100");
    return QString();
}

QString LimiteDescuento(Importe porcentaje, Importe maximo)
{
    const QString rango = RangoDescuento(porcentaje);
    if (!rango.isEmpty())
        return rango;
    if (porcentaje > Importe() && porcentaje != Importe(100) && porcentaje > maximo)
        return QStringLiteral("No se puede ingresar un descuento mayor al ") + TextoImporte(maximo) + QStringLiteral(" %");
    return QString();
}

QString TextoNumero(double numero)
{
    if (!std::isfinite(numero))
        return QStringLiteral("0");
    QString t = QString::number(numero, 'g', 15);
    if (t.contains(QLatin1Char('e')) || t.contains(QLatin1Char('E')))
        t = QString::number(numero, 'f', 10);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    t.replace(QLatin1Char('.'), platform::lib::Regional::SeparadorDecimal());
    return t;
}

}  // namespace vouchers
