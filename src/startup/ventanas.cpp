/*
 * Prepares windows as they load and keeps their status bars up to date. InicializaFormulario acts
 * on the window it is given; ActualizaBarraEstado writes the message on each call, but the
 * connection, cash register and version panels only while the bar is still unfilled. Both use the
 * start-up context: one reads the toolbar style from it, the other reads the register number and
 * may set it.
 */
#include "startup/ventanas.h"

#include "database/db_dll.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/barraestado.h"
#include "platform/ui/barraherramientas.h"
#include "startup/contexto.h"

#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QWidget>

namespace ModGlobal {

void InicializaFormulario(QWidget* Formulario)
{
    if (!Formulario)
        return;
    if (Formulario->windowIcon().isNull() && QFile::exists(QStringLiteral("tolvane.ico")))
        Formulario->setWindowIcon(QIcon(QStringLiteral("tolvane.ico")));
    // The FRMMDI window stops here with its icon: no toolbar is restyled and no events are
    // processed for it.
    if (QString::fromLatin1(Formulario->metaObject()->className()).compare(QLatin1String("FRMMDI"), Qt::CaseInsensitive) == 0)
        return;
    // The style is the window's main toolbars' ("UtilBel1", "TBarRep1",
    // "Util0011"); its other toolbars keep their own.
    for (platform::ui::BarraHerramientas* barra : Formulario->findChildren<platform::ui::BarraHerramientas*>()) {
        const QString nombre = barra->objectName();
        if (nombre == QLatin1String("UtilBel1") || nombre == QLatin1String("TBarRep1")
            || nombre == QLatin1String("Util0011"))
            barra->SetStyleBar(startup::ctx().gFlatToolbars);
    }
    // Pending events run before the function returns, so handlers of this or other windows may be
    // called while the caller is still loading.
    QCoreApplication::processEvents();
}

void ActualizaBarraEstado(platform::ui::BarraEstado* barra, const QString& Mensaje)
{
    if (!barra)
        return;
    barra->SetTextoPanel(QStringLiteral("MENSAJE"), Mensaje);
    // The SERVER panel doubles as the mark of a filled bar: its "Srv: " prefix keeps it non-empty
    // even when the server name is empty.
    if (!barra->TextoPanel(QStringLiteral("SERVER")).isEmpty())
        return;
    DB_Dll& db = gDB();
    auto& c = startup::ctx();
    barra->SetTextoPanel(QStringLiteral("SERVER"), QStringLiteral("Srv: ") + db.gServidor);
    barra->SetTextoPanel(QStringLiteral("USUARIO"), QStringLiteral("Uid: ") + db.gUsuario);
    barra->SetTextoPanel(QStringLiteral("BASEDEDATOS"), QStringLiteral("Db: ") + db.gDBName);
    barra->SetToolTipPanel(QStringLiteral("BASEDEDATOS"), barra->TextoPanel(QStringLiteral("BASEDEDATOS")));

    // The default goes into the shared context, so later readers of gIdCaja see "1" too.
    if (c.gIdCaja.isEmpty())
        c.gIdCaja = QStringLiteral("1");
    // Stays empty without an open connection; the panel then shows the number alone.
    QString descripcion;
    if (db.gOpenFlag) {
        descripcion = db.DatosTabla(QStringLiteral("@Admin_V_TA_Cajas"), c.gIdCaja, QStringLiteral("Descripcion"),
                                    QStringLiteral("IdCajas"), 8, QString(), true, true);
        if (descripcion.trimmed().isEmpty()) {
            using platform::lib::FuncionesGenerales;
            const QString q = QStringLiteral("'");
            db.EjecutaConsultaSQL(QStringLiteral("INSERT INTO @Admin_V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES(%1,%2)")
                                      .arg(db.SQLValue(FuncionesGenerales::FormateaClave(c.gIdCaja.trimmed(), 4), q),
                                           db.SQLValue(QStringLiteral("CAJA ") + c.gIdCaja, q)));
        }
        // Read again after a possible insert, so that the new row's description can reach the
        // panel.
        descripcion = db.DatosTabla(QStringLiteral("V_TA_Cajas"), c.gIdCaja, QStringLiteral("Descripcion"),
                                    QStringLiteral("IdCajas"), 8, QString(), true, true);
    }
    barra->SetTextoPanel(QStringLiteral("CAJA"), c.gIdCaja + QLatin1Char(' ') + descripcion);
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = QStringLiteral("0.0.0");
    barra->SetTextoPanel(QStringLiteral("VERSION"), QStringLiteral("V.") + version);
    // Runs after the panels are filled because it copies their text as it stands.
    for (const char* clave : {"SERVER", "USUARIO", "BASEDEDATOS", "CAJA"}) {
        const QString k = QString::fromLatin1(clave);
        barra->SetToolTipPanel(k, barra->TextoPanel(k));
    }
}

}  // namespace ModGlobal
