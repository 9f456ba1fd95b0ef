// The window "Apertura de Caja" driven headless through the entry's call.
#include "apertura_fixture.h"

#include "cash/desk/apertura.h"
#include "cash/desk/frmaperturacaja.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

using cash::FrmAperturaCaja;
using cashtest::AperturaFixture;
using namespace platform::ui;

class Ventana : public AperturaFixture {
protected:
    // The next modal window is the cash opening; `accion` drives it.
    void Guion(std::function<void(FrmAperturaCaja&)> accion)
    {
        op.Ventana(
            [accion](QObject* w) {
                auto* f = qobject_cast<FrmAperturaCaja*>(w);
                if (!f)
                    return 0;
                f->show();
                QApplication::setActiveWindow(f);
                f->FechaOperativa()->setFocus();
                accion(*f);
                return f->result();
            },
            "FrmAperturaCaja");
    }
};

TEST_P(Ventana, AceptarRegistraLaAperturaDeLaFechaPropuesta)
{
    const QString hoy = Ahora().date().toString("dd/MM/yyyy");
    Guion([&](FrmAperturaCaja& f) {
        EXPECT_EQ(f.windowTitle(), "Apertura de Caja");
        EXPECT_EQ(f.FechaOperativa()->text(), hoy);
        EXPECT_EQ(f.FechaOperativa()->property("DataField").toString(), "FHOPERATIVA");
        EXPECT_EQ(f.findChild<QLabel*>("LblUsuario")->text(), "ANA");
        EXPECT_FALSE(f.findChild<QLabel*>("LblFechaHora")->text().isEmpty());
        EXPECT_FALSE(f.findChild<QGroupBox*>("FrmBillete")->isVisible());
        EXPECT_EQ(f.TxtBilletes(0)->text().toDouble(), 100.0);
        QTest::mouseClick(f.CmdSearch(), Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_TRUE(cash::AbreCaja()) << Mensajes().toStdString();
    EXPECT_EQ(startup::ctx().gFechaOperativa, hoy);
    EXPECT_EQ(Cuenta("V_MV_COMANDACAB"), 1);
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 1);
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA00"), 11);
}

TEST_P(Ventana, LaFechaTecleadaEsLaQueSeRegistra)
{
    Guion([&](FrmAperturaCaja& f) {
        f.FechaOperativa()->clear();
        QTest::keyClicks(f.FechaOperativa(), "03-02-2025");  // "-" becomes "/"
        EXPECT_EQ(f.FechaOperativa()->text(), "03/02/2025");
        QTest::keyClick(f.FechaOperativa(), Qt::Key_Return);
        EXPECT_FALSE(f.FechaOperativa()->hasFocus());
        QTest::mouseClick(f.CmdSearch(), Qt::LeftButton);
    });
    EXPECT_TRUE(cash::AbreCaja()) << Mensajes().toStdString();
    EXPECT_EQ(startup::ctx().gFechaOperativa, "03/02/2025");
    EXPECT_EQ(Cuenta("V_MV_COMANDACAB", "FECHA = '2025-02-03 00:00:00'"), 1);
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA", "FECHAOPERATIVA = '2025-02-03 00:00:00'"), 1);
}

// A register works one date at a time: while its sheet of an earlier date
// is open, a later date is refused with that date named, the box offers the
// open date, and ">>" then goes on with it, writing no second sheet. Another
// register's open sheet stops nothing.
TEST_P(Ventana, UnaFechaAbiertaDeLaCajaNoDejaAbrirOtra)
{
    Ejecuta("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, FECHAOPERATIVA, IDCAJA) VALUES (4, '2025-02-03 00:00:00', '   1')");
    Ejecuta("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, FECHAOPERATIVA, IDCAJA) VALUES (5, '2025-02-01 00:00:00', '   2')");
    Guion([&](FrmAperturaCaja& f) {
        f.FechaOperativa()->clear();
        QTest::keyClicks(f.FechaOperativa(), "04/02/2025");
        QTest::keyClick(f.FechaOperativa(), Qt::Key_Return);
        op.Responde(vbOK, "todavía tiene abierta la fecha operativa 03/02/2025");
        QTest::keyClick(f.CmdSearch(), Qt::Key_Return);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.FechaOperativa()->text(), "03/02/2025");
        EXPECT_TRUE(f.FechaOperativa()->hasFocus());
        EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 2);
        QTest::keyClick(f.FechaOperativa(), Qt::Key_Return);
        QTest::keyClick(f.CmdSearch(), Qt::Key_Return);
    });
    EXPECT_TRUE(cash::AbreCaja()) << Mensajes().toStdString();
    EXPECT_EQ(startup::ctx().gFechaOperativa, "03/02/2025");
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 2);
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA", "IDCAJA = '   1' AND FECHACIERRE IS NULL"), 1);

    // Once that sheet is closed, the next date opens.
    Ejecuta("UPDATE V_MV_CIERRECAJA SET FECHACIERRE = '2025-02-03 22:00:00' WHERE IDCIERRE = 4");
    Guion([&](FrmAperturaCaja& f) {
        f.FechaOperativa()->clear();
        QTest::keyClicks(f.FechaOperativa(), "04/02/2025");
        QTest::keyClick(f.FechaOperativa(), Qt::Key_Return);
        QTest::keyClick(f.CmdSearch(), Qt::Key_Return);
    });
    EXPECT_TRUE(cash::AbreCaja()) << Mensajes().toStdString();
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA", "IDCAJA = '   1' AND FECHAOPERATIVA = '2025-02-04 00:00:00'"), 1);
}

// The date the opening proposes is one it takes: Enter on the box and Enter
// on ">>" accept it. The window of operating dates ends on 17/12/2026. A
// register with its own sheet still open is proposed that sheet's date; one
// without is proposed the first day from its last sale's that is not closed,
// inside the window (a sale after the window's end starts from the window's
// last day). Where no day is left (the window's last day closed, or the open
// sheet outside the window), the opening says so and what to do, and
// proposes nothing.
TEST_P(Ventana, LaFechaPropuestaSeAceptaConEnter)
{
    struct Caso {
        const char* nombre;
        const char* hoja;       // register 1's sheet still open (nullptr: none)
        const char* cerradas;   // days closed, blank-separated
        const char* venta;      // the last sale's day
        const char* propuesta;  // nullptr: none, and `aviso` is told
        const char* aviso;
    };
    const Caso casos[] = {
        {"su hoja abierta", "2026-12-15", "2026-12-17", "2026-12-17", "15/12/2026", nullptr},
        {"un dia cerrado", nullptr, "2026-12-16", "2026-12-16", "17/12/2026", nullptr},
        {"una venta despues del rango", nullptr, "", "2026-12-20", "17/12/2026", nullptr},
        {"el fin del rango", nullptr, "2026-12-16 2026-12-17", "2026-12-16", nullptr,
         "No hay fecha operativa que la caja 1 pueda abrir: del 16/12/2026 al 17/12/2026, último día de las fechas "
         "operativas posibles, todas están cerradas.\nUn administrador debe extender las fechas operativas posibles "
         "(FECHAOPERHASTA"},
        {"su hoja abierta fuera del rango", "2026-12-20", "", "2026-12-17", nullptr,
         "La caja 1 todavía tiene abierta la fecha operativa 20/12/2026, fuera de las fechas operativas posibles "
         "(FECHAOPERDESDE a FECHAOPERHASTA)"},
    };
    Cfg("FECHAOPERDESDE", "2026-12-01 00:00:00");
    Cfg("FECHAOPERHASTA", "2026-12-17 23:59:59");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta("DELETE FROM V_MV_COMANDACAB");
        Ejecuta("DELETE FROM V_MV_CIERRECAJA");
        Ejecuta("DELETE FROM V_MV_CPTE");
        startup::ctx().gFechaOperativa.clear();
        // Closed by another register, a moment ago (no 24-hour warning).
        for (const QString& d : QString::fromLatin1(c.cerradas).split(' ', Qt::SkipEmptyParts))
            Cerrada(QDate::fromString(d, Qt::ISODate), "PEDRO", Ahora().toString("yyyy-MM-dd HH:mm:ss"));
        Comprobante("TK", QDate::fromString(QString::fromLatin1(c.venta), Qt::ISODate));
        if (c.hoja)
            Ejecuta(QString("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, FECHAOPERATIVA, IDCAJA) VALUES (4, '%1 00:00:00', "
                            "'   1')")
                        .arg(c.hoja));
        if (c.aviso)
            op.Responde(vbOK, QString::fromUtf8(c.aviso));
        QString propuesta;
        Guion([&](FrmAperturaCaja& f) {
            propuesta = f.FechaOperativa()->text();
            if (!c.propuesta) {
                QTest::keyClick(f.FechaOperativa(), Qt::Key_Escape);
                return;
            }
            QTest::keyClick(f.FechaOperativa(), Qt::Key_Return);
            ASSERT_TRUE(f.CmdSearch()->hasFocus()) << Mensajes().toStdString();
            QTest::keyClick(f.CmdSearch(), Qt::Key_Return);
            EXPECT_FALSE(f.isVisible());
        });
        EXPECT_EQ(cash::AbreCaja(), c.propuesta != nullptr) << Mensajes().toStdString();
        EXPECT_EQ(propuesta, c.propuesta ? QString::fromLatin1(c.propuesta) : QString());
        EXPECT_EQ(startup::ctx().gFechaOperativa, c.propuesta ? QString::fromLatin1(c.propuesta) : QString());
        // One sheet of register 1, of the day taken; none recorded without it.
        const QString dia = c.propuesta
            ? QDate::fromString(QString::fromLatin1(c.propuesta), "dd/MM/yyyy").toString("yyyy-MM-dd") + " 00:00:00"
            : QString();
        EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), c.hoja || c.propuesta ? 1 : 0);
        if (c.propuesta) {
            EXPECT_EQ(Cuenta("V_MV_CIERRECAJA", "IDCAJA = '   1' AND FECHACIERRE IS NULL AND FECHAOPERATIVA = '" + dia + "'"), 1);
        }
        EXPECT_EQ(op.Pendientes(), 0);
    }

    // Without the window's keys no day is proposed either.
    Ejecuta("DELETE FROM V_MV_CIERRECAJA");
    SinCfg("FECHAOPERDESDE");
    SinCfg("FECHAOPERHASTA");
    op.Responde(vbOK, "Verifique la configuración FECHA DESDE")
        .Responde(vbOK, "Verifique la configuración FECHA HASTA")
        .Responde(vbOK, "No hay fecha operativa que la caja 1 pueda abrir: faltan las fechas operativas posibles.");
    QString propuesta = QStringLiteral("<no se mostro>");
    Guion([&](FrmAperturaCaja& f) {
        propuesta = f.FechaOperativa()->text();
        QTest::keyClick(f.FechaOperativa(), Qt::Key_Escape);
    });
    EXPECT_FALSE(cash::AbreCaja());
    EXPECT_EQ(propuesta, QString());
}

// From the keyboard alone: Enter checks the date and moves to ">>", Enter
// there accepts; Enter on "[ESC] Cancelar" cancels.
TEST_P(Ventana, SoloConElTeclado)
{
    Guion([&](FrmAperturaCaja& f) {
        QTest::keyClick(f.FechaOperativa(), Qt::Key_Return);
        ASSERT_TRUE(f.CmdSearch()->hasFocus());
        QTest::keyClick(f.CmdSearch(), Qt::Key_Return);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_TRUE(cash::AbreCaja()) << Mensajes().toStdString();
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 1);

    Guion([&](FrmAperturaCaja& f) {
        f.CmdCancelar()->setFocus();
        QTest::keyClick(f.CmdCancelar(), Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_FALSE(cash::AbreCaja());
}

TEST_P(Ventana, EnterEnFechaCerradaRetieneElFocoYLaFechaCorregidaSeAcepta)
{
    Cerrada(QDate(2025, 2, 3), "PEDRO", Ahora().toString("yyyy-MM-dd HH:mm:ss"));
    Guion([&](FrmAperturaCaja& f) {
        f.FechaOperativa()->setText("03/02/2025");
        QTest::keyClick(f.FechaOperativa(), Qt::Key_Return);
        EXPECT_TRUE(f.FechaOperativa()->hasFocus());
        f.FechaOperativa()->setText("04/02/2025");
        QTest::mouseClick(f.CmdSearch(), Qt::LeftButton);
    });
    op.Responde(vbOK, "se encuentra cerrada");
    EXPECT_TRUE(cash::AbreCaja()) << Mensajes().toStdString();
    EXPECT_EQ(startup::ctx().gFechaOperativa, "04/02/2025");
}

TEST_P(Ventana, OperadorEnFechaRechazadaSigueEnLaVentana)
{
    Cfg("CIERREVENTAS", "10/05/2025");
    Guion([&](FrmAperturaCaja& f) {
        f.FechaOperativa()->setText("10/05/2025");
        QTest::mouseClick(f.CmdSearch(), Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(f.Aceptar());
        QTest::mouseClick(f.CmdCancelar(), Qt::LeftButton);
    });
    op.Responde(vbOK, "cierre de ventas");
    EXPECT_FALSE(cash::AbreCaja());
    EXPECT_EQ(Cuenta("V_MV_COMANDACAB"), 0);
}

TEST_P(Ventana, CancelarEscYCierreNoAceptan)
{
    Guion([&](FrmAperturaCaja& f) { QTest::mouseClick(f.CmdCancelar(), Qt::LeftButton); });
    EXPECT_FALSE(cash::AbreCaja());
    Guion([&](FrmAperturaCaja& f) { QTest::keyClick(f.FechaOperativa(), Qt::Key_Escape); });
    EXPECT_FALSE(cash::AbreCaja());
    Guion([&](FrmAperturaCaja& f) { f.close(); });
    EXPECT_FALSE(cash::AbreCaja());
    EXPECT_EQ(Cuenta("V_MV_COMANDACAB"), 0);
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 0);
    EXPECT_TRUE(startup::ctx().gFechaOperativa.isEmpty());
}

TEST_P(Ventana, FaltaDeConfiguracionNoMuestraLaVentana)
{
    Cfg("TPV_CAJADESTINO", "1");
    op.Responde(vbOK, "-No podra continuar hasta configurar la caja");
    EXPECT_FALSE(cash::AbreCaja());

    Cfg("TPV_CAJADESTINO", "2");
    Cfg("TPV_CUENTADIF", " ");
    SinCfg("CompraCuentaRedondeo");
    op.Responde(vbOK, "diferencias de Balanceo").Responde(vbOK, "-No podra continuar hasta configurar la cuenta");
    EXPECT_FALSE(cash::AbreCaja());
    for (const auto& p : op.Preguntas())
        EXPECT_EQ(p.tipo, "MsgBox");
}

TEST_P(Ventana, ContadoresOcultosTotalizan)
{
    cash::AperturaCaja logica;
    ASSERT_TRUE(logica.Carga());
    FrmAperturaCaja f(logica);
    f.TxtCantidad(0)->setText("2");
    f.TxtCantidad(2)->setText("1");
    EXPECT_EQ(logica.Totaliza(), platform::lib::Importe(220));
    EXPECT_EQ(f.TxtTotal()->text(), logica.TextoTotal);
    EXPECT_FALSE(f.TxtBilletes(0)->isEnabled());
}

// After a self-restart with no day of its own, the day the window would
// propose is taken without the window and recorded as its acceptance
// records it.
TEST_P(Ventana, TrasUnReinicioLaFechaSinVentana)
{
    Comprobante("FP", QDate(2024, 9, 9));
    Cerrada(QDate(2024, 9, 9));
    ASSERT_TRUE(cash::ReanudaCaja(QString())) << Mensajes().toStdString();
    EXPECT_EQ(startup::ctx().gFechaOperativa, "10/09/2024");
    EXPECT_TRUE(op.Preguntas().isEmpty()) << Mensajes().toStdString();
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA", "IDCAJA = '   1' AND FECHAOPERATIVA = '2024-09-10 00:00:00'"), 1);
    EXPECT_EQ(Cuenta("TA_MONEDAS_BILLETE"), 0);  // no settings check ran
}

INSTANTIATE_TEST_SUITE_P(Motores, Ventana, ::testing::ValuesIn(testsupport::Engines()));
