#include "vouchers/grillas.h"

#include "platform/lib/funcionesgenerales.h"
#include "vouchers/columnas.h"

#include <cmath>

namespace vouchers {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;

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

Importe GrillaLineas::ImporteEn(int fila, int columna) const
{
    return FuncionesGenerales::TextoAImporte(TextMatrix(fila, columna));
}

double GrillaLineas::NumeroEn(int fila, int columna) const
{
    return FuncionesGenerales::TextoADoble(TextMatrix(fila, columna));
}

void GrillaLineas::SetImporte(int fila, int columna, Importe importe)
{
    SetTextMatrix(fila, columna, TextoImporte(importe));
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

QString LimiteDescuento(Importe porcentaje, Importe maximo, bool cambiado, bool conDerecho)
{
    if (porcentaje < Importe() || porcentaje > Importe(100))
        return QStringLiteral("El Porcentaje debe ser >= 0 y <= 100");
    if (porcentaje > Importe() && porcentaje > maximo)
        return QStringLiteral("No se puede ingresar un descuento mayor al ") + TextoImporte(maximo) + QStringLiteral(" %");
    if (porcentaje > Importe() && cambiado && !conDerecho)
        return QStringLiteral("El usuario no tiene permiso para otorgar descuentos");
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
