/*
 * Lets the operator pick a waiter and prove the choice with a password, and sets or changes that
 * password. ReglasMozo holds the queries, the password dialogue and the messages, while the window
 * only fills its boxes and passes their text on. Muestra opens the window; a list row or the F5
 * lookup fills the code, the accept button hands code and password to Aceptar, and the closing
 * callback reads the proved code from Mozo. The keypad and the text boxes copy their text to each
 * other, always for the box that cajas_ reports as current.
 */
#include "tables/dialogs/frmdatosmozo.h"

#include "database/db_dll.h"
#include "lookup/clscons3.h"
#include "lookup/tecladonum.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/campos.h"
#include "platform/ui/imagencampo.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/servidor.h"
#include "tables/clavemozo.h"
#include "tables/dialogs/cajas.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>

namespace tables {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

namespace {

const QString kAviso = QStringLiteral("Aviso al Operador");

// Gives list items and queries the same form of the code. CodigoDeItem cuts the last four
// characters off an item, so the width used here and the one there must change together.
QString Clave4(const QString& codigo) { return FuncionesGenerales::FormateaClave(codigo.trimmed(), 4); }

// A masked prompt; a cancelled one gives an empty text.
QString Oculta(const QString& prompt, const QString& titulo)
{
    // Callers get the same empty text for a cancelled prompt and for one confirmed without typing,
    // so they cannot treat the two differently.
    QString valor;
    if (!ui::operador().InputBoxOculto(prompt, titulo, valor))
        return QString();
    return valor;
}

}  // namespace

// --- rules ----------------------------------------------------------------------

QStringList ReglasMozo::CargarMozos()
{
    QStringList items;
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("Select Nombre, idvendedor from v_ta_vendedores"), rs);
    // The state is tested before EOF because a recordset that did not open has no rows to ask
    // about; the list is then simply empty. The same test guards the close below.
    for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext())
        items << FuncionesGenerales::AlineaIzquierda(rs.Text(QStringLiteral("Nombre")), 100)
                + Clave4(rs.Text(QStringLiteral("idvendedor")));
    if (rs.State() == adodb::adStateOpen)
        db.CierraRecordset(rs);
    return items;
}

// Undoes the layout built by CargarMozos: the code is the last four characters, and trimming drops
// whatever padding it carries.
QString ReglasMozo::CodigoDeItem(const QString& item) { return item.right(4).trimmed(); }

// The name occupies the first 100 characters of an item; the padding that lines up the codes is
// trimmed off again.
QString ReglasMozo::NombreDeItem(const QString& item) { return item.left(100).trimmed(); }

QString ReglasMozo::NombreMozo(const QString& codigo)
{
    // A blank code has no name, so the database is not asked.
    if (codigo.trimmed().isEmpty())
        return QString();
    return gDB().DatosTabla(QStringLiteral("V_TA_VENDEDORES"), codigo, QStringLiteral("NOMBRE"),
                            QStringLiteral("IDVENDEDOR"), 8, QString(), true);
}

QString ReglasMozo::CarpetaFotos()
{
    return QDir(platform::lib::Estacion::CarpetaPrograma()).filePath(QStringLiteral("fotos"));
}

// The result speaks only of the waiter's row. True with an empty `foto` means that the waiter
// exists but has no usable picture name or no file that opens.
bool ReglasMozo::LeeMozo(const QString& codigo, QByteArray& foto)
{
    // Cleared first, so that a picture left over from an earlier call cannot be taken for this
    // waiter's.
    foto.clear();
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_VENDEDORES WHERE IDVENDEDOR=")
                          + db.SQLValue(Clave4(codigo), QStringLiteral("'")),
                      rs);
    // Kept in a variable because the recordset is closed before the method returns.
    const bool existe = rs.State() == adodb::adStateOpen && !rs.EOF();
    if (existe) {
        // Only a plain file name inside the photo folder: a stored text
        // never leads anywhere else.
        const QString nombre = rs.Text(QStringLiteral("IMAGEN")).trimmed();
        // Refuses empty names, names starting with a dot and names holding a slash, backslash or
        // colon. For example "ana.jpg" passes, while "../ana.jpg" and "C:ana.jpg" leave `foto`
        // empty.
        const bool simple = !nombre.isEmpty() && !nombre.startsWith(QLatin1Char('.'))
            && !nombre.contains(QLatin1Char('/')) && !nombre.contains(QLatin1Char('\\'))
            && !nombre.contains(QLatin1Char(':'));
        if (simple) {
            // At most 8 MB (8 * 1024 * 1024 = 8388608 bytes) are read. A larger file is cut at
            // that point, not refused, and a file that does not open leaves `foto` empty without a
            // message.
            QFile f(QDir(CarpetaFotos()).filePath(nombre));
            if (f.open(QIODevice::ReadOnly))
                foto = f.read(8 * 1024 * 1024);
        }
    }
    if (rs.State() == adodb::adStateOpen)
        db.CierraRecordset(rs);
    return existe;
}

QString ReglasMozo::ConsultaMozo()
{
    // The lookup object is used by reference and works through its fields: CampoDevuelto names the
    // wanted column before the search, and ValorDevuelto holds the answer after it.
    auto& c = lookup::gCons3();
    c.CampoDevuelto = QStringLiteral("IDVENDEDOR");
    QString busca, where;
    c.ConsultaSearch(QStringLiteral("SELECT IDVENDEDOR, NOMBRE FROM V_TA_VENDEDORES"), nullptr, QString(), busca, where,
                     QString(), false, QString());
    return c.ValorDevuelto;
}

// Checks in order: a code is given, the waiter exists, the password fits. Mozo changes only when
// all three hold; a refusal leaves its former value, and Cancelar is what empties it.
bool ReglasMozo::Aceptar(const QString& codigo, const QString& clave, bool* focoClave)
{
    // Set to false up front, so that the refusals over the code itself do not send the focus to
    // the password box.
    if (focoClave)
        *focoClave = false;
    // An empty code is refused without a message. The text is not trimmed here, so the caller has
    // to trim it, as CmdAceptar_Click does.
    if (codigo.isEmpty())
        return false;
    if (!gDB().ExisteEnTabla(QStringLiteral("V_TA_VENDEDORES"), Clave4(codigo), QStringLiteral("IdVendedor"), nullptr,
                             8, QString(), true)) {
        ui::MsgBox(QStringLiteral("El codigo de Mozo ingresado (") + codigo
                       + QStringLiteral(") no existe. Ingrese un codigo correcto."),
                   ui::vbCritical + ui::vbOKOnly, kAviso);
        return false;
    }
    if (ClaveMozo::Comprueba(codigo, clave)) {
        // Keeps the code as it was passed in, not the four-character form used for the query
        // above.
        Mozo = codigo;
        return true;
    }
    // A waiter without a password leaves `focoClave` false, so the window does not point the
    // operator to the password box.
    const bool tiene = ClaveMozo::TieneClave(codigo);
    ui::MsgBox(QStringLiteral("La contraseña ingresada para el mozo ") + codigo + QStringLiteral(" no es correcta."),
               ui::vbCritical + ui::vbOKOnly, kAviso);
    if (focoClave)
        *focoClave = tiene;
    return false;
}

// Runs one of two dialogues: a waiter with a password must give the current one and type the new
// one twice, while a waiter without one is asked just once for a first password.
void ReglasMozo::CambiarContrasena(const QString& codigo)
{
    const QString c = codigo.trimmed();
    // Both dialogues end here, so storing and the confirmation message stay together. The lambda
    // captures by reference and must not outlive this call.
    const auto guarda = [&](const QString& nueva) {
        ClaveMozo::Establece(c, nueva);
        ui::MsgBox(QStringLiteral("Contraseña establecida correctamente"), ui::vbInformation + ui::vbOKOnly, kAviso);
    };
    if (ClaveMozo::TieneClave(c)) {
        // Each retry starts the whole sequence again. After two new passwords that do not match,
        // for instance, the current password is asked for once more.
        for (;;) {
            const QString actual = Oculta(QStringLiteral("Ingrese la contraseña actual para el mozo ") + c,
                                          QStringLiteral("Cambio de Contraseña"));
            // A cancelled prompt arrives here as empty text and goes through the same check as a
            // typed one.
            if (!ClaveMozo::Comprueba(c, actual)) {
                if (ui::MsgBox(QStringLiteral("La contraseña actual no es correcta. ¿Volver a ingresar?"),
                               ui::vbInformation + ui::vbYesNo, QStringLiteral("Aviso al Operaro"))
                    == ui::vbYes)
                    continue;
                return;
            }
            const QString nueva = Oculta(QStringLiteral("Ingrese la nueva contraseña"),
                                         QStringLiteral("Cambio de contraseña"));
            if (nueva.isEmpty()) {
                if (ui::MsgBox(QStringLiteral("No ha ingresado una contraseña valida. ¿Reintentar?"),
                               ui::vbInformation + ui::vbYesNo, kAviso)
                    == ui::vbYes)
                    continue;
                return;
            }
            const QString repetida = Oculta(QStringLiteral("Repita la nueva contraseña"),
                                            QStringLiteral("Cambio de contraseña"));
            // The two entries are compared without regard to case or outer spaces, so "Sol1" and
            // "sol1 " count as equal. The first entry is the one handed on for storing.
            if (repetida.trimmed().compare(nueva.trimmed(), Qt::CaseInsensitive) != 0) {
                if (ui::MsgBox(QStringLiteral("Las contraseñas no coinciden. ¿Reintentar?"),
                               ui::vbCritical + ui::vbYesNo, kAviso)
                    == ui::vbYes)
                    continue;
                return;
            }
            return guarda(nueva);
        }
    }
    // A first password: only for an existing waiter.
    if (c.isEmpty()
        || !gDB().ExisteEnTabla(QStringLiteral("V_TA_VENDEDORES"), Clave4(c), QStringLiteral("IdVendedor"), nullptr, 8,
                                QString(), true)) {
        // An empty code ends here too, because the test above stops before asking the database;
        // the message then shows nothing between the brackets.
        ui::MsgBox(QStringLiteral("El codigo de Mozo ingresado (") + c
                       + QStringLiteral(") no existe. Ingrese un codigo correcto."),
                   ui::vbCritical + ui::vbOKOnly, kAviso);
        return;
    }
    // Repeats until a password is stored or the operator declines. The entry is trimmed at once,
    // so one made only of spaces counts as empty and brings the retry question.
    for (;;) {
        const QString nueva = Oculta(QStringLiteral("Ingrese la contraseña para el mozo ") + c,
                                     QStringLiteral("Cambio de Contraseña"))
                                  .trimmed();
        if (!nueva.isEmpty())
            return guarda(nueva);
        if (ui::MsgBox(QStringLiteral("No ha ingresado una contraseña valida\r\n¿Desea ingresarla nuevamente?"),
                       ui::vbCritical + ui::vbYesNo, kAviso)
            != ui::vbYes)
            return;
    }
}

// --- window ---------------------------------------------------------------------

FrmDatosMozo::FrmDatosMozo(QWidget* padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("FrmDatosMozo"));
    setWindowTitle(QStringLiteral("MOZO"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Mozo"), this), 0, 0);
    TxtMozo = new QLineEdit(this);
    TxtMozo->setObjectName(QStringLiteral("txtfields"));
    TxtMozo->setMaxLength(10);
    ui::SetDataField(TxtMozo, QStringLiteral("Mozo"));
    ui::SetTag(TxtMozo, QStringLiteral("v_ta_vendedores"));
    g->addWidget(TxtMozo, 0, 1);
    LblMozo = new QLabel(QStringLiteral("..."), this);
    LblMozo->setObjectName(QStringLiteral("LblMozo"));
    g->addWidget(LblMozo, 0, 2, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Contraseña"), this), 1, 0);
    TxtClave = new QLineEdit(this);
    TxtClave->setObjectName(QStringLiteral("txtfields"));
    TxtClave->setMaxLength(50);
    TxtClave->setEchoMode(QLineEdit::Password);
    ui::SetDataField(TxtClave, QStringLiteral("password"));
    ui::SetTag(TxtClave, QStringLiteral(" "));
    g->addWidget(TxtClave, 1, 1);
    CmdCambiarContra = new QPushButton(QStringLiteral("Cambiar Contraseña"), this);
    CmdCambiarContra->setObjectName(QStringLiteral("CmdCambiarContra"));
    g->addWidget(CmdCambiarContra, 1, 2);
    LstMozos = new QListWidget(this);
    LstMozos->setObjectName(QStringLiteral("LstMozos"));
    g->addWidget(LstMozos, 2, 0, 2, 3);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFrameShape(QFrame::Box);
    // A fixed size keeps the layout from moving when pictures of different sizes are shown.
    Image1->setFixedSize(153, 137);
    Image1->setAlignment(Qt::AlignCenter);
    g->addWidget(Image1, 1, 3, 2, 1);
    UCTecladoNum1 = new lookup::UCTecladoNum(this);
    UCTecladoNum1->setObjectName(QStringLiteral("UCTecladoNum1"));
    g->addWidget(UCTecladoNum1, 3, 3, 1, 2);
    cmdAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    // Push buttons in a QDialog are autoDefault unless told otherwise, and Enter in a text box
    // would press one. Switching it off here and on the other two buttons leaves Enter free for
    // moving on.
    cmdAceptar->setAutoDefault(false);
    cmdCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setAutoDefault(false);
    g->addWidget(cmdAceptar, 1, 4);
    g->addWidget(cmdCancelar, 2, 4, Qt::AlignTop);
    CmdCambiarContra->setAutoDefault(false);

    // The items go in before the list's signals are connected further down, so filling the list
    // cannot run LstMozos_Click.
    for (const QString& item : ReglasMozo::CargarMozos())
        LstMozos->addItem(item);
    // The list shows the items as they are built: name, then code.
    LstMozos->setFont(QFont(QStringLiteral("Monospace")));

    // Created before the connections below, whose handlers all ask it for the current box. On
    // entering a box its text is loaded into the keypad, so that the keys continue from what the
    // box holds.
    cajas_ = new SeguidorCajas(this, TxtMozo, LblMozo);
    cajas_->AlEntrar = [this](QLineEdit* caja) { UCTecladoNum1->Importe(caja->text()); };
    for (QLineEdit* caja : {TxtMozo, TxtClave})
        cajas_->Sigue(caja);
    // Only the current box feeds the keypad. While the password box is current, a click in the
    // list also changes the code box, and without this test the code would replace the password
    // text in the keypad.
    connect(TxtMozo, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (cajas_->Actual() == TxtMozo)
            UCTecladoNum1->Importe(t);
    });
    connect(TxtClave, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (cajas_->Actual() == TxtClave)
            UCTecladoNum1->Importe(t);
    });
    // The keypad types into the box that last had the focus; its OK moves on
    // as Enter does, without rewriting a password in amount form.
    UCTecladoNum1->CmdAceptar->installEventFilter(this);
    // From the press on the keypad's OK until TeclaOK arrives, text sent by the keypad is ignored
    // for the password box, while the code box still takes it.
    connect(UCTecladoNum1, &lookup::UCTecladoNum::TeclaPulsada, this, [this](const QString& t) {
        if (!cajas_->Actual() || (teclaOK_ && cajas_->Actual() == TxtClave))
            return;
        // Equal text is not set again, which leaves the cursor where it is and stops box and
        // keypad from passing the same text back and forth.
        if (cajas_->Actual()->text() != t)
            cajas_->Actual()->setText(t);
    });
    // The flag is dropped before the focus moves, so the keypad can type into the password box
    // again.
    connect(UCTecladoNum1, &lookup::UCTecladoNum::TeclaOK, this, [this] {
        teclaOK_ = false;
        focusNextChild();
    });
    // A change of row covers the keyboard as well as the mouse, and itemClicked adds the click on
    // the row that is already current, which changes no row. A click on another row runs the
    // handler twice with the same row, which gives the same result.
    connect(LstMozos, &QListWidget::currentRowChanged, this, &FrmDatosMozo::LstMozos_Click);
    connect(LstMozos, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { LstMozos_Click(LstMozos->row(it)); });
    connect(cmdAceptar, &QPushButton::clicked, this, &FrmDatosMozo::CmdAceptar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &FrmDatosMozo::cmdCancelar_Click);
    connect(CmdCambiarContra, &QPushButton::clicked, this, [this] { ReglasMozo::CambiarContrasena(TxtMozo->text()); });
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, &FrmDatosMozo::cmdConsultar);
}

// The filter sees the press before the button does, so the flag is already set when the keypad
// reacts to its OK. The event itself goes on unchanged.
bool FrmDatosMozo::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == UCTecladoNum1->CmdAceptar
        && (evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::KeyPress))
        teclaOK_ = true;
    return QDialog::eventFilter(objeto, evento);
}

void FrmDatosMozo::LstMozos_Click(int fila)
{
    // The list reports row -1 when no row is current.
    if (fila < 0 || fila >= LstMozos->count())
        return;
    const QString item = LstMozos->item(fila)->text();
    TxtMozo->setText(ReglasMozo::CodigoDeItem(item));
    // A password typed for the waiter shown before must not be tried with the new one.
    TxtClave->clear();
    LblMozo->setText(ReglasMozo::NombreDeItem(item));
    QByteArray foto;
    // The waiter may have been deleted since the list was filled; the picture and the focus then
    // stay as they are.
    if (!ReglasMozo::LeeMozo(TxtMozo->text(), foto))
        return;
    ui::ImagenCampo::MuestraEnEtiqueta(Image1, foto);
    TxtClave->setFocus();
}

void FrmDatosMozo::CmdAceptar_Click()
{
    bool focoClave = false;
    // The code is trimmed because Aceptar tests it for emptiness as it comes; the password is
    // passed exactly as typed.
    if (Reglas.Aceptar(TxtMozo->text().trimmed(), TxtClave->text(), &focoClave)) {
        accept();
        return;
    }
    if (focoClave)
        TxtClave->setFocus();
}

void FrmDatosMozo::cmdCancelar_Click()
{
    // Calls the base class directly, since the reject below would empty Mozo a second time.
    Reglas.Cancelar();
    QDialog::reject();
}

void FrmDatosMozo::reject()
{
    // Esc and the close box: no waiter chosen.
    Reglas.Cancelar();
    QDialog::reject();
}

// F5 acts on the current box: in the password box it empties the text, in the code box it opens
// the waiter lookup.
void FrmDatosMozo::cmdConsultar()
{
    if (!cajas_->Actual())
        return;
    if (cajas_->Actual() == TxtClave) {
        TxtClave->clear();
        return;
    }
    const QString elegido = ReglasMozo::ConsultaMozo().trimmed();
    // A lookup that returns nothing empties the code box as well, and the focus then stays put.
    TxtMozo->setText(elegido);
    if (!elegido.isEmpty())
        focusNextChild();
}

QString FrmDatosMozo::Muestra(const QString& codigo)
{
    // Filled through a reference by the closing callback, which therefore has to run before
    // Ventana returns. It stays empty unless the dialog is accepted.
    QString mozo;
    ui::FabricaVentana f;
    f.nombre = QStringLiteral("FrmDatosMozo");
    // The name label is filled here along with the code, so a waiter known beforehand is shown by
    // name as soon as the window opens.
    f.crear = [codigo](QWidget* padre) -> QObject* {
        auto* d = new FrmDatosMozo(padre);
        d->TxtMozo->setText(codigo.trimmed());
        d->LblMozo->setText(ReglasMozo::NombreMozo(codigo));
        return d;
    };
    f.alCerrar = [&mozo](QObject* ventana, int resultado) {
        auto* d = qobject_cast<FrmDatosMozo*>(ventana);
        if (d && resultado == QDialog::Accepted)
            mozo = d->Reglas.Mozo.trimmed();
    };
    ui::operador().Ventana(f);
    return mozo;
}

}  // namespace tables
