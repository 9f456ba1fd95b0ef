// The default query definitions of the lookup dialogs (consultas.qvx).
#include "startup/modglobal.h"

#include "platform/lib/archivoregistros.h"
#include "startup/contexto.h"

namespace ModGlobal {

namespace {

struct Mascara {
    const char* titulo;
    const char* tabla;
    const char* campos;
};

// Title, table and field list of each default definition; the extra clause
// is blank in all of them.
constexpr Mascara kPorDefecto[] = {
    {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|"},
    {"CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"},
    {"PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"},
    {"CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"},
    {"VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|"},
    {"TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|"},
    {"MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"},
    {"CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|"},
    {"TAREAS", "V_TA_Tareas  ", "|Descripcion|IdTarea| "},
    {"UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|"},
    {"DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|"},
};

}  // namespace

bool GrabaMascarasPorDefecto()
{
    const platform::lib::FormatoRegistro formato({100, 100, 500, 500}, true);
    platform::lib::ArchivoRegistros archivo(startup::ctx().consultas.gRutaMascaraConsultas, formato.Largo());
    // The defaults follow the whole records already there.
    QList<QByteArray> registros;
    for (long n = 1; n <= archivo.CantidadRegistros(); ++n)
        if (const auto r = archivo.LeeBytes(n))
            registros << *r;
    for (const Mascara& m : kPorDefecto)
        registros << formato.Arma({QString::fromLatin1(m.titulo).trimmed(), QString::fromLatin1(m.tabla),
                                   QString::fromLatin1(m.campos).trimmed(), QString()});
    // The whole file at once: an interrupted start leaves no partial file,
    // which would never be made again.
    return archivo.Reescribe(registros);
}

}  // namespace ModGlobal
