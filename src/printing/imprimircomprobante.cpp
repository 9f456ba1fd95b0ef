/*
 * Prints one voucher: from its type it works out the heading formulas, the record selection, the
 * report files and the destination, and then drives the shared report engine. Accounting types
 * leave early and print their entries from a query of their own. For the others the order matters:
 * the family branches build the selection and look up the files that the print step at the end
 * uses. The caller's structure is changed on the way, so its selection, order and destination may
 * no longer hold what was passed in. Enviado carries the result back, except for accounting types,
 * which set EsAsiento instead.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "printing/imprimircomprobante.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "numbering/impresionasiento.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/report/dll_print.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "printing/auxiliarcomprobantes.h"
#include "printing/datosempresa.h"
#include "printing/disenos.h"
#include "printing/impresoracomprobante.h"
#include "printing/nombrereporte.h"
#include "startup/condicioniva.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"
#include "tables/imprimeencomandera.h"

#include <QFileInfo>
#include <array>
#include <cmath>

namespace printing {

namespace {

using platform::lib::FuncionesGenerales;

// A value between the apostrophes of a formula: its own apostrophes doubled,
// so that no value can end the text early.
QString F(const QString& valor) { return QLatin1Char('\'') + QString(valor).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// The complement as the whole number it states (0 otherwise).
QString Complemento(const QString& texto)
{
    // The result goes into the selection without quotes, so it has to be a number whatever the
    // text holds: " 12 " gives 12, while "", "1.5" and "A" give 0.
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return QString::number(ok ? n : 0);
}

bool En(const QString& valor, std::initializer_list<const char*> lista)
{
    // Whole words are compared without regard to case, but blanks count, so callers trim the value
    // first where it may be padded.
    for (const char* e : lista)
        if (valor.compare(QLatin1String(e), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The formula list: always ends with one empty entry.
void Agrega(QStringList& formulas, const QString& f)
{
    // Fills the empty entry at the end and adds a new one behind it. The list must therefore start
    // with one empty entry, as last() needs an element.
    formulas.last() = f;
    formulas.append(QString());
}

// Appends a clause, with " AND " when the selection already holds one.
void Anexa(QString& seleccion, const QString& clausula)
{
    // A selection of blanks counts as empty; joining to it would leave an " AND " with nothing
    // before it.
    if (!seleccion.trimmed().isEmpty()) seleccion += QStringLiteral(" AND ");
    seleccion += clausula;
}

bool Existe(const QString& archivo) { return !archivo.trimmed().isEmpty() && QFileInfo(archivo.trimmed()).isFile(); }

void NoSeEncuentra(const QString& archivo)
{
    platform::ui::MsgBox(QStringLiteral("No se encuentra el Formulario ") + archivo,
                         platform::ui::vbInformation | platform::ui::vbOKOnly, QStringLiteral("Atención"));
}

bool EsTipo(const QString& tc, const char* sistema)
{
    // The type is quoted by Literal, but the system name goes into the SQL as it stands, so pass
    // fixed words here and no outside text.
    return gDB().ExisteEnTabla(QStringLiteral("V_TA_CPTE"), QString(), QString(), nullptr, QVariant(),
                               QStringLiteral("CODIGO=") + database::Literal(tc) + QStringLiteral(" AND SISTEMA='")
                                   + QLatin1String(sistema) + QLatin1Char('\''),
                               true);
}

}  // namespace

// The clauses on AUX_MV_CPTE.USUARIO compare with this key, so rows meant for this print must have
// been stored under the same one.
QString ClaveFilasImpresion() { return UsuarioAux(); }

void ImprimirComprobante(const QString& TC, const QString& IdComprobante, int CodigoDestino, const QString& Reporte,
                         const QString& Seleccion)
{
    // Works on a structure of its own, so callers of this form do not learn Enviado or EsAsiento;
    // use the other form when the result matters.
    ImpresionComprobante p;
    p.TC = TC;
    p.IdComprobante = IdComprobante;
    p.CodigoDestino = CodigoDestino;
    p.Reporte = Reporte;
    p.Seleccion = Seleccion;
    ImprimirComprobante(p);
}

void ImprimirComprobante(ImpresionComprobante& p)
{
    RegistraDisenos();
    auto& motor = platform::report::MotorReportes();
    const QString TC = p.TC;
    // The trimmed upper-case form serves the comparisons below, while the type as given goes into
    // the queries.
    const QString tc = TC.trimmed().toUpper();
    const QString id = p.IdComprobante.trimmed();
    // The identifier holds 4 characters of branch, 8 of number and 1 of letter: "000100001234B"
    // gives "B". The cut is made on the untrimmed text, because a leading blank is part of the
    // branch and trimming would shift the letter.
    const QString letra = p.IdComprobante.mid(12, 1);
    const QString tc4 = FuncionesGenerales::FormateaClave(TC, 4);
    const QString complemento = Complemento(p.IdComplemento);
    const QString clave = ClaveFilasImpresion();

    // 1-2. Accounting types print their entries.
    const bool contable = En(tc, {"NCPE", "RN"}) || EsTipo(TC, "CONTABLE");
    // Accounting wins when a type is marked as both, and the second query is then not made.
    const bool stock = !contable && EsTipo(TC, "STOCK");
    if (contable) {
        // Returns before any settings are read or a destination is chosen; Enviado is not touched,
        // and EsAsiento tells the caller which way was taken.
        p.EsAsiento = true;
        ImprimeAsientosComprobante(TC, p.IdComprobante, p.FechaAsiento,
                                   p.Formulario.compare(QLatin1String("Asientos con Centro de Costo"), Qt::CaseInsensitive) == 0);
        return;
    }

    // 3. Company data.
    QString unidad;
    // For types outside this list the business unit stays empty, and the company data is asked for
    // with that empty unit.
    if (En(tc, {"OT", "PR", "RM", "FC", "NC", "NCFP", "ND", "FP", "NP", "GF", "TK", "TKFC", "CB", "CBFP", "CBCT", "OPG", "PG"}))
        unidad = gDB().DatosTabla(QStringLiteral("v_mv_cpte"), p.IdComprobante, QStringLiteral("UNegocio"),
                                  QStringLiteral("IDCOMPROBANTE"), 8,
                                  QStringLiteral("TC = ") + database::Literal(TC), false, false);
    QString empresa, cuit;
    ObtieneDatosEmpresa(unidad, empresa, cuit);

    // 4-6. Heading formulas.
    const auto cfg = [](const char* clave) { return ModGlobal::Cfg(QLatin1String(clave)); };
    const QString direccion = cfg("CALLE") + QLatin1Char(' ') + cfg("NUMERO") + QStringLiteral("  ") + cfg("PISO")
        + QLatin1Char(' ') + cfg("Departamento");
    const QString localidad = cfg("LOCALIDAD"), cpostal = cfg("CPOSTAL"), telefono = cfg("TELEFONO").trimmed();
    // One empty entry from the start, as Agrega overwrites the last one.
    QStringList formulas{QString()};
    if (tc != QLatin1String("IR") && !stock) {
        Agrega(formulas, QStringLiteral("NombreEmpresa = ") + F(empresa));
        Agrega(formulas, QStringLiteral("Direccion = ") + F(direccion));
        Agrega(formulas, QStringLiteral("Localidad= ") + F(localidad));
        Agrega(formulas, QStringLiteral("CodigoPostal= ") + F(cpostal));
        Agrega(formulas, QStringLiteral("Telefono= ") + F(QStringLiteral("Telefono:") + telefono));
    }
    // The test looks at the report as well as the type, because the same type can be printed with
    // a report that gets no tax heading.
    if (!En(p.Reporte.trimmed(), {"STK5", "STK7", "RMC", "STK5CLIENTE"}) && !En(tc, {"T3", "IR"}) && !stock) {
        const QString condicion = gDB().DatosTabla(QStringLiteral("TA_CONDIVA"), QString::number(startup::CondicionIvaHotel()), QStringLiteral("DESCRIPCION"),
                                                   QStringLiteral("Codigo"), 8, QString(), true, false);
        Agrega(formulas, QStringLiteral("Condicion IVA= ") + F(QStringLiteral("IVA:") + condicion));
        Agrega(formulas, QStringLiteral("CUIT= ") + F(QStringLiteral("CUIT:") + cuit));
    }
    // Added after the heading formulas; stock types drop the caller's formulas too, so their list
    // stays at the single empty entry.
    if (!stock)
        for (const QString& f : p.FormulasAdicionales) Agrega(formulas, f);

    // 7-9. Settings, electronic vouchers, one copy.
    AjustesImpresion ajustes;
    // Left blank so that the reading uses this station. Type PEC shares the settings row of PE,
    // whereas PECO and PEBA have to have rows of their own.
    QString estacion;
    ObtieneImpresoraComprobante(tc == QLatin1String("PEC") ? QStringLiteral("PE") : TC, letra, ajustes, estacion);
    int copias = ajustes.CantCopias;
    const bool electronico = gDB().ExisteEnTabla(QStringLiteral("V_MV_CPTE_ELECTRONICOS"), QString(), QString(), nullptr,
                                                 QVariant(),
                                                 QStringLiteral(" TC=") + database::Literal(TC)
                                                     + QStringLiteral(" AND IDCOMPROBANTE=") + database::Literal(p.IdComprobante),
                                                 true);
    // For an electronic voucher the general setting replaces the printer's own count, even when
    // the printer row states one; a setting that comes to 0 means one copy.
    if (electronico) {
        copias = int(std::nearbyint(FuncionesGenerales::TextoAImporte(cfg("copias_efactura")).ADouble()));
        if (copias == 0) copias = 1;
    }
    // Comes after both sources of the count, so a request for one copy overrides either of them.
    if (p.UnaCopia) copias = 1;

    // 10-11. Selection and report file by family.
    std::array<QString, 4> archivos;
    // Starts as the report the caller named. A lookup through busca replaces it and hands the four
    // copy slots to NombreReporte to fill; a branch that does not call busca leaves those slots
    // empty.
    QString reporte = p.Reporte;
    const auto busca = [&](const QString& nombre, const QString& est = QString(), const QString& idc = QString()) {
        reporte = NombreReporte(nombre, est, &archivos, idc);
    };
    const QString claveLetra = TC.trimmed() + QLatin1Char('-') + letra;
    // This block is not part of the chain below: a stock type whose code is also listed there goes
    // through both, and the later lookup then decides the files.
    if (stock) {
        Anexa(p.Seleccion, QStringLiteral(" {V_MV_STOCK.TC} = ") + F(TC));
        if (!p.SinSeleccionComprobante) Anexa(p.Seleccion, QStringLiteral("{V_MV_STOCK.IDCOMPROBANTE} = ") + F(id) + QLatin1Char(' '));
        // Needs an order list with at least one entry, like the other writes to Orden[0] below.
        p.Orden[0].clear();
        busca(QStringLiteral("STK5"));
    }
    const bool ssc = p.SinSeleccionComprobante;
    const QString idClausula = QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = ") + F(id);
    if (En(tc, {"OT", "PR", "RM", "FC", "NC", "NCFP", "ND", "FP", "NP", "GF", "TK", "TKFC"})) {
        Anexa(p.Seleccion, QStringLiteral(" {V_MV_CPTE.TC} = ") + F(tc4));
        // The voucher is narrowed to its complement and to the auxiliary rows of this key; without
        // the last clause, rows stored under other keys would be printed too.
        if (!ssc)
            Anexa(p.Seleccion, idClausula + QStringLiteral(" AND {V_MV_CPTE.IDCOMPLEMENTO} = ") + complemento
                                   + QStringLiteral(" AND {Aux_MV_CPte.USUARIO} = ") + F(clave));
        busca(claveLetra, QString(), id);
        if (p.Reporte.trimmed() == QLatin1String("OT2")) {
            // Swaps the four characters of the extension for "2.rpt", so "OT-B.rpt" becomes
            // "OT-B2.rpt". The max keeps the length from going below zero for a shorter name. It
            // is applied to the main file and to the four copy slots alike.
            const auto dos = [](QString& a) { a = a.left(std::max<qsizetype>(0, a.size() - 4)) + QStringLiteral("2.rpt"); };
            dos(reporte);
            for (QString& a : archivos) dos(a);
        }
    } else if (tc == QLatin1String("OP")) {
        Anexa(p.Seleccion, QStringLiteral(" {V_MV_CPTE.TC} = ") + F(tc4));
        if (!ssc) Anexa(p.Seleccion, idClausula + QLatin1Char(' '));
        p.Orden[0] = QStringLiteral("+{V_Mv_CpteInsumos.Id}");
        busca(claveLetra);
    } else if (tc == QLatin1String("PE")) {
        // The consumption sheet of one room account: without the account's
        // clause it would list every open account.
        if (!ssc) Anexa(p.Seleccion, idClausula + QStringLiteral(" AND {V_MV_CPTE.TC} = 'PE'"));
        p.Orden[0].clear();
        busca(QStringLiteral("ParteConsumoPE"));
    } else if (tc == QLatin1String("IR")) {
        Anexa(p.Seleccion, QStringLiteral(" {V_MV_STOCK.TC} = 'IR'"));
        if (!ssc) Anexa(p.Seleccion, QStringLiteral("{V_MV_STOCK.IDCOMPROBANTE} = ") + F(id) + QLatin1Char(' '));
        p.Orden[0].clear();
        busca(QStringLiteral("IR-OC"));
    } else if (En(tc, {"PEC", "PECO", "PEBA"})) {
        // The three order slips differ in their layout, not in their data: PEC, PECO and PEBA all
        // select the rows stored under type PE.
        Anexa(p.Seleccion, idClausula + QStringLiteral(" AND {V_MV_CPTE.TC} = 'PE'"));
        busca(tc == QLatin1String("PEC") ? QStringLiteral("COMANDA")
              : tc == QLatin1String("PECO") ? QStringLiteral("COMANDA_COCINA") : QStringLiteral("COMANDA_BAR"));
    } else if (tc == QLatin1String("T3")) {
        // Assigned, not appended: whatever the caller had put in the selection is dropped. With
        // SinSeleccionComprobante set, the caller's own selection is kept as it is. The rows read
        // are those of type OT.
        if (!ssc) p.Seleccion = QStringLiteral("({v_mv_cpte.tc} = 'OT') and (") + idClausula + QStringLiteral(" )");
        busca(QStringLiteral("RP_MV_3ros"), clave);
    } else if (tc == QLatin1String("LQ")) {
        // Also replaces the caller's selection, but here the voucher clause is set even with
        // SinSeleccionComprobante.
        p.Seleccion = idClausula + QStringLiteral(" AND {V_MV_CPTE.TC} = 'OT'");
        busca(QStringLiteral("RP_Liq_Com"), clave);
    } else if (En(tc, {"STK5", "STK7"})) {
        // Adds nothing to the selection; this branch just settles which report is used.
        if (p.Reporte.compare(QLatin1String("STK5CLIENTE"), Qt::CaseInsensitive) == 0) reporte = p.Reporte;
        else busca(claveLetra);
    } else if (tc == QLatin1String("OPG")) {
        const bool retencion = En(p.Reporte.trimmed(), {"RETIGAN", "RETIBR", "RETIVA"});
        p.Seleccion = QStringLiteral("{V_MV_CPTE.TC} = ") + F(tc4);
        if (!ssc) {
            p.Seleccion += QLatin1Char(' ') + idClausula;
            if (!retencion) p.Seleccion += QStringLiteral(" and {AUX_MV_CPTE.USUARIO} = ") + F(clave);
        }
        if (retencion) reporte = p.Reporte;
        else busca(claveLetra);
    } else if (En(tc, {"PG", "PGFP"})) {
        // An ordinary payment prints from the auxiliary rows of this key, while the withholding
        // certificates read the stored voucher and need no key. Both ways start the selection
        // afresh, so a clause from the caller does not survive.
        if (!En(p.Reporte.trimmed(), {"RETIGAN", "RETIBR", "RETIVA", "RETSUSS"})) {
            p.Seleccion = QStringLiteral("{AUX_MV_CPTE.TC} = ") + F(tc4);
            Anexa(p.Seleccion, QStringLiteral("{AUX_MV_CPTE.USUARIO} = ") + F(clave));
            if (!ssc)
                Anexa(p.Seleccion, QStringLiteral(" {AUX_MV_CPTE.IDCOMPROBANTE} = ") + F(id)
                                       + QStringLiteral(" AND {AUX_MV_CPTE.IDCOMPLEMENTO} = ") + complemento);
            busca(QStringLiteral("LiqOPG"));
        } else {
            p.Seleccion = QStringLiteral("{V_MV_CPTE.TC} = ") + F(tc4);
            if (!ssc) Anexa(p.Seleccion, QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = ") + F(id));
            busca(p.Reporte.trimmed());
        }
    } else if (En(tc, {"CB", "CBCT", "CBFP"})) {
        // The whole order list is replaced, which also makes sure it has one entry. The voucher
        // clauses that follow do not depend on SinSeleccionComprobante.
        p.Orden = QStringList{QString()};
        Anexa(p.Seleccion, QStringLiteral(" {AUX_MV_CPTE.TC} = ") + F(tc4));
        Anexa(p.Seleccion, QStringLiteral(" {AUX_MV_CPTE.IDCOMPROBANTE} = ") + F(id) + QStringLiteral(" AND {AUX_MV_CPTE.IDCOMPLEMENTO} = ") + complemento);
        Anexa(p.Seleccion, QStringLiteral(" {AUX_MV_CPTE.USUARIO} = ") + F(clave));
        busca(claveLetra);
    } else if (tc == QLatin1String("AUTOT")) {
        // The authorisation is printed from the work order, so the selection names type OT and not
        // the type that was asked for.
        Anexa(p.Seleccion, QStringLiteral(" {V_MV_CPTE.TC} = ") + F(FuncionesGenerales::FormateaClave(QStringLiteral("OT"), 4)));
        if (!ssc)
            Anexa(p.Seleccion, idClausula + QStringLiteral(" AND {V_MV_CPTE.IDCOMPLEMENTO} = ") + complemento
                                   + QStringLiteral(" AND {Aux_MV_CPte.USUARIO} = ") + F(clave));
        p.Orden[0] = QStringLiteral("+{Aux_Mv_Cpte.ID}");
        busca(QStringLiteral("AutOT"));
        // Each copy uses the same layout, so the one file found goes into all four slots.
        archivos.fill(reporte);
    } else if (En(tc, {"RMC", "OC", "FCC", "NCC", "NCCP", "NDC", "FPC"})) {
        // The purchase types read C_MV_CPTE and compare with the trimmed type, not with the
        // formatted one the other families use.
        busca(claveLetra);
        Anexa(p.Seleccion, QStringLiteral("{C_MV_CPTE.IDCOMPROBANTE} = ") + F(id) + QStringLiteral(" AND {C_MV_CPTE.TC} = ") + F(TC.trimmed()));
    }

    // 12-14. Formulas, destination, printer.
    motor.CargaFormulas(formulas, 0);
    const QString destino = ajustes.DestinoDefault;
    // -1 asks for the destination from the settings; another value from the caller stands. A text
    // that matches none of the words ends as 0, and the chosen code is written back to the caller.
    if (p.CodigoDestino == -1) {
        if (En(destino, {"Pantalla", "Ninguno"})) p.CodigoDestino = motor.DestinoPantalla();
        else if (En(destino, {"Impresora"})) p.CodigoDestino = motor.DestinoImpresora();
        else if (En(destino, {"E-M@ail"})) p.CodigoDestino = motor.DestinoCorreo();
    }
    if (p.CodigoDestino == -1) p.CodigoDestino = 0;
    motor.Destino = p.CodigoDestino;
    // A printer text is the printer's name and its port joined by "|"; a
    // text without the bar names the printer alone.
    const QString nombreImpresora = ajustes.Impresora.section(QLatin1Char('|'), 0, 0).trimmed();
    // Takes everything behind the first bar: "Caja|LPT1:" gives the port "LPT1:", and a text
    // without a bar gives an empty port.
    const QString puerto = ajustes.Impresora.contains(QLatin1Char('|')) ? ajustes.Impresora.section(QLatin1Char('|'), 1).trimmed() : QString();
    // Run once here and again before each copy, so that each print starts with these three values;
    // for other destinations the engine's printer is left alone.
    const auto impresora = [&] {
        if (motor.Destino != motor.DestinoImpresora()) return;
        motor.NombreImpresora = nombreImpresora;
        motor.ControladorImpresora = nombreImpresora;
        motor.PuertoImpresora = puerto;
    };
    impresora();
    if (copias == 0) copias = 1;

    // 16. Hand-overs.
    const auto fin = [&] { motor.AccionReporte = 30; };
    // For these two destinations no report is run here, yet Enviado becomes true; it is no proof
    // that a report was printed.
    if (destino.compare(QLatin1String("Selectivo"), Qt::CaseInsensitive) == 0
        || destino.compare(QLatin1String("Controlador Fiscal:"), Qt::CaseInsensitive) == 0) {
        p.Enviado = true;
        fin();
        return;
    }
    // A match anywhere in the text is enough, and the whole text is passed on. Types that begin
    // with PE go out as PE, with the two flags telling PECO and PEBA apart from the rest.
    if (destino.contains(QLatin1String("Comandera"), Qt::CaseInsensitive)) {
        if (tc.startsWith(QLatin1String("PE")))
            p.Enviado = tables::ImprimeEnComandera(QStringLiteral("PE"), p.IdComprobante, destino,
                                                   tc == QLatin1String("PECO"), tc == QLatin1String("PEBA"));
        else
            p.Enviado = tables::ImprimeEnComandera(TC, p.IdComprobante, destino, false, false);
        fin();
        return;
    }

    const QString conexion = startup::ctx().gCadenaODBC;
    // Whether a report was made and sent, and whether one was not (or its
    // file was missing).
    bool impreso = false, fallido = false;
    // Missing entries of the two lists are passed as empty texts, so a caller may give fewer than
    // five formulas or three subreports; entries beyond those numbers would be ignored. Order and
    // selection are read from p at the time of the call.
    const auto imprime = [&](const QString& archivo, const QStringList& f = {}, const QStringList& sub = {}) {
        const bool ok = motor.ImprimeReporte(archivo, p.Orden, p.Seleccion, conexion, f.value(0), f.value(1),
                                             f.value(2), f.value(3), f.value(4), sub.value(0), sub.value(1),
                                             sub.value(2));
        impreso = impreso || ok;
        fallido = fallido || !ok;
    };
    // Hides the function of the same name so that each message also marks the print as failed; the
    // namespace in front of the inner call is what reaches that function instead of this lambda.
    const auto NoSeEncuentra = [&fallido](const QString& archivo) {
        fallido = true;
        printing::NoSeEncuentra(archivo);
    };
    // Exactly the five formulas that imprime can pass on; a sixth would be lost.
    const QStringList terceros = {QStringLiteral("Empresa=") + F(cfg("Nombre")), QStringLiteral("Direccion = ") + F(direccion),
                                  QStringLiteral("Localidad= ") + F(localidad), QStringLiteral("CodigoPostal= ") + F(cpostal),
                                  QStringLiteral("Telefono= ") + F(QStringLiteral("Telefono:") + telefono)};
    const bool compras = En(tc, {"RMC", "OC", "FCC", "NCC", "NDC", "FPC"});
    // The empty middle entry holds the second place, so that RP_CpteObs arrives as the third
    // subreport.
    const QStringList subCompras = {QStringLiteral("RP_CPTESER"), QString(), QStringLiteral("RP_CpteObs")};

    // 17-20. Copies, or the one report asked for.
    const QString formulario = p.Formulario.trimmed();
    if (formulario.isEmpty() || formulario.compare(QLatin1String("Todos"), Qt::CaseInsensitive) == 0) {
        // On screen the copies would just repeat the same report.
        if (motor.Destino == motor.DestinoPantalla()) copias = 1;
        const auto t = [&](const char* c) { return cfg(c).trimmed(); };
        const QString lineaDireccion = t("CALLE") + QLatin1Char(' ') + t("NUMERO") + QStringLiteral(" (") + t("CPOSTAL")
            + QStringLiteral(") ") + t("Localidad") + QStringLiteral(" - ") + t("PROVINCIA") + QStringLiteral(" Tel:") + t("TELEFONO");
        for (int c = 1; c <= copias; ++c) {
            impresora();
            // Copies 1 to 4 use slots 0 to 3, and later ones repeat the last: copy 6 gives min(6,
            // 4) - 1 = 3.
            const QString archivo = archivos[std::size_t(std::min(c, 4) - 1)];
            if (En(tc, {"T3", "LQ"})) {
                if (!Existe(archivo)) NoSeEncuentra(archivo);
                else imprime(archivo, terceros);
            } else if (!Existe(archivo)) {
                // The loop goes on after a missing file, so the other copies still print and the
                // message appears once for each missing one.
                NoSeEncuentra(archivo);
            } else if (compras) {
                imprime(archivo, {}, subCompras);
            } else if (En(p.Reporte.trimmed(), {"RETIGAN", "RETIBR", "RETIVA", "RETSUSS", "STK5CLIENTE"})) {
                imprime(reporte);
                // These reports are printed once, whatever the number of copies.
                break;
            } else if (En(tc, {"OPG", "PG"})) {
                // The subreport is named just when the setting says SI; otherwise an empty name is
                // passed.
                imprime(archivo, {}, {cfg("ImpresionPagosConSubReporte").compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0
                                          ? QStringLiteral("OPGSR") : QString()});
            } else if (tc == QLatin1String("OP")) {
                imprime(archivo, {}, {QStringLiteral("opSub")});
            } else if (electronico) {
                // The copy's label changes with the counter, and from the third copy on it stays
                // TRIPLICADO. The formulas below carry other contents than their names say:
                // Localidad holds the gross income number, Direccion the start of activities and
                // CodigoPostal this label. A layout for electronic vouchers has to be drawn with
                // that in mind.
                const QString leyenda = c == 1 ? QStringLiteral("ORIGINAL") : c == 2 ? QStringLiteral("DUPLICADO") : QStringLiteral("TRIPLICADO");
                imprime(archivo, {QStringLiteral("NombreEmpresa=") + F(empresa),
                                  QStringLiteral("Localidad=") + F(QStringLiteral("Ingresos Brutos: ") + t("NROINGRESOSBRUTOS")),
                                  QStringLiteral("Direccion=") + F(QStringLiteral("Inicio de Actividades: ") + t("INICIOACTIVIDADES")),
                                  QStringLiteral("Encabezado=") + F(lineaDireccion), QStringLiteral("CodigoPostal=") + F(leyenda)});
            } else {
                imprime(archivo);
            }
        }
    } else {
        if (En(tc, {"T3", "LQ"})) {
            if (!Existe(formulario)) NoSeEncuentra(formulario);
            else imprime(formulario, terceros);
        } else if (!Existe(formulario)) {
            NoSeEncuentra(formulario);
        } else if (compras) {
            // The same subreports as in the copy loop; a change to one of the two places needs the
            // other as well.
            imprime(formulario, {}, subCompras);
        } else if (En(QFileInfo(reporte).completeBaseName(), {"RETIGAN", "RETIBR", "RETIVA", "STK5CLIENTE"})
                   || En(reporte.trimmed(), {"RETIGAN", "RETIBR", "RETIVA", "STK5CLIENTE"})) {
            imprime(reporte);
        } else {
            imprime(formulario);
        }
    }
    // One failure is enough for false: with three copies and one file missing, two are printed and
    // Enviado is still false. False therefore does not mean that nothing came out.
    p.Enviado = impreso && !fallido;
    fin();
}

void ImprimeAsientosComprobante(const QString& TC, const QString& IdComprobante, const QString& Fecha, bool ConCentroCosto)
{
    adodb::Recordset rs;
    // The identifier is cut as 4, 8 and 1 characters, so "000100001234B" looks for branch "0001",
    // number "00001234" and letter "B". Grouping folds the lines of an entry into one row per
    // entry number, month and period; without it the entry would be printed once for each of its
    // lines.
    gDB().AbrirRecordset(
        QStringLiteral("SELECT TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO],MES_OPERATIVO,PERIODO FROM @ADMIN_MV_ASIENTOS with(nolock) WHERE TC=")
            + database::Literal(TC) + QStringLiteral(" AND SUCURSAL=") + database::Literal(IdComprobante.mid(0, 4))
            + QStringLiteral(" AND NUMERO=") + database::Literal(IdComprobante.mid(4, 8)) + QStringLiteral(" AND LETRA=")
            + database::Literal(IdComprobante.mid(12, 1)) + QStringLiteral(" AND FECHA=") + FuncionesGenerales::FechaSQL(Fecha)
            + QStringLiteral(" GROUP BY TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO],MES_OPERATIVO,PERIODO"),
        rs);
    // When the query could not be opened nothing is printed, and the caller is not told.
    if (rs.State() == adodb::adStateOpen) {
        while (!rs.EOF()) {
            const auto t = [&](const char* c) { return FuncionesGenerales::ValorTexto(rs.Value(QLatin1String(c))); };
            ast::ImprimeAsiento(t("TC"), t("SUCURSAL"), t("NUMERO"), t("LETRA"), t("MES_OPERATIVO"), t("NUMERO ASIENTO"),
                                t("PERIODO"), ConCentroCosto, true);
            // The loop ends by this step alone, so a branch added above must not skip it.
            rs.MoveNext();
        }
    }
    gDB().CierraRecordset(rs);
}

}  // namespace printing
