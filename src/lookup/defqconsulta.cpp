/*
 * Runs a pick-list lookup for a table and hands back the value the operator chose. QConsulta first
 * has ReglasColumnas settle the table's description, key and display columns, then sends the
 * lookup through the shared driver, by table name when the definitions file applies and as a ready
 * SELECT otherwise. The arguments work both ways: CampoDevuelto brings in a column name and leaves
 * with the chosen value. The list behind ProgramasSinMascaras is shared too, and an entry affects
 * the lookups made after it is added.
 */
#include "lookup/defqconsulta.h"

#include "lookup/clscons3.h"
#include "platform/lib/funcionesgenerales.h"
#include "startup/servicios.h"

#include <QFileInfo>

namespace lookup::Def_QConsulta {

namespace {

bool Igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

bool EnLista(const QString& t, std::initializer_list<const char*> lista)
{
    for (const char* n : lista)
        if (Igual(t, n))
            return true;
    return false;
}

// "ID" and the name after its prefix, without a final S.
QString Derivada(const QString& tabla, int prefijo, bool conservaS = false)
{
    // V_TA_Rubros with prefix 5 gives IDRubro. A single final S goes, in either case; conservaS
    // keeps it, so P_TA_Areas gives IDAreas.
    QString k = QStringLiteral("ID") + tabla.mid(prefijo);
    if (!conservaS && k.endsWith(u's', Qt::CaseInsensitive))
        k.chop(1);
    return k;
}

}  // namespace

QStringList& ProgramasSinMascaras()
{
    // Created empty on the first call and handed out by reference, so what one caller adds stays
    // for the rest of the run.
    static QStringList programas;
    return programas;
}

void ReglasColumnas(QString& Tabla, QString& CampoDescripcion, QString& CampoDevuelto, QString& CampoDisplay)
{
    // The branches compare this copy, since the first one writes to Tabla. Exact names come before
    // the TA_ and MA_ prefixes, which would otherwise catch TA_USUARIOS or MA_MODELOS. A table
    // that matches nothing keeps the names the caller passed.
    const QString t = Tabla;
    // Upper-cased for one group of MA_ prefixes below; the other prefix tests read t as it stands
    // and respect case, unlike the exact names.
    const QString seis = t.left(6).toUpper();
    auto fija = [&](const QString& desc, const QString& clave, const QString& display) {
        CampoDescripcion = desc;
        CampoDevuelto = clave;
        CampoDisplay = display;
    };
    if (EnLista(t, {"TA_COMPROBANTES", "V_TA_Cpte"})) {
        // The caller sees the new table name as well, through the reference.
        Tabla = QStringLiteral("VT_TA_Cpte");
        fija(QStringLiteral("Descripcion"), QStringLiteral("Codigo"), QString());
    } else if (Igual(t, "V_TA_PERCEPCION")) {
        fija(QStringLiteral("DESCRIPCION"), QStringLiteral("IDPERCEPCION"), QString());
    } else if (Igual(t, "V_TA_RETENCIONES")) {
        fija(QStringLiteral("DESCRIPCION"), QStringLiteral("IDRETENCION"), QString());
    } else if (Igual(t, "V_TA_UNIDADNEGOCIO")) {
        fija(QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"), QString());
    } else if (Igual(t, "V_ta_PoliticaPrecios")) {
        fija(QStringLiteral("Descripcion"), QStringLiteral("codigo"), QString());
    } else if (Igual(t, "V_TA_CATEGORIAARTICULO")) {
        fija(QStringLiteral("DESCRIPCION"), QStringLiteral("idcategoria"), QString());
    } else if (EnLista(t, {"V_TA_Cajas", "V_TA_Bancos", "V_TA_MotivoVta", "V_TA_MotivoCpra", "V_TA_Deposito",
                           "V_TA_Tecnicos", "V_TA_Tareas", "V_TA_Unidad", "V_TA_TipoArticulo", "V_TA_Rubros",
                           "V_TA_MotivoStock", "V_TA_CPRA_VTA", "V_TA_CATEGORIA", "V_TA_DESTINO", "V_TA_ORIGEN"})) {
        // Three tables do not follow the derived form and are replaced below: V_TA_Cajas, for one,
        // would give IDCaja instead of IDCajas.
        QString clave = Derivada(t, 5);
        if (Igual(t, "V_TA_CPRA_VTA"))
            clave = QStringLiteral("IDCOND_CPRA_VTA");
        else if (Igual(t, "V_TA_TipoArticulo"))
            clave = QStringLiteral("IDTIPO");
        else if (Igual(t, "V_TA_Cajas"))
            clave = QStringLiteral("IDCajas");
        fija(Igual(t, "V_TA_Tecnicos") ? QStringLiteral("NOMBRE") : QStringLiteral("DESCRIPCION"), clave, QString());
    } else if (EnLista(t, {"P_TA_NIVELESTUDIO", "P_TA_CONOCIMIENTOS", "P_TA_Categorizacion", "P_TA_CentroMedico",
                           "P_TA_FormasDePago", "P_MA_Empresas", "P_TA_ZONARESIDENCIA", "P_TA_ObraSocial",
                           "P_TA_MotivoEgreso", "P_TA_Grupos", "P_TA_EstadoBusqueda", "P_TA_Areas", "P_TA_IDIOMAS",
                           "P_TA_TITULOs", "P_TA_ESTADOPOSTULANTE", "P_TA_Parentesco", "P_TA_EstadoCivil"})) {
        fija(Igual(t, "P_MA_Empresas") ? QStringLiteral("NombreEmpresa") : QStringLiteral("Descripcion"),
             Derivada(t, 5, Igual(t, "P_TA_Areas")), QString());
    } else if (Igual(t, "P_SINDICATOS")) {
        fija(QStringLiteral("Descripcion"), QStringLiteral("IdSindicato"), QString());
    } else if (Igual(t, "P_TA_Funciones")) {
        // Built without Derivada, which would drop the final S: the key is IDFunciones.
        fija(QStringLiteral("DESCRIPCION"), QStringLiteral("ID") + t.mid(5), QString());
    } else if (EnLista(t, {"TA_Categoria", "TA_Deposito", "TA_MotivoStock", "TA_TipoArticulo", "TA_Rubros", "TA_CPRA_VTA"})) {
        QString clave = Derivada(t, 3);
        if (Igual(t, "TA_CPRA_VTA"))
            clave = QStringLiteral("IDCOND_CPRA_VTA");
        else if (Igual(t, "TA_TipoArticulo"))
            clave = QStringLiteral("IDTIPO");
        fija(QStringLiteral("DESCRIPCION"), clave, QString());
    } else if (Igual(t, "P_MA_Clientes")) {
        fija(QStringLiteral("RAZON_SOCIAL"), QStringLiteral("IDCLIENTE"), QString());
    } else if (Igual(t, "TA_Cpte")) {
        fija(QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
    } else if (Igual(t, "V_TA_VENDEDORES")) {
        fija(QStringLiteral("NOMBRE"), QStringLiteral("idvendedor"), QStringLiteral("NOMBRE"));
    } else if (Igual(t, "V_MA_ARTICULOS")) {
        fija(QStringLiteral("DESCRIPCION"), Derivada(t, 5), QStringLiteral("DESCRIPCION"));
    } else if (Igual(t, "V_MV_COTIZAR")) {
        fija(QStringLiteral("COT_OBSERVACIONES"), QStringLiteral("IDARTICULO"), QStringLiteral("COT_OBSERVACIONES"));
    } else if (Igual(t, "MA_ARTICULOS")) {
        fija(QStringLiteral("DESCRIPCION"), Derivada(t, 3), QStringLiteral("DESCRIPCION"));
    } else if (Igual(t, "MA_MODELOS")) {
        fija(QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"));
    } else if (Igual(t, "MA_CHOFERES")) {
        fija(QStringLiteral("APELLIDO"), QStringLiteral("CODIGO"), QStringLiteral("NOMBRES"));
    } else if (Igual(t, "MA_DESTINATARIOS")) {
        fija(QStringLiteral("NOMBRE"), QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"));
    } else if (Igual(t, "MA_VEHICULOS")) {
        // A description can be a list of columns, because QConsulta puts it unchanged into the
        // SELECT.
        fija(QStringLiteral("PATENTE,TIPO_VEHICULO,MARCA,MODELO,TIPO"), QStringLiteral("PATENTE"), QStringLiteral("MODELO"));
    } else if (Igual(t, "MV_EJERCICIOS")) {
        fija(QStringLiteral("DESCRIPCION"), QStringLiteral("PERIODO"), QStringLiteral("DESCRIPCION"));
    } else if (Igual(t, "TA_USUARIOS")) {
        fija(QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"), QString());
    } else if (t.left(3) == QLatin1String("TA_")) {
        fija(QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
    } else if (t.left(3) == QLatin1String("MA_") &&
               (seis == QLatin1String("MA_PRO") || seis == QLatin1String("MA_VEN") || seis == QLatin1String("MA_TRA") ||
                seis == QLatin1String("MA_CON") || seis == QLatin1String("MA_AGE"))) {
        // This group and the next must stand before the general MA_ branch, which would take their
        // tables too.
        fija(QStringLiteral("Razon_Social"), QStringLiteral("Codigo"), QStringLiteral("Razon_Social"));
    } else if (t.left(3) == QLatin1String("MA_") && t.left(6) == QLatin1String("MA_CLI")) {
        fija(QStringLiteral("Razon_Social"), QStringLiteral("Codigo"), QStringLiteral("Codigo_sucursal"));
    } else if (t.left(3) == QLatin1String("MA_")) {
        fija(QStringLiteral("Descripcion"), QStringLiteral("Codigo"), QStringLiteral("Descripcion"));
    } else if (t.left(3) == QLatin1String("[MA") && t.left(6) == QLatin1String("[MA_CA")) {
        // A name that opens with a square bracket misses the MA_ tests, so it needs a branch of
        // its own.
        fija(QStringLiteral("nombre"), QStringLiteral("Codigo"), QStringLiteral("nombre"));
    } else if (t.left(3) == QLatin1String("MV_") && t.left(6) == QLatin1String("MV_PRO")) {
        fija(QStringLiteral("ASUNTO"), QStringLiteral("ID"), QStringLiteral("ASUNTO"));
    }
}

void QConsulta(QString& Tabla, QString& CampoDescripcion, QString& CampoDevuelto, QString& CampoDisplay, bool Mostrar,
               QString& Where)
{
    // Has to run before anything below reads the names, since it can change the table as well as
    // the columns.
    ReglasColumnas(Tabla, CampoDescripcion, CampoDevuelto, CampoDisplay);
    Lib_ClsCons3& driver = gCons3();
    const QString archivo = platform::lib::FuncionesGenerales::AgregaBarra(ModGlobal::CarpetaPrograma()) +
                            QStringLiteral("consultas.qvx");
    // Both must hold: consultas.qvx exists as a file in the program's folder, and the program is
    // not on the exclusion list, compared without case.
    const bool conMascaras = QFileInfo(archivo).isFile() &&
                             !ProgramasSinMascaras().contains(ModGlobal::NombrePrograma(), Qt::CaseInsensitive);
    QString busqueda;
    if (conMascaras) {
        // ReglasColumnas has no branch for these two names, so their key is set here, ahead of the
        // statement and the driver that use it.
        if (Igual(Tabla, "VT_CLIENTES") || Igual(Tabla, "VT_PROVEEDORES"))
            CampoDevuelto = QStringLiteral("CODIGO");
        // A fallback: ComponeConsulta takes an optional statement only when it finds no definition
        // for the table.
        const QString opcional = QStringLiteral("select ") + CampoDescripcion + u',' + CampoDevuelto +
                                 QStringLiteral(" from ") + Tabla + u' ' + Where;
        // The driver outlives this call and a lookup uses this value up, so it is set anew just
        // before each one.
        driver.CampoDevuelto = CampoDevuelto;
        driver.ConsultaSearch(Tabla, nullptr, QString(), busqueda, Where, opcional, false, QString());
    } else {
        // Mostrar matters on this path alone. Returning here leaves CampoDevuelto holding a column
        // name, not a chosen value.
        if (!Mostrar)
            return;
        // Keeps the SELECT valid without a description: with the key CODIGO it reads "select  *
        // ,CODIGO from", so the returned column is still named.
        if (CampoDescripcion.trimmed().isEmpty())
            CampoDescripcion = QStringLiteral(" * ");
        driver.CampoDevuelto = CampoDevuelto;
        // An empty filter of its own, because Where already stands in the statement after the
        // table name; passing it again would apply it twice.
        QString where;
        driver.ConsultaSearch(QStringLiteral("select ") + CampoDescripcion + u',' + CampoDevuelto +
                                  QStringLiteral(" from ") + Tabla + u' ' + Where,
                              nullptr, QString(), busqueda, where, QString(), false, QString());
    }
    // From here CampoDevuelto is the chosen value, empty after a cancel. CampoDisplay went into
    // neither statement; it is left for the caller.
    CampoDevuelto = driver.ValorDevuelto.isEmpty() ? QString() : driver.ValorDevuelto;
}

}  // namespace lookup::Def_QConsulta
