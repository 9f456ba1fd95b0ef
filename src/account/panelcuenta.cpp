/*
 * Builds the account tab's tree of widgets and hands back pointers to the ones other code works
 * on. Small local lambdas create each box, button or option and register it with the window in the
 * same step, through Campos() or Asocia. The left column stacks the header, the article lines and
 * the button frame; the right one holds two frames for the touch panel, left empty here. The
 * header is placed row by row with the counter fila, so the order of the statements is the layout.
 */
#include "account/panelcuenta.h"

#include "controlwindow/contrato.h"
#include "database/largocolumna.h"
#include "platform/ui/campos.h"
#include "platform/ui/vistagrilla.h"
#include "startup/memoriaform.h"
#include "vouchers/grillas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace account {

namespace {

// Returns the control with its own type, so that creating, naming and assigning it fit in one
// expression.
template <class T>
T* Nombrado(T* control, const char* nombre)
{
    control->setObjectName(QString::fromLatin1(nombre));
    return control;
}

}  // namespace

// The widgets hang from p.raiz through their Qt parents, so the returned pointers are good only
// while it lives. Each call builds a new panel and registers its boxes, buttons and options with
// the window again.
PanelCuenta ArmaPanelCuenta(controlwindow::Anfitrion& w)
{
    using controlwindow::Comando;
    using controlwindow::Opcion;
    PanelCuenta p;
    // Created without a parent: it belongs to the caller until it is placed in another widget.
    p.raiz = new QWidget;
    auto* raiz = new QVBoxLayout(p.raiz);
    // The frame keeps below it the gap the tab's page puts between its rows.
    raiz->setContentsMargins(0, 0, 0, raiz->spacing());
    auto* detalle = Nombrado(new QGroupBox(p.raiz), "FrmDetalle");
    auto* h = new QHBoxLayout(detalle);
    // The boxes made here share one object name, so the data field is what tells them apart.
    auto caja = [&w](QWidget* padre, const QString& dataField, const QString& tag = QString()) {
        return w.Campos().Agrega(Nombrado(new QLineEdit(padre), "txtfields"), dataField, tag);
    };
    // No click handler is connected here; the button is only tied to its command through Asocia.
    auto boton = [&w](QWidget* padre, const char* nombre, const QString& texto, Comando comando) {
        auto* b = Nombrado(new QPushButton(texto, padre), nombre);
        w.Asocia(comando, b);
        return b;
    };
    auto opcion = [&w](QWidget* padre, const char* nombre, const QString& texto, Opcion o) {
        auto* c = Nombrado(new QCheckBox(texto, padre), nombre);
        w.Asocia(o, c);
        return c;
    };

    // Left: header, line grid, buttons.
    auto* izq = new QVBoxLayout;
    auto* cabecera = new QGridLayout;
    int fila = 0;
    // `col` counts pairs of label and box: 0 gives grid columns 0 and 1, 1 gives columns 2 and 3.
    // fila is captured by reference, so each call uses the row current at that moment. The label
    // carries the same data field as its box, which lets the two be matched later.
    auto campo = [&](const QString& titulo, const QString& dataField, const QString& tag, int col) {
        auto* l = new QLabel(titulo, detalle);
        l->setProperty("DataField", dataField);
        QLineEdit* c = caja(detalle, dataField, tag);
        cabecera->addWidget(l, fila, col * 2);
        cabecera->addWidget(c, fila, col * 2 + 1);
        return c;
    };
    // The room by the number on its door, as the operator knows it.
    QLineEdit* mesa = campo(QStringLiteral("Habitación"), QStringLiteral("Mesa"), QStringLiteral("HABITACION"), 0);
    mesa->setMaxLength(20);
    // Room for seven digits in the box's own font plus 12 pixels, so the width follows the font.
    // Longer texts, up to the 20 characters allowed, scroll inside the box.
    mesa->setFixedWidth(mesa->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    // The box leaves the grid cell that campo gave it and comes back to the same cell inside a row
    // whose stretch takes the spare width, which keeps the narrow box at the left. removeWidget
    // only takes it out of the layout; its parent stays the same.
    cabecera->removeWidget(mesa);
    auto* celdaMesa = new QHBoxLayout;
    celdaMesa->addWidget(mesa);
    celdaMesa->addStretch(1);
    cabecera->addLayout(celdaMesa, fila, 1);
    campo(QStringLiteral("Cuenta"), QStringLiteral("COMANDA"), QString(), 1);
    ++fila;
    campo(QStringLiteral("Alta"), QStringLiteral("FhAlta"), QStringLiteral("FECHA"), 0);
    campo(QStringLiteral("Cierre"), QStringLiteral("FhCierre"), QStringLiteral("FECHA"), 1);
    ++fila;
    QLineEdit* cliente = campo(QStringLiteral("Cliente"), QStringLiteral("CUENTA"), QStringLiteral("MA_CUENTAS"), 0);
    p.nombreCliente = Nombrado(new QLabel(QStringLiteral("..."), detalle), "lblDesc");
    p.nombreCliente->setProperty("DataField", QStringLiteral("NOMBRE"));
    // Spans columns 2 and 3, the place of a second label and box, so this row has no other field.
    cabecera->addWidget(p.nombreCliente, fila, 2, 1, 2);
    ++fila;
    QLineEdit* observaciones = campo(QStringLiteral("Observaciones"), QStringLiteral("Observaciones"), QString(), 0);
    campo(QStringLiteral("Motivo"), QStringLiteral("IdMotivoVta"), QString(), 1);
    // The texts the operator types into the account hold what its columns store.
    for (QLineEdit* c : {cliente, observaciones})
        database::LimitaCaja(c, QStringLiteral("V_MV_COMANDA"), platform::ui::DataField(c));
    ++fila;
    // Configuration-driven data, kept out of sight.
    auto* oculto = Nombrado(new QGroupBox(detalle), "FrmOculto");
    auto* ho = new QHBoxLayout(oculto);
    p.clasePrecio = Nombrado(new QLabel(QStringLiteral("Clase Precio"), oculto), "lblTitulo");
    p.clasePrecio->setProperty("DataField", QStringLiteral("NombreClase"));
    ho->addWidget(p.clasePrecio);
    // These boxes join the window's fields like the visible ones, so their values can be read and
    // written although the operator does not see them.
    ho->addWidget(caja(oculto, QStringLiteral("ClasePR")));
    ho->addWidget(caja(oculto, QStringLiteral("IdDeposito")));
    ho->addWidget(caja(oculto, QStringLiteral("Mozo")));
    ho->addWidget(caja(oculto, QStringLiteral("IdReserva")));
    // Hiding the frame hides all it contains, and an explicitly hidden widget stays so when the
    // tab is shown.
    oculto->hide();
    cabecera->addWidget(oculto, fila, 0, 1, 4);
    ++fila;
    p.tipo = Nombrado(new QComboBox(detalle), "CmbTC");
    // The list the loading fills from the configuration keeps no value between runs.
    p.tipo->setProperty(ModGlobal::kSinMemoria, true);
    cabecera->addWidget(new QLabel(QStringLiteral("Comprobante"), detalle), fila, 0);
    cabecera->addWidget(p.tipo, fila, 1);
    // This label is not returned in p; its object name is the way to find it.
    cabecera->addWidget(Nombrado(new QLabel(detalle), "LblEstadoMesa"), fila, 2);
    // The waiter who serves the account, by name (the waiter's box is hidden).
    auto* celdaMozo = new QHBoxLayout;
    celdaMozo->addWidget(new QLabel(QStringLiteral("Mozo:"), detalle));
    p.mozo = Nombrado(new QLabel(detalle), "LblMozo");
    celdaMozo->addWidget(p.mozo, 1);
    cabecera->addLayout(celdaMozo, fila, 3);
    izq->addLayout(cabecera);

    // The article lines of the account, as the voucher grids lay them out.
    p.grilla = Nombrado(new vouchers::GrillaArticulos(p.raiz), "MSFlexGrid2");
    // The cursor starts on row 1, or on row 0 when the grid has a single row.
    p.grilla->SetRow(qMin(1, p.grilla->Rows() - 1));
    p.grilla->SetCol(0);
    // The view bears the same object name as its grid, so a search by name must also give the
    // type.
    p.vista = Nombrado(new platform::ui::VistaGrilla(p.grilla, detalle), "MSFlexGrid2");
    // The only item of the left column with a stretch factor, so the line grid takes the spare
    // height.
    izq->addWidget(p.vista, 1);
    p.editor = Nombrado(new platform::ui::EditorCelda(p.vista), "txtEdit2");
    p.editor->hide();

    // The assignment inside the call keeps the frame in p.botones and installs the layout on it at
    // once.
    auto* b = new QGridLayout(p.botones = Nombrado(new QGroupBox(detalle), "frmParam3"));
    QGroupBox* marco = p.botones;
    b->addWidget(boton(marco, "CmdNuevo", QStringLiteral("Nuevo"), Comando::NuevaCuenta), 0, 0);
    b->addWidget(boton(marco, "CmdConsultar", QStringLiteral("Consultar"), Comando::ConsultarCuenta), 0, 1);
    // The key in the caption is only text; no shortcut is set here.
    p.preFactura = boton(marco, "cmdImprimir", QStringLiteral("Pre-Factura [F7]"), Comando::PreFactura);
    b->addWidget(p.preFactura, 0, 2);
    p.cerrar = boton(marco, "CmdCerrarMesa", QStringLiteral("Cerrar y cobrar [F8]"), Comando::CerrarYCobrar);
    b->addWidget(p.cerrar, 0, 3);
    b->addWidget(boton(marco, "CmdCerrarFacturar", QStringLiteral("Cerrar y Facturar"), Comando::CerrarYFacturar), 0, 4);
    p.cobrar = boton(marco, "CmdCobrar", QStringLiteral("&Cobrar [F9]"), Comando::Cobrar);
    b->addWidget(p.cobrar, 0, 5);
    b->addWidget(boton(marco, "CmdSalirCuenta", QStringLiteral("Salir"), Comando::SalirCuenta), 0, 6);
    p.cerrarYCobrar = opcion(marco, "ChkCerraryCobrar", QStringLiteral("Ce&rrar y Cobrar"), Opcion::CerrarYCobrar);
    b->addWidget(p.cerrarYCobrar, 1, 0, 1, 2);
    p.comanda = opcion(marco, "ChkComanda", QStringLiteral("&Imprimir Comanda"), Opcion::Comanda);
    b->addWidget(p.comanda, 1, 2, 1, 2);
    p.sinDetallar = opcion(marco, "ChkSinDetallarVenta", QStringLiteral("&Sin detallar venta"), Opcion::SinDetallarVenta);
    b->addWidget(p.sinDetallar, 1, 4, 1, 2);
    p.total = Nombrado(new QLabel(QStringLiteral("Total:           0,00"), marco), "LblTotalCm");
    p.total->setStyleSheet(QStringLiteral("background-color: black; color: lime; font-weight: bold;"));
    b->addWidget(p.total, 2, 0, 1, 4);
    p.fechaOperativa = Nombrado(new QLabel(marco), "LblFhOperativa");
    b->addWidget(p.fechaOperativa, 2, 4, 1, 3);
    izq->addWidget(marco);
    // Stretch 3 against the touch panel's 1: of 1200 pixels the left column gets about 900, as far
    // as minimum sizes allow.
    h->addLayout(izq, 3);

    // Right: the touch panel (categories above, articles below).
    auto* der = new QVBoxLayout;
    p.rubros = Nombrado(new QGroupBox(detalle), "FrmRubros");
    // Both frames get an empty layout now, so that buttons can be added to them later.
    p.rubros->setLayout(new QVBoxLayout);
    p.articulos = Nombrado(new QGroupBox(detalle), "FrmGraf");
    p.articulos->setLayout(new QVBoxLayout);
    // Spare height is shared 2 to 5 between categories and articles.
    der->addWidget(p.rubros, 2);
    der->addWidget(p.articulos, 5);
    h->addLayout(der, 1);

    raiz->addWidget(detalle);
    return p;
}

}  // namespace account
