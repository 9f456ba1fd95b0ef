/*
 * Composes the SQL statement a pick-list window runs, then narrows it as the operator types
 * searches. ComponeConsulta tries its sources in order: the caller's own SELECT, the table's saved
 * definition, an optional statement, and last the table's own columns; its reference arguments
 * carry the filter and the search column back. Narrowing is separate: ConsultaBusqueda::Toma cuts
 * a statement into parts, CondicionBusqueda turns typed text into a condition, and Agrega joins
 * the parts again. Toma must come before Agrega, which works on the parts it stored.
 */
#include "lookup/cons3composicion.h"
#include "database/textosql.h"

#include "database/db_dll.h"
#include "lookup/mascaraconsulta.h"
#include "platform/sql/tsql.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"

#include <cmath>

namespace lookup {

namespace {

bool Contiene(const QString& texto, const QString& parte) { return texto.contains(parte, Qt::CaseInsensitive); }
bool Igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

QString ReemplazaSinCaso(QString texto, const QString& viejo, const QString& nuevo)
{
    return texto.replace(viejo, nuevo, Qt::CaseInsensitive);
}

}  // namespace

double ValTexto(const QString& texto)
{
    return database::Val(texto);
}

int LimiteFilas()
{
    const double v = ValTexto(ModGlobal::Cfg(QStringLiteral("TopConsArt")));
    if (v == 0.0)
        return 1000;
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. A setting of 0.5 rounds to 0,
    // which the next test turns into 1000.
    const double n = std::nearbyint(v);  // halves to even
    // Tested before the cast, because converting a double that does not fit in an int is undefined
    // behaviour.
    if (n < 1.0 || n > 2147483647.0)
        return 1000;
    return static_cast<int>(n);
}

QString TextoLiteral(const QString& texto)
{
    QString t = texto;
    return t.replace(u'\'', QStringLiteral("''"));
}

QString PatronLike(const QString& texto)
{
    QString r;
    r.reserve(texto.size() + 8);
    // One pass over the source characters, so the brackets added for one wildcard are not escaped
    // again: 50%_a gives 50[%][_]a.
    for (const QChar c : texto) {
        if (c == u'[')
            r += QStringLiteral("[[]");
        else if (c == u'%')
            r += QStringLiteral("[%]");
        else if (c == u'_')
            r += QStringLiteral("[_]");
        else if (c == u'\'')
            r += QStringLiteral("''");
        else
            r += c;
    }
    return r;
}

bool ConsultaUnica(const QString& sql)
{
    // A look-up window loads the same statement again and again: the last
    // one found to be a single SELECT is not read again.
    thread_local QString ultimaUnica;
    // The emptiness test keeps an empty statement from matching the still unset cache.
    if (!ultimaUnica.isEmpty() && sql == ultimaUnica)
        return true;
    if (tsql::IsSingleSelect(sql)) {
        // Only an accepted statement is remembered; a rejected one is parsed again and shows the
        // message at each call.
        ultimaUnica = sql;
        return true;
    }
    platform::ui::MsgBox(QStringLiteral("Debe configurar la consulta para esta tabla"), platform::ui::vbInformation,
                         QStringLiteral("Aviso al operador"));
    return false;
}

Composicion ComponeConsulta(const QString& SQL, QString& CampoBusqueda, QString& where,
                            const QString& SentenciaOpcional, const AjustesComposicion& ajustes)
{
    Composicion r;
    // 1. The filter.
    if (where.trimmed().size() > 1 && !where.startsWith(u'('))
        where = QStringLiteral(" (") + where + QStringLiteral(") ");

    // Route A: the caller's statement.
    if (Contiene(SQL, QStringLiteral("SELECT"))) {
        // Any text holding SELECT counts as a statement, so a table name containing that word
        // would end up here too.
        QString texto = SQL;
        // VT_MA_ARTICULOS does not itself contain V_MA_ARTICULOS, so a statement that already uses
        // it passes unchanged.
        if (Contiene(texto, QStringLiteral("V_MA_ARTICULOS")))
            texto = ReemplazaSinCaso(texto, QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("VT_MA_ARTICULOS"));
        if (!where.trimmed().isEmpty()) {
            // A filter a=1, bracketed above, goes back to the caller as WHERE (a=1), keyword
            // included.
            if (!Contiene(where, QStringLiteral("WHERE")))
                where = QStringLiteral(" WHERE ") + where;
            texto += where;
        }
        r.texto = texto;
        return r;
    }

    const int n = LimiteFilas();
    const QString top = QStringLiteral("SELECT TOP ") + QString::number(n) + u' ';

    // Route B: the table's definition. A missing file is taken as a file
    // without the table's definition.
    std::optional<MascaraConsulta> mascara;
    // A definition found while this is still false ends the lookup instead of running.
    bool segura = false;
    if (ajustes.usarMascaras)
        mascara = BuscaMascaraConsulta(ajustes.rutaMascaras, SQL, &segura);
    if (mascara) {
        if (!segura) {
            platform::ui::MsgBox(QStringLiteral("Debe configurar la consulta para esta tabla"), platform::ui::vbInformation,
                                 QStringLiteral("Aviso al operador"));
            r.detenida = true;
            return r;
        }
        QString tabla = mascara->Tabla();
        const QString columnas = mascara->Columnas();
        // The caller's search column wins. Without one the definition's first column is taken, and
        // a column list without a comma ends the lookup.
        if (CampoBusqueda.isEmpty()) {
            if (!columnas.contains(u',')) {
                platform::ui::MsgBox(QStringLiteral("Debe configurar la consulta para esta tabla"),
                                     platform::ui::vbInformation, QStringLiteral("Aviso al operador"));
                r.detenida = true;
                return r;
            }
            CampoBusqueda = mascara->PrimeraColumna();
        }
        // Filters do not add up here: the definition's condition wins, the caller's where serves
        // if that is blank, and the table's default comes last. A caller's (CODIGO = 5) on
        // VT_CLIENTES therefore replaces Dada_De_Baja = 0 and is not joined to it.
        QString filtro = mascara->Condicion();
        if (filtro.trimmed().isEmpty() && !where.trimmed().isEmpty())
            filtro = where;
        QString porDefecto;
        if (Igual(tabla, "VT_PROVEEDORES") || Igual(tabla, "VT_CLIENTES")) {
            porDefecto = QStringLiteral("Dada_De_Baja = 0");
        } else if (Igual(tabla, "V_MA_ARTICULOS")) {
            tabla = QStringLiteral("VT_MA_ARTICULOS");
            porDefecto = QStringLiteral("SUSPENDIDO = 0");
        }
        if (filtro.trimmed().isEmpty())
            filtro = porDefecto;
        const QString w = filtro.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ");
        if (!CampoBusqueda.isEmpty())
            r.texto = top + columnas + QStringLiteral(" FROM ") + tabla + QStringLiteral("  with(nolock) ") + w + filtro +
                      QStringLiteral(" ORDER BY ") + CampoBusqueda;
        else
            r.texto = top + columnas + QStringLiteral(" FROM ") + tabla + QStringLiteral(" with(nolock) ") + w + filtro;
        return r;
    }

    // Route C: the table's own columns.
    if (!SentenciaOpcional.isEmpty()) {
        // Runs as given: where is not added to it and CampoBusqueda is left alone, so any filter
        // must already be in the text.
        r.texto = SentenciaOpcional;
        return r;
    }
    QString lista;
    if (Igual(SQL, "V_TA_DEPOSITO")) {
        // Ends in a comma like the list built below, because the chop further down removes the
        // last character of either.
        lista = QStringLiteral("Descripcion,IdDeposito,UnidadNegocio,");
        CampoBusqueda = QStringLiteral("IDDEPOSITO");
    } else {
        DB_Dll& db = gDB();
        adodb::Recordset rs;
        // Opened for its field names; TOP 1 keeps the read small. If it does not open, the list
        // stays empty, the query selects * and CampoBusqueda keeps the caller's value.
        db.AbrirRecordset(QStringLiteral("select top 1 * from ") + SQL, rs, nullptr, adodb::adOpenForwardOnly,
                          adodb::adLockReadOnly, adodb::adOptionUnspecified, true);
        if (rs.State() == adodb::adStateOpen) {
            const bool mutuales = Igual(SQL, "v_mv_mutuales");
            bool tomado = false;
            for (long i = 0; i < rs.FieldCount(); ++i) {
                const QString nombre = rs.FieldAt(i).Name;
                const bool tecnico = Igual(nombre, "ID") || Igual(nombre, "FECHAHORA_MODIFICACION") ||
                                     Igual(nombre, "FECHAHORA_GRABACION");
                const bool descriptivo = Igual(nombre, "DESCRIPCION") || Igual(nombre, "NOMBRE") || Igual(nombre, "DETALLE");
                if (tecnico && !mutuales)
                    continue;
                // The first column kept is a fallback that a later descriptive one replaces, so
                // the last such column wins. For ID, CODIGO, DESCRIPCION, the ID is skipped,
                // CODIGO is taken, then DESCRIPCION takes over.
                if (tecnico || descriptivo || !tomado)
                    CampoBusqueda = nombre;
                tomado = true;
                // Prepending reverses the table's order: the same three columns end as
                // "DESCRIPCION,CODIGO,".
                lista = nombre + u',' + lista;
            }
            db.CierraRecordset(rs);
        }
    }
    if (lista.trimmed().isEmpty())
        lista = QStringLiteral(" * ");
    else
        lista.chop(1);
    const QString filtro = u' ' + where;
    const QString w = filtro.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ");
    r.texto = top + lista + QStringLiteral(" FROM ") + SQL + w + filtro + QStringLiteral(" ORDER BY ") + CampoBusqueda;
    return r;
}

}  // namespace lookup

namespace lookup {

namespace {

// These marks can be part of a T-SQL identifier, so @where or #order is read as one word and not
// taken for a keyword.
bool ParteDePalabra(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'@' || c == u'$'; }

// Where the query's top-level WHERE and its grouping/order start: the text is
// walked outside literals, quoted names, comments and parentheses.
struct Cortes {
    // Offsets into the text, -1 when absent. For "select a from t where x=1 order by a" the three
    // are 16, 21 and 26.
    qsizetype where = -1;     // the word WHERE
    qsizetype condicion = -1; // just after it
    qsizetype cola = -1;      // GROUP BY / ORDER BY
};

Cortes CortaConsulta(const QString& t)
{
    Cortes c;
    const qsizetype n = t.size();
    int nivel = 0;
    qsizetype i = 0;
    // On entry i stands on the opening mark, on exit just past the closing one. A doubled mark is
    // content, as in 'O''Brien' or [a]]b]; an unclosed one leaves i at the end, which stops the
    // walk.
    auto saltaHasta = [&](QChar cierre) {  // past the closing mark (doubled inside)
        for (++i; i < n; ++i) {
            if (t[i] != cierre)
                continue;
            if (i + 1 < n && t[i + 1] == cierre) {
                ++i;
                continue;
            }
            ++i;
            return;
        }
    };
    while (i < n) {
        const QChar ch = t[i];
        if (ch == u'\'' || ch == u'"') {
            saltaHasta(ch);
        } else if (ch == u'[') {
            saltaHasta(u']');
        } else if (ch == u'-' && i + 1 < n && t[i + 1] == u'-') {
            while (i < n && t[i] != u'\n')
                ++i;
        } else if (ch == u'/' && i + 1 < n && t[i + 1] == u'*') {
            const qsizetype fin = t.indexOf(QLatin1String("*/"), i + 2);
            i = fin < 0 ? n : fin + 2;
        } else if (ch == u'(') {
            ++nivel;
            ++i;
        } else if (ch == u')') {
            --nivel;
            ++i;
        } else if (ParteDePalabra(ch)) {
            const qsizetype inicio = i;
            // The whole word is consumed before it is judged, so orderdate does not pass for
            // order. Words inside parentheses, such as a subquery's WHERE, are stepped over.
            while (i < n && ParteDePalabra(t[i]))
                ++i;
            if (nivel != 0)
                continue;
            const QStringView palabra = QStringView(t).mid(inicio, i - inicio);
            if (palabra.compare(u"where", Qt::CaseInsensitive) == 0 && c.where < 0) {
                c.where = inicio;
                c.condicion = i;
            } else if (palabra.compare(u"group", Qt::CaseInsensitive) == 0 ||
                       palabra.compare(u"order", Qt::CaseInsensitive) == 0) {
                // The word alone may be something else, so it cuts the text only when BY follows
                // as a whole word. The walk ends at the first such pair, which leaves a GROUP BY
                // and the ORDER BY after it together in the tail.
                qsizetype j = i;
                while (j < n && t[j].isSpace())
                    ++j;
                if (j + 2 <= n && QStringView(t).mid(j, 2).compare(u"by", Qt::CaseInsensitive) == 0 &&
                    (j + 2 == n || !ParteDePalabra(t[j + 2]))) {
                    c.cola = inicio;
                    return c;
                }
            }
        } else {
            ++i;
        }
    }
    return c;
}

}  // namespace

void ConsultaBusqueda::Toma(const QString& sql)
{
    // An equal text, outer blanks aside, keeps the earlier searches, so the next Agrega adds to
    // them. Anything else starts over.
    if (!compuesta_.isEmpty() && sql.trimmed() == compuesta_.trimmed())
        return;
    base_ = sql;
    busquedas_.clear();
    compuesta_.clear();
    const Cortes c = CortaConsulta(sql);
    // The condition stops at the grouping or order, or at the end of the text. With offsets 16, 21
    // and 26 the parts are "select a from t ", "x=1" and "order by a".
    const qsizetype fin = c.cola < 0 ? sql.size() : c.cola;
    cabeza_ = sql.left(c.where < 0 ? fin : c.where);
    condicion_ = c.where < 0 ? QString() : sql.mid(c.condicion, fin - c.condicion).trimmed();
    cola_ = c.cola < 0 ? QString() : sql.mid(c.cola);
}

QString ConsultaBusqueda::Agrega(const QString& condicion)
{
    busquedas_ << condicion;
    QStringList partes;
    // AND binds tighter than OR: without the brackets, a=1 or b=2 followed by a search would let
    // rows with a=1 through unsearched. Searches go in as they are, so one with an OR at its top
    // level must bring its own brackets.
    if (!condicion_.isEmpty())
        partes << u'(' + condicion_ + u')';
    partes << busquedas_;
    // With the parts above and the search a like 'b%' this gives: select a from t WHERE (x=1) and
    // a like 'b%' order by a.
    compuesta_ = cabeza_.trimmed() + QStringLiteral(" WHERE ") + partes.join(QStringLiteral(" and "));
    if (!cola_.isEmpty())
        compuesta_ += u' ' + cola_;
    return compuesta_;
}

namespace {

// The texts that start with `prefijo`, as a range an index on the column
// can answer: [prefijo, limite). Only for a prefix of plain letters, digits
// and blanks that ends in a letter before "z" or a digit before "9": such a
// text orders the same way under every collation the column may have (case
// ignored, letters and digits in their own order), so every text the
// pattern matches falls inside the range. Empty otherwise.
QString LimiteRango(const QString& prefijo)
{
    if (prefijo.isEmpty())
        return QString();
    for (const QChar c : prefijo) {
        const char16_t u = c.unicode();
        const bool simple = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u' ';
        if (!simple)
            return QString();
    }
    const char16_t ultimo = prefijo.back().unicode();
    const bool conSiguiente = (ultimo >= u'a' && ultimo < u'z') || (ultimo >= u'A' && ultimo < u'Z')
        || (ultimo >= u'0' && ultimo < u'9');
    if (!conSiguiente)
        return QString();
    QString limite = prefijo;
    // So abc gives abd and 12 gives 13, while az, 19 or a final blank has already been turned
    // away.
    limite.back() = QChar(static_cast<char16_t>(ultimo + 1));
    return limite;
}

}  // namespace

QString CondicionBusqueda(const QString& base, const QString& columna, QString& texto, bool usaLike)
{
    QString prefijo;
    if (base.contains(QLatin1String("stk_ma_articulos."), Qt::CaseInsensitive))
        prefijo = QStringLiteral("stk_ma_articulos.");
    // When the base names both tables this second test wins.
    if (base.contains(QLatin1String("v_ma_articulos."), Qt::CaseInsensitive))
        prefijo = QStringLiteral("v_ma_articulos.");
    QString patron;
    if (usaLike) {
        QStringList piezas;
        // Words are escaped before the % signs go between them: "ca ro" gives %ca%ro% and "5%"
        // gives %5[%]%. A double blank merely adds one more %.
        for (const QString& p : texto.split(u' '))
            piezas << PatronLike(p);
        patron = u'%' + piezas.join(u'%') + u'%';
    } else {
        QStringList piezas;
        for (const QString& p : texto.split(u'*'))
            piezas << PatronLike(p);
        // Must follow the split, which needs the asterisks. The pattern comes from the pieces, not
        // from this changed text: ab*cd gives ab%cd%.
        texto.replace(u'*', u'%');
        patron = piezas.join(u'%') + u'%';
        // A plain prefix also bounds the column, so that the index on it
        // finds the rows; the pattern still decides which of them match.
        const QString limite = piezas.size() == 1 ? LimiteRango(piezas.front()) : QString();
        // Typing abc for NOMBRE gives (NOMBRE >= 'abc' and NOMBRE < 'abd' and NOMBRE like 'abc%').
        // A piece in which PatronLike escaped something gets no limit, so the bounds hold just the
        // typed characters. An empty box gives like '%'.
        if (!limite.isEmpty()) {
            const QString c = prefijo + columna;
            return u'(' + c + QStringLiteral(" >= '") + piezas.front() + QStringLiteral("' and ") + c + QStringLiteral(" < '")
                + limite + QStringLiteral("' and ") + c + QStringLiteral(" like '") + patron + QStringLiteral("')");
        }
    }
    return prefijo + columna + QStringLiteral(" like '") + patron + u'\'';
}

}  // namespace lookup
