// The JSON module: a tolerant reader of web answers and a compact writer.
//
//   JSON::Valor v = JSON::LeerJSON(texto);          // an object or array, else Vacio
//   if (!JSON::ObtenerErroresJSON().isEmpty()) ...  // messages of the last read
//   QString nombre = v.Item("data").Item("nombre").Texto();
//   QString t = JSON::EscribirJSON(v);              // compact text, no blanks
//
// The reader never throws: it collects messages in the module's error text
// (cleared by each LeerJSON) and returns what it could read. It accepts
// comments, parentheses as blanks, single-quoted strings, unquoted keys and
// missing commas; numbers are exact decimals of 28 digits read in the C
// locale. Objects keep their members in insertion order (keys compared
// exactly); arrays count from 1. Nesting deeper than ProfundidadMaxima stops
// the read with a message.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QHash>
#include <memory>
#include <optional>

namespace JSON {

// An exact decimal: up to 28-29 significant digits, 0 to 28 decimals.
class Decimal {
public:
    Decimal() = default;
    Decimal(qint64 entero) : mMantisa(entero) {}
    // Reads sign, digits, an optional point and decimals and an optional
    // exponent, in the C locale; nothing when the text is no number or out
    // of range.
    static std::optional<Decimal> Lee(QStringView texto);
    // The shortest text: a point as decimal separator, no trailing zeros.
    QString Texto() const;
    double Doble() const;
    bool operator==(const Decimal& o) const;

private:
    __int128 mMantisa = 0;
    int mEscala = 0;  // decimals: value = mantisa / 10^escala
};

class Objeto;
class Arreglo;
class Matriz;

// A tagged value.
class Valor {
public:
    enum class Tipo { Vacio, Nulo, Logico, Numero, Texto, Fecha, Objeto, Arreglo, Matriz };

    Valor() = default;  // empty
    static Valor Nulo();
    Valor(bool b);
    Valor(const Decimal& d);
    Valor(int n) : Valor(Decimal(qint64(n))) {}
    Valor(qint64 n) : Valor(Decimal(n)) {}
    Valor(const QString& s);
    Valor(const char* s) : Valor(QString::fromUtf8(s)) {}
    Valor(const QDateTime& f);
    Valor(std::shared_ptr<JSON::Objeto> o);
    Valor(std::shared_ptr<JSON::Arreglo> a);
    Valor(std::shared_ptr<JSON::Matriz> m);

    Tipo tipo() const { return mTipo; }
    bool EsVacio() const { return mTipo == Tipo::Vacio; }
    bool EsNulo() const { return mTipo == Tipo::Nulo; }
    bool EsObjeto() const { return mTipo == Tipo::Objeto; }
    bool EsArreglo() const { return mTipo == Tipo::Arreglo; }

    bool Logico() const { return mLogico; }
    const Decimal& Numero() const { return mNumero; }
    QDateTime Fecha() const { return mFecha; }
    // The value as text: a text as it is, a number in its decimal form,
    // a boolean as "True"/"False", a date in the regional short form;
    // empty, null, objects and arrays give "".
    QString Texto() const;

    std::shared_ptr<JSON::Objeto> ComoObjeto() const { return mObjeto; }
    std::shared_ptr<JSON::Arreglo> ComoArreglo() const { return mArreglo; }
    std::shared_ptr<JSON::Matriz> ComoMatriz() const { return mMatriz; }

    // The member `clave` of an object (empty when absent, or when this is
    // not an object); reading does not add the key.
    Valor Item(const QString& clave) const;
    // The element `indice` (from 1) of an array; empty outside it.
    Valor Item(int indice) const;

private:
    Tipo mTipo = Tipo::Vacio;
    bool mLogico = false;
    Decimal mNumero;
    QString mTexto;
    QDateTime mFecha;
    std::shared_ptr<JSON::Objeto> mObjeto;
    std::shared_ptr<JSON::Arreglo> mArreglo;
    std::shared_ptr<JSON::Matriz> mMatriz;
};

// A keyed dictionary: members in the order they were added.
class Objeto {
public:
    // Adds a member; false (and nothing added) when the key is present.
    bool Agrega(const QString& clave, const Valor& valor);
    bool Contiene(const QString& clave) const { return mIndice.contains(clave); }
    // The member; an absent key is added with an empty value.
    Valor& Item(const QString& clave);
    Valor Item(const QString& clave) const;
    int Cantidad() const { return int(mMiembros.size()); }
    const QList<std::pair<QString, Valor>>& Miembros() const { return mMiembros; }

private:
    QList<std::pair<QString, Valor>> mMiembros;
    QHash<QString, int> mIndice;
};

// A collection addressed from 1.
class Arreglo {
public:
    void Agrega(const Valor& valor) { mElementos.append(valor); }
    int Cantidad() const { return int(mElementos.size()); }
    // The element at 1..Cantidad; empty outside.
    Valor Item(int indice) const;
    const QList<Valor>& Elementos() const { return mElementos; }

private:
    QList<Valor> mElementos;
};

// An array of values with one or more dimensions, each with its own bounds
// (written only). Never sized, it has no dimensions.
class Matriz {
public:
    Matriz() = default;
    // Bounds (lower, upper) per dimension, the first outermost.
    explicit Matriz(QList<std::pair<int, int>> limites);
    const QList<std::pair<int, int>>& Limites() const { return mLimites; }
    // The element at the indices (one per dimension); throws out_of_range.
    Valor& Elemento(const QList<int>& indices);
    const Valor& Elemento(const QList<int>& indices) const;

private:
    qsizetype Posicion(const QList<int>& indices) const;
    QList<std::pair<int, int>> mLimites;
    QList<Valor> mElementos;
};

inline std::shared_ptr<Objeto> NuevoObjeto() { return std::make_shared<Objeto>(); }
inline std::shared_ptr<Arreglo> NuevoArreglo() { return std::make_shared<Arreglo>(); }

// Nesting of objects and arrays the reader follows.
constexpr int ProfundidadMaxima = 200;

// Reads the first value of the text, which must be an object or an array;
// text after it is ignored. Clears the error text first; sets it to
// "Invalid JSON" (and returns empty) when the text holds neither.
Valor LeerJSON(const QString& Texto);
// The messages of the last read; empty after a clean read.
QString ObtenerErroresJSON();
// The compact JSON text of a value.
QString EscribirJSON(const Valor& Valor);
// A text escaped for a JSON string (without the quotation marks).
QString CodificarCadena(const QString& texto);

// The inner readers: each reads at the 1-based position and leaves it after
// what it read, appending its messages to the error text.
void SaltarBlancos(const QString& Texto, int& Posicion);
Valor LeerValor(const QString& Texto, int& Posicion);
Valor LeerObjeto(const QString& Texto, int& Posicion);
Valor LeerArreglo(const QString& Texto, int& Posicion);
QString LeerCadena(const QString& Texto, int& Posicion);
// Throws FallaJSON when the collected text is no number.
Valor LeerNumero(const QString& Texto, int& Posicion);
bool LeerLogico(const QString& Texto, int& Posicion);
Valor LeerNulo(const QString& Texto, int& Posicion);
QString LeerClave(const QString& Texto, int& Posicion);

// A failure inside a read (a number that does not convert, a repeated key);
// the object and array readers catch it and note it in the error text.
struct FallaJSON {
    QString Descripcion;
};

}  // namespace JSON
