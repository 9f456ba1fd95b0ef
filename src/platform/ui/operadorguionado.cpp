/*
 * Answers the program's questions from a queue of steps that a test fills beforehand, and records
 * what was asked. Each question builds a Pregunta and calls Toma, which matches it against the
 * front step and notes any mismatch in inesperadas_; the question is stored with the reply it got.
 * Where no step fits, the result stays at the cancelled or escape value set before the call. Wait
 * signs and the busy cursor use no steps: they just update texts and counters on the operator.
 */
#include "platform/ui/operadorguionado.h"

#include "platform/ui/ventanaconservada.h"

#include <QObject>
#include <QWidget>

#include <algorithm>

namespace platform::ui {

namespace {

QString Describe(const Pregunta& p)
{
    QString s = p.tipo + QStringLiteral(" \"") + p.texto + QStringLiteral("\"");
    if (!p.titulo.isEmpty())
        s += QStringLiteral(" [") + p.titulo + QLatin1Char(']');
    if (p.tipo == QLatin1String("MsgBox"))
        s += QStringLiteral(" botones ") + QString::number(p.botones);
    return s;
}

}  // namespace

// Writes straight into the operator's counters through a reference, so the operator must outlive
// its signs.
class CartelGuionado final : public Cartel {
public:
    CartelGuionado(OperadorGuionado& op, const QString& texto) : op_(op)
    {
        ++op_.cartelesAbiertos_;
        op_.textosCartel_ << texto;
    }
    ~CartelGuionado() override { --op_.cartelesAbiertos_; }
    void Texto(const QString& texto) override { op_.textosCartel_ << texto; }
    bool Cancelado() override
    {
        ++op_.llamadasCancelado_;
        // The count belongs to the operator and goes on from one sign to the next. With
        // cancelaTras_ at 3, the first two calls return false, and the third and later ones true,
        // even if another sign made the first two.
        return op_.cancelaTras_ > 0 && op_.llamadasCancelado_ >= op_.cancelaTras_;
    }

private:
    OperadorGuionado& op_;
};

OperadorGuionado::~OperadorGuionado() = default;

OperadorGuionado& OperadorGuionado::Responde(int respuesta, const QString& contiene)
{
    // The braces follow the field order of Paso: kind, reply, text, expected part, action, date.
    // In window steps the expected part holds the window's name.
    guion_.push_back({Tipo::Respuesta, respuesta, {}, contiene, {}, {}});
    return *this;
}

OperadorGuionado& OperadorGuionado::Escribe(const QString& texto, const QString& contiene)
{
    guion_.push_back({Tipo::Texto, 0, texto, contiene, {}, {}});
    return *this;
}

OperadorGuionado& OperadorGuionado::CancelaEntrada(const QString& contiene)
{
    guion_.push_back({Tipo::Cancela, 0, {}, contiene, {}, {}});
    return *this;
}

OperadorGuionado& OperadorGuionado::EligeArchivo(const QString& ruta)
{
    guion_.push_back({Tipo::Archivo, 0, ruta, {}, {}, {}});
    return *this;
}

OperadorGuionado& OperadorGuionado::EligeFecha(const QDate& fecha)
{
    guion_.push_back({Tipo::Fecha, 0, {}, {}, {}, fecha});
    return *this;
}

bool OperadorGuionado::EligeFecha(const QString& title, QDate& fecha)
{
    Pregunta p{QStringLiteral("EligeFecha"), QString(), title, 0, {}, fecha.toString(Qt::ISODate), 0};
    Paso paso;
    bool ok = false;
    // A step with a null date is used up but counts as Cancel, leaving `fecha` as it came.
    if (Toma({Tipo::Fecha}, p, paso) && paso.fecha.isValid()) {
        fecha = paso.fecha;
        ok = true;
    }
    p.respuesta = ok ? 1 : 0;
    preguntas_ << p;
    return ok;
}

OperadorGuionado& OperadorGuionado::Ventana(std::function<int(QObject*)> accion, const QString& nombre)
{
    guion_.push_back({Tipo::Ventana, 0, {}, nombre, std::move(accion), {}});
    return *this;
}

// A missing step or one of another kind returns false and takes nothing, so that step stays in
// front for a later question. A wrong text is only noted: the step is used up and its answer still
// applies.
bool OperadorGuionado::Toma(std::initializer_list<Tipo> tipos, const Pregunta& p, Paso& paso)
{
    if (guion_.empty()) {
        inesperadas_ << QStringLiteral("sin respuesta para ") + Describe(p);
        return false;
    }
    const Paso& siguiente = guion_.front();
    if (std::find(tipos.begin(), tipos.end(), siguiente.tipo) == tipos.end()) {
        inesperadas_ << QStringLiteral("la respuesta siguiente es de otra clase: ") + Describe(p);
        return false;
    }
    // Copied before the pop, which destroys the element that `siguiente` refers to.
    paso = guion_.front();
    guion_.pop_front();
    if (!paso.contiene.isEmpty() && !p.texto.contains(paso.contiene)) {
        inesperadas_ << QStringLiteral("se esperaba \"") + paso.contiene + QStringLiteral("\" en ") + Describe(p);
    }
    return true;
}

int OperadorGuionado::MsgBox(const QString& prompt, int buttons, const QString& title)
{
    Pregunta p{QStringLiteral("MsgBox"), prompt, title, buttons, {}, {}, 0};
    Paso paso;
    // The escape reply stands unless a valid step replaces it. Scripting vbCancel for a vbYesNo
    // box is noted as unexpected and the box answers vbNo.
    int r = RespuestaEscape(buttons);
    if (Toma({Tipo::Respuesta}, p, paso)) {
        if (RespuestasDe(buttons).contains(paso.respuesta))
            r = paso.respuesta;
        else
            inesperadas_ << QStringLiteral("la respuesta ") + QString::number(paso.respuesta)
                    + QStringLiteral(" no es un botón de ") + Describe(p);
    }
    p.respuesta = r;
    preguntas_ << p;
    return r;
}

bool OperadorGuionado::Entrada(const QString& tipo, const QString& prompt, const QString& title, QString& valor)
{
    Pregunta p{tipo, prompt, title, 0, {}, valor, 0};
    Paso paso;
    bool ok = false;
    // Both kinds are accepted so that a scripted cancel is used up without being noted as
    // unexpected; just a text step changes `valor`.
    if (Toma({Tipo::Texto, Tipo::Cancela}, p, paso) && paso.tipo == Tipo::Texto) {
        valor = paso.texto;
        ok = true;
    }
    p.respuesta = ok ? 1 : 0;
    preguntas_ << p;
    return ok;
}

bool OperadorGuionado::InputBox(const QString& prompt, const QString& title, QString& valor)
{
    return Entrada(QStringLiteral("InputBox"), prompt, title, valor);
}

bool OperadorGuionado::InputBoxOculto(const QString& prompt, const QString& title, QString& valor)
{
    return Entrada(QStringLiteral("InputBoxOculto"), prompt, title, valor);
}

QString OperadorGuionado::Archivo(const QString& tipo, const QString& title, const QString& filtro, const QString& valor)
{
    Pregunta p{tipo, QString(), title, 0, filtro, valor, 0};
    Paso paso;
    QString r;
    if (Toma({Tipo::Archivo}, p, paso))
        r = paso.texto;
    // An empty path, whether scripted or for want of a step, counts as cancelled.
    p.respuesta = r.isEmpty() ? 0 : 1;
    preguntas_ << p;
    return r;
}

QString OperadorGuionado::ArchivoAbrir(const QString& title, const QString& filtro, const QString& carpeta)
{
    return Archivo(QStringLiteral("ArchivoAbrir"), title, filtro, carpeta);
}

QString OperadorGuionado::ArchivoGuardar(const QString& title, const QString& filtro, const QString& nombre)
{
    return Archivo(QStringLiteral("ArchivoGuardar"), title, filtro, nombre);
}

std::unique_ptr<Cartel> OperadorGuionado::MuestraCartel(const QString& texto, bool)
{
    return std::make_unique<CartelGuionado>(*this, texto);
}

void OperadorGuionado::CursorOcupado(bool ocupado)
{
    cursor_ += ocupado ? 1 : -1;
}

int OperadorGuionado::Ventana(const FabricaVentana& fabrica)
{
    // Recorded when asked, so that the questions the window asks come after it.
    const qsizetype n = preguntas_.size();
    // The entry is reached by index from here on, because questions asked while the window runs
    // append to preguntas_ and may move its elements, which would break a reference.
    preguntas_ << Pregunta{QStringLiteral("Ventana"), fabrica.nombre, {}, 0, {}, {}, 0};
    Paso paso;
    int r = 0;
    if (Toma({Tipo::Ventana}, preguntas_[n], paso)) {
        // Built with no parent, so nothing else deletes the window and it is disposed of below.
        QObject* w = fabrica.crear ? fabrica.crear(nullptr) : nullptr;
        if (!w) {
            inesperadas_ << QStringLiteral("la fábrica no construyó ") + Describe(preguntas_[n]);
        } else {
            r = paso.accion ? paso.accion(w) : 0;
            // Runs while the window still exists, since it reads the values from it.
            if (fabrica.alCerrar)
                fabrica.alCerrar(w, r);
            if (!EsVentanaConservada(w))
                delete w;
            else if (auto* ventana = qobject_cast<QWidget*>(w))
                ventana->hide();
        }
    }
    preguntas_[n].respuesta = r;
    return r;
}

}  // namespace platform::ui
