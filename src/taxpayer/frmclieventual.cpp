/*
 * Builds and runs the dialog that takes the details of a customer or supplier and either opens an
 * account for them or settles on the shared account for occasional ones. The boxes come from one
 * table and are afterwards found by field name. Leaving a box, pressing Enter in it and both
 * accepting buttons lead to CampoValida, which fills the description labels and leaves its verdict
 * in errorValidacion_ and mensaje_; that verdict covers just the last box checked. The register
 * query fills the boxes but saves nothing. After closing, the caller reads Aceptar, gCodigo and
 * the boxes.
 */
#include "taxpayer/frmclieventual.h"

#include "database/db_dll.h"
#include "database/largocolumna.h"
#include "lookup/defqconsulta.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/lanzador.h"
#include "platform/sql/adodb.h"
#include "platform/ui/funcionesformulario.h"
#include "rooms/reservas.h"
#include "rooms/serviciosreservas.h"
#include "startup/cuit.h"
#include "startup/modglobal.h"
#include "taxpayer/altacuenta.h"
#include "taxpayer/consultapadronafip.h"

#undef EOF

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace taxpayer {

using platform::lib::FuncionesGenerales;
using platform::ui::FuncionesFormulario;
namespace ui = platform::ui;

namespace {

// Shown in a description label or the status line when there is nothing to say.
const QString kNada = QStringLiteral("...");
// Name of a property set on each box: true from the moment it gains focus, false once Enter has
// validated it, so that losing focus does not validate it a second time.
const char kValida[] = "CausaValidacion";

// One row of the form. The index is the box's place in txtFields_, not its row: the CUIT box is
// index 4 but stands in row 0. A table name makes the box open to Consultar, and the label number
// must be 0 to 3, the range that Detalle accepts.
struct Caja {
    int indice;
    const char* campo;
    const char* titulo;
    int largo;
    const char* tabla;
    int detalle;  // description label, -1 none
};
// In their rows on screen.
const Caja kCajas[] = {
    {4, "NUMERO_DOCUMENTO", "CUIT / DNI", 13, "", -1},
    {0, "CONTACTO", "Nombre", 150, "", -1},
    {7, "FANTASIA", "Fantasia", 150, "", -1},
    {1, "CALLE", "Domicilio", 150, "", -1},
    {2, "LOCALIDAD", "Localidad", 150, "", -1},
    {8, "CPOSTAL", "CP", 4, "", -1},
    {6, "PROVINCIA", "Codigo Prov.", 4, "TA_ESTADOS", 1},
    {3, "IVA", "Cond. de IVA:", 4, "TA_CONDIVA", 3},
    {5, "DOCUMENTOTIPO", "Tipo Doc.", 4, "TA_TIPODOCUMENTO", 0},
};

bool Es(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The lookup hands the chosen code back through its third argument; the other results are dropped.
QString LookupPorDefecto(const QString& tabla)
{
    QString t = tabla, descripcion, devuelto, display, donde;
    lookup::Def_QConsulta::QConsulta(t, descripcion, devuelto, display, true, donde);
    return devuelto;
}

}  // namespace

FrmCliEventual::FrmCliEventual(bool esCliente, QWidget* padre) : QDialog(padre), EsCliente(esCliente)
{
    setObjectName(QStringLiteral("FrmCliEventual"));
    // A default that can be replaced after construction, since Consultar calls whatever this
    // member holds.
    QConsulta = LookupPorDefecto;

    auto* rejilla = new QGridLayout(this);
    int fila = 0;
    for (const Caja& c : kCajas) {
        auto* caja = new QLineEdit(this);
        caja->setObjectName(QStringLiteral("txtFields"));
        caja->setMaxLength(c.largo);
        // The box must be in the set before its events matter, because eventFilter passes over
        // boxes that the set does not know.
        txtFields_.Agrega(caja, QString::fromLatin1(c.campo), QString::fromLatin1(c.tabla), c.indice);
        caja->installEventFilter(this);
        rejilla->addWidget(new QLabel(QString::fromUtf8(c.titulo), this), fila, 0);
        // A box without a description label takes that label's column too.
        rejilla->addWidget(caja, fila, 1, 1, c.detalle >= 0 ? 1 : 2);
        if (c.detalle >= 0) {
            auto* l = new QLabel(kNada, this);
            l->setObjectName(QStringLiteral("lblDetalle%1").arg(c.detalle));
            lblDetalle_[c.detalle] = l;
            rejilla->addWidget(l, fila, 2);
        }
        ++fila;
    }
    // Each box holds what the account's column stores.
    database::LimitaAlEsquema(txtFields_, QStringLiteral("MA_CUENTASADIC"));
    auto* cmdValidaCuit = new QPushButton(QStringLiteral("[F7] &Obtener Datos AFIP"), this);
    cmdValidaCuit->setObjectName(QStringLiteral("CmdValidaCuit"));
    rejilla->addWidget(cmdValidaCuit, 0, 3);
    auto* cmdConstancia = new QPushButton(QStringLiteral("Descargar constancia inscripcion"), this);
    cmdConstancia->setObjectName(QStringLiteral("CmdConstancia"));
    rejilla->addWidget(cmdConstancia, 6, 3);

    auto* botones = new QHBoxLayout;
    cmdEventual_ = new QPushButton(this);
    cmdEventual_->setObjectName(QStringLiteral("CmdEventual"));
    cmdAceptar_ = new QPushButton(this);
    cmdAceptar_->setObjectName(QStringLiteral("CmdAceptar"));
    auto* cmdConsultar = new QPushButton(QStringLiteral("[F5]  Consultar"), this);
    cmdConsultar->setObjectName(QStringLiteral("cmdConsultar"));
    auto* cmdCancelar = new QPushButton(QStringLiteral("[ESC] &Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    for (QPushButton* b : {cmdEventual_, cmdAceptar_, cmdConsultar, cmdCancelar}) {
        // Push buttons in a QDialog are auto-default, which lets Enter press one; here Enter
        // validates the box and moves on.
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    cmdValidaCuit->setAutoDefault(false);
    cmdConstancia->setAutoDefault(false);
    // After the nine boxes fila is 9, so the buttons take row 9 and the status line row 10.
    rejilla->addLayout(botones, fila++, 0, 1, 4);
    lblProceso_ = new QLabel(kNada, this);
    lblProceso_->setObjectName(QStringLiteral("LblProceso"));
    lblProceso_->setAlignment(Qt::AlignCenter);
    QFont negrita = lblProceso_->font();
    negrita.setBold(true);
    lblProceso_->setFont(negrita);
    rejilla->addWidget(lblProceso_, fila, 0, 1, 4);

    connect(cmdValidaCuit, &QPushButton::clicked, this, [this] { CmdValidaCuit_Click(); });
    connect(cmdConstancia, &QPushButton::clicked, this, [this] { CmdConstancia_Click(); });
    connect(cmdEventual_, &QPushButton::clicked, this, [this] { CmdEventual_Click(); });
    connect(cmdAceptar_, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(cmdConsultar, &QPushButton::clicked, this, [this] { Consultar(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });

    // Loading.
    FuncionesFormulario::AplicaEstilo(this, false);
    // Setting text from code moves no focus, so the check is called by hand. It has to come after
    // the labels and lblProceso_ exist, as it writes to them, and a known code also fills the
    // document type.
    txtFields_.SetTexto(QStringLiteral("IVA"), QStringLiteral("1"));
    CampoValida(txtFields_.Caja(QStringLiteral("IVA")));
    if (EsCliente) {
        setWindowTitle(QStringLiteral("Cliente | Cliente Eventual"));
        cmdEventual_->setText(QStringLiteral("[F3] Cliente Eventual"));
        cmdAceptar_->setText(QStringLiteral("[F2] Cliente Habitual"));
    } else {
        setWindowTitle(QStringLiteral("Carga de Datos de Proveedores"));
        cmdEventual_->setText(QStringLiteral("[F3] Proveedor Eventual"));
        cmdAceptar_->setText(QStringLiteral("[F2] Proveedor Habitual"));
    }
    txtFields_.Caja(QStringLiteral("NUMERO_DOCUMENTO"))->setFocus();
}

QString FrmCliEventual::Proceso() const { return lblProceso_->text(); }

QString FrmCliEventual::Detalle(int indice) const
{
    // An index out of range, or one without a label, gives an empty text.
    return indice >= 0 && indice < 4 && lblDetalle_[indice] ? lblDetalle_[indice]->text() : QString();
}

void FrmCliEventual::Estado(const QString& texto)
{
    lblProceso_->setText(texto);
    // Painted now and not when the event loop next runs, so that "Procesando..." is on screen
    // before the query starts.
    lblProceso_->repaint();
}

// Looks the code up in its table: a match shows the description, a miss puts the placeholder back
// and records the error. It never clears an earlier error, so CampoValida does that first.
bool FrmCliEventual::ValidaCodigo(QLineEdit* caja, const char* tabla, int detalle, const QString& mensaje)
{
    adodb::Recordset rs;
    if (gDB().ExisteEnTabla(QString::fromLatin1(tabla), caja->text().trimmed(), QStringLiteral("Codigo"), &rs, 8)) {
        lblDetalle_[detalle]->setText(FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("Descripcion"))));
        return true;
    }
    lblDetalle_[detalle]->setText(kNada);
    errorValidacion_ = true;
    mensaje_ = mensaje;
    return false;
}

// Starts from a clean verdict, then checks by field name. Fields other than the three codes pass,
// and so does an empty code, since none of them is required here.
void FrmCliEventual::CampoValida(QLineEdit* caja)
{
    if (!caja)
        return;
    const QString texto = caja->text().trimmed();
    errorValidacion_ = false;
    mensaje_.clear();
    const QString campo = ui::DataField(caja);
    if (Es(campo, "PROVINCIA")) {
        if (!texto.isEmpty())
            ValidaCodigo(caja, "TA_ESTADOS", 1, QStringLiteral("La Provincia ingresada no existe"));
    } else if (Es(campo, "IVA")) {
        // A known IVA code also rewrites the document type: "3" gives type "3", any other code
        // gives the type ModGlobal holds for CUIT. Code that fills both boxes must allow for this.
        if (texto.isEmpty())
            lblDetalle_[3]->setText(kNada);
        else if (ValidaCodigo(caja, "TA_CONDIVA", 3, QStringLiteral("La condicion de Iva ingresada no existe")))
            txtFields_.SetTexto(QStringLiteral("DOCUMENTOTIPO"),
                                texto == u"3" ? QStringLiteral("3") : ModGlobal::ObtieneTipoDocumentoCUIT().trimmed());
    } else if (Es(campo, "DOCUMENTOTIPO")) {
        if (texto.isEmpty())
            lblDetalle_[0]->setText(kNada);
        else
            ValidaCodigo(caja, "TA_TIPODOCUMENTO", 0, QStringLiteral("El tipo de documento ingresado no existe."));
    }
    // Written on failure alone, so a good box leaves the status line as it was.
    if (!mensaje_.isEmpty())
        Estado(mensaje_);
}

void FrmCliEventual::TeclaAceptar(QLineEdit* caja)
{
    CampoValida(caja);
    // Cleared before the focus moves, or the FocusOut that follows would repeat the check. If the
    // check fails the focus stays, and the flag remains false until the box gains focus again.
    caja->setProperty(kValida, false);
    if (!errorValidacion_) {
        int tecla = ui::vbKeyReturn;
        FuncionesFormulario::MueveFoco(tecla, caja);
    }
}

bool FrmCliEventual::eventFilter(QObject* objeto, QEvent* evento)
{
    auto* caja = qobject_cast<QLineEdit*>(objeto);
    // Events of other objects go to QDialog untouched.
    if (!caja || txtFields_.IndiceDe(caja) < 0)
        return QDialog::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::FocusIn:
        caja->setProperty(kValida, true);
        // Kept because a click on the Consultar button takes the focus off the box; the lookup
        // then still knows which one was meant.
        indiceActual_ = txtFields_.IndiceDe(caja);
        break;
    case QEvent::FocusOut: {
        QPalette p = caja->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        caja->setPalette(p);
        // Leaving for the cancel button validates nothing.
        const QWidget* destino = QApplication::focusWidget();
        // Qt has already set the new focus widget when it sends FocusOut, so the destination can
        // be read here. It is null when the focus leaves the application, hence the first test.
        const bool cancela = destino && destino->objectName() == u"CmdCancelar";
        if (caja->property(kValida).toBool() && !cancela)
            CampoValida(caja);
        break;
    }
    case QEvent::KeyPress: {
        const auto* k = static_cast<QKeyEvent*>(evento);
        if (FuncionesFormulario::EsTeclaAceptar(k->key())) {
            TeclaAceptar(caja);
            // Ends the event here, so neither the box nor the dialog acts on Enter as well.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Escape is taken here and not left to QDialog, so that cancelling by key also clears Aceptar as
// the button does.
void FrmCliEventual::keyPressEvent(QKeyEvent* evento)
{
    switch (evento->key()) {
    case Qt::Key_F2:
        CmdAceptar_Click();
        return;
    case Qt::Key_F3:
        CmdEventual_Click();
        return;
    case Qt::Key_F5:
        Consultar();
        return;
    case Qt::Key_F7:
        CmdValidaCuit_Click();
        return;
    case Qt::Key_Escape:
        cmdCancelar_Click();
        return;
    default:
        QDialog::keyPressEvent(evento);
    }
}

QString FrmCliEventual::CodProvincia(const QString& prov) { return rooms::Reservas::CodProvincia(prov); }

void FrmCliEventual::Consultar()
{
    // Works on the box that last had the focus; one with no table in its tag has nothing to look
    // up.
    QLineEdit* caja = txtFields_[indiceActual_];
    if (!caja)
        return;
    const QString tabla = ui::Tag(caja).trimmed();
    if (tabla.isEmpty())
        return;
    const QString elegido = QConsulta ? QConsulta(tabla).trimmed() : QString();
    // A lookup closed without a choice leaves the box's text alone.
    if (elegido.isEmpty())
        return;
    caja->setText(elegido);
    // The focus goes back first: that arms validation again, then TeclaAceptar checks the code,
    // disarms it and moves to the next box. In the other order the focus would end up back here.
    caja->setFocus();
    TeclaAceptar(caja);
}

// An invalid number just shows its message, a failed query also resets two labels, and any other
// result overwrites the boxes. Both failures leave the typed text in place.
void FrmCliEventual::CmdValidaCuit_Click()
{
    Estado(QStringLiteral("Procesando..."));
    rooms::DatosPadron d;
    QString mensaje, limpio;
    const auto r = rooms::ConsultaPadronDe(txtFields_.Texto(QStringLiteral("NUMERO_DOCUMENTO")), d, mensaje, nullptr,
                                           &limpio);
    if (r == rooms::ResultadoPadron::NumeroInvalido) {
        Estado(mensaje);
        return;
    }
    if (r == rooms::ResultadoPadron::Error) {
        lblProceso_->setAutoFillBackground(true);
        lblProceso_->setStyleSheet(QStringLiteral("background-color: #FFFFFF;"));
        Estado(mensaje);
        lblDetalle_[0]->setText(kNada);
        lblDetalle_[3]->setText(kNada);
        return;
    }
    txtFields_.SetTexto(QStringLiteral("CONTACTO"), d.Nombre);
    txtFields_.SetTexto(QStringLiteral("CALLE"), d.Direccion);
    txtFields_.SetTexto(QStringLiteral("LOCALIDAD"), d.Localidad);
    // When the answer brings no tax id, the box takes the number that the query handed back in
    // limpio.
    txtFields_.SetTexto(QStringLiteral("NUMERO_DOCUMENTO"), d.Cuit.isEmpty() ? limpio : d.Cuit);
    txtFields_.SetTexto(QStringLiteral("IVA"), d.CondicionIva.isEmpty() ? QStringLiteral("3") : d.CondicionIva);
    // May not last: if IVA is "3" and the table knows it, the check below changes the document
    // type to "3".
    txtFields_.SetTexto(QStringLiteral("DOCUMENTOTIPO"), ModGlobal::ObtieneTipoDocumentoCUIT().trimmed());
    txtFields_.SetTexto(QStringLiteral("PROVINCIA"), CodProvincia(d.IdProvincia));
    txtFields_.SetTexto(QStringLiteral("CPOSTAL"), d.CodPostal.trimmed());
    // Filling boxes from code raises no focus events, so the descriptions are brought up to date
    // here. IVA goes before the document type because it may rewrite it.
    for (const char* campo : {"PROVINCIA", "IVA", "DOCUMENTOTIPO"})
        CampoValida(txtFields_.Caja(QString::fromLatin1(campo)));
    Estado(kNada);
}

void FrmCliEventual::CmdConstancia_Click()
{
    // The agency's certificate of the tax id as typed (its dashes kept),
    // opened with the desktop's program for web pages, which tells the
    // operator when the page cannot be reached. A configured server that is
    // no web address (a local folder) opens nothing: the status line says
    // why.
    const QString cuit = txtFields_.Texto(QStringLiteral("NUMERO_DOCUMENTO")).trimmed();
    // The text is not checked for digits here, so percent-encoding keeps a typed "/" or "?" inside
    // the last part of the path.
    const auto r = platform::lib::AbreDireccionWeb(ServidorPadron() + QStringLiteral("/sr-padron/v1/constancia/")
                                                   + QString::fromLatin1(QUrl::toPercentEncoding(cuit)));
    if (!r.ok)
        Estado(r.error);
}

bool FrmCliEventual::CodigosValidos()
{
    // Stops at the first wrong code and puts the focus on it. IVA comes before DOCUMENTOTIPO
    // because checking it can rewrite the document type, which is then checked as it will be
    // saved.
    for (const char* campo : {"PROVINCIA", "IVA", "DOCUMENTOTIPO"}) {
        QLineEdit* caja = txtFields_.Caja(QString::fromLatin1(campo));
        CampoValida(caja);
        if (errorValidacion_) {
            caja->setFocus();
            return false;
        }
    }
    return true;
}

// Copies the boxes as they stand, so it must be called after CodigosValidos, which may still
// change the document type.
static DatosCuenta DatosDe(const platform::ui::ConjuntoCampos& c)
{
    DatosCuenta d;
    d.CONTACTO = c.Texto(QStringLiteral("CONTACTO"));
    d.FANTASIA = c.Texto(QStringLiteral("FANTASIA"));
    d.CALLE = c.Texto(QStringLiteral("CALLE"));
    d.CPOSTAL = c.Texto(QStringLiteral("CPOSTAL"));
    d.LOCALIDAD = c.Texto(QStringLiteral("LOCALIDAD"));
    d.PROVINCIA = c.Texto(QStringLiteral("PROVINCIA"));
    d.IVA = c.Texto(QStringLiteral("IVA"));
    d.DOCUMENTOTIPO = c.Texto(QStringLiteral("DOCUMENTOTIPO"));
    d.NUMERO_DOCUMENTO = c.Texto(QStringLiteral("NUMERO_DOCUMENTO"));
    return d;
}

void FrmCliEventual::Acepta()
{
    // Set before the dialog closes, so the flag is ready when the caller goes on. Both accepting
    // paths come here last, with the account already settled.
    Aceptar = true;
    accept();  // hides: the caller still reads the boxes
}

void FrmCliEventual::CmdAceptar_Click()
{
    if (!CodigosValidos())
        return;
    const DatosCuenta d = DatosDe(txtFields_);
    // The last argument tells the two buttons apart: false for an account of the person's own,
    // true for the shared one.
    const QString codigo = EsCliente ? AgregarCliente(gDB(), d, false) : AgregarProveedor(gDB(), d, false);
    // An empty code means that no account was obtained; the dialog stays open with the boxes
    // intact for another try.
    if (codigo.isEmpty()) {
        Estado(QStringLiteral("No se pudo obtener la cuenta del ") + QString::fromUtf8(EsCliente ? "cliente" : "proveedor"));
        return;
    }
    gCodigo = codigo;
    Acepta();
}

// Uses the account that the configuration names, if it exists, and creates one otherwise. On the
// first path the database gets nothing from the boxes; they just stay readable for the caller.
void FrmCliEventual::CmdEventual_Click()
{
    if (!CodigosValidos())
        return;
    const QString clave = EsCliente ? QStringLiteral("CUENTACONSUMIDORFINAL") : QStringLiteral("CUENTAPROVEEDORESVARIOS");
    const QString actual = ModGlobal::Cfg(clave).trimmed();
    // A key that names an account that is not there is as good as unset.
    if (!actual.isEmpty()
        && gDB().ExisteEnTabla(QStringLiteral("MA_CUENTAS"), actual, QStringLiteral("Codigo"), nullptr, 8)) {
        Acepta();
        return;
    }
    // Reached when the key is blank or names an account not found in MA_CUENTAS; the new shared
    // account is made from what the boxes hold now.
    const DatosCuenta d = DatosDe(txtFields_);
    const QString codigo = EsCliente ? AgregarCliente(gDB(), d, true) : AgregarProveedor(gDB(), d, true);
    if (codigo.isEmpty()) {
        Estado(QStringLiteral("No se pudo obtener la cuenta ") + QString::fromUtf8(EsCliente ? "de consumidor final" : "de proveedores varios"));
        return;
    }
    // Saved after the account was obtained, so a failure leaves the key alone and a success lets
    // the next use find the account by the check above.
    ModGlobal::GrabaCfg(clave, codigo.trimmed(), QString(), false, QStringLiteral("DATOS"));
    // Unlike CmdAceptar_Click, no code is handed over here: the shared account is found through
    // the configuration key.
    gCodigo.clear();
    Acepta();
}

void FrmCliEventual::cmdCancelar_Click()
{
    // Cleared as well as rejecting, so a caller that looks at the flag and not at the dialog's
    // result also sees the cancel.
    Aceptar = false;
    reject();
}

}  // namespace taxpayer
