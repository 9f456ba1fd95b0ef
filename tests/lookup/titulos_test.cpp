// The captions a person reads in the pick lists, and the names callers
// read the chosen row by.
#include "lookup/titulos.h"

#include <gtest/gtest.h>

using lookup::TituloColumna;
using lookup::TituloVentana;

TEST(TitulosConsulta, ColumnasYVentanas)
{
    struct Caso {
        const char* tabla;
        const char* campo;
        const char* columna;  // the column's caption
        const char* ventana;  // the window's caption for a list returning `campo`
    };
    const Caso casos[] = {
        // The room moved to: the code inside, the number on the door shown.
        {"H_MA_HABITACIONES", "IdHabitacion", "Cód. habitación", "Elija la habitación"},
        {"h_ma_habitaciones", "Nombre", "Número", "Elija la habitación"},
        {"H_MA_HABITACIONES", "idtipo", "Tipo", "Elija la habitación"},
        {"V_MV_COMANDA", "FHOPERATIVA", "Fecha operativa", "Elija la habitación"},
        {"V_MV_COMANDA", "CUENTA", "Cliente", "Elija la habitación"},
        {"H_MV_HABITACION", "idreserva", "Reserva", "Elija la cuenta a cobrar"},
        {"H_MV_HABITACION", "Habitacion", "Habitación", "Elija la cuenta a cobrar"},
        // Qualified, bracketed and owner-prefixed names.
        {"dbo.[VT_CLIENTES]", "RAZON_SOCIAL", "Razón social", "Elija el cliente"},
        {"Stk_MA_Articulos", "v_ma_articulos.IdArticulo", "Artículo", "Elija el artículo"},
        {"V_TA_VENDEDORES", "IDVENDEDOR", "Código", "Elija el mozo"},
        {"VT_TA_CPTE", "codigo", "Tipo", "Elija el tipo de comprobante"},
        {"V_MV_CPTEINSUMOS", "MOTIVO", "Motivo", "Elija el motivo"},
        {"V_TA_MOTIVOVTA", "IDMOTIVOVTA", "Código", "Elija el motivo de venta"},
        // The same table: the column returned tells what is picked.
        {"ma_cuentas", "CodigoOpcional", "Medio", "Elija el medio de pago"},
        {"MA_CUENTAS", "CODIGO", "Código", "Elija la cuenta"},
        {"dbo.MA_CUENTAS_USUARIOS", "dbo.MA_CUENTAS.DESCRIPCION", "Medio de pago", "Elija el medio de pago"},
        // A column of one table keeps its generic caption elsewhere.
        {"H_HUESPED", "Nombre", "Huésped", "Elija el huésped"},
        {"V_TA_VENDEDORES", "Nombre", "Nombre", "Elija el mozo"},
        // Unknown names stay as they are; an unknown list has no caption.
        {"TA_RARA", "COLUMNA_RARA", "COLUMNA_RARA", ""},
        {"", "", "", ""},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(TituloColumna(QString::fromUtf8(c.tabla), QString::fromUtf8(c.campo)), QString::fromUtf8(c.columna))
            << c.tabla << "." << c.campo;
        EXPECT_EQ(TituloVentana(QString::fromUtf8(c.tabla), QString::fromUtf8(c.campo)), QString::fromUtf8(c.ventana))
            << c.tabla << "." << c.campo;
    }
}
