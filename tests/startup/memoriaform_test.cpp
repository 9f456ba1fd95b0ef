/*
 * Saves the control values of a window with GrabaParametrosFormulario and restores them into a
 * second window with LeeParametrosFormulario, so the values can only have travelled through the
 * file. The file holds one 281-byte record per control: 25 bytes of name, 254 of value and CR LF.
 * Restoring matches controls by name, which is why names that are too long, new controls and lists
 * with fewer entries each have their own case.
 */
#include "startup/memoriaform.h"

#include "carpetatemporal_fixture.h"
#include "platform/lib/estacion.h"
#include "platform/ui/operadorguionado.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace ModGlobal;
using platform::lib::Estacion;

namespace {

// A window with one control of each kind, a text-box array and a label.
struct Ventana : QWidget {
    // The three boxes share one object name and differ in their "Index" property. In the file the
    // two are joined, as in txtfields0.
    QLineEdit* campos[3];
    QCheckBox* casilla;
    QRadioButton* opcionA;
    QRadioButton* opcionB;
    QComboBox* lista;
    QComboBox* vacia;
    QLineEdit* nombreLargo;

    Ventana()
    {
        // The window's object name becomes the base of the file name, FrmCrtolHotel.PRM.
        setObjectName(QStringLiteral("FrmCrtolHotel"));
        auto* l = new QVBoxLayout(this);
        for (int i = 0; i < 3; ++i) {
            campos[i] = new QLineEdit(this);
            campos[i]->setObjectName(QStringLiteral("txtfields"));
            campos[i]->setProperty("Index", i);
            l->addWidget(campos[i]);
        }
        casilla = new QCheckBox(this);
        casilla->setObjectName(QStringLiteral("ChkCobra"));
        // Needed so that the partially checked state can be saved and restored too.
        casilla->setTristate(true);
        opcionA = new QRadioButton(this);
        opcionA->setObjectName(QStringLiteral("OptA"));
        opcionB = new QRadioButton(this);
        opcionB->setObjectName(QStringLiteral("OptB"));
        // OptA is on by design, so restoring OptB also has to turn OptA off.
        opcionA->setChecked(true);
        lista = new QComboBox(this);
        lista->setObjectName(QStringLiteral("CmbCaja"));
        lista->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        vacia = new QComboBox(this);
        vacia->setObjectName(QStringLiteral("CmbVacia"));
        vacia->setEditable(true);  // its inner edit box is not a control of its own
        nombreLargo = new QLineEdit(this);
        // The name has 35 characters and a record keeps 25, so it is stored as
        // TxtUnNombreDeMasDeVeintic, which no longer equals the control's name.
        nombreLargo->setObjectName(QStringLiteral("TxtUnNombreDeMasDeVeinticincoLetras"));
        for (QWidget* w : std::initializer_list<QWidget*>{casilla, opcionA, opcionB, lista, vacia, nombreLargo})
            l->addWidget(w);
    }
};

using MemoriaFormulario = startuptest::ConCarpetaTemporal;

TEST_F(MemoriaFormulario, IdaYVueltaPorElArchivo)
{
    // Longer than the 254 characters that a value can hold.
    const QString largo = QString(300, QChar('x'));
    QString ruta;
    {
        Ventana v;
        v.show();
        v.campos[0]->setText(QStringLiteral("  con blancos  "));
        v.campos[1]->setText(largo);
        v.campos[2]->setText(QStringLiteral("Año ñandú"));
        v.casilla->setCheckState(Qt::PartiallyChecked);
        v.opcionB->setChecked(true);
        v.lista->setCurrentIndex(2);
        v.vacia->setCurrentIndex(-1);
        v.nombreLargo->setText(QStringLiteral("perdido"));
        GrabaParametrosFormulario(&v, QString());
        // The path is taken while the window still exists; the block then destroys it before the
        // file is examined.
        ruta = ArchivoParametrosFormulario(&v, QString());
    }
    EXPECT_EQ(QFileInfo(ruta).fileName(), QStringLiteral("FrmCrtolHotel.PRM"));
    // nine controls of the four kinds, 281 bytes each
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Three text boxes, the check box, two option buttons, two lists and the long-named box make
    // nine.
    ASSERT_EQ(bytes.size(), 9 * 281);
    EXPECT_EQ(bytes.left(25), QByteArray("txtfields0").leftJustified(25, ' '));
    EXPECT_EQ(bytes.mid(25, 254), QByteArray("  con blancos  ").leftJustified(254, ' '));
    // The value starts at 25 and takes 254 bytes, so the line end is at 279.
    EXPECT_EQ(bytes.mid(279, 2), QByteArray("\r\n"));
    // The third record starts at 562 and its value at 587. The literal is split after \xF1 because
    // the "a" that follows would be read as another hexadecimal digit.
    EXPECT_EQ(bytes.mid(2 * 281 + 25, 9), QByteArray("A\xF1o \xF1" "and\xFA"));  // one byte a character

    Ventana w;
    LeeParametrosFormulario(&w, QString());
    // The file keeps the surrounding blanks, and the restore trims them.
    EXPECT_EQ(w.campos[0]->text(), QStringLiteral("con blancos"));
    EXPECT_EQ(w.campos[1]->text(), QString(254, QChar('x')));
    EXPECT_EQ(w.campos[2]->text(), QStringLiteral("Año ñandú"));
    EXPECT_EQ(w.casilla->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(w.opcionB->isChecked());
    EXPECT_FALSE(w.opcionA->isChecked());
    EXPECT_EQ(w.lista->currentIndex(), 2);
    EXPECT_EQ(w.vacia->currentIndex(), -1);
    EXPECT_EQ(w.nombreLargo->text(), QString());  // saved under 25 characters, never found again
}

TEST_F(MemoriaFormulario, SinArchivoQuedanLosValoresDeDisenoYUnArchivoVacio)
{
    Ventana w;
    w.campos[0]->setText(QStringLiteral("diseño"));
    // The second argument is added to the file name. Reading when there is no file leaves an empty
    // one behind and does not touch the controls.
    LeeParametrosFormulario(&w, QStringLiteral("X"));
    EXPECT_EQ(w.campos[0]->text(), QStringLiteral("diseño"));
    EXPECT_TRUE(w.opcionA->isChecked());
    const QFileInfo fi(ArchivoParametrosFormulario(&w, QStringLiteral("X")));
    EXPECT_EQ(fi.fileName(), QStringLiteral("FrmCrtolHotelX.PRM"));
    EXPECT_TRUE(fi.exists());
    EXPECT_EQ(fi.size(), 0);
}

TEST_F(MemoriaFormulario, UnSoloControlYControlesNuevos)
{
    {
        Ventana v;
        v.campos[0]->setText(QStringLiteral("uno"));
        v.campos[1]->setText(QStringLiteral("dos"));
        v.casilla->setChecked(true);
        GrabaParametrosFormulario(&v, QString());
    }
    Ventana w;
    // A control that the saving window did not have, so the file holds no record for it.
    auto* nuevo = new QLineEdit(&w);
    nuevo->setObjectName(QStringLiteral("TxtNuevo"));
    nuevo->setText(QStringLiteral("de diseño"));
    // The third argument limits the restore to one control. It is the name followed by the index,
    // and case is ignored.
    LeeParametrosFormulario(&w, QString(), QStringLiteral("TXTFIELDS1"));
    EXPECT_EQ(w.campos[0]->text(), QString());
    EXPECT_EQ(w.campos[1]->text(), QStringLiteral("dos"));
    EXPECT_EQ(w.casilla->checkState(), Qt::Unchecked);
    // Without a control name, every record that finds its control is applied.
    LeeParametrosFormulario(&w, QString());
    EXPECT_EQ(w.campos[0]->text(), QStringLiteral("uno"));
    EXPECT_EQ(w.casilla->checkState(), Qt::Checked);
    EXPECT_EQ(nuevo->text(), QStringLiteral("de diseño"));  // not in the file
}

TEST_F(MemoriaFormulario, PosicionQueLaListaYaNoTieneDetieneLaLectura)
{
    {
        Ventana v;
        v.lista->setCurrentIndex(2);
        v.nombreLargo->setText(QStringLiteral("despues"));
        GrabaParametrosFormulario(&v, QString());
    }
    Ventana w;
    // The saved position is 2, and after the removal only positions 0 and 1 exist.
    w.lista->removeItem(2);
    w.lista->setCurrentIndex(0);
    w.campos[0]->setText(QStringLiteral("antes"));
    LeeParametrosFormulario(&w, QString());
    // The saved empty text has replaced "antes", so the controls read before the list keep their
    // restored values.
    EXPECT_EQ(w.campos[0]->text(), QString());  // restored before the failure
    EXPECT_EQ(w.lista->currentIndex(), 0);      // keeps its value
}

// A list the window fills from the database after the restore is left out
// of the file, so its empty state cannot stop the restore of what follows.
TEST_F(MemoriaFormulario, ListaSinMemoriaNoSeGuardaNiDetieneLaLectura)
{
    {
        Ventana v;
        // The mark is set on the control before saving, and the list then gets no record at all.
        v.lista->setProperty(kSinMemoria, true);
        v.lista->setCurrentIndex(2);
        GrabaParametrosFormulario(&v, QString());
    }
    Ventana w;
    QFile f(ArchivoParametrosFormulario(&w, QString()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray contenido = f.readAll();
    EXPECT_FALSE(contenido.contains("CmbCaja"));
    EXPECT_TRUE(contenido.contains("CmbVacia"));
    w.lista->setProperty(kSinMemoria, true);
    // Leaves the list as it would be before the database fills it, with no entries and position
    // -1.
    w.lista->clear();
    // Starts opposite to the saved state, so the change to unchecked shows that the restore ran.
    w.casilla->setCheckState(Qt::Checked);
    LeeParametrosFormulario(&w, QString());
    EXPECT_EQ(w.lista->currentIndex(), -1);
    EXPECT_EQ(w.casilla->checkState(), Qt::Unchecked);
}

}  // namespace
