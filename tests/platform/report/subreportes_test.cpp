#include "platform/report/dll_print.h"

#include "platform/lib/estacion.h"
#include "platform/ui/operadorguionado.h"
#include "support/textopdf.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::report;
using platform::ui::OperadorGuionado;
using platform::ui::OperadorInstalado;

namespace {

// A table of the data source: HIJOS(IDPADRE, ORDEN, CONCEPTO, IMPORTE).
struct Hijo {
    int padre, orden;
    QString concepto, importe;
};

class SubReportesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReiniciaMotorReportes();
        platform::lib::Estacion::EstableceCarpetaTemporal(dir.path() + "/tmp");
        // The parent draws its rows 1 to 3, each followed by its detail.
        RegistraDiseno("Padres", [](const Pedido& p, Documento& d, QString&) {
            for (int i = 1; i <= 3; ++i)
                d.Html += QString("<p>Padre %1</p>").arg(i) + DibujaSubReportesDetalle(p, Registro{{"IDPADRE", i}});
            d.Html += "<p>Fin del padre</p>";
            return true;
        });
        EstableceFuenteDatos([this](const SubReporte& sub, const Seleccion& s, FilasSubReporte& filas, QString& error) {
            ++lecturas;
            const QString& tabla = sub.Tabla;
            const auto& orden = sub.Orden;
            if (tabla.compare("HIJOS", Qt::CaseInsensitive) != 0) {
                error = "no existe la tabla " + tabla;
                return false;
            }
            filas.Columnas = {"IDPADRE", "ORDEN", "CONCEPTO", "IMPORTE"};
            QList<Hijo> elegidos;
            for (const Hijo& h : hijos) {
                bool entra = true;
                for (const Condicion& c : s.Condiciones) {
                    const QString v = c.Campo.compare("IDPADRE", Qt::CaseInsensitive) == 0 ? QString::number(h.padre)
                        : c.Campo.compare("CONCEPTO", Qt::CaseInsensitive) == 0            ? h.concepto
                                                                                           : QString();
                    entra = entra && (c.Operador == "LIKE" ? CoincidePatron(v, c.Valor) : v == c.Valor);
                }
                if (entra) elegidos << h;
            }
            const bool desc = !orden.isEmpty() && !orden.first().Ascendente;
            std::sort(elegidos.begin(), elegidos.end(), [desc](const Hijo& a, const Hijo& b) { return desc ? a.orden > b.orden : a.orden < b.orden; });
            for (const Hijo& h : elegidos) filas.Valores << QStringList{QString::number(h.padre), QString::number(h.orden), h.concepto, h.importe};
            return true;
        });
        Escribe("PADRE.rpt", "Diseno=Padres\n");
        Escribe("DETALLE.rpt", "; detalle de cada padre\nTabla=HIJOS\nSeccion=Detalle\nCampos=CONCEPTO,IMPORTE\n"
                               "Encabezados=Concepto,Importe\nVinculos={PADRES.IDPADRE}={HIJOS.IDPADRE}\nOrden=-{HIJOS.ORDEN}\n");
        Escribe("RESUMEN.rpt", "Tabla=HIJOS\nTitulo=Resumen del padre elegido\nCampos=CONCEPTO\n"
                               "Vinculos={PADRES.IDPADRE}={HIJOS.IDPADRE}\n");
        MotorReportes().Destino = MotorReportes().DestinoArchivo();
        MotorReportes().ArchivoDestino = dir.path() + "/r.pdf";
    }
    void TearDown() override
    {
        EstableceFuenteDatos({});
        platform::lib::Estacion::EstableceCarpetaTemporal(QString());
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
    void Escribe(const QString& nombre, const QByteArray& texto)
    {
        QFile f(dir.path() + "/" + nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    testsupport::PdfLeido Imprime(const QString& seleccion, const QStringList& subs)
    {
        auto& m = MotorReportes();
        EXPECT_TRUE(m.ImprimeReporte(dir.path() + "/PADRE.rpt", {""}, seleccion, QString(), QString(), QString(), QString(),
                                     QString(), QString(), subs.value(0), subs.value(1), subs.value(2)))
            << m.UltimoError().toStdString();
        return testsupport::LeePdf(m.UltimoArchivo());
    }

    QTemporaryDir dir;
    OperadorGuionado op;
    OperadorInstalado instalado{op};
    QList<Hijo> hijos;
    int lecturas = 0;
};

// Each parent row is followed by its own rows in the sub-report's order; a
// parent without rows gets nothing (not even headings); a sub-report of the
// report's end takes its link from the parent's selection.
TEST_F(SubReportesTest, LasFilasDelSubreporteVanBajoSuPadre)
{
    hijos = {{1, 1, "Cena", "100,00"}, {2, 1, "Bar", "20,00"}, {1, 2, "Almuerzo", "80,00"}, {2, 2, "Lavado <rápido>", "5,00"}};
    const auto leido = Imprime("{PADRES.IDPADRE} = 2", {"DETALLE", "", "RESUMEN"});
    const QStringList esperadas = {"Padre 1", "Concepto Importe", "Almuerzo 80,00", "Cena 100,00",
                                   "Padre 2", "Concepto Importe", "Lavado <rápido> 5,00", "Bar 20,00",
                                   "Padre 3", "Fin del padre",
                                   "Resumen del padre elegido", "CONCEPTO", "Bar", "Lavado <rápido>", "1"};
    EXPECT_EQ(leido.Lineas.join(" | ").toStdString(), esperadas.join(" | ").toStdString());
    EXPECT_EQ(MotorReportes().UltimoPedido().SubReportes, (QStringList{"DETALLE", "RESUMEN"}));

    // Not named by the caller, a sub-report is not drawn; a name the report
    // does not carry draws nothing either.
    const auto solo = Imprime("{PADRES.IDPADRE} = 2", {"NO_ESTA"});
    EXPECT_EQ(solo.Lineas.join(" | ").toStdString(), "Padre 1 | Padre 2 | Padre 3 | Fin del padre | 1");
}

// Without rows, or without a value for its link, a sub-report draws
// nothing; without a link value it does not even read.
TEST_F(SubReportesTest, SubreporteSinFilas)
{
    hijos = {{7, 1, "Ajeno", "1,00"}};
    auto leido = Imprime("{PADRES.IDPADRE} = 5", {"DETALLE", "RESUMEN"});
    EXPECT_EQ(leido.Lineas.join(" | ").toStdString(), "Padre 1 | Padre 2 | Padre 3 | Fin del padre | 1");
    EXPECT_EQ(lecturas, 4);

    lecturas = 0;
    leido = Imprime(QString(), {"RESUMEN"});
    EXPECT_EQ(leido.Lineas.join(" | ").toStdString(), "Padre 1 | Padre 2 | Padre 3 | Fin del padre | 1");
    EXPECT_EQ(lecturas, 0);
}

// A sub-report longer than the page runs on over the next pages with its
// headings on each, nothing lost or doubled, and the parent goes on after it.
TEST_F(SubReportesTest, SubreporteQueNoCabeEnLaPagina)
{
    for (int i = 1; i <= 150; ++i) hijos << Hijo{1, 151 - i, QString("Consumo %1").arg(i), "1,00"};
    const auto leido = Imprime(QString(), {"DETALLE"});
    ASSERT_GE(leido.Paginas, 3);
    EXPECT_EQ(leido.Lineas.count("Concepto Importe"), leido.Paginas);
    for (int i = 1; i <= 150; ++i) EXPECT_EQ(leido.Lineas.count(QString("Consumo %1 1,00").arg(i)), 1) << i;
    const qsizetype ultimo = leido.Lineas.indexOf("Consumo 150 1,00");
    EXPECT_LT(leido.Lineas.indexOf("Consumo 1 1,00"), ultimo);  // descending ORDEN: Consumo 1 first
    EXPECT_EQ(leido.Lineas.value(ultimo + 1).toStdString(), "Padre 2");
    EXPECT_LT(leido.Lineas.indexOf("Padre 1"), leido.Lineas.indexOf("Consumo 1 1,00"));
}

// The report runner gives the fourth sub-report its own selection; a bad
// sub-report file or a failing source stops the report and tells why.
TEST_F(SubReportesTest, SeleccionPropiaYFallas)
{
    hijos = {{1, 1, "Cena", "100,00"}, {1, 2, "Almuerzo", "80,00"}};
    PedidoReporte p;
    p.NombreRep = "PADRE";
    p.Orden = {QString()};
    p.SubReportes = {"", "", "", "DETALLE|{HIJOS.CONCEPTO} LIKE 'C*'"};
    ASSERT_TRUE(Reporte(dir.path(), p));
    const auto leido = testsupport::LeePdf(MotorReportes().UltimoArchivo());
    EXPECT_TRUE(leido.Lineas.contains("Cena 100,00"));
    EXPECT_FALSE(leido.Lineas.contains("Almuerzo 80,00"));
    // The first three carry names only.
    p.SubReportes = {"DETALLE|{HIJOS.CONCEPTO} LIKE 'C*'"};
    ASSERT_TRUE(Reporte(dir.path(), p));
    EXPECT_TRUE(testsupport::LeePdf(MotorReportes().UltimoArchivo()).Lineas.contains("Almuerzo 80,00"));

    const struct {
        const char* archivo;
        const char* motivo;
    } casos[] = {
        {"Tabla=HIJOS\nVinculos={PADRES.IDPADRE}=HIJOS.IDPADRE\n", "vínculo de subreporte no válido"},
        {"Tabla=HIJOS; DROP TABLE X\n", "tabla de subreporte no válida"},
        {"Tabla=OTRA\n", "no existe la tabla OTRA"},
        {"Campos=CONCEPTO\n", "no dice de qué tabla"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.archivo);
        Escribe("MALO.rpt", c.archivo);
        op.Responde(platform::ui::vbOK, c.motivo);
        EXPECT_FALSE(MotorReportes().ImprimeReporte(dir.path() + "/PADRE.rpt", {""}, QString(), QStringList{}, QStringList{"MALO"}));
        EXPECT_TRUE(MotorReportes().UltimoError().contains(QString::fromUtf8(c.motivo)));
    }
}

}  // namespace
