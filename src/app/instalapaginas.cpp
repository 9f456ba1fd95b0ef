#include "app/instalapaginas.h"

#include "controlwindow/frmcrtolhotel.h"
#include "pages/comandoscaja.h"
#include "pages/pestanacontrol.h"
#include "pages/pestanainformes.h"
#include "printing/nombrereporte.h"
#include "platform/ui/vistapagina.h"

#include <QAction>
#include <QCheckBox>
#include <QTabWidget>

pages::PestanaControl* InstalaPaginas(controlwindow::FrmCrtolHotel& ventana)
{
    auto marcada = [&ventana](const char* nombre) -> std::function<bool()> {
        QCheckBox* c = ventana.Control<QCheckBox>(nombre);
        return [c] { return c && c->checkState() != Qt::Unchecked; };
    };
    pages::PestanaControl::Entorno e;
    e.Campos = &ventana.txtfields();
    e.Encolumnar = marcada("ChkEncolumnar");
    e.Detalle = marcada("ChkDetalle");
    e.TodasLasUnegs = marcada("ChkVerTodasUNegocio");
    auto* control = new pages::PestanaControl(e, nullptr);
    control->setParent(&ventana);
    ventana.SetPanel(controlwindow::TabControl, control->Vista());
    auto& g = ventana.Ganchos();
    g.PrepararHtmlControl = [control] { control->PrepararHtmlControl(); };
    g.CmdActualizar_Click = [control] { control->CmdActualizar_Click(); };
    g.cmdOjito_Click = [control] { control->cmdOjito_Click(); };
    // The hidden report panel of "Informes": its toolbar gets every key of the tab.
    pages::PestanaInformes::Entorno ei;
    ei.Cajas = {ventana.txtfields().Caja(QStringLiteral("Fecha_DESDEc")),
                ventana.txtfields().Caja(QStringLiteral("Fecha_HASTAc"))};
    ei.TablaFormulario = [] { return QStringLiteral("H_MV_HABITACION"); };
    ei.ArchivoReporte = [](const QString& nombre) { return printing::NombreReporte(nombre, QString(), nullptr, QString()); };
    ei.Form_Unload = [&ventana] { ventana.Form_Unload(); };
    auto* informes = new pages::PestanaInformes(ei, ventana.SSTab1()->widget(controlwindow::TabInformes));
    g.TeclaInformes = [informes](int& keyCode) { informes->TeclaInformes(keyCode); };
    // Operaciones -> "Consulta de Saldos de Caja" (Ctrl+F).
    if (QAction* saldos = ventana.Menu("mnu_SaldosCaja"))
        QObject::connect(saldos, &QAction::triggered, &ventana, [] { pages::mnu_ConsCaja_Click(); });
    return control;
}
