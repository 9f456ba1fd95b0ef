/*
 * Gathers independent helpers for grids, text searches, files, the accounting period and SQL
 * conditions. The list of totals is the one piece of state kept between calls; the rest work on
 * what they are given or read from the database. A search that finds nothing answers -1 or false
 * and the period lookup answers 0, so callers must test for these values.
 */
#include "startup/listas.h"

#include "database/db_dll.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operador.h"
#include "startup/formatos.h"
#include "startup/modglobal.h"

#include <QFile>
#include <QFileInfo>

namespace ModGlobal {

namespace {

// Blanks count here; callers that want them ignored trim first.
bool Iguales(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

void LimpiaFilaGrilla(platform::ui::Grilla& grilla, int fila, int desdeColumna)
{
    const int columnas = grilla.Cols();
    // A negative start column is raised to 0, which blanks the whole row.
    for (int c = std::max(desdeColumna, 0); c < columnas; ++c)
        grilla.SetTextMatrix(fila, c, QString());
}

bool HayDetalleEnGrillas(const platform::ui::Grilla* servicios, const platform::ui::Grilla* articulos,
                         const platform::ui::Grilla* otros)
{
    // A null pointer stands for a grid the caller does not have. Row 0 is the heading, so a grid
    // holding nothing else counts as empty.
    for (const platform::ui::Grilla* g : {servicios, articulos, otros}) {
        if (!g)
            continue;
        for (int f = 1; f < g->Rows(); ++f)
            if (!g->TextMatrix(f, 0).trimmed().isEmpty())
                return true;
    }
    return false;
}

QList<EntradaTotal>& gListaTotales()
{
    // Created at the first call and shared by the whole program, with no lock. An index from
    // BuscaEnListaGlobal holds only until the list changes.
    static QList<EntradaTotal> lista;
    return lista;
}

int BuscaEnListaGlobal(const QString& texto)
{
    const QString buscado = texto.trimmed();
    const auto& lista = gListaTotales();
    for (int i = 0; i < lista.size(); ++i) {
        // The cleaning works on a copy, so the stored key keeps its fillers. They go before the
        // trim because a filler at the end would shield the blanks in front of it.
        QString clave = lista[i].Clave;
        clave.remove(QChar(0xFF));
        clave.remove(QChar(0));
        if (Iguales(clave.trimmed(), buscado))
            return i;
    }
    return -1;
}

bool ExisteEnArreglo(const QVariant& valor, const QVariantList& valores)
{
    if (valores.isEmpty())
        return false;
    // The first element alone decides: when it is a list, it replaces the whole search list and
    // the later values are ignored. ExisteEnArregloDe("b", QStringList{"a", "B"}) therefore gives
    // true.
    QVariantList lista = valores;
    const QVariant& primero = valores.first();
    if (primero.metaType().id() == QMetaType::QVariantList)
        lista = primero.toList();
    else if (primero.metaType().id() == QMetaType::QStringList) {
        lista.clear();
        for (const QString& s : primero.toStringList())
            lista.append(s);
    }
    const QString buscado = valor.toString();
    for (const QVariant& v : lista) {
        if (!v.canConvert<QString>())
            return false;
        if (Iguales(v.toString(), buscado))
            return true;
    }
    return false;
}

int BuscaEnArreglo(const QStringList& arreglo, const QString& valor, int desde)
{
    for (int i = std::max(desde, 0); i < arreglo.size(); ++i)
        if (Iguales(arreglo[i], valor))
            return i;
    return -1;
}

bool ExisteArchivo(const QString& ruta)
{
    if (ruta.isEmpty() || QFileInfo(ruta).isDir())
        return false;
    // Opening the file is the test, so a file that exists but cannot be read counts as absent.
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    f.close();
    return true;
}

int ObtienePeriodoEjercicio(DB_Dll& db, const QDate& fecha)
{
    if (!fecha.isValid())
        return 0;
    const QString literal = platform::lib::FuncionesGenerales::FechaSQL(fecha);
    // Both ends are inclusive, so the first and last days belong to the period. The single arg
    // call fills both places marked %1.
    const QString sql = QStringLiteral("Select * from MV_EJERCICIOS  with(nolock)  where [FECHA DESDE] <= %1"
                                       " and [FECHA HASTA] >= %1").arg(literal);
    adodb::Recordset rs;
    db.AbrirRecordset(sql, rs, nullptr, adodb::adOpenForwardOnly, adodb::adLockReadOnly,
                      adodb::adOptionUnspecified, true);
    int periodo = 0;
    // One row is read, so the periods in the table are expected not to overlap.
    if (rs.State() == adodb::adStateOpen && !rs.EOF())
        periodo = static_cast<int>(RedondeoPar(NumeroInicial(rs.Text(QStringLiteral("Periodo")))));
    db.CierraRecordset(rs);
    return periodo;
}

int ObtienePeriodoEjercicio(const QDate& fecha) { return ObtienePeriodoEjercicio(gDB(), fecha); }

QString CondicionVacia() { return QStringLiteral("1=0"); }

QString ArmaCondicion(const QString& campo, const QString& operador, const QStringList& valores,
                      const QString& conector, const QString& delimitador, bool conNulos, bool omitirVacios)
{
    if (valores.isEmpty()) {
        GTratamientoErrores(CodigoError(9, QStringLiteral("Subíndice fuera del intervalo: la lista de valores está vacía")),
                            platform::ui::vbOKOnly + platform::ui::vbCritical, QStringLiteral("ArmaCondicion"));
        return CondicionVacia();
    }
    const bool apostrofo = delimitador == QLatin1String("'");
    // With the apostrophe as delimiter, O'Brien becomes 'O''Brien', which SQL reads back as one
    // text. Other delimiters leave the value unchanged.
    auto valor = [&](const QString& v) {
        return delimitador + (apostrofo ? QString(v).replace('\'', QLatin1String("''")) : v) + delimitador;
    };
    // The first value is used even when blank, so the text never starts with the connector. With
    // Id, "=", {"1", "", "3"}, " or ", the apostrophe and omitirVacios, the result is Id='1' or
    // Id='3'.
    QString texto = campo + operador + valor(valores.first());
    for (int i = 1; i < valores.size(); ++i) {
        if (omitirVacios && valores[i].trimmed().isEmpty())
            continue;
        texto += conector + campo + operador + valor(valores[i]);
    }
    // No parentheses are put around the result, so a caller that joins it to other conditions must
    // add its own.
    if (conNulos)
        texto += conector + campo + QStringLiteral(" is null ");
    return texto;
}

}  // namespace ModGlobal
