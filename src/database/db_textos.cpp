// The database object's SQL text services: restricted views and the
// administration prefix, the Oracle dialect, literals and name helpers.
#include "database/db_dll.h"
#include "database/textosql.h"

#include "platform/lib/funcionesgenerales.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

using namespace database;

namespace {

constexpr long kArgumentoInvalido = 5;  // "Invalid procedure call or argument"

// Builds the error without throwing it, so each caller writes the throw itself. ORACLE_Dicc and
// the name helpers use it for input they cannot split.
ErrorDB ArgumentoInvalido()
{
    return ErrorDB(kArgumentoInvalido, QStringLiteral("Llamada a procedimiento o argumento no válido"),
                   QStringLiteral("DB_Dll"));
}

// The code goes through text, so a number and a text such as " 7 " both give 7. A null or anything
// that is not a whole number gives -1, which matches no case in the classifiers below.
long CodigoTipo(const QVariant& tipo)
{
    bool ok = false;
    const long n = tipo.toString().trimmed().toLong(&ok);
    return ok ? n : -1;
}

// Restricted views, in the order they are rewritten.
struct Sinonimo {
    const char16_t* tabla;
    const char16_t* vista;
};
// Both names are stored because the view is not always the table with "SS_" in front, as the last
// pair shows. MA_CUENTAS also triggers the @Admin_MA_CUENTAS step in SS_TSinonimos, so its text
// here and there must stay the same.
constexpr Sinonimo kSinonimos[] = {
    {u"MA_CUENTAS", u"SS_MA_CUENTAS"},
    {u"V_TA_DEPOSITO", u"SS_V_TA_DEPOSITO"},
    {u"MV_ASIENTOS", u"SS_MV_ASIENTOS"},
    {u"V_TA_FAMILIAS", u"SS_V_TA_FAMILIAS"},
    {u"V_TA_CAJAS", u"SS_V_TA_CAJAS"},
    {u"AC_CUENTASDIARIO", u"SS_AC_CUENTASDIARIO"},
    {u"AC_CUENTASDIARIO_CCOSTO", u"SS_AC_CUENTAS_DIARIO_CCOSTO"},
};

// A table name stands as a name of its own when the character before it
// opens a name (start, blank, tab, line end, "(", ",", "{", "[", a double
// quote, an owner's ".", a comment's "/" or a comparison) and the one after
// it closes it.
bool AbreNombre(QChar c)
{
    // The underscore is left out on purpose of the rule: in SS_MA_CUENTAS or @Admin_MA_CUENTAS the
    // character before the table is "_", so neither is taken for the bare table and a view is not
    // rewritten twice.
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'(' || c == u',' || c == u'{'
        || c == u'[' || c == u'"' || c == u'.' || c == u'/' || c == u'=' || c == u'<' || c == u'>';
}

// With "_" absent here too, AC_CUENTASDIARIO does not match the start of AC_CUENTASDIARIO_CCOSTO,
// which has its own entry in the table.
bool CierraNombre(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'.' || c == u')' || c == u','
        || c == u']' || c == u'"' || c == u';' || c == u'}' || c == u'/';
}

// Replaces whole names only, ignoring case. "FROM ma_cuentas, MA_CUENTAS_X" becomes "FROM
// SS_MA_CUENTAS, MA_CUENTAS_X": the second hit is followed by "_", so it is copied as it was
// written.
QString SustituyeTabla(const QString& texto, QStringView tabla, QStringView vista)
{
    // Most texts name none of the tables: they are kept as they are.
    if (IndiceSinCaso(texto, tabla) < 0)
        return texto;
    QString r;
    r.reserve(texto.size() + 16);
    qsizetype desde = 0;
    for (;;) {
        const qsizetype p = IndiceSinCaso(texto, tabla, desde);
        if (p < 0)
            break;
        const qsizetype fin = p + tabla.size();
        // The neighbours are read from the source text, not from the result being built, so a view
        // already written cannot affect the next test.
        const bool antes = p == 0 || AbreNombre(texto.at(p - 1));
        const bool despues = fin == texto.size() || CierraNombre(texto.at(fin));
        r += texto.mid(desde, p - desde);
        if (antes && despues)
            r += vista;
        else
            r += QStringView(texto).mid(p, tabla.size());
        // Moves on past the hit whether or not it was replaced, which guarantees that the loop
        // ends.
        desde = fin;
    }
    r += texto.mid(desde);
    return r;
}

// A quoted text that reads as a date: day/month/year (the station's order)
// or the ISO form, with an optional time.
std::optional<QDate> LeeFecha(const QString& candidato)
{
    // The first number is the day, so "05/03/2024" is 5 March. A time may follow, but only the day
    // is returned.
    static const QRegularExpression dma(
        QStringLiteral(R"(^\s*(\d{1,2})[/\-.](\d{1,2})[/\-.](\d{4})(\s+\d{1,2}:\d{2}(:\d{2})?)?\s*$)"));
    static const QRegularExpression iso(
        QStringLiteral(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})([ T]\d{1,2}:\d{2}(:\d{2}(\.\d+)?)?)?\s*$)"));
    QRegularExpressionMatch m = dma.match(candidato);
    if (m.hasMatch()) {
        const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (d.isValid())
            return d;
        // A text in this shape with an impossible day, such as "31/02/2024", is no date. The ISO
        // pattern needs four leading digits and could not match it either.
        return std::nullopt;
    }
    m = iso.match(candidato);
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------
// Restricted views and the administration prefix

bool DB_Dll::gConfidencialidad = false;

QString DB_Dll::SS_TSinonimos(const QString& SQL) const
{
    // An administrator's text keeps the real tables; only the prefix is removed.
    if (gEsAdmin)
        return QuitaPrefijoAdmin(SQL);
    // Without the confidentiality flag, one mention of MV_ASIENTOS keeps the real tables for the
    // whole text, including the others in the list.
    if (Contiene(SQL, QStringLiteral("MV_ASIENTOS")) && !gConfidencialidad)
        return QuitaPrefijoAdmin(SQL);
    QString t = SQL;
    for (const Sinonimo& s : kSinonimos) {
        t = SustituyeTabla(t, s.tabla, s.vista);
        // This must come after the MA_CUENTAS pass. The prefixed name gets through that pass
        // untouched and becomes the plain table here; done earlier, the plain name would be turned
        // into the view.
        if (QStringView(s.tabla) == u"MA_CUENTAS" && IndiceSinCaso(t, u"@Admin_MA_CUENTAS") >= 0)
            t = Reemplaza(t, QStringLiteral("@Admin_MA_CUENTAS"), QStringLiteral("MA_CUENTAS"));
    }
    return QuitaPrefijoAdmin(t);
}

// ---------------------------------------------------------------------------
// Oracle dialect

QString DB_Dll::ORACLE_Dicc(const QString& Valor)
{
    // w carries the text from step to step, and later steps rely on earlier ones: the style 103
    // step looks for the TO_CHAR( that the CONVERT step writes.
    QString w = Valor;
    if (!Contiene(gConnString, QStringLiteral("ORACLE")))
        return w;
    // A text of one word at most is treated as a function name to translate, not as a statement.
    // Only LEN changes.
    if (CantidadPalabras(Valor) <= 1) {
        if (Valor.compare(QStringLiteral("LEN"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("LENGTH");
        return w;
    }

    // TOP n to ROWNUM.
    if (Contiene(w, QStringLiteral("top "))) {
        // The text is cut into what precedes TOP (b), the count (n) and the rest (r). "SELECT TOP
        // 5 Cod FROM T WHERE X = 1" gives, apart from extra blanks, "SELECT Cod FROM T WHERE X = 1
        // AND ROWNUM <= 5".
        const qsizetype p = w.indexOf(QStringLiteral("top"), 0, Qt::CaseInsensitive);
        const QString b = w.left(p);
        const QString a = RecortaBlancos(w.mid(p + 3));
        const qsizetype blanco = a.indexOf(u' ');
        // The rest was trimmed, so no blank means that nothing follows the count, as in "SELECT
        // TOP 5".
        if (blanco < 0)
            throw ArgumentoInvalido();
        const QString n = a.left(blanco);
        QString r = a.mid(blanco + 1);
        QString g, o;
        // The tail is taken off and put back after the ROWNUM condition, because a WHERE clause
        // must come before GROUP BY and ORDER BY. A GROUP BY tail runs to the end and already
        // holds any ORDER BY, so that is looked for only when there is no grouping.
        const qsizetype pg = w.indexOf(QStringLiteral(" GROUP BY "), 0, Qt::CaseInsensitive);
        if (pg >= 0) {
            g = w.mid(pg);
        } else {
            const qsizetype po = w.indexOf(QStringLiteral("ORDER BY "), 0, Qt::CaseInsensitive);
            if (po >= 0)
                o = w.mid(po);
        }
        const QString c = Contiene(w, QStringLiteral(" WHERE ")) ? QStringLiteral(" AND ROWNUM <= ") + n
                                                                  : QStringLiteral(" WHERE ROWNUM <= ") + n;
        r = Reemplaza(r, RecortaBlancos(g), QStringLiteral(" "));
        r = Reemplaza(r, RecortaBlancos(o), QStringLiteral(" "));
        w = b + u' ' + r + u' ' + c + u' ' + g + u' ' + o;
    }

    // LEN to LENGTH.
    for (const char* len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("})
        w = Reemplaza(w, QString::fromLatin1(len), QStringLiteral(" LENGTH("));

    // Brackets to double quotes.
    w.replace(u'[', u'"');
    w.replace(u']', u'"');

    // Quoted dates to TO_DATE.
    {
        // The search runs over w while the replacements go into y, so the positions found stay
        // valid although y grows.
        QString y = w;
        qsizetype desde = 0;
        for (;;) {
            const qsizetype abre = w.indexOf(u'\'', desde);
            if (abre < 0)
                break;
            // Apostrophes are taken in pairs. A doubled one, as in 'O''Neil', reads as two
            // adjacent texts and keeps the pairing; one left without a partner raises the error.
            const qsizetype cierra = w.indexOf(u'\'', abre + 1);
            if (cierra < 0)
                throw ArgumentoInvalido();
            const QString candidato = w.mid(abre + 1, cierra - abre - 1);
            if (const auto fecha = LeeFecha(candidato)) {
                // Either accepted form is rewritten day first: '2024-03-05' becomes
                // TO_DATE('05/03/2024','DD/MM/YYYY').
                y = Reemplaza(y, u'\'' + candidato + u'\'',
                              QStringLiteral("TO_DATE('") + fecha->toString(QStringLiteral("dd/MM/yyyy"))
                                  + QStringLiteral("','DD/MM/YYYY')"));
            }
            desde = cierra + 1;
        }
        // A date that the text already had inside TO_DATE( with this mask has just been wrapped
        // again. Each turn removes one level, the inner opening together with the repeated mask.
        while (Contiene(y, QStringLiteral("TO_DATE(TO_DATE("))) {
            y = Reemplaza(y, QStringLiteral("TO_DATE(TO_DATE("), QStringLiteral("TO_DATE("));
            y = Reemplaza(y, QStringLiteral("'DD/MM/YYYY'),'DD/MM/YYYY')"), QStringLiteral("'DD/MM/YYYY')"));
        }
        w = y;
    }

    w = Reemplaza(w, QStringLiteral("Charindex"), QStringLiteral("InStr"));
    w = Reemplaza(w, QStringLiteral("CONVERT(NVARCHAR,"), QStringLiteral("TO_CHAR("));
    w = Reemplaza(w, QStringLiteral("CONVERT(INT,"), QStringLiteral("TO_NUMBER("));

    // Comparison with an empty text, after the first WHERE.
    {
        // Oracle treats an empty text as NULL, so an equality with it is never true. Starting at
        // WHERE spares assignments: "SET A = '' WHERE B = ''" changes only the test on B.
        const qsizetype p = w.indexOf(QStringLiteral("WHERE "), 0, Qt::CaseInsensitive);
        if (p >= 0) {
            w = w.left(p) + Reemplaza(w.mid(p), QStringLiteral("= ''"), QStringLiteral(" IS NULL "));
            w = w.left(p) + Reemplaza(w.mid(p), QStringLiteral("=''"), QStringLiteral(" IS NULL "));
        }
    }

    // Date style 103 inside TO_CHAR.
    {
        qsizetype k = 0;
        for (;;) {
            k = w.indexOf(QStringLiteral("103"), k);
            if (k < 0)
                break;
            // The nearest "(" to the left must close the word TO_CHAR, so another 103 in the
            // statement stays a number. TO_CHAR(Fecha,103) becomes TO_CHAR(Fecha,'DD/MM/YYYY').
            const qsizetype paren = w.lastIndexOf(u'(', k);
            if (paren >= 7 && w.mid(paren - 7, 8).compare(QStringLiteral("TO_CHAR("), Qt::CaseInsensitive) == 0)
                w.replace(k, 3, QStringLiteral("'DD/MM/YYYY'"));
            k += 3;
        }
    }

    w = Reemplaza(w, QStringLiteral("SUBSTRING("), QStringLiteral("SUBSTR("));
    w = Reemplaza(w, QStringLiteral("ISNULL("), QStringLiteral("NVL("));
    return w;
}

// Empties the whole statement, in the caller's variable, when either phrase appears in it.
// EjecutaScriptOracle then finds it blank and does not execute it.
QString DB_Dll::FiltraSentenciaOracle(QString& sentencia)
{
    if (Contiene(sentencia, QStringLiteral("SET NOCOUNT")) || Contiene(sentencia, QStringLiteral("IF NOT EXIST")))
        sentencia.clear();
    return sentencia;
}

// Runs a script statement by statement, each reaching from one keyword to the next; text before
// the first keyword is not run. On success texto ends empty; on failure it starts at the statement
// that failed. RecordsAffected is added to, not reset.
adodb::Status DB_Dll::EjecutaScriptOracle(QString& texto, long& RecordsAffected)
{
    static const char* const kClaves[] = {"INSERT ", "DELETE ", "UPDATE ", "CREATE ", "DROP ", "ALTER ",
                                          "SET TRANSACTION", "COMMIT", "ROLLBACK", "IF NOT EXIST", "IF EXIST",
                                          "GRANT "};
    const QString crlf = QStringLiteral("\r\n");
    texto = Reemplaza(texto, QStringLiteral("SET NOCOUNT ON"), QString());
    texto = Reemplaza(texto, QStringLiteral("SET NOCOUNT OFF"), QString());
    texto = Reemplaza(texto, QStringLiteral(" GO "), QStringLiteral(" "));
    texto = Reemplaza(texto, crlf + QStringLiteral("GO "), QStringLiteral(" "));
    texto = Reemplaza(texto, crlf + QStringLiteral("GO "), QStringLiteral(" "));
    // The GO separators are removed while the line ends still exist, since these are what
    // identifies them; the next step turns line ends into blanks.
    texto = Reemplaza(texto, crlf + QStringLiteral("GO") + crlf, QStringLiteral(" "));
    texto.replace(crlf, QStringLiteral(" "));
    texto.replace(u'\r', u' ');
    // The long spelling goes before the short one. The other way round, "BEGIN TRANSACTION" would
    // become "SET TRANSACTIONACTION", which the loop below would not recognise as a transaction
    // start.
    texto = Reemplaza(texto, QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("SET TRANSACTION"));
    texto = Reemplaza(texto, QStringLiteral("BEGIN TRANS"), QStringLiteral("SET TRANSACTION"));
    texto = Reemplaza(texto, QStringLiteral("COMMIT TRANSACTION"), QStringLiteral("COMMIT"));
    texto = Reemplaza(texto, QStringLiteral("COMMIT TRANS"), QStringLiteral("COMMIT"));
    texto = Reemplaza(texto, QStringLiteral("ROLLBACK TRANSACTION"), QStringLiteral("ROLLBACK"));
    texto = Reemplaza(texto, QStringLiteral("ROLLBACK TRANS"), QStringLiteral("ROLLBACK"));

    // Gives the lowest position, from desde on, at which a keyword starts, or -1. It reads texto
    // by reference and so follows the text as the loop shortens it.
    auto primeraClave = [&](qsizetype desde) {
        qsizetype mejor = -1;
        for (const char* c : kClaves) {
            const qsizetype p = texto.indexOf(QString::fromLatin1(c), desde, Qt::CaseInsensitive);
            if (p >= 0 && (mejor < 0 || p < mejor))
                mejor = p;
        }
        return mejor;
    };

    for (;;) {
        const qsizetype s = primeraClave(0);
        if (s < 0)
            break;
        // Starting one character later skips the keyword just found. "SET TRANSACTION UPDATE T SET
        // A = 1 COMMIT" is thus cut into three statements.
        const qsizetype e = primeraClave(s + 1);
        const QString sentencia = RecortaBlancos(e < 0 ? texto.mid(s) : texto.mid(s, e - s));
        adodb::Status st;
        // Only the bare words go to the connection's transaction methods. With anything more after
        // them, the statement is translated and executed like the rest.
        if (sentencia.compare(QStringLiteral("SET TRANSACTION"), Qt::CaseInsensitive) == 0) {
            st = gCnn.BeginTrans();
        } else if (sentencia.compare(QStringLiteral("COMMIT"), Qt::CaseInsensitive) == 0) {
            st = gCnn.CommitTrans();
        } else if (sentencia.compare(QStringLiteral("ROLLBACK"), Qt::CaseInsensitive) == 0) {
            st = gCnn.RollbackTrans();
        } else {
            QString oracle;
            try {
                oracle = ORACLE_Dicc(sentencia);
            } catch (const ErrorDB& err) {
                // The translation error is handed back as a status, like an execution error, so
                // the caller has a single way to learn of a failure.
                texto = texto.mid(s);
                return err.status;
            }
            FiltraSentenciaOracle(oracle);
            if (!RecortaBlancos(oracle).isEmpty()) {
                // Rows are counted apart, so a failed statement adds nothing to the total.
                long filas = 0;
                st = gCnn.Execute(oracle, &filas, adodb::adOptionUnspecified);
                if (st.ok())
                    RecordsAffected += filas;
            }
        }
        if (!st.ok()) {
            texto = texto.mid(s);
            return st;
        }
        texto = e < 0 ? QString() : texto.mid(e);
    }
    texto.clear();
    // The list is cleared only when this number is its single entry; otherwise it stays for the
    // caller to read.
    if (gCnn.errors().Count() == 1 && gCnn.errors().Item(0).Number == 265929)
        gCnn.errors().Clear();
    return {};
}

// ---------------------------------------------------------------------------
// Literals

QString DB_Dll::SQLValue(const QVariant& Valor, const QString& Tipo)
{
    // A text between apostrophes (most literals of a save): quoted here.
    if (Valor.typeId() == QMetaType::QString && Tipo.size() == 1 && Tipo.front() == u'\'')
        return database::Literal(*static_cast<const QString*>(Valor.constData()));
    QString prefijo, sufijo, valor;
    const bool nulo = !Valor.isValid() || Valor.isNull();
    if (Tipo == QStringLiteral("@")) {
        const QString texto = nulo ? QString() : Valor.toString();
        const std::int64_t crudo = platform::lib::FuncionesGenerales::TextoAImporte(texto).Crudo();
        // The sign is set aside so that quotient and remainder are both positive, and it is put
        // back at the end. An amount such as -0.5 has a whole part of 0 and would otherwise lose
        // it.
        const std::int64_t absoluto = crudo < 0 ? -crudo : crudo;
        valor = QString::number(absoluto / platform::lib::Importe::kEscala);
        // Padding to four digits keeps the leading zeros: a remainder of 500 reads "0500", and
        // without its trailing zeros it gives ".05". A remainder of 0 leaves no decimals and no
        // point.
        QString decimales = QStringLiteral("%1").arg(absoluto % platform::lib::Importe::kEscala, 4, 10, QChar(u'0'));
        while (decimales.endsWith(u'0'))
            decimales.chop(1);
        if (!decimales.isEmpty())
            valor += u'.' + decimales;
        if (crudo < 0)
            valor.prepend(u'-');
    }
    if (Tipo == QStringLiteral("'")) {
        prefijo = sufijo = QStringLiteral("'");
    }
    // A null amount is written as 0. Any other null becomes the bare word NULL; with quotes it
    // would be an ordinary text.
    if (nulo) {
        if (Tipo == QStringLiteral("@")) {
            valor = QStringLiteral("0");
        } else {
            valor = QStringLiteral("NULL");
            prefijo.clear();
            sufijo.clear();
        }
        return prefijo + valor + sufijo;
    }
    // Dates take a fixed year-first form that does not depend on the station's settings. The
    // quotes come only from Tipo, so a date passed without "'" is written bare.
    if (Tipo != QStringLiteral("@")) {
        switch (Valor.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            valor = TextoNumero(Valor.toDouble());
            break;
        case QMetaType::QDate:
            valor = Valor.toDate().toString(QStringLiteral("yyyy-MM-dd"));
            break;
        case QMetaType::QDateTime:
            valor = Valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            break;
        default:
            valor = Valor.toString();
        }
    }
    // Doubling comes before the outer quotes are added, which must stay single.
    if (Tipo == QStringLiteral("'"))
        valor.replace(u'\'', QStringLiteral("''"));
    return prefijo + valor + sufijo;
}

// ---------------------------------------------------------------------------
// Type classifiers

bool DB_Dll::adodate(const QVariant& Qtype) const
{
    // The lists in these classifiers share no code, so a type belongs to one group at most. Codes
    // 6 and 11 have tests of their own and do not count as numeric.
    switch (CodigoTipo(Qtype)) {
    case 7: case 64: case 133: case 134: case 135: case 137: return true;
    default: return false;
    }
}

bool DB_Dll::ADOText(const QVariant& Qtype) const
{
    switch (CodigoTipo(Qtype)) {
    case 8: case 129: case 130: case 200: case 201: case 202: case 203: return true;
    default: return false;
    }
}

bool DB_Dll::ADONumeric(const QVariant& Qtype) const
{
    switch (CodigoTipo(Qtype)) {
    case 2: case 3: case 4: case 5: case 14: case 16: case 17: case 18: case 19: case 20: case 21: case 131:
        return true;
    default: return false;
    }
}

bool DB_Dll::ADOCurrency(const QVariant& Qtype) const { return CodigoTipo(Qtype) == 6; }
bool DB_Dll::ADOBoolean(const QVariant& Qtype) const { return CodigoTipo(Qtype) == 11; }

QString DB_Dll::ADOComilla(const QVariant& Qtype) const
{
    // Returns the same mark that SQLValue takes as Tipo for quoting. Unknown codes give an empty
    // text.
    return (adodate(Qtype) || ADOText(Qtype)) ? QStringLiteral("'") : QString();
}

// ---------------------------------------------------------------------------
// Name helpers

QString DB_Dll::stSTF(QString& rsName, int rnPart)
{
    // With two or more dots rnPart is not used: the first part is removed from the caller's rsName
    // as well, and "a.b.c" returns "b.c".
    const qsizetype p = rsName.indexOf(u'.');
    if (p >= 0 && rsName.indexOf(u'.', p + 1) >= 0)
        return StripOwner(rsName);
    // With a single dot, part 0 is what precedes it and any other value what follows. Without a
    // dot, part 0 raises the error and the others return the whole name.
    if (rnPart == 0) {
        if (p < 0)
            throw ArgumentoInvalido();
        return rsName.left(p);
    }
    return p < 0 ? rsName : rsName.mid(p + 1);
}

QString DB_Dll::AddBrackets(const QString& rObjName) const
{
    if (rObjName.contains(u' ') && !rObjName.startsWith(u'['))
        return u'[' + rObjName + u']';
    return rObjName;
}

QString DB_Dll::StripConnect(const QString& rsTblName) const
{
    const qsizetype p = rsTblName.indexOf(QStringLiteral("->"));
    if (p < 0)
        return rsTblName;
    // The cut below also drops the character before the arrow, so "T1 -> X" gives "T1". An arrow
    // at the very start would make that length negative.
    if (p < 1)
        throw ArgumentoInvalido();
    return rsTblName.left(p - 1);
}

QString DB_Dll::StripBrackets(const QString& rsObjName) const
{
    if (!rsObjName.startsWith(u'['))
        return rsObjName;
    if (rsObjName.size() < 2)
        throw ArgumentoInvalido();
    // Takes off the first and last characters: "[Mis datos]" gives "Mis datos". A lone "[" has
    // been rejected above.
    return rsObjName.mid(1, rsObjName.size() - 2);
}

QString DB_Dll::StripOwner(QString& rsTblName) const
{
    const qsizetype p = rsTblName.indexOf(u'.');
    if (p < 0)
        return rsTblName;
    // The caller's variable is shortened too, not only the result. Just the part up to the first
    // dot goes.
    rsTblName = rsTblName.mid(p + 1);
    return rsTblName;
}

QString DB_Dll::StripFileName(const QString& rsFileName) const
{
    // What is returned is the folder, without its final backslash: "C:\Datos\a.txt" gives
    // "C:\Datos". A name with no backslash gives an empty text.
    const qsizetype p = rsFileName.lastIndexOf(u'\\');
    if (p < 0)
        return QString();
    return rsFileName.left(p);
}
