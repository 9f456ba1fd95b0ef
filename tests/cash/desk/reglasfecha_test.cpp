// The operating date: its proposal and the rules that refuse or warn.
#include "apertura_fixture.h"

#include <QThread>

using cash::AperturaCaja;
using cashtest::AperturaFixture;
using namespace platform::ui;

namespace {

struct CasoRegla {
    const char* nombre;
    const char* cierreVentas;    // nullptr: the key is missing
    bool cerrada;                // 2024-05-11 is closed by PEDRO
    bool cerradaSinUsuario;      // 2024-05-11 is closed, with no user recorded
    const char* tecleada;
    bool pasa;
    const char* mensaje;         // part of the one message shown, nullptr: none
    const char* titulo;
};

const CasoRegla kReglas[] = {
    {"CierreVentasIgual", "10/05/2024", false, false, "10/05/2024", false,
     "debe ser mayor al cierre de ventas: 10/05/2024", "Aviso al Usuario"},
    {"CierreVentasAnterior", "10/05/2024", false, false, "09/05/2024", false, "cierre de ventas", "Aviso al Usuario"},
    {"CierreVentasPosterior", "10/05/2024", false, false, "11/05/2024", true, nullptr, nullptr},
    {"CierreVentasFaltante", nullptr, false, false, "01/01/2020", true, nullptr, nullptr},
    {"CierreVentasNoEsFecha", "pendiente", false, false, "01/01/2020", true, nullptr, nullptr},
    {"CierreVentasVacio", "", false, false, "01/01/2020", true, nullptr, nullptr},
    {"FechaCerrada", nullptr, true, false, "11/05/2024", false,
     "La fecha operativa ingresada se encuentra cerrada!!!\n\nDatos de Cierre:\nUsuario: PEDRO\nFecha: 11/05/2024 21:30:00",
     "Atención"},
    {"FechaCerradaSinUsuario", nullptr, false, true, "11/05/2024", false, "Usuario: \nFecha:", "Atención"},
    {"DiaSiguienteAlCerrado", nullptr, true, false, "12/05/2024", true, nullptr, nullptr},
    {"CierreVentasAntesQueCerrada", "11/05/2024", true, false, "11/05/2024", false, "cierre de ventas", "Aviso al Usuario"},
    {"NoEsFecha", nullptr, false, false, "31/02/2024", false, "La Fecha Ingresada no es válida!!!", "Aviso al operador..."},
};

}  // namespace

class ReglaFecha : public AperturaFixture {};

// A table of date rules, run through the date box's check.

TEST_P(ReglaFecha, TablaDeReglas)
{
    for (const CasoRegla& caso : kReglas) {
        SCOPED_TRACE(caso.nombre);
        Ejecuta("DELETE FROM V_MV_COMANDACAB");
        if (caso.cierreVentas)
            Cfg("CIERREVENTAS", caso.cierreVentas);
        else
            SinCfg("CIERREVENTAS");
        if (caso.cerrada)
            Cerrada(QDate(2024, 5, 11), "PEDRO", Ahora().toString("yyyy-MM-dd") + " 00:00:00");
        if (caso.cerradaSinUsuario)
            Cerrada(QDate(2024, 5, 11), QString(), Ahora().toString("yyyy-MM-dd") + " 00:00:00");
        if (caso.cerrada) {
            // The closing time shown is the row's own.
            Ejecuta("UPDATE V_MV_COMANDACAB SET FECHAHORA = '2024-05-11 21:30:00' WHERE USUARIO = 'PEDRO'");
            // A later closing keeps the 24-hour warning quiet.
            Ejecuta("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, FECHAHORA) VALUES ('2001-01-01 00:00:00', 0, "
                    + Lit(Ahora()) + ")");
        }
        const int antes = static_cast<int>(op.Preguntas().size());
        if (caso.mensaje)
            op.Responde(vbOK, QString::fromUtf8(caso.mensaje));
        AperturaCaja apertura;
        EXPECT_EQ(apertura.CampoValida(QString::fromUtf8(caso.tecleada)), caso.pasa) << Mensajes().toStdString();
        EXPECT_EQ(apertura.ErrorCampo, !caso.pasa);
        ASSERT_EQ(static_cast<int>(op.Preguntas().size()) - antes, caso.mensaje ? 1 : 0) << Mensajes().toStdString();
        if (caso.titulo) {
            EXPECT_EQ(op.Preguntas().last().titulo, QString::fromUtf8(caso.titulo));
        }
    }
}

TEST_P(ReglaFecha, AvisoDeVeinticuatroHoras)
{
    // The check reads the clock again: an hour that turns during the test
    // would count one boundary more, so the test starts after the turn.
    QDateTime ahora = Ahora();
    if (ahora.time().minute() == 59 && ahora.time().second() >= 50) {
        QThread::msleep(static_cast<unsigned long>(ahora.msecsTo(QDateTime(ahora.date(), QTime(ahora.time().hour(), 59, 59)))) + 1500);
        ahora = Ahora();
    }
    const QDateTime hora(ahora.date(), QTime(ahora.time().hour(), 0));
    AperturaCaja apertura;

    // No closing recorded: no warning.
    EXPECT_TRUE(apertura.ValidaFhOperativa(ahora.date()));
    EXPECT_TRUE(op.Preguntas().isEmpty());

    // Exactly 24 hour boundaries: no warning (late in the hour it still is 24).
    Ejecuta("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, USUARIO, FECHAHORA) VALUES ('2001-01-01 00:00:00', 1, 'X', "
            + Lit(hora.addSecs(-24 * 3600 + 59 * 60)) + ")");
    EXPECT_TRUE(apertura.ValidaFhOperativa(ahora.date()));
    EXPECT_TRUE(op.Preguntas().isEmpty()) << Mensajes().toStdString();

    // 25 boundaries: the warning, and the date still passes.
    Ejecuta("UPDATE V_MV_COMANDACAB SET FECHAHORA = " + Lit(hora.addSecs(-24 * 3600 - 1)));
    op.Responde(vbOK, " El ultimo cierre de caja se realizo hace mas de 24 horas,  se recomienda realizar el cierre de "
                      "caja \n\n Ultimo cierre: "
                          + hora.addSecs(-24 * 3600 - 1).toString("dd/MM/yyyy HH:mm:ss") + "\n Dato Actual: ");
    EXPECT_TRUE(apertura.ValidaFhOperativa(ahora.date()));
    EXPECT_FALSE(apertura.ErrorCampo);
    ASSERT_EQ(op.Preguntas().size(), 1);
    EXPECT_EQ(op.Preguntas()[0].titulo, "AVISO AL OPERADOR");
    EXPECT_EQ(IconoBotones(op.Preguntas()[0].botones), vbCritical);
}

TEST_P(ReglaFecha, PropuestaSinComprobantesEsLaFechaDelServidorSaltandoCerradas)
{
    const QDate hoy = Ahora().date();
    AperturaCaja apertura;
    EXPECT_EQ(apertura.UltimaFecha(), hoy);
    Cerrada(hoy);
    Cerrada(hoy.addDays(1));
    EXPECT_EQ(apertura.UltimaFecha(), hoy.addDays(2));
    EXPECT_EQ(apertura.UltimaFechaConMov(), hoy);
}

TEST_P(ReglaFecha, PropuestaDesdeElUltimoComprobanteDeVenta)
{
    Comprobante("TK", QDate(2024, 3, 8), 1);
    Comprobante("FC", QDate(2024, 3, 10), 2);
    Comprobante("PE", QDate(2024, 3, 20), 3);   // a pending voucher does not count
    Comprobante("NC", QDate(2024, 3, 21), 4);   // nor a credit note
    Cerrada(QDate(2024, 3, 10));
    Cerrada(QDate(2024, 3, 11));
    // A reopened date stops the stepping.
    Ejecuta("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA) VALUES ('2024-03-12 00:00:00', 0)");
    AperturaCaja apertura;
    EXPECT_EQ(apertura.UltimaFechaConMov(), QDate(2024, 3, 10));
    EXPECT_EQ(apertura.UltimaFecha(), QDate(2024, 3, 12));
}

// The override of a refused date belongs to administrators, judged on the
// working user of the run, and records nothing.
TEST_P(ReglaFecha, AceptacionDeFechaRechazada)
{
    Cfg("CIERREVENTAS", "10/05/2024");
    startup::ctx().gFechaOperativa = "sin cambio";

    // An operator: the rule's message only; the window stays.
    {
        AperturaCaja apertura;
        op.Responde(vbOK, "cierre de ventas");
        EXPECT_FALSE(apertura.Acepta("10/05/2024"));
        EXPECT_FALSE(apertura.Aceptar);
        EXPECT_FALSE(apertura.ErrorCampo);
        EXPECT_EQ(startup::ctx().gFechaOperativa, "sin cambio");
        // The next ">>" with a good date accepts and records the opening.
        EXPECT_TRUE(apertura.Acepta("11/05/2024"));
        EXPECT_EQ(startup::ctx().gFechaOperativa, "11/05/2024");
        EXPECT_EQ(Cuenta("V_MV_COMANDACAB", "FECHA = '2024-05-11 00:00:00'"), 1);
        EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 1);
    }
    Ejecuta("DELETE FROM V_MV_COMANDACAB");
    Ejecuta("DELETE FROM V_MV_CIERRECAJA");

    // The login is an administrator but the working user is not: refused.
    gDB().gUsuario = "JEFE";
    {
        AperturaCaja apertura;
        op.Responde(vbOK, "cierre de ventas");
        EXPECT_FALSE(apertura.Acepta("10/05/2024"));
    }

    // The working user is an administrator: the reminder, accepted, nothing written.
    startup::ctx().gUsuarioLogeado = "JEFE";
    {
        AperturaCaja apertura;
        op.Responde(vbOK, "cierre de ventas")
            .Responde(vbOK, "Recuerde que esta trabajando en una Fecha no habilitada, por tener atributo administrador");
        EXPECT_TRUE(apertura.Acepta("10/05/2024"));
        EXPECT_EQ(op.Preguntas().last().titulo, "Atencion");
        EXPECT_EQ(IconoBotones(op.Preguntas().last().botones), vbInformation);
        EXPECT_EQ(startup::ctx().gFechaOperativa, "10/05/2024");
    }
    EXPECT_EQ(Cuenta("V_MV_COMANDACAB"), 0);
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 0);
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA00"), 0);
}

// A date outside the window of operating dates (FECHAOPERDESDE to
// FECHAOPERHASTA, both days included) is refused on Enter and on ">>", for
// an administrator too: no opening is recorded on a day the close refuses.
TEST_P(ReglaFecha, FechaFueraDelRangoDeFechasOperativas)
{
    Cfg("FECHAOPERDESDE", "2024-01-01 00:00:00");
    Cfg("FECHAOPERHASTA", "2024-12-31 23:59:59");
    const QString rango = QStringLiteral("La Fecha Ingresada no esta dentro del Rango Posible");
    const struct {
        const char* fecha;
        bool dentro;
    } casos[] = {{"31/12/2023", false}, {"01/01/2024", true}, {"31/12/2024", true}, {"01/01/2025", false},
                 {"01/06/2031", false}};
    for (const char* usuario : {"ANA", "JEFE"}) {
        startup::ctx().gUsuarioLogeado = QString::fromLatin1(usuario);
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(usuario) + " " + c.fecha);
            Ejecuta("DELETE FROM V_MV_COMANDACAB");
            Ejecuta("DELETE FROM V_MV_CIERRECAJA00");
            Ejecuta("DELETE FROM V_MV_CIERRECAJA");
            startup::ctx().gFechaOperativa = "sin cambio";
            AperturaCaja apertura;
            const int antes = static_cast<int>(op.Preguntas().size());
            if (!c.dentro)
                op.Responde(vbOK, rango).Responde(vbOK, rango);
            // Enter in the date box.
            EXPECT_EQ(apertura.CampoValida(QString::fromLatin1(c.fecha)), c.dentro) << Mensajes().toStdString();
            EXPECT_EQ(apertura.ErrorCampo, !c.dentro);
            // ">>".
            EXPECT_EQ(apertura.Acepta(QString::fromLatin1(c.fecha)), c.dentro) << Mensajes().toStdString();
            ASSERT_EQ(static_cast<int>(op.Preguntas().size()) - antes, c.dentro ? 0 : 2) << Mensajes().toStdString();
            if (c.dentro) {
                EXPECT_EQ(startup::ctx().gFechaOperativa, QString::fromLatin1(c.fecha));
                EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 1);
                continue;
            }
            EXPECT_EQ(op.Preguntas().last().titulo, "Aviso al operador...");
            EXPECT_EQ(IconoBotones(op.Preguntas().last().botones), vbCritical);
            EXPECT_EQ(startup::ctx().gFechaOperativa, "sin cambio");
            EXPECT_EQ(Cuenta("V_MV_COMANDACAB"), 0);
            EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 0);
            EXPECT_EQ(Cuenta("V_MV_CIERRECAJA00"), 0);
        }
    }

    // Without the last day of the window every date is outside it, after
    // the message that names the missing setting.
    SinCfg("FECHAOPERHASTA");
    AperturaCaja apertura;
    op.Responde(vbOK, "Verifique la configuración FECHA HASTA en Fechas Operativas Posibles").Responde(vbOK, rango);
    EXPECT_FALSE(apertura.Acepta("01/06/2024"));
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 0);
}

TEST_P(ReglaFecha, TextoQueNoEsFechaAlAceptar)
{
    AperturaCaja apertura;
    op.Responde(vbOK, "FECHA INCORRECTA");
    EXPECT_FALSE(apertura.Acepta("1/13/2024"));
    EXPECT_EQ(Cuenta("V_MV_COMANDACAB"), 0);
}

INSTANTIATE_TEST_SUITE_P(Motores, ReglaFecha, ::testing::ValuesIn(testsupport::Engines()));
