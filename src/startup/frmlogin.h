// The login dialog "Introduzca contraseña": the operator picks a user of the
// suite and types that user's password; a successful login makes that user
// the working user and takes the user's cash register.
//
// The rules live in LoginUsuarios; Frm_LoginV holds the controls.
// The stored password is compared without regard to letter case (blanks
// count) and never leaves this file: the caller learns only whether the
// login succeeded.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class DB_Dll;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ModGlobal {

class LoginUsuarios {
public:
    explicit LoginUsuarios(DB_Dll& db);
    // The single users of this system (not groups), by name.
    QStringList Usuarios() const;
    // Tries the login of `usuario` with the typed `clave` (any password when
    // noPideContra). On success sets the working user and cash register and
    // returns true with `nombre` = the user's name; otherwise tells the
    // operator why and returns false.
    bool Acepta(const QString& usuario, const QString& clave, bool noPideContra, QString& nombre) const;
    // The check of a login where the database authenticates nobody: whether
    // `usuario` is a single user of this system (not a group) whose stored
    // password is `clave` in any letter case. Shows nothing and changes nothing.
    bool ClaveCorrecta(const QString& usuario, const QString& clave) const;

private:
    // Reads the user's row (groups only when soloUsuarios is false) and
    // compares the password unless noPideContra; true on success, with the
    // user's name and cash register.
    bool Busca(const QString& usuario, const QString& clave, bool noPideContra, bool soloUsuarios,
               QString& nombre, QString& caja) const;

    DB_Dll& db_;
};

class Frm_LoginV : public QDialog {
    Q_OBJECT
public:
    explicit Frm_LoginV(QWidget* parent = nullptr);

    // Set by the caller before showing: accept the chosen user without
    // testing the password.
    bool NoPideContra = false;
    // Read by the caller after the dialog closes.
    bool OK = false;
    bool Cancelar = false;
    QString Usuario;

    QListWidget* LstUsuarios = nullptr;
    QLineEdit* txtContrasenia = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;

    void CmdAceptar_Click();
    void cmdCancelar_Click();

private:
    void CargaUsuarios();
};

}  // namespace ModGlobal
