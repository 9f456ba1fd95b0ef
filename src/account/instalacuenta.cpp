#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "account/instalacuenta.h"

#include "account/camposcuenta.h"
#include "account/cuentahabitacion.h"
#include "account/enlacemodelo.h"
#include "account/modelocuenta.h"
#include "account/panelcuenta.h"
#include "account/paneltactil.h"
#include "account/vistapaneltactil.h"
#include "controlwindow/contrato.h"
#include "controlwindow/controlhotel.h"
#include "database/db_dll.h"
#include "lookup/buscaregistro.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/operador.h"
#include "platform/ui/vistagrilla.h"
#include "rooms/sectorsalon.h"
#include "startup/modglobal.h"
#include "startup/servicios.h"
#include "stock/serieslotes.h"
#include "vouchers/clscmncptes.h"
#include "vouchers/clstotales.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"

#include "platform/ui/barraherramientas.h"
#include "platform/ui/campos.h"
#include "platform/ui/grilla.h"
#include "startup/contexto.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>

namespace account {

namespace {

// The "Fecha Carga" column of a line whose article uses lots or serials
// holds its pick list (with the quantity list beside it): shown as the lots
// it takes, never as the list's separators.
class DelegadoLotes : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->text.trimmed().startsWith(QLatin1Char('|')))
            option->text = stock::SeriesLotes::TextoMostrado(
                option->text, index.siblingAtColumn(vouchers::ColArt::AuxNroSerie).data().toString());
    }
};

using platform::ui::FuncionesFormulario;

class PortadorCuenta;

// A header box that took the keyboard and has yet to select its text.
const char kSeleccionPendiente[] = "recepcion_seleccion_pendiente";

// Selects the box's text when its selection is still due, once.
void SeleccionaPendiente(QLineEdit* caja)
{
    if (!caja->property(kSeleccionPendiente).toBool())
        return;
    caja->setProperty(kSeleccionPendiente, false);
    caja->selectAll();
}

// The account of each window it was plugged into.
std::map<const controlwindow::Anfitrion*, PortadorCuenta*>& Portadores()
{
    static std::map<const controlwindow::Anfitrion*, PortadorCuenta*> portadores;
    return portadores;
}

// Holds the account for the window's lifetime and handles the header
// boxes: Enter validates the box and, when accepted, moves the focus on;
// typed characters go through the key filter (the observations box takes
// any); the right button opens the box's lookup; leaving the operating
// date validates it.
class PortadorCuenta : public QObject {
public:
    explicit PortadorCuenta(controlwindow::Anfitrion& ventana)
        : QObject(ventana.Ventana()), ventana_(&ventana), clave_(&ventana)
    {
        Portadores()[clave_] = this;
    }
    ~PortadorCuenta() override { Portadores().erase(clave_); }
    // The window is being taken down: its boxes still lose the focus while
    // it goes, and nothing is done for them any more.
    void Cierra() { ventana_ = nullptr; }
    std::unique_ptr<CuentaHabitacion> cuenta;
    std::unique_ptr<CamposCuenta> campos;
    std::unique_ptr<PanelTactil> panel;
    TabCuenta tab;
    DatosMesa pideDatosMesa;
    // The cell editor confirms a pending edit when the focus leaves it for
    // another control than its grid (the grid stores the text itself).
    platform::ui::EditorCelda* editor = nullptr;
    QWidget* vista = nullptr;
    // The edited line as the editor found it: a refused or cancelled edit
    // gives it back, so the grid shows what is stored.
    int filaEditada = -1;
    QStringList lineaEditada;
    // The editor's text is being validated (a save that moves the cursor
    // meanwhile does not validate it again).
    bool validandoEditor = false;
    void GuardaLinea(const vouchers::GrillaArticulos& g, int fila)
    {
        filaEditada = fila;
        lineaEditada.clear();
        for (int c = 0; c < g.Cols(); ++c)
            lineaEditada << g.TextMatrix(fila, c);
    }
    void RestauraLinea(vouchers::GrillaArticulos& g)
    {
        if (filaEditada < g.FixedRows() || filaEditada >= g.Rows() || lineaEditada.size() != g.Cols())
            return;
        for (int c = 0; c < g.Cols(); ++c)
            if (g.TextMatrix(filaEditada, c) != lineaEditada[c])
                g.SetTextMatrix(filaEditada, c, lineaEditada[c]);
        if (cuenta)
            cuenta->TotalizarRapido();
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto == editor) {
            // A closed editor's line is no longer under edit.
            if (evento->type() == QEvent::Hide)
                filaEditada = -1;
            if (evento->type() == QEvent::FocusOut && cuenta && ventana_ && !validando_ && editor->Abierto()
                && cuenta->mEdicionPendiente) {
                const auto razon = static_cast<QFocusEvent*>(evento)->reason();
                if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason
                    && QApplication::focusWidget() != vista) {
                    // The operator goes where they went, whatever the
                    // confirmation did with the focus.
                    QPointer<QWidget> destino = QApplication::focusWidget();
                    validando_ = true;
                    cuenta->txtEdit2_Validate();
                    validando_ = false;
                    if (destino)
                        destino->setFocus(Qt::OtherFocusReason);
                }
            }
            return false;
        }
        auto* caja = qobject_cast<QLineEdit*>(objeto);
        // Nothing to do once the window is being taken down (its boxes still
        // lose the focus then).
        if (!caja || !cuenta || !ventana_)
            return false;
        switch (evento->type()) {
        case QEvent::FocusIn: {
            cuenta->mCampoActual = caja;
            ventana_->Habilita(controlwindow::TeclaBarra::Consultar, !platform::ui::Tag(caja).trimmed().isEmpty());
            const auto& c = startup::ctx();
            caja->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; color: %2; }")
                                    .arg(platform::ui::ColorVB(c.gColorFondo).name(), platform::ui::ColorVB(c.gColorLetra).name()));
            // The box selects its text once the click that gave it the
            // keyboard has placed the cursor; a key that comes first (typed
            // while a load was finishing) finds it selected all the same.
            caja->setProperty(kSeleccionPendiente, true);
            QTimer::singleShot(0, caja, [caja] { SeleccionaPendiente(caja); });
            if (tab.Botonera)
                tab.Botonera(false);
            break;
        }
        case QEvent::FocusOut: {
            caja->setStyleSheet(QString());
            const auto razon = static_cast<QFocusEvent*>(evento)->reason();
            if (validando_ || razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason)
                break;
            if (platform::ui::DataField(caja).trimmed().compare(QLatin1String("FHOPERATIVA"), Qt::CaseInsensitive) == 0
                && startup::ctx().gValidarAlSalir) {
                validando_ = true;
                if (!cuenta->CampoValida(caja))
                    ventana_->SeleccionaPestana(controlwindow::TabCuadro);
                validando_ = false;
            }
            break;
        }
        case QEvent::KeyPress: {
            SeleccionaPendiente(caja);
            auto* k = static_cast<QKeyEvent*>(evento);
            int tecla = k->key();
            if (FuncionesFormulario::EsTeclaAceptar(tecla)) {
                validando_ = true;
                // The operating date's validation loads the board, which
                // takes the keyboard itself.
                if (cuenta->CampoValida(caja)
                    && platform::ui::DataField(caja).trimmed().compare(QLatin1String("FHOPERATIVA"), Qt::CaseInsensitive)
                        != 0)
                    FuncionesFormulario::MueveFoco(tecla, caja);
                validando_ = false;
                return true;
            }
            const QString t = k->text();
            if (t.size() != 1 || t.at(0).unicode() < 32
                || platform::ui::DataField(caja).trimmed().left(3).compare(QLatin1String("OBS"), Qt::CaseInsensitive) == 0)
                break;
            int ascii = t.at(0).unicode();
            FuncionesFormulario::FiltraTecla(caja, ascii);
            if (ascii == t.at(0).unicode())
                break;
            if (ascii != 0)
                caja->insert(QString(QChar(ascii)));
            return true;
        }
        case QEvent::MouseButtonPress:
            cuenta->mCampoActual = caja;
            if (static_cast<QMouseEvent*>(evento)->button() == Qt::RightButton && campos) {
                campos->cmdConsultar(cuenta->mCampoActual);
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    controlwindow::Anfitrion* ventana_;
    const controlwindow::Anfitrion* clave_;
    bool validando_ = false;
};

// The header fields' cases and what they show on the window.
void InstalaCampos(controlwindow::Anfitrion& w, const PanelCuenta& k, PortadorCuenta& portador,
                   CuentaHabitacion& c, QObject* editor)
{
    auto& cajas = w.Campos();
    const std::pair<const char*, const char*> tags[] = {
        {"IdMotivoVta", "V_TA_MotivoVta"}, {"Mozo", "v_ta_vendedores"}, {"IdDeposito", "v_ta_deposito"}};
    for (const auto& [campo, tag] : tags)
        if (QLineEdit* caja = cajas.Caja(QString::fromLatin1(campo)))
            caja->setProperty("Tag", QString::fromLatin1(tag));
    portador.campos = std::make_unique<CamposCuenta>(c, cajas, w.Estado(), editor);
    auto& e = portador.campos->Enlaces();
    controlwindow::Anfitrion* v = &w;
    e.Inicializa = [v] { v->Inicializa(); };
    e.DetalleOn = [v](bool on) { v->DetalleOn(on); };
    auto foco = [v](const char* campo) {
        QLineEdit* caja = v->Campos().Caja(QString::fromLatin1(campo));
        if (caja && caja->isEnabled() && caja->isVisible())
            caja->setFocus();
    };
    e.FocoMesa = [foco] { foco("Mesa"); };
    e.FocoMotivo = [foco] { foco("IdMotivoVta"); };
    // The commands on the tab add their own buttons' colours.
    e.ColoresBase = [boton = k.preFactura] {
        if (boton)
            boton->setStyleSheet(QString());
    };
    e.MuestraMozo = [etiqueta = k.mozo](const QString& nombre) {
        if (etiqueta)
            etiqueta->setText(nombre);
    };
    e.MuestraCliente = [etiqueta = k.nombreCliente](const QString& nombre) {
        if (etiqueta)
            etiqueta->setText(nombre);
    };
    QComboBox* tipos = k.tipo;
    e.TipoComprobante = [tipos] {
        return tipos ? controlwindow::CodigoTipoComprobante(tipos->currentText()) : QString();
    };
    e.EligeTipo = [tipos](const QString& codigo) {
        for (int i = 0; tipos && i < tipos->count(); ++i)
            if (controlwindow::CodigoTipoComprobante(tipos->itemText(i)).compare(codigo, Qt::CaseInsensitive) == 0) {
                tipos->setCurrentIndex(i);
                break;
            }
    };
    e.EligeTicket = [elige = e.EligeTipo] { elige(QStringLiteral("TK")); };
    e.AyudaControl = [](QObject* control, const QString& texto) {
        if (control)
            control->setProperty("toolTip", texto);
    };
}

// The account tab's rules that are the window's moments: a new account's
// header, the touch panel after the configuration and the window's size,
// the table data when the tab comes to the front, the totals engine
// released at the exit.
class PestanaCuenta final : public controlwindow::ContribucionPestana {
public:
    PestanaCuenta(controlwindow::Anfitrion& w, PortadorCuenta& p, const PanelCuenta& panel)
        : w_(w), p_(p), k_(panel), vista_(panel.vista)
    {
    }
    // The window drops its tabs' contributions before its controls.
    ~PestanaCuenta() override
    {
        p_.Cierra();
        delete raiz_;  // a panel no window took
    }
    controlwindow::Pestana Lugar() const override { return controlwindow::TabHabitacion; }
    QWidget* Panel() override { return std::exchange(raiz_, nullptr); }
    // At the loading, once the configuration is read: the voucher types of
    // the station's printer and the configuration, and the options as the
    // configuration sets them.
    void LeeTipos()
    {
        if (std::exchange(tiposLeidos_, true))
            return;
        auto& e = w_.Estado();
        k_.tipo->clear();
        k_.tipo->addItems(controlwindow::ControlHotel::TiposComprobante(
            e.mUsaFiscal, controlwindow::ControlHotel::UsaFacturaProforma(), ModGlobal::NombrePrograma()));
        k_.tipo->setCurrentIndex(0);
        k_.comanda->setChecked(false);
        k_.cerrarYCobrar->setChecked(e.mCerrarYCobrar);
    }
    // Line entry: the grid, the articles of the touch panel, the total and
    // the close and pre-invoice buttons follow it; the charge stays on.
    void Detalle(bool on) override
    {
        vista_->setEnabled(on);
        vista_->setStyleSheet(on ? QStringLiteral("QTableView { background-color: white; }")
                                 : QStringLiteral("QTableView { background-color: cyan; }"));
        k_.articulos->setEnabled(on);
        k_.total->setEnabled(on);
        k_.cobrar->setEnabled(true);
        k_.cerrar->setEnabled(on);
        k_.preFactura->setEnabled(on);
    }
    void Reinicia() override
    {
        CuentaHabitacion& c = *p_.cuenta;
        LimpiaCabecera();
        p_.tab.PreparaGrilla();
        if (c.Grilla().Cols() > vouchers::ColArt::FechaCarga)
            c.Grilla().SetColWidth(vouchers::ColArt::FechaCarga, 2300);
        // A new account's customer is the one its account field names.
        c.Modelo().Cliente = ClienteCuenta();
        EncabezadoNuevo();
        c.Totales().Inicializa();
        c.mTasaIvaDefecto =
            platform::lib::FuncionesGenerales::TextoAImporte(ModGlobal::Cfg(QStringLiteral("PIVA")).trimmed()).ADouble();
        c.mMesaCerrada = false;
        c.Modelo().ConvirtiendoCpte = false;
        // Another account on the tab (or none): its table data are still to be asked.
        c.Modelo().Nueva = false;
        ++cuentaEnPestana_;
    }
    void Muestra() override
    {
        QLineEdit* mesa = w_.Campos().Caja(QStringLiteral("Mesa"));
        if (mesa && mesa->isEnabled())
            mesa->setFocus();
        auto& e = w_.Estado();
        if (e.mPideDatosMesas && p_.pideDatosMesa)
            PideDatosMesa();
        p_.cuenta->Modelo().Cubiertos.clear();
    }
    // Line entry opens with the account of a room; until the room field
    // plugs in its case, the account tab opens for lines at once.
    // An opened room account gives the keyboard to its lines, on an empty
    // line at their end.
    void Enfoca() override
    {
        CuentaHabitacion& c = *p_.cuenta;
        if (!c.TieneCaso(QStringLiteral("MESA")))
            w_.DetalleOn(true);
        if (w_.Campos().Texto(QStringLiteral("Mesa")).trimmed().isEmpty() || !vista_->isEnabled())
            return;
        c.ListaParaTeclear();
        vista_->setFocus();
    }
    void Redimensiona() override { CargarPanelTactil(true); }
    void Descarga() override { p_.cuenta->LiberaTotales(); }

    void CargarPanelTactil(bool soloGrillas)
    {
        using controlwindow::GrillaConfiguracion;
        p_.panel->CargarPanelTactil(&w_.GrillaCfg(GrillaConfiguracion::Pantalla),
                                    &w_.GrillaCfg(GrillaConfiguracion::Sectores), soloGrillas);
    }

private:
    // A new account's header: the room open for typing, the rest empty or
    // shut until the room is accepted.
    void LimpiaCabecera()
    {
        auto& cajas = w_.Campos();
        k_.clasePrecio->setText(w_.Estado().mNombreClases);
        k_.nombreCliente->clear();
        // Nothing of the account shown before stays: its times, reservation
        // and sales reason go with it.
        for (const char* f : {"FhAlta", "FhCierre"}) {
            if (QLineEdit* c = cajas.Caja(QString::fromLatin1(f))) {
                c->setMaxLength(18);
                c->setEnabled(false);
            }
        }
        for (const char* f : {"FhAlta", "FhCierre", "IdReserva", "IdMotivoVta"})
            cajas.SetTexto(QString::fromLatin1(f), QString());
        if (QLineEdit* c = cajas.Caja(QStringLiteral("COMANDA"))) {
            c->clear();
            c->setEnabled(false);
        }
        cajas.SetTexto(QStringLiteral("Mozo"), QString());
        k_.mozo->clear();
        k_.editor->hide();
        k_.total->setText(QStringLiteral("Total:           0,00"));
        if (QLineEdit* mesa = cajas.Caja(QStringLiteral("Mesa"))) {
            mesa->setEnabled(true);
            mesa->setFocus();
        }
        cajas.SetTexto(QStringLiteral("Observaciones"), QString());
        k_.fechaOperativa->setText(cajas.Texto(QStringLiteral("FHOPERATIVA")));
        k_.sinDetallar->setChecked(false);
        if (k_.tipo->count() > 0)
            k_.tipo->setCurrentIndex(0);
    }

    // A new account takes the configured deposit, price class and customer
    // (read before they are used); the built-in values stand only for blank
    // keys. The customer's name shows beside its code.
    void EncabezadoNuevo()
    {
        auto& e = w_.Estado();
        auto& cajas = w_.Campos();
        if (!e.mConfigLeida)
            e.AsignarConfig();
        const std::pair<const char*, std::pair<QString, const char*>> valores[] = {
            {"IdDeposito", {e.mIdDeposito, "2"}}, {"ClasePR", {e.mClasePr, "1"}}, {"CUENTA", {e.mCuenta, "112010001"}}};
        for (const auto& [campo, valor] : valores) {
            const QString dataField = QString::fromLatin1(campo);
            cajas.SetTexto(dataField, valor.first);
            if (cajas.Texto(dataField).trimmed().isEmpty())
                cajas.SetTexto(dataField, QString::fromLatin1(valor.second));
        }
        QString cuenta = cajas.Texto(QStringLiteral("CUENTA")).trimmed();
        adodb::Recordset rs;
        QString nombre = QStringLiteral("...");
        if (ModGlobal::BuscaCuentaSucursal(e.mTablaClientes, cuenta, rs, true, 0)) {
            nombre = rs.Text(QStringLiteral("Razon_Social"));
            p_.cuenta->Modelo().Cliente = CamposCuenta::DatosCliente(rs);
        }
        if (rs.State() == adodb::adStateOpen)
            gDB().CierraRecordset(rs);
        if (p_.campos && p_.campos->Enlaces().MuestraCliente)
            p_.campos->Enlaces().MuestraCliente(nombre);
    }

    // A new account asks its table data once, when the tab comes to the
    // front with it: the tab without an account (the room is given in the
    // dialog) or the account the tab has just started; a stored account, or
    // one whose data were asked already, is not asked again (the close and
    // the charge bring the tab back to the front). A room that takes no
    // account is refused before anything is asked or written; each value
    // given is validated as if typed, the room first, and nothing else is
    // written when the room is refused.
    void PideDatosMesa()
    {
        auto& cajas = w_.Campos();
        if (!cajas.Caja(QStringLiteral("Mesa")))
            return;
        auto& modelo = p_.cuenta->Modelo();
        const QString codigo = modelo.Mesa();
        const bool conCuenta = !modelo.Comanda().trimmed().isEmpty() || !modelo.Reserva().trimmed().isEmpty();
        if (conCuenta && !modelo.Nueva)
            return;
        if (preguntadaEn_ == cuentaEnPestana_)
            return;
        DB_Dll& db = gDB();
        const QString fecha = cajas.Texto(QStringLiteral("FHOPERATIVA"));
        // The room by its code (the box shows its number).
        const QString habitacion = platform::lib::FuncionesGenerales::FormateaClave(codigo, 6);
        const QString condicion = QStringLiteral(" FHOPERATIVA=") + platform::lib::FuncionesGenerales::FechaSQL(fecha)
            + QStringLiteral(" AND MESA=") + db.SQLValue(habitacion, QStringLiteral("'")) + QLatin1Char(' ');
        if (db.ExisteEnTabla(QStringLiteral("V_MV_COMANDA"), habitacion, QStringLiteral("MESA"), nullptr, 8, condicion,
                             true))
            return;
        // The dialog speaks the number on the room's door, as the box does.
        QString m = cajas.Texto(QStringLiteral("Mesa")).trimmed(), motivo, mozo, cubiertos;
        if (!m.isEmpty() && !CamposCuenta::RechazoHabitacion(m, fecha).isEmpty())
            return;
        preguntadaEn_ = cuentaEnPestana_;
        const bool dados = p_.pideDatosMesa(m, motivo, mozo, cubiertos) && m.compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
        const auto yaPreguntada = qScopeGuard([this] { preguntadaEn_ = cuentaEnPestana_; });
        if (!dados)
            return;
        if (const QString rechazo = CamposCuenta::RechazoHabitacion(m, fecha); !rechazo.isEmpty()) {
            platform::ui::MsgBox(rechazo, platform::ui::vbCritical, QStringLiteral("Aviso al Operador"));
            return;
        }
        modelo.Cubiertos = cubiertos;
        const std::pair<const char*, QString> pasos[] = {{"Mesa", m}, {"IdMotivoVta", motivo}, {"Mozo", mozo}};
        for (const auto& [campo, valor] : pasos) {
            const QString dataField = QString::fromLatin1(campo);
            if (!cajas.Caja(dataField))
                continue;
            cajas.SetTexto(dataField, valor);
            w_.Estado().mHayError = false;
            if (!w_.ValidaCampo(dataField) && dataField == QLatin1String("Mesa"))
                return;
        }
        vista_->setFocus();
    }

    controlwindow::Anfitrion& w_;
    PortadorCuenta& p_;
    PanelCuenta k_;
    QWidget* raiz_ = k_.raiz;  // until the window takes it
    bool tiposLeidos_ = false;
    // Counts the accounts the tab has started or loaded; the one whose table
    // data were last asked.
    quint64 cuentaEnPestana_ = 0, preguntadaEn_ = quint64(-1);
    platform::ui::VistaGrilla* vista_;
};

// The keyboard order of the tab: the touch panel's views first, then the
// header, the lines and the buttons in the order they were laid out. When
// the tab comes to the front while another tab's control had the keyboard,
// the first of them takes it until the tab's Enfoca gives it to the lines.
void OrdenTeclado(QWidget* panel, std::initializer_list<QWidget*> primeros)
{
    QList<QWidget*> resto;
    for (QWidget* c = panel->nextInFocusChain(); c != panel && panel->isAncestorOf(c); c = c->nextInFocusChain())
        if (c->focusPolicy() != Qt::NoFocus && !std::count(primeros.begin(), primeros.end(), c))
            resto << c;
    QWidget* previo = nullptr;
    for (QWidget* c : primeros) {
        if (previo)
            QWidget::setTabOrder(previo, c);
        previo = c;
    }
    for (QWidget* c : resto) {
        QWidget::setTabOrder(previo, c);
        previo = c;
    }
}

// The account's holder of a window the account is installed in.
PortadorCuenta* Portador(const controlwindow::Anfitrion& ventana)
{
    const auto i = Portadores().find(&ventana);
    return i == Portadores().end() ? nullptr : i->second;
}

}  // namespace

void EstableceDatosMesa(controlwindow::Anfitrion& ventana, DatosMesa pide)
{
    if (auto* p = Portador(ventana))
        p->pideDatosMesa = std::move(pide);
}

TabCuenta* TabCuentaDe(const controlwindow::Anfitrion& ventana)
{
    auto* p = Portador(ventana);
    return p ? &p->tab : nullptr;
}

CuentaHabitacion* CuentaDe(const controlwindow::Anfitrion& ventana)
{
    auto* p = Portador(ventana);
    return p ? p->cuenta.get() : nullptr;
}

PanelTactil* PanelDe(const controlwindow::Anfitrion& ventana)
{
    auto* p = Portador(ventana);
    return p ? p->panel.get() : nullptr;
}

CamposCuenta* CamposDe(const controlwindow::Anfitrion& ventana)
{
    auto* p = Portador(ventana);
    return p ? p->campos.get() : nullptr;
}

TabCuenta& InstalaCuenta(controlwindow::Anfitrion& w)
{
    if (TabCuenta* hecha = TabCuentaDe(w))
        return *hecha;
    const PanelCuenta k = ArmaPanelCuenta(w);
    vouchers::GrillaArticulos* grilla = k.grilla;
    platform::ui::EditorCelda* editor = k.editor;
    platform::ui::VistaGrilla* vista = k.vista;
    vista->setItemDelegateForColumn(vouchers::ColArt::FechaCarga, new DelegadoLotes(vista));
    auto* portador = new PortadorCuenta(w);
    portador->cuenta = std::make_unique<CuentaHabitacion>(*grilla, w.Campos(), w.Estado());
    CuentaHabitacion* c = portador->cuenta.get();
    c->AbrirRecordset(QStringLiteral("V_MV_COMANDA"));
    controlwindow::Anfitrion* v = &w;
    // The tab's boxes, voucher type and options show the account's model.
    ControlesCuenta controles;
    controles.cajas = &w.Campos();
    controles.tipo = k.tipo;
    EnlazaModelo(c->Modelo(), controles);
    using controlwindow::Opcion;
    for (const auto& [opcion, miembro] : {std::pair{Opcion::SinDetallarVenta, &ModeloCuenta::SinDetallarVenta},
                                          std::pair{Opcion::Comanda, &ModeloCuenta::ImprimirComanda}}) {
        c->Modelo().*miembro = w.Marcada(opcion);
        w.Registra(opcion, [v = &w, c, opcion = opcion, miembro = miembro] { c->Modelo().*miembro = v->Marcada(opcion); });
    }

    auto& e = c->Enlaces();
    QLabel* total = k.total;
    QLabel* fecha = k.fechaOperativa;
    e.MuestraTotal = [total](const QString& t) {
        if (total)
            total->setText(t);
    };
    e.MuestraFechaOperativa = [fecha](const QString& t) {
        if (fecha)
            fecha->setText(t);
    };
    e.HabilitaCuenta = [v](bool on) { v->HabilitaCuenta(on); };
    e.CmdSearch_Click = [v] {
        v->Estado().mHayError = false;
        v->Ejecuta(controlwindow::Comando::CargarCuadro);
        return v->Estado().mHayError;
    };
    // The automatic save belongs to the account's commands (GrabaCuenta,
    // GrabaCuentaCompleta): the close-and-charge commands fill it.
    using controlwindow::GrillaConfiguracion;
    e.CeldaSector = [v](const QString& valor) { v->GrillaCfg(GrillaConfiguracion::Sectores).SetText(valor); };
    e.ValidaRangosSectores = [v] {
        rooms::SectorSalon::ValidaRangosSectores(v->GrillaCfg(GrillaConfiguracion::Sectores));
    };
    e.SiguienteControl = [vista] {
        if (QWidget* siguiente = vista->nextInFocusChain())
            siguiente->setFocus();
    };

    w.EstableceValidacion([c](QLineEdit* caja) { return c->CampoValida(caja); });
    TabCuenta& tab = portador->tab;
    tab.cuenta = c;
    tab.grilla = grilla;
    tab.vista = vista;
    tab.editor = editor;
    tab.tipo = k.tipo;
    tab.botones = k.botones;
    tab.total = total;
    tab.preFactura = k.preFactura;
    if (k.nombreCliente)
        tab.descripciones = {k.nombreCliente};
    tab.PreparaGrilla = [c, editor, vista, grilla] {
        const QFontMetrics fm(vista->font());
        c->Cmn().InicializaGrids(nullptr, grilla, nullptr, nullptr, nullptr, editor,
                                 [fm](const QString& t) { return fm.horizontalAdvance(t) * 15; }, QStringLiteral("FC"));
        grilla->SetTextMatrix(0, vouchers::ColArt::AuxNroLote, QStringLiteral("Fecha Carga"));
    };

    InstalaCampos(w, k, *portador, *c, editor);
    CamposCuenta* campos = portador->campos.get();
    campos->Enlaces().ConfirmaCaja = [c](QObject* o) {
        auto* caja = qobject_cast<QLineEdit*>(o);
        int tecla = Qt::Key_Return;
        if (caja && c->CampoValida(caja))
            FuncionesFormulario::MueveFoco(tecla, caja);
    };
    e.ConfirmaEditor = [c, editor, portador, grilla] {
        if (!editor->Abierto())
            return;
        portador->validandoEditor = true;
        const bool aceptado = c->CampoValida(editor);
        portador->validandoEditor = false;
        if (!aceptado) {
            // The line shows what is stored; a refused text stays in the
            // open editor over its cell, a cancelled question closes it.
            portador->RestauraLinea(*grilla);
            if (c->mCancelada) {
                editor->Descarta();
                c->mEdicionPendiente = false;
            }
            return;
        }
        editor->Confirma();
        c->mEdicionPendiente = false;
        c->EditKeyCode(13);
    };
    e.DescartaEditor = [c, editor, portador, grilla] {
        if (!editor->Abierto())
            return;
        portador->RestauraLinea(*grilla);
        editor->hide();
        c->mEdicionPendiente = false;
    };
    campos->Enlaces().ConfirmaEditor = [c, editor] {
        editor->show();
        editor->setFocus();
        c->Enlaces().ConfirmaEditor();
    };
    tab.campos = campos;
    // The lookup of the field that has the keyboard: the toolbar's and the
    // tab's "Consultar" ask it through the commands; F5 on the configuration
    // tab, for the users who may configure.
    w.Registra(controlwindow::TabConfiguracion, controlwindow::TeclaFuncion::F5, [v, c, campos] {
        if (v->Estado().PuedeConfigurar())
            campos->cmdConsultar(c->mCampoActual);
    });

    // The touch panel: categories above, articles below.
    portador->panel = std::make_unique<PanelTactil>(*campos, *c, w.Estado());
    PanelTactil* panel = portador->panel.get();
    auto* rubros = new VistaPanelTactil(*panel, true, k.rubros);
    auto* articulos = new VistaPanelTactil(*panel, false, k.articulos);
    for (auto [marco, vistaPanel] : {std::pair{k.rubros, rubros}, std::pair{k.articulos, articulos}})
        if (marco && marco->layout())
            marco->layout()->addWidget(vistaPanel);
    panel->Cambio = [rubros, articulos](bool deRubros) { (deRubros ? rubros : articulos)->Recarga(); };
    auto pestana = std::make_unique<PestanaCuenta>(w, *portador, k);
    PestanaCuenta* pestanaCuenta = pestana.get();
    w.Agrega(std::move(pestana));
    OrdenTeclado(k.raiz, {rubros, articulos});
    w.Registra(controlwindow::Suceso::Configuracion, [pestanaCuenta] {
        pestanaCuenta->LeeTipos();
        pestanaCuenta->CargarPanelTactil(false);
    });

    // The header boxes: Enter validates.
    for (int i : w.Campos().Indices())
        if (QLineEdit* caja = w.Campos()[i])
            caja->installEventFilter(portador);

    // The line grid and its floating editor.
    portador->editor = editor;
    portador->vista = vista;
    editor->installEventFilter(portador);
    editor->setFiltro([c, editor](int, int col, int& tecla) {
        if (!c->PuedeEditar(col))
            return false;
        c->Cmn().TextPropiedades(editor, col);
        FuncionesFormulario::FiltraTecla(editor, tecla);
        return true;
    });
    // Typing over a cell's value replaces it; what the grid would write by
    // itself (a click elsewhere on it, its cursor moved) is validated first,
    // and a refused text is dropped with the line as stored.
    editor->setSeleccionaAlAbrir(true);
    editor->setAntesDeEscribir([c, editor, portador, grilla] {
        if (portador->validandoEditor)
            return true;
        portador->validandoEditor = true;
        const bool aceptado = c->CampoValida(editor);
        portador->validandoEditor = false;
        if (aceptado)
            return true;
        portador->RestauraLinea(*grilla);
        c->mEdicionPendiente = false;
        return false;
    });
    QObject::connect(editor, &platform::ui::EditorCelda::abierto, portador, [c, editor, portador, grilla](int fila, int col) {
        portador->GuardaLinea(*grilla, fila);
        c->Cmn().TextPropiedades(editor, col);
        c->mCampoActual = editor;
        c->mEdicionPendiente = true;
        c->TotalizarRapido();
    });
    auto confirma = [c] { c->Enlaces().ConfirmaEditor(); };
    QObject::connect(editor, &platform::ui::EditorCelda::teclaAbajo, portador, [confirma](int tecla, Qt::KeyboardModifiers) {
        if (FuncionesFormulario::EsTeclaAceptar(tecla))
            confirma();
    });
    // Enter on a cell that already holds a value (a proposed price, a
    // quantity) takes it at once, as Enter in the editor does; an empty cell
    // opens for typing. The editor has opened on the same key just before.
    QObject::connect(vista, &platform::ui::VistaGrilla::teclaEscrita, portador, [confirma, editor](int ascii) {
        if (ascii == 13 && editor->Abierto() && !editor->text().trimmed().isEmpty())
            confirma();
    });
    QObject::connect(vista, &platform::ui::VistaGrilla::teclaAbajo, portador, [c, editor, grilla](int tecla, Qt::KeyboardModifiers) {
        c->MsflexKey(FuncionesFormulario::CodigoVB(tecla));
        c->mCampoActual = editor;
        c->Cmn().TextPropiedades(editor, grilla->Col());
    });
    return tab;
}

}  // namespace account
