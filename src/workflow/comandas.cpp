// Kitchen and bar tickets of the room account: the lines whose quantity
// changed since the last ticket go to the kitchen (articles marked "C") and
// to the bar (articles marked "B"), each on the destination configured for
// its ticket type.
#include "workflow/comandoscuenta.h"
#include "workflow/comun.h"

#include "account/cuentahabitacion.h"
#include "account/modelocuenta.h"
#include "controlwindow/contrato.h"
#include "platform/ui/campos.h"
#include "database/db_dll.h"
#include "platform/lib/estacion.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "tables/imprimeencomandera.h"
#include "workflow/flujocuenta.h"

#include <QLineEdit>
#include <QPushButton>

namespace workflow {

namespace ui = platform::ui;
using comun::Lit;
using comun::Numero;

namespace {

// Whether the pending voucher `id` has lines under the condition.
bool HayLineas(const QString& id, const QString& condicion)
{
    adodb::Recordset rs;
    gDB().AbrirRecordset(QStringLiteral("SELECT i.ID FROM V_MV_CPTEINSUMOS i LEFT OUTER JOIN V_MA_ARTICULOS a "
                                        "ON i.IDARTICULO = a.IDARTICULO WHERE i.TC='PE' AND i.IDCOMPROBANTE=")
                             + Lit(id) + QStringLiteral(" AND ") + condicion,
                         rs);
    const bool hay = rs.State() == adodb::adStateOpen && !rs.EOF();
    if (rs.State() == adodb::adStateOpen)
        gDB().CierraRecordset(rs);
    return hay;
}

// Runs one statement; shows the first error and returns false when it failed.
bool Ejecuta(const QString& sql)
{
    auto& db = gDB();
    db.gCnn.errors().Clear();
    db.EjecutaConsultaSQL(sql);
    if (db.gCnn.errors().Count() == 0)
        return true;
    ui::MsgBox(db.gCnn.errors().Item(0).Description, ui::vbOKOnly, QString());
    db.gCnn.errors().Clear();
    return false;
}

const QString kNaranja = QStringLiteral("QPushButton { background-color: #ffc080; }");
const QString kBlanco = QStringLiteral("QPushButton { background-color: #ffffff; }");

}  // namespace

// The destination of a ticket type at this station (else the row for every
// station): a kitchen printer ("Comandera : name"), the fiscal printer
// ("Controlador Fiscal:", which prints no tickets) or a report destination.
bool ImprimeComandaPorDefecto(const QString& tipo, const QString& id)
{
    auto& db = gDB();
    const QString letra = id.right(1);
    QString destino;
    bool hallado = false;
    for (const QString& usuario : {Lit(platform::lib::Estacion::EquipoUsuario()), QString()}) {
        adodb::Recordset rs;
        db.AbrirRecordset(QStringLiteral("SELECT DESTINODEFAULT FROM TA_CONFIG_IMP_CPTE WHERE TC = ") + Lit(tipo)
                              + QStringLiteral(" AND LETRA = ") + Lit(letra)
                              + (usuario.isEmpty() ? QStringLiteral(" AND USUARIO IS NULL")
                                                   : QStringLiteral(" AND USUARIO = ") + usuario),
                          rs);
        if (rs.State() == adodb::adStateOpen) {
            if (!rs.EOF()) {
                destino = rs.Text(QStringLiteral("DESTINODEFAULT")).trimmed();
                hallado = true;
            }
            db.CierraRecordset(rs);
        }
        if (hallado)
            break;
    }
    if (destino.contains(QLatin1String("Comandera"), Qt::CaseInsensitive))
        return tables::ImprimeEnComandera(QStringLiteral("PE"), id, destino, tipo == QLatin1String("PECO"),
                                          tipo == QLatin1String("PEBA"));
    if (destino.compare(QLatin1String("Controlador Fiscal:"), Qt::CaseInsensitive) == 0
        || destino.compare(QLatin1String("Selectivo"), Qt::CaseInsensitive) == 0)
        return true;  // this station prints no tickets of the type, by its own setting
    ui::MsgBox(QStringLiteral("No se pudo imprimir la comanda ") + tipo + QStringLiteral(": el destino \"") + destino
                   + QStringLiteral("\" no es una comandera de este equipo."),
               ui::vbExclamation + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
    return false;
}

// Marks the lines sent (both counters). The lines of a ticket that did not
// print (articles marked with one of `fallidas`) stay unsent, so that the
// next ticket carries them; a line on both tickets is then sent again to
// the one that did print rather than lost to the one that did not.
bool ComandosCuenta::MarcaEnviadas(const QStringList& fallidas)
{
    QString sql = QStringLiteral(" UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = CANTIDAD, CANTIDADAFACTURAR = CANTIDAD "
                                 "WHERE TC='PE' AND IDCOMPROBANTE=")
        + Lit(IdPendiente());
    if (!fallidas.isEmpty()) {
        QStringList marcas;
        for (const QString& m : fallidas)
            marcas << QStringLiteral("a.TALLEDEFAULT LIKE '%") + m + QStringLiteral("%'");
        sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM V_MA_ARTICULOS a WHERE a.IDARTICULO = "
                              "V_MV_CPTEINSUMOS.IDARTICULO AND (")
            + marcas.join(QStringLiteral(" OR ")) + QStringLiteral("))");
    }
    return Ejecuta(sql);
}

void ComandosCuenta::CmdComandaInsumos_Click()
{
    auto* cuenta = Cuenta();
    auto* flujo = FlujoDe(w_);
    if (!cuenta || !flujo)
        return;
    if (QLineEdit* mesa = w_.Campos().Caja(QStringLiteral("Mesa")))
        cuenta->CampoValida(mesa);
    w_.Marca(controlwindow::Opcion::Comanda, false);
    flujo->UtilBel1_Click(QStringLiteral("GRABAR"));
    w_.Marca(controlwindow::Opcion::Comanda, false);

    const QString id = IdPendiente();
    QPushButton* boton = botones_.value(QStringLiteral("CMDCOMANDAINSUMOS"));
    const QString cambiada = QStringLiteral("ISNULL(i.CANTIDAD,0) <> ISNULL(i.CANTIDADPREPARADA,0)");
    if (!HayLineas(id, cambiada)) {
        if (ui::MsgBox(QStringLiteral("No hubo variacion desde la ultima impresion\r\n-Desea volver a imprimirlo?"),
                       ui::vbQuestion + ui::vbYesNo, QStringLiteral("Atencion"))
            != ui::vbYes) {
            Botonera(false);
            Informa(QStringLiteral("Comanda no impresa: sin cambios desde la última."));
            return;
        }
        if (Ejecuta(QStringLiteral(" UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = 0, CANTIDADAFACTURAR = 0 WHERE "
                                   "TC='PE' AND IDCOMPROBANTE=")
                    + Lit(id))
            && Ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET ADICIONALDMD='0' WHERE TC='PE' AND IDCOMPROBANTE=") + Lit(id))
            && boton)
            boton->setStyleSheet(kBlanco);
    }

    // Each ticket is printed only when it has lines, and its lines count as
    // sent only when it printed.
    bool cocina = true, barra = true;
    const bool hayCocina = HayLineas(
        id, QStringLiteral("(a.TALLEDEFAULT LIKE '%C%') AND (ISNULL(i.CANTIDAD,0) <> ISNULL(i.CANTIDADPREPARADA,0))"));
    if (hayCocina)
        cocina = ImprimirComanda && ImprimirComanda(QStringLiteral("PECO"), id,
                                                    QStringLiteral(" {V_MA_ARTICULOS.TALLEDEFAULT} LIKE '*' + 'C' + '*' "));
    const bool hayBarra = HayLineas(
        id, QStringLiteral("(a.TALLEDEFAULT LIKE '%B%') AND (ISNULL(i.CANTIDAD,0) <> ISNULL(i.CANTIDADAFACTURAR,0))"));
    if (hayBarra)
        barra = ImprimirComanda && ImprimirComanda(QStringLiteral("PEBA"), id,
                                                   QStringLiteral(" {V_MA_ARTICULOS.TALLEDEFAULT} LIKE '*' + 'B' + '*' "));

    QStringList fallidas;
    if (!cocina)
        fallidas << QStringLiteral("C");
    if (!barra)
        fallidas << QStringLiteral("B");
    if (MarcaEnviadas(fallidas) && fallidas.isEmpty()
        && Ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET ADICIONALDMD='1' WHERE TC='PE' AND IDCOMPROBANTE=") + Lit(id))
        && boton)
        boton->setStyleSheet(kNaranja);

    flujo->AsignarDatos(Campo("COMANDA"), QString());
    Botonera(false);
    Informa(ResultadoComanda(hayCocina && cocina, hayCocina && !cocina, hayBarra && barra, hayBarra && !barra));
}

// What the kitchen and bar tickets came to, as the operator reads it.
QString ComandosCuenta::ResultadoComanda(bool cocina, bool cocinaFallida, bool barra, bool barraFallida)
{
    if (!cocina && !cocinaFallida && !barra && !barraFallida)
        return QStringLiteral("Comanda: no hay líneas de cocina ni de barra para enviar.");
    QStringList partes;
    if (cocina || barra)
        partes << QStringLiteral("Comanda enviada a ")
                + (cocina && barra ? QStringLiteral("cocina y barra") : cocina ? QStringLiteral("cocina") : QStringLiteral("barra"))
                + u'.';
    if (cocinaFallida && barraFallida)
        partes << QStringLiteral("No se imprimieron las comandas de cocina y barra: sus líneas quedan para la próxima.");
    else if (cocinaFallida || barraFallida)
        partes << QStringLiteral("No se imprimió la comanda de ")
                + (cocinaFallida ? QStringLiteral("cocina") : QStringLiteral("barra"))
                + QStringLiteral(": sus líneas quedan para la próxima.");
    return partes.join(u' ');
}

void ComandosCuenta::Informa(const QString& texto)
{
    Proceso(texto);
    w_.Avisa(texto);
}

}  // namespace workflow
