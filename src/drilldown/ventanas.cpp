/*
 * Runs the life of the drill-down windows, from the access-log row at creation to its exit stamp
 * at closing. Each window's Mostrar calls Prepara to set the paths, has its page generated where
 * the program writes one, and then navigates the view to it. A link clicked in the page comes back
 * through wbExplorer_BeforeNavigate2, which asks Rutea for a destination and lets Abre fill and
 * show the window it names. The open windows are listed in Registro, and the shared ones are also
 * held in one QPointer per class, which Libera clears on closing.
 */
#include "drilldown/ventanas.h"

#include <cstdio>
#undef EOF

#include "database/db_dll.h"
#include "database/textosql.h"
#include "pages/escritorhtml.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/lanzador.h"
#include "platform/sql/adodb.h"
#include "platform/ui/vistapagina.h"
#include "startup/controlacceso.h"
#include "startup/lanzador.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

namespace drilldown {

namespace {

// Window sizes and positions are laid out in twips (1/1440 inch), 15 to a
// pixel.
constexpr int kTwips = 15;

// The list owns nothing: the constructor appends a window and the destructor removes it, so a
// pointer in it stays valid. A closed window remains listed until it is really destroyed.
QList<VentanaDetalle*>& Registro()
{
    static QList<VentanaDetalle*> r;
    return r;
}

// A QPointer turns null by itself when its window is destroyed, so the shared pointers cannot
// dangle even if Libera did not clear them.
QPointer<FrmTruf_CtrolCptes>& AsientoUnico()
{
    static QPointer<FrmTruf_CtrolCptes> p;
    return p;
}
QPointer<FrmTruf_CtrolCptesDetalle>& DetalleUnico()
{
    static QPointer<FrmTruf_CtrolCptesDetalle> p;
    return p;
}
QPointer<FrmTruf_CtrolCptesRECIBODetalle>& ReciboUnico()
{
    static QPointer<FrmTruf_CtrolCptesRECIBODetalle> p;
    return p;
}
QPointer<FrmTruf_CtrolConsCpteVtasDetalle>& VentasUnico()
{
    static QPointer<FrmTruf_CtrolConsCpteVtasDetalle> p;
    return p;
}

// Creates the shared window on first use and again after the previous one was closed, since Libera
// or the QPointer has emptied p by then.
template <class F> F* Unica(QPointer<F>& p)
{
    if (!p)
        p = new F;
    return p.data();
}

// A window is shown modeless and brought forward.
void Muestra(QWidget* w)
{
    w->show();
    w->raise();
    w->activateWindow();
}

}  // namespace

Servicios& servicios()
{
    static Servicios s;
    return s;
}

// ---------------------------------------------------------------------------
// The frame

VentanaDetalle::VentanaDetalle(Ventana tipo, const QString& rotulo, const char* archivo, int ancho, int alto,
    std::unique_ptr<pages::EscritorHTML> escritor)
    : QWidget(nullptr, Qt::Window)
    , tipo_(tipo)
    , rotulo_(rotulo)
    , archivo_(QString::fromLatin1(archivo))
    , escritor_(std::move(escritor))
{
    // Windows made with new in Abre have no parent and no kept pointer; closing is what frees
    // them.
    setAttribute(Qt::WA_DeleteOnClose);
    // The drill-down windows never keep the program running on their own.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(rotulo.trimmed());
    // The page's header labels need about 900 by 600 pixels to stand on
    // their lines: a smaller window grows to that, within the screen.
    QSize tamano(qMax(ancho / kTwips, 900), qMax(alto / kTwips, 600));
    // Example: 8895 by 6750 twips is 593 by 450 pixels, which grows to 900 by 600; on a screen
    // with 800 by 560 available it is cut back to that.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        tamano = tamano.boundedTo(pantalla->availableGeometry().size());
    setGeometry(1110 / kTwips, 345 / kTwips, tamano.width(), tamano.height());
    // The view has to exist before the first resize event, because resizeEvent uses vista_
    // unchecked. Qt holds that event back while the window is still hidden, as it is here.
    vista_ = new platform::ui::VistaPagina(this);
    vista_->Enrutador = [this](const QString& url) { return wbExplorer_BeforeNavigate2(url); };
    // The window sees the keys before its page (the close key).
    vista_->installEventFilter(this);
    vista_->setGeometry(0, 0, width(), height());
    Registro().append(this);
    Form_Load();
}

VentanaDetalle::~VentanaDetalle()
{
    // A window deleted without being closed is unloaded here. The derived part is already gone, so
    // the base's empty Libera runs, and a shared QPointer is cleared by Qt instead.
    Form_Unload();
    Registro().removeAll(this);
}

void VentanaDetalle::Form_Load()
{
    // The connection step again: with the program's connection open it
    // renews the settings and the configuration cache and writes the
    // window's own access-log row.
    if (!gDB().gOpenFlag)
        return;
    QString conexion;
    long cursor = 3;
    // idAcceso_ is filled in by this call; while it stays 0, Form_Unload has no row to stamp.
    ModGlobal::ConectarSistema(false, QString(), conexion, cursor, idAcceso_);
}

void VentanaDetalle::Form_Unload()
{
    // Closing runs this from closeEvent, and the deletion that follows runs it again from the
    // destructor. The flag makes the second run do nothing, so the exit is stamped once.
    if (descargada_)
        return;
    descargada_ = true;
    hide();
    // The shared pointer is given up now, not at the deferred deletion, so a link followed in
    // between gets a new window and not the one on its way out.
    Libera();
    if (idAcceso_ > 0 && gDB().gOpenFlag)
        ModGlobal::EgresoControlAcceso(idAcceso_);
}

void VentanaDetalle::closeEvent(QCloseEvent* e)
{
    Form_Unload();
    e->accept();
}

void VentanaDetalle::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (isMinimized())
        return;
    // The view keeps its top offset and takes the rest of the window; qMax stops the height going
    // negative when the window is lower than that offset.
    vista_->setGeometry(0, vista_->y(), qMax(0, width()), qMax(0, height() - vista_->y()));
}

bool VentanaDetalle::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        // Ctrl+Break (the Cancel key) closes the window; Escape does not, so
        // that a key meant for the page never closes it. An X11 keyboard
        // may report Ctrl+Break as the Break keysym.
        constexpr quint32 kBreak = 0xff6b;
        // Three forms of the same key are accepted: Qt's Cancel key, the native Break code, and
        // Pause held with Ctrl. Pause alone does not count.
        const bool cancelar = k->key() == Qt::Key_Cancel || k->nativeVirtualKey() == kBreak
            || (k->key() == Qt::Key_Pause && (k->modifiers() & Qt::ControlModifier));
        if (cancelar) {
            close();
            // Returning true swallows the key, so the page of a closing window never receives it.
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// Has to run before ArchivoPagina or Navegar is used, since ruta_ is empty until then. A null
// suffix leaves the title as it is, while an empty but non-null one would reset it to rotulo_.
void VentanaDetalle::Prepara(const QString& sufijoTitulo)
{
    carpeta_ = pages::CarpetaPaginas();
    // Folder and file name are joined as they are, so the folder text must end in its own
    // separator.
    ruta_ = carpeta_ + archivo_;
    if (!sufijoTitulo.isNull())
        setWindowTitle(rotulo_ + sufijoTitulo);
    escritor_->writeStyleCSS(carpeta_);
}

void VentanaDetalle::Navegar() { vista_->Navega(ruta_); }

QList<VentanaDetalle*> VentanaDetalle::Abiertas() { return Registro(); }

void VentanaDetalle::CierraTodas()
{
    // Works on a copy, because each delete removes the window from Registro during the loop.
    const QList<VentanaDetalle*> abiertas = Registro();
    for (VentanaDetalle* w : abiertas) {
        w->close();
        // close() only schedules the deletion, which needs the event loop; deleting here finishes
        // the work even when the program is ending. Qt drops the pending deletion with the object.
        delete w;
    }
}

bool VentanaDetalle::wbExplorer_BeforeNavigate2(const QString& url)
{
    // Reloading is handled here and not in Abre, which is static and has no window to reload.
    const Destino d = Rutea(tipo_, url);
    if (d.tipo == Destino::RecargaCuenta) {
        // A known account shows the window's page again.
        adodb::Recordset rs;
        gDB().AbrirRecordset(
            QStringLiteral("select  descripcion, titulo from MA_CUENTAS where codigo=") + database::Literal(d.cuenta),
            rs, nullptr, adodb::adOpenForwardOnly, adodb::adLockReadOnly, -1, true);
        // The state is tested before EOF so that a recordset that did not open is never read, and
        // the result is kept because the recordset is closed before it is used.
        const bool hay = rs.State() == adodb::adStateOpen && !rs.EOF();
        if (rs.State() == adodb::adStateOpen)
            gDB().CierraRecordset(rs);
        if (hay)
            if (auto* cuenta = qobject_cast<FrmTruf_CtrolCptesPopUp*>(this))
                cuenta->NavegarPagina();
        // The link is cancelled whether or not the account exists; an unknown one simply leaves
        // the page as it was.
        return true;
    }
    Abre(d);
    return d.Cancela();
}

void VentanaDetalle::Abre(const Destino& d)
{
    const Comprobante& c = d.c;
    switch (d.tipo) {
    case Destino::Dejar:
    case Destino::Nada:
    case Destino::RecargaCuenta: return;
    case Destino::NuevoDetalle: {
        // In each of the cases below that open a window, Mostrar writes the page and navigates
        // before Muestra brings the window forward.
        auto* w = new FrmTruf_CtrolCptesDetalle;
        w->Mostrar(c.TC, c.Sucursal, c.Numero, c.Letra, d.esVenta, d.cuenta);
        Muestra(w);
        return;
    }
    case Destino::NuevoRecibo: {
        auto* w = new FrmTruf_CtrolCptesRECIBODetalle;
        w->Mostrar(c.TC, c.Sucursal, c.Numero, c.Letra, d.esVenta);
        Muestra(w);
        return;
    }
    case Destino::NuevoStock: {
        auto* w = new FrmTruf_CtrolCptesTCSTOCK;
        w->Mostrar(c.TC, c.Sucursal, c.Numero, c.Letra, true);
        Muestra(w);
        return;
    }
    case Destino::AsientoCompartido: {
        FrmTruf_CtrolCptes* w = FrmTruf_CtrolCptes::Instancia();
        w->Mostrar(c.TC, c.Sucursal, c.Numero, c.Letra, d.cuenta);
        Muestra(w);
        return;
    }
    case Destino::DetalleCompartido: {
        FrmTruf_CtrolCptesDetalle* w = FrmTruf_CtrolCptesDetalle::Instancia();
        w->Mostrar(c.TC, c.Sucursal, c.Numero, c.Letra, d.esVenta, QString());
        Muestra(w);
        return;
    }
    case Destino::ReciboCompartido: {
        FrmTruf_CtrolCptesRECIBODetalle* w = FrmTruf_CtrolCptesRECIBODetalle::Instancia();
        w->Mostrar(c.TC, c.Sucursal, c.Numero, c.Letra, d.esVenta);
        Muestra(w);
        return;
    }
    case Destino::Articulo: {
        const QString programa = servicios().ProgramaArticulos.trimmed();
        // Only an articles program that is there is started; its command
        // line carries no password (the launcher hands it over out of sight).
        if (programa.isEmpty() || !platform::lib::ResuelvePrograma(programa))
            return;
        qint64 tarea = 0;
        // The width 25 equals the longest code that CodigoValido lets through.
        ModGlobal::MenuExes(QStringLiteral("SHELL:") + programa + QStringLiteral(" @idarticulo=")
                + platform::lib::FuncionesGenerales::FormateaClave(d.articulo, 25),
            QString(), tarea);
        return;
    }
    }
}

// ---------------------------------------------------------------------------
// The windows

FrmTruf_CtrolCptes::FrmTruf_CtrolCptes()
    : VentanaDetalle(Ventana::Asiento, QStringLiteral("Detalle del Comprobante Contable "), kPaginaAsiento, 8895, 6750,
        std::make_unique<pages::clsCtrlCptesHTM>())
{
}

FrmTruf_CtrolCptes* FrmTruf_CtrolCptes::Instancia() { return Unica(AsientoUnico()); }
// Unlike Instancia, this never creates a window: it gives null when none is open.
FrmTruf_CtrolCptes* FrmTruf_CtrolCptes::InstanciaAbierta() { return AsientoUnico().data(); }

void FrmTruf_CtrolCptes::Libera()
{
    if (AsientoUnico() == this)
        AsientoUnico() = nullptr;
}

void FrmTruf_CtrolCptes::Mostrar(
    const QString& iTC, const QString& iSucursal, const QString& iNumero, const QString& iLetra, const QString& iCuenta)
{
    const Comprobante c {iTC, iSucursal, iNumero, iLetra};
    Prepara(c.Nombre());
    GeneraAsiento(ArchivoPagina(), c, iCuenta);
    Navegar();
}

FrmTruf_CtrolCptesDetalle::FrmTruf_CtrolCptesDetalle()
    : VentanaDetalle(Ventana::Detalle, QStringLiteral("Detalle del Comprobante "), kPaginaDetalle, 8895, 6750,
        std::make_unique<pages::clsCtrlCptesHTM>())
{
}

FrmTruf_CtrolCptesDetalle* FrmTruf_CtrolCptesDetalle::Instancia() { return Unica(DetalleUnico()); }

void FrmTruf_CtrolCptesDetalle::Libera()
{
    // Detail windows are also created one per link, so the comparison matters: closing one of
    // those must not release the shared window.
    if (DetalleUnico() == this)
        DetalleUnico() = nullptr;
}

void FrmTruf_CtrolCptesDetalle::Mostrar(const QString& iTC, const QString& iSucursal, const QString& iNumero,
    const QString& iLetra, bool EsVenta, const QString& Cuenta)
{
    esVenta_ = EsVenta;
    cuenta_ = Cuenta;
    const Comprobante c {iTC, iSucursal, iNumero, iLetra};
    // Prepara comes first because ArchivoPagina returns the path it sets, and the page must be
    // written before Navegar loads it.
    Prepara(c.Nombre());
    GeneraDetalle(ArchivoPagina(), c, EsVenta, Cuenta, FormaDetalle::Cuenta);
    Navegar();
}

FrmTruf_CtrolCptesRECIBODetalle::FrmTruf_CtrolCptesRECIBODetalle()
    : VentanaDetalle(Ventana::Recibo, QStringLiteral("Detalle de "), kPaginaRecibo, 8790, 6660,
        std::make_unique<pages::clsCtrlCptesHTM>())
{
    // Changes only the visible title. rotulo_ stays "Detalle de ", so the first Mostrar replaces
    // this with that text and the voucher's name.
    setWindowTitle(QStringLiteral("Detalle del Recibo"));
}

FrmTruf_CtrolCptesRECIBODetalle* FrmTruf_CtrolCptesRECIBODetalle::Instancia() { return Unica(ReciboUnico()); }

void FrmTruf_CtrolCptesRECIBODetalle::Libera()
{
    if (ReciboUnico() == this)
        ReciboUnico() = nullptr;
}

void FrmTruf_CtrolCptesRECIBODetalle::Mostrar(
    const QString& iTC, const QString& iSucursal, const QString& iNumero, const QString& iLetra, bool EsVenta)
{
    esVenta_ = EsVenta;
    const Comprobante c {iTC, iSucursal, iNumero, iLetra};
    Prepara(c.Nombre());
    GeneraRecibo(ArchivoPagina(), c, EsVenta);
    Navegar();
}

FrmTruf_CtrolCptesTCSTOCK::FrmTruf_CtrolCptesTCSTOCK()
    : VentanaDetalle(Ventana::Stock, QStringLiteral("Detalle del Comprobante "), kPaginaDetalle, 8895, 6750,
        std::make_unique<pages::clsCtrlCptesHTM>())
{
}

void FrmTruf_CtrolCptesTCSTOCK::Mostrar(
    const QString& iTC, const QString& iSucursal, const QString& iNumero, const QString& iLetra, bool EsVenta)
{
    const Comprobante c {iTC, iSucursal, iNumero, iLetra};
    Prepara(c.Nombre());
    GeneraStock(ArchivoPagina(), c, EsVenta);
    Navegar();
}

FrmTruf_CtrolConsCpteVtasDetalle::FrmTruf_CtrolConsCpteVtasDetalle()
    : VentanaDetalle(Ventana::Ventas, QStringLiteral("Detalle del Comprobante "), kPaginaDetalle, 8895, 6750,
        std::make_unique<pages::clsCtrolConsCptesVtas>())
{
}

FrmTruf_CtrolConsCpteVtasDetalle* FrmTruf_CtrolConsCpteVtasDetalle::Instancia() { return Unica(VentasUnico()); }
FrmTruf_CtrolConsCpteVtasDetalle* FrmTruf_CtrolConsCpteVtasDetalle::InstanciaAbierta() { return VentasUnico().data(); }

void FrmTruf_CtrolConsCpteVtasDetalle::Libera()
{
    if (VentasUnico() == this)
        VentasUnico() = nullptr;
}

void FrmTruf_CtrolConsCpteVtasDetalle::Mostrar(
    const QString& iTC, const QString& iSucursal, const QString& iNumero, const QString& iLetra, bool EsVenta)
{
    const Comprobante c {iTC, iSucursal, iNumero, iLetra};
    Prepara(c.Nombre());
    GeneraDetalle(ArchivoPagina(), c, EsVenta, QString(), FormaDetalle::Ventas);
    Navegar();
}

FrmTruf_CtrolCptesPopUp::FrmTruf_CtrolCptesPopUp()
    : VentanaDetalle(Ventana::Cuenta, QStringLiteral("Detalle de cuenta"), kPaginaCuenta, 7770, 6405,
        std::make_unique<pages::clsCtrlCptesHTM>())
{
}

void FrmTruf_CtrolCptesPopUp::Mostrar(const QString& NombreArchivo, const QVariant& Titulo, const QString& Cuenta,
    const QVariant& EsHoja, const QString& FhInicio, const QString& FhTope, int eTipoListado,
    const QStringList& eUnidadesNegocio, const QStringList& eCentrosCostos, bool eNormal,
    const QVariant& eCantidadNiveles)
{
    nombreArchivo_ = NombreArchivo;
    titulo_ = Titulo;
    cuenta_ = Cuenta;
    esHoja_ = EsHoja;
    fhInicio_ = FhInicio;
    fhTope_ = FhTope;
    tipoListado_ = eTipoListado;
    unidades_ = eUnidadesNegocio;
    centros_ = eCentrosCostos;
    normal_ = eNormal;
    cantidadNiveles_ = eCantidadNiveles;
    // The null suffix keeps the title "Detalle de cuenta" given by the constructor.
    Prepara(QString());
    NavegarPagina();
}

// Gives the router's reload a public way to Navegar, which is protected; it uses the path left by
// the last Mostrar.
void FrmTruf_CtrolCptesPopUp::NavegarPagina() { Navegar(); }

}  // namespace drilldown
