// The waiters' passwords: the one place that reads, checks and writes them.
//
// Each waiter's password lives in the configuration store under the key
// MOZO<code>_PASSWORD (group "DATOS"), kept as a salted, stretched hash,
// never as the password itself. A value stored in the clear by an older
// installation is still accepted once; the successful check replaces it by
// its hash.
//
//   if (tables::ClaveMozo::TieneClave("7")) ...
//   if (tables::ClaveMozo::Comprueba("7", tecleada)) ...    // the waiter proved it
//   tables::ClaveMozo::Establece("7", nueva);              // only the waiter dialog writes
//
// Typed passwords are compared after removing the blanks around them, in
// any letter case (the case is folded before hashing; the hash of a
// password typed before folding still proves it once, and is then stored
// folded). A waiter without a password is proved only by an empty (or
// blank) password.
#pragma once

#include <QString>

namespace tables {

class ClaveMozo {
public:
    // The configuration key of a waiter's password: "MOZO", the code as
    // typed (trimmed, upper-cased), "_PASSWORD".
    static QString Clave(const QString& mozo);
    // Whether the waiter has a password stored.
    static bool TieneClave(const QString& mozo);
    // Whether `tecleada` is the waiter's password. A password still stored
    // in the clear that matches is replaced by its hash.
    static bool Comprueba(const QString& mozo, const QString& tecleada);
    // Stores the waiter's new password (hashed); an empty one removes it.
    static void Establece(const QString& mozo, const QString& nueva);

    // The stored form of a password, and whether a stored value is one.
    static QString Hash(const QString& clave);
    static bool EsHash(const QString& guardado);
    static bool CoincideHash(const QString& guardado, const QString& clave);
};

}  // namespace tables
