#include "startup/startup_fixture.h"

#include "numbering/impresionasiento.h"
#include "platform/lib/importe.h"
#include "platform/report/dll_print.h"
#include "printing/auxiliarcomprobantes.h"
#include "printing/imprimircomprobante.h"
#include "printing/instalaimpresion.h"
#include "rooms/serviciosreservas.h"
#include "support/textopdf.h"

#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>

namespace {

using platform::report::MotorReportes;
using platform::ui::vbOK;

// The demo hotel with the program's report forms in the program folder,
// vouchers of every family printed here, and their print rows written for
// this station (and one row of another station's, which must never show).
class ImprimirComprobante : public startuptest::BaseConFixture {
protected:
    bool ConDemo() const override { return true; }
    void SetUp() override
    {
        startuptest::BaseConFixture::SetUp();
        platform::report::ReiniciaMotorReportes();
        platform::lib::Estacion::EstableceCarpetaPrograma(programa.path());
        for (const QString& f : QDir(RECEPCION_FORMULARIOS).entryList({"*.rpt"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(QString(RECEPCION_FORMULARIOS) + '/' + f, programa.path() + '/' + f));
        printing::InstalaImpresion();
        // Printed through the report engine, not the fiscal or kitchen printers.
        Ejecuta("UPDATE TA_CONFIG_IMP_CPTE SET DESTINODEFAULT = 'Impresora' WHERE DESTINODEFAULT LIKE 'Co%'");
        Ejecuta("UPDATE TA_REPORTES SET ARCHIVO = NULL");

        Cabecera("FC", "000100000012B", "Juan Perez", 1210, 1000, 210);
        Cabecera("FC", "000100000013A", "Hoteles del Sur SA", 2420, 2000, 420);
        Cabecera("TK", "000200000044B", "Consumidor Final", 605, 500, 105);
        Cabecera("PE", "999900000007X", "Ana Gomez", 3300, 3300, 0);
        Cabecera("CB", "000100000020X", "Juan Perez", 1210, 1210, 0);
        const QString yo = printing::UsuarioAux();
        for (const char* id : {"000100000012B", "000100000013A", "000200000044B"}) {
            const QString tc = QString(id).startsWith("0002") ? "TK" : "FC";
            Aux(yo, tc, id, "", "", "", "", "", "");
            Aux(yo, tc, id, "M", "Insumos - Materiales Utilizados - Productos", "", "", "", "");
            Aux(yo, tc, id, "IN", "", "BAR001", "Cafe con leche", "2", "1210,00");
            Aux(yo, tc, id, "ZZ", "L7 L9", "", "", "", "");
            Aux("OTRA|ESTACION", tc, id, "IN", "", "MIN001", "Articulo de otra estacion", "1", "1,00");
        }
        Aux(yo, "CB", "000100000020X", "1", "", "Efectivo", "Pago de la estadia", "", "1210,00");
        Ejecuta("UPDATE AUX_MV_CPTE SET IMPORTEENLETRAS = ' un mil doscientos diez Pesos'");
        Linea("PE", "999900000007X", "BAR001", "Cafe", 2, 600);
        Linea("PE", "999900000007X", "RES002", "Milanesa con papas fritas", 1, 2100);
    }
    void TearDown() override
    {
        rooms::EstableceMotorReporte({});
        ast::InstalaMotorReportesAsiento(nullptr);
        platform::lib::Estacion::EstableceCarpetaPrograma(QString());
        startuptest::BaseConFixture::TearDown();
    }
    void Cabecera(const QString& tc, const QString& id, const QString& nombre, int importe, int neto, int iva)
    {
        Ejecuta(QString("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, NOMBRE, "
                        "TRANSPORTE, UNEGOCIO, IMPORTE, NETOGRAVADO, IMPORTEIVA, ALICIVA, IDVENDEDOR) VALUES ('%1', '%2', 0, '%3', "
                        "'%4', '%5', '2026-03-05 00:00:00', '1121001', '%6', ' 101', '   1', %7, %8, %9, 21, '   1')")
                    .arg(tc, id, id.left(4), id.mid(4, 8), id.mid(12), nombre)
                    .arg(importe)
                    .arg(neto)
                    .arg(iva));
    }
    void Aux(const QString& usuario, const QString& tc, const QString& id, const QString& tipo, const QString& seccion,
             const QString& c1, const QString& c2, const QString& c4, const QString& c6)
    {
        Ejecuta(QString("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, SECCION, ENCABEZADO, COLUMNA1, "
                        "COLUMNA2, COLUMNA4, COLUMNA5, COLUMNA6) VALUES ('%1', '%2', '%3', 0, '%4', '%5', '.', '%6', '%7', '%8', "
                        "'605,00', '%9')")
                    .arg(usuario, tc, id, tipo, seccion, c1, c2, c4, c6));
    }
    void Linea(const QString& tc, const QString& id, const QString& articulo, const QString& descripcion, int cantidad, int precio)
    {
        Ejecuta(QString("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, CANTIDAD, IMPORTE, "
                        "TOTAL) VALUES ('%1', '%2', 0, '%3', '%4', %5, %6, %7)")
                    .arg(tc, id, articulo, descripcion)
                    .arg(cantidad)
                    .arg(precio)
                    .arg(cantidad * precio));
    }
    // Prints a voucher to a PDF file and returns its text.
    QString Imprime(printing::ImpresionComprobante p)
    {
        auto& m = MotorReportes();
        m.ArchivoDestino = programa.path() + "/salida.pdf";
        QFile::remove(m.ArchivoDestino);
        p.CodigoDestino = m.DestinoArchivo();
        printing::ImprimirComprobante(p);
        EXPECT_EQ(m.AccionReporte, 30);
        return QFile::exists(m.ArchivoDestino) ? testsupport::TextoPdf(m.ArchivoDestino) : QString("<sin impresion>");
    }
    static printing::ImpresionComprobante Pedido(const QString& tc, const QString& id, const QString& reporte = QString(),
                                                 const QString& seleccion = QString())
    {
        printing::ImpresionComprobante p;
        p.TC = tc;
        p.IdComprobante = id;
        p.Reporte = reporte;
        p.Seleccion = seleccion;
        return p;
    }
    // The text of what the screen destination previewed.
    QString Previsualizado()
    {
        const QString pdf = programa.path() + "/vista.pdf";
        QString error;
        EXPECT_TRUE(platform::report::DLL_Print::EscribePdf(MotorReportes().UltimoDocumento(), pdf, error)) << error.toStdString();
        return testsupport::TextoPdf(pdf);
    }
    void EsperaVistaPrevia()
    {
        op.Ventana([](QObject* w) { return qobject_cast<QPrintPreviewDialog*>(w) ? 1 : 0; }, "VistaPrevia");
    }
    QTemporaryDir programa;
};

// An amount as the layouts write it on this station.
QByteArray D(double importe) { return platform::lib::Importe::DeDouble(importe).Texto(2, true).toUtf8(); }

void Contiene(const QString& texto, std::initializer_list<QByteArray> partes, std::initializer_list<QByteArray> ausentes = {})
{
    for (const QByteArray& p : partes) EXPECT_TRUE(texto.contains(QString::fromUtf8(p))) << p.toStdString() << "\n in: " << texto.toStdString();
    for (const QByteArray& p : ausentes) EXPECT_FALSE(texto.contains(QString::fromUtf8(p))) << p.toStdString() << "\n in: " << texto.toStdString();
}

TEST_P(ImprimirComprobante, CadaFamiliaEnPdf)
{
    // Invoices by letter: B shows the total with VAT included, A breaks it down.
    Contiene(Imprime(Pedido("FC", "000100000012B")),
             {"Hotel Demo del Lago", "FACTURA", "0001-00000012", "05/03/2026", "Juan Perez", "Insumos - Materiales Utilizados",
              "Cafe con leche", D(1210), "Lotes: L7 L9", "TOTAL", "Son: un mil doscientos diez Pesos", "CUIT:"},
             {"Articulo de otra estacion", "IVA 21%"});
    Contiene(Imprime(Pedido("FC", "000100000013A")), {"FACTURA", "0001-00000013", "Hoteles del Sur SA", "Neto gravado", D(2000), "IVA 21%", D(420), D(2420)});
    // The ticket on its roll.
    Contiene(Imprime(Pedido("TK", "000200000044B")), {"TIQUE", "0002-00000044", "Cafe con leche", "2 x 605,00", D(605)}, {"Articulo de otra estacion"});
    // The room order, and the kitchen and bar tickets of the same account.
    Contiene(Imprime(Pedido("PEC", "999900000007X", "PE")), {"COMANDA", "Habitación: 101", "Cuenta: 7", "Cafe", "Milanesa con papas fritas"});
    Contiene(Imprime(Pedido("PECO", "999900000007X", "PE", " {V_MA_ARTICULOS.TALLEDEFAULT} LIKE '*' + 'C' + '*' ")),
             {"COCINA", "Milanesa con papas fritas"}, {"Cafe"});
    Contiene(Imprime(Pedido("PEBA", "999900000007X", "PE", " {V_MA_ARTICULOS.TALLEDEFAULT} LIKE '*' + 'B' + '*' ")),
             {"BAR", "Cafe"}, {"Milanesa"});
    // The consumption sheet of the account.
    Contiene(Imprime(Pedido("PE", "999900000007X")), {"PARTE DE CONSUMO", "Habitación: 101", "Ana Gomez", "Milanesa con papas fritas", D(2100), D(3300)});
    // A receipt from its print rows.
    Contiene(Imprime(Pedido("CB", "000100000020X")), {"RECIBO", "0001-00000020", "Recibimos de: Juan Perez", "Efectivo", "Pago de la estadia", D(1210)});
}

TEST_P(ImprimirComprobante, AsientosReservaYCierreDeCaja)
{
    // An accounting type previews its entries of the date.
    Ejecuta("INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, [NUMERO ASIENTO], PERIODO, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, "
            "CUENTA, [DEBE-HABER], IMPORTE, DETALLE) VALUES "
            "('2026-03-05 00:00:00', '3', 77, '2026', 'EC', '0001', '00000005', 'X', 1, '1', 'D', 150, 'Compra de insumos'), "
            "('2026-03-05 00:00:00', '3', 77, '2026', 'EC', '0001', '00000005', 'X', 2, '11', 'H', 150, 'Compra de insumos')");
    EsperaVistaPrevia();
    printing::ImpresionComprobante p = Pedido("EC", "000100000005X");
    p.FechaAsiento = "05/03/2026";
    printing::ImprimirComprobante(p);
    EXPECT_TRUE(p.EsAsiento);
    Contiene(Previsualizado(), {"ASIENTO CONTABLE", "Asiento Nro. 77", "ACTIVO CORRIENTE", "Compra de insumos", "Totales", D(150)});

    // The reservation coupon from the room board.
    Ejecuta("INSERT INTO H_HUESPED (NroDocumento, Nombre) VALUES ('30111222', 'Marta <Ruiz>')");
    Ejecuta("INSERT INTO H_RESERVAS (NroDocumento, observaciones, FechaHoraDesde, FechaHoraHasta, Estado, FechaHsReserva) VALUES "
            "('30111222', 'Cuna en la habitacion', '2026-03-10 14:00:00', '2026-03-12 10:00:00', 'CO', '2026-03-01 09:30:00')");
    const QString id = Valor("SELECT MAX(IdReserva) FROM H_RESERVAS");
    Ejecuta("INSERT INTO H_RESERVAS_DET (IdReserva, IdHabitacion, Cantidad, Finalizada) VALUES (" + id + ", ' 101', 2, 0), (" + id
            + ", ' 102', 1, 1)");
    EsperaVistaPrevia();
    rooms::ImprimeReserva(id);
    Contiene(Previsualizado(), {"Hotel Demo del Lago", "CUPÓN DE RESERVA", "Marta <Ruiz>", "10/03/2026 14:00", "101", "Cuna en la habitacion"}, {"102"});

    // The cash closing sheet.
    Ejecuta("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, FECHAOPERATIVA, USUARIO, IDCAJA, TOTALVENTA, TOTALEFECTIVO, DIFCAJA) VALUES "
            "(5, '2026-03-05 00:00:00', 'ADMIN', '   1', 4500, 3200, -10)");
    auto& m = MotorReportes();
    m.Destino = m.DestinoArchivo();
    m.ArchivoDestino = programa.path() + "/cierre.pdf";
    ASSERT_TRUE(m.ImprimeReporte(programa.path() + "/RP_CIERRECAJA.rpt", {""}, "{V_MV_CIERRECAJA.IDCIERRE} = 5", QString()));
    Contiene(testsupport::TextoPdf(m.ArchivoDestino), {"CIERRE DE CAJA", "Cierre Nro. 5", D(4500), D(3200), D(-10)});
}

TEST_P(ImprimirComprobante, CopiasArchivosYEntregas)
{
    // Five copies; the file of copy 2 is missing: the others still print,
    // copies after the fourth with the fourth's file.
    Ejecuta("UPDATE TA_CONFIG_IMP_CPTE SET CANTCOPIAS = 5 WHERE TC = 'FC' AND LETRA = 'B'");
    Ejecuta("UPDATE TA_REPORTES SET ARCHIVO = 'FC.rpt', ARCHIVO2 = 'NOEXISTE.rpt', ARCHIVO3 = 'FC.rpt', ARCHIVO4 = 'TK.rpt' "
            "WHERE NOMBRE = 'FC-B'");
    op.Responde(vbOK, "NOEXISTE").Responde(vbOK, "No se encuentra el Formulario");
    auto& m = MotorReportes();
    Imprime(Pedido("FC", "000100000012B"));
    EXPECT_EQ(m.Impresos(), 4);
    EXPECT_TRUE(m.UltimoPedido().Archivo.endsWith("TK.rpt"));

    // The screen shows one copy whatever the configured number.
    EsperaVistaPrevia();
    printing::ImpresionComprobante p = Pedido("FC", "000100000012B");
    p.CodigoDestino = m.DestinoPantalla();
    Ejecuta("UPDATE TA_REPORTES SET ARCHIVO2 = 'FC.rpt' WHERE NOMBRE = 'FC-B'");
    printing::ImprimirComprobante(p);
    EXPECT_EQ(m.Impresos(), 5);

    // An electronic voucher: its copies and their captions.
    Ejecuta("INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE) VALUES ('FC', '000100000012B')");
    Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave = 'COPIAS_EFACTURA'");
    Ejecuta("INSERT INTO TA_CONFIGURACION (Clave, Valor, Grupo, PoliticaNegocio) VALUES ('COPIAS_EFACTURA', '3', 'DATOS', 0)");
    Contiene(Imprime(Pedido("FC", "000100000012B")), {"TRIPLICADO"});
    EXPECT_EQ(m.Impresos(), 8);
    printing::ImpresionComprobante una = Pedido("FC", "000100000012B");
    una.UnaCopia = true;
    Contiene(Imprime(una), {"ORIGINAL"});
    EXPECT_EQ(m.Impresos(), 9);

    // "Selectivo" and exactly "Controlador Fiscal:" print nothing.
    Ejecuta("UPDATE TA_CONFIG_IMP_CPTE SET DESTINODEFAULT = 'Selectivo' WHERE TC = 'TK' AND LETRA = 'B'");
    EXPECT_EQ(Imprime(Pedido("TK", "000200000044B")).toStdString(), "<sin impresion>");
    Ejecuta("UPDATE TA_CONFIG_IMP_CPTE SET DESTINODEFAULT = 'Controlador Fiscal:' WHERE TC = 'TK' AND LETRA = 'B'");
    EXPECT_EQ(Imprime(Pedido("TK", "000200000044B")).toStdString(), "<sin impresion>");
    Ejecuta("UPDATE TA_CONFIG_IMP_CPTE SET DESTINODEFAULT = 'Controlador Fiscal:X' WHERE TC = 'TK' AND LETRA = 'B'");
    Contiene(Imprime(Pedido("TK", "000200000044B")), {"TIQUE"});
    EXPECT_EQ(m.Impresos(), 10);

    // A kitchen-printer destination goes to the station's kitchen printer.
    Ejecuta("UPDATE TA_CONFIG_IMP_CPTE SET DESTINODEFAULT = 'Comandera : COCINA' WHERE TC = 'PECO'");
    op.Responde(vbOK, "comanderas");
    EXPECT_EQ(Imprime(Pedido("PECO", "999900000007X", "PE")).toStdString(), "<sin impresion>");
    EXPECT_EQ(m.Impresos(), 10);
}

TEST_P(ImprimirComprobante, DestinoPorDefectoDelTipo)
{
    auto& m = MotorReportes();
    const struct {
        const char* destino;
        int codigo;
    } casos[] = {{"Pantalla", 0}, {"Ninguno", 0}, {"Impresora", 1}, {"E-M@ail", 3}, {"", 0}, {"otro", 0}};
    for (const auto& c : casos) {
        Ejecuta(QString("UPDATE TA_CONFIG_IMP_CPTE SET DESTINODEFAULT = '%1', IMPRESORA = 'Cola Bar | usb1' WHERE TC = 'FC' AND LETRA = 'B'")
                    .arg(c.destino));
        // Nothing is sent: the one form asked for is missing.
        op.Responde(vbOK, "No se encuentra el Formulario /no/existe.rpt");
        printing::ImpresionComprobante p = Pedido("FC", "000100000012B");
        p.Formulario = "/no/existe.rpt";
        m.NombreImpresora.clear();
        printing::ImprimirComprobante(p);
        EXPECT_EQ(p.CodigoDestino, c.codigo) << c.destino;
        EXPECT_EQ(m.Destino, c.codigo) << c.destino;
        EXPECT_EQ(m.NombreImpresora.toStdString(), c.codigo == 1 ? "Cola Bar" : "") << c.destino;
        if (c.codigo == 1) EXPECT_EQ(m.PuertoImpresora.toStdString(), "usb1");
    }
}

TEST_P(ImprimirComprobante, SeleccionConValoresAjenos)
{
    // A voucher id that carries apostrophes stays one value of one condition:
    // it can neither end its text nor add conditions.
    const QString id = "0001' AND {V_MV_CPTE.TC} = 'FC";
    printing::ImpresionComprobante q = Pedido("FC", id);
    q.CodigoDestino = 2;
    MotorReportes().ArchivoDestino = programa.path() + "/x.pdf";
    printing::ImprimirComprobante(q);
    const auto s = platform::report::Seleccion::Lee(q.Seleccion);
    ASSERT_TRUE(s) << q.Seleccion.toStdString();
    EXPECT_EQ(s->De("V_MV_CPTE").size(), 3);
    EXPECT_EQ(s->Valor("V_MV_CPTE", "IDCOMPROBANTE").value_or("").toStdString(), id.toStdString());
    EXPECT_TRUE(MotorReportes().UltimoDocumento().Html.contains("No hay comprobante"))
        << MotorReportes().UltimoDocumento().Html.toStdString() << MotorReportes().UltimoError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motores, ImprimirComprobante, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
