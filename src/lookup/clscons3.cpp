#include "lookup/clscons3.h"

#include "database/db_dll.h"
#include "lookup/cons3composicion.h"
#include "lookup/frmcons3.h"
#include "lookup/frmcons3lista.h"
#include "lookup/frmcons3tree.h"
#include "platform/lib/cp1252.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"

#include <QCoreApplication>
#include <QFile>
#include <QTableView>
#include <memory>

namespace lookup {

namespace {

std::unique_ptr<Lib_ClsCons3>& Instancia()
{
    static std::unique_ptr<Lib_ClsCons3> instancia;
    return instancia;
}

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

void LiberaCons3() { Instancia().reset(); }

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
        if (gConnString.isEmpty())
            gConnString = gDB().gConnString;
        Valores.reset();
        Cantidades.reset();
        std::optional<QStringList> nombres;
        if (CmpsDevueltosArg)
            nombres = *CmpsDevueltosArg;
        QString valor;
        std::optional<QStringList> valores, cantidades;
        platform::ui::operador().Ventana(platform::ui::FabricaVentana{
            QStringLiteral("Lib_FrmCons3"),
            [&](QWidget* padre) -> QObject* {
                auto* w = new Lib_FrmCons3(padre);
                w->StkNivel1 = StkNivel1;
                w->StkNivel2 = StkNivel2;
                w->StkNivel3 = StkNivel3;
                w->StkNivel4 = StkNivel4;
                w->MuestraStock = MuestraStock;
                w->CfgUsaConsultaLIKE = usaLike_;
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
        Valores = valores;
        Cantidades = cantidades;
        ValorDevuelto = valor;
    }
    CampoDevuelto.clear();
    if (CmpsDevueltosArg)
        CmpsDevueltosArg->clear();
}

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
    platform::ui::operador().Ventana(platform::ui::FabricaVentana{
        QStringLiteral("Lib_FrmCons3"),
        [&](QWidget* padre) -> QObject* {
            auto* w = new Lib_FrmCons3(padre);
            w->setWindowTitle(Titulo);
            w->OcultaNuevaBusqueda();
            w->OrdenarPorLwv = true;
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
        if (ch == '\r' || ch == '\n') {
            lineas << platform::lib::cp1252::Decodifica(linea);
            linea.clear();
            if (ch == '\r' && i + 1 < datos.size() && datos[i + 1] == '\n')
                ++i;
            continue;
        }
        linea += ch;
    }
    if (!linea.isEmpty())
        lineas << platform::lib::cp1252::Decodifica(linea);
    return Opciones(Clase::Archivo, Titulo, lineas);
}

}  // namespace lookup
