/*
 * Exercises the wait sign, file dialog, table report and picture helpers, the first three against
 * a scripted operator so that no test waits for a person. The fixture installs the script; a test
 * queues its answers, drives the widget, then reads the recorded questions and the list of
 * unexpected prompts. Answers have to be queued before the call that asks for them. The picture
 * tests need no operator and go straight between images, bytes and labels.
 */
#include "platform/ui/cartelespera.h"
#include "platform/ui/dialogoarchivo.h"
#include "platform/ui/imagencampo.h"
#include "platform/ui/operadorguionado.h"
#include "platform/ui/reportetabla.h"
#include "platform/ui/vistagrilla.h"
#include "platform/ui/grilla.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::ui;

class LibreriaTest : public ::testing::Test {
protected:
    OperadorGuionado op;
    // Built from op, so it must stay declared after it: members are constructed in declaration
    // order and destroyed in reverse.
    OperadorInstalado instalado{op};
};

TEST_F(LibreriaTest, CartelEsperaShowsUpdatesAndReportsTheStopRequest)
{
    CartelEspera cartel;
    int avance = 0;
    cartel.ActualizaCartel(avance, "antes de mostrar");  // closed sign: nothing
    EXPECT_TRUE(op.TextosCartel().isEmpty());

    // The second update after this one reports the stop: the first leaves avance at 0, the next
    // sets it to 1.
    op.CancelaCartelTras(2);
    cartel.MuestraCartel("Informe de Caja", true);
    cartel.ActualizaCartel(avance, "Obteniendo Saldo Actual");
    EXPECT_EQ(avance, 0);
    cartel.ActualizaCartel(avance, "Obteniendo Saldo General", "linea 2");
    EXPECT_EQ(avance, 1) << "the operator asked to stop";
    // The sign's text is the title and the current lines joined by line breaks; an update replaces
    // the earlier lines, it doesn't add to them.
    EXPECT_EQ(op.TextosCartel().last(), "Informe de Caja\nObteniendo Saldo General\nlinea 2");

    cartel.CartelVisible(false);
    EXPECT_EQ(op.CartelesAbiertos(), 0);
    cartel.CartelVisible(true);
    EXPECT_EQ(op.CartelesAbiertos(), 1);
    // The bool overload tells the same stop, which is still in force after the sign was hidden and
    // shown again.
    bool detener = false;
    cartel.ActualizaCartel(detener, "Cargando Asientos", "Espere por Favor", "|||");
    EXPECT_TRUE(detener);
    cartel.CierraCartel();
    EXPECT_EQ(op.CartelesAbiertos(), 0);
    EXPECT_FALSE(cartel.Visible());
    EXPECT_TRUE(op.Inesperadas().isEmpty());
}

TEST_F(LibreriaTest, DialogoArchivoTellsChosenAndCancelled)
{
    // An empty path stands for the operator cancelling the dialog.
    op.EligeArchivo("/datos/base.mdb").EligeArchivo("");
    DialogoArchivo dlg;
    dlg.SetTituloDialogo("Base de datos");
    dlg.SetFiltroDialogo("Access|*.mdb");
    dlg.MuestraAbrir();
    EXPECT_EQ(dlg.Cancelado(), 0);
    EXPECT_EQ(dlg.NombreArchivo(), "/datos/base.mdb");
    dlg.MuestraAbrir();
    EXPECT_EQ(dlg.Cancelado(), 1);
    // Cancelling also clears the name left by the earlier choice.
    EXPECT_EQ(dlg.NombreArchivo(), "");
    ASSERT_EQ(op.Preguntas().size(), 2);
    EXPECT_EQ(op.Preguntas()[0].titulo, "Base de datos");
    EXPECT_EQ(op.Preguntas()[0].filtro, "Access|*.mdb");
    EXPECT_TRUE(op.Inesperadas().isEmpty());
}

TEST_F(LibreriaTest, ReporteTablaWritesAPdfAndEscapesTexts)
{
    QTemporaryDir dir;
    ReporteTabla rep;
    rep.SetTitulo("Reporte <Habitaciones>");
    // The second row is one cell short of the headings on purpose.
    rep.SetDatos({"Codigo", "Descripcion"}, {{"101", "SIMPLE & <b>"}, {"102"}});
    const QString html = rep.Html();
    EXPECT_TRUE(html.contains("SIMPLE &amp; &lt;b&gt;"));
    EXPECT_FALSE(html.contains("<b>"));
    const QString ruta = dir.filePath("reporte.pdf");
    ASSERT_TRUE(rep.ExportaPdf(ruta));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_GT(f.size(), 0);
    EXPECT_TRUE(f.read(5) == "%PDF-");
    EXPECT_FALSE(rep.ExportaPdf(dir.filePath("no/existe/r.pdf")));
}

TEST_F(LibreriaTest, ReporteTablaWindowShowsTheRowsAndSavesThePdfItIsAskedFor)
{
    QTemporaryDir dir;
    QStandardItemModel m(2, 2);
    m.setHorizontalHeaderLabels({"TC", "Descripcion"});
    m.setItem(0, 0, new QStandardItem("FC"));
    m.setItem(1, 1, new QStandardItem("Nota de Credito"));
    ReporteTabla rep;
    rep.SetDatos(m);
    const QString ruta = dir.filePath("planilla.pdf");
    // Runs when MuestraReporte opens the window. Grid row 0 holds the headings, so model row 0 is
    // read at grid row 1. The click asks for a file name, which takes the path queued below.
    op.Ventana([](QObject* w) {
        auto* vista = w->findChild<VistaGrilla*>("Grilla");
        EXPECT_EQ(vista->grilla()->TextMatrix(0, 1), "Descripcion");
        EXPECT_EQ(vista->grilla()->TextMatrix(1, 0), "FC");
        EXPECT_EQ(vista->grilla()->TextMatrix(2, 1), "Nota de Credito");
        w->findChild<QPushButton*>("GuardarPdf")->click();
        return 0;
    }, "ReporteTabla");
    op.EligeArchivo(ruta);
    rep.MuestraReporte("Reporte Comprobantes");
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_GT(QFile(ruta).size(), 0);
    EXPECT_EQ(op.Preguntas()[1].valor, "Reporte Comprobantes.pdf");
}

TEST(ImagenCampo, PicturesGoToBytesAndBackEvenWrapped)
{
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QByteArray png = ImagenCampo::CampoDesdeImagen(img);
    ASSERT_FALSE(png.isEmpty());
    QImage leida = ImagenCampo::ImagenDesdeCampo(png);
    EXPECT_EQ(leida.size(), QSize(8, 4));
    EXPECT_EQ(leida.pixelColor(1, 1), QColor(Qt::red));

    // The length is explicit because the prefix holds a zero byte: 4 bytes, 22 characters and the
    // closing zero make 27. Its "BM" is a false start, since a real BMP begins with the same two
    // letters.
    const QByteArray envuelta = QByteArray("\x15\x1c\x2f\x00OLE header Package BM.", 27) + ImagenCampo::CampoDesdeImagen(img, "BMP");
    EXPECT_EQ(ImagenCampo::ImagenDesdeCampo(envuelta).size(), QSize(8, 4));
    EXPECT_TRUE(ImagenCampo::ImagenDesdeCampo("no es una imagen").isNull());
    EXPECT_TRUE(ImagenCampo::ImagenDesdeCampo({}).isNull());

    QLabel l;
    l.resize(16, 16);
    EXPECT_TRUE(ImagenCampo::MuestraEnEtiqueta(&l, png));
    EXPECT_FALSE(l.pixmap().isNull());
    // Bytes that aren't a picture return false and also remove the picture shown before.
    EXPECT_FALSE(ImagenCampo::MuestraEnEtiqueta(&l, "basura"));
    EXPECT_TRUE(l.pixmap().isNull());
}
