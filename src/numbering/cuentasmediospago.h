// Payment-method accounts of the account master: the list of all of them
// and the classification of one account as cash, bank, debit card, cheque
// or credit card (column MedioDePago). Nothing here writes.
#pragma once

#include <QString>
#include <optional>

class DB_Dll;

namespace ast {

class CuentasMediosDePago {
public:
    CuentasMediosDePago();
    explicit CuentasMediosDePago(DB_Dll& db);

    // The optional codes of all payment-method accounts (" , EF , VI");
    // Lista gets one line "code: name" per account, Codigos their full codes.
    QString ListaCuentasMediosDePago(QString& Lista, QString& Codigos);

    // By code when given, else by optional code (then as a code). Cash also
    // counts the RI, RG and RB kinds.
    bool EsCuentaEfectivo(const QString& CodigoOpcional, QString& Descripcion, const QString& Codigo);
    // By optional code when given, else by code; Codigo gets the account's code.
    bool EsCuentaBanco(const QString& CodigoOpcional, QString& Codigo, QString& Descripcion);
    bool EsCuentaDebito(const QString& CodigoOpcional, QString& Codigo, QString& Descripcion);
    // By code when given, else by optional code.
    bool EsCuentaCheque(const QString& CodigoOpcional, QString& Descripcion, const QString& Codigo);
    bool EsCuentaTarjeta(const QString& CodigoOpcional, QString& Descripcion, const QString& Codigo);
    // The code of the account whose optional code is given (trimmed): empty
    // when there is none, nothing when it could not be read.
    std::optional<QString> CodigoDeOpcional(const QString& CodigoOpcional);

    // Whether the last question above could not read the account (its
    // answer is then no answer: the account is not "of another kind").
    bool Fallo() const { return fallo_; }

private:
    struct Fila {
        bool hallada = false;
        bool porOpcional = false;
        QString codigo, descripcion, medio, vista;   // medio as stored
    };
    Fila Busca(const QString& columna, const QString& valor);
    Fila PorCodigoPrimero(const QString& opcional, const QString& codigo, bool tambienComoCodigo);
    Fila PorOpcionalPrimero(const QString& opcional, const QString& codigo);
    DB_Dll& db_;
    bool fallo_ = false;
};

}  // namespace ast
