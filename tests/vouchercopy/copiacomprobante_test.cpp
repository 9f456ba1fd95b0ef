#include "vouchers/vouchers_fixture.h"

#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "vouchers/clscmncptes.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"
#include "vouchers/unidadeslinea.h"
#include "platform/lib/funcionesgenerales.h"

#include <QColor>
#include <memory>

#undef EOF

using namespace vouchers;

namespace {

const QString kRM = QStringLiteral("0001000000012");  // 13-character voucher id

class CopiaComprobanteTest : public voucherstest::BaseVouchers {
protected:
    void SetUp() override
    {
        BaseVouchers::SetUp();
        for (const char* t : {"RM", "NP", "FC", "FP", "NC", "PR"})
            TipoCpte(QString::fromLatin1(t), QStringLiteral("VENTAS"));
        TipoCpte(QStringLiteral("FCC"), QStringLiteral("COMPRAS"));
        Clave(QStringLiteral("PIVA"), QStringLiteral("21"));
        Clave(QStringLiteral("CONDIVA"), QStringLiteral("1"));
        Clave(QStringLiteral("EntregaParcialRemito"), QStringLiteral("SI"));
        Ejecuta("INSERT INTO V_TA_TIPOARTICULO (IdTipo, Descripcion) VALUES ('   1', 'Bebidas')");
        Ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CODIGOBARRA, IDUNIDAD, IDTIPO, TASAIVA, "
                "USASERIE, USALOTE, PESABLE, PERECEDERO, USATALLE, PIDEEQUIVALENCIA, PRESENTACION, CUENTACONTABLE) "
                "VALUES ('BAR001', 'Agua', '779001', 'UN', '   1', 10.5, 1, 0, 0, 1, NULL, NULL, 'Botella', "
                "'411010001')");
        Ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, TASAIVA) "
                "VALUES ('BAR002', 'Soda', 'UN', 0)");
        cmn = std::make_unique<ClsCmnCptes>();  // reads PIVA
        Layout();
    }

    void Layout(const QString& tc = QStringLiteral("FC"))
    {
        ClsCmnCptes cmn;
        cmn.InicializaGrids(&srv, &art, &oc, nullptr, nullptr, nullptr, AnchoTextoFijo(), tc);
    }

    // A sales voucher header; cotizacion and reparto as SQL texts.
    void Cabecera(const QString& tc, const QString& id, const QString& extra = QString(),
                  const QString& valores = QString())
    {
        Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, CONDICIONIVA, COTIZACION" + extra
                + ") VALUES ('" + tc + "', '" + id + "', 0, '112010001', '4', 1" + valores + ")");
    }
    // An article line of a sales voucher: columns and values as SQL texts.
    void Linea(const QString& tc, const QString& id, const QString& columnas, const QString& valores)
    {
        Ejecuta("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, " + columnas + ") VALUES ('" + tc
                + "', '" + id + "', 0, " + valores + ")");
    }

    void Copia(const QString& tc, const QString& id, const QString& destino, QString* letra = nullptr,
               short* reparto = nullptr, bool convertir = false, const QList<CondicionTarea>& tareas = {})
    {
        cmn->AsignarDatosComprobante(tc, id, QStringLiteral("0"), srv, art, oc, false, nullptr, false, QString(),
                                    reparto, convertir, tareas, destino, letra);
    }

    std::unique_ptr<ClsCmnCptes> cmn;
    GrillaServicios srv;
    GrillaArticulos art;
    GrillaOtrosConceptos oc;
};

struct Esperada {
    int col;
    const char* texto;
};
void Compara(const platform::ui::Grilla& g, int fila, std::initializer_list<Esperada> esperadas)
{
    for (const Esperada& e : esperadas)
        EXPECT_EQ(g.TextMatrix(fila, e.col).toStdString(), e.texto) << "fila " << fila << ", columna " << e.col;
}

// A delivery note into an invoice: what later vouchers took is left out,
// the article's data and the line's own amounts come over column by column.
TEST_P(CopiaComprobanteTest, DeliveryNoteIntoInvoice)
{
    Cabecera("RM", kRM, ", IDREPARTO", ", 0");
    Linea("RM", kRM,
          "SECUENCIA, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, IDUNIDADBASE, CANTIDADUD, IMPORTE, IMPORTE_S_IVA, "
          "TOTAL, EXENTO, ALICIVA, PORCDTO, IDLISTA, NRO_LOTE, IMPUESTOS, ITC, CANT_BL",
          "1, 'BAR001', 'Agua mineral', 'UN', 10, 'UN', 1, 100, 82.6446, 1000, 0, 21, 5, '   1', 'L1|L2', 2, '1', 3");
    Linea("RM", kRM, "SECUENCIA, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, IMPORTE, TOTAL, EXENTO",
          "2, 'ZZZ999', 'Sin ficha', 'KG', 4, 50, 200, 1");
    // 3 of the water went out on an invoice made from this delivery note; a
    // row from an order with the same id names another origin and is not counted.
    Ejecuta("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD, TC_ORIGEN, IDCOMPROBANTE_ORIGEN) "
            "VALUES ('FC', '0001000000099', 'BAR001', 3, 'RM', '" + kRM + "')");
    Ejecuta("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD, TC_ORIGEN, IDCOMPROBANTE_ORIGEN) "
            "VALUES ('FC', '0001000000098', 'BAR001', 5, 'NP', '" + kRM + "')");
    Ejecuta("INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS, OBSERVACION, IMPORTE, "
            "IMPORTE_S_IVA) VALUES ('RM', '" + kRM + "', 0, 'OC', ' Flete ', 121, 100)");
    Ejecuta("INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS, OBSERVACION, IMPORTE) "
            "VALUES ('RM', '" + kRM + "', 0, 'EN', 'Cabecera', 0)");

    QString letra;
    short reparto = 7;
    Copia("RM", kRM, "FC", &letra, &reparto);

    EXPECT_EQ(letra, "A");
    EXPECT_EQ(reparto, 0);
    ASSERT_EQ(art.Rows(), 4);
    Compara(art, 1, {{ColArt::Codigo, "BAR001"}, {ColArt::Descripcion, "Agua mineral"}, {ColArt::UD, "UN"},
                     {ColArt::UnidadOculta, "UN"}, {ColArt::AuxSecuenciaOrigen, "1"}, {ColArt::Cantidad, "7"},
                     {ColArt::UDEquiv, "UN"}, {ColArt::CantEquiv, "1"}, {ColArt::Importe, "100"},
                     {ColArt::AuxPrecioConIVA, "100"}, {ColArt::PorcDto, "5"}, {ColArt::Lista, "1"},
                     {ColArt::EnComodato, "0"}, {ColArt::AuxPideSerie, "-1"}, {ColArt::AuxPideLote, "0"},
                     {ColArt::Perecedero, "-1"}, {ColArt::AuxCoeficiente, "1"}, {ColArt::AuxTipoCoeficiente, "*"},
                     {ColArt::PideTalle, "0"}, {ColArt::PideEquivalencia, "0"}, {ColArt::Pesable, "0"},
                     {ColArt::Presentacion, "Botella"}, {ColArt::CodigoBarra, "779001"},
                     {ColArt::TipoArticulo, "Bebidas"}, {ColArt::CuentaContable, "411010001"},
                     {ColArt::AuxTasaIVA, "21"}, {ColArt::UnidadBase, "UN"}, {ColArt::AuxPrecioSinIVA, "82,6446"},
                     {ColArt::Total, "1000"}, {ColArt::AuxNroLote, "L1|L2"}, {ColArt::AuxEsExento, "0"},
                     {ColArt::TotalMostrado, "1021"}, {ColArt::AuxRestoPorAplicar, "7"},
                     {ColArt::IdCpteCopiado, "0001000000012"}});
    // The article the master does not know: copied from its own fields,
    // the default VAT rate nowhere (no article), the unit as base unit.
    Compara(art, 2, {{ColArt::Codigo, "ZZZ999"}, {ColArt::Cantidad, "4"}, {ColArt::AuxPideSerie, ""},
                     {ColArt::AuxTasaIVA, ""}, {ColArt::UnidadBase, "KG"}, {ColArt::AuxEsExento, "-1"},
                     {ColArt::AuxPrecioConIVA, ""}, {ColArt::TotalMostrado, "200"}});
    EXPECT_EQ(art.TextMatrix(3, ColArt::Codigo), "");
    // Other concepts: only "OC" rows, amounts with the configured decimals.
    ASSERT_EQ(oc.Rows(), 3);
    Compara(oc, 1, {{ColOC::Detalle, "Flete"}, {ColOC::Importe, "121,00"}, {ColOC::ImporteSinIva, "100,00"}});
    EXPECT_EQ(srv.Rows(), 2);  // no task lines: the grid is untouched
}

// The loan mark: only a header that says 1 puts the line on loan; empty,
// 0 and 2 do not.
TEST_P(CopiaComprobanteTest, LoanMarkOnlyForOne)
{
    const std::pair<const char*, const char*> casos[] = {{"1", "1"}, {"2", "0"}, {"0", "0"}, {"NULL", "0"}};
    for (const auto& [valor, esperado] : casos) {
        SCOPED_TRACE(valor);
        Ejecuta("DELETE FROM V_MV_CPTE");
        Ejecuta("DELETE FROM V_MV_CPTEINSUMOS");
        Layout();
        Cabecera("RM", kRM, ", IDREPARTO, ENCOMODATO", QStringLiteral(", 0, %1").arg(QString::fromLatin1(valor)));
        Linea("RM", kRM, "IDARTICULO, CANTIDAD, IMPORTE, TOTAL, EXENTO", "'BAR002', 1, 10, 10, 0");
        Copia("RM", kRM, "FC");
        Compara(art, 1, {{ColArt::EnComodato, esperado}});
    }
}

// Quantities as a table: the origin, the destination and what was applied.
struct CasoCantidad {
    const char* nombre;
    const char* origen;
    const char* destino;
    const char* cantidad;
    const char* aplicado;   // stock rows naming the origin; nullptr none
    const char* col7;
    const char* col23;
};

class CantidadesTest : public CopiaComprobanteTest {};

TEST_P(CantidadesTest, AppliedAndPendingQuantities)
{
    const CasoCantidad casos[] = {
        {"credit note from a delivery note", "RM", "NC", "10", "3", "-7", "13"},
        {"nothing applied yet", "RM", "FC", "10", nullptr, "10", "10"},
        // More applied than the line holds: nothing to copy, and the rest to
        // apply shows the excess.
        {"more applied than the line holds", "RM", "FC", "5", "8", "0", "-3"},
        {"a negative line with nothing applied", "RM", "FC", "-2", nullptr, "-2", "-2"},
        {"an invoice is copied whole", "FC", "NC", "6", "2", "6", "6"},
    };
    for (const CasoCantidad& c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta("DELETE FROM V_MV_CPTE");
        Ejecuta("DELETE FROM V_MV_CPTEINSUMOS");
        Ejecuta("DELETE FROM V_MV_STOCK");
        Layout();
        const QString tc = QString::fromLatin1(c.origen);
        Cabecera(tc, kRM, ", IDREPARTO", ", 0");
        Linea(tc, kRM, "IDARTICULO, CANTIDAD, IMPORTE, TOTAL, EXENTO",
              QStringLiteral("'BAR002', %1, 10, 10, 0").arg(QString::fromLatin1(c.cantidad)));
        if (c.aplicado)
            Ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD, TC_ORIGEN, "
                                   "IDCOMPROBANTE_ORIGEN) VALUES ('FC', '0001000000099', 'BAR002', %1, '%2', '%3')")
                        .arg(QString::fromLatin1(c.aplicado), tc, kRM));
        Copia(tc, kRM, QString::fromLatin1(c.destino));
        Compara(art, 1, {{ColArt::Cantidad, c.col7}, {ColArt::AuxRestoPorAplicar, c.col23}});
    }
}

// An order longer than one printed sheet of the invoice: the operator is
// told how many sheets it takes, and one sheet's lines come over.
TEST_P(CopiaComprobanteTest, OrderLongerThanOneSheet)
{
    Ejecuta("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CANTLINEAS) VALUES ('FC', 'B', 20)");
    Cabecera("NP", kRM);
    for (int i = 1; i <= 45; ++i)
        Linea("NP", kRM, "SECUENCIA, IDARTICULO, CANTIDAD, NRO_LOTE", QStringLiteral("%1, 'BAR002', 1, 'L9'").arg(i));
    QString letra = QStringLiteral("B");
    op.Responde(platform::ui::vbOK, QStringLiteral("necesita 3 Hojas (El sistema tiene configurado 20 por hoja)"));
    Copia("NP", kRM, "FC", &letra);
    EXPECT_EQ(cmn->NPP_Cliente, "112010001");
    EXPECT_EQ(cmn->NPP_IDCpte, kRM);
    ASSERT_EQ(art.Rows(), 23);  // header, 20 lines, the row readied for line 21, the closing empty row
    EXPECT_EQ(art.TextMatrix(20, ColArt::AuxSecuenciaOrigen), "20");
    EXPECT_EQ(art.TextMatrix(21, ColArt::Codigo), "");
    EXPECT_EQ(art.TextMatrix(1, ColArt::AuxNroLote), "");  // an order carries no lots
}

// A purchase voucher, converted at its exchange rate.
TEST_P(CopiaComprobanteTest, PurchaseConvertedAtItsRate)
{
    Ejecuta("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, COTIZACION) VALUES ('FCC', '" + kRM
            + "', 0, '211010001', 2)");
    Ejecuta("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, CUENTA, IDARTICULO, IDUNIDAD, IDUNIDADBASE, EQUIV_UDBASE, "
            "CANTIDAD, IMPORTE, IMPORTE_S_IVA, COSTO, TOTAL, PRECIO_LISTA, CODIGOARTPROVEEDOR, ALICIVA, PORCDTO, "
            "IDLISTA, EXENTO) VALUES ('FCC', '" + kRM + "', '211010001', 'BAR001', 'CJ', 'UN', 12, 2, 10, 10, 8, 20, 50, "
            "' PRV-1 ', 21, 5, '   1', 0)");
    cmn->AsignarDatosComprobante(QStringLiteral("FCC"), kRM, QString(), srv, art, oc, false, nullptr, true,
                                QStringLiteral("211010001"), nullptr, true, {}, QStringLiteral("FC"), nullptr);
    Compara(art, 1, {{ColArt::Cantidad, "2"}, {ColArt::Importe, "20"}, {ColArt::Costo, "16"},
                     {ColArt::AuxPrecioSinIVA, "20"}, {ColArt::Total, "40"}, {ColArt::PrecioLista, "100"},
                     {ColArt::CodigoArtProveedor, "PRV-1"}, {ColArt::AuxCoeficiente, "12"},
                     {ColArt::AuxTasaIVA, "10,5"},  // the article's rate: a purchase line's own is not taken
                     {ColArt::PorcDto, ""}, {ColArt::Lista, ""}, {ColArt::EnComodato, ""}});
}

// An invoice's lines in another unit than their article's, stored as the
// close stores them (CantidadUD the quantity in the base unit, Equiv_UDBase
// the coefficient): the copy gives each line its unit, coefficient and base
// unit back, so that it sells and moves the same goods. Two boxes of 12 are
// 24 bottles, not 2 × 24; six bottles of an article kept in boxes of 12 are
// half a box; a line in its base unit keeps the coefficient 1.
TEST_P(CopiaComprobanteTest, LinesInAnotherUnitCopyTheirGoods)
{
    struct Caso {
        const char* unidad;
        const char* cantidad;
        const char* base;
        const char* cantidadUD;
        const char* equiv;
        double coeficiente;
        const char* operador;
        double enBase;  // what the copied line stands for in the base unit
    };
    const Caso casos[] = {
        {"CJ", "2", "UN", "24", "12", 12, "*", 24},
        {"UN", "6", "CJ", "0.5", "12", 12, "/", 0.5},
        {"UN", "3", "UN", "3", "1", 1, "*", 3},
    };
    Cabecera("FC", kRM);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.unidad + std::string(" ") + c.cantidad);
        Ejecuta("DELETE FROM V_MV_CPTEINSUMOS");
        Linea("FC", kRM, "SECUENCIA, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, IDUNIDADBASE, CANTIDADUD, EQUIV_UDBASE, "
                         "IMPORTE, TOTAL, EXENTO",
              QStringLiteral("1, 'BAR001', 'Agua mineral', '%1', %2, '%3', %4, %5, 100, 200, 0")
                  .arg(c.unidad, c.cantidad, c.base, c.cantidadUD, c.equiv));
        Layout();
        Copia("FC", kRM, "NC");
        ASSERT_GE(art.Rows(), 2);
        Compara(art, 1, {{ColArt::UD, c.unidad}, {ColArt::Cantidad, c.cantidad}, {ColArt::UnidadBase, c.base},
                         {ColArt::AuxTipoCoeficiente, c.operador}});
        EXPECT_EQ(platform::lib::FuncionesGenerales::TextoADoble(art.TextMatrix(1, ColArt::AuxCoeficiente)),
                  c.coeficiente);
        EXPECT_EQ(EnUnidadBase(art, 1, art.TextMatrix(1, ColArt::Cantidad).toDouble()).ADouble(), c.enBase);
    }
}

// A VAT-inclusive list: the line's total and unit price include VAT; a line
// of no quantity keeps its stored price instead of dividing by zero.
TEST_P(CopiaComprobanteTest, VatInclusiveList)
{
    Ejecuta("INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, CONIVA) VALUES ('   1', 'BAR002', 'V', 1)");
    Cabecera("PR", kRM);
    Linea("PR", kRM, "IDARTICULO, CANTIDAD, IMPORTE, IMPORTE_S_IVA, TOTAL, TOTALFINAL, IDLISTA, EXENTO",
          "'BAR002', 3, 100, 100, 300, 363, '   1', 0");
    Linea("PR", kRM, "IDARTICULO, CANTIDAD, IMPORTE, IMPORTE_S_IVA, TOTAL, TOTALFINAL, IDLISTA, EXENTO",
          "'BAR002', 0, 100, 100, 1, 2, '   1', 0");
    Copia("PR", kRM, "FP");
    Compara(art, 1, {{ColArt::AuxListaConIVA, "-1"}, {ColArt::Total, "363"}, {ColArt::Importe, "121,00"},
                     {ColArt::AuxTasaIVA, "21"}});  // an article without a rate gets the default one
    Compara(art, 2, {{ColArt::Total, "2"}, {ColArt::Importe, "100"}});
}

// Task lines: times as hours and minutes, amounts at the exchange rate,
// the user's number (what the field begins with); a caller's condition
// filters by value, never as SQL.
TEST_P(CopiaComprobanteTest, TaskLines)
{
    Cabecera("FC", kRM);
    Ejecuta("UPDATE V_MV_CPTE SET COTIZACION = 2");
    for (const char* t : {"'T1', 'Pintura', 90, 1500, 1200, 3000, '3 alta', 'jperez'",
                          "'T2', 'Limpieza', 75, 10, 10, 10, NULL, ' 7x'"})
        Ejecuta("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, DESCRIPCION, HORAS, "
                "VALORHORA, VALORHORA_S_IVA, TOTAL, PRIORIDAD, USUARIO) VALUES ('FC', '" + kRM + "', 0, "
                + QString::fromLatin1(t) + ")");
    Copia("FC", kRM, "NC", nullptr, nullptr, true);
    ASSERT_EQ(srv.Rows(), 4);
    Compara(srv, 1, {{ColSrv::Codigo, "T1"}, {ColSrv::CodigoOriginal, "T1"}, {ColSrv::Cantidad, "01:30"},
                     {ColSrv::Importe, "3000,00"}, {ColSrv::ImporteSinIVA, "2400,00"}, {ColSrv::Total, "6000,00"},
                     {ColSrv::Prioridad, "3"}, {ColSrv::Usuario, "0"}});
    Compara(srv, 2, {{ColSrv::Cantidad, "01:15"}, {ColSrv::Prioridad, "0"}, {ColSrv::Usuario, "7"}});

    Layout();
    Copia("FC", kRM, "NC", nullptr, nullptr, false, {{QStringLiteral("IDTAREA"), QStringLiteral("T2' OR '1'='1")}});
    EXPECT_EQ(srv.Rows(), 2);  // no task has that code
    Copia("FC", kRM, "NC", nullptr, nullptr, false, {{QStringLiteral("IDTAREA"), QStringLiteral("T2")}});
    ASSERT_EQ(srv.Rows(), 3);
    EXPECT_EQ(srv.TextMatrix(1, ColSrv::Codigo), "T2");

    // A column the task table does not have is refused: the operator's
    // "ignore" goes on without the task lines.
    Layout();
    op.Responde(platform::ui::vbIgnore, QStringLiteral("Condicion de tareas no valida"));
    Copia("FC", kRM, "NC", nullptr, nullptr, false, {{QStringLiteral("1=1 OR IDTAREA"), QStringLiteral("T2")}});
    EXPECT_EQ(srv.Rows(), 2);
}

// A complement that is not a whole number reaches no SQL.
TEST_P(CopiaComprobanteTest, ComplementMustBeANumber)
{
    Cabecera("FC", kRM);
    Linea("FC", kRM, "IDARTICULO, CANTIDAD", "'BAR002', 1");
    for (const char* complemento : {"", "0 OR 1=1", "x"}) {
        op.Responde(platform::ui::vbOK, QStringLiteral("complemento"));
        cmn->AsignarDatosComprobante(QStringLiteral("FC"), kRM, QString::fromLatin1(complemento), srv, art, oc);
        EXPECT_EQ(art.Rows(), 2);
    }
}

// In the lumber trade a repeated line folds into the first one like it.
TEST_P(CopiaComprobanteTest, LumberLinesMerge)
{
    startup::ctx().gMaderera = true;
    startup::ctx().gMadTiras = QStringLiteral("TIR");
    Ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, PIDEMEDIDAS) "
            "VALUES ('MAD1', 'Tabla', 'TIR', 1)");
    Cabecera("RM", kRM);
    const char* cols = "IDARTICULO, IDUNIDAD, CANTIDAD, IMPORTE, TOTAL, COSTO, ESPESOR, ANCHO, EQUIV_UDBASE, UD_PR, "
                       "IMPORTE_UD, EXENTO, CANT_BL";
    Linea("RM", kRM, cols, "'MAD1', 'TIR', 2, 100, 200, 50, 1, 6, 4, 'PIE', 9, 0, 1");
    Linea("RM", kRM, cols, "'MAD1', 'TIR', 3, 110, 330, 60, 1, 6, 6, 'PIE', 9, 0, 2");
    Linea("RM", kRM, cols, "'MAD1', 'TIR', 1, 100, 100, 50, 2, 6, 4, 'PIE', 9, 0, 0");
    Copia("RM", kRM, "FC");
    ASSERT_EQ(art.Rows(), 4);  // two rows and the empty one
    Compara(art, 1, {{ColArt::Cantidad, "5"}, {ColArt::Largo, "5,2"}, {ColArt::LargoAnt, "5,2"},
                     {ColArt::Importe, "106"}, {ColArt::AuxPrecioSinIVA, "106"}, {ColArt::Total, "530"},
                     {ColArt::Costo, "56"}, {ColArt::PideMedidas, "1"}, {ColArt::Espesor, "1"},
                     {ColArt::UDPrecio, "PIE"}});
    EXPECT_EQ(art.TextMatrix(2, ColArt::Espesor), "2");
    startup::ctx().gMaderera = false;
}

// What is still pending of an article: its lines less what its stock moved.
TEST_P(CopiaComprobanteTest, PendingOfADistributedVoucher)
{
    const struct {
        const char* linea;
        const char* movido;
        double pendiente, aplicado;
    } casos[] = {{"10", "4", 6, 4}, {"3", "5", 0, 5}, {nullptr, nullptr, 0, 0}};
    for (const auto& c : casos) {
        Ejecuta("DELETE FROM V_MV_CPTEINSUMOS");
        Ejecuta("DELETE FROM V_MV_STOCK");
        if (c.linea)
            Linea("RM", kRM, "IDARTICULO, CANTIDAD", QStringLiteral("'BAR002', %1").arg(QString::fromLatin1(c.linea)));
        if (c.movido)
            Ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD) VALUES "
                                   "('RM', '%1', 'BAR002', %2)").arg(kRM, QString::fromLatin1(c.movido)));
        double aplicado = -1;
        EXPECT_DOUBLE_EQ(cmn->CantRepartoPend(QStringLiteral("RM"), kRM, QStringLiteral("BAR002"), &aplicado), c.pendiente);
        EXPECT_DOUBLE_EQ(aplicado, c.aplicado);
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, CopiaComprobanteTest, ::testing::ValuesIn(testsupport::Engines()),
                         voucherstest::NombreMotor);
INSTANTIATE_TEST_SUITE_P(Motores, CantidadesTest, ::testing::ValuesIn(testsupport::Engines()),
                         voucherstest::NombreMotor);

}  // namespace
