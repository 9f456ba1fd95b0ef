// The waiter dialog "MOZO": the operator names a room account's waiter and
// proves the choice with the waiter's password; the same dialog sets a
// waiter's first password and changes it.
//
//   tables::ReglasMozo r;                       // the rules, without the window
//   QStringList items = r.CargarMozos();        // "name (100 wide)" + code (4)
//   if (r.Aceptar("7", tecleada)) use(r.Mozo);  // proved: the code as typed
//   r.CambiarContrasena("7");                   // the masked dialogue
//
//   QString mozo = tables::FrmDatosMozo::Muestra("7");   // modal; "" = no waiter
//
// The password is only typed (masked) and checked through ClaveMozo; the
// dialog hands back the waiter who proved it, never the password.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace lookup { class UCTecladoNum; }

namespace tables {

class SeguidorCajas;

class ReglasMozo {
public:
    // The list items: the name left-aligned in 100 characters, then the
    // stored 4-character code.
    static QStringList CargarMozos();
    static QString CodigoDeItem(const QString& item);
    static QString NombreDeItem(const QString& item);
    // The waiter's name ("" for an unknown code).
    static QString NombreMozo(const QString& codigo);
    // Whether the waiter exists; `foto` gets the picture's bytes (empty
    // without one). The waiter's IMAGEN names a picture file of the program
    // folder's "fotos" folder; any other name shows nothing.
    static bool LeeMozo(const QString& codigo, QByteArray& foto);
    static QString CarpetaFotos();

    // Acceptance: true when the waiter exists and the password proves it;
    // Mozo then holds the code as typed. `focoClave` tells whether the
    // password box should take the focus after a refusal.
    bool Aceptar(const QString& codigo, const QString& clave, bool* focoClave = nullptr);
    void Cancelar() { Mozo.clear(); }
    // The password-change dialogue of the waiter `codigo`.
    static void CambiarContrasena(const QString& codigo);

    // The waiters' lookup (F5): the chosen code, "" when none.
    static QString ConsultaMozo();

    QString Mozo;
};

class FrmDatosMozo : public QDialog {
    Q_OBJECT
public:
    explicit FrmDatosMozo(QWidget* padre = nullptr);

    // Shows the dialog modally with `codigo` in the code box and returns
    // the waiter who proved the password ("" when none).
    static QString Muestra(const QString& codigo);

    ReglasMozo Reglas;
    QLineEdit* TxtMozo = nullptr;   // data field "Mozo"
    QLineEdit* TxtClave = nullptr;  // data field "password", masked
    QLabel* LblMozo = nullptr;
    QLabel* Image1 = nullptr;
    QListWidget* LstMozos = nullptr;
    lookup::UCTecladoNum* UCTecladoNum1 = nullptr;
    QPushButton* CmdCambiarContra = nullptr;
    QPushButton* cmdAceptar = nullptr;
    QPushButton* cmdCancelar = nullptr;

    void LstMozos_Click(int fila);
    void CmdAceptar_Click();
    void cmdCancelar_Click();
    void cmdConsultar();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void reject() override;

private:
    SeguidorCajas* cajas_ = nullptr;
    bool teclaOK_ = false;
};

}  // namespace tables
