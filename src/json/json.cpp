/*
 * Reads JSON text into a tree of Valor and writes such a tree back as text. LeerJSON clears the
 * shared error state and starts the readers, which pass along one 1-based position and move it
 * past what they consume. LeerValor picks the reader by the first character, and containers call
 * it again for their contents. Problems are noted in gErroresJSON and the part already read is
 * still returned. Because that state is global to the file, reads must not overlap, and the
 * messages belong to the latest one. EscribirJSON walks the tree into a single cStringBuilder.
 */
#include "json/json.h"

#include "json/cstringbuilder.h"

#include <QLocale>
#include <stdexcept>

namespace JSON {

// ---------------------------------------------------------------------------
// Values

Valor Valor::Nulo()
{
    // Nulo is a value of its own: the writer gives null for it, but nothing for Vacio.
    Valor v;
    v.mTipo = Tipo::Nulo;
    return v;
}

Valor::Valor(bool b) : mTipo(Tipo::Logico), mLogico(b) {}
Valor::Valor(const Decimal& d) : mTipo(Tipo::Numero), mNumero(d) {}
Valor::Valor(const QString& s) : mTipo(Tipo::Texto), mTexto(s) {}
Valor::Valor(const QDateTime& f) : mTipo(Tipo::Fecha), mFecha(f) {}
// A null pointer becomes Vacio, so the container types hold a real pointer, which the writer
// dereferences without a test. The type is chosen from o before o is moved; members are
// initialised in declaration order, so mTipo has to be declared before the pointers.
Valor::Valor(std::shared_ptr<JSON::Objeto> o) : mTipo(o ? Tipo::Objeto : Tipo::Vacio), mObjeto(std::move(o)) {}
Valor::Valor(std::shared_ptr<JSON::Arreglo> a) : mTipo(a ? Tipo::Arreglo : Tipo::Vacio), mArreglo(std::move(a)) {}
Valor::Valor(std::shared_ptr<JSON::Matriz> m) : mTipo(m ? Tipo::Matriz : Tipo::Vacio), mMatriz(std::move(m)) {}

// Text for display, not JSON: logical values are capitalised, and a date loses its time and
// follows the system locale. Nulo, Vacio and the containers give an empty string.
QString Valor::Texto() const
{
    switch (mTipo) {
    case Tipo::Texto:
        return mTexto;
    case Tipo::Numero:
        return mNumero.Texto();
    case Tipo::Logico:
        return mLogico ? QStringLiteral("True") : QStringLiteral("False");
    case Tipo::Fecha:
        return QLocale::system().toString(mFecha.date(), QLocale::ShortFormat);
    default:
        return QString();
    }
}

Valor Valor::Item(const QString& clave) const
{
    // The cast selects the const lookup; the other overload would add a missing key to the shared
    // object.
    return mObjeto ? static_cast<const JSON::Objeto&>(*mObjeto).Item(clave) : Valor();
}

Valor Valor::Item(int indice) const
{
    return mArreglo ? mArreglo->Item(indice) : Valor();
}

// Members keep the order in which they were added, and mIndice maps each key to its place there.
// On a duplicate key the first value stays and the result is false.
bool Objeto::Agrega(const QString& clave, const Valor& valor)
{
    if (mIndice.contains(clave))
        return false;
    mIndice.insert(clave, int(mMiembros.size()));
    mMiembros.append({clave, valor});
    return true;
}

// Asking for a missing key adds it with an empty value, so the returned reference can be assigned
// to.
Valor& Objeto::Item(const QString& clave)
{
    auto it = mIndice.constFind(clave);
    if (it == mIndice.constEnd()) {
        Agrega(clave, Valor());
        return mMiembros.back().second;
    }
    return mMiembros[*it].second;
}

Valor Objeto::Item(const QString& clave) const
{
    auto it = mIndice.constFind(clave);
    return it == mIndice.constEnd() ? Valor() : mMiembros[*it].second;
}

// Indices start at 1; one outside the range gives an empty value rather than an error.
Valor Arreglo::Item(int indice) const
{
    return indice >= 1 && indice <= mElementos.size() ? mElementos[indice - 1] : Valor();
}

Matriz::Matriz(QList<std::pair<int, int>> limites) : mLimites(std::move(limites))
{
    // Both bounds are inclusive: limits 0..2 and 1..2 make 3 * 2 = 6 elements. A dimension whose
    // upper bound is below its lower one makes the total 0, as does having no dimensions.
    qsizetype total = mLimites.isEmpty() ? 0 : 1;
    for (const auto& [inferior, superior] : mLimites)
        total *= std::max(0, superior - inferior + 1);
    mElementos.resize(total);
}

qsizetype Matriz::Posicion(const QList<int>& indices) const
{
    if (indices.size() != mLimites.size() || mLimites.isEmpty())
        throw std::out_of_range("Subscript out of range");
    // The last index varies fastest. With limits 0..2 and 1..2, indices {2, 1} give p = 2 after
    // the first dimension and 2 * 2 + 0 = 4 after the second.
    qsizetype p = 0;
    for (qsizetype d = 0; d < mLimites.size(); ++d) {
        const auto [inferior, superior] = mLimites[d];
        if (indices[d] < inferior || indices[d] > superior)
            throw std::out_of_range("Subscript out of range");
        p = p * (superior - inferior + 1) + (indices[d] - inferior);
    }
    return p;
}

Valor& Matriz::Elemento(const QList<int>& indices)
{
    return mElementos[Posicion(indices)];
}

const Valor& Matriz::Elemento(const QList<int>& indices) const
{
    return mElementos[Posicion(indices)];
}

// ---------------------------------------------------------------------------
// Reader

namespace {

// State of the current read, reset by LeerJSON. gAvisos also counts the messages that were left
// out.
QString gErroresJSON;
int gProfundidad = 0;
int gAvisos = 0;

// The messages of one read stay short whatever the input: each quotes at
// most kCitado characters of it, and after kMaximoAvisos messages the rest
// are left out.
constexpr int kCitado = 20;
constexpr int kMaximoAvisos = 50;
constexpr int kLargoAviso = 200;

const QString FinDeLinea = QStringLiteral("\r\n");

// Positions count from 1, so p equal to the size is still the last character.
bool FueraDelTexto(const QString& t, int p)
{
    return p < 1 || p > t.size();
}

QChar Caracter(const QString& t, int p)
{
    // Outside the text this gives the null character, which matches none of the marks the readers
    // test for, so they can look ahead without a bounds check.
    return FueraDelTexto(t, p) ? QChar() : t[p - 1];
}

// The text from position p (1-based), at most n characters (all when n < 0).
QString Desde(const QString& t, int p, int n = -1)
{
    if (p < 1)
        p = 1;
    return t.mid(p - 1, n);
}

void Anota(const QString& mensaje)
{
    // The first message over the limit writes "..." once; later ones only raise the count.
    if (++gAvisos > kMaximoAvisos) {
        if (gAvisos == kMaximoAvisos + 1)
            gErroresJSON += QStringLiteral("...") + FinDeLinea;
        return;
    }
    gErroresJSON += mensaje.left(kLargoAviso) + FinDeLinea;
}

// Counts one nesting level while a container is read.
class Nivel {
public:
    // Tying the count to the object's lifetime lowers it on every return and also when an
    // exception passes through.
    Nivel() { ++gProfundidad; }
    ~Nivel() { --gProfundidad; }
    Nivel(const Nivel&) = delete;
    Nivel& operator=(const Nivel&) = delete;
    bool Excedido() const { return gProfundidad > ProfundidadMaxima; }
};

// Deeper nesting than the reader follows ends the whole read.
bool NivelExcedido(const Nivel& nivel, const QString& t, int& p)
{
    if (!nivel.Excedido())
        return false;
    if (p <= t.size())
        Anota(QStringLiteral("Nesting too deep at position %1").arg(p));
    // A position past the end makes the enclosing containers stop as well; each then notes its own
    // missing bracket, within the message limit.
    p = int(t.size()) + 1;
    return true;
}

}  // namespace

void SaltarBlancos(const QString& t, int& p)
{
    bool marca = false, enBloque = false, enComentario = false;
    while (!FueraDelTexto(t, p)) {
        const QChar c = t[p - 1];
        switch (c.unicode()) {
        case '\r':
        case '\n':
            if (!enBloque) {
                marca = false;
                enComentario = false;
            }
            break;
        case '\t':
        case ' ':
        // Parentheses outside strings are passed over like blanks.
        case '(':
        case ')':
            break;
        case '/':
            if (enBloque) {
                if (marca)
                    marca = enBloque = enComentario = false;
            } else if (marca) {
                marca = false;
                enComentario = true;
            } else {
                marca = true;
                enBloque = enComentario = false;
            }
            break;
        case '*':
            if (marca) {
                marca = false;
                enComentario = enBloque = true;
            } else {
                marca = true;
            }
            break;
        default:
            // The first character outside a comment stops the scan with p on it, so calling this
            // again there changes nothing.
            if (!enComentario)
                return;
            break;
        }
        ++p;
    }
}

Valor LeerValor(const QString& t, int& p)
{
    SaltarBlancos(t, p);
    switch (Caracter(t, p).unicode()) {
    case '{':
        return LeerObjeto(t, p);
    case '[':
        return LeerArreglo(t, p);
    case '"':
    case '\'':
        return Valor(LeerCadena(t, p));
    case 't':
    case 'f':
        return Valor(LeerLogico(t, p));
    case 'n':
        return LeerNulo(t, p);
    default:
        // Whatever matches no other start is tried as a number, so an unknown word such as xyz
        // fails there with "Type mismatch". At the end of the text the result is an empty value.
        return LeerNumero(t, p);
    }
}

// Returns an object in every case; on an error it holds the members read up to that point. Each
// round of the loop reads one key and its value.
Valor LeerObjeto(const QString& t, int& p)
{
    auto objeto = NuevoObjeto();
    Nivel nivel;
    SaltarBlancos(t, p);
    if (Caracter(t, p) != QLatin1Char('{')) {
        Anota(QStringLiteral("Invalid Object at position %1 : %2").arg(p).arg(Desde(t, p, kCitado)));
        return Valor(objeto);
    }
    if (NivelExcedido(nivel, t, p))
        return Valor(objeto);
    ++p;
    for (;;) {
        const int inicio = p;
        SaltarBlancos(t, p);
        if (Caracter(t, p) == QLatin1Char('}')) {
            ++p;
            return Valor(objeto);
        }
        // The comma is passed when present but not demanded.
        if (Caracter(t, p) == QLatin1Char(',')) {
            ++p;
            SaltarBlancos(t, p);
        } else if (FueraDelTexto(t, p)) {
            Anota(QStringLiteral("Missing '}': ") + t.right(20));
            return Valor(objeto);
        }
        const QString clave = LeerClave(t, p);
        try {
            const Valor valor = LeerValor(t, p);
            // A repeated key is thrown to the handler just below: {"a":1,"a":2} keeps a = 1, notes
            // the message and ends the object there.
            if (!objeto->Agrega(clave, valor))
                throw FallaJSON{QStringLiteral("This key is already associated with an element of this collection")};
        } catch (const FallaJSON& falla) {
            // The failure stops at the innermost container, so the enclosing one receives this
            // partial object and goes on from p.
            Anota(falla.Descripcion + QStringLiteral(": ") + clave.left(kCitado));
            return Valor(objeto);
        }
        if (p == inicio)  // nothing read: stop rather than read the same place again
            return Valor(objeto);
    }
}

// Follows the same scheme as LeerObjeto: it gives back an array in every case, with the elements
// read before any error.
Valor LeerArreglo(const QString& t, int& p)
{
    auto arreglo = NuevoArreglo();
    Nivel nivel;
    SaltarBlancos(t, p);
    if (Caracter(t, p) != QLatin1Char('[')) {
        Anota(QStringLiteral("Invalid Array at position %1 : %2").arg(p).arg(Desde(t, p, kCitado)));
        return Valor(arreglo);
    }
    if (NivelExcedido(nivel, t, p))
        return Valor(arreglo);
    ++p;
    for (;;) {
        SaltarBlancos(t, p);
        if (Caracter(t, p) == QLatin1Char(']')) {
            ++p;
            return Valor(arreglo);
        }
        if (Caracter(t, p) == QLatin1Char(',')) {
            ++p;
            SaltarBlancos(t, p);
        } else if (FueraDelTexto(t, p)) {
            Anota(QStringLiteral("Missing ']': ") + t.right(20));
            return Valor(arreglo);
        }
        // Taken after the comma and blanks, so that an element which consumed nothing shows as p
        // == inicio. In [1,tru] LeerLogico notes a message and returns false without moving; that
        // false is stored and the array ends as [1,false].
        const int inicio = p;
        try {
            arreglo->Agrega(LeerValor(t, p));
        } catch (const FallaJSON& falla) {
            Anota(falla.Descripcion + QStringLiteral(": ") + Desde(t, p, kCitado));
            return Valor(arreglo);
        }
        // An element that could not be read (a word that is not true, false
        // or null) leaves the position where it was: the array ends there,
        // its message already written. At the end of the text the loop goes
        // on to report the missing bracket.
        if (p == inicio && !FueraDelTexto(t, p))
            return Valor(arreglo);
    }
}

// Expects p on the opening quote, and only the same kind of quote closes the string. If the text
// ends first, what was read is returned without a message.
QString LeerCadena(const QString& t, int& p)
{
    cStringBuilder sb;
    const QChar comilla = Caracter(t, p);
    ++p;
    while (!FueraDelTexto(t, p)) {
        const QChar c = t[p - 1];
        if (c == QLatin1Char('\\')) {
            ++p;
            const QChar e = Caracter(t, p);
            switch (e.unicode()) {
            case '"':
            case '\\':
            case '/':
            case '\'':
                sb.Append(QString(e));
                ++p;
                break;
            case 'b': sb.Append(QStringLiteral("\b")); ++p; break;
            case 'f': sb.Append(QStringLiteral("\f")); ++p; break;
            case 'n': sb.Append(QStringLiteral("\n")); ++p; break;
            case 'r': sb.Append(QStringLiteral("\r")); ++p; break;
            case 't': sb.Append(QStringLiteral("\t")); ++p; break;
            case 'u': {
                // Hex digits build one UTF-16 unit: 0041 gives 4 * 16 + 1 = 65, the letter A. A
                // character beyond the 16-bit range comes as two escapes in a row, whose units
                // join in the result.
                ++p;
                const QString cuatro = Desde(t, p, 4);
                uint codigo = 0;
                for (QChar h : cuatro) {
                    const int d = QStringLiteral("0123456789ABCDEF").indexOf(h.toUpper());
                    if (d < 0)
                        break;
                    codigo = codigo * 16 + uint(d);
                }
                sb.Append(QString(QChar(char16_t(codigo))));
                // This may step past the end of the text; the loop condition then ends the string.
                p += 4;
                break;
            }
            default:
                // Another letter stands for itself: it is read next as an
                // ordinary character.
                break;
            }
        } else if (c == comilla) {
            ++p;
            break;
        } else {
            sb.Append(QString(c));
            ++p;
        }
    }
    return sb.toString();
}

// Gathers characters that can occur in a number and has Decimal::Lee judge them at the first other
// character, on which p stays. So "1.5," gives 1.5, while "1-2," throws. Text that ends before
// such a character gives an empty value.
Valor LeerNumero(const QString& t, int& p)
{
    SaltarBlancos(t, p);
    static const QString permitidos = QStringLiteral("+-0123456789.eE");
    QString numero;
    while (!FueraDelTexto(t, p)) {
        const QChar c = t[p - 1];
        if (!permitidos.contains(c)) {
            if (const auto d = Decimal::Lee(numero))
                return Valor(*d);
            throw FallaJSON{QStringLiteral("Type mismatch")};
        }
        numero += c;
        ++p;
    }
    return Valor();
}

// The words must match in lower case. On failure p does not move, and LeerArreglo depends on that
// to notice an unread element; LeerNulo keeps the same rule.
bool LeerLogico(const QString& t, int& p)
{
    SaltarBlancos(t, p);
    if (Desde(t, p, 4) == QLatin1String("true")) {
        p += 4;
        return true;
    }
    if (Desde(t, p, 5) == QLatin1String("false")) {
        p += 5;
        return false;
    }
    Anota(QStringLiteral("Invalid Boolean at position %1 : %2").arg(p).arg(Desde(t, p, kCitado)));
    return false;
}

Valor LeerNulo(const QString& t, int& p)
{
    SaltarBlancos(t, p);
    if (Desde(t, p, 4) == QLatin1String("null")) {
        p += 4;
        return Valor::Nulo();
    }
    Anota(QStringLiteral("Invalid null value at position %1 : %2").arg(p).arg(Desde(t, p, kCitado)));
    return Valor();
}

// Reads up to and including the colon that ends the key. For "a": the first quote sets its flag,
// the second clears it and checks that a colon follows, and the next round consumes the colon and
// returns a. A key without quotes simply runs to the colon.
QString LeerClave(const QString& t, int& p)
{
    SaltarBlancos(t, p);
    bool dobles = false, simples = false;
    QString clave;
    while (!FueraDelTexto(t, p)) {
        const QChar c = t[p - 1];
        switch (c.unicode()) {
        case '"':
        case '\'': {
            bool& bandera = c == QLatin1Char('"') ? dobles : simples;
            ++p;
            bandera = !bandera;
            if (!bandera) {
                SaltarBlancos(t, p);
                // The key is still returned after the message, and the caller goes on to read a
                // value from here.
                if (Caracter(t, p) != QLatin1Char(':')) {
                    Anota(QStringLiteral("Invalid Key at position %1 : %2").arg(p).arg(clave.left(kCitado)));
                    return clave;
                }
            }
            break;
        }
        case ':':
            ++p;
            // A colon inside quotes is part of the key.
            if (!dobles && !simples)
                return clave;
            clave += c;
            break;
        case '\r':
        case '\n':
        case '\t':
        case ' ':
            ++p;
            break;
        default:
            clave += c;
            ++p;
            break;
        }
    }
    return clave;
}

// Only an object or an array is accepted at the top; anything else gives an empty value and
// "Invalid JSON". Reading stops where that container ends, and text after it is not examined.
Valor LeerJSON(const QString& Texto)
{
    gErroresJSON.clear();
    gProfundidad = 0;
    gAvisos = 0;
    int p = 1;
    try {
        SaltarBlancos(Texto, p);
        const QChar c = Caracter(Texto, p);
        if (c == QLatin1Char('{'))
            return LeerObjeto(Texto, p);
        if (c == QLatin1Char('['))
            return LeerArreglo(Texto, p);
    } catch (const FallaJSON& falla) {
        Anota(falla.Descripcion);
        return Valor();
    }
    gErroresJSON = QStringLiteral("Invalid JSON");
    return Valor();
}

QString ObtenerErroresJSON()
{
    // Empty when the last read noted nothing, so callers have to check this to tell a complete
    // result from a partial one.
    return gErroresJSON;
}

// ---------------------------------------------------------------------------
// Writer

QString CodificarCadena(const QString& texto)
{
    cStringBuilder sb;
    for (QChar c : texto) {
        switch (c.unicode()) {
        case '"': sb.Append(QStringLiteral("\\\"")); break;
        case '\\': sb.Append(QStringLiteral("\\\\")); break;
        case '/': sb.Append(QStringLiteral("\\/")); break;
        case '\b': sb.Append(QStringLiteral("\\b")); break;
        case '\f': sb.Append(QStringLiteral("\\f")); break;
        case '\n': sb.Append(QStringLiteral("\\n")); break;
        case '\r': sb.Append(QStringLiteral("\\r")); break;
        case '\t': sb.Append(QStringLiteral("\\t")); break;
        default:
            if (c.unicode() >= 32 && c.unicode() <= 126)
                sb.Append(QString(c));
            else
                sb.Append(QStringLiteral("\\u") + QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper());
            break;
        }
    }
    return sb.toString();
}

namespace {

// Declared ahead because Escribe and EscribirMatriz call each other.
void Escribe(cStringBuilder& sb, const Valor& v);

// Writes one bracket level per dimension; dimension counts from 1. indices needs one entry per
// dimension and is shared by all levels, each overwriting its own entry before going deeper.
// Limits 0..1 and 1..2 give [[a,b],[c,d]].
void EscribirMatriz(cStringBuilder& sb, const Matriz& m, int dimension, QList<int>& indices)
{
    const auto [inferior, superior] = m.Limites()[dimension - 1];
    sb.Append(QStringLiteral("["));
    for (int i = inferior; i <= superior; ++i) {
        if (i > inferior)
            sb.Append(QStringLiteral(","));
        indices[dimension - 1] = i;
        if (dimension == m.Limites().size())
            Escribe(sb, m.Elemento(indices));
        else
            EscribirMatriz(sb, m, dimension + 1, indices);
    }
    sb.Append(QStringLiteral("]"));
}

void Escribe(cStringBuilder& sb, const Valor& v)
{
    switch (v.tipo()) {
    case Valor::Tipo::Vacio:
        break;
    case Valor::Tipo::Nulo:
        sb.Append(QStringLiteral("null"));
        break;
    case Valor::Tipo::Logico:
        sb.Append(v.Logico() ? QStringLiteral("true") : QStringLiteral("false"));
        break;
    case Valor::Tipo::Numero:
        sb.Append(v.Numero().Texto());
        break;
    case Valor::Tipo::Texto:
        sb.Append(QStringLiteral("\"") + CodificarCadena(v.Texto()) + QStringLiteral("\""));
        break;
    case Valor::Tipo::Fecha:
        // Written without CodificarCadena, which would turn the slashes of a date into \/.
        sb.Append(QStringLiteral("\"") + v.Texto() + QStringLiteral("\""));
        break;
    case Valor::Tipo::Objeto: {
        sb.Append(QStringLiteral("{"));
        bool primero = true;
        for (const auto& [clave, miembro] : v.ComoObjeto()->Miembros()) {
            if (!primero)
                sb.Append(QStringLiteral(","));
            primero = false;
            sb.Append(QStringLiteral("\"") + clave + QStringLiteral("\":"));
            Escribe(sb, miembro);
        }
        sb.Append(QStringLiteral("}"));
        break;
    }
    case Valor::Tipo::Arreglo: {
        sb.Append(QStringLiteral("["));
        bool primero = true;
        for (const Valor& elemento : v.ComoArreglo()->Elementos()) {
            if (!primero)
                sb.Append(QStringLiteral(","));
            primero = false;
            Escribe(sb, elemento);
        }
        sb.Append(QStringLiteral("]"));
        break;
    }
    case Valor::Tipo::Matriz: {
        const Matriz& m = *v.ComoMatriz();
        // EscribirMatriz reads the first dimension at once, so a matrix without any has to stop
        // here.
        if (m.Limites().isEmpty())
            break;
        QList<int> indices(m.Limites().size(), 0);
        EscribirMatriz(sb, m, 1, indices);
        break;
    }
    }
}

}  // namespace

// The parameter hides the type of the same name inside this function. A container must not hold
// itself, directly or further down, or the walk would not end.
QString EscribirJSON(const Valor& Valor)
{
    cStringBuilder sb;
    Escribe(sb, Valor);
    return sb.toString();
}

}  // namespace JSON
