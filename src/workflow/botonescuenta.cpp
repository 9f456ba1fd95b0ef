// The line buttons beside the article grid, the customer commands, the
// description labels, and the installation of the account tab's smaller
// commands into the control window.
#include "workflow/comandoscuenta.h"
#include "workflow/comun.h"

#include "account/camposcuenta.h"
#include "account/cuentahabitacion.h"
#include "account/instalacuenta.h"
#include "account/modelocuenta.h"
#include "controlwindow/contrato.h"
#include "controlwindow/controlhotel.h"
#include "database/db_dll.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/campos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operador.h"
#include "platform/ui/vistagrilla.h"
#include "schema/esquema.h"
#include "vouchers/clscmncptes.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"
#include "workflow/flujocuenta.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <memory>

namespace workflow {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;
namespace Col = vouchers::ColArt;

bool ImprimeComandaPorDefecto(const QString& tipo, const QString& id);
QString CambiarMesasPorDefecto(const QString& fecha);
QString UnificarMesasPorDefecto(const QString& mesa, const QString& fecha);
void ClienteEventualPorDefecto(DatosClienteEventual& datos);
bool ReservaMesaPorDefecto(QString& mesa, const QString& cliente);

namespace {

// The commands of each window they were plugged into.
QHash<const controlwindow::Anfitrion*, ComandosCuenta*>& Comandos()
{
    static QHash<const controlwindow::Anfitrion*, ComandosCuenta*> comandos;
    return comandos;
}
// The suite's customers editor.
const char kEditorClientes[] = "ABMCLIENTES";

QString ProperCase(const QString& texto)
{
    QString r = texto.toLower();
    bool inicio = true;
    for (QChar& c : r) {
        if (inicio && c.isLetter())
            c = c.toUpper();
        inicio = c.isSpace();
    }
    return r;
}

}  // namespace

ComandosCuenta::ComandosCuenta(controlwindow::Anfitrion& ventana, account::TabCuenta& cuenta,
                               generation::GeneracionComprobante& generacion)
    : QObject(ventana.Ventana()), w_(ventana), tab_(cuenta), gen_(generacion)
{
    Comandos().insert(&ventana, this);
    ImprimirComanda = [](const QString& tipo, const QString& id, const QString&) {
        return ImprimeComandaPorDefecto(tipo, id);
    };
    CambiarMesas = CambiarMesasPorDefecto;
    UnificarMesas = UnificarMesasPorDefecto;
    VentanaClienteEventual = ClienteEventualPorDefecto;
    ReservaMesa = ReservaMesaPorDefecto;
    EstadoMesa = [this](const QString& mesa) {
        auto* campos = tab_.campos;
        return campos && campos->Servicios().EstadoMesa ? campos->Servicios().EstadoMesa(mesa) : QString();
    };
}

ComandosCuenta::~ComandosCuenta()
{
    if (Comandos().value(&w_) == this)
        Comandos().remove(&w_);
}

// --- helpers -------------------------------------------------------------------------------

account::CuentaHabitacion* ComandosCuenta::Cuenta() const { return tab_.cuenta; }

// The account's header fields, as the tab's boxes show them.
QString ComandosCuenta::Campo(const char* campo) const
{
    return Cuenta() ? Cuenta()->Modelo().Campo(QString::fromLatin1(campo)) : QString();
}

void ComandosCuenta::SetCampo(const char* campo, const QString& valor)
{
    if (Cuenta())
        Cuenta()->Modelo().SetCampo(QString::fromLatin1(campo), valor);
}

// The pending voucher of the account on the tab.
QString ComandosCuenta::IdPendiente() const
{
    return comun::IdPendiente(Campo("COMANDA"));
}

void ComandosCuenta::Proceso(const QString& texto)
{
    if (proceso_) {
        proceso_->setText(texto);
        proceso_->repaint();
    }
}

void ComandosCuenta::Reinicia()
{
    if (proceso_)
        proceso_->clear();
}

QString ComandosCuenta::TextoProceso() const { return proceso_ ? proceso_->text() : QString(); }

// The cell editor put on (fila, col) with `texto` and validated as if the
// operator had typed it; true when order entry accepted it.
bool ComandosCuenta::ValidaCelda(int fila, int col, const QString& dataField, const QString& texto)
{
    auto* c = Cuenta();
    QLineEdit* editor = tab_.editor;
    if (!c || !editor)
        return false;
    auto& g = c->Grilla();
    g.MueveA(fila, col);
    c->Cmn().TextPropiedades(editor, col);
    ui::SetDataField(editor, dataField);
    editor->setText(texto);
    w_.Estado().mHayError = false;
    return c->CampoValida(editor) && !w_.Estado().mHayError;
}

// --- line buttons ---------------------------------------------------------------------------

void ComandosCuenta::CambiaCantidad(int delta)
{
    if (!Cuenta())
        return;
    auto& g = Cuenta()->Grilla();
    const int fila = g.Row();
    if (fila < 1 || fila >= g.Rows())
        return;
    // One unit more or less, every decimal of the line's quantity kept.
    const QString anterior = g.TextMatrix(fila, Col::Cantidad);
    const Importe cantidad = FuncionesGenerales::TextoAImporte(anterior) + Importe(delta);
    const QString texto = vouchers::TextoImporte(cantidad);
    g.SetTextMatrix(fila, Col::Cantidad, texto);
    if (ValidaCelda(fila, Col::Cantidad, QStringLiteral("CANTIDAD"), texto)) {
        Cuenta()->TotalizarRapido();
        return;
    }
    // Refused or cancelled (a lot window the operator closed): the line
    // keeps the quantity its lots and its stored row hold.
    if (g.TextMatrix(fila, Col::Cantidad) == texto)
        g.SetTextMatrix(fila, Col::Cantidad, anterior);
}

void ComandosCuenta::CmdRestar_Click() { CambiaCantidad(-1); }

void ComandosCuenta::CmdSumar_Click() { CambiaCantidad(1); }

void ComandosCuenta::CmdEliminarLinea_Click()
{
    if (!Cuenta())
        return;
    auto& g = Cuenta()->Grilla();
    const int fila = g.Row();
    if (fila < 1 || fila >= g.Rows())
        return;
    g.SetTextMatrix(fila, Col::Codigo, QString());
    if (ValidaCelda(fila, Col::Codigo, QStringLiteral("Idarticulo"), QString())) {
        g.RemoveItem(fila);
        Cuenta()->TotalizarRapido();
    }
}

// The observation goes into the current line's description, and the
// account is saved as after any edit: only that line changes.
void ComandosCuenta::CmdObs_Click()
{
    if (!Cuenta())
        return;
    auto& g = Cuenta()->Grilla();
    const int fila = g.Row();
    if (fila < 1 || fila >= g.Rows())
        return;
    const QString obs = ui::InputBox(QStringLiteral("Ingrese la observacion"), QStringLiteral("Observaciones"), QString());
    if (obs.isEmpty())
        return;
    // The observation goes into the line's stored description: one that
    // would not fit is refused before anything changes, with what is left.
    const QString descripcion = g.TextMatrix(fila, Col::Descripcion) + QStringLiteral(" (") + obs + QStringLiteral(")");
    const int largo = schema::LargoDeclarado(QStringLiteral("V_MV_CPTEINSUMOS"), QStringLiteral("DESCRIPCION"));
    if (largo > 0 && descripcion.size() > largo) {
        const qsizetype queda = std::max<qsizetype>(0, largo - (descripcion.size() - obs.size()));
        ui::MsgBox(QStringLiteral("La descripción de la línea admite hasta %1 caracteres: con la observación tendría %2 "
                                  "(la observación puede tener hasta %3). No se grabó.\r\nEscriba una observación más "
                                  "corta.")
                       .arg(largo)
                       .arg(descripcion.size())
                       .arg(queda),
                   ui::vbExclamation + ui::vbOKOnly, QStringLiteral("Observaciones"));
        return;
    }
    g.SetTextMatrix(fila, Col::Descripcion, descripcion);
    if (auto* flujo = FlujoDe(w_))
        flujo->GrabarModificacion();
    if (fila < g.Rows())
        g.SetRow(fila);
}

void ComandosCuenta::CmdMozos_Click()
{
    auto* campos = tab_.campos;
    if (!campos || !campos->Servicios().VentanaMozo)
        return;
    const account::DatosMozo d = campos->Servicios().VentanaMozo(Campo("Mozo"));
    if (d.mozo.isEmpty())
        return;
    // A waiter that does not exist leaves the account's as it was.
    if (!gDB().ExisteEnTabla(QStringLiteral("V_TA_VENDEDORES"), d.mozo, QStringLiteral("IDVENDEDOR"), nullptr, 8,
                             QString(), true)) {
        ui::MsgBox(QStringLiteral("El codigo de Mozo ingresado no es correcto"), ui::vbInformation + ui::vbOKOnly,
                   QStringLiteral("Atencion"));
        return;
    }
    SetCampo("Mozo", d.mozo);
    // The waiter has proved the password in the waiter window; the account
    // is saved with its new waiter at once.
    campos->mPassMozo = d.mozo.trimmed();
    if (auto* flujo = FlujoDe(w_))
        flujo->GrabarModificacion();
}

void ComandosCuenta::Botonera(bool visible)
{
    for (QPushButton* b : botonesLinea_)
        if (b)
            b->setVisible(visible);
}

// --- customer commands ---------------------------------------------------------------------

void ComandosCuenta::mnu_BuscarCliente_Click()
{
    if (!w_.SeleccionaPestana(controlwindow::TabHabitacion))
        return;
    QLineEdit* cuenta = w_.Campos().Caja(QStringLiteral("cuenta"));
    if (!cuenta)
        return;
    cuenta->setFocus();
    if (auto* c = Cuenta())
        c->mCampoActual = cuenta;
    CmdConsultarDatos_Click();
}

void ComandosCuenta::mnu_AltaCliente_Click()
{
    w_.Lanza(QStringLiteral("SHELL:") + QString::fromLatin1(kEditorClientes), QStringLiteral("1"));
}

// The lookup of the field that has the keyboard.
void ComandosCuenta::CmdConsultarDatos_Click()
{
    if (tab_.campos && Cuenta())
        tab_.campos->cmdConsultar(Cuenta()->mCampoActual);
}

bool ComandosCuenta::VerRelacion()
{
    bool bien = true;
    auto& cajas = w_.Campos();
    for (QLabel* etiqueta : tab_.descripciones) {
        if (!etiqueta)
            continue;
        const QString campoEtiqueta = ui::DataField(etiqueta).trimmed();
        for (int i : cajas.Indices()) {
            QLineEdit* caja = cajas[i];
            if (!caja)
                continue;
            const QString campo = ui::DataField(caja).trimmed();
            const QString tabla = ui::Tag(caja).trimmed();
            if (campo.isEmpty() || tabla.isEmpty() || tabla.compare(QLatin1String("FECHA"), Qt::CaseInsensitive) == 0
                || campo.compare(campoEtiqueta, Qt::CaseInsensitive) != 0)
                continue;
            const QString valor = caja->text().trimmed();
            if (valor.isEmpty()) {
                etiqueta->setText(QStringLiteral("..."));
                continue;
            }
            QString clave = campoEtiqueta;
            if (clave.compare(QLatin1String("idprovincia"), Qt::CaseInsensitive) == 0
                || clave.compare(QLatin1String("Condicioniva"), Qt::CaseInsensitive) == 0)
                clave = QStringLiteral("CODIGO");
            const QString condicion = clave.compare(QLatin1String("IdLista"), Qt::CaseInsensitive) == 0
                ? QStringLiteral(" TipoLista = 'V' ")
                : QString();
            const QString desc = gDB().DatosTabla(tabla, valor, ui::Tag(etiqueta), clave, 8, condicion, true);
            etiqueta->setText(ProperCase(desc));
            if (desc.isEmpty()) {
                w_.Estado().mHayError = true;
                bien = false;
                ui::MsgBox(QStringLiteral("Codigo Inexistente, Tabla ") + tabla, ui::vbInformation,
                           QStringLiteral("Aviso al operador..."));
                caja->selectAll();
            }
        }
    }
    return bien;
}

// --- installation ---------------------------------------------------------------------------

// The account tab's table commands hide the line buttons each time the tab
// comes to the front: they show again when a line is entered.
class LineasCuenta final : public controlwindow::ContribucionPestana {
public:
    explicit LineasCuenta(ComandosCuenta& c) : c_(c) {}
    controlwindow::Pestana Lugar() const override { return controlwindow::TabHabitacion; }
    QWidget* Panel() override { return nullptr; }
    void Muestra() override { c_.Botonera(false); }

private:
    ComandosCuenta& c_;
};

ComandosCuenta& InstalaComandos(controlwindow::Anfitrion& ventana, account::TabCuenta& cuenta,
                                generation::GeneracionComprobante& generacion)
{
    if (ComandosCuenta* hechos = ComandosDe(ventana))
        return *hechos;
    auto* c = new ComandosCuenta(ventana, cuenta, generacion);
    auto* v = &ventana;
    QGroupBox* marco = cuenta.botones;
    auto* rejilla = marco ? qobject_cast<QGridLayout*>(marco->layout()) : nullptr;
    const auto boton = [&](const char* nombre, const QString& texto, void (ComandosCuenta::*accion)(), int fila,
                           int col, bool visible = true) {
        auto* b = new QPushButton(texto, marco ? static_cast<QWidget*>(marco) : v->Ventana());
        b->setObjectName(QString::fromLatin1(nombre));
        if (rejilla)
            rejilla->addWidget(b, fila, col);
        b->setVisible(visible);
        QObject::connect(b, &QPushButton::clicked, c, [c, accion] { (c->*accion)(); });
        c->botones_.insert(QString::fromLatin1(nombre).toUpper(), b);
        return b;
    };
    const int fila = rejilla ? rejilla->rowCount() : 0;
    // Commands of the account.
    QPushButton* comanda =
        boton("CmdComandaInsumos", QStringLiteral("Comanda Cocina"), &ComandosCuenta::CmdComandaInsumos_Click, fila, 0);
    boton("CmdCambiarMesa", QStringLiteral("Cambiar Habitación"), &ComandosCuenta::CmdCambiarMesa_Click, fila, 1);
    boton("CmdUnificarMesa", QStringLiteral("Unificar Habitación"), &ComandosCuenta::CmdUnificarMesa_Click, fila, 2);
    boton("Command2", QStringLiteral("Cliente Eventual"), &ComandosCuenta::Command2_Click, fila, 3);
    boton("CmdBuscaCli", QStringLiteral("Buscar Cliente"), &ComandosCuenta::mnu_BuscarCliente_Click, fila, 4);
    // The restaurant table commands (split, table booking, its cancel, the
    // waiter change) stay on the tab hidden: a room account does not offer
    // them, and nothing shows them. The split is also off.
    boton("CmdSepararMesa", QStringLiteral("Dividir mesa"), &ComandosCuenta::CmdSepararMesa_Click, fila, 5, false)
        ->setEnabled(false);
    boton("CmdReservar", QStringLiteral("Reserva"), &ComandosCuenta::CmdReservar_Click, fila + 1, 4, false);
    boton("CmdCancelarReserva", QStringLiteral("Cancela Reserva"), &ComandosCuenta::CmdCancelarReserva_Click, fila + 1,
          5, false);
    boton("CmdMozos", QStringLiteral("Mozos"), &ComandosCuenta::CmdMozos_Click, fila, 6, false);
    // The line buttons, shown beside the grid while a line is current.
    c->botonesLinea_ = {
        boton("CmdRestar", QStringLiteral("-"), &ComandosCuenta::CmdRestar_Click, fila + 1, 0, false),
        boton("CmdSumar", QStringLiteral("+"), &ComandosCuenta::CmdSumar_Click, fila + 1, 1, false),
        boton("CmdEliminarLinea", QStringLiteral("Eliminar Linea"), &ComandosCuenta::CmdEliminarLinea_Click, fila + 1, 2,
              false),
        boton("CmdObs", QStringLiteral("Observación"), &ComandosCuenta::CmdObs_Click, fila + 1, 3, false)};
    c->botonesLinea_[0]->setToolTip(QStringLiteral("Restar uno"));
    c->botonesLinea_[1]->setToolTip(QStringLiteral("Sumar uno"));
    if (rejilla) {
        c->proceso_ = new QLabel(marco);
        c->proceso_->setObjectName(QStringLiteral("lblproceso"));
        rejilla->addWidget(c->proceso_, fila + 1, 4, 1, 3);
    }
    // The account tab's "Consultar": the lookup of the current field.
    using controlwindow::Comando;
    v->Registra(Comando::ConsultarCuenta, [c] { c->CmdConsultarDatos_Click(); });

    // Menus.
    v->Registra(Comando::Ticket, [c] { c->mnu_Ticket_Click(); });
    v->Registra(Comando::TicketFactura, [c] { c->mnu_TicketFactura_Click(); });
    v->Registra(Comando::FacturaProforma, [c] { c->mnu_FacturaProforma_Click(); });
    v->Registra(Comando::BuscarCliente, [c] { c->mnu_BuscarCliente_Click(); });
    v->Registra(Comando::AltaClientes, [c] { c->mnu_AltaCliente_Click(); });
    v->Registra(Comando::ClienteEventual, [c] { c->Command2_Click(); });

    // The line buttons follow the grid's current line.
    cuenta.Botonera = [c](bool visible) { c->Botonera(visible); };
    v->Agrega(std::make_unique<LineasCuenta>(*c));
    if (account::CuentaHabitacion* cu = cuenta.cuenta)
        QObject::connect(&cu->Grilla(), &ui::Grilla::entrandoCelda, c, [c, v](int fila, int) {
            c->Botonera(fila >= 1 && v->PestanaActual() == controlwindow::TabHabitacion);
        });
    if (auto* cu = cuenta.cuenta; cu && !cu->Enlaces().VerRelacion)
        cu->Enlaces().VerRelacion = [c] { return c->VerRelacion(); };
    if (auto* campos = cuenta.campos) {
        // The customer field's offer to create the typed account proposes
        // what was typed as the document number.
        campos->Servicios().ClienteEventual = [c](const QString& documento) { c->ClienteEventualCon(documento); };
        // The room's state turns the move, merge and booking buttons on and
        // off; the kitchen-ticket button shows whether the tickets went out.
        auto& e = campos->Enlaces();
        e.HabilitaBoton = [c](const QString& nombre, bool on) {
            if (QPushButton* b = c->botones_.value(nombre.toUpper()))
                b->setEnabled(on);
        };
        e.ColoresBase = [comanda, base = e.ColoresBase] {
            if (base)
                base();
            comanda->setStyleSheet(QString());
        };
        e.MarcaComanda = [comanda](bool marcada) {
            comanda->setStyleSheet(marcada ? QStringLiteral("QPushButton { background-color: #ffc080; }") : QString());
        };
    }
    return *c;
}

ComandosCuenta* ComandosDe(const controlwindow::Anfitrion& ventana)
{
    return Comandos().value(&ventana);
}

}  // namespace workflow
