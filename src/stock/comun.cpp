/*
 * Builds the SQL literals and runs the forward-only reads that the stock routines share, and does
 * the sums and the closing question of the pick dialogs. A reader calls Abre, then HayFila before
 * it takes a value, and Texto for a trimmed column. For a dialog, SumaColumna totals a grid
 * column, MismaCantidad compares totals, and AjustaCantidadPedida settles a difference with the
 * operator.
 */
#include "stock/comun.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operador.h"
#include "stock/cantidades.h"
#include "startup/modglobal.h"

#include <algorithm>
#include <cmath>

namespace stock::detalle {

QString Lit(const QString& valor)
{
    return database::Literal(valor);
}

QString LitClave(const QString& codigo, int ancho, bool recorta)
{
    return Lit(platform::lib::FuncionesGenerales::FormateaClave(recorta ? codigo.trimmed() : codigo, ancho));
}

bool Abre(DB_Dll& db, const QString& sql, adodb::Recordset& rs)
{
    db.AbrirRecordset(sql, rs, nullptr, adodb::adOpenForwardOnly, adodb::adLockReadOnly,
                      adodb::adOptionUnspecified, true);
    return rs.State() == adodb::adStateOpen;
}

bool HayFila(const adodb::Recordset& rs)
{
    return rs.State() == adodb::adStateOpen && !rs.EOF();
}

QString Cfg(DB_Dll& db, const QString& clave)
{
    // The comparison is by address: only the shared gDB() object goes through ModGlobal::Cfg, and
    // a caller on another connection reads that connection's own configuration.
    if (&db == &gDB())
        return ModGlobal::Cfg(clave);
    return ModGlobal::CfgEn(db, clave, nullptr, QStringLiteral("Cfg"));
}

QString Texto(const adodb::Recordset& rs, const QString& columna)
{
    return rs.Text(columna).trimmed();
}

QString Capitalizado(const QString& texto)
{
    QString t = texto.toLower();
    bool inicio = true;
    for (QChar& c : t) {
        if (inicio && c.isLetter())
            c = c.toUpper();
        // A digit continues a word, so "3kg caja" becomes "3kg Caja", not "3Kg Caja".
        inicio = !c.isLetterOrNumber();
    }
    return t;
}

double SumaColumna(const platform::ui::Grilla& grilla, int columna, int menosFila)
{
    double suma = 0;
    for (int f = 1; f < grilla.Rows(); ++f)
        if (f != menosFila)
            suma += LeeCantidad(grilla.TextMatrix(f, columna));
    return suma;
}

void AjustaColumnas(platform::ui::Grilla& grilla, int twipsPorX)
{
    for (int c = 0; c < grilla.Cols(); ++c) {
        qsizetype largo = 0;
        for (int f = 0; f < grilla.Rows(); ++f)
            largo = std::max(largo, grilla.TextMatrix(f, c).length());
        if (largo > 0)
            grilla.SetColWidth(c, static_cast<int>(largo) * twipsPorX);
    }
}

bool MismaCantidad(double a, double b)
{
    // The margin grows with the quantity: 0.1 + 0.2 equals 0.3, and near 1000 a difference of up
    // to 0.000001 passes.
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b));
}

bool AjustaCantidadPedida(double total, double& pedida, bool mostrado, const QString& avisoMenor, bool devolucion)
{
    using namespace platform::ui;
    const QString titulo = QStringLiteral("Aviso al Operador!!!");
    // Returns are negative, so -5 against -3 exceeds only when the signs are dropped.
    const bool supera = devolucion ? std::abs(total) > std::abs(pedida) : total > pedida;
    if (!supera && !mostrado && !devolucion) {
        MsgBox(avisoMenor, vbInformation, titulo);
        return false;
    }
    const QString primera = supera
        ? QStringLiteral("La suma de las cantidades Informadas, supera a la solicitada en el Formulario de Carga de Datos")
        : QStringLiteral("La suma de las cantidades Informadas, Es Menor a la solicitada en el Formulario de Carga de Datos");
    if (MsgBox(primera + QStringLiteral("\r\n¿Desea Ajustar la Cantidad Solicitada en el Formulario?"),
               vbYesNo + vbQuestion, titulo)
        != vbYes) {
        MsgBox(QStringLiteral("Debe Ajustar la suma de las cantidades a :") + TextoCantidad(pedida), vbCritical,
               QStringLiteral("Aviso al Operador"));
        return false;
    }
    // The caller's quantity changes on Yes alone; the other exits leave it as it was.
    pedida = total;
    return true;
}

}  // namespace stock::detalle
