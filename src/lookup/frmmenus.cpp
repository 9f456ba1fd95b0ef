/*
 * Builds popup menus from compact text descriptions and turns the entry chosen into an answer
 * string. The kind of answer and its key are stored on the QAction as dynamic properties, so a
 * single handler, Elegida, serves fixed entries and those added at run time. Emergente clears the
 * host's answer, runs the menu, lets the triggered signal reach Elegida meanwhile, and returns
 * what was stored. The two hosts share this machinery and differ in their menus and in the string
 * that receives the answer. Both are created on first access and live until LiberaMenus or the end
 * of the program.
 */
#include "lookup/frmmenus.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <memory>

namespace lookup {

namespace {

// How Elegida forms the answer: the stored key, the empty text, nothing at all, the action's data,
// or its trimmed caption. Vacia and SinRespuesta look alike after Emergente, which clears first,
// but SinRespuesta leaves the stored answer alone when the action is triggered some other way.
enum Clase { Fija = 0, Vacia = 1, SinRespuesta = 2, PorTag = 3, PorCaption = 4 };

// Names of the dynamic properties. DefineEntrada sets the key and the kind on the entries it
// makes, and Elegida reads them back.
const char* const kPropClave = "respuesta";
const char* const kPropClase = "clase";
const char* const kPropArreglo = "arreglo";
const char* const kPropMarca = "marcaAlElegir";

}  // namespace

HostMenus::HostMenus(QWidget* padre) : QWidget(padre)
{
    // An explicit hide keeps Qt from showing this widget along with a parent; it exists to own the
    // menus.
    hide();
}

// The search is recursive, so submenus are found as well as top-level menus. The first match wins,
// which makes names that differ only in case clash.
QMenu* HostMenus::Menu(const QString& nombre) const
{
    for (QMenu* m : findChildren<QMenu*>())
        if (m->objectName().compare(nombre, Qt::CaseInsensitive) == 0)
            return m;
    return nullptr;
}

QAction* HostMenus::Entrada(const QString& nombre) const
{
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName().compare(nombre, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

// Common path for entries from a description and for those added later. The object name is what
// Entrada looks up, so it should be unique within the host, ignoring case.
QAction* HostMenus::DefineEntrada(QMenu* menu, const QString& control, const QString& caption, const QString& clave,
                                  int clase)
{
    QAction* a = menu->addAction(caption);
    // AgregaElemento takes an entry's parent as the menu to extend, so the parent must be the very
    // menu that holds it.
    a->setParent(menu);
    a->setObjectName(control);
    a->setProperty(kPropClave, clave);
    a->setProperty(kPropClase, clase);
    // The lambda passes the action itself, since the slot needs its properties. Having the host as
    // context ends the connection with the host.
    connect(a, &QAction::triggered, this, [this, a] { Elegida(a); });
    return a;
}

// Entries separated by ";": "-" separator; "[Caption" ... "]" a submenu;
// "Key" or "Key:Caption" a fixed answer; "*Key" the same with a check mark
// set on every click (on at design); "=Caption" the empty answer; "!Caption"
// no answer; "#Control:Caption" an indexed entry answering its Tag;
// "$Control:Caption" one answering its trimmed caption; "@Control/Key:Caption"
// names the entry's control (an empty Key answers the empty text).
QMenu* HostMenus::DefineMenu(const QString& nombre, const QString& caption, const QString& entradas)
{
    // The host is the parent, which both owns the menu and makes it visible to findChildren in
    // Menu.
    auto* raiz = new QMenu(caption, this);
    raiz->setObjectName(nombre);
    QMenu* actual = raiz;
    int n = 0;
    for (const QString& e : entradas.split(u';', Qt::SkipEmptyParts)) {
        // Counts separators and brackets too, so automatic names follow the position in the text.
        // In MNU_EmergenteXI the submenu is "MNU_EmergenteXI_1" and "=Cancelar", the fifth piece,
        // is "MNU_EmergenteXI_5". Inserting a piece renames the automatic entries after it.
        ++n;
        const QString auto_ = nombre + u'_' + QString::number(n);
        // Splits at the first colon, so a caption may contain further ones. "Red:Nuevo PDV" gives
        // key "Red" and caption "Nuevo PDV"; "Eliminar" without a colon serves as both.
        auto partes = [](const QString& t) {
            const qsizetype dos = t.indexOf(u':');
            return dos < 0 ? std::pair{t, t} : std::pair{t.left(dos), t.mid(dos + 1)};
        };
        if (e == u"-") {
            actual->addSeparator();
        } else if (e.startsWith(u'[')) {
            actual = actual->addMenu(e.mid(1));
            actual->setObjectName(auto_);
        } else if (e == u"]") {
            // Returns to the top-level menu, not to the enclosing one, so descriptions can hold
            // submenus side by side but cannot resume a middle level.
            actual = raiz;
        } else if (e.startsWith(u'=')) {
            DefineEntrada(actual, auto_, e.mid(1), QString(), Vacia);
        } else if (e.startsWith(u'!')) {
            DefineEntrada(actual, auto_, e.mid(1), QString(), SinRespuesta);
        } else if (e.startsWith(u'#') || e.startsWith(u'$')) {
            // The suffix "(0)" marks the base element that AgregaElemento searches for.
            // "$MNU_EmergenteIII_Tecnicos:(Tecnico)" creates "MNU_EmergenteIII_Tecnicos(0)". A "#"
            // base has no data yet, so it answers the empty text until a tag is set on it.
            const auto [control, cap] = partes(e.mid(1));
            QAction* a = DefineEntrada(actual, control + QStringLiteral("(0)"), cap, QString(),
                                       e.startsWith(u'#') ? PorTag : PorCaption);
            a->setProperty(kPropArreglo, control);
        } else if (e.startsWith(u'@')) {
            // The first slash ends the control name, and a slash in the caption does no harm. In
            // "@MnuCancelar/:Cancelar" it stands at index 12, so mid(1, 11) yields "MnuCancelar",
            // and the empty key before the colon makes the entry Vacia.
            const qsizetype barra = e.indexOf(u'/');
            const auto [clave, cap] = partes(e.mid(barra + 1));
            DefineEntrada(actual, e.mid(1, barra - 1), cap, clave, clave.isEmpty() ? Vacia : Fija);
        } else if (e.startsWith(u'*')) {
            const auto [clave, cap] = partes(e.mid(1));
            QAction* a = DefineEntrada(actual, nombre + u'_' + clave, cap, clave, Fija);
            a->setCheckable(true);
            a->setChecked(true);
            a->setProperty(kPropMarca, true);
        } else {
            const auto [clave, cap] = partes(e);
            DefineEntrada(actual, nombre + u'_' + clave, cap, clave, Fija);
        }
    }
    return raiz;
}

// Adds another entry at the end of the menu holding the "(0)" element, or returns nullptr if there
// is no such element. Nothing is checked for duplicates: a second call with the same caption adds
// a second entry, and both stay while the host lives.
QAction* HostMenus::AgregaElemento(const QString& arreglo, const QString& caption, const QString& tag)
{
    QAction* base = Entrada(arreglo + QStringLiteral("(0)"));
    if (!base)
        return nullptr;
    auto* menu = qobject_cast<QMenu*>(base->parent());
    // Takes the first free index, starting at 1 because 0 is the base: the first addition becomes
    // "(1)", the next "(2)".
    int indice = 1;
    while (Entrada(arreglo + u'(' + QString::number(indice) + u')'))
        ++indice;
    // The kind is copied from the base, so the new entry answers by tag or by caption just as the
    // base does; for the caption kind the tag has no effect on the answer.
    QAction* a = DefineEntrada(menu, arreglo + u'(' + QString::number(indice) + u')', caption, QString(),
                               base->property(kPropClase).toInt());
    a->setProperty(kPropArreglo, arreglo);
    a->setData(tag);
    return a;
}

void HostMenus::Elegida(QAction* a)
{
    // Qt toggles a checkable action before it emits triggered, so a click on a ticked entry has
    // just cleared the mark. Setting it again keeps it on, and setChecked does not emit triggered,
    // so the handler is not re-entered.
    if (a->property(kPropMarca).toBool())
        a->setChecked(true);
    switch (a->property(kPropClase).toInt()) {
    case Fija: Respuesta() = a->property(kPropClave).toString(); break;
    case Vacia: Respuesta().clear(); break;
    case PorTag: Respuesta() = a->data().toString(); break;
    // text() keeps a mnemonic ampersand, which would then be part of the answer.
    case PorCaption: Respuesta() = a->text().trimmed(); break;
    default: break;
    }
}

// An unknown name returns the empty text at once, before the stored answer is cleared. Otherwise
// the call blocks until the menu closes, and a menu dismissed without a choice leaves the cleared
// answer.
QString HostMenus::Emergente(const QString& nombre, QWidget* sobre)
{
    Q_UNUSED(sobre);
    QMenu* menu = Menu(nombre);
    if (!menu)
        return QString();
    // The answer of this popup only: cleared first, set by the entry chosen.
    Respuesta().clear();
    // A replacement function has to trigger the chosen action, because its return value is not
    // used: the answer arrives through the triggered signal alone.
    if (EjecutaMenu)
        EjecutaMenu(menu);
    else
        menu->exec(QCursor::pos());
    return Respuesta();
}

void HostMenus::Salir()
{
    hide();
}

FrmMenus::FrmMenus()
{
    setObjectName(QStringLiteral("FrmMenus"));
    // The menus that the windows of this program pop up.
    DefineMenu(QStringLiteral("MNU_EMERGENTE_COMANDA_RESERVAS"), QStringLiteral("EmergenteComandaReservas"),
               QStringLiteral("@Mnu_Confirmada/Confirmada:Confirmada;@Mnu_Cancelada/Cancelada:Cancelada;"
                              "@Mnu_AsignarMesa/AsignarMesa:Asginar Mesa"));
    DefineMenu(QStringLiteral("MNU_Emergente_XV"), QStringLiteral("EmergenteXV"),
               QStringLiteral("@MNU_Emergente_XV_VerDetalle/VerDetalle:Ver Detalle;-;"
                              "@MNU_Emergente_XV_VerAsiento/VerAsiento:Ver Asiento;-;"
                              "@MNU_Emergente_XV_Cancelar/:Cancelar"));
    // The first separator and "Ver Asiento" start hidden.
    if (QMenu* m = Menu(QStringLiteral("MNU_Emergente_XV"))) {
        // The indexes follow the description above: 0 Ver Detalle, 1 separator, 2 Ver Asiento, 3
        // separator, 4 Cancelar. The separators get names here because the description cannot give
        // them one, and callers can then reach them through Entrada.
        const auto acciones = m->actions();
        acciones[1]->setObjectName(QStringLiteral("MNU_Emergente_XV_acasad"));
        acciones[1]->setVisible(false);
        acciones[2]->setVisible(false);
        acciones[3]->setObjectName(QStringLiteral("MNU_Emergente_XV_VerDetalleacasad"));
    }
    DefineMenu(QStringLiteral("MNU_EmergenteXXVIII"), QStringLiteral("EmergenteXXVIII"),
               QStringLiteral("@MNU_EmergenteXXVIICambiaImporte/CambiarImporte:Aplicar;-;"
                              "@MNU_EmergenteXXVIICancelar/:Cancelar"));
    if (QMenu* m = Menu(QStringLiteral("MNU_EmergenteXXVIII")))
        m->actions()[1]->setObjectName(QStringLiteral("MNU_EmergenteXXVII"));

    // The suite's other menus, by their answers.
    struct Def { const char* nombre; const char* caption; const char* entradas; };
    // The names are matched by spelling, ignoring case, so odd ones must stay as they are. The way
    // of cancelling also differs between menus: "=Cancelar" and "!Cancelar" give the empty text,
    // while a bare "Cancelar" answers that word.
    static const Def otros[] = {
        {"mnu_Emergente", "Emergente", "Eliminar;Ejecutar;=Cancelar"},
        {"MNU_EmergenteII", "EmergenteII", "Consultar:Consultar - Visualizar;Reimprimir;!Cancelar"},
        {"MNU_EmergenteIII", "EmergenteIII", "$MNU_EmergenteIII_Tecnicos:(Tecnico);=Cancelar"},
        {"MNU_EmergenteIV", "EmergenteIV", "EditarSolicitud;!&Cancelar"},
        {"MNU_EmergenteV", "EmergenteV",
         "Citar;seleccionar_todas;deseleccionar_todas;Editar_Postulante;EliminarResultadoBusqueda;=Cancelar"},
        {"MNU_EmergenteVI", "EmergenteVI", "*Aprobar;CitarEvaluar;AnularActual;AnularTodas;EditaFichaPostulante;!Cancelar"},
        {"MNU_EmergenteVII", "EmergenteVII",
         "PresentarAlCliente;*Contratar;AnularActual:Descartar para esta Búsqueda;"
         "AnularTodas:Descartar para Todas las Búsquedas;VerEntrevistas;VerEvaluaciones;VerEntrevistasEvaluaciones;!Cancelar"},
        {"MNU_EmergenteVIII", "EmergenteVIII", "Buscar;Abrir;=Cancelar"},
        {"MNU_EmergenteIX", "EmergenteIX", "EliminarEntrevista;EliminarEvaluacion;=Cancelar"},
        {"mnu_EmergenteX", "EmergenteX", "Eliminar;!Cancelar"},
        {"MNU_EmergenteXI", "EmergenteXI", "[Eliminar Menu;#MNU_EmergenteXIMenu:(Menu);];EliminarTodos;=Cancelar"},
        {"MNU_EmergenteXII", "EmergenteXII",
         "EditarOrden;FinalizarOrden;NuevaOrden;CargarTareasDiarias:Cargar Tarea;CambiarFechas;CambiarCronograma;"
         "CambiarOrigen;CambiarEstado;HistorialEstados;EliminarOrdenes;SeleccionarTodas;=Cancelar"},
        {"MNU_EmergenteXIII", "EmergenteXIII",
         "[Campos;#Mnu_Campo:...;];[Operadores;#MNU_Operador:...;];[Operadores Lógicos;#MNU_OperadorLogico:...;];=Cancelar"},
        {"MNU_EmergenteXIV", "EmergenteXIV",
         "Agenda;Sistema:Información del Sistema;Red:Nuevo PDV;@MNU_EmergenteXIV_TolvaneUpdate/TolvaneUpdate:Tolvane Update;"
         "Apagar;!Cancelar"},
        {"MNU_EmergenteXV", "EmergenteXV", "[Vistas;Iconos:Icono;IconosPequeños;Lista;Reporte;]"},
        {"MNU_Emergente_XVI", "EmergenteXVI",
         "Insertar;[Eliminar Ventana Personalizada;#MNU_VentanaPersonalizada:(Vacio...);];=Cancelar"},
        {"MNU_EmergenteXViIIi", "EmergenteXVIII", "EstablecerDefault;!Cancelar"},
        {"MNU_EmergenteXXV", "EmergenteXXV", "Depositar;=Cancelar"},
        {"MNU_EmergenteXXVI", "EmergenteXXVI", "Editar;Cancelar"},
        {"MNU_EmergenteXXIX", "EmergenteXXIX", "Reimprimir;EditarParte:Ver Parte de Consumo;=Cancelar"},
        {"mnu_EmergenteXXXI", "EmergenteXXXI", "!&Ver Asiento;!&Rechazar;!&Cancelar"},
        {"mnu_EmergenteXXX", "EmergenteXXX", "cambiar:Cambiar Importe;!Cancelar"},
        {"mnu_emergenteXXXII", "EmergenteXXXII", "NP_Finalizar;NP_Nueva;NP_Cancelar"},
        {"mnu_emergenteXXXIII", "EmergenteXXXIII",
         "FinalizarTarea;Insertar;Editar;CambiaTecnico;Imprimir;CargarTareasDiarias;CambiarEstado;HistorialEstados;!&Cancelar"},
        {"mnu_EmergenteXXXIV", "EmergenteXXXIV", "ArtSustituto;=Cancelar"},
        {"mnu_EmergenteXXXIIV", "EmergenteXXXIIV", "Nuevo;Edit;ConvertirTarea;=Cancelar"},
        {"mnu_EmergenteZ1", "EmergenteZ1", "MarCarSel;QuitarSel;VerComprobante;Cancelar"},
        {"mnuDrovelI", "EmergenteDrovelI", "CopiarA;Cancelar"},
        {"mnuEmergenteConcBancarias", "EmergenteConcBancarias", "Cargar;VerAsiento;Exportar;=Cancelar"},
        {"mnuTrufela", "EmergenteTrufela",
         "ImprimirComanda;Cerrar;Cobrar;Reservar;CancelarReserva;Unificar;CambiarMesa;=Cancelar"},
        {"mnu_Reparto", "EmergenteReparto", "Modificar;Anular;GenerarRM;=Cancelar"},
        {"MNU_CRM", "EmergenteCRM", "Reimpresion;=Cancelar"},
        {"MENU_EMERGENTE_CONSULTA_SALDOS", "EmergenteConsultaSaldos",
         "ACCESO_A_COMPROBANTES;MENU_EMERGENTE_CONSULTA_CTACTE;MENU_EMERGENTE_CONSULTA_CTACTERES;"
         "ACCESO_A_CHEQUES_EN_CARTERA;ACCESO_A_PAGOS_COBRANZAS;ACCESO_A_CUENTA;ACCESO_A_CRM;"
         "MENU_EMERGENTE_CONSULTA_SALDOS_EMAIL;=Cancelar"},
        {"MNU_EMERGENTE_COBRANZAS_GLOBALES", "EmergenteCobranzasGlobales",
         "INCREMENTAR_CUOTAS;CobGlobales_Anular;CobGlobales_AplicaAnteriores:Aplicar a Anteriores (CB);"
         "CobGlobales_AplicaAnterioresCBFP:Aplicar a Anteriores (CBFP);CobGlobales_ConsultaCliente;"
         "CONSULTA_PLAN_DE_PAGOS;CONSULTA_CANCELACION;!Cancelar"},
    };
    // UTF-8 decoding matters beyond the captions: "IconosPequeños" has no separate caption, so the
    // accented text is also its answer key and part of its object name.
    for (const Def& d : otros)
        DefineMenu(QString::fromUtf8(d.nombre), QString::fromUtf8(d.caption), QString::fromUtf8(d.entradas));
}

// The entries here use the "@" form, which gives them control names independent of the menu's
// name, such as "mnuAbrir" with the answer "AbrirHabitacion".
FrmMenuHotel::FrmMenuHotel()
{
    setObjectName(QStringLiteral("FrmMenuHotel"));
    DefineMenu(QStringLiteral("MnuComanda"), QStringLiteral("Comanda"),
               QStringLiteral("@mnuAbrir/AbrirHabitacion:Abrir;@mnuCambiarEstado/CambiarEstado:Cambiar Estado;"
                              "@mnuaddmodPasajeros/ModificarPasajeros:Agregar/Cambiar Pasajeros;-;"
                              "@mnuImprimirReserva/ImprimirReserva:Imprimir Reserva;-;@MnuCancelar/:Cancelar"));
}

void BorraVentanaDelPrograma::operator()(QWidget* w) const
{
    // The static pointers below are destroyed after main returns, when an application object local
    // to main no longer exists. While it does exist, as in a call to LiberaMenus, the window is
    // really deleted.
    if (QCoreApplication::instance())
        delete w;
}

namespace {
std::unique_ptr<FrmMenus, BorraVentanaDelPrograma> gMenus;
std::unique_ptr<FrmMenuHotel, BorraVentanaDelPrograma> gMenuHotel;
}  // namespace

// The first call builds widgets, so the QApplication must already exist, and like other widget
// code it belongs on the GUI thread.
FrmMenus& gFrmMenus()
{
    if (!gMenus)
        gMenus.reset(new FrmMenus);
    return *gMenus;
}

FrmMenuHotel& gFrmMenuHotel()
{
    if (!gMenuHotel)
        gMenuHotel.reset(new FrmMenuHotel);
    return *gMenuHotel;
}

// References obtained earlier from either accessor dangle after this. The next access builds a new
// host, without added elements and with visibility, enabled states and check marks back at their
// initial values.
void LiberaMenus()
{
    gMenus.reset();
    gMenuHotel.reset();
}

}  // namespace lookup
