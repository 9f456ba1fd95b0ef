/*
 * Keeps the operator that answers the program's questions and routes the free functions to it.
 * operador() looks up the installed pointer on each call and falls back to a silent operator, so
 * logic can ask before anything is installed. The reply sets and the escape reply are worked out
 * here from the buttons value alone, which lets different operators agree on them. Date texts and
 * file filters are converted here too, apart from any dialog.
 */
#include "platform/ui/operador.h"
#include "platform/ui/operadorausente.h"

namespace platform::ui {

QList<int> RespuestasDe(int buttons)
{
    // Icon and default button bits are masked off first: vbYesNo + vbQuestion is 36, and 36 & 0x0F
    // is 4, which gives Yes and No. A set number not listed, such as 6, offers OK alone.
    switch (ConjuntoBotones(buttons)) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

int RespuestaEscape(int buttons)
{
    const QList<int> r = RespuestasDe(buttons);
    if (r.contains(vbCancel))
        return vbCancel;
    // Without Cancel, Escape takes the way that does nothing further: Abort
    // (never Ignore, which goes on past a failure) or No (never Yes).
    if (r.contains(vbAbort))
        return vbAbort;
    if (r.contains(vbNo))
        return vbNo;
    // Reached just by the set that holds OK alone.
    return r.last();
}

namespace {

// Answers every question as if the operator pressed Escape; with
// `cancelaEsperas`, a wait sign is cancelled as soon as it is looked at.
class OperadorMudo final : public Operador {
public:
    explicit OperadorMudo(bool cancelaEsperas) : cancelaEsperas_(cancelaEsperas) {}
    int MsgBox(const QString&, int buttons, const QString&) override { return RespuestaEscape(buttons); }
    bool InputBox(const QString&, const QString&, QString&) override { return false; }
    bool InputBoxOculto(const QString&, const QString&, QString&) override { return false; }
    QString ArchivoAbrir(const QString&, const QString&, const QString&) override { return {}; }
    QString ArchivoGuardar(const QString&, const QString&, const QString&) override { return {}; }
    bool EligeFecha(const QString&, QDate&) override { return false; }
    std::unique_ptr<Cartel> MuestraCartel(const QString&, bool) override
    {
        struct Nulo final : Cartel {
            explicit Nulo(bool cancelado) : cancelado_(cancelado) {}
            void Texto(const QString&) override {}
            bool Cancelado() override { return cancelado_; }
            const bool cancelado_;
        };
        return std::make_unique<Nulo>(cancelaEsperas_);
    }
    void CursorOcupado(bool) override {}
    int Ventana(const FabricaVentana&) override { return 0; }

private:
    const bool cancelaEsperas_;
};

// The two differ in their wait signs: a loop polling Cancelado() runs to its own end under g_mudo
// and stops at its first look under g_ausente.
OperadorMudo g_mudo(false);
OperadorMudo g_ausente(true);
Operador* g_actual = nullptr;

}  // namespace

Operador& operador()
{
    return g_actual ? *g_actual : g_mudo;
}

Operador& OperadorAusente()
{
    return g_ausente;
}

Operador* InstalaOperador(Operador* o)
{
    // Handing back the previous pointer lets installations nest, provided they are undone in
    // reverse order.
    Operador* previo = g_actual;
    g_actual = o;
    return previo;
}

int MsgBox(const QString& prompt, int buttons, const QString& title)
{
    return operador().MsgBox(prompt, buttons, title);
}

QString InputBox(const QString& prompt, const QString& title, const QString& valorInicial)
{
    QString v = valorInicial;
    if (!operador().InputBox(prompt, title, v))
        return {};
    return v;
}

}  // namespace platform::ui

namespace platform::ui {

bool EligeFecha(QString& fecha)
{
    const QString t = fecha.trimmed();
    // The four-digit form goes first, so 5/3/1940 keeps its century. The short form reads years as
    // 19yy, and those before 1950 move on by 100: 5/3/26 becomes 2026 while 5/3/75 stays 1975.
    QDate d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    if (!d.isValid()) {
        d = QDate::fromString(t, QStringLiteral("d/M/yy"));
        if (d.isValid() && d.year() < 1950)
            d = d.addYears(100);
    }
    if (!d.isValid())
        d = QDate::currentDate();
    // `fecha` is written only past this point, so a cancelled picker or an invalid date leaves the
    // caller's text alone.
    if (!operador().EligeFecha(QString(), d) || !d.isValid())
        return false;
    fecha = d.toString(QStringLiteral("dd/MM/yyyy"));
    return true;
}

QString FiltroQt(const QString& filtro)
{
    if (!filtro.contains(QLatin1Char('|')))
        return filtro;
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList salida;
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        QStringList patrones = partes[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patrones) {
            p = p.trimmed();
            // As a wildcard "*.*" asks for a dot, which would leave out files with no extension.
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        }
        QString nombre = partes[i].trimmed();
        // "Textos (*.txt)" already names its patterns; Qt reads the patterns
        // from the last parenthesis, so only add them when missing.
        if (!nombre.endsWith(QLatin1Char(')')))
            nombre += QStringLiteral(" (") + patrones.join(QLatin1Char(' ')) + QLatin1Char(')');
        else
            nombre = nombre.left(nombre.lastIndexOf(QLatin1Char('('))).trimmed() + QStringLiteral(" (") + patrones.join(QLatin1Char(' ')) + QLatin1Char(')');
        salida << nombre;
    }
    return salida.join(QStringLiteral(";;"));
}

}  // namespace platform::ui
