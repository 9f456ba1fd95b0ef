/*
 * Builds the main window of the room control program and routes whatever the operator does in it.
 * Subsystems plug in as contributions that bring a panel for a tab, and as routines registered per
 * command, option, toolbar key, function key or event; menu entries, buttons and keys end up
 * running those lists. CreaVentanaControl fixes the order: construct, let the subsystems install
 * themselves, then Form_Load, which reads configuration and rights before the contributions load.
 * The flags in estado_ are shared by all of this and decide which tabs and entries the user
 * reaches. The window leaves through Salir, which contributions may refuse, or through Termina,
 * which does not ask them.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "controlwindow/frmcrtolhotel.h"


#include "database/db_dll.h"
#include "lookup/buscaregistro.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/barraestado.h"
#include "platform/ui/barraherramientas.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operador.h"
#include "platform/ui/vistagrilla.h"
#include "startup/condicioniva.h"
#include "startup/contexto.h"
#include "startup/lanzador.h"
#include "startup/memoriaform.h"
#include "startup/modglobal.h"
#include "startup/servicios.h"
#include "startup/servidor.h"
#include "startup/ventanas.h"
#include "vouchers/grillas.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace controlwindow {

using platform::lib::FuncionesGenerales;
using platform::ui::BarraHerramientas;
using platform::ui::FuncionesFormulario;
using platform::ui::Grilla;
using startup::ctx;

namespace {

// A state's colour as stored (0x00BBGGRR) behind black text.
QString ColorFondo(quint32 bgr)
{
    return QStringLiteral("background-color: %1; color: black;").arg(platform::ui::ColorVB(bgr).name());
}

// The object name is more than a label for debugging: later code fetches some of these buttons by
// it, such as "CmdConfig" in AplicaDerechos or "cmdOjito" in Form_KeyDown. Renaming a button means
// changing those lookups too.
QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    return b;
}

QGroupBox* Marco(QWidget* padre, const char* nombre, const QString& titulo = QString())
{
    auto* g = new QGroupBox(titulo, padre);
    g->setObjectName(QString::fromLatin1(nombre));
    return g;
}

QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QString::fromLatin1(nombre));
    return l;
}

// A legend of room states: its slots wrap over two rows and their captions
// over two lines, so the window fits a 1280-pixel screen.
void Leyenda(QWidget* marco, const char* nombre, std::array<QLabel*, kSlotsLeyenda>& etiquetas)
{
    // With 11 slots kPorFila is (11 + 1) / 2 = 6, so row 0 holds slots 0 to 5 and row 1 holds 6 to
    // 10. Slot 7, for instance, lands on row 7 / 6 = 1, column 7 % 6 = 1.
    auto* grilla = new QGridLayout(marco);
    grilla->setSpacing(3);
    constexpr int kPorFila = (kSlotsLeyenda + 1) / 2;
    for (int i = 0; i < kSlotsLeyenda; ++i) {
        auto* l = Etiqueta(marco, nombre, QString());
        l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The labels of one legend share a single object name, so this property is what tells one
        // slot from another.
        l->setProperty("Index", i);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        // Slots start hidden and LlenaLeyendas shows the ones that have a configured state.
        l->hide();
        etiquetas[static_cast<size_t>(i)] = l;
        grilla->addWidget(l, i / kPorFila, i % kPorFila);
    }
    // The column after the last label takes the spare width, which keeps the labels packed to the
    // left.
    grilla->setColumnStretch(kPorFila, 1);
}

// The suite's code of a function key, 0 for any other key.
int CodigoTeclaFuncion(int qtKey)
{
    // Qt numbers F1 to F12 consecutively, so the distance from F1 carries over: Key_F5 gives
    // vbKeyF1 + 4. The 0 for other keys is what eventFilter tests before it calls Form_KeyDown.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return platform::ui::vbKeyF1 + (qtKey - Qt::Key_F1);
    return 0;
}

}  // namespace

// The caller receives a window without a parent and is responsible for it. The installer runs
// before Form_Load because the loading fires Suceso::Inicio and calls Carga on the contributions;
// a routine registered later would miss both. An empty installer is accepted.
FrmCrtolHotel* CreaVentanaControl(const std::function<void(FrmCrtolHotel&)>& instala)
{
    auto* w = new FrmCrtolHotel;
    if (instala)
        instala(*w);
    w->Form_Load();
    return w;
}

FrmCrtolHotel::FrmCrtolHotel(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmCrtolHotel"));
    setWindowTitle(QStringLiteral("Control de Habitaciones"));
    resize(1100, 760);
    // MenuExes and FinPrograma are replaceable hooks with these defaults, and their callers test
    // them first, so an emptied hook turns the action into nothing. The task number that
    // ModGlobal::MenuExes hands back is dropped here.
    MenuExes = [](const QString& exe, const QString& parametro) {
        qint64 tarea = 0;
        ModGlobal::MenuExes(exe, parametro, tarea);
    };
    // Ends the event loop with code 0; it does not itself destroy the window.
    FinPrograma = [] { QCoreApplication::exit(0); };

    sbStatusBar_ = new platform::ui::BarraEstado(this);
    sbStatusBar_->setObjectName(QStringLiteral("sbStatusBar"));
    sbStatusBar_->AgregaPanel(QStringLiteral("MENSAJE"), 1);
    for (const char* p : {"SERVER", "USUARIO", "BASEDEDATOS", "CAJA", "VERSION"})
        sbStatusBar_->AgregaPanel(QString::fromLatin1(p));
    setStatusBar(sbStatusBar_);

    // The hidden toolbar "Cambiar usuario".
    tbarImp_ = new QToolBar(this);
    tbarImp_->setObjectName(QStringLiteral("TbarImp"));
    // DatosUsuario reaches this action as the first one of the toolbar, so another action must not
    // be placed before it.
    auto* cambiar = tbarImp_->addAction(QStringLiteral("Cambiar usuario"));
    cambiar->setObjectName(QStringLiteral("TbarImpUsuario"));
    addToolBar(tbarImp_);
    tbarImp_->hide();

    // Menus and tabs must both exist before the lines below: the two combo boxes are created by
    // ArmaPestanas, and the application-wide filter reads menus_ and the combos as soon as an
    // event arrives.
    ArmaMenus();
    ArmaPestanas();
    // The lists the loading fills from the database keep no value between runs.
    for (QComboBox* c : {cboUNegocio_, cboCaja_})
        c->setProperty(ModGlobal::kSinMemoria, true);
    qApp->installEventFilter(this);
}

FrmCrtolHotel::~FrmCrtolHotel()
{
    // Emitted from the destructor body, while the members and child widgets still exist, so a
    // listener can still let go of what it took from the window. The filter is removed here for
    // the same reason: eventFilter must not run once the members it reads are being destroyed.
    emit Cerrando();
    qApp->removeEventFilter(this);
}

// --- construction ------------------------------------------------------------------

QAction* FrmCrtolHotel::Menu(const char* nombre) const { return findChild<QAction*>(QString::fromLatin1(nombre)); }

// How many routines a command would run; 0 also for Comando::Cantidad, the value that stands for
// no command.
std::size_t FrmCrtolHotel::Rutinas(Comando comando) const
{
    const auto i = static_cast<size_t>(comando);
    return i < kComandos ? acciones_[i].size() : 0;
}

// Answers Comando::Cantidad for a null entry and for entries that were never tied to a command,
// such as "mnu_Mesas", so callers must test for it before using the result as an index.
Comando FrmCrtolHotel::ComandoDe(const QAction* entrada) const
{
    for (size_t i = 0; i < kComandos; ++i)
        if (entrada && menus_[i] == entrada)
            return static_cast<Comando>(i);
    return Comando::Cantidad;
}

void FrmCrtolHotel::ArmaMenus()
{
    // Builds one menu entry. With a command, the entry is stored in menus_ and its trigger goes to
    // Despacha, which makes Habilita, Ejecuta and TeclaDeMenu work on it. Without one, the entry
    // is only returned and the caller connects it, as for "mnu_Mesas"; those entries stay outside
    // the command tables.
    auto accion = [this](QMenu* m, const char* nombre, const QString& texto, const QKeySequence& atajo = {},
                         Comando comando = Comando::Cantidad) {
        QAction* a = m->addAction(texto);
        a->setObjectName(QString::fromLatin1(nombre));
        if (!atajo.isEmpty())
            a->setShortcut(atajo);
        if (comando != Comando::Cantidad) {
            menus_[static_cast<size_t>(comando)] = a;
            connect(a, &QAction::triggered, this, [this, comando] { Despacha(comando); });
        }
        return a;
    };
    // Alt+O and Alt+L reach the menu bar from the keyboard.
    QMenu* op = menuBar()->addMenu(QStringLiteral("&Operaciones [Alt]"));
    op->setObjectName(QStringLiteral("mnu_Operaciones"));
    // Some of these shortcuts are also editing keys of text boxes, such as Ctrl+A and Ctrl+C. They
    // work while a box has the focus because eventFilter gives the menu precedence.
    accion(op, "mnu_Ticket", QStringLiteral("Comprobante Ticket"), QKeySequence(QStringLiteral("Ctrl+A")), Comando::Ticket);
    accion(op, "mnu_TicketFactura", QStringLiteral("Comprobante Ticket - Factura"), QKeySequence(QStringLiteral("Ctrl+B")), Comando::TicketFactura);
    accion(op, "mnu_FacturaProforma", QStringLiteral("Comprobante Factura Proforma"), QKeySequence(QStringLiteral("Ctrl+C")), Comando::FacturaProforma);
    accion(op, "mnu_BuscarCliente", QStringLiteral("Buscar Cliente"), QKeySequence(QStringLiteral("Ctrl+D")), Comando::BuscarCliente);
    accion(op, "mnu_AltaClientes", QStringLiteral("Alta de Clientes"), QKeySequence(QStringLiteral("Ctrl+G")), Comando::AltaClientes);
    accion(op, "mnu_ClienteEventual", QStringLiteral("Cliente Eventual"), QKeySequence(QStringLiteral("Ctrl+I")), Comando::ClienteEventual);
    accion(op, "mnu_MovimientosCaja", QStringLiteral("Movimientos de Caja (Egresos/Ingresos)"),
           QKeySequence(QStringLiteral("Ctrl+E")), Comando::MovimientosCaja);
    accion(op, "mnu_SaldosCaja", QStringLiteral("Consulta de Saldos de Caja"), QKeySequence(QStringLiteral("Ctrl+F")), Comando::SaldosCaja);
    accion(op, "mnu_AbrirCajon", QStringLiteral("Abrir Cajon"), {}, Comando::AbrirCajon);
    accion(op, "mnu_CierresCaja", QStringLiteral("Cierres de Caja y Turnos"), QKeySequence(QStringLiteral("Ctrl+X")), Comando::CierresCaja);

    QMenu* cfg = menuBar()->addMenu(QStringLiteral("Configuracion"));
    cfg->setObjectName(QStringLiteral("mnu_Configuracion"));
    accion(cfg, "mnu_Cuadro", QStringLiteral("Cuadro de Habitaciones"), {}, Comando::Cuadro);
    // The window is itself the first subscriber of this command. Since it registers in the
    // constructor, the tab change comes before the routines that subsystems add later.
    Registra(Comando::Cuadro, [this] { SeleccionaPestana(TabCuadro); });
    connect(accion(cfg, "mnu_Mesas", QStringLiteral("Habitaciones")), &QAction::triggered, this,
            [this] { SeleccionaPestana(TabHabitacion); });
    connect(accion(cfg, "mnu_Informes", QStringLiteral("Informes Diario")), &QAction::triggered, this,
            [this] { SeleccionaPestana(TabInformes); });
    connect(accion(cfg, "mnu_Cfg", QStringLiteral("Configuración")), &QAction::triggered, this,
            [this] { SeleccionaPestana(TabConfiguracion); });
    accion(cfg, "mnu_CfgSalon", QStringLiteral("Configuración del Salón"), {}, Comando::ConfiguracionSalon);
    Registra(Comando::ConfiguracionSalon, [this] { SeleccionaPestana(TabConfLugar); });
    connect(accion(cfg, "mnu_Unegocio", QStringLiteral("U. Negocio y Caja")), &QAction::triggered, this,
            &FrmCrtolHotel::mnu_Unegocio_Click);
    connect(accion(cfg, "mnu_CtrolCptes", QStringLiteral("Control de Comprobantes")), &QAction::triggered, this,
            [this] { SeleccionaPestana(TabControl); });

    // This entry sits on the menu bar itself and not in a menu, so the helper above, which needs a
    // QMenu, cannot build it. Its place in menus_ and its connection are therefore made by hand,
    // with the same effect.
    QAction* salir = menuBar()->addAction(QStringLiteral("Sa&lir"));
    salir->setObjectName(QStringLiteral("mnu_Salir"));
    menus_[static_cast<size_t>(Comando::Salir)] = salir;
    connect(salir, &QAction::triggered, this, [this] { Despacha(Comando::Salir); });
    Registra(Comando::Salir, [this] { Salir(); });
}

// Creates the button and ties it to its command, so a click runs the registered routines and
// Habilita can switch it on and off.
QPushButton* FrmCrtolHotel::BotonComando(QWidget* padre, const char* nombre, const QString& texto, Comando comando)
{
    QPushButton* b = Boton(padre, nombre, texto);
    Asocia(comando, b);
    return b;
}

// Every box made here has the same object name, so findChild cannot tell them apart. The data
// field given to txtfields_ is the key used later, as in txtfields_.Caja("FHOPERATIVA"), and has
// to differ from box to box.
QLineEdit* FrmCrtolHotel::Caja(QWidget* padre, const QString& dataField, const QString& tag)
{
    auto* c = new QLineEdit(padre);
    c->setObjectName(QStringLiteral("txtfields"));
    txtfields_.Agrega(c, dataField, tag);
    return c;
}

void FrmCrtolHotel::ArmaPestanas()
{
    // The order of the addTab calls is the numbering of the tabs. It has to agree with the Tab
    // constants, because setCurrentIndex, setTabEnabled and slots_ use those constants as indexes.
    ssTab1_ = new QTabWidget(this);
    ssTab1_->setObjectName(QStringLiteral("SSTab1"));
    // txtfields(0) is the operating date: it is built first.
    ssTab1_->addTab(ArmaCuadro(), QStringLiteral("Cuadro de Habitaciones"));
    ssTab1_->addTab(ArmaHabitacion(), QStringLiteral("Habitacion"));
    ssTab1_->addTab(ArmaInformes(), QStringLiteral("Informes"));
    ssTab1_->addTab(ArmaConfiguracion(), QStringLiteral("Configuracion"));
    ssTab1_->addTab(ArmaConfLugar(), QStringLiteral("Conf.Lugar"));
    ssTab1_->addTab(ArmaConfCaja(), QStringLiteral("Conf. Caja"));
    ssTab1_->addTab(ArmaControl(), QStringLiteral("Control"));
    ssTab1_->addTab(ArmaReservas(), QStringLiteral("Reservas"));
    setCentralWidget(ssTab1_);
    // Connected after the tabs are in place: adding the first tab already changes the current
    // index, and that change should not run the handler during construction.
    connect(ssTab1_, &QTabWidget::currentChanged, this, &FrmCrtolHotel::SSTab1_Click);
    // Until a subsystem plugs in, an empty slot takes the room its panel will take.
    for (size_t i = 0; i < slots_.size(); ++i) {
        // Relies on each builder above having set its own entry of slots_; a new tab whose builder
        // forgets it would leave a null layout here. SetPanel deletes the placeholder when the
        // first panel arrives.
        auto* vacio = new QWidget;
        vacio->setObjectName(QStringLiteral("SinPanel"));
        vacio->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        slots_[i]->addWidget(vacio);
        vacios_[i] = vacio;
    }
}

QWidget* FrmCrtolHotel::ArmaCuadro()
{
    auto* pagina = new QWidget;
    auto* raiz = new QVBoxLayout(pagina);
    auto* frmParam = Marco(pagina, "FrmParam");
    auto* v = new QVBoxLayout(frmParam);

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(Etiqueta(frmParam, "LblTit8", QStringLiteral("Fecha Operativa")));
    QLineEdit* fecha = Caja(frmParam, QStringLiteral("FHOPERATIVA"), QStringLiteral("FECHA"));
    fecha->setMaxLength(10);
    // The sample text has eleven characters, one more than the ten a date may hold, plus 12 pixels
    // for the frame, so a full date shows without scrolling.
    fecha->setFixedWidth(fecha->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    arriba->addWidget(fecha);
    auto* ayuda = Marco(frmParam, "Frame1", QStringLiteral("Ayuda"));
    ayuda->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    Leyenda(ayuda, "labelEstadoHab", labelEstadoHab_);
    arriba->addWidget(ayuda, 1);
    v->addLayout(arriba);

    // The slot is an empty layout that grows with the window. Agrega puts the panels of this tab
    // into it.
    slots_[TabCuadro] = new QVBoxLayout;
    v->addLayout(slots_[TabCuadro], 1);

    auto* abajo = new QHBoxLayout;
    abajo->addWidget(BotonComando(frmParam, "CmdCierreTurno", QStringLiteral("Cierre de Turno"), Comando::CierreTurno));
    abajo->addWidget(BotonComando(frmParam, "CmdIngresoEgreso", QStringLiteral("Egresos / Ingresos"), Comando::IngresoEgreso));
    abajo->addWidget(BotonComando(frmParam, "CmdReserva", QStringLiteral("&Reservas"), Comando::Reserva));
    auto* salir = Boton(frmParam, "cmdSalir", QStringLiteral("CERRAR SISTEMA"));
    // The button is built and connected but starts hidden; whoever shows it gets the same exit
    // path as the menu entry, including the questions to the contributions.
    salir->hide();
    connect(salir, &QPushButton::clicked, this, &FrmCrtolHotel::Salir);
    abajo->addWidget(salir);
    abajo->addStretch();
    v->addLayout(abajo);

    raiz->addWidget(frmParam);
    lblInfo_ = Etiqueta(pagina, "lblInfo", QString());
    raiz->addWidget(lblInfo_);
    return pagina;
}

// The account tab: the room account's panel (its header, line grid,
// buttons and touch panel) and the account toolbar, whose keys the window
// dispatches.
QWidget* FrmCrtolHotel::ArmaHabitacion()
{
    auto* pagina = new QWidget;
    auto* raiz = new QVBoxLayout(pagina);
    slots_[TabHabitacion] = new QVBoxLayout;
    raiz->addLayout(slots_[TabHabitacion], 1);
    // The toolbar is hidden and in no layout, yet it is in use: it holds the enabled state of the
    // account keys, and Form_KeyDown passes the keyboard through it. Removing it would take those
    // away.
    utilBel1_ = new BarraHerramientas(BarraHerramientas::Comandos(), pagina);
    utilBel1_->setObjectName(QStringLiteral("UtilBel1"));
    utilBel1_->hide();
    connect(utilBel1_, &BarraHerramientas::clicked, this, [this](const QString& key) {
        DespachaBarra(key);
    });
    return pagina;
}

QWidget* FrmCrtolHotel::ArmaInformes()
{
    auto* pagina = new QWidget;
    auto* raiz = new QVBoxLayout(pagina);
    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(QStringLiteral(" Saldos de Caja"), pagina));
    fila->addWidget(new QLabel(QStringLiteral("Desde"), pagina));
    // The trailing "c" keeps these two date fields apart from Fecha_DESDE and Fecha_HASTA of the
    // Control tab, since the boxes of all the tabs live in the one collection txtfields_.
    fila->addWidget(Caja(pagina, QStringLiteral("Fecha_DESDEc"), QStringLiteral("FECHA")));
    fila->addWidget(new QLabel(QStringLiteral("Hasta"), pagina));
    fila->addWidget(Caja(pagina, QStringLiteral("Fecha_HASTAc"), QStringLiteral("FECHA")));
    // Kept in a member because AplicaDerechos disables it and changes its caption when the
    // database login is not an administrator.
    cmdCargarInformes_ = BotonComando(pagina, "CmdCargar", QStringLiteral("&Cargar"), Comando::CargarInformes);
    fila->addWidget(cmdCargarInformes_);
    chkImprimirFiscal_ = new QCheckBox(QStringLiteral("&Imprimir en Controlador Fiscal"), pagina);
    chkImprimirFiscal_->setObjectName(QStringLiteral("ChkImprimirFiscal"));
    Asocia(Opcion::ImprimirFiscal, chkImprimirFiscal_);
    fila->addWidget(chkImprimirFiscal_);
    fila->addStretch();
    raiz->addLayout(fila);
    slots_[TabInformes] = new QVBoxLayout;
    raiz->addLayout(slots_[TabInformes], 1);
    return pagina;
}

QWidget* FrmCrtolHotel::ArmaConfiguracion()
{
    auto* pagina = new QWidget;
    auto* raiz = new QHBoxLayout(pagina);
    auto* botones = new QVBoxLayout;
    // One row per button: object name, caption, program and its parameter. Adding an editor to the
    // tab takes just another row.
    struct Lanzador { const char* nombre; const char* texto; const char* exe; const char* parametro; };
    static const Lanzador lanzadores[] = {
        {"cmdAltaHabitaciones", "Actualizacion de Habitaciones", kEditorHabitaciones, ""},
        {"CmdArticulos", "Actualizacion de Articulos y precios", kEditorArticulos, "1"},
        {"cmdHuesped", "Actulizacion de Huespedes", kEditorHuespedes, ""},
        {"CmdTemporadas", "Gestion de Temporadas", kEditorTemporadas, ""},
    };
    for (const auto& l : lanzadores) {
        auto* b = Boton(pagina, l.nombre, QString::fromUtf8(l.texto));
        // The row is captured by copy; its pointers lead to string constants, so they stay valid
        // for as long as the button can be clicked. The user's right is checked at the click, in
        // LanzaEditor.
        connect(b, &QPushButton::clicked, this, [this, l] { LanzaEditor(l.exe, QString::fromLatin1(l.parametro)); });
        botones->addWidget(b);
    }
    // The customers editor: the same command as the menu "Alta de Clientes".
    auto* clientes = Boton(pagina, "Cmdclientes", QStringLiteral("Actualización Clientes"));
    // Going through Ejecuta means the button follows the state of the menu entry: while "Alta de
    // Clientes" is disabled, the click does nothing.
    connect(clientes, &QPushButton::clicked, this, [this] { Ejecuta(Comando::AltaClientes); });
    botones->addWidget(clientes);
    // The configuration window comes and goes around the window's own
    // reading of the configuration.
    auto* config = Boton(pagina, "CmdConfig", QStringLiteral("Ir a Configuracion General"));
    // Entered in the table by hand instead of through Asocia, which would also connect the click
    // to Despacha. CmdConfig_Click dispatches the command itself, so the routines would then run
    // twice. The table entry is still needed for Habilita and Ejecuta to find the button.
    botones_[static_cast<size_t>(Comando::ConfiguracionGeneral)] = config;
    connect(config, &QPushButton::clicked, this, &FrmCrtolHotel::CmdConfig_Click);
    botones->addWidget(config);
    botones->addStretch();
    raiz->addLayout(botones);

    // Creates a grid and the view that shows it. The grid belongs to the window and the view to
    // its frame; both carry the same object name, so a lookup by name must also give the type. The
    // grid is handed back through the reference and the view as the result.
    auto grillaSoloConsulta = [&](const char* nombre, const QString& titulo, Grilla*& grilla) -> platform::ui::VistaGrilla* {
        auto* marco = Marco(pagina, "", titulo);
        auto* v = new QVBoxLayout(marco);
        grilla = new Grilla(1, 2, this);
        grilla->setObjectName(QString::fromLatin1(nombre));
        auto* vista = new platform::ui::VistaGrilla(grilla, marco);
        vista->setObjectName(QString::fromLatin1(nombre));
        vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
        vista->SetTitulosEnteros(true);
        v->addWidget(vista);
        raiz->addWidget(marco, 1);
        return vista;
    };
    // Of the two views, this one is kept, because InicializaGridCfg measures it to size the
    // columns.
    vistaGrilla11_ = grillaSoloConsulta("MSFlexGrid11", QStringLiteral("Pantalla Grafica (solo consulta)"), msFlexGrid11_);
    grillaSoloConsulta("MSFlexGrid33", QStringLiteral("Sectores habilitados (solo consulta)"), msFlexGrid33_);
    slots_[TabConfiguracion] = new QVBoxLayout;
    raiz->addLayout(slots_[TabConfiguracion]);
    return pagina;
}

QWidget* FrmCrtolHotel::ArmaConfLugar()
{
    auto* pagina = new QWidget;
    auto* raiz = new QVBoxLayout(pagina);
    auto* marco = Marco(pagina, "FrmCfgSalon");
    auto* v = new QVBoxLayout(marco);
    slots_[TabConfLugar] = new QVBoxLayout;
    v->addLayout(slots_[TabConfLugar], 1);
    raiz->addWidget(marco);
    return pagina;
}

QWidget* FrmCrtolHotel::ArmaConfCaja()
{
    auto* pagina = new QWidget;
    auto* raiz = new QVBoxLayout(pagina);
    auto* marco = Marco(pagina, "FrmChange");
    auto* g = new QGridLayout(marco);
    // The weights 1 above and 2 below leave the fields about a third of the way down the spare
    // height; the outer columns, with equal weights, centre them.
    g->setRowStretch(0, 1);
    g->addWidget(new QLabel(QStringLiteral("Unidad de Negocio"), marco), 1, 1);
    cboUNegocio_ = new QComboBox(marco);
    cboUNegocio_->setObjectName(QStringLiteral("cboUNegocio"));
    cboUNegocio_->setMinimumWidth(270);
    g->addWidget(cboUNegocio_, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Caja a Utilizar"), marco), 2, 1);
    cboCaja_ = new QComboBox(marco);
    cboCaja_->setObjectName(QStringLiteral("cboCaja"));
    g->addWidget(cboCaja_, 2, 2);
    auto* aplicar = Boton(marco, "CmdSiguiente", QStringLiteral("&Aplicar >>>"));
    g->addWidget(aplicar, 1, 3, 2, 1);
    g->setRowStretch(3, 2);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(4, 1);
    raiz->addWidget(marco);
    // activated fires when the operator picks an item, not when code sets the index, so
    // CargarUnidadesNegocio does not load the registers twice. The true asks for all registers of
    // the chosen unit, also for a user who is not a central administrator; until the pick, that
    // user's list holds the current register alone.
    connect(cboUNegocio_, &QComboBox::activated, this, [this] { CargarCajas(true); });
    cboUNegocio_->installEventFilter(this);
    connect(aplicar, &QPushButton::clicked, this, &FrmCrtolHotel::CmdSiguiente_Click);
    slots_[TabConfCaja] = new QVBoxLayout;
    raiz->addLayout(slots_[TabConfCaja]);
    return pagina;
}

QWidget* FrmCrtolHotel::ArmaControl()
{
    auto* pagina = new QWidget;
    auto* raiz = new QVBoxLayout(pagina);
    auto* enc = Marco(pagina, "frmEncabezado");
    auto* g = new QGridLayout(enc);
    struct Filtro { const char* titulo; const char* campo; const char* tag; };
    // The order of the rows decides the place of each filter on the tab and pairs it with its
    // length in the array below.
    static const Filtro filtros[] = {
        {"Fecha.......:", "Fecha_DESDE", "FECHA"},       {"Hasta:", "Fecha_HASTA", "FECHA"},
        {"Cuenta......:", "CUENTA_Desde", "Ma_cuentas"}, {"Hasta:", "CUENTA_hasta", "Ma_cuentas"},
        {"Nombre.....:", "Descripcion", "Ma_cuentas"},   {"TC.............:", "tc_origen", "vt_ta_cpte"},
        {"Cpte.....:", "suc_origen", ""},                {"", "numero_origen", ""},
        {"", "letra_origen", ""},                        {"Usuario.....:", "Usuario", "ta_usuarios"},
        {"MESA.:", "MESAx", ""},                         {"MOZO.:", "MOZOx", "V_TA_VENDEDORES"},
    };
    // Runs parallel to the filters and needs one number for each of the twelve. A 0 sets no limit,
    // which here applies to MESAx.
    static const int largos[] = {10, 10, 15, 15, 50, 15, 15, 15, 15, 50, 0, 4};
    int i = 0;
    for (const auto& f : filtros) {
        // Four label and box pairs per row. Filter 5, "tc_origen", goes to row 5 / 4 = 1 with its
        // label in column 2 and its box in column 3. The twelve filters fill rows 0 to 2, so the
        // check boxes and buttons can take row 3; a thirteenth filter would collide with them.
        g->addWidget(new QLabel(QString::fromUtf8(f.titulo), enc), i / 4, (i % 4) * 2);
        QLineEdit* caja = Caja(enc, QString::fromLatin1(f.campo), QString::fromLatin1(f.tag));
        if (largos[i] > 0)
            caja->setMaxLength(largos[i]);
        g->addWidget(caja, i / 4, (i % 4) * 2 + 1);
        ++i;
    }
    auto* marcas = new QHBoxLayout;
    chkEncolumnar_ = new QCheckBox(QStringLiteral("&Mostrar Aplicación"), enc);
    chkEncolumnar_->setObjectName(QStringLiteral("ChkEncolumnar"));
    Asocia(Opcion::Encolumnar, chkEncolumnar_);
    marcas->addWidget(chkEncolumnar_);
    chkDetalle_ = new QCheckBox(QStringLiteral("Con &Detalles"), enc);
    chkDetalle_->setObjectName(QStringLiteral("ChkDetalle"));
    Asocia(Opcion::Detalle, chkDetalle_);
    marcas->addWidget(chkDetalle_);
    chkVerTodas_ = new QCheckBox(QStringLiteral("Ver todas las U.Negocios"), enc);
    chkVerTodas_->setObjectName(QStringLiteral("ChkVerTodasUNegocio"));
    Asocia(Opcion::VerTodasUNegocio, chkVerTodas_);
    marcas->addWidget(chkVerTodas_);
    g->addLayout(marcas, 3, 0, 1, 4);
    // Form_KeyDown clicks these two buttons by name for F5 and F9, so keys and mouse share one
    // path and a disabled button blocks both.
    auto* consultar = BotonComando(enc, "cmdOjito", QStringLiteral("[F5] Consultar"), Comando::ConsultarControl);
    auto* cargar = BotonComando(enc, "CmdActualizar", QStringLiteral("[F9] Cargar"), Comando::CargarControl);
    g->addWidget(consultar, 3, 4, 1, 2);
    g->addWidget(cargar, 3, 6, 1, 2);
    raiz->addWidget(enc);
    slots_[TabControl] = new QVBoxLayout;
    raiz->addLayout(slots_[TabControl], 1);
    return pagina;
}

QWidget* FrmCrtolHotel::ArmaReservas()
{
    auto* pagina = new QWidget;
    auto* raiz = new QVBoxLayout(pagina);
    auto* marco = Marco(pagina, "frameReservas");
    auto* v = new QVBoxLayout(marco);
    slots_[TabReservas] = new QVBoxLayout;
    v->addLayout(slots_[TabReservas], 1);
    raiz->addWidget(marco, 1);

    auto* colores = Marco(pagina, "frmColores");
    colores->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The second copy of the legend on the board tab; LlenaLeyendas fills both from the same list.
    Leyenda(colores, "labelColor", labelColor_);
    raiz->addWidget(colores);
    return pagina;
}

void FrmCrtolHotel::SetPanel(int tab, QWidget* panel)
{
    // An index out of range leaves the panel untouched and still in the caller's hands.
    if (tab < 0 || tab >= CantidadPestanas)
        return;
    // Replaces the panel and destroys the one that was there, so no pointer to the old one may be
    // kept. Panels that Agrega stacked below the first are not affected.
    if (QWidget* previo = paneles_[static_cast<size_t>(tab)])
        delete previo;
    // Destroying the placeholder also takes it out of the layout. On later calls the pointer is
    // already null and the delete does nothing. A null panel therefore leaves the slot empty, as
    // the placeholder does not come back.
    delete vacios_[static_cast<size_t>(tab)];
    vacios_[static_cast<size_t>(tab)] = nullptr;
    paneles_[static_cast<size_t>(tab)] = panel;
    if (panel)
        slots_[static_cast<size_t>(tab)]->addWidget(panel);
}

// --- contributions -----------------------------------------------------------------

void FrmCrtolHotel::Agrega(std::unique_ptr<ContribucionPestana> pestana)
{
    // Takes ownership of the contribution. A null one is ignored, and one that names a tab out of
    // range is destroyed on return without being installed.
    if (!pestana)
        return;
    const int tab = pestana->Lugar();
    if (tab < 0 || tab >= CantidadPestanas)
        return;
    // The first panel takes the tab's slot; the next ones stack below it.
    if (QWidget* panel = pestana->Panel()) {
        if (!paneles_[static_cast<size_t>(tab)])
            SetPanel(tab, panel);
        else
            slots_[static_cast<size_t>(tab)]->addWidget(panel);
    }
    // A contribution without a panel is kept as well and still takes part in loading, keys and
    // exit. The order of arrival is the order in which Carga, Tecla, PermiteSalir and the other
    // calls go round. Adding one after the window has loaded does not load it.
    contribuciones_.push_back(std::move(pestana));
}

// Empty functions are turned away here because the dispatchers call each entry without testing it,
// and calling an empty std::function throws. The other Registra methods keep the same rule.
void FrmCrtolHotel::Registra(Suceso suceso, std::function<void()> accion)
{
    const auto i = static_cast<size_t>(suceso);
    if (i < accionesSuceso_.size() && accion)
        accionesSuceso_[i].push_back(std::move(accion));
}

void FrmCrtolHotel::Registra(Opcion opcion, std::function<void()> accion)
{
    const auto i = static_cast<size_t>(opcion);
    if (i < kOpciones && accion)
        accionesOpcion_[i].push_back(std::move(accion));
}

// toggled also fires when code changes the tick, so Marca, or the reset in SSTab1_Click, runs the
// option's routines too, provided the value really changes.
void FrmCrtolHotel::Asocia(Opcion opcion, QCheckBox* caja)
{
    const auto i = static_cast<size_t>(opcion);
    if (i >= kOpciones || !caja)
        return;
    opciones_[i] = caja;
    connect(caja, &QCheckBox::toggled, this, [this, opcion] { DespachaOpcion(opcion); });
}

// Works on a copy of the list, so a routine may register another one without upsetting the loop.
// There is no range check: the caller is the connection made in Asocia, which has already checked
// the option.
void FrmCrtolHotel::DespachaOpcion(Opcion opcion)
{
    const auto acciones = accionesOpcion_[static_cast<size_t>(opcion)];
    for (const auto& a : acciones)
        a();
}

// The table holds one button per command. A second button for the same command would still
// dispatch it, but Habilita, Habilitado and Ejecuta would see the last one alone.
void FrmCrtolHotel::Asocia(Comando comando, QAbstractButton* boton)
{
    const auto i = static_cast<size_t>(comando);
    if (i >= kComandos || !boton)
        return;
    botones_[i] = boton;
    connect(boton, &QAbstractButton::clicked, this, [this, comando] { Despacha(comando); });
}

// Runs the routines of an event in the order they were registered, from a copy of the list, so
// that those added meanwhile wait for the next time.
void FrmCrtolHotel::DespachaSuceso(Suceso suceso)
{
    const auto i = static_cast<size_t>(suceso);
    if (i >= accionesSuceso_.size())
        return;
    const auto acciones = accionesSuceso_[i];
    for (const auto& a : acciones)
        a();
}

// Must be called before Form_Load, which is where the printer is questioned. Each function in it
// may be left empty; Carga tests them one by one.
void FrmCrtolHotel::EstableceImpresoraFiscal(ImpresoraFiscalEstacion impresora) { impresoraFiscal_ = std::move(impresora); }

void FrmCrtolHotel::EstableceValidacion(std::function<bool(QLineEdit*)> validacion) { validacion_ = std::move(validacion); }

// False has three causes: no box carries that field, no validation was set, or the validation
// rejected the content. A caller cannot tell them apart by the result.
bool FrmCrtolHotel::ValidaCampo(const QString& dataField)
{
    QLineEdit* caja = txtfields_.Caja(dataField);
    return caja && validacion_ && validacion_(caja);
}

// Any value other than Pantalla gives the sectors grid. Both grids exist from construction, so the
// reference is valid for the life of the window.
Grilla& FrmCrtolHotel::GrillaCfg(GrillaConfiguracion grilla)
{
    return grilla == GrillaConfiguracion::Pantalla ? *msFlexGrid11_ : *msFlexGrid33_;
}

void FrmCrtolHotel::Informa(const QString& texto) { lblInfo_->setText(texto); }

void FrmCrtolHotel::Avisa(const QString& texto) { sbStatusBar_->SetTextoPanel(QStringLiteral("MENSAJE"), texto); }

// The two read-only configuration grids, empty: the top-sales articles and
// the salon sectors.
void FrmCrtolHotel::InicializaGridCfg()
{
    // Column widths are in units of 1440 to the inch, so pixels are multiplied by 1440 and divided
    // by the screen's dots per inch: at 96 dpi, 100 pixels become 1500. The qMax avoids a division
    // by zero.
    const int anchoCodigo = QFontMetrics(font()).horizontalAdvance(QString(25, u'X')) * 1440 / qMax(1, logicalDpiX());
    // Empties the grid down to a header and one blank row. Both lists must have four entries, one
    // for each column.
    auto prepara = [](Grilla& g, const QStringList& titulos, const QList<int>& anchos) {
        g.Clear();
        g.SetFixedCols(0);
        g.SetCols(4);
        g.SetRows(2);
        for (int c = 0; c < 4; ++c) {
            g.SetTextMatrix(0, c, titulos[c]);
            g.SetColWidth(c, anchos[c]);
        }
    };
    // The grid's width; before the tab was ever shown, the half of the
    // window it takes.
    const int pixeles = vistaGrilla11_->isVisible() ? vistaGrilla11_->width() : (width() - 260) / 2;
    // For a hidden tab in a window 1100 pixels wide, the estimate is (1100 - 260) / 2 = 420
    // pixels, or 6300 units at 96 dpi. From that come 500 for the position, the code column and
    // another 500 of margin; the description gets the rest, but never less than 500. The image
    // column has width 0.
    const int anchoGrilla = pixeles * 1440 / qMax(1, logicalDpiX());
    prepara(*msFlexGrid11_,
            {QStringLiteral("Pos"), QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("Imagen")},
            {500, anchoCodigo, qMax(500, anchoGrilla - 500 - anchoCodigo - 500), 0});
    msFlexGrid11_->SetTextMatrix(1, 0, QStringLiteral("1"));
    prepara(*msFlexGrid33_,
            {QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("Mesa Desde"), QStringLiteral("Mesa Hasta")},
            {700, anchoCodigo, 1000, 1000});
}

QCheckBox* FrmCrtolHotel::CajaOpcion(Opcion opcion) const
{
    const auto i = static_cast<size_t>(opcion);
    return i < kOpciones ? opciones_[i] : nullptr;
}

// A box in the partial state counts as ticked, and an option that has no box counts as not ticked.
bool FrmCrtolHotel::Marcada(Opcion opcion) const
{
    const QCheckBox* c = CajaOpcion(opcion);
    return c && c->checkState() != Qt::Unchecked;
}

// Does nothing for an option without a box. When the tick changes, the option's routines run
// before this returns.
void FrmCrtolHotel::Marca(Opcion opcion, bool marcada)
{
    if (QCheckBox* c = CajaOpcion(opcion))
        c->setChecked(marcada);
}

void FrmCrtolHotel::Lanza(const QString& exe, const QString& parametro)
{
    if (MenuExes)
        MenuExes(exe, parametro);
}

// Leaves without asking PermiteSalir, and without the saving of form parameters and the
// FinalizaSistema call that Form_Unload makes. Contributions unload before the window hides and
// the Fin event goes out, and the end of the program comes last.
void FrmCrtolHotel::Termina()
{
    for (const auto& p : contribuciones_)
        p->Descarga();
    hide();
    DespachaSuceso(Suceso::Fin);
    if (FinPrograma)
        FinPrograma();
}

// A command can have several routines, which run in order of registration; registering does not
// replace an earlier one.
void FrmCrtolHotel::Registra(Comando comando, std::function<void()> accion)
{
    const auto i = static_cast<size_t>(comando);
    if (i < kComandos && accion)
        acciones_[i].push_back(std::move(accion));
}

void FrmCrtolHotel::Registra(TeclaBarra tecla, std::function<void()> accion)
{
    const auto i = static_cast<size_t>(tecla);
    if (i < kTeclasBarra && accion)
        accionesBarra_[i].push_back(std::move(accion));
}

// The key is stored as a plain number and compared with the code Form_KeyDown receives, so the
// values of TeclaFuncion must match the suite's key codes. The tab is part of the match: the same
// key can do something else on each tab.
void FrmCrtolHotel::Registra(Pestana pestana, TeclaFuncion tecla, std::function<void()> accion)
{
    if (accion)
        accionesTecla_.push_back({pestana, static_cast<int>(tecla), std::move(accion)});
}

// Runs the routines without looking at the enabled state. Code that wants to respect it should
// call Ejecuta.
void FrmCrtolHotel::Despacha(Comando comando)
{
    const auto i = static_cast<size_t>(comando);
    if (i >= kComandos)
        return;
    // A routine may register more: run the ones there were when the command came.
    const auto acciones = acciones_[i];
    for (const auto& a : acciones)
        a();
}

// False means either that the text names no toolbar key or that nobody registered for it. The
// key's enabled state is not consulted here.
bool FrmCrtolHotel::DespachaBarra(const QString& key)
{
    TeclaBarra tecla{};
    if (!TeclaDeTexto(key, tecla))
        return false;
    const auto acciones = accionesBarra_[static_cast<size_t>(tecla)];
    for (const auto& a : acciones)
        a();
    return !acciones.empty();
}

// The matching routines are collected first and run afterwards, because one of them may change the
// tab or register another key. The tab that counts is the one that was current when the key came.
bool FrmCrtolHotel::DespachaTecla(int keyCode)
{
    const int tab = ssTab1_->currentIndex();
    std::vector<std::function<void()>> acciones;
    for (const AccionTecla& a : accionesTecla_)
        if (a.pestana == tab && a.tecla == keyCode)
            acciones.push_back(a.accion);
    for (const auto& a : acciones)
        a();
    return !acciones.empty();
}

// Runs a command as if the operator had used it. The menu entry comes first, then the button, and
// a bare Despacha is left for commands with neither. Using the real control matters: for
// ConfiguracionGeneral the click reaches CmdConfig_Click, which also rereads the configuration.
// True means the command was issued, not that its work succeeded.
bool FrmCrtolHotel::Ejecuta(Comando comando)
{
    const auto i = static_cast<size_t>(comando);
    if (i >= kComandos || !Habilitado(comando))
        return false;
    if (QAction* a = menus_[i])
        a->trigger();
    else if (QAbstractButton* b = botones_[i])
        b->click();
    else
        Despacha(comando);
    return true;
}

// Keeps menu entry and button in step. For a command that has neither there is nothing to switch,
// and Habilitado goes on answering true.
void FrmCrtolHotel::Habilita(Comando comando, bool habilitado)
{
    const auto i = static_cast<size_t>(comando);
    if (i >= kComandos)
        return;
    if (QAction* a = menus_[i])
        a->setEnabled(habilitado);
    if (QAbstractButton* b = botones_[i])
        b->setEnabled(habilitado);
}

// The menu entry decides when there is one; the button is asked only in its absence. Changing a
// button directly and not through Habilita can therefore go unnoticed here.
bool FrmCrtolHotel::Habilitado(Comando comando) const
{
    const auto i = static_cast<size_t>(comando);
    if (i >= kComandos)
        return false;
    if (const QAction* a = menus_[i])
        return a->isEnabled();
    if (const QAbstractButton* b = botones_[i])
        return b->isEnabled();
    return true;
}

void FrmCrtolHotel::Habilita(TeclaBarra tecla, bool habilitada) { utilBel1_->SetHabilitado(TextoTecla(tecla), habilitada); }

bool FrmCrtolHotel::Habilitada(TeclaBarra tecla) const { return utilBel1_->Habilitado(TextoTecla(tecla)); }

int FrmCrtolHotel::PestanaActual() const { return ssTab1_->currentIndex(); }

// Gives the first panel of the tab; those stacked below it are not reachable this way. Null for an
// empty slot or an index out of range.
QWidget* FrmCrtolHotel::Panel(int tab) const
{
    return tab >= 0 && tab < CantidadPestanas ? paneles_[static_cast<size_t>(tab)] : nullptr;
}

// --- loading -----------------------------------------------------------------------

bool FrmCrtolHotel::EsReinicio() { return ModGlobal::EsReinicio(ctx().gLineaComando); }

void FrmCrtolHotel::Form_Load()
{
    if (cargada_)
        return;
    // Set before the work starts, so a second call does nothing, even after a loading that failed.
    // Events that arrive during the loading, such as the resize caused by setGeometry, already
    // find the window marked as loaded.
    cargada_ = true;
    try {
        // An error stops the loading at that point, so later steps, possibly including
        // AplicaDerechos and the contributions' Carga, may not have run. A database error is
        // caught first because it brings its own number; other exceptions are reported with 0.
        Carga();
    } catch (const ErrorDB& e) {
        FuncionesGenerales::TrataError(e.status.Number, e.status.Description, platform::ui::vbOKOnly + platform::ui::vbCritical,
                                       QStringLiteral("Form_Load"));
    } catch (const std::exception& e) {
        // The window opens with whatever the loading did.
        FuncionesGenerales::TrataError(0, QString::fromUtf8(e.what()), platform::ui::vbOKOnly + platform::ui::vbCritical,
                                       QStringLiteral("Form_Load"));
    }
}

void FrmCrtolHotel::Carga()
{
    auto& c = ctx();
    DB_Dll& db = gDB();

    // Read before the Inicio event so its routines already find the waiter mode in the shared
    // state.
    estado_.gEsMozo = ControlHotel::EsMozo(c.gUsuarioLogeado);
    if (impresoraFiscal_.ModoPrueba)
        impresoraFiscal_.ModoPrueba(false);
    DespachaSuceso(Suceso::Inicio);
    ControlHotel::AseguraArticuloAsterisco();
    ModGlobal::ActualizaBarraEstado(sbStatusBar_, QString());
    FuncionesFormulario::AplicaEstilo(this, false);
    ModGlobal::InicializaFormulario(this);
    ModGlobal::LeeParametrosFormulario(this, QString());

    estado_.mTablaClientes = QStringLiteral("VT_Clientes");
    // A starting value for the steps just below: Inicializa, reached through InicializaGral,
    // replaces it with "H_MV_HABITACION" during this same loading.
    estado_.mTablaActiva = QStringLiteral("V_MV_Comanda");
    estado_.mConsultaPorCodigo = ModGlobal::Cfg(QStringLiteral("ConsultaPorCodigo")).trimmed()
                                     .compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
    InicializaGridCfg();
    InicializaGral();
    // The user's row and, two lines further on, the administrator flags must be read before
    // AplicaDerechos, which works out the tabs from them.
    DatosUsuario();
    ssTab1_->setCurrentIndex(TabCuadro);
    estado_.LeeAdministradores(db.gUsuario, c.gUsuarioLogeado);

    // The station's fiscal printer.
    estado_.mUsaFiscal = impresoraFiscal_.LeeImpresoraFiscal && impresoraFiscal_.LeeImpresoraFiscal();
    if (estado_.mUsaFiscal) {
        // AsignarCom reports failure with true. When the function was not supplied, the printer
        // counts as working.
        const bool fallo = impresoraFiscal_.AsignarCom && impresoraFiscal_.AsignarCom();
        if (fallo) {
            estado_.mUsaFiscal = false;
            estado_.mImprimeFiscal = true;
            platform::ui::MsgBox(QStringLiteral("Se detecto un error en la comunicacion con el impresor fiscal, se "
                                                "deshabilitan las opciones del controlador fiscal"),
                                 platform::ui::vbCritical, QStringLiteral("Aviso al operador"));
        }
    }
    // Decided after the communication test, so a failed printer hides both entries. TeclaDeMenu
    // skips hidden entries, which hands Ctrl+A and Ctrl+B back to the text boxes.
    Menu("mnu_Ticket")->setVisible(estado_.mUsaFiscal);
    Menu("mnu_TicketFactura")->setVisible(estado_.mUsaFiscal);
    Menu("mnu_FacturaProforma")->setVisible(ControlHotel::UsaFacturaProforma());

    LlenaLeyendas();

    txtfields_.SetTexto(QStringLiteral("FHOPERATIVA"), c.gFechaOperativa);
    c.gLimiteMemFac = ControlHotel::LimiteMemFac();
    estado_.mPIVA = ControlHotel::PIVA(startup::CondicionIvaHotel());

    // Subscribers run here with the rights, the printer state and the VAT rate already in estado_,
    // but before AplicaDerechos has settled which tabs are open.
    DespachaSuceso(Suceso::Configuracion);
    ActualizarTitulo();
    AplicaDerechos();
    const QString fecha = txtfields_.Texto(QStringLiteral("FHOPERATIVA"));
    txtfields_.SetTexto(QStringLiteral("Fecha_Desde"), fecha);
    txtfields_.SetTexto(QStringLiteral("Fecha_Hasta"), fecha);
    // The contributions come last among the loading steps that set state: they can count on
    // configuration, rights, title and date filters being ready.
    for (const auto& p : contribuciones_)
        p->Carga();
    // Maximised: the screen's working area, also where no window manager
    // maximises windows.
    if (QScreen* pantalla = screen())
        setGeometry(pantalla->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    // The operator starts on the board: Enter in the date loads it.
    if (QLineEdit* f = txtfields_.Caja(QStringLiteral("FHOPERATIVA")))
        f->setFocus();
}

void FrmCrtolHotel::InicializaGral()
{
    // The configuration is read first because the reset steps below work with it.
    estado_.LeeConfiguracionGeneral();
    FuncionesFormulario::LimpiaControles(txtfields_);
    // Written after the text boxes are cleared, since the operating date is one of them.
    txtfields_.SetTexto(QStringLiteral("FHOPERATIVA"), ctx().gFechaOperativa);
    DetalleOnGral(false);
    ssTab1_->setTabEnabled(TabCuadro, true);
    // The account tab and its menu entry start closed; whoever opens an account calls
    // HabilitaCuenta(true).
    HabilitaCuenta(false);
    ssTab1_->setTabEnabled(TabInformes, true);
    // Provisional: no rights are known yet at this point of the loading, and AplicaDerechos later
    // closes the tab to users who may not configure.
    ssTab1_->setTabEnabled(TabConfiguracion, true);
    Inicializa();
}

void FrmCrtolHotel::DatosUsuario()
{
    // Loads the rights into estado_ and reflects in the toolbar action whether the user has a row.
    // Without one the action is disabled and its tooltip says so.
    const QString usuario = ctx().gUsuarioLogeado;
    QAction* boton = tbarImp_->actions().value(0);
    if (estado_.DatosUsuario(usuario)) {
        boton->setEnabled(true);
        boton->setToolTip(QStringLiteral("Usuario: ") + usuario);
    } else {
        boton->setEnabled(false);
        boton->setToolTip(QStringLiteral("Usuario: ") + usuario + QStringLiteral("(Inexistente)"));
    }
}

void FrmCrtolHotel::LlenaLeyendas()
{
    // One list feeds both legends. With 8 states, slots 0 to 7 are filled and 8 to 10 are hidden,
    // so calling this again after the list became shorter leaves no old state on view.
    const QList<EstadoLeyenda> estados = ControlHotel::LeyendaEstados();
    for (int i = 0; i < kSlotsLeyenda; ++i) {
        QLabel* a = labelColor_[static_cast<size_t>(i)];
        QLabel* b = labelEstadoHab_[static_cast<size_t>(i)];
        if (i >= estados.size()) {
            a->hide();
            b->hide();
            continue;
        }
        const EstadoLeyenda& e = estados.at(i);
        for (QLabel* l : {a, b}) {
            l->setText(e.Caption);
            // Keeps the configuration key on the label, so code that has the label can tell which
            // state it shows whatever its caption says.
            l->setProperty("Clave", e.Clave);
            l->setStyleSheet(ColorFondo(e.Color) + (l == a ? QStringLiteral(" font-size: 10pt; padding: 2px 4px;")
                                                             : QStringLiteral(" font-size: 8pt; padding: 1px 2px;")));
            l->show();
        }
    }
}

// What the working user may reach: the configuration (tabs 3 and 4) to
// administrators; the tab of unit and register (tab 5) to every user, who
// chooses there another register of the current unit, and its menu with the
// choice of any unit to central administrators. The same right guards the
// menu, the tab and its keys.
void FrmCrtolHotel::AplicaDerechos()
{
    const bool config = estado_.PuedeConfigurar();
    const bool caja = estado_.PuedeCambiarCaja();
    const bool eligeCaja = estado_.PuedeElegirCaja();
    Menu("mnu_Unegocio")->setVisible(caja);
    Menu("mnu_Unegocio")->setEnabled(caja);
    // The box is unticked as well as hidden, because Marcada reads the tick and not the
    // visibility; a hidden tick would go on widening the query to all units.
    if (!caja) {
        chkVerTodas_->hide();
        chkVerTodas_->setChecked(false);
    }
    Menu("mnu_Cfg")->setVisible(config);
    Menu("mnu_Cfg")->setEnabled(config);
    Menu("mnu_CfgSalon")->setVisible(config);
    Menu("mnu_CfgSalon")->setEnabled(config);
    // The same box needs both rights: a central administrator who may not configure loses it here.
    if (!config) {
        chkVerTodas_->hide();
        chkVerTodas_->setChecked(false);
    }
    // Each tab is both disabled and hidden, and the two calls serve different readers:
    // SeleccionaPestana tests the enabled state, while the operator sees the tab bar.
    ssTab1_->setTabEnabled(TabConfiguracion, config);
    ssTab1_->setTabVisible(TabConfiguracion, config);
    ssTab1_->setTabEnabled(TabConfLugar, config);
    ssTab1_->setTabVisible(TabConfLugar, config);
    ssTab1_->setTabEnabled(TabConfCaja, eligeCaja);
    ssTab1_->setTabVisible(TabConfCaja, eligeCaja);
    Control<QPushButton>("CmdConfig")->setEnabled(config);
    Control<QPushButton>("CmdSiguiente")->setEnabled(eligeCaja);
    // This depends on the database login, not on the working user as the rights above do. The
    // method takes the button away but has no branch that gives it back.
    if (!estado_.mEsAdministrador) {
        cmdCargarInformes_->setEnabled(false);
        cmdCargarInformes_->setText(QStringLiteral("Solo Administrador"));
    }
}

// --- account tab reset -------------------------------------------------------------

void FrmCrtolHotel::EstableceGrabacion(std::function<void(const QString& key)> grabacion)
{
    // Holds one function at a time: a new one replaces the old, and while there is none
    // ActualizarDatos does nothing.
    grabacion_ = std::move(grabacion);
}

void FrmCrtolHotel::ActualizarDatos(const QString& key)
{
    if (grabacion_)
        grabacion_(key);
}

void FrmCrtolHotel::Inicializa()
{
    auto& e = estado_;
    // Returns the account to its starting point. The percentage, the typed amount and the VAT flag
    // are cleared together because they describe one discount; a leftover amount would rule over
    // the next account's percentage.
    DetalleOn(false);
    e.mTablaActiva = QStringLiteral("H_MV_HABITACION");
    e.mPorcDescuento = 0;
    e.mDescuentoTecleado = platform::lib::Importe();
    e.mDescuentoConIva = false;
    // Read again for each account, so a price list chosen for the previous one does not carry
    // over.
    e.mListaPr = ModGlobal::Cfg(QStringLiteral("TRUF_LISTAPR"));
    AsignarConfig();
    CargarUNegocioCaja(false);
    e.mIdPercIB.clear();
    e.mIdPercIVA.clear();
    // Last on purpose: the contributions reset themselves against an estado_ that already holds
    // the defaults.
    for (const auto& p : contribuciones_)
        p->Reinicia();
}

void FrmCrtolHotel::DetalleOn(bool on)
{
    // Puts the toolbar in the state for an account in entry (on) or at rest (off). CANCELAR and
    // CERRAR are opposites, so an entry in progress has to be cancelled before closing. GRABAR,
    // REPORTE and BORRAR are off in both cases until other code enables them.
    utilBel1_->SetHabilitado(QStringLiteral("NUEVO"), true);
    utilBel1_->SetHabilitado(QStringLiteral("CANCELAR"), on);
    utilBel1_->SetHabilitado(QStringLiteral("CERRAR"), !on);
    for (const char* k : {"GRABAR", "REPORTE", "BORRAR"})
        utilBel1_->SetHabilitado(QString::fromLatin1(k), false);
    for (const auto& p : contribuciones_)
        p->Detalle(on);
}

void FrmCrtolHotel::DetalleOnGral(bool on)
{
    // The loading variant of DetalleOn: it also sets PLANILLA and CONSULTAR, and does not notify
    // the contributions. InicializaGral calls it before Inicializa, whose DetalleOn(false) then
    // brings the contributions in.
    utilBel1_->SetHabilitado(QStringLiteral("NUEVO"), true);
    utilBel1_->SetHabilitado(QStringLiteral("BORRAR"), false);
    utilBel1_->SetHabilitado(QStringLiteral("REPORTE"), false);
    utilBel1_->SetHabilitado(QStringLiteral("PLANILLA"), true);
    utilBel1_->SetHabilitado(QStringLiteral("CANCELAR"), on);
    utilBel1_->SetHabilitado(QStringLiteral("CONSULTAR"), false);
    utilBel1_->SetHabilitado(QStringLiteral("GRABAR"), false);
    utilBel1_->SetHabilitado(QStringLiteral("CERRAR"), !on);
}

void FrmCrtolHotel::AsignarConfig() { estado_.AsignarConfig(); }

// --- tabs and keys -----------------------------------------------------------------

void FrmCrtolHotel::HabilitaCuenta(bool on)
{
    // Tab and menu entry change together, so neither offers a way in that the other has closed.
    ssTab1_->setTabEnabled(TabHabitacion, on);
    Menu("mnu_Mesas")->setEnabled(on);
}

void FrmCrtolHotel::MostrarCuadroHabitaciones()
{
    // Goes through the command and not straight to the tab, so the routines that subsystems
    // registered for the board run too.
    Ejecuta(Comando::Cuadro);
}

bool FrmCrtolHotel::SeleccionaPestana(int tab)
{
    // The single door for changing tab from code. The rights are tested besides the enabled state
    // because InicializaGral enables the configuration tab before any right is known. False leaves
    // the current tab as it was.
    if (tab < 0 || tab >= CantidadPestanas || !ssTab1_->isTabEnabled(tab))
        return false;
    if ((tab == TabConfiguracion || tab == TabConfLugar) && !estado_.PuedeConfigurar())
        return false;
    if (tab == TabConfCaja && !estado_.PuedeElegirCaja())
        return false;
    ssTab1_->setCurrentIndex(tab);
    return true;
}

void FrmCrtolHotel::SSTab1_Click(int tab)
{
    // Runs on each change of the current tab, whether the operator clicked or SeleccionaPestana
    // moved it; selecting the tab that is already current does not bring it here.
    switch (tab) {
    case TabInformes:
        // The fiscal option does not survive a visit: each time the reports tab is entered, it has
        // to be ticked again.
        chkImprimirFiscal_->setChecked(false);
        break;
    case TabConfCaja:
        CargarUNegocioCaja(false);
        break;
    default:
        break;
    }
    for (const auto& p : contribuciones_)
        if (p->Lugar() == tab)
            p->Muestra();
    // A second round, so that every contribution of the tab has been shown before any takes the
    // focus. With several on one tab, the last to take it keeps it.
    for (const auto& p : contribuciones_)
        if (p->Lugar() == tab)
            p->Enfoca();
}

bool FrmCrtolHotel::Form_KeyDown(int& keyCode)
{
    using namespace platform::ui;
    // Registered routines have the first say, then the contributions of the current tab, then the
    // window's own keys. True means the key was used and must not reach the control with the
    // focus.
    if (DespachaTecla(keyCode))
        return true;
    // The range check makes the cast below valid: TeclaFuncion is asked just for codes from F1 to
    // F12.
    if (keyCode >= vbKeyF1 && keyCode <= vbKeyF12)
        for (const auto& p : contribuciones_)
            if (p->Lugar() == ssTab1_->currentIndex() && p->Tecla(static_cast<TeclaFuncion>(keyCode)))
                return true;
    switch (ssTab1_->currentIndex()) {
    case TabHabitacion: {
        // ProcesaTecla may change the code to mark the key as used, so the old value is kept for
        // comparison. A key the toolbar changed no longer matches F9, F8, F7 or F3 below and is
        // reported as used in the last branch.
        const int antes = keyCode;
        utilBel1_->ProcesaTecla(keyCode);
        // The keys its buttons show: "&Cobrar [F9]", "Cerrar y cobrar [F8]",
        // "Pre-Factura [F7]" (nothing while the button is off).
        if (keyCode == vbKeyF9) {
            // The key counts as used even when Ejecuta refuses because the command is disabled, so
            // F9 never falls through to the control with the focus.
            Ejecuta(Comando::Cobrar);
        } else if (keyCode == vbKeyF8) {
            Ejecuta(Comando::CerrarYCobrar);
        } else if (keyCode == vbKeyF7) {
            Ejecuta(Comando::PreFactura);
        } else if (keyCode == vbKeyF3) {
            DespachaBarra(QStringLiteral("NUEVO"));
        } else {
            return keyCode != antes;
        }
        return true;
    }
    case TabControl:
        if (keyCode == vbKeyF5) {
            Control<QPushButton>("cmdOjito")->click();
            return true;
        }
        if (keyCode == vbKeyF9) {
            Control<QPushButton>("CmdActualizar")->click();
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool FrmCrtolHotel::eventFilter(QObject* objeto, QEvent* evento)
{
    // The menu keys come before a text box's own use of them (Ctrl+C is a
    // voucher type here, not a copy), as the operator learnt them.
    if (evento->type() == QEvent::ShortcutOverride) {
        // The filter is installed on the application and sees events for every object. Some are
        // not widgets, which leaves w null, and others belong to dialogs, which the window() test
        // leaves out.
        auto* w = qobject_cast<QWidget*>(objeto);
        auto* k = static_cast<QKeyEvent*>(evento);
        if (w && w->window() == this && TeclaDeMenu(QKeySequence(k->keyCombination()))) {
            // Ignoring the event and stopping it here keeps the text box from claiming the key, so
            // Qt goes on to match it against the menu shortcuts.
            evento->ignore();
            return true;
        }
    }
    if (evento->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(objeto);
        auto* k = static_cast<QKeyEvent*>(evento);
        // Enter in the unit list moves on to the register list instead of being handled by the
        // combo box.
        if (objeto == cboUNegocio_ && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            cboCaja_->setFocus();
            return true;
        }
        // A menu key that reached a control as a plain key (a grid that
        // takes Ctrl+C as a copy on some desktops) still runs its entry.
        if (w && w->window() == this && !k->isAutoRepeat() && (k->modifiers() & Qt::ControlModifier)) {
            // Auto-repeat was excluded above, so holding the keys down does not issue the same
            // voucher command again and again.
            if (QAction* a = TeclaDeMenu(QKeySequence(k->keyCombination()))) {
                a->trigger();
                return true;
            }
        }
        // The window sees the function keys before its controls do.
        if (w && w->window() == this && cargada_ && !descargada_) {
            // Function keys count from the start of the loading until the window is unloaded.
            // Form_KeyDown may alter the code, which is why it gets this local copy. Repeats from
            // a held key are not dispatched, so holding F9 charges once.
            int codigo = CodigoTeclaFuncion(k->key());
            if (codigo != 0 && !k->isAutoRepeat() && Form_KeyDown(codigo))
                return true;
        }
    }
    return QMainWindow::eventFilter(objeto, evento);
}

QAction* FrmCrtolHotel::TeclaDeMenu(const QKeySequence& tecla) const
{
    // Looks through the entries tied to a command. Hidden or disabled ones do not match, so their
    // key combination goes back to the control with the focus.
    for (QAction* a : menus_)
        if (a && a->isVisible() && a->isEnabled() && a->shortcut() == tecla)
            return a;
    return nullptr;
}

// --- business unit and cash register ----------------------------------------------

void FrmCrtolHotel::ActualizarTitulo() { setWindowTitle(UnidadCaja::Titulo()); }

void FrmCrtolHotel::CargarUNegocioCaja(bool soloActual)
{
    // Asks ModGlobal directly instead of reading mEsAdminCentral, because the first call comes
    // from InicializaGral, before LeeAdministradores has filled that flag.
    const bool todas = ModGlobal::EsUsuarioAdminCentral(ctx().gUsuarioLogeado) && !soloActual;
    CargarUnidadesNegocio(todas);
}

void FrmCrtolHotel::CargarUnidadesNegocio(bool todas)
{
    cboUNegocio_->clear();
    cboUNegocio_->addItems(UnidadCaja::UnidadesNegocio(todas));
    // The current unit is first in the list, so index 0 selects it. This must come before
    // CargarCajas, which takes the unit from the text of the combo box.
    if (cboUNegocio_->count() > 0)
        cboUNegocio_->setCurrentIndex(0);
    CargarCajas(todas);
}

void FrmCrtolHotel::CargarCajas(bool todas)
{
    // The list is rebuilt from nothing. If the unit has no registers the combo box stays empty,
    // and CmdSiguiente_Click then refuses to apply.
    cboCaja_->clear();
    cboCaja_->addItems(UnidadCaja::Cajas(todas, cboUNegocio_->currentText()));
    if (cboCaja_->count() > 0)
        cboCaja_->setCurrentIndex(0);
}

void FrmCrtolHotel::CmdSiguiente_Click()
{
    // Tests the right again, although AplicaDerechos already disables the button. The next
    // condition compares the chosen unit with the current one after padding the latter to the 4
    // characters of an item's code, so that both sides have the same form.
    if (!estado_.PuedeElegirCaja())
        return;
    // Only a central administrator leaves the current unit.
    if (!estado_.PuedeCambiarCaja()
        && UnidadCaja::CodigoItem(cboUNegocio_->currentText())
               != platform::lib::FuncionesGenerales::FormateaClave(ctx().gUNegocio, 4))
        return;
    // Both texts are copied before anything is called, so the codes given to TomaCaja and the
    // items given to Aplica come from the same selection. Empty items are turned away before
    // TomaCaja can act on them.
    const QString unidad = cboUNegocio_->currentText(), caja = cboCaja_->currentText();
    if (unidad.trimmed().isEmpty() || caja.trimmed().isEmpty())
        return;
    // The register works the run's day only as the opening lets it.
    if (TomaCaja && !TomaCaja(UnidadCaja::CodigoItem(unidad), UnidadCaja::CodigoItem(caja)))
        return;
    // Nothing visible changes until this succeeds: title and tab follow the unit and register
    // already in force.
    if (!UnidadCaja::Aplica(unidad, caja))
        return;
    ActualizarTitulo();
    // Moves on only if the account tab is enabled; otherwise the operator stays on this tab, with
    // the change applied.
    SeleccionaPestana(TabHabitacion);
}

void FrmCrtolHotel::mnu_Unegocio_Click()
{
    if (!estado_.PuedeCambiarCaja())
        return;
    // Loaded explicitly because selecting a tab that is already current raises no change, and
    // SSTab1_Click would then not refresh the lists.
    CargarUNegocioCaja(false);
    SeleccionaPestana(TabConfCaja);
}

// --- configuration tab -------------------------------------------------------------

void FrmCrtolHotel::LanzaEditor(const char* exe, const QString& parametro)
{
    // The right is checked at the moment of launching, so the editors do not depend on the tab
    // being hidden.
    if (!estado_.PuedeConfigurar())
        return;
    Lanza(QStringLiteral("SHELL:") + QString::fromLatin1(exe), parametro);
}

void FrmCrtolHotel::CmdConfig_Click()
{
    if (!estado_.PuedeConfigurar())
        return;
    // The routines open the configuration window first, and the readings below then pick up what
    // was changed there. Subscribers of the Configuracion event find the voucher defaults already
    // reread; the table, waiter and kitchen flags follow after them.
    Despacha(Comando::ConfiguracionGeneral);
    AsignarConfig();
    DespachaSuceso(Suceso::Configuracion);
    estado_.LeeConfiguracionComandas();
    ctx().gUsaTouch = ControlHotel::UsaTouch();
}

// --- layout and exit ---------------------------------------------------------------

void FrmCrtolHotel::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    // Resizes before the loading or after the unloading are passed over, as the contributions are
    // not ready for them.
    if (!cargada_ || descargada_)
        return;
    // The configuration tab's grids follow the configuration as it stands.
    InicializaGridCfg();
    // InicializaGridCfg has just emptied both grids, so this call is also the chance for a
    // contribution to fill them again.
    for (const auto& p : contribuciones_)
        p->Redimensiona();
}

void FrmCrtolHotel::closeEvent(QCloseEvent* e)
{
    // When a contribution refuses to leave, the close is ignored and the window stays. Once
    // unloaded, the window closes without asking again.
    if (!descargada_ && !Salir()) {
        e->ignore();
        return;
    }
    e->accept();
}

bool FrmCrtolHotel::Salir()
{
    if (descargada_)
        return true;
    // Everyone is asked before anything is undone, and the first refusal ends the round, so a
    // refused exit leaves all contributions loaded.
    for (const auto& p : contribuciones_)
        if (!p->PermiteSalir())
            return false;
    Form_Unload();
    return true;
}

void FrmCrtolHotel::Form_Unload()
{
    if (descargada_)
        return;
    // Raised first, so a close event or a second call arriving during the steps below does not
    // repeat them. It also stops eventFilter and resizeEvent from calling contributions that are
    // being unloaded.
    descargada_ = true;
    // The form's parameters are saved while the panels are still whole, then the contributions
    // unload, and FinalizaSistema comes after them so that they finish their work before it.
    ModGlobal::GrabaParametrosFormulario(this, QString());
    for (const auto& p : contribuciones_)
        p->Descarga();
    ModGlobal::FinalizaSistema();
    hide();
    // Fin goes out with the window already hidden and the contributions unloaded, so its routines
    // cannot rely on either. FinPrograma is the last step.
    DespachaSuceso(Suceso::Fin);
    if (FinPrograma)
        FinPrograma();
}

}  // namespace controlwindow
