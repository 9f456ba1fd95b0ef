// A day at the front desk, worked from the keyboard alone once the program
// is up: the cash opening, a walk-in on a free room, lines typed on its
// account, its close and charge in cash; the occupied room's account closed
// and charged by card; a reservation made and cancelled on the reservations
// tab; and the end of the program. Every key goes to the control that has
// the keyboard, and every window that opens meets the operator's next step:
// a window where nothing has the keyboard, or that its keys leave open, is
// a fault of the day. What the day stored is read back at the end.
#include "app/cuenta/cuenta_fixture.h"
#include "startup/modglobal.h"
#include "account/instalacuenta.h"
#include "vouchers/grillas.h"

#include "app/subsistemas.h"
#include "payments/frmmvventastotales.h"
#include "payments/totalesventas.h"
#include "payments/grillamediosdepago.h"
#include <QCheckBox>

#include "cash/desk/apertura.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operadorqt.h"
#include "platform/ui/vistagrilla.h"
#include "platform/ui/vistapagina.h"
#include "lookup/fhocx.h"
#include "rooms/instalareservas.h"
#include "rooms/reservas.h"
#include "stationfiles/estaciondemo.h"
#include "support/servidorsmtp.h"
#include "controlwindow/contrato.h"
#include "vouchers/columnas.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>

using controlwindow::FrmCrtolHotel;
using platform::lib::FuncionesGenerales;

namespace {

// The operator at the keyboard: keys go where the keyboard is; each modal
// window that opens is met by the next step, in order.
class Operario final : public QObject {
public:
    using Teclas = std::function<void(QWidget& ventana)>;
    Operario() { qApp->installEventFilter(this); }
    ~Operario() override { qApp->removeEventFilter(this); }

    // The next window that opens: its class name, title or text holds
    // `ventana`; `teclas` is what the operator types into it.
    void Luego(const QString& ventana, Teclas teclas) { pasos_.push_back({ventana, std::move(teclas)}); }

    // One key to the control that has the keyboard.
    void Tecla(int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QTest::keyClick(Foco(), static_cast<Qt::Key>(tecla), mod);
    }
    // Typed text, one key at a time to whatever has the keyboard then.
    void Escribe(const QString& texto)
    {
        for (QChar c : texto)
            QTest::keyClick(Foco(), c.toLatin1());
    }
    // The control that has the keyboard; a fault when the active window has none.
    QWidget* Foco()
    {
        // When a window closes, the desktop gives the keyboard back to the
        // one under it.
        if (!QApplication::activeWindow()) {
            QWidget* debajo = QApplication::activeModalWidget();
            if (!debajo)
                for (QWidget* t : QApplication::topLevelWidgets())
                    if (t->isVisible() && qobject_cast<QMainWindow*>(t))
                        debajo = t;
            if (debajo) {
                debajo->activateWindow();
                (void)QTest::qWaitFor([&] { return QApplication::activeWindow() != nullptr; });
            }
        }
        QWidget* activa = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
        QWidget* foco = QApplication::focusWidget();
        if (foco && (!activa || foco->window() == activa))
            return foco;
        faltas << QStringLiteral("nada tiene el teclado en ") + Describe(activa)
                + (foco ? QStringLiteral(" (lo tiene ") + Describe(foco->window()) + u')' : QString())
                + " activa=" + Describe(QApplication::activeWindow()) + " fw=" + (activa && activa->focusWidget() ? activa->focusWidget()->objectName() : QString("-"));
        return activa;
    }
    static QString Describe(const QWidget* w)
    {
        if (!w)
            return QStringLiteral("(ninguna ventana)");
        QString d = QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") + w->windowTitle() + u'"';
        if (const auto* m = qobject_cast<const QMessageBox*>(w))
            d += QStringLiteral(": ") + m->text();
        return d;
    }

    QStringList faltas;  // what stopped the keyboard, in order
    QStringList vistas;  // the windows met, in order
    int Pendientes() const { return static_cast<int>(pasos_.size()); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            // The wait sign is not a window the operator answers.
            if (w->isWindow() && w->isModal() && w->objectName() != QLatin1String("CartelEspera"))
                QTimer::singleShot(0, this, [this, v = QPointer<QWidget>(w)] {
                    if (v && v->isVisible())
                        Atiende(*v);
                });
        }
        return false;
    }

private:
    void Atiende(QWidget& w)
    {
        QPointer<QWidget> v(&w);
        // The desktop gives a new window the keyboard.
        w.activateWindow();
        if (!QTest::qWaitFor([&] { return !v || QApplication::activeWindow() == &w; }) || !v)
            faltas << QStringLiteral("no se activó ") + Describe(&w);
        const QString quien = Describe(&w);
        vistas << quien;
        if (pasos_.empty() || !quien.contains(pasos_.front().ventana)) {
            faltas << QStringLiteral("ventana inesperada ") + quien
                    + (pasos_.empty() ? QString() : QStringLiteral(" (se esperaba ") + pasos_.front().ventana + u')');
            Cierra(w);
            return;
        }
        Teclas teclas = std::move(pasos_.front().teclas);
        pasos_.pop_front();
        teclas(w);
        // A button's Alt key presses it as a click does, a moment later (on
        // a busy machine a long moment: the wait ends as soon as it closes).
        (void)QTest::qWaitFor([&] { return !v || !v->isVisible(); });
        if (v && v->isVisible()) {
            faltas << QStringLiteral("sus teclas dejaron abierta ") + quien;
            Cierra(*v);
        }
    }
    static void Cierra(QWidget& w)
    {
        if (auto* d = qobject_cast<QDialog*>(&w))
            d->reject();
        else
            w.hide();
    }

    struct Paso {
        QString ventana;
        Teclas teclas;
    };
    std::deque<Paso> pasos_;
};

class Jornada : public cuentatest::CuentaFixture {
protected:
    // The day is today's, as a demo made today: the cash opening proposes
    // it and every window dates by it.
    bool DemoDeHoy() const override { return true; }

    // The demo station (its fiscal and kitchen printers) and the cash
    // opening as the operator accepts it: Enter on the proposed date, Enter
    // on ">>".
    void AbreCaja(Operario& o)
    {
        Cfg("TRUF_PideDatosMesas", "NO");
        ASSERT_TRUE(stationfiles::EscribeArchivosDemo(datos.path(), platform::lib::Estacion::EquipoUsuario()));
        o.Luego("FrmAperturaCaja", [&](QWidget&) {
            o.Tecla(Qt::Key_Return);
            o.Tecla(Qt::Key_Return);
        });
        ASSERT_TRUE(cash::AbreCaja()) << o.faltas.join('\n').toStdString();
    }
    // The pending voucher of the account on the tab.
    static QString Pendiente(FrmCrtolHotel& w)
    {
        return "9999" + w.txtfields().Texto("COMANDA").trimmed().rightJustified(8, '0') + "X";
    }
};

TEST_P(Jornada, UnDiaPorTeclado)
{
    platform::ui::OperadorQt pantalla(QStringLiteral("Recepción"));
    platform::ui::OperadorInstalado enPantalla(pantalla);
    Operario o;
    AbreCaja(o);
    if (HasFatalFailure())
        return;
    // The opening proposed today, the day the demo was dated on.
    EXPECT_EQ(startup::ctx().gFechaOperativa, diaDemo.toString("dd/MM/yyyy"));

    bool terminado = false;
    ventana.reset(controlwindow::CreaVentanaControl([&terminado](FrmCrtolHotel& w) {
        w.FinPrograma = [&terminado] { terminado = true; };
        InstalaSubsistemas(w);
    }));
    FrmCrtolHotel& w = *ventana;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    // The reservation window, its room and dates proposed: a known guest's
    // document, Enter through the boxes it fills to the room's persons (1),
    // F10 and "No" to the coupon.
    auto huesped = [&](const char* documento) {
        o.Escribe(QString::fromLatin1(documento));
        for (int i = 0; i < 11; ++i)
            o.Tecla(Qt::Key_Return);
        o.Escribe("1");
        o.Tecla(Qt::Key_Return);
        o.Tecla(Qt::Key_F10);
    };

    // Enter in the date loads the board; Enter on its first room, a free
    // one, opens the walk-in window, which its save closes.
    o.Luego("frmHotelReservas", [&](QWidget&) { huesped("20111222"); });
    // The guest's demo reservation (its stay from today at 10:01 to four
    // days later) would be listed to the operator while the clock is
    // outside it: it starts a minute before the server's clock here, so the
    // clock is inside it at any hour the test runs, and nothing is listed.
    {
        const QString desde = adodb::IsoDateLiteral(ModGlobal::FechaServidor().addSecs(-60));
        Ejecuta("UPDATE H_RESERVAS SET FechaHoraDesde = " + desde + " WHERE NroDocumento = '20111222' AND "
                "FechaHoraDesde > " + desde);
    }
    EXPECT_EQ(rooms::Reservas::verificaReservasHuesped(QStringLiteral("20111222")), QString());
    o.Luego("cupon", [&](QWidget&) { o.Tecla(Qt::Key_N, Qt::AltModifier); });
    o.Tecla(Qt::Key_Return);
    o.Tecla(Qt::Key_Return);
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << o.faltas.join('\n').toStdString();
    const QString reserva1 = w.txtfields().Texto("IdReserva");

    // Enter on each value a line proposes, one Enter each, reaches the next
    // line: a new stay's lodging line waits for its nights and price; a
    // typed code for its quantity and price.
    auto hastaLaLineaSiguiente = [&](const char* que) {
        auto& g = *account::TabCuentaDe(w)->grilla;
        const int fila = g.Row();
        int enter = 0;
        while (g.Row() == fila && enter < 3) {
            o.Tecla(Qt::Key_Return);
            ++enter;
        }
        EXPECT_EQ(g.Row(), fila + 1) << que;
        EXPECT_LE(enter, 2) << que;
    };
    auto linea = [&](const char* codigo) {
        o.Escribe(QString::fromLatin1(codigo));
        o.Tecla(Qt::Key_Return);
        hastaLaLineaSiguiente(codigo);
    };
    EXPECT_EQ(account::TabCuentaDe(w)->grilla->TextMatrix(account::TabCuentaDe(w)->grilla->Row(), vouchers::ColArt::Codigo), "HAB_1");
    hastaLaLineaSiguiente("HAB_1");
    linea("BAR001");
    linea("BAR002");

    // F8: the totals of the close, F2; the charge follows at once, its
    // payment proposed in cash, F2.
    const QString pendiente1 = Pendiente(w);
    o.Luego("FrmMvVentasTotales", [&](QWidget&) { o.Tecla(Qt::Key_F2); });
    o.Luego("FrmMvVentasTotales", [&](QWidget&) { o.Tecla(Qt::Key_F2); });
    o.Tecla(Qt::Key_F8);
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabCuadro) << o.faltas.join('\n').toStdString();

    // Room 105, occupied, is the fifth on the board: its account opens on
    // an empty line under its stored ones.
    o.Tecla(Qt::Key_Home);
    for (int i = 0; i < 4; ++i)
        o.Tecla(Qt::Key_Right);
    o.Tecla(Qt::Key_Return);
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << o.faltas.join('\n').toStdString();
    EXPECT_EQ(w.txtfields().Texto("Mesa").trimmed(), "105");  // the room by the number on its door
    linea("BAR003");
    linea("BAR004");
    const QString pendiente5 = Pendiente(w);

    // F8, F2; in the payment grid the card's code over the proposed cash,
    // the instalment plan (one, the amount it proposes), the card's data
    // with Enter on each box; F2.
    o.Luego("FrmMvVentasTotales", [&](QWidget&) { o.Tecla(Qt::Key_F2); });
    o.Luego("FrmMvVentasTotales", [&](QWidget&) {
        o.Escribe("VI");
        o.Tecla(Qt::Key_Return);
        // Enter on the amount the plan left in the row asks the card's data.
        o.Tecla(Qt::Key_Return);
        o.Tecla(Qt::Key_F2);
    });
    o.Luego("FrmCuotas", [&](QWidget&) {
        o.Escribe("1");
        o.Tecla(Qt::Key_Return);
        o.Tecla(Qt::Key_Return);
    });
    o.Luego("FrmDatosTarjeta", [&](QWidget&) {
        for (const char* valor : {"12345678", "77", "1", "5544", ""}) {
            o.Escribe(QString::fromLatin1(valor));
            o.Tecla(Qt::Key_Return);
        }
    });
    o.Tecla(Qt::Key_F8);
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabCuadro) << o.faltas.join('\n').toStdString();

    // The reservations tab from the board's "Reservas" (Alt+R), its grid
    // filled by "Buscar" (Alt+B): room 102 tomorrow, "Reservar" (Alt+R), a
    // guest by her document, Enter through her boxes to the room's persons,
    // F10, no coupon; Esc closes the window.
    // (A button's Alt key presses it a moment later, as a click shows.)
    o.Tecla(Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.SSTab1()->currentIndex() == controlwindow::TabReservas; }))
        << o.faltas.join('\n').toStdString();
    auto* reservas = w.findChild<rooms::VistaReservas*>();
    ASSERT_NE(reservas, nullptr);
    platform::ui::Grilla& dias = *reservas->MSFlexGrid3->grilla();
    o.Tecla(Qt::Key_B, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dias.Rows() > 3; }));
    EXPECT_EQ(o.Foco(), reservas->MSFlexGrid3);
    o.Tecla(Qt::Key_Home, Qt::ControlModifier);
    o.Tecla(Qt::Key_Down);
    o.Tecla(Qt::Key_Right);
    o.Tecla(Qt::Key_Right);
    // The grid's days start on the day the tab shows first.
    const QDate primerDia = QDate::fromString(reservas->FhOcx1->Fh_Desde, "dd/MM/yyyy");
    ASSERT_TRUE(primerDia.isValid()) << reservas->FhOcx1->Fh_Desde.toStdString();
    const QString manana = primerDia.addDays(1).toString("dd/MM/yyyy");
    EXPECT_EQ(dias.TextMatrix(dias.Row(), 0), "2 - 102");
    EXPECT_TRUE(dias.TextMatrix(0, dias.Col()).endsWith(manana)) << dias.TextMatrix(0, dias.Col()).toStdString();
    o.Luego("frmHotelReservas", [&](QWidget&) {
        huesped("33777888");
        o.Tecla(Qt::Key_Escape);
    });
    o.Luego("cupon", [&](QWidget&) { o.Tecla(Qt::Key_N, Qt::AltModifier); });
    o.Tecla(Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return o.Pendientes() == 0 && !QApplication::activeModalWidget(); }));
    const QString nueva = Fila("SELECT MAX(IDRESERVA) FROM H_RESERVAS WHERE NRODOCUMENTO = '33777888'");
    const QString pasado = primerDia.addDays(2).toString("dd/MM/yyyy");
    EXPECT_EQ(Fila("SELECT ESTADO, FECHAHORADESDE, FECHAHORAHASTA FROM H_RESERVAS WHERE IDRESERVA = " + nueva),
              "PR|" + manana + " 10:01:00|" + pasado + " 10:00:00");
    EXPECT_EQ(Fila("SELECT IDHABITACION, CANTIDAD FROM H_RESERVAS_DET WHERE IDRESERVA = " + nueva), "2|1");

    // Back on the grid, "Buscar" again shows it; "Cancelar Reserva"
    // (Alt+C) on its day asks, Alt+S, and says it is done (Enter).
    o.Tecla(Qt::Key_B, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dias.TextMatrix(2, 2) == "Reservada"; }));
    EXPECT_EQ(o.Foco(), reservas->MSFlexGrid3);
    o.Tecla(Qt::Key_Home, Qt::ControlModifier);
    o.Tecla(Qt::Key_Down);
    o.Tecla(Qt::Key_Right);
    o.Tecla(Qt::Key_Right);
    o.Luego("cancelar la reserva de la habitacion 102 del " + manana, [&](QWidget&) { o.Tecla(Qt::Key_S, Qt::AltModifier); });
    o.Luego("Reserva cancelada correctamente", [&](QWidget&) { o.Tecla(Qt::Key_Return); });
    o.Tecla(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return o.Pendientes() == 0 && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(Fila("SELECT ESTADO FROM H_RESERVAS WHERE IDRESERVA = " + nueva), "CA");


    // Each account became a ticket with its lines, paid in full by one
    // receipt whose entry takes the money into cash (101) or the card's
    // account (105); both rooms wait for their cleaning.
    const struct {
        const char* habitacion;
        QString pendiente;
        const char* lineas;
        const char* cobro;
    } cuentas[] = {
        {"   1", pendiente1, "HAB_1\nBAR001\nBAR002", "111010001"},
        {"   5", pendiente5, "HAB_2\nBAR001\nBAR003\nBAR004", "111040001"},
    };
    for (const auto& c : cuentas) {
        SCOPED_TRACE(c.habitacion);
        const QString ticket = Fila("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'TK' AND TCORIGEN = 'PE' AND COMPROBANTEORIGEN = '"
                                    + c.pendiente + "'");
        ASSERT_EQ(ticket.size(), 13) << ticket.toStdString();
        EXPECT_EQ(Fila("SELECT IDARTICULO FROM V_MV_CPTEINSUMOS WHERE TC = 'TK' AND IDCOMPROBANTE = '" + ticket + "' ORDER BY ID"),
                  c.lineas);
        const QString recibo = Fila("SELECT TC, IDCOMPROBANTE FROM MV_APLICACION WHERE TCO_ORIGEN = 'TK' AND IDCOMPROBANTE_ORIGEN = '"
                                    + ticket + "'");
        ASSERT_EQ(recibo.section('|', 0, 0), "CBCT");
        const QString id = recibo.section('|', 1, 1);
        const auto importe = [&](const QString& sql) { return FuncionesGenerales::TextoAImporte(Fila(sql)); };
        const auto total = importe("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'TK' AND IDCOMPROBANTE = '" + ticket + "'");
        EXPECT_FALSE(total.EsCero());
        EXPECT_EQ(importe("SELECT IMPORTE FROM MV_APLICACION WHERE TCO_ORIGEN = 'TK' AND IDCOMPROBANTE_ORIGEN = '" + ticket + "'"),
                  total);
        const QString asiento = " FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL = '" + id.left(4) + "' AND NUMERO = '"
            + id.mid(4, 8) + "' AND CUENTA = '" + c.cobro + "'";
        EXPECT_EQ(Fila("SELECT IDCAJAS" + asiento), "1");
        EXPECT_EQ(importe("SELECT IMPORTE" + asiento), total);
        EXPECT_EQ(Fila("SELECT IDESTADO FROM H_MA_HABITACIONES WHERE IDHABITACION = '" + QString(c.habitacion) + "'"), "OPLI");
        EXPECT_EQ(Fila("SELECT COUNT(*) FROM H_MV_HABITACION WHERE IDHABITACION = '" + QString(c.habitacion) + "'"), "0");
    }
    EXPECT_EQ(Fila("SELECT ESTADO FROM H_RESERVAS WHERE IDRESERVA = " + reserva1), "CE");

    // "Salir" (Alt+L) ends the program without a question: nothing is left
    // unpaid.
    o.Tecla(Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return terminado; }));

    EXPECT_TRUE(o.faltas.isEmpty()) << o.faltas.join('\n').toStdString();
    EXPECT_EQ(o.Pendientes(), 0) << o.vistas.join('\n').toStdString();
}

// A charge split between cash and a card, typed as the operator does: the
// card line asks for its card data when its amount is entered, and F2 asks
// again for a line still without them, keeping the payment window open
// until they are there. A charge that fails after the window closed leaves
// the account to F9, which charges it at once, its receipt dated on the
// day the account was sold.
TEST_P(Jornada, UnCobroFallidoNoDejaLaHabitacion)
{
    platform::ui::OperadorQt pantalla(QStringLiteral("Recepción"));
    platform::ui::OperadorInstalado enPantalla(pantalla);
    Operario o;
    AbreCaja(o);
    if (HasFatalFailure())
        return;
    ventana.reset(controlwindow::CreaVentanaControl([](FrmCrtolHotel& w) { InstalaSubsistemas(w); }));
    FrmCrtolHotel& w = *ventana;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_TRUE(w.Control<QCheckBox>("ChkCerraryCobrar")->isChecked());

    // Room 105 from the board; its receipt cannot be written while the
    // retention accounts are missing.
    o.Tecla(Qt::Key_Return);
    o.Tecla(Qt::Key_Home);
    for (int i = 0; i < 4; ++i)
        o.Tecla(Qt::Key_Right);
    o.Tecla(Qt::Key_Return);
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << o.faltas.join('\n').toStdString();
    const QString reserva = w.txtfields().Texto("IdReserva");
    const QString cuentasIva = Fila("SELECT CB_RETIVA, CFI_RETPERC FROM TA_CUENTASIVA");
    Ejecuta("UPDATE TA_CUENTASIVA SET CB_RETIVA = NULL, CFI_RETPERC = NULL");

    // F8, F2; then cash 1000 and the rest by Visa in 3 instalments. Enter on
    // the card's amount asks its data: left empty (Esc). F2 asks them again
    // (Esc again), refuses and keeps the window; the third time they are
    // given.
    int sinDatos = 0;
    bool abiertaTrasRechazo = false;
    o.Luego("FrmMvVentasTotales", [&](QWidget&) { o.Tecla(Qt::Key_F2); });
    o.Luego("FrmMvVentasTotales", [&](QWidget& v) {
        auto& t = static_cast<payments::FrmMvVentasTotales&>(v).Logica();
        o.Tecla(Qt::Key_Return);
        o.Escribe("1000");
        o.Tecla(Qt::Key_Return);
        o.Escribe("VI");
        o.Tecla(Qt::Key_Return);
        o.Tecla(Qt::Key_Return);
        EXPECT_EQ(sinDatos, 1);
        o.Tecla(Qt::Key_F2);
        abiertaTrasRechazo = v.isVisible() && !t.pAcepto;
        EXPECT_EQ(t.MSFlexGrid2().TextMatrix(2, payments::ColPago::Cuenta), "VI");
        EXPECT_EQ(t.MSFlexGrid2().TextMatrix(1, payments::ColPago::Importe), "1000,00");
        o.Tecla(Qt::Key_F2);
    });
    o.Luego("FrmCuotas", [&](QWidget&) {
        o.Escribe("3");
        o.Tecla(Qt::Key_Return);
        o.Tecla(Qt::Key_Return);
    });
    for (int i = 0; i < 2; ++i)
        o.Luego("FrmDatosTarjeta", [&](QWidget&) {
            ++sinDatos;
            o.Tecla(Qt::Key_Escape);
        });
    o.Luego("Los Campos Nº de Socio, Nº de Cupón, Cantidad de Cuotas y Autorización son Obligatorios",
            [&](QWidget&) { o.Tecla(Qt::Key_Return); });
    o.Luego("FrmDatosTarjeta", [&](QWidget&) {
        for (const char* valor : {"12345678", "77", "3", "5544", ""}) {
            o.Escribe(QString::fromLatin1(valor));
            o.Tecla(Qt::Key_Return);
        }
    });
    o.Luego("No se ha informado la Cuenta Retenciones Percepciones", [&](QWidget&) { o.Tecla(Qt::Key_Return); });
    o.Tecla(Qt::Key_F8);
    EXPECT_TRUE(QTest::qWaitFor([&] { return o.Pendientes() == 0 && !QApplication::activeModalWidget(); }))
        << o.vistas.join('\n').toStdString();
    EXPECT_TRUE(abiertaTrasRechazo);
    const QString donde = " FROM H_MV_HABITACION WHERE IDHABITACION = '   5' AND IDRESERVA = " + reserva;
    ASSERT_EQ(Fila("SELECT ESTADO, COBRADO" + donde), "C|0");  // closed, waiting for its charge
    const QString ticket = Fila("SELECT IDCOMPROBANTEG" + donde);

    // The account was sold the day before; the accounts are mended; F9 on
    // the account tab, the room from the list, its payment proposed in
    // cash, F2.
    const QString ayer = diaDemo.addDays(-1).toString("dd/MM/yyyy");
    Ejecuta("UPDATE H_MV_HABITACION SET FHOPERATIVA = " + platform::lib::FuncionesGenerales::FechaSQL(diaDemo.addDays(-1))
            + " WHERE IDHABITACION = '   5' AND IDRESERVA = " + reserva);
    Ejecuta("UPDATE TA_CUENTASIVA SET CB_RETIVA = '" + cuentasIva.section('|', 0, 0) + "', CFI_RETPERC = '"
            + cuentasIva.section('|', 1, 1) + "'");
    w.HabilitaCuenta(true);
    ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabHabitacion));
    o.Luego("Elija la habitación", [&](QWidget&) {
        o.Tecla(Qt::Key_Down);
        o.Tecla(Qt::Key_Return);
    });
    o.Luego("FrmMvVentasTotales", [&](QWidget&) { o.Tecla(Qt::Key_F2); });
    o.Tecla(Qt::Key_F9);
    EXPECT_TRUE(QTest::qWaitFor([&] { return o.Pendientes() == 0 && !QApplication::activeModalWidget(); }))
        << o.vistas.join('\n').toStdString();
    EXPECT_EQ(Fila("SELECT COUNT(*)" + donde), "0");  // charged
    const QString recibo = Fila("SELECT TC, IDCOMPROBANTE FROM MV_APLICACION WHERE TCO_ORIGEN = 'TK' AND IDCOMPROBANTE_ORIGEN = '"
                                + ticket + "'");
    ASSERT_EQ(recibo.section('|', 0, 0), "CBCT") << recibo.toStdString();
    const QString id = recibo.section('|', 1, 1);
    EXPECT_EQ(Fila("SELECT FECHA FROM V_MV_CPTE WHERE TC = 'CBCT' AND IDCOMPROBANTE = '" + id + "'"), ayer);
    EXPECT_EQ(Fila("SELECT DISTINCT FECHA FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL = '" + id.left(4)
                   + "' AND NUMERO = '" + id.mid(4, 8) + "'"),
              ayer);
    // The station goes on working on its own date.
    EXPECT_EQ(w.txtfields().Texto("FHOPERATIVA"), diaDemo.toString("dd/MM/yyyy"));
    EXPECT_TRUE(o.faltas.isEmpty()) << o.faltas.join('\n').toStdString();
}

// A pro-forma on a station with a fiscal printer, by keyboard: the account
// tab proposes a ticket; Ctrl+C with the keyboard on the lines chooses the
// pro-forma, and F8 issues the pro-forma (not a ticket): its document goes
// by mail (a PDF, to a loopback SMTP server) and its charge pays it by its
// receipt. Converted from the control page into an invoice, the sale is
// one voucher, charged once.
TEST_P(Jornada, UnaProformaPorTeclado)
{
    platform::ui::OperadorQt pantalla(QStringLiteral("Recepción"));
    platform::ui::OperadorInstalado enPantalla(pantalla);
    Operario o;
    AbreCaja(o);
    if (HasFatalFailure())
        return;
    // The report forms in the program's folder; the mail goes to the loopback server.
    QTemporaryDir programa;
    platform::lib::Estacion::EstableceCarpetaPrograma(programa.path());
    const auto sinCarpeta = qScopeGuard([] { platform::lib::Estacion::EstableceCarpetaPrograma(QString()); });
    for (const QString& f : QDir(RECEPCION_FORMULARIOS).entryList({"*.rpt"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(QString(RECEPCION_FORMULARIOS) + '/' + f, programa.path() + '/' + f));
    testsupport::ServidorSmtpPrueba correo;
    Cfg("email_server", "OTRO");
    Cfg("eMail_OtroServer", "127.0.0.1");
    Cfg("email_puerto", QString::number(correo.Puerto()));

    ventana.reset(controlwindow::CreaVentanaControl([](FrmCrtolHotel& w) { InstalaSubsistemas(w); }));
    FrmCrtolHotel& w = *ventana;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    // Room 105 from the board: the station's first voucher type, a ticket.
    o.Tecla(Qt::Key_Return);
    o.Tecla(Qt::Key_Home);
    for (int i = 0; i < 4; ++i)
        o.Tecla(Qt::Key_Right);
    o.Tecla(Qt::Key_Return);
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << o.faltas.join('\n').toStdString();
    QComboBox* tipos = account::TabCuentaDe(w)->tipo;
    const auto tipo = [&] { return controlwindow::CodigoTipoComprobante(tipos->currentText()); };
    EXPECT_EQ(tipo(), "TK");
    EXPECT_EQ(o.Foco(), account::TabCuentaDe(w)->vista);
    // Ctrl+C as the desktop may hand it to the grid: a plain key press that
    // no shortcut took first.
    QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    QCoreApplication::sendEvent(o.Foco(), &ctrlC);
    EXPECT_EQ(tipo(), "FP");
    tipos->setCurrentIndex(0);
    o.Tecla(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(tipo(), "FP");
    const QString pendiente = Pendiente(w);

    // F8: the totals, F2; the pro-forma's mail, F2; the charge in cash, F2.
    o.Luego("FrmMvVentasTotales", [&](QWidget&) { o.Tecla(Qt::Key_F2); });
    o.Luego("FrmEnviar", [&](QWidget&) { o.Tecla(Qt::Key_F2); });
    o.Luego("Mensaje enviado", [&](QWidget&) { o.Tecla(Qt::Key_Return); });
    o.Luego("FrmMvVentasTotales", [&](QWidget&) { o.Tecla(Qt::Key_F2); });
    o.Tecla(Qt::Key_F8);
    EXPECT_TRUE(QTest::qWaitFor([&] { return o.Pendientes() == 0 && !QApplication::activeModalWidget(); }))
        << o.vistas.join('\n').toStdString();
    EXPECT_TRUE(o.faltas.isEmpty()) << o.faltas.join('\n').toStdString();

    const QString fp = Fila("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'FP' AND TCORIGEN = 'PE' AND COMPROBANTEORIGEN = '"
                            + pendiente + "'");
    ASSERT_EQ(fp.size(), 13) << fp.toStdString();
    EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC IN ('TK', 'TKFC') AND COMPROBANTEORIGEN = '" + pendiente + "'"), "0");
    // Its document went by mail.
    ASSERT_EQ(correo.Mensajes().size(), 1);
    EXPECT_TRUE(correo.Mensajes().first().contains(".PDF")) << correo.Mensajes().first().left(2000).toStdString();
    EXPECT_TRUE(correo.Mensajes().first().contains(fp.toLatin1()));
    // Its receipt paid all of it.
    const QString recibo = Fila("SELECT TC, IDCOMPROBANTE FROM MV_APLICACION WHERE TCO_ORIGEN = 'FP' AND IDCOMPROBANTE_ORIGEN = '"
                                + fp + "'");
    EXPECT_EQ(recibo.section('|', 0, 0), "CBFP") << recibo.toStdString();
    const QString total = Fila("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'");
    EXPECT_EQ(FuncionesGenerales::TextoAImporte(Fila("SELECT IMPORTE FROM MV_APLICACION WHERE TCO_ORIGEN = 'FP'")),
              FuncionesGenerales::TextoAImporte(total));
    const QString cobros = "SELECT COUNT(*) FROM V_MV_CPTE WHERE TC IN ('CBCT', 'CBFP')";
    const QString cobrosAntes = Fila(cobros);

    // Its conversion link on the control page into the station's ticket:
    // the close's totals, F2; the charge finds nothing open.
    o.Luego("FrmMvVentasTotales", [&](QWidget&) { o.Tecla(Qt::Key_F2); });
    static_cast<platform::ui::VistaPagina*>(w.Panel(controlwindow::TabControl))->Pulsa("ACCIONTK_FP_CpteOrigen_" + fp);
    EXPECT_TRUE(QTest::qWaitFor([&] { return o.Pendientes() == 0 && !QApplication::activeModalWidget(); }))
        << o.vistas.join('\n').toStdString();
    const QString venta = Fila("SELECT TC, IDCOMPROBANTE FROM V_MV_CPTE WHERE TC IN ('TK', 'TKFC', 'FC') AND TCORIGEN = "
                               "'PE' AND COMPROBANTEORIGEN = '" + pendiente + "' AND (ANULADA IS NULL OR ANULADA = 0)");
    ASSERT_EQ(venta.count('\n'), 0) << venta.toStdString();  // one sale
    ASSERT_EQ(venta.section('|', 1).size(), 13) << venta.toStdString();
    EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'"), "0");
    // Charged once: the pro-forma's receipt pays the sale, and no other was made.
    EXPECT_EQ(Fila(cobros), cobrosAntes);
    EXPECT_EQ(Fila("SELECT TC, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN FROM MV_APLICACION WHERE IDCOMPROBANTE = '"
                   + recibo.section('|', 1, 1) + "'"),
              "CBFP|" + venta);
    EXPECT_TRUE(o.faltas.isEmpty()) << o.faltas.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motores, Jornada, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
