/*
 * Runs a tab that gathers filters from the window's boxes, has a page written from them, shows it
 * in a page view and acts on the links clicked there. CmdActualizar_Click drives a run in a fixed
 * order: prepare folder and style sheet, read the filters, write the page, navigate to it. The
 * writer yields to window events while it works, so the escribiendo_ flag keeps a second run from
 * starting inside the first. The event filter remembers the last box used, and cmdOjito_Click runs
 * the lookup named by that box's tag.
 */
#include "pages/pestanacontrol.h"

#include "lookup/clscons3.h"
#include "lookup/defqconsulta.h"
#include "pages/conversion.h"
#include "pages/enlaces.h"
#include "platform/lib/lanzador.h"
#include "platform/ui/campos.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/operador.h"
#include "platform/ui/vistapagina.h"
#include "startup/contexto.h"
#include "startup/lanzador.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

namespace pages {

// The constructor finds the boxes to watch by these names, so each must match a box's data field.
// LeeFiltros repeats the same spellings.
const char* const kCamposControl[12] = {"Fecha_DESDE", "Fecha_HASTA", "CUENTA_Desde", "CUENTA_hasta",
                                        "Descripcion", "tc_origen",   "suc_origen",   "numero_origen",
                                        "letra_origen", "Usuario",    "MESAx",        "MOZOx"};

void AvisaNoDisponible(const QString& que)
{
    platform::ui::MsgBox(que + QStringLiteral(": opción no disponible en esta versión"), platform::ui::vbInformation,
                         QStringLiteral("Aviso al operador"));
}

PestanaControl::PestanaControl(Entorno entorno, QWidget* padreVista) : e_(std::move(entorno))
{
    vista_ = new platform::ui::VistaPagina(padreVista);
    vista_->Enrutador = [this](const QString& url) { return wbExplorer_BeforeNavigate2(url); };
    // A check box function that was not supplied counts as unchecked.
    escritor_.Encolumnar = [this] { return e_.Encolumnar && e_.Encolumnar(); };
    // The member Cede is looked up at each call, so it can be set after construction. Without it
    // the application's pending events are processed, which may bring in another click on the load
    // command.
    escritor_.Cede = [this] {
        if (Cede)
            Cede();
        else
            QCoreApplication::processEvents();
    };
    // A name without a box in this window is skipped.
    if (e_.Campos)
        for (const char* campo : kCamposControl)
            if (QLineEdit* caja = e_.Campos->Caja(QString::fromLatin1(campo)))
                caja->installEventFilter(this);
}

PestanaControl::~PestanaControl() = default;

platform::ui::VistaPagina* PestanaControl::Vista() const { return vista_; }

// The stored pointer becomes null when its box is destroyed, so callers get null and not a
// dangling pointer.
QLineEdit* PestanaControl::CampoActivo() const { return qobject_cast<QLineEdit*>(activo_.data()); }

// Only takes note of the box and passes the event on, so the box behaves as usual. A mouse press
// counts as well as a focus change.
bool PestanaControl::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::MouseButtonPress)
        if (auto* caja = qobject_cast<QLineEdit*>(objeto))
            activo_ = caja;
    return QObject::eventFilter(objeto, evento);
}

bool PestanaControl::PrepararHtmlControl()
{
    directorio_ = CarpetaPaginas();
    // No separator is added between folder and file name, so one of the two has to carry it.
    archivo_ = directorio_ + QString::fromLatin1(kArchivoControl);
    QString error;
    // The style sheet comes before the view is blanked, so when it fails the operator still sees
    // the previous page.
    if (!escritor_.writeStyleCSS(directorio_, &error)) {
        platform::ui::MsgBox(QStringLiteral("No se pudo escribir la hoja de estilo: ") + error,
                             platform::ui::vbCritical, QStringLiteral("Aviso al operador"));
        return false;
    }
    if (vista_)
        vista_->Navega(QStringLiteral("about:blank"));
    return true;
}

FiltrosControl PestanaControl::LeeFiltros() const
{
    auto texto = [this](const char* campo) {
        return e_.Campos ? e_.Campos->Texto(QString::fromLatin1(campo)) : QString();
    };
    FiltrosControl f;
    f.Fecha_Desde = texto("Fecha_DESDE").trimmed();
    f.Fecha_Hasta = texto("Fecha_HASTA").trimmed();
    f.Cuenta_Desde = texto("CUENTA_Desde").trimmed();
    f.Cuenta_Hasta = texto("CUENTA_hasta").trimmed();
    f.NombreLike = texto("Descripcion").trimmed();
    f.Tc_Origen = texto("tc_origen").trimmed();
    f.Suc_Origen = texto("suc_origen").trimmed();
    f.Numero_Origen = texto("numero_origen").trimmed();
    f.Letra_Origen = texto("letra_origen").trimmed();
    f.Usuario = texto("Usuario").trimmed();
    f.ConDetalle = e_.Detalle && e_.Detalle();
    // An empty text stands for all business units. Without the check box function the page is
    // limited to the current unit.
    f.Unegs = e_.TodasLasUnegs && e_.TodasLasUnegs() ? QString() : startup::ctx().gUNegocio;
    f.Mesa = texto("MESAx");
    f.Mozo = texto("MOZOx");
    return f;
}

bool PestanaControl::CmdActualizar_Click()
{
    // One page at a time: the writer yields to the window while it works.
    if (escribiendo_)
        return false;
    escribiendo_ = true;
    const bool preparada = PrepararHtmlControl();
    if (preparada) {
        // The filters are read once, just before writing, so typing in the boxes during the run
        // does not change the page being written.
        escritor_.writeHTML(archivo_, TituloControl(), LeeFiltros());
        if (vista_)
            vista_->Navega(archivo_);
    }
    escribiendo_ = false;
    return preparada;
}

void PestanaControl::cmdOjito_Click()
{
    QLineEdit* caja = CampoActivo();
    if (!caja)
        return;
    const QString tag = platform::ui::Tag(caja).trimmed();
    if (tag.isEmpty())
        return;
    // The lookup object is shared, so CampoDevuelto is set before each search. When nothing comes
    // back, inicial is returned, which lets a caller keep the text already in the box.
    auto busca = [&](const QString& sql, const char* devuelto, const QString& inicial) {
        auto& c = lookup::gCons3();
        c.CampoDevuelto = QString::fromLatin1(devuelto);
        QString campoBusqueda, where;
        c.ConsultaSearch(sql, nullptr, QString(), campoBusqueda, where, QString(), false, QString());
        return c.ValorDevuelto.isEmpty() ? inicial : c.ValorDevuelto;
    };
    auto es = [&](const char* t) { return tag.compare(QLatin1String(t), Qt::CaseInsensitive) == 0; };
    QString resultado;
    if (es("ma_cuentas")) {
        // Two kinds of box share this tag, and the data field decides whether the description or
        // the code is brought back.
        const bool nombre = platform::ui::DataField(caja).compare(QLatin1String("Descripcion"), Qt::CaseInsensitive) == 0;
        resultado = busca(QStringLiteral("MA_CUENTAS"), nombre ? "DESCRIPCION" : "codigo", caja->text().trimmed());
    } else if (es("TA_USUARIOS")) {
        resultado = busca(QStringLiteral("TA_USUARIOS"), "NOMBRE", caja->text().trimmed());
    } else if (es("VT_TA_CPTE")) {
        resultado = busca(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM VT_TA_CPTE WHERE SISTEMA='VENTAS'"), "codigo",
                          QString());
    } else if (es("FECHA")) {
        platform::ui::EligeFecha(resultado);
    } else if (es("MESA")) {
        // The room box of the account tab opens nothing here.
    } else {
        QString tabla = tag, descripcion, devuelto, display, where;
        lookup::Def_QConsulta::QConsulta(tabla, descripcion, devuelto, display, true, where);
        resultado = devuelto;
    }
    // The branches above all end here, so one that leaves resultado empty clears the box.
    caja->setText(resultado.trimmed());
    // Code 13 is the Enter key, so the focus moves on as if the operator had pressed it.
    int tecla = 13;
    platform::ui::FuncionesFormulario::MueveFoco(tecla, caja);
}

bool PestanaControl::wbExplorer_BeforeNavigate2(const QString& url)
{
    const EnlaceControl e = LeeEnlaceControl(url);
    switch (e.accion) {
    case EnlaceControl::EditarAsiento:
        AbrirEditorAsientos(e.TC, e.IdComprobante);
        break;
    case EnlaceControl::Convertir:
        // Without a handler, RechazaConversion is asked first, and the notice appears only when it
        // returns false.
        if (ConvertirComprobante)
            ConvertirComprobante(e.TC, e.IdComprobante, e.TCDestino);
        else if (!RechazaConversion(e.TC, e.IdComprobante))
            AvisaNoDisponible(QStringLiteral("Conversión de comprobantes"));
        break;
    case EnlaceControl::Abrir:
        if (AbrirDetalleVentas)
            AbrirDetalleVentas(e.TC, e.Sucursal, e.Numero, e.Letra, true);
        else
            AvisaNoDisponible(QStringLiteral("Detalle del comprobante"));
        break;
    case EnlaceControl::Ninguna:
        break;
    }
    return e.Cancela();
}

void PestanaControl::AbrirEditorAsientos(const QString& tc, const QString& id)
{
    // mid(6) cuts off the six characters of SHELL: and leaves the program name to look up.
    // MenuExes below gets the text with its prefix.
    if (!platform::lib::ResuelvePrograma(QString::fromLatin1(kEditorAsientos).mid(6))) {
        AvisaNoDisponible(QStringLiteral("Editor de asientos"));
        return;
    }
    qint64 tarea = 0;
    // For type FC and number 000100001234A the argument is @DESDECOMANDAFC|000100001234A.
    ModGlobal::MenuExes(QString::fromLatin1(kEditorAsientos),
                        QStringLiteral("@DESDECOMANDA") + tc.trimmed() + QLatin1Char('|') + id.trimmed(), tarea);
}

}  // namespace pages
