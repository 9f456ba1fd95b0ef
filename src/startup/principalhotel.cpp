#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "startup/principalhotel.h"

#include "database/db_dll.h"
#include "platform/lib/estacion.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"

#include <QCloseEvent>
#include <QDir>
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
    const bool tomada = d->instancia->Toma(reinicio ? EsperaReinicioMs : 0);
    if (!tomada && !d->instancia->OtraCopia()) {
        // The lock file cannot be made: the station's files cannot be
        // written either, so the run cannot go on.
        MsgBox(QStringLiteral("No se puede escribir en la carpeta de datos ")
                   + QDir::toNativeSeparators(platform::lib::Estacion::CarpetaDatos())
                   + QStringLiteral(": verifique que exista y que el usuario pueda escribir en ella."),
               vbCritical + vbOKOnly, QStringLiteral("ATENCION... AVISO AL OPERADOR"));
        d->instancia.reset();
        return Resultado::CarpetaSinEscritura;
    }
    if (!tomada && !reinicio) {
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

    // 5. Operating date: after a self-restart the day the copy before it
    //    worked on, taken up without the window, otherwise (or when that day
    //    cannot be taken up) the cash opening. An error the operator aborted
    //    on the way ends the start.
    if (db.Anulado)
        return Resultado::SinConexion;
    const QString heredada = qEnvironmentVariable(ModGlobal::VariableFechaReinicio());
    qunsetenv(ModGlobal::VariableFechaReinicio());
    const bool reanudada = reinicio && ReanudaCaja && ReanudaCaja(heredada);
    if (db.Anulado)
        return Resultado::SinConexion;
    if (!reanudada) {
        const ResultadoApertura apertura = AperturaCaja ? AperturaCaja() : ResultadoApertura(false);
        if (!apertura.aceptada)
            return apertura.rechazada ? Resultado::AperturaRechazada : Resultado::AperturaCancelada;
    }
    if (db.Anulado)
        return Resultado::SinConexion;

    // 6. The control window, not modal.
    d->ventana = CreaVentanaControl();
    d->ventana->show();
    return Resultado::VentanaControl;
}

}  // namespace startup
