/*
 * Gives Spanish captions for the columns of a list and for the window that shows it. Two constant
 * tables are loaded, each on first use, into hashes keyed by table and column joined with "|".
 * Both lookups bring the names they receive to the form of those keys, then try the entry for the
 * exact pair before the general one. To add a caption, add a row to the right table; the lookups
 * need no change.
 */
#include "lookup/titulos.h"

#include <QHash>

namespace lookup {

namespace {

// A table or column name as the maps hold it.
QString Clave(QString nombre)
{
    // The brackets go first so that "[dbo].[VT_CLIENTES]" becomes "dbo.VT_CLIENTES" and its prefix
    // is recognised; the result is "VT_CLIENTES".
    nombre = nombre.trimmed();
    nombre.remove(u'[');
    nombre.remove(u']');
    if (nombre.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive))
        nombre = nombre.mid(4);
    // A qualified column ("h.IdHabitacion", "MA_CUENTAS.DESCRIPCION").
    const qsizetype punto = nombre.lastIndexOf(u'.');
    // Only the part after the last point is kept, so an alias or table in front of a column does
    // not matter: "h.IdHabitacion" ends as "IDHABITACION".
    if (punto >= 0)
        nombre = nombre.mid(punto + 1);
    // The hash compares exactly, so case is settled here: "VT_CLIENTESvs" finds the row
    // "VT_CLIENTESVS".
    return nombre.toUpper();
}

// One row of either table. The names must be written as Clave returns them, in capitals and
// without brackets or prefix, or the row is never found. They are read as Latin-1 and the caption
// as UTF-8, so accents belong in titulo only. In the window table an empty campo stands for any
// returned column.
struct Titulo {
    const char* tabla;  // "" for any table
    const char* campo;
    const char* titulo;
};

// Captions of the columns the lists of the front desk show.
constexpr Titulo kColumnas[] = {
    // Wherever they appear.
    {"", "CODIGO", "Código"},
    {"", "DESCRIPCION", "Descripción"},
    {"", "NOMBRE", "Nombre"},
    {"", "RAZON_SOCIAL", "Razón social"},
    {"", "CONTACTO", "Contacto"},
    {"", "DOMICILIO", "Domicilio"},
    {"", "LOCALIDAD", "Localidad"},
    {"", "TELEFONO", "Teléfono"},
    {"", "EMAIL", "E-mail"},
    {"", "NUMERO_DOCUMENTO", "Nº documento"},
    {"", "NRODOCUMENTO", "Nº documento"},
    {"", "IDARTICULO", "Artículo"},
    {"", "HABITACION", "Habitación"},
    {"", "IDHABITACION", "Cód. habitación"},
    {"", "MESA", "Cód. habitación"},
    {"", "IDTIPO", "Tipo"},
    {"", "CAPACIDAD", "Capacidad"},
    {"", "ESTADO", "Estado"},
    {"", "TOTAL", "Total"},
    {"", "COMANDA", "Comanda"},
    {"", "MOZO", "Mozo"},
    {"", "IDVENDEDOR", "Mozo"},
    {"", "CUENTA", "Cuenta"},
    {"", "FHOPERATIVA", "Fecha operativa"},
    {"", "FECHA", "Fecha"},
    {"", "OBSERVACIONES", "Observaciones"},
    {"", "IDRESERVA", "Reserva"},
    {"", "IDLISTA", "Lista"},
    {"", "IDDEPOSITO", "Depósito"},
    {"", "IDMOTIVOVTA", "Motivo de venta"},
    {"", "MOTIVO", "Motivo"},
    {"", "IDBANCO", "Banco"},
    {"", "CODIGOOPCIONAL", "Medio"},
    {"", "CANTIDAD", "Cantidad"},
    {"", "FECHAHORADESDE", "Desde"},
    {"", "FECHAHORAHASTA", "Hasta"},
    {"", "STOCK", "Stock"},
    {"", "USUARIO", "Usuario"},
    // Of one table.
    {"H_MA_HABITACIONES", "NOMBRE", "Número"},
    {"V_MV_COMANDA", "CUENTA", "Cliente"},
    {"V_TA_VENDEDORES", "IDVENDEDOR", "Código"},
    {"V_MA_PRECIOS", "NOMBRE", "Lista de precios"},
    {"V_MA_PRECIOS", "IDLISTA", "Código"},
    {"V_TA_DEPOSITO", "IDDEPOSITO", "Código"},
    {"V_TA_MOTIVOVTA", "IDMOTIVOVTA", "Código"},
    {"V_TA_BANCOS", "IDBANCO", "Código"},
    {"VT_TA_CPTE", "CODIGO", "Tipo"},
    {"V_TA_CPTE", "CODIGO", "Tipo"},
    {"MA_CUENTAS", "CODIGOOPCIONAL", "Medio"},
    {"MA_CUENTAS_USUARIOS", "DESCRIPCION", "Medio de pago"},
    {"H_HUESPED", "NOMBRE", "Huésped"},
};

// What each list is for.
constexpr Titulo kVentanas[] = {
    {"H_MA_HABITACIONES", "", "Elija la habitación"},
    {"V_MV_COMANDA", "", "Elija la habitación"},
    {"H_MV_HABITACION", "", "Elija la cuenta a cobrar"},
    {"VT_RESERVAS", "", "Elija la reserva"},
    {"H_RESERVAS", "", "Elija la reserva"},
    {"VT_CLIENTES", "", "Elija el cliente"},
    {"VT_CLIENTESVS", "", "Elija el cliente"},
    {"V_MA_ARTICULOS", "", "Elija el artículo"},
    {"STK_MA_ARTICULOS", "", "Elija el artículo"},
    {"VT_MA_ARTICULOS", "", "Elija el artículo"},
    {"V_TA_VENDEDORES", "", "Elija el mozo"},
    {"VT_TA_CPTE", "", "Elija el tipo de comprobante"},
    {"V_TA_CPTE", "", "Elija el tipo de comprobante"},
    {"V_TA_MOTIVOVTA", "", "Elija el motivo de venta"},
    {"V_MV_CPTEINSUMOS", "", "Elija el motivo"},
    {"MA_CUENTAS", "", "Elija la cuenta"},
    {"MA_CUENTAS", "CODIGOOPCIONAL", "Elija el medio de pago"},
    {"MA_CUENTAS_USUARIOS", "", "Elija el medio de pago"},
    {"V_MA_PRECIOS", "", "Elija la lista de precios"},
    {"V_TA_DEPOSITO", "", "Elija el depósito"},
    {"V_TA_BANCOS", "", "Elija el banco"},
    {"H_HUESPED", "", "Elija el huésped"},
    {"TA_TIPODOCUMENTO", "", "Elija el tipo de documento"},
    {"TA_CONDIVA", "", "Elija la condición de IVA"},
    {"TA_ESTADOS", "", "Elija la provincia"},
    {"TA_USUARIOS", "", "Elija el usuario"},
};

// Built once, at the first call, and kept for the whole run, so the reference and the iterators
// taken from it stay valid. A general row gets a key with nothing before the bar, such as
// "|CODIGO". If two rows share a key, the later one wins.
const QHash<QString, QString>& Columnas()
{
    static const QHash<QString, QString> mapa = [] {
        QHash<QString, QString> m;
        for (const Titulo& t : kColumnas)
            m.insert(QString::fromLatin1(t.tabla) + u'|' + QString::fromLatin1(t.campo), QString::fromUtf8(t.titulo));
        return m;
    }();
    return mapa;
}

// Same scheme for the window captions, where the general row of a table has nothing after the bar,
// such as "MA_CUENTAS|".
const QHash<QString, QString>& Ventanas()
{
    static const QHash<QString, QString> mapa = [] {
        QHash<QString, QString> m;
        for (const Titulo& t : kVentanas)
            m.insert(QString::fromLatin1(t.tabla) + u'|' + QString::fromLatin1(t.campo), QString::fromUtf8(t.titulo));
        return m;
    }();
    return mapa;
}

}  // namespace

// For H_MA_HABITACIONES and "h.Nombre" the pair "H_MA_HABITACIONES|NOMBRE" gives "Número". For
// VT_CLIENTES and "Nombre" there is no such pair, so "|NOMBRE" gives "Nombre".
QString TituloColumna(const QString& tabla, const QString& campo)
{
    const QString c = Clave(campo);
    const auto& m = Columnas();
    if (auto i = m.constFind(Clave(tabla) + u'|' + c); i != m.cend())
        return *i;
    if (auto i = m.constFind(u'|' + c); i != m.cend())
        return *i;
    // A column without a caption is shown under the name it came with, not the normalised one.
    return campo;
}

// MA_CUENTAS shows why the returned column counts: with CODIGOOPCIONAL the list asks for the means
// of payment, with any other column for the account.
QString TituloVentana(const QString& tabla, const QString& campoDevuelto)
{
    const QString t = Clave(tabla);
    const auto& m = Ventanas();
    if (auto i = m.constFind(t + u'|' + Clave(campoDevuelto)); i != m.cend())
        return *i;
    // A table without a row gives an empty string, so the result has to be checked before it is
    // used as a title.
    return m.value(t + u'|');
}

}  // namespace lookup
