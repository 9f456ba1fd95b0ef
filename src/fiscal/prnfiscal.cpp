/*
 * Holds the program's single printer control and the record of the station's printer, and runs
 * printer steps with a retry dialog. LeeImpresoraFiscal fills the record from a file and
 * AsignarCom then reads it to set port and model, so the search has to come first. Steps report
 * failure by throwing: PasoFiscal turns that into a dialog and a return code, while SinErrores
 * drops it. gFiscalConectado is shared: AsignarCom clears it or sets -1, and the control's status
 * event overwrites it whenever it fires.
 */
#include "fiscal/prnfiscal.h"

#include "fiscal/pasofiscal.h"
#include "fiscal/rt_prnfiscalh.h"
#include "platform/fiscal/modeloimpresorafiscal.h"
#include "platform/lib/archivoregistros.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "stationfiles/archivosestacion.h"

#include <QRegularExpression>
#include <exception>

namespace fiscal {

std::int32_t gFiscalConectado = 0;

RegistroImpresoraFiscal& gImpresoraFiscal()
{
    static RegistroImpresoraFiscal registro;
    return registro;
}

namespace {

// Returns the holder itself, not the control, so that Instala can swap what it owns; it is empty
// until HASAR1 or Instala fills it.
std::unique_ptr<platform::fiscal::ImpresoraFiscal>& Control()
{
    static std::unique_ptr<platform::fiscal::ImpresoraFiscal> control;
    return control;
}

// The status event: the value, as the state query leaves it, becomes the
// failure code.
void ConectaEvento(platform::fiscal::ImpresoraFiscal& c)
{
    // The lambda keeps a reference to the control, so it must not run once that control is
    // destroyed. With SinErrores around the query, the status is stored even if the query throws.
    c.AlEventoEstado([&c](std::int32_t estado) {
        SinErrores([&] { c.DescripcionEstado(estado); });
        gFiscalConectado = estado;
    });
}

}  // namespace

platform::fiscal::ImpresoraFiscal& PRNFiscal::HASAR1()
{
    auto& c = Control();
    if (!c) {
        c = std::make_unique<platform::fiscal::ModeloImpresoraFiscal>();
        ConectaEvento(*c);
    }
    return *c;
}

void PRNFiscal::Instala(std::unique_ptr<platform::fiscal::ImpresoraFiscal> control)
{
    // The assignment destroys the previous control, so a reference obtained earlier from HASAR1
    // dangles afterwards. With nullptr the holder stays empty and the next HASAR1 call builds the
    // default.
    Control() = std::move(control);
    if (Control()) ConectaEvento(*Control());
}

int PasoFiscal(const std::function<void()>& paso, int botones, const QString& rutina,
               const std::function<bool(const platform::fiscal::ErrorFiscal&)>& antes)
{
    // Each Retry runs `paso` from its beginning, so a step made of several operations repeats
    // those that had already succeeded.
    for (;;) {
        long numero = 0;
        QString descripcion;
        try {
            paso();
            return 0;
        } catch (const platform::fiscal::ErrorFiscal& e) {
            // Only an ErrorFiscal is offered to `antes`; other exceptions go straight to the
            // dialog under kErrorValor. `antes` is tested first because calling an empty
            // std::function throws.
            if (antes && antes(e)) return -1;
            numero = e.Numero();
            descripcion = e.Descripcion();
        } catch (const std::exception& e) {
            numero = platform::fiscal::kErrorValor;
            descripcion = QString::fromUtf8(e.what());
        }
        const int r = platform::lib::FuncionesGenerales::TrataError(numero, descripcion, botones, rutina);
        if (r != platform::ui::vbRetry) return r;
    }
}

void SinErrores(const std::function<void()>& paso)
{
    try {
        paso();
    } catch (const std::exception&) {
        // the caller goes on as if the step had run
    }
}

}  // namespace fiscal

// ---------------------------------------------------------------------------

namespace ModGlobal {

QString LimpiaCadena(const QString& Texto)
{
    QString t = Texto;
    // Trimming comes last so that blanks in front of NUL padding go too: "PC1", two blanks and
    // some NULs end as "PC1".
    t.remove(QChar(0)).remove(QChar(0xFF)).remove(QChar(10));
    return t.trimmed();
}

void LeeImpresoraFiscal(bool& Encontrada)
{
    using R = stationfiles::RegistroImpresoraFiscal;
    auto& actual = fiscal::gImpresoraFiscal();
    // No other station's record may stand as this station's printer: the
    // copy is blank until this station's record is found.
    actual = fiscal::RegistroImpresoraFiscal{};
    // The file is read at every call (the printers' window may change it),
    // in one reading.
    const QString nombre = QLatin1String(R::Archivo);
    const platform::lib::ArchivoRegistros archivo(platform::lib::Estacion::ArchivoDatosParaLeer(nombre), R::Largo);
    if (!archivo.Existe()) {
        // A missing file is made, empty, in the data folder.
        platform::lib::ArchivoRegistros(platform::lib::Estacion::ArchivoDatos(nombre), R::Largo).Crea();
        return;
    }
    const std::vector<QByteArray> registros = archivo.LeeTodos();
    if (registros.empty())
        return;
    const QString clave = platform::lib::Estacion::EquipoUsuario().trimmed();
    for (const QByteArray& registro : registros) {
        const QStringList c = R::Formato().Separa(registro);
        if (LimpiaCadena(c.value(R::Estacion)).compare(clave, Qt::CaseInsensitive) != 0) continue;
        // A match without a model does not end the search: a later record of the same station can
        // still be taken, and the first one with a model wins.
        if (LimpiaCadena(c.value(R::Modelo)).isEmpty()) continue;
        // The fields are kept uncleaned, so readers trim them themselves. The initialisers are
        // positional and must follow the member order of the struct.
        actual = fiscal::RegistroImpresoraFiscal{c.value(R::Estacion),          c.value(R::Modelo),
                                                 c.value(R::Puerto),            c.value(R::Velocidad),
                                                 c.value(R::LargoDatosCliente), c.value(R::AnchoDescripcion),
                                                 c.value(R::ImprimeCodigo),     c.value(R::DescripcionLarga)};
        Encontrada = true;
        return;
    }
}

}  // namespace ModGlobal

// ---------------------------------------------------------------------------

namespace Rt_PrnFiscalH {

namespace {

// A whole number written as text, blanks aside; throws as a conversion
// failure otherwise.
int Entero(const QString& texto, const QString& que)
{
    // Nine digits at most keep the value within an int, so toInt cannot overflow; an empty text is
    // refused as well.
    static const QRegularExpression entero(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    const QString t = texto.trimmed();
    if (!entero.match(t).hasMatch())
        throw platform::fiscal::ErrorFiscal(13, QStringLiteral("No coincide el tipo: ") + que + QStringLiteral(" \"")
                                                    + texto + QStringLiteral("\""));
    return t.toInt();
}

// The leading digits of a text (after blanks) as a number; 0 without any.
long ValorInicial(const QString& texto)
{
    static const QRegularExpression inicio(QStringLiteral("^\\s*[+-]?([0-9]+)"));
    const auto m = inicio.match(texto);
    return m.hasMatch() ? m.captured(1).left(9).toLong() : 0;
}

}  // namespace

namespace {
bool modoPrueba = false;
}  // namespace

void ModoPrueba(bool encendido) { modoPrueba = encendido; }

bool EnModoPrueba() { return modoPrueba; }

void AsignarCom()
{
    using namespace platform::ui;
    // Cleared before any step, because success writes nothing at the end: a status the event
    // reports during the preparation stays in place.
    fiscal::gFiscalConectado = 0;
    if (modoPrueba)
        return;
    auto& r = fiscal::gImpresoraFiscal();
    auto& p = fiscal::PRNFiscal::HASAR1();
    // The default goes into the shared record itself, so later readers also see COM1.
    if (r.Puerto.trimmed().isEmpty()) r.Puerto = QStringLiteral("COM1 ");
    const QString textoPuerto = r.Puerto.mid(3);
    int puerto = 1;
    auto paso = [](const std::function<void()>& f) {
        return fiscal::PasoFiscal(f, vbRetryCancel, QStringLiteral("AsignarCom")) == 0;
    };
    auto falla = [] { fiscal::gFiscalConectado = -1; };
    // "COM12 " leaves "12 " and port 12. "COM" or "COM0" gives 0 here, so the operator is told and
    // port 1 stays. "COM1A" passes this test with 1, but Entero then throws and the dialog
    // appears.
    if (ValorInicial(textoPuerto) == 0) {
        MsgBox(QStringLiteral("ATENCIóN! No se encuentra configurado el COM, se intentará utilizar el COM1"),
               vbCritical + vbOKOnly, QStringLiteral("Atención"));
    } else if (!paso([&] { puerto = Entero(textoPuerto, QStringLiteral("puerto")); })) {
        return falla();
    }
    if (!paso([&] { p.Puerto(puerto); })) return falla();

    const QString modelo = r.Modelo.trimmed().toUpper();
    bool ok = true;
    if (modelo == QLatin1String("HASAR SMH/P-615F") || modelo == QLatin1String("HASAR SMH/PT-272F")) {
        ok = paso([&] { p.Modelo(2); });
    } else if (modelo == QLatin1String("HASAR SMH/P-715F")) {
        ok = paso([&] { p.Modelo(9); });
    } else if (modelo == QLatin1String("HASAR SMH/P-320F")) {
        // The one branch that uses the record's speed. The conversion sits inside the step, so a
        // speed that is not a number reaches the dialog like a printer failure.
        ok = paso([&] { p.Modelo(8); }) && paso([&] { p.Baudios(Entero(r.Velocidad, QStringLiteral("velocidad"))); });
    } else if (modelo == QLatin1String("HASAR SMH/P-441F")) {
        ok = paso([&] { p.AutodetectarModelo(); }) && paso([&] { (void)p.Modelo(); });
    } else {
        ok = paso([&] { p.AutodetectarModelo(); });
    }
    // The short circuit keeps the order: the connection starts only after port and model are set,
    // and the cancel is sent only once it has started.
    if (!ok || !paso([&] { p.Comenzar(); }) || !paso([&] { p.CancelarComprobante(); })) return falla();
}

void LiberaImpresoraFiscal()
{
    // HASAR1 creates the control if none exists yet; calling it inside the step means a failure
    // there is ignored too.
    fiscal::SinErrores([] { fiscal::PRNFiscal::HASAR1().Finalizar(); });
}

}  // namespace Rt_PrnFiscalH
