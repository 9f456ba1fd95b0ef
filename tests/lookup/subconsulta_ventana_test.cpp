// The text search and the payment-method lookup through the driver's
// window, on the demo hotel.
#include "cons3_fixture.h"

#include "lookup/frmcons3.h"
#include "lookup/frmcons3lista.h"
#include "lookup/mediospago.h"
#include "lookup/subconsulta.h"

#include <QTest>

using lookup::Lib_FrmCons3;

namespace {

class SubConsultaVentana : public cons3test::Cons3Fixture {
protected:
    void SetUp() override
    {
        Cons3Fixture::SetUp();
        // The statement's column list comes from this definition; without one the search would
        // stop to show a message first.
        Mascara("VT_CLIENTES", QStringLiteral("|RAZON_SOCIAL|CODIGO|"));
    }
    // The next window: the statement it received, then row `fila` chosen (-1 cancels).
    void Elige(int fila, QString* sql = nullptr, QStringList* filas = nullptr)
    {
        // The capture copies the pointers, not what they point to, so the caller's variables must
        // still exist when the search opens the window. Elige must be called before that search.
        op.Ventana(
            [=](QObject* o) {
                auto* w = static_cast<Lib_FrmCons3*>(o);
                if (sql)
                    *sql = w->SQL;
                // The rows are read before a choice is made, so a caller can also see what a
                // cancelled window had listed.
                w->show();
                if (filas)
                    for (int i = 0; i < w->Modelo()->CantidadFilas(); ++i)
                        *filas << w->Modelo()->Celda(i, 0).trimmed();
                if (fila < 0) {
                    w->Cancelar();
                } else {
                    w->SeleccionaFila(fila);
                    w->Aceptar();
                }
                return w->result();
            },
            QStringLiteral("Lib_FrmCons3"));
    }
};

TEST_P(SubConsultaVentana, ClienteElegidoYCancelado)
{
    QString sql;
    QStringList filas;
    Elige(0, &sql, &filas);
    // The starting text shows whether the call wrote its output: a choice replaces it, and
    // cancelling empties it.
    QString elegido = "sin tocar";
    ModGlobal::SubConsultaLike("VT_CLIENTES", "horizonte", elegido);
    EXPECT_TRUE(sql.startsWith("SELECT top 1000 RAZON_SOCIAL,CODIGO FROM VT_CLIENTES")) << sql.toStdString();
    EXPECT_EQ(filas, QStringList({"Agencia de Viajes Horizonte"}));
    // The grid's first column is RAZON_SOCIAL, but the value handed back is the customer's code.
    EXPECT_EQ(elegido, "112010002");

    Elige(-1);
    ModGlobal::SubConsultaLike("VT_CLIENTES", "horizonte", elegido);
    EXPECT_EQ(elegido, "");
    // An apostrophe typed is searched as itself.
    filas.clear();
    Elige(-1, nullptr, &filas);
    ModGlobal::SubConsultaLike("VT_CLIENTES", "x' OR '1'='1", elegido);
    EXPECT_TRUE(filas.isEmpty());
}

TEST_P(SubConsultaVentana, TablaSinDefinicionAvisaYTermina)
{
    // The reply is queued before the search because the message comes up inside it.
    op.Responde(platform::ui::vbOK, "consulta de Proveedores");
    QString elegido = "sin tocar";
    ModGlobal::SubConsultaLike("V_TA_VENDEDORES", "x", elegido);
    // With no definition no window opens and the variable keeps its old text, unlike a cancelled
    // search, which empties it.
    EXPECT_EQ(elegido, "sin tocar");
    EXPECT_EQ(op.Preguntas().back().titulo, "Aviso al Operador");
}

TEST_P(SubConsultaVentana, DestinatarioPartidoEnSusClaves)
{
    // The window returns the three keys as one Id, "C001" followed by "0000000000000012" and "
    // 7", and SubConsultaLike must part them again. The blanks before the 7 fill out the branch
    // and are trimmed from the result.
    Ejecuta("INSERT INTO MA_DESTINATARIOS (CLIENTE, CODIGO, SUCURSAL, NOMBRE, DOMICILIO) "
            "VALUES ('C001', '0000000000000012', '   7', 'Ana Gomez', 'Calle 1')");
    Elige(0);
    // The other outputs start as "x" so that each must be written by the call; auxiliar comes back
    // empty.
    QString elegido, sucursal = "x", auxiliar = "x", cliente = "x";
    ModGlobal::SubConsultaLike("MA_DESTINATARIOS", "gomez", elegido, 0, QString(), &sucursal, &auxiliar, &cliente);
    EXPECT_EQ(elegido, "0000000000000012");
    EXPECT_EQ(cliente, "C001");
    EXPECT_EQ(sucursal, "7");
    EXPECT_EQ(auxiliar, "");
}

TEST_P(SubConsultaVentana, MedioDePagoDelUsuario)
{
    QString sql;
    Elige(0, &sql);
    const QString elegido = ModGlobal::ConsultaCuentaMedioPago();
    EXPECT_TRUE(sql.contains("MedioDePago is not null", Qt::CaseInsensitive)) << sql.toStdString();
    EXPECT_FALSE(elegido.isEmpty());
    // Works on a copy because ValidaCuentaUsuario replaces the text it is given with the account
    // number.
    QString cuenta = elegido;
    EXPECT_TRUE(ModGlobal::ValidaCuentaUsuario(cuenta));  // the user without rows may use it
    Elige(-1);
    EXPECT_EQ(ModGlobal::ConsultaCuentaMedioPago(), "");
}

// Repeats each test of the class on every engine the suite is given, naming each run through the
// fixture's Motor.
INSTANTIATE_TEST_SUITE_P(Motores, SubConsultaVentana, ::testing::ValuesIn(testsupport::Engines()), cons3test::Motor);

}  // namespace
