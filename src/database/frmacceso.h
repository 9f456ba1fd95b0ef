// The connection dialog "Control de Acceso": server, database, user,
// password and platform, beside the list of registered connections.
#pragma once

#include <QDialog>

#include "database/basesregistradas.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class FrmAcceso : public QDialog {
    Q_OBJECT
public:
    explicit FrmAcceso(QWidget* padre = nullptr);

    bool Aceptar = false;

    QLineEdit* TxtUserId = nullptr;
    QLineEdit* TxtUserPassword = nullptr;
    QLineEdit* TxtDbName = nullptr;
    QLineEdit* TxtServidor = nullptr;
    QComboBox* CboPlataformaDB = nullptr;
    QLineEdit* TxtPuerto = nullptr;
    QListWidget* lstBases = nullptr;
    QPushButton* CmdRegistrar = nullptr;
    QPushButton* bcAceptar = nullptr;
    QPushButton* bcCancelar = nullptr;

    void LlenarList();
    void DatosBase(const QString& Nombre);
    bool ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                           const QString& Password, const QString& Proveedor);
    void AsignarDatosBase();
    void MensajeInicial(QLineEdit* ObjTxt);
    // Runs a program (its command line split into arguments, no shell) and
    // waits for it; false and "Error al ejecutar el comando" when it could
    // not be started.
    bool EjecutarCmdRegDB(const QString& Archivo, QString& ErrDevuelto);

    // The registered connection last looked up.
    const database::ConexionRegistrada& Buscada() const { return buscada_; }
    QString Puerto() const { return puerto_; }
    // The program started after a registration when present: the file
    // "RegistraODBC" of the program folder.
    static QString HerramientaODBC();

public slots:
    void bcAceptar_Click();
    void bcCancelar_Click();
    void CmdRegistrar_Click();

protected:
    // Esc cancels.
    void reject() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QString Prompt(const QLineEdit* caja) const;

    database::ConexionRegistrada buscada_;
    QString puerto_;
    bool enMensaje_ = false;
};
