/*
 * Checks a user name and password against TA_USUARIOS and offers the dialog that asks for them.
 * LoginUsuarios holds the queries and the check; Frm_LoginV lists its names and passes the chosen
 * one, with the typed password, to Acepta. Only an accepted login writes the user and the IdCaja
 * value into the shared context; a refused one shows a message and leaves the dialog open.
 */
#include "startup/frmlogin.h"

#include "database/db_dll.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/ventanas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace ModGlobal {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

LoginUsuarios::LoginUsuarios(DB_Dll& db) : db_(db) {}

// When the query does not open, the list comes back empty and no error is returned.
QStringList LoginUsuarios::Usuarios() const
{
    QStringList nombres;
    adodb::Recordset rs;
    db_.AbrirRecordset(QStringLiteral("SELECT * FROM TA_USUARIOS WHERE SISTEMA = 'CN000PR' AND ESGRUPO = 0 ORDER BY NOMBRE"),
                       rs, nullptr, adodb::adOpenForwardOnly, adodb::adLockReadOnly, adodb::adOptionUnspecified, true);
    if (rs.State() == adodb::adStateOpen) {
        while (!rs.EOF()) {
            nombres << rs.Text(QStringLiteral("Nombre"));
            rs.MoveNext();
        }
    }
    db_.CierraRecordset(rs);
    return nombres;
}

// Looks at the first matching row only. `nombre` and `caja` are filled as soon as a row is found,
// even when the password then fails, so callers must go by the return value.
bool LoginUsuarios::Busca(const QString& usuario, const QString& clave, bool noPideContra, bool soloUsuarios,
                          QString& nombre, QString& caja) const
{
    adodb::Recordset rs;
    db_.AbrirRecordset(QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = %1 AND SISTEMA = 'CN000PR'%2")
                           .arg(db_.SQLValue(usuario.trimmed(), QStringLiteral("'")),
                                soloUsuarios ? QStringLiteral(" AND ESGRUPO = 0") : QString()),
                       rs, nullptr, adodb::adOpenForwardOnly, adodb::adLockReadOnly, adodb::adOptionUnspecified, true);
    bool ok = false;
    if (rs.State() == adodb::adStateOpen && !rs.EOF()) {
        // The name as stored replaces the one typed, and Acepta puts that spelling in the context.
        nombre = rs.Text(QStringLiteral("Nombre")).trimmed();
        caja = rs.Text(QStringLiteral("IdCaja")).trimmed();
        // The suite's users type their password in any letter case; blanks
        // count as typed.
        const std::optional<QString> guardada =
            FuncionesGenerales::DesencriptaValido(FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("Password"))));
        // `noPideContra` skips the password comparison, not the lookup: the user must still have a
        // row. A stored password that cannot be decrypted matches nothing.
        ok = noPideContra || (guardada && guardada->compare(clave, Qt::CaseInsensitive) == 0);
    }
    db_.CierraRecordset(rs);
    return ok;
}

// A check without side effects of its own: it shows no message and leaves the logged-in user as it
// was. Unlike Acepta, it takes only rows with ESGRUPO = 0.
bool LoginUsuarios::ClaveCorrecta(const QString& usuario, const QString& clave) const
{
    if (usuario.trimmed().isEmpty())
        return false;
    QString nombre, caja;
    return Busca(usuario, clave, false, true, nombre, caja);
}

bool LoginUsuarios::Acepta(const QString& usuario, const QString& clave, bool noPideContra, QString& nombre) const
{
    if (usuario.trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("No ha seleccionado un Usuario"), ui::vbCritical, QStringLiteral("Contraseñas"));
        return false;
    }
    QString caja;
    // An unknown user, a query that did not open and a wrong password all end in this same
    // message.
    if (!Busca(usuario, clave, noPideContra, false, nombre, caja)) {
        ui::MsgBox(QStringLiteral("Clave Incorrecta"), ui::vbInformation, QStringLiteral("Atención"));
        return false;
    }
    auto& c = startup::ctx();
    c.gUsuarioLogeado = nombre;
    c.gIdCaja = FuncionesGenerales::FormateaClave(caja, 4);
    return true;
}

Frm_LoginV::Frm_LoginV(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_LoginV"));
    setWindowTitle(QStringLiteral("Introduzca contraseña"));
    // With the customized hints only the title is asked for, so the window has no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* titulo = new QLabel(QStringLiteral("Usuarios del Sistema"), this);
    titulo->setAlignment(Qt::AlignCenter);
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    LstUsuarios = new QListWidget(this);
    LstUsuarios->setObjectName(QStringLiteral("LstUsuarios"));
    txtContrasenia = new QLineEdit(this);
    txtContrasenia->setObjectName(QStringLiteral("txtContrasenia"));
    txtContrasenia->setEchoMode(QLineEdit::Password);
    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    // Enter in the password field already reaches CmdAceptar_Click through returnPressed. As an
    // auto-default button this one would be clicked by the same key, and the login would run
    // twice.
    CmdAceptar->setAutoDefault(false);
    CmdCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setAutoDefault(false);

    auto* grilla = new QGridLayout(this);
    grilla->addWidget(titulo, 0, 0, 1, 2);
    grilla->addWidget(LstUsuarios, 1, 0, 1, 2);
    grilla->addWidget(new QLabel(QStringLiteral("Contraseña"), this), 2, 0);
    grilla->addWidget(txtContrasenia, 2, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    grilla->addLayout(botones, 3, 0, 1, 2);
    resize(358, 268);  // 5370 x 4020 twips

    connect(CmdAceptar, &QPushButton::clicked, this, &Frm_LoginV::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &Frm_LoginV::cmdCancelar_Click);
    connect(txtContrasenia, &QLineEdit::returnPressed, this, &Frm_LoginV::CmdAceptar_Click);

    InicializaFormulario(this);
    CargaUsuarios();
}

void Frm_LoginV::CargaUsuarios()
{
    LstUsuarios->clear();
    const QStringList usuarios = LoginUsuarios(gDB()).Usuarios();
    LstUsuarios->addItems(usuarios);
    // Preselecting the first user lets the operator type a password at once. With an empty list
    // there is no current item, and CmdAceptar_Click then passes an empty name, which Acepta
    // refuses.
    if (!usuarios.isEmpty())
        LstUsuarios->setCurrentRow(0);
}

void Frm_LoginV::CmdAceptar_Click()
{
    const QListWidgetItem* elegido = LstUsuarios->currentItem();
    QString nombre;
    const bool ok = LoginUsuarios(gDB()).Acepta(elegido ? elegido->text() : QString(), txtContrasenia->text(),
                                                NoPideContra, nombre);
    if (!ok)
        return;  // the dialog stays for another try
    // The outcome is stored before accept() closes the dialog, so a caller waiting on it finds the
    // members already set. The password field is emptied because the dialog object can outlive the
    // login.
    OK = true;
    Cancelar = false;
    Usuario = nombre;
    txtContrasenia->clear();
    accept();
}

// Usuario is not touched here, so it says nothing about a cancelled login.
void Frm_LoginV::cmdCancelar_Click()
{
    Cancelar = true;
    OK = false;
    txtContrasenia->clear();
    reject();
}

}  // namespace ModGlobal
