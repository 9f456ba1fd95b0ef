#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "startup/principalhotel.h"

#include "database/db_dll.h"
#include "platform/lib/estacion.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QPointer>

namespace startup {

namespace {

// The bare main window used when the caller gives no builder (the
// program sets the control window of controlwindow/): its closing ends
// the run.
class VentanaControlProvisoria : public QMainWindow {
public:
    VentanaControlProvisoria()
    {
        setObjectName(QStringLiteral("FrmCrtolHotel"));
        setWindowTitle(QStringLiteral("Control de Habitaciones"));
        resize(1024, 700);
    }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (!finalizado_) {
            finalizado_ = true;
            ModGlobal::FinalizaSistema();
        }
        e->accept();
    }

private:
    bool finalizado_ = false;
};

}  // namespace

struct PrincipalHotel::Impl {
    std::unique_ptr<platform::lib::InstanciaUnica> instancia;
    QPointer<QWidget> ventana;
};

PrincipalHotel::PrincipalHotel() : d(std::make_unique<Impl>())
{
    CreaVentanaControl = [] { return new VentanaControlProvisoria; };
    // Until the cash opening is built, the run works on today's date.
    AperturaCaja = [] {
        ctx().gFechaOperativa = ModGlobal::FechaServidor().date().toString(ModGlobal::FormatoFecha());
        return true;
    };
    UltimaFecha = [] { return ModGlobal::FechaServidor().date().toString(ModGlobal::FormatoFecha()); };
}

PrincipalHotel::~PrincipalHotel()
{
    if (d->ventana)
        delete d->ventana.data();
}

QWidget* PrincipalHotel::VentanaControl() const { return d->ventana.data(); }

QString UneArgumentos(const QStringList& argumentos) { return argumentos.join(QLatin1Char(' ')); }

PrincipalHotel::Resultado PrincipalHotel::Main(const QStringList& argumentos)
{
    using namespace platform::ui;
    const QString linea = UneArgumentos(argumentos);
    const bool reinicio = ModGlobal::EsReinicio(linea);

    // 1. One running copy, unless this one is the self-restart of another;
    //    the restarted copy waits a while for the one that started it.
    d->instancia = std::make_unique<platform::lib::InstanciaUnica>(NombreInstancia);
    if (!d->instancia->Toma(reinicio ? EsperaReinicioMs : 0) && !reinicio) {
        MsgBox(QStringLiteral("YA SE ENCUENTRA ABIERTA UNA INSTANCIA DE ESTE PROCESO..."), vbCritical + vbOKOnly,
               QStringLiteral("ATENCION... AVISO AL OPERADOR"));
        d->instancia.reset();
        return Resultado::InstanciaPrevia;
    }

    // The data folder holds the station's files and perhaps the database:
    // private to its user, however it was made.
    platform::lib::Estacion::AseguraCarpetaPrivada(platform::lib::Estacion::CarpetaDatos());

    // 2-3. The connection of the run.
    ctx().gLineaComando = linea;
    QString connString;
    long cursor = 3;
    if (!ModGlobal::ConectarSistema(false, QString(), connString, cursor))
        return Resultado::SinConexion;

    // 4. The cash register of the database user.
    DB_Dll& db = gDB();
    try {
        adodb::Recordset rs;
        db.AbrirRecordset(QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = ")
                              + db.SQLValue(db.gUsuario, QStringLiteral("'")) + QLatin1Char(' '),
                          rs, &db.gCnn);
        if (rs.State() == adodb::adStateOpen) {
            if (!rs.EOF())
                ctx().gIdCaja = rs.Text(QStringLiteral("IdCaja"));
            db.CierraRecordset(rs);
        }
    } catch (const std::exception&) {
        // The cash register of the command line stays.
    }

    // 5. Operating date: after a self-restart the cash desk's last date,
    //    otherwise the cash opening.
    if (reinicio) {
        ctx().gFechaOperativa = UltimaFecha();
    } else if (!AperturaCaja()) {
        return Resultado::AperturaCancelada;
    }

    // 6. The control window, not modal.
    d->ventana = CreaVentanaControl();
    d->ventana->show();
    return Resultado::VentanaControl;
}

}  // namespace startup
