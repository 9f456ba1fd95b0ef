// The control window on the demo hotel with the room account plugged in and
// the table dialogs installed.
#pragma once

#include "app/cuenta/cuenta_fixture.h"

#include "account/camposcuenta.h"
#include "account/cuentahabitacion.h"
#include "account/instalacuenta.h"
#include "platform/ui/operadorguionado.h"
#include "startup/contexto.h"
#include "tables/dialogs/instalamesas.h"
#include "workflow/comandoscuenta.h"

#include <QLineEdit>

namespace mesastest {

// Adds restaurant data and an opened room account to the account fixture it derives from.
// Restaurante writes rows straight into the test database, while AbreCuenta5 builds the control
// window, installs the table dialogs on it and opens room 5's account the way a double click does.
// Valida then works on the window that AbreCuenta5 returns. The two setups don't depend on each
// other: a dialog test can call Restaurante alone, and a test of the room account can open the
// window without any bar order.
class MesasFixture : public cuentatest::CuentaFixture {
protected:
    // The restaurant's side of the hotel, which the demo does not hold (no
    // window of the program reaches it): two open orders on the bar's
    // tables 31 and 32 on the open room account's date (12/12/2026), each
    // with its pending voucher (branch 0000) and lines; table bookings from
    // that date on (pending, confirmed, cancelled, one without a table);
    // the guest's applied charges (two pending, one of them with no known
    // balance, and one settled).
    void Restaurante()
    {
        // Each string is one INSERT, run in list order: an order, then its voucher, then that
        // voucher's lines in sequence. The amounts have to agree with each other, because the
        // tests read stored totals back after moving lines. For table 31, 2 x 3500 + 3 x 900 =
        // 9700, which is the order's TOTAL and the voucher's IMPORTE, and 8016.5289 net +
        // 1683.4711 VAT gives the same 9700. For table 32, 2 x 4200 + 1 x 1800 = 10200. If you
        // change a quantity or a price, change the line total, the order, the voucher, the net and
        // the VAT together.
        for (const char* sql : {
            "INSERT INTO V_MV_COMANDA (MESA, FHOPERATIVA, FHALTA, ESTADO, COMANDA, CUENTA, MOZO, OBSERVACIONES, TOTAL, CLASEPR, IDDEPOSITO, IDCOMPROBANTE) VALUES ('    31', '2026-12-12 00:00:00', '2026-12-12 20:15:00', 'A', 901, '112010001', '     2', '', 9700, '1', '   2', '000000000901X')",
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, FECHAESTINICIO, CUENTA, NOMBRE, DOMICILIO, LOCALIDAD, CODIGOPOSTAL, IDPROVINCIA, DOCUMENTOTIPO, DOCUMENTONUMERO, CONDICIONIVA, IDCOND_CPRA_VTA, IDMOTIVOCPRAVTA, IDVENDEDOR, IDDEPOSITO, TRANSPORTE, UNEGOCIO, UNEGOCIO_DESTINO, CLASEPRECIO, IDLISTA, MONEDA, COTIZACION, IDREPARTO, MODELO, IMPORTESERVICIOS, IMPORTEINSUMOS, IMPORTEOTROSCONCEPTOS, IMPORTE, IMPORTE_S_IVA, NETOGRAVADO, NETONOGRAVADO, ALICIVA, IMPORTEIVA, ALICIVAREC, IMPORTEIVAREC, ALICIVA2, IMPORTEIVA2, IMPORTEIMPUESTOSINTERNOS, PORCRECARGO, PORCDESCUENTO1, IMPDESCUENTO1, RETGAN_IMPORTE, RETIBR_IMPORTE, RETIVA_IMPORTE, ANULADA, USUARIO) VALUES ('PE', '000000000901X', 0, '0000', '00000901', 'X', '2026-12-12 00:00:00', '2026-12-12 20:15:00', '112010001', 'Consumidor Final', '', '', '', '   1', '  96', '', '   5', '   1', NULL, '   2', '   2', '31', '   1', '   1', 1, '   1', '   1', 1, 0, '    31', 0, 9700, 0, 9700, 8016.5289, 8016.5289, 0, 21, 1683.4711, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'admin')",
            "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, IDUNIDADBASE, CANTIDADUD, CANTIDADPREPARADA, CANTIDADAFACTURAR, COSTO, IMPORTE, IMPORTE_S_IVA, IMPUESTOS, TOTAL, PORCDTO, EXENTO, ALICIVA, CLASEPRECIO, TIPOLISTA, IDLISTA, PRECIOOLD, IDDEPOSITO, SUSTITUTO_DE) VALUES ('PE', '000000000901X', 0, 1, 'BAR004', 'Cerveza artesanal', 'UN', 2, 'UN', 2, 2, 2, 0, 3500, 2892.562, 0, 7000, 0, 0, 21, 1, 'V', '   1', 3500, '   2', '2026-12-12 20:20:00')",
            "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, IDUNIDADBASE, CANTIDADUD, CANTIDADPREPARADA, CANTIDADAFACTURAR, COSTO, IMPORTE, IMPORTE_S_IVA, IMPUESTOS, TOTAL, PORCDTO, EXENTO, ALICIVA, CLASEPRECIO, TIPOLISTA, IDLISTA, PRECIOOLD, IDDEPOSITO, SUSTITUTO_DE) VALUES ('PE', '000000000901X', 0, 2, 'BAR006', 'Medialunas', 'UN', 3, 'UN', 3, 3, 3, 0, 900, 743.8017, 0, 2700, 0, 0, 21, 1, 'V', '   1', 900, '   2', '2026-12-12 20:20:00')",
            "INSERT INTO V_MV_COMANDA (MESA, FHOPERATIVA, FHALTA, ESTADO, COMANDA, CUENTA, MOZO, OBSERVACIONES, TOTAL, CLASEPR, IDDEPOSITO, IDCOMPROBANTE) VALUES ('    32', '2026-12-12 00:00:00', '2026-12-12 20:15:00', 'A', 902, '112010001', '     3', '', 10200, '1', '   2', '000000000902X')",
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, FECHAESTINICIO, CUENTA, NOMBRE, DOMICILIO, LOCALIDAD, CODIGOPOSTAL, IDPROVINCIA, DOCUMENTOTIPO, DOCUMENTONUMERO, CONDICIONIVA, IDCOND_CPRA_VTA, IDMOTIVOCPRAVTA, IDVENDEDOR, IDDEPOSITO, TRANSPORTE, UNEGOCIO, UNEGOCIO_DESTINO, CLASEPRECIO, IDLISTA, MONEDA, COTIZACION, IDREPARTO, MODELO, IMPORTESERVICIOS, IMPORTEINSUMOS, IMPORTEOTROSCONCEPTOS, IMPORTE, IMPORTE_S_IVA, NETOGRAVADO, NETONOGRAVADO, ALICIVA, IMPORTEIVA, ALICIVAREC, IMPORTEIVAREC, ALICIVA2, IMPORTEIVA2, IMPORTEIMPUESTOSINTERNOS, PORCRECARGO, PORCDESCUENTO1, IMPDESCUENTO1, RETGAN_IMPORTE, RETIBR_IMPORTE, RETIVA_IMPORTE, ANULADA, USUARIO) VALUES ('PE', '000000000902X', 0, '0000', '00000902', 'X', '2026-12-12 00:00:00', '2026-12-12 20:15:00', '112010001', 'Consumidor Final', '', '', '', '   1', '  96', '', '   5', '   1', NULL, '   3', '   2', '32', '   1', '   1', 1, '   1', '   1', 1, 0, '    32', 0, 10200, 0, 10200, 8429.7521, 8429.7521, 0, 21, 1770.2479, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'admin')",
            "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, IDUNIDADBASE, CANTIDADUD, CANTIDADPREPARADA, CANTIDADAFACTURAR, COSTO, IMPORTE, IMPORTE_S_IVA, IMPUESTOS, TOTAL, PORCDTO, EXENTO, ALICIVA, CLASEPRECIO, TIPOLISTA, IDLISTA, PRECIOOLD, IDDEPOSITO, SUSTITUTO_DE) VALUES ('PE', '000000000902X', 0, 1, 'BAR005', 'Copa de vino', 'UN', 2, 'UN', 2, 2, 2, 0, 4200, 3471.0744, 0, 8400, 0, 0, 21, 1, 'V', '   1', 4200, '   2', '2026-12-12 20:20:00')",
            "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, IDUNIDADBASE, CANTIDADUD, CANTIDADPREPARADA, CANTIDADAFACTURAR, COSTO, IMPORTE, IMPORTE_S_IVA, IMPUESTOS, TOTAL, PORCDTO, EXENTO, ALICIVA, CLASEPRECIO, TIPOLISTA, IDLISTA, PRECIOOLD, IDDEPOSITO, SUSTITUTO_DE) VALUES ('PE', '000000000902X', 0, 2, 'BAR002', 'Agua mineral', 'UN', 1, 'UN', 1, 1, 1, 0, 1800, 1487.6033, 0, 1800, 0, 0, 21, 1, 'V', '   1', 1800, '   2', '2026-12-12 20:20:00')",
            "INSERT INTO COMANDA_RESERVAS (CLIENTE, NOMBRECLIENTE, FECHAHORA, TELEFONO, IDMESA, CONFIRMADO, CANCELADO) VALUES ('112010001', 'Familia Rossi', '2026-12-12 21:30:00', '11 4567-8901', 41, 0, 0)",
            "INSERT INTO COMANDA_RESERVAS (CLIENTE, NOMBRECLIENTE, FECHAHORA, TELEFONO, IDMESA, CONFIRMADO, CANCELADO) VALUES ('112010001', 'Ana Gomez', '2026-12-13 13:00:00', '11 5555-1234', 42, 1, 0)",
            "INSERT INTO COMANDA_RESERVAS (CLIENTE, NOMBRECLIENTE, FECHAHORA, TELEFONO, IDMESA, CONFIRMADO, CANCELADO) VALUES ('112010001', 'Carlos Diaz', '2026-12-13 21:00:00', '11 4444-9876', 43, 0, 1)",
            "INSERT INTO COMANDA_RESERVAS (CLIENTE, NOMBRECLIENTE, FECHAHORA, TELEFONO, IDMESA, CONFIRMADO, CANCELADO) VALUES ('112010001', 'Grupo de trabajo', '2026-12-14 20:30:00', '11 3333-2222', 0, 0, 0)",
            "INSERT INTO V_MV_CARGOSAPLICADOS (CUENTA, FECHA, CONCEPTO, MATRICULA, IMPORTE, SALDO, OBSERVACIONES) VALUES ('112010001', '2026-12-10 10:00:00', 'Cochera', 'AB123CD', 12000, 8000, 'Estadia de tres noches')",
            "INSERT INTO V_MV_CARGOSAPLICADOS (CUENTA, FECHA, CONCEPTO, MATRICULA, IMPORTE, SALDO, OBSERVACIONES) VALUES ('112010001', '2026-12-11 09:30:00', 'Lavado de auto', 'AB123CD', 6500, NULL, NULL)",
            "INSERT INTO V_MV_CARGOSAPLICADOS (CUENTA, FECHA, CONCEPTO, MATRICULA, IMPORTE, SALDO, OBSERVACIONES) VALUES ('112010001', '2026-12-09 18:00:00', 'Cochera', 'AB123CD', 4000, 0, 'Cancelado')",
             })
            Ejecuta(QString::fromUtf8(sql));
    }
    // The window with every subsystem of the account and the table dialogs,
    // and the stored account of room 5 (reservation 1) opened on its tab.
    controlwindow::FrmCrtolHotel& AbreCuenta5()
    {
        // The window is held by reference and the same object is returned at the end, so the
        // caller works on the window prepared here and not on a second one.
        auto& w = AbreTodo();
        // May be null when the window has no account fields installed, which is why the next
        // statement tests it before taking the address of its services.
        auto* campos = account::CamposDe(w);
        // The dialogs hang on the window's own account commands, so this comes after AbreTodo has
        // built the window and before the account is opened below. With no account fields the
        // installer receives a null services pointer instead of the address of something that
        // doesn't exist.
        tables::InstalaMesas(workflow::ComandosDe(w), campos ? &campos->Servicios() : nullptr);
        // Fills the room chart through the same command the window runs itself. The chart must be
        // loaded before the next line, which looks up an item in it by key.
        w.Ejecuta(controlwindow::Comando::CargarCuadro);
        // Opens the account by the chart's double click handler, so the test goes through the
        // operator's route. The item is found by its key "M5" and not by a fixed position, so the
        // order of the rooms in the chart doesn't matter.
        Cuadro(w).LvwDB_DblClick(Cuadro(w).Indice("M5"));
        // Shows that the double click really led to the room tab. It is an EXPECT because gtest's
        // ASSERT macros return without a value and can't be used in a function that returns a
        // reference. The test therefore goes on after a failure here, and the unexpected messages
        // printed with it usually tell why the account did not open.
        EXPECT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
        return w;
    }
    // Confirms a header box of the window as the operator would.
    bool Valida(controlwindow::FrmCrtolHotel& w, const char* campo, const QString& valor)
    {
        // The box is looked up by field name and the pointer is used directly, so campo must name
        // a box that the window's header has.
        QLineEdit* caja = w.txtfields().Caja(QString::fromLatin1(campo));
        // Setting the text from code does not emit Qt's textEdited or editingFinished signals, so
        // the value alone doesn't count as confirmed by the operator. That is why the validation
        // is called explicitly on the next line.
        caja->setText(valor);
        // Returns the account's own verdict on the box. The account has to be installed on the
        // window already, as it is on the one AbreCuenta5 returns.
        return account::CuentaDe(w)->CampoValida(caja);
    }
};

}  // namespace mesastest
