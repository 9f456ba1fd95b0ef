#include "account_fixture.h"
#include "support/testdb.h"

#include "account/camposcuenta.h"
#include "account/modelocuenta.h"
#include "platform/ui/operador.h"

using namespace accounttest;
using namespace vouchers;
namespace ui = platform::ui;

namespace {

// The account's header fields on the demo hotel, with what they ask of the
// window recorded.
class Campos : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        if (HasFatalFailure())
            return;
        ArmaCampos();
    }
    void ArmaCampos(const QString& fecha = QStringLiteral("15/03/2026"))
    {
        Construye(fecha);
        for (const char* c : {"Mesa", "COMANDA", "FhAlta", "IdReserva", "Mozo", "IdMotivoVta", "CUENTA"}) {
            cajasPropias.push_back(std::make_unique<QLineEdit>());
            cajas->Agrega(cajasPropias.back().get(), QString::fromLatin1(c));
        }
        cajas->Caja("IdMotivoVta")->setProperty("Tag", "V_TA_MotivoVta");
        cajas->Caja("IdDeposito")->setProperty("Tag", "v_ta_deposito");
        cajas->Caja("Mozo")->setProperty("Tag", "v_ta_vendedores");
        campos = std::make_unique<account::CamposCuenta>(*cuenta, *cajas, *estado, editor.get());
        hechos.clear();
        auto& e = campos->Enlaces();
        e.Inicializa = [this] {
            hechos << "Inicializa";
            grilla->SetRows(2);
            for (int c = 0; c < grilla->Cols(); ++c)
                grilla->SetTextMatrix(1, c, QString());
        };
        e.DetalleOn = [this](bool on) { hechos << (on ? "DetalleOn" : "DetalleOff"); };
        e.MuestraMozo = [this](const QString& n) { nombreMozo = n; };
        e.HabilitaBoton = [this](const QString& b, bool on) { botones[b] = on; };
        e.AyudaControl = [this](QObject*, const QString& t) { ayuda = t; };
    }
    QLineEdit* Caja(const char* campo) { return cajas->Caja(QString::fromLatin1(campo)); }
    bool Valida(const char* campo, const QString& valor)
    {
        Caja(campo)->setText(valor);
        return cuenta->CampoValida(Caja(campo));
    }

    std::unique_ptr<account::CamposCuenta> campos;
    QStringList hechos;
    QString nombreMozo, ayuda;
    QMap<QString, bool> botones;
};

// Room numbers that are refused before anything is loaded, and rooms that
// cannot take an account, which also close line entry.
TEST_P(Campos, RoomRefusals)
{
    struct Caso {
        const char* mesa;
        const char* mensaje;
        bool cierraDetalle;
    } casos[] = {
        {"0", "El campo mesa debe ser numerico mayor a cero", false},
        {"-3", "El campo mesa debe ser numerico mayor a cero", false},
        {"12a", "El campo mesa debe ser numerico mayor a cero", false},
        {"1.5", "El número de mesa contiene caracteres incorrectos!!!", false},
        {"99", "La habitación 99 no existe", true},
        {"5", "La habitación 5 no existe", true},     // room 105's code: no door reads 5
        {"103", "se encuentra en estado LPL", true},  // being cleaned
        {"112", "se encuentra en estado MR", true},   // under repair
        {"1' OR '1'='1", "El campo mesa debe ser numerico mayor a cero", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mesa);
        hechos.clear();
        op.Responde(ui::vbOK, QString::fromUtf8(c.mensaje));
        EXPECT_FALSE(Valida("Mesa", QString::fromUtf8(c.mesa)));
        EXPECT_EQ(hechos.contains("DetalleOff"), c.cierraDetalle);
        EXPECT_FALSE(hechos.contains("DetalleOn"));
        EXPECT_FALSE(hechos.contains("Inicializa"));
        EXPECT_EQ(guardados, 0);
    }
}

// A free room: the tab cleared, the next internal number, the opening time,
// the lodging line of the room's type priced and saved, line entry on.
TEST_P(Campos, FreeRoomStartsANewAccount)
{
    ASSERT_TRUE(Valida("Mesa", "101"));
    EXPECT_EQ(hechos, QStringList({"Inicializa", "DetalleOn"}));
    EXPECT_EQ(Caja("COMANDA")->text(), "2");  // the demo's last pending voucher is number 1
    EXPECT_EQ(Caja("Mesa")->text(), "101");    // the number the operator typed
    EXPECT_EQ(cuenta->Modelo().Mesa(), "1");   // the room's code
    EXPECT_EQ(Caja("IdMotivoVta")->text(), "1");  // the configured reason of a new account
    // The opening reads back as a date: the year in full.
    EXPECT_EQ(Caja("FhAlta")->text().left(10), cuenta->Servicios().FechaServidor().toString("dd/MM/yyyy"));
    EXPECT_EQ(C(1, ColArt::Codigo), "HAB_1");
    EXPECT_EQ(C(1, ColArt::Total), "50000");  // season ME on 15/03: class 2
    EXPECT_EQ(guardados, 1);
    EXPECT_EQ(botones, (QMap<QString, bool>{{"CmdUnificarMesa", false},
                                            {"CmdReservar", true},
                                            {"CmdCancelarReserva", false},
                                            {"CmdCambiarMesa", false}}));
    EXPECT_FALSE(cuenta->mMesaCerrada);

    // Validated again before a save: nothing is loaded again.
    hechos.clear();
    cuenta->mRevalidando = true;
    EXPECT_TRUE(Valida("Mesa", "101"));
    EXPECT_TRUE(hechos.isEmpty());
    EXPECT_EQ(grilla->Rows(), 2);
}

// A new account's sales reason: the room control's reason, else the
// company's default; a reason already in the box stays.
TEST_P(Campos, NewAccountTakesTheConfiguredSalesReason)
{
    const struct {
        const char *habitacion, *general, *enCaja, *esperado;
    } casos[] = {
        {"2", "1", "", "2"},
        {"", "1", "", "1"},
        {"  ", "2", "", "2"},
        {"2", "1", "1", "1"},
        {"", "", "", ""},
    };
    for (const auto& c : casos) {
        Ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = '%1' WHERE Clave = 'TRUF_MOTIVO_DEFAULT'")
                    .arg(QString::fromLatin1(c.habitacion)));
        Ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = '%1' WHERE Clave = 'MotivoVentasDefault'")
                    .arg(QString::fromLatin1(c.general)));
        Caja("IdMotivoVta")->setText(QString::fromLatin1(c.enCaja));
        ASSERT_TRUE(Valida("Mesa", "101"));
        EXPECT_EQ(Caja("IdMotivoVta")->text(), c.esperado) << c.habitacion << "/" << c.general << "/" << c.enCaja;
    }
}

// An occupied room whose stay covers the operating date loads the account
// of its reservation; the same room on a day outside the stay is free, and
// opens the account still open in it (no second account in the room).
TEST_P(Campos, OccupiedRoomLoadsItsReservationsAccount)
{
    ArmaCampos("14/12/2026");
    QStringList cargas;
    campos->Servicios().AsignarDatos = [&](const QString& n, const QString& r) { cargas << n + "|" + r; };
    ASSERT_TRUE(Valida("Mesa", "105"));
    EXPECT_EQ(cargas, QStringList({"|1"}));
    EXPECT_EQ(Caja("IdReserva")->text(), "1");
    EXPECT_EQ(Caja("COMANDA")->text(), "");
    EXPECT_TRUE(hechos.contains("Inicializa"));  // nothing of the account shown before stays
    EXPECT_TRUE(botones["CmdCancelarReserva"]);

    ArmaCampos("15/03/2026");
    cargas.clear();
    campos->Servicios().AsignarDatos = [&](const QString& n, const QString& r) { cargas << n + "|" + r; };
    ASSERT_TRUE(Valida("Mesa", "105"));
    EXPECT_EQ(cargas, QStringList({"1|"}));
    EXPECT_EQ(Caja("COMANDA")->text(), "1");
    EXPECT_TRUE(hechos.contains("Inicializa"));
}

// The stored account of a stay: header, waiter (its password counted as
// given) and lines; the cursor waits on a new line.
TEST_P(Campos, StoredAccountLoaded)
{
    ArmaCampos("14/12/2026");
    Cfg("MOZO1_PASSWORD", "Clave1");
    ASSERT_TRUE(Valida("Mesa", "105"));
    EXPECT_EQ(Caja("COMANDA")->text(), "1");
    EXPECT_EQ(Caja("Mozo")->text(), "1");
    EXPECT_EQ(nombreMozo, "Recepcion");
    EXPECT_EQ(Caja("FhAlta")->text(), "12/12/2026 14:30");
    EXPECT_FALSE(Caja("Mesa")->isEnabled());
    EXPECT_EQ(C(1, ColArt::Codigo), "HAB_2");
    EXPECT_EQ(C(1, ColArt::Cantidad), "1");
    EXPECT_EQ(C(1, ColArt::Total), "56000");
    EXPECT_EQ(C(2, ColArt::Codigo), "BAR001");
    EXPECT_EQ(grilla->Rows(), 4);
    EXPECT_EQ(grilla->Row(), 3);
    EXPECT_EQ(totalMostrado, "61000,00");
    EXPECT_EQ(guardados, 0);
    EXPECT_TRUE(Valida("Mozo", "1"));  // not asked again

    // A stored account without its lodging line gets it.
    Ejecuta("DELETE FROM V_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '999900000001X'");
    ArmaCampos("14/12/2026");
    ASSERT_TRUE(Valida("Mesa", "105"));
    EXPECT_EQ(C(1, ColArt::Codigo), "HAB_2");
    EXPECT_EQ(guardados, 1);
}

// A waiter required by the configuration is asked when the room is given
// without one.
TEST_P(Campos, RoomAsksTheRequiredWaiter)
{
    estado->mRequiereMozo = true;
    int ventanas = 0;
    campos->Servicios().VentanaMozo = [&](const QString&) {
        ++ventanas;
        return account::DatosMozo{"2"};
    };
    cuenta->mRevalidando = true;
    ASSERT_TRUE(Valida("Mesa", "101"));
    EXPECT_EQ(ventanas, 1);
    EXPECT_EQ(Caja("Mozo")->text(), "2");
    ASSERT_TRUE(Valida("Mesa", "101"));
    EXPECT_EQ(ventanas, 1);
}

// The waiter must exist; its password is asked once per account, compared
// in any letter case, and a cancelled or wrong password refuses the waiter.
TEST_P(Campos, WaiterAndItsPassword)
{
    ASSERT_TRUE(Valida("Mozo", ""));
    EXPECT_EQ(guardados, 1);
    op.Responde(ui::vbOK, "El Vendedor Informado no existe");
    EXPECT_FALSE(Valida("Mozo", "9"));
    op.Responde(ui::vbOK, "El Vendedor Informado no existe");
    EXPECT_FALSE(Valida("Mozo", "1' OR '1'='1"));
    ASSERT_TRUE(Valida("Mozo", "1"));
    EXPECT_EQ(nombreMozo, "Recepcion");

    Cfg("MOZO3_PASSWORD", "Clave7");
    struct Caso {
        const char* escribe;  // nullptr: cancelled
        bool acepta;
    } casos[] = {{nullptr, false}, {"Clave8", false}, {"cLAVE7", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.escribe ? c.escribe : "(cancel)");
        if (c.escribe)
            op.Escribe(c.escribe, "Clave del mozo 3");
        else
            op.CancelaEntrada("Clave del mozo 3");
        if (!c.acepta) {
            if (c.escribe)
                op.Responde(ui::vbOK, "La clave ingresada no es correcta");
            op.Responde(ui::vbOK, "Debe informar la clave del mozo 3");
        }
        EXPECT_EQ(Valida("Mozo", "3"), c.acepta);
        EXPECT_EQ(op.Pendientes(), 0);
    }
    // A password kept in the clear is replaced by its hash once proved; the
    // account remembers the waiter, not the password.
    EXPECT_TRUE(Valor("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'MOZO3_PASSWORD'").startsWith("PBKDF2-SHA256$"));
    EXPECT_EQ(campos->mPassMozo, "3");
    // Given once: the same waiter is not asked again, nor during a re-validation.
    EXPECT_TRUE(Valida("Mozo", "3"));
    campos->mPassMozo.clear();
    cuenta->mRevalidando = true;
    EXPECT_TRUE(Valida("Mozo", "3"));
    // The password never reaches a control.
    for (QLineEdit* caja : {Caja("Mozo"), Caja("Mesa"), Caja("COMANDA")})
        EXPECT_FALSE(caja->text().contains("Clave7"));
}

// The account number is written with eight digits; an empty or zero
// number takes the next internal number.
TEST_P(Campos, AccountNumber)
{
    struct Caso {
        const char* entra;
        const char* queda;
    } casos[] = {{"124", "00000124"}, {"00000124", "00000124"}, {"123456789", "123456789"},
                 {"", "00000002"},    {"0", "00000002"},        {"a1", "00000002"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entra);
        EXPECT_TRUE(Valida("COMANDA", c.entra));
        EXPECT_EQ(Caja("COMANDA")->text(), c.queda);
    }
    EXPECT_EQ(guardados, 0);
}

// The sales reason and the code check: trimmed look-up, description as tool
// tip, unknown or injected codes refused.
TEST_P(Campos, SalesReasonAndCodeCheck)
{
    struct Caso {
        const char* valor;
        const char* mensaje;  // nullptr: accepted
        const char* ayuda;
    } casos[] = {
        {" 1 ", nullptr, "Ventas de hoteleria"},
        {"2", nullptr, "Ventas de gastronomia"},
        {"", "Debe Informar el Codigo de Motivo", "Ventas de gastronomia"},
        {"9", "El Código informado para el Campo: IdMotivoVta no existe", ""},
        {"1' OR '1'='1", "El Código informado para el Campo: IdMotivoVta no existe", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        if (c.mensaje)
            op.Responde(ui::vbOK, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(Valida("IdMotivoVta", QString::fromUtf8(c.valor)), c.mensaje == nullptr);
        EXPECT_EQ(ayuda, QString::fromUtf8(c.ayuda));
    }
    EXPECT_EQ(guardados, 2);
}

// The price class: 0 to 5 accepted (its number read from the text's start).
TEST_P(Campos, PriceClass)
{
    struct Caso {
        const char* valor;
        bool acepta;
    } casos[] = {{"0", true}, {"5", true}, {"2.5", true}, {"3.5", true}, {"abc", true}, {"6", false}, {"-1", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        if (!c.acepta)
            op.Responde(ui::vbOK, "La Clase de Precio Informada es Incorrecta");
        EXPECT_EQ(Valida("ClasePR", c.valor), c.acepta);
    }
}

// The header deposit is copied into the lines that have an article when it
// changes; the first deposit of an account changes no line, and lines with
// their own deposits keep them.
TEST_P(Campos, HeaderDepositReachesTheLines)
{
    ASSERT_TRUE(Celda(1, ColArt::Codigo, "BAR001"));
    grilla->SetRows(3);
    ASSERT_TRUE(Valida("IdDeposito", "1"));
    EXPECT_EQ(C(1, ColArt::Deposito), "   1");
    ASSERT_TRUE(Valida("IdDeposito", "2"));
    EXPECT_EQ(C(1, ColArt::Deposito), "2");
    EXPECT_EQ(C(2, ColArt::Deposito), "");
    op.Responde(ui::vbOK, "El Código informado para el Campo: IdDeposito no existe");
    EXPECT_FALSE(Valida("IdDeposito", "7"));
    estado->mPideDeposito = true;
    ASSERT_TRUE(Valida("IdDeposito", "3"));
    EXPECT_EQ(C(1, ColArt::Deposito), "2");

    // A new account starts without a previous deposit.
    ASSERT_TRUE(Valida("Mesa", "101"));
    estado->mPideDeposito = false;
    ASSERT_EQ(C(1, ColArt::Codigo), "HAB_1");
    EXPECT_EQ(C(1, ColArt::Deposito), "3");  // the header's deposit when the line was entered
    ASSERT_TRUE(Valida("IdDeposito", "1"));
    EXPECT_EQ(C(1, ColArt::Deposito), "3");
}

// The price-list cell: only sales lists; the line is priced from the list.
TEST_P(Campos, PriceListCell)
{
    Ejecuta("INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, NOMBRE, TIPOLISTA, CONIVA, PRECIO1, PRECIO2, PRECIO3, "
            "PRECIO4, PRECIO5, COSTO, IDMONEDA) VALUES ('   9', 'BAR001', 'x', 'C', 1, 1, 1, 1, 1, 1, 0, 1)");
    ASSERT_TRUE(Celda(1, ColArt::Codigo, "BAR001"));
    ASSERT_TRUE(Celda(1, ColArt::Importe, C(1, ColArt::Importe)));
    estado->mClasePr = "1";
    struct Caso {
        const char* lista;
        bool acepta;
    } casos[] = {{"9", false}, {"1' OR '1'='1", false}, {"1", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lista);
        if (!c.acepta)
            op.Responde(ui::vbOK, "La Lista de precios informada no existe!!!");
        EXPECT_EQ(Celda(1, ColArt::Lista, c.lista), c.acepta);
        if (!c.acepta) {
            EXPECT_EQ(C(1, ColArt::Importe), "");
        }
    }
    EXPECT_NE(C(1, ColArt::Total), "");
    EXPECT_EQ(campos->mListaAnterior, "1");
}

// The customer account: found by code, optional code or document number;
// its list, class, discount and data loaded; data kept for the same
// account; the ticket-invoice of a final consumer becomes a ticket.
TEST_P(Campos, CustomerAccount)
{
    QString nombre, tipo = "TKFC";
    campos->Enlaces().MuestraCliente = [&](const QString& n) { nombre = n; };
    campos->Enlaces().TipoComprobante = [&] { return tipo; };
    campos->Enlaces().EligeTicket = [&] { tipo = "TK"; };
    Ejecuta("UPDATE MA_CUENTASADIC SET IDLISTA = '   2', CLASE = NULL, DESCUENTO = 5 WHERE CODIGO = '112010002'");

    ASSERT_TRUE(Valida("CUENTA", "30-70999888-5"));  // its document number
    EXPECT_EQ(Caja("CUENTA")->text(), "112010002");
    EXPECT_EQ(nombre, "Agencia de Viajes Horizonte");
    EXPECT_EQ(estado->mListaPr, "2");
    EXPECT_EQ(estado->mClasePr, "");
    EXPECT_EQ(Caja("ClasePR")->text(), "");
    EXPECT_EQ(campos->mDescuentoCliente, 5);
    EXPECT_EQ(cuenta->Modelo().Cliente.Nombre, "Agencia de Viajes Horizonte");
    EXPECT_EQ(cuenta->Modelo().Cliente.Domicilio, "Av. del Libertador 1520");
    EXPECT_EQ(tipo, "TKFC");
    EXPECT_EQ(guardados, 1);

    // The same account keeps data changed since; another replaces them.
    cuenta->Modelo().Cliente.Nombre = "Cambiado";
    ASSERT_TRUE(Valida("CUENTA", "112010002"));
    EXPECT_EQ(cuenta->Modelo().Cliente.Nombre, "Cambiado");
    ASSERT_TRUE(Valida("CUENTA", "112010001"));
    EXPECT_EQ(cuenta->Modelo().Cliente.Nombre, "Consumidor Final");
    EXPECT_EQ(tipo, "TK");  // VAT condition 3
    EXPECT_EQ(estado->mListaPr, "1");

    // Empty: accepted by the operator, refused before a save.
    ASSERT_TRUE(Valida("CUENTA", ""));
    EXPECT_EQ(nombre, "");
    EXPECT_EQ(campos->mDescuentoCliente, 0);
    cuenta->mRevalidando = true;
    op.Responde(ui::vbOK, "Debe informar la Cuenta del cliente!!!");
    EXPECT_FALSE(Valida("CUENTA", ""));
    cuenta->mRevalidando = false;

    // Nothing matches: the creation offer.
    QStringList eventual;
    campos->Servicios().ClienteEventual = [&](const QString& d) { eventual << d; };
    op.Responde(ui::vbNo, "Codigo inexistente").Responde(ui::vbOK, "* La CUENTA es un CLIENTE");
    EXPECT_FALSE(Valida("CUENTA", "X' OR '1'='1"));
    EXPECT_EQ(Caja("CUENTA")->text(), "");
    EXPECT_EQ(nombre, "...");
    op.Responde(ui::vbYes, "Codigo inexistente");
    EXPECT_TRUE(Valida("CUENTA", "27123"));
    EXPECT_EQ(eventual, QStringList({"27123"}));

    // The customers by document number cannot be read: no creation offer,
    // the value is refused.
    if (GetParam() == "sqlite") {
        Ejecuta("DROP VIEW VT_CLIENTES");
        Ejecuta("CREATE VIEW VT_CLIENTES AS SELECT CODIGO, CODIGO AS CUENTA, CodigoOpcional, DESCRIPCION FROM MA_CUENTAS "
                "WHERE TipoVista = 'CL'");
    } else {
        const QString error = testsupport::NativeExec(
            texto, "ALTER TABLE vt_clientes RENAME COLUMN numero_documento TO numero_documento_fuera");
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    op.Responde(ui::vbIgnore).Responde(ui::vbOK, "No se pudo leer el cliente 30111222");
    EXPECT_FALSE(Valida("CUENTA", "30111222"));
    EXPECT_EQ(eventual, QStringList({"27123"}));

    // The customers cannot be read: no creation offer, the value is refused.
    if (GetParam() == "sqlite") {
        Ejecuta("DROP VIEW VT_CLIENTES");
    } else {
        const QString error = testsupport::NativeExec(texto, "ALTER VIEW vt_clientes RENAME TO vt_clientes_fuera");
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    op.Responde(ui::vbIgnore, "Ha ocurrido el Siguiente Error").Responde(ui::vbOK, "No se pudo leer el cliente");
    EXPECT_FALSE(Valida("CUENTA", "112010001"));
    EXPECT_EQ(eventual, QStringList({"27123"}));
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The lookups by Tag: the statement or table asked, the chosen key written
// and confirmed; a closed account offers no article lookup.
TEST_P(Campos, FieldLookups)
{
    QStringList pedidos;
    QString elige;
    auto& s = campos->Servicios();
    s.ConsultaSearch = [&](const QString& sql, const QString& dev, bool, const QString&) {
        pedidos << dev + ": " + sql;
        return elige;
    };
    s.SubConsultaLike = [&](const QString& t, const QString& texto, bool, const QString& cond) {
        pedidos << t + "[" + texto + "]" + cond;
        return elige;
    };
    s.QConsulta = [&](const QString& t) {
        pedidos << "QConsulta " + t;
        return elige;
    };
    Caja("Mozo")->setObjectName("txtfields");
    Caja("CUENTA")->setObjectName("txtfields");
    Caja("CUENTA")->setProperty("Tag", "VT_CLIENTES");

    elige = "   1";
    campos->cmdConsultar(Caja("Mozo"));
    EXPECT_EQ(pedidos.takeFirst(), "IDVENDEDOR: SELECT IDVENDEDOR, NOMBRE FROM V_TA_VENDEDORES");
    EXPECT_EQ(Caja("Mozo")->text(), "1");
    EXPECT_EQ(nombreMozo, "Recepcion");  // validated

    elige = "";
    Caja("CUENTA")->setText("112010001");
    campos->cmdConsultar(Caja("CUENTA"));
    EXPECT_EQ(pedidos.takeFirst(), "CODIGO: VT_Clientes");
    EXPECT_EQ(Caja("CUENTA")->text(), "");  // cancelled: empty, not validated

    // The article cell: only active articles of the account's list.
    estado->mListaPr = "1";
    grilla->MueveA(1, ColArt::Codigo);
    cuenta->Cmn().TextPropiedades(editor.get(), ColArt::Codigo);
    editor->setText("agu");
    elige = "BAR001";
    campos->cmdConsultar(editor.get());
    EXPECT_EQ(pedidos.takeFirst(),
              "V_MA_Articulos[agu] (v_ma_precios.Idlista = '   1' and v_ma_precios.TipoLista = 'V')  AND (SUSPENDIDO=0 "
              "OR SUSPENDIDO IS NULL) AND (SUSPENDIDOV=0 OR SUSPENDIDOV IS NULL)");
    EXPECT_EQ(C(1, ColArt::Codigo), "BAR001");
    EXPECT_EQ(grilla->Col(), ColArt::Cantidad);

    cuenta->mMesaCerrada = true;
    grilla->MueveA(2, ColArt::Codigo);
    campos->cmdConsultar(editor.get());
    EXPECT_TRUE(pedidos.isEmpty());

    // Any other Tag goes to the generic lookup; no Tag, nothing.
    elige = "1";
    campos->cmdConsultar(Caja("IdMotivoVta"));
    EXPECT_EQ(pedidos.takeFirst(), "QConsulta V_TA_MotivoVta");
    campos->cmdConsultar(Caja("COMANDA"));
    EXPECT_TRUE(pedidos.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Motores, Campos, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
