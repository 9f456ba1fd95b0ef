/*
 * Runs the look-up windows for the rest of the program and hands back what was chosen in them. A
 * single shared object holds the settings, the requests that callers place in its members before a
 * look-up, and the answers they read afterwards. ConsultaSearch shows a composed statement in a
 * tree or a grid, while menus, check lists and text files all pass through Opciones. Grid windows
 * are borrowed through VentanaDeConsulta, which gives the kept window back when the look-up's
 * scope ends. Answers travel through local variables first and reach the members once the window
 * has finished.
 */
#include "lookup/clscons3.h"

#include "database/db_dll.h"
#include "lookup/cons3composicion.h"
#include "lookup/frmcons3.h"
#include "lookup/frmcons3lista.h"
#include "lookup/frmcons3tree.h"
#include "platform/lib/cp1252.h"
#include "platform/ui/operador.h"
#include "platform/ui/ventanaconservada.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTableView>
#include <memory>

namespace lookup {

namespace {

// Holds nothing until gCons3 is first called, and nothing again after LiberaCons3.
std::unique_ptr<Lib_ClsCons3>& Instancia()
{
    static std::unique_ptr<Lib_ClsCons3> instancia;
    return instancia;
}

// Building a lookup window is most of the cost of a look-up, so one window
// of each kind (look-ups, option lists) is built once and emptied for the
// next look-up of its kind. A look-up opened while that window is in use (a
// look-up from the window a lookup started) builds its own, which goes when
// it closes; so does the kept window when the window it belongs to changes,
// since moving it under another costs as much as building it.
enum class Tipo { Consulta, Opciones };

// The QPointer turns null when the window is destroyed elsewhere, for instance together with its
// parent, so a stale address is never reused. The flag belongs to the slot and not to the window,
// and remains set until the borrower ends.
struct Guardada {
    QPointer<Lib_FrmCons3> ventana;
    bool enUso = false;
};

Guardada& Guardadas(Tipo tipo)
{
    static Guardada guardadas[2];
    return guardadas[tipo == Tipo::Consulta ? 0 : 1];
}

// May run more than once, as LiberaCons3 and the application's end both call it: deleting empties
// the QPointer, and deleting null does nothing. A window in use is left alone.
void BorraGuardadas()
{
    for (Tipo t : {Tipo::Consulta, Tipo::Opciones}) {
        Guardada& g = Guardadas(t);
        if (!g.enUso)
            delete g.ventana.data();
    }
}

// One look-up's window: the kept one of its kind, made as new, unless it is
// in use; the look-up ends with this object (the widths saved, the result
// closed), whatever way its window ended.
class VentanaDeConsulta {
public:
    // Only picks the slot; the window is claimed in Toma.
    explicit VentanaDeConsulta(Tipo tipo) : g_(Guardadas(tipo)) {}
    ~VentanaDeConsulta()
    {
        // A nested look-up that received a window of its own must not free the slot, which still
        // belongs to the outer look-up.
        if (!propia_)
            return;
        g_.enUso = false;
        // The window may have been destroyed while it was shown, so the pointer is tested again.
        if (g_.ventana)
            g_.ventana->Descarga();
    }
    // A copy would release the same slot twice.
    VentanaDeConsulta(const VentanaDeConsulta&) = delete;
    VentanaDeConsulta& operator=(const VentanaDeConsulta&) = delete;

    // Gives a separate window when the slot is taken, the kept one reset when its parent is the
    // same, and otherwise a new one that becomes the kept one.
    Lib_FrmCons3* Toma(QWidget* padre)
    {
        if (g_.enUso)
            return new Lib_FrmCons3(padre);  // deleted by the operator when it closes
        // The delete empties the QPointer, which sends the code below to the building branch.
        if (g_.ventana && g_.ventana->parentWidget() != padre)
            delete g_.ventana.data();
        if (g_.ventana) {
            g_.ventana->Reinicia();
        } else {
            // The static initialiser runs once, so the clean-up is registered a single time
            // however often the window is rebuilt. It runs while the application object is being
            // destroyed, because widgets must not outlive it.
            static const bool registrada = [] {
                qAddPostRoutine(BorraGuardadas);
                return true;
            }();
            (void)registrada;
            g_.ventana = new Lib_FrmCons3(padre);
            platform::ui::ConservaVentana(g_.ventana);
        }
        g_.enUso = propia_ = true;
        return g_.ventana;
    }

private:
    Guardada& g_;
    bool propia_ = false;
};

// An absent level becomes the number 0; a configured one stays as text.
QVariant Nivel(const char* clave)
{
    const QString v = ModGlobal::Cfg(QLatin1String(clave));
    return v.isEmpty() ? QVariant(0) : QVariant(v);
}

}  // namespace

Lib_ClsCons3& gCons3()
{
    if (!Instancia())
        Instancia() = std::make_unique<Lib_ClsCons3>();
    return *Instancia();
}

// The next gCons3 builds a fresh object, which reads the settings again.
void LiberaCons3()
{
    Instancia().reset();
    BorraGuardadas();
}

// The configuration is read once here, so a later change to it has no effect on an object that
// already exists.
Lib_ClsCons3::Lib_ClsCons3()
{
    MuestraStock = ModGlobal::Cfg(QStringLiteral("MostrarStockenConsultas"));
    StkNivel1 = Nivel("Stk_Nivel1");
    StkNivel2 = Nivel("Stk_Nivel2");
    StkNivel3 = Nivel("Stk_Nivel3");
    StkNivel4 = Nivel("Stk_Nivel4");
    usaLike_ = ModGlobal::Cfg(QStringLiteral("UsaConsultaLike")).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
    const startup::AjustesConsultas& a = startup::ctx().consultas;
    gConnString = a.gConnString;
    gRutaMascaraConsultas = a.gRutaMascaraConsultas;
    gUsarMascarasConsultas = a.gUsarMascarasConsultas;
}

// The caller sets CampoDevuelto, Checks and UsaCantidades beforehand and reads ValorDevuelto,
// Valores and Cantidades afterwards. CampoDevuelto, Checks and the list in CmpsDevueltosArg serve
// one call only and are emptied at the end.
void Lib_ClsCons3::ConsultaSearch(const QString& SQL, QStringList* CmpsDevueltosArg, const QString& Clave,
                                  QString& CampoBusqueda, QString& where, const QString& SentenciaOpcional, bool TreeView,
                                  const QString& ValoresDefault)
{
    const Composicion c =
        ComponeConsulta(SQL, CampoBusqueda, where, SentenciaOpcional, {gUsarMascarasConsultas, gRutaMascaraConsultas});
    if (c.detenida) {
        // Nothing was chosen: the previous lookup's answer does not stand.
        ValorDevuelto.clear();
        Valores.reset();
        CampoDevuelto.clear();
        Checks = false;
        if (CmpsDevueltosArg)
            CmpsDevueltosArg->clear();
        return;
    }

    if (TreeView) {
        Valores.reset();
        // The request is copied before the window opens, and the answer is kept in locals until it
        // closes. A look-up started from inside that window works on the same shared object and
        // would otherwise mix its values with these.
        const QString campo = CampoDevuelto;
        const bool checks = Checks;
        QString valor;
        std::optional<QStringList> valores;
        platform::ui::operador().Ventana(platform::ui::FabricaVentana{
            QStringLiteral("Lib_FrmCons3Tree"),
            [&](QWidget* padre) -> QObject* {
                auto* w = new Lib_FrmCons3Tree(padre);
                w->SQL = c.texto;
                w->CampoDevuelto = campo;
                w->CheckBoxes = checks;
                return w;
            },
            [&](QObject* o, int) {
                auto* w = static_cast<Lib_FrmCons3Tree*>(o);
                valor = w->ValorDevuelto;
                valores = w->Valores;
            }});
        ValorDevuelto = valor;
        Valores = valores;
        Checks = false;
    } else {
        // Taken from the database object on first need and kept for later look-ups.
        if (gConnString.isEmpty())
            gConnString = gDB().gConnString;
        Valores.reset();
        Cantidades.reset();
        // Stays without a value when the caller passed no list, which keeps that case apart from
        // an empty list.
        std::optional<QStringList> nombres;
        if (CmpsDevueltosArg)
            nombres = *CmpsDevueltosArg;
        QString valor;
        std::optional<QStringList> valores, cantidades;
        // Must outlive the Ventana call: the second function below reads the window's answer, and
        // only at the end of this block does the destructor unload it.
        VentanaDeConsulta ventana(Tipo::Consulta);
        platform::ui::operador().Ventana(platform::ui::FabricaVentana{
            QStringLiteral("Lib_FrmCons3"),
            [&](QWidget* padre) -> QObject* {
                Lib_FrmCons3* w = ventana.Toma(padre);
                w->StkNivel1 = StkNivel1;
                w->StkNivel2 = StkNivel2;
                w->StkNivel3 = StkNivel3;
                w->StkNivel4 = StkNivel4;
                w->MuestraStock = MuestraStock;
                w->CfgUsaConsultaLIKE = usaLike_;
                // A statement with its own ORDER BY keeps the order it asks for. The words are
                // looked for anywhere in the text, so one inside a subquery counts as well.
                w->OrdenarPorLwv = !c.texto.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive);
                w->FiltroInicial = Clave;
                w->CampoBusqueda = CampoBusqueda;
                w->SQL = c.texto;
                w->gConnString = gConnString;
                w->CampoDevuelto = CampoDevuelto;
                w->CheckBoxes = Checks;
                w->UsaCantidades = UsaCantidades;
                w->ValoresDefault = ValoresDefault;
                w->CmpsDevueltos = nombres;
                if (Checks) {
                    // Every row starts unticked.
                    w->Cargar();
                    ListaCons3* m = w->Modelo();
                    // The whole result is read before the rows are counted, so that the loop
                    // reaches every one of them.
                    m->LeeTodo();
                    for (int i = 0; i < m->CantidadFilas(); ++i)
                        m->Marca(i, false);
                }
                return w;
            },
            [&](QObject* o, int) {
                auto* w = static_cast<Lib_FrmCons3*>(o);
                valor = w->ValorDevuelto;
                valores = w->Valores;
                cantidades = w->Cantidades;
            }});
        Checks = false;
        // Written after the window has closed, so this look-up's answer replaces whatever a nested
        // one left in the members.
        Valores = valores;
        Cantidades = cantidades;
        ValorDevuelto = valor;
    }
    CampoDevuelto.clear();
    if (CmpsDevueltosArg)
        CmpsDevueltosArg->clear();
}

// For Checks the first character of each option is its mark and not part of the text: "1Rojo"
// shows "Rojo" ticked and "0Azul" shows "Azul" unticked. The other classes show the option whole.
QString Lib_ClsCons3::Opciones(Clase clase, const QString& Titulo, const QStringList& opciones)
{
    QStringList textos;
    QList<bool> marcas;
    for (const QString& o : opciones) {
        if (clase == Clase::Checks) {
            textos << o.mid(1);
            marcas << o.startsWith(u'1');
        } else {
            textos << o;
            marcas << false;
        }
    }
    QString valor;
    std::optional<QStringList> valores;
    VentanaDeConsulta ventana(Tipo::Opciones);
    platform::ui::operador().Ventana(platform::ui::FabricaVentana{
        QStringLiteral("Lib_FrmCons3"),
        [&](QWidget* padre) -> QObject* {
            Lib_FrmCons3* w = ventana.Toma(padre);
            w->setWindowTitle(Titulo);
            w->OcultaNuevaBusqueda();
            w->OrdenarPorLwv = true;
            // The rows come from the given texts, so the window gets neither statement nor
            // connection.
            w->SQL.clear();
            w->gConnString.clear();
            w->CampoDevuelto = Titulo;
            w->CheckBoxes = clase == Clase::Checks;
            w->CargaOpciones(Titulo, textos, marcas);
            return w;
        },
        [&](QObject* o, int) {
            auto* w = static_cast<Lib_FrmCons3*>(o);
            valor = w->ValorDevuelto;
            valores = w->Valores;
        }});
    // Ticked options come back through Valores with an empty return value. A menu or file choice
    // is returned directly and leaves Valores untouched.
    if (clase == Clase::Checks) {
        Valores = valores;
        return QString();
    }
    return valor;
}

QString Lib_ClsCons3::MenuOpciones(const QString& Titulo, const QStringList& Opc) { return Opciones(Clase::Menu, Titulo, Opc); }

QString Lib_ClsCons3::CheckOpciones(const QString& Titulo, const QStringList& Opc)
{
    return Opciones(Clase::Checks, Titulo, Opc);
}

// Offers each line of the file as an option. A file that cannot be opened is reported to the
// operator and gives the same empty text as no choice.
QString Lib_ClsCons3::ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QString&)
{
    QFile f(QueArchivo);
    if (QueArchivo.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        platform::ui::MsgBox(QStringLiteral("No existe el archivo ") + QueArchivo + QStringLiteral(" que desea consultar consulta "),
                             platform::ui::vbOKOnly, QCoreApplication::applicationName());
        return QString();
    }
    const QByteArray datos = f.readAll();
    QStringList lineas;
    QByteArray linea;
    for (qsizetype i = 0; i < datos.size(); ++i) {
        const char ch = datos[i];
        // CR, LF and the pair CR LF each end one line, so "a\r\nb" gives two options. A blank line
        // in between stays as an empty option. Splitting the raw bytes before decoding works
        // because cp1252 uses one byte per character.
        if (ch == '\r' || ch == '\n') {
            lineas << platform::lib::cp1252::Decodifica(linea);
            linea.clear();
            if (ch == '\r' && i + 1 < datos.size() && datos[i + 1] == '\n')
                ++i;
            continue;
        }
        linea += ch;
    }
    // Adds a last line that has no line end; a file that closes with one gets no extra empty
    // option.
    if (!linea.isEmpty())
        lineas << platform::lib::cp1252::Decodifica(linea);
    return Opciones(Clase::Archivo, Titulo, lineas);
}

}  // namespace lookup
