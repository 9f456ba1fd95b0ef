// The account's lines as the operator edits them on the tab: what a cell
// shows after Enter, Esc, a refusal or a cancelled question is what the
// room's pending voucher stores, and nothing typed reaches the voucher
// before it is accepted.
#include "app/cuenta/cuenta_fixture.h"

#include "account/cuentahabitacion.h"
#include "account/instalacuenta.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operadorguionado.h"
#include "platform/ui/vistagrilla.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"
#include "workflow/comandoscuenta.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace platform::ui;
namespace Col = vouchers::ColArt;

namespace {

class LineasCuenta : public cuentatest::CuentaFixture {
protected:
    account::TabCuenta& Tab(controlwindow::FrmCrtolHotel& w) { return *account::TabCuentaDe(w); }
    // A second line typed after the lodging: the article's code, then its
    // quantity, as the operator types them.
    void TecleaSegundaLinea(controlwindow::FrmCrtolHotel& w, const QString& codigo, const QString& cantidad)
    {
        auto& g = *Tab(w).grilla;
        g.SetRows(3);
        g.MueveA(2, Col::Codigo);
        Teclea(w, codigo);
        ASSERT_EQ(g.Col(), Col::Cantidad);
        Teclea(w, cantidad);
    }
    QString Pendiente(controlwindow::FrmCrtolHotel& w)
    {
        return "9999" + w.txtfields().Texto("COMANDA").trimmed().rightJustified(8, '0') + "X";
    }
    // Code, quantity and unit price of each stored line, one a line.
    QString Guardadas(controlwindow::FrmCrtolHotel& w)
    {
        QStringList filas;
        for (const QString& f : Fila("SELECT IDARTICULO, CANTIDAD, IMPORTE FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND "
                                     "IDCOMPROBANTE = '"
                                     + Pendiente(w) + "' ORDER BY ID")
                                    .split('\n', Qt::SkipEmptyParts)) {
            const QStringList c = f.split('|');
            filas << c[0] + '|' + Numero(c[1]) + '|' + Numero(c[2]);
        }
        return filas.join('\n');
    }
    // The same of each line the grid shows with an article.
    QString EnPantalla(controlwindow::FrmCrtolHotel& w)
    {
        auto& g = *Tab(w).grilla;
        QStringList filas;
        for (int f = 1; f < g.Rows(); ++f)
            if (!g.TextMatrix(f, Col::Codigo).trimmed().isEmpty())
                filas << g.TextMatrix(f, Col::Codigo).trimmed() + '|' + Numero(g.TextMatrix(f, Col::Cantidad)) + '|'
                        + Numero(g.TextMatrix(f, Col::Importe));
        return filas.join('\n');
    }
    static QString Numero(const QString& t)
    {
        return platform::lib::FuncionesGenerales::TextoAImporte(t.trimmed()).TextoPlano();
    }
    // Opens the editor on a cell with a typed text (without Enter).
    void Abre(controlwindow::FrmCrtolHotel& w, int fila, int col, const QString& texto)
    {
        auto& t = Tab(w);
        t.grilla->MueveA(fila, col);
        t.vista->setFocus();
        QTest::keyClick(t.vista, texto.at(0).toLatin1());
        ASSERT_TRUE(t.editor->Abierto()) << texto.toStdString();
        QTest::keyClicks(t.editor, texto.mid(1));
    }
    QString Mensajes() const
    {
        QStringList m;
        for (const auto& p : op.Preguntas())
            m << p.tipo + ": " + p.texto;
        return m.join('\n');
    }
};

// A price typed as letters is refused as a quantity is; a price below zero
// is refused; Esc then gives the cell back its stored price.
TEST_P(LineasCuenta, PriceMustBeANumberNotBelowZero)
{
    auto& w = AbreCuenta106();
    auto& t = Tab(w);
    auto& g = *t.grilla;
    TecleaSegundaLinea(w, "BAR004", "3");
    if (HasFatalFailure())
        return;
    const QString guardadas = Guardadas(w);
    ASSERT_TRUE(guardadas.endsWith("BAR004|3|" + Numero(g.TextMatrix(2, Col::Importe)))) << guardadas.toStdString();
    const QString precio = g.TextMatrix(2, Col::Importe);

    const struct {
        const char* texto;
        const char* mensaje;
    } casos[] = {
        {"abc", "Debe ingresar un valor numerico"},
        {"-100", "El precio no puede ser negativo"},
    };
    for (const auto& [texto, mensaje] : casos) {
        SCOPED_TRACE(texto);
        const auto antes = op.Preguntas().size();
        op.Responde(vbOK, mensaje);
        Abre(w, 2, Col::Importe, texto);
        QTest::keyClick(t.editor, Qt::Key_Return);
        ASSERT_EQ(op.Preguntas().size(), antes + 1) << Mensajes().toStdString();
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_TRUE(t.editor->Abierto());  // the typed text waits for a correction
        EXPECT_EQ(g.TextMatrix(2, Col::Importe), precio);
        EXPECT_EQ(Guardadas(w), guardadas);
        QTest::keyClick(t.editor, Qt::Key_Escape);
        EXPECT_FALSE(t.editor->Abierto());
        EXPECT_EQ(EnPantalla(w), guardadas);
    }
}

// A price below the list price asks the reason of the discount: cancelling
// the reason cancels the price; a given reason keeps both. The editor opened
// on a cell's value selects it, so that typing replaces it.
TEST_P(LineasCuenta, CancelledReasonCancelsThePrice)
{
    auto& w = AbreCuenta106();
    auto& t = Tab(w);
    auto& g = *t.grilla;
    const QString guardadas = Guardadas(w);
    const QString precio = g.TextMatrix(1, Col::Importe);
    ASSERT_FALSE(Numero(precio) == "0") << precio.toStdString();

    // The stored reasons' list (Esc), then the reason's box (Cancel).
    op.Ventana([](QObject*) { return 0; }, "Lib_FrmCons3").CancelaEntrada("Motivo del Descuento");
    Abre(w, 1, Col::Importe, "100");
    QTest::keyClick(t.editor, Qt::Key_Return);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_FALSE(t.editor->Abierto());
    EXPECT_EQ(g.TextMatrix(1, Col::Importe), precio);
    EXPECT_EQ(Guardadas(w), guardadas);
    EXPECT_EQ(EnPantalla(w), guardadas);

    // Space opens the editor on the price, selected: the typed price
    // replaces it; the reason given goes with it.
    g.MueveA(1, Col::Importe);
    t.vista->setFocus();
    QTest::keyClick(t.vista, Qt::Key_Space);
    ASSERT_TRUE(t.editor->Abierto());
    EXPECT_EQ(t.editor->selectedText(), precio);
    op.Ventana([](QObject*) { return 0; }, "Lib_FrmCons3").Escribe("Cortesia", "Motivo del Descuento");
    QTest::keyClicks(t.editor, "100");
    QTest::keyClick(t.editor, Qt::Key_Return);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(Guardadas(w), "HAB_2|1|100");
    EXPECT_EQ(EnPantalla(w), "HAB_2|1|100");
    EXPECT_EQ(Fila("SELECT CONTROLADOPOR FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = '" + Pendiente(w) + "'"),
              "Cortesia");
}

// Esc on a code typed over a stored line leaves the line as stored: an
// article entered from the touch panel then goes on a line of its own.
TEST_P(LineasCuenta, EscOnACodeThenTheTouchPanel)
{
    auto& w = AbreCuenta106();
    auto& t = Tab(w);
    const QString guardadas = Guardadas(w);
    ASSERT_EQ(guardadas.section('|', 0, 0), "HAB_2");
    Abre(w, 1, Col::Codigo, "2");
    QTest::keyClick(t.editor, Qt::Key_Escape);
    EXPECT_FALSE(t.editor->Abierto());
    EXPECT_EQ(EnPantalla(w), guardadas);
    QToolButton* cafe = nullptr;
    for (QToolButton* b : w.findChildren<QToolButton*>("OptThumb1"))
        if (b->property("Tag").toString().trimmed() == "BAR001")
            cafe = b;
    ASSERT_NE(cafe, nullptr);
    QTest::mouseClick(cafe, Qt::LeftButton);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    const QString ahora = Guardadas(w);
    EXPECT_EQ(ahora.section('\n', 0, 0), guardadas);
    EXPECT_EQ(ahora.section('\n', 1, 1).section('|', 0, 1), "BAR001|1");
    EXPECT_EQ(EnPantalla(w), ahora);

    // The same without Esc: the code typed over the line is validated
    // before the touch panel's article moves the cursor, and refused.
    op.Responde(vbOK, "El Código Informado no es Correcto");
    Abre(w, 1, Col::Codigo, "2");
    QTest::mouseClick(cafe, Qt::LeftButton);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_FALSE(t.editor->Abierto());
    EXPECT_EQ(Guardadas(w), ahora + "\n" + ahora.section('\n', 1, 1));
    EXPECT_EQ(EnPantalla(w), Guardadas(w));
}

// A refused cell leaves the grid as stored: an unknown code typed over a
// line, a quantity that is no number, one too long; and leaving the editor
// for another control with a refused text stores nothing of it.
TEST_P(LineasCuenta, RefusedCellsLeaveTheLineAsStored)
{
    auto& w = AbreCuenta106();
    auto& t = Tab(w);
    const QString guardadas = Guardadas(w);
    const struct {
        int col;
        const char* texto;
        const char* mensaje;
    } casos[] = {
        {Col::Codigo, "ZZZ", "El Código Informado no es Correcto"},
        {Col::Cantidad, "abc", "Debe ingresar un valor numerico"},
        {Col::Cantidad, "12345678", "supera la cantidad de digitos posibles"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        op.Responde(vbOK, c.mensaje);
        Abre(w, 1, c.col, c.texto);
        QTest::keyClick(t.editor, Qt::Key_Return);
        EXPECT_TRUE(t.editor->Abierto());
        EXPECT_EQ(EnPantalla(w), guardadas);
        EXPECT_EQ(Guardadas(w), guardadas);
        // Away to the observations box: the text is refused again and dropped.
        op.Responde(vbOK, c.mensaje);
        QLineEdit* obs = w.txtfields().Caja("Observaciones");
        obs->setFocus();
        QCoreApplication::processEvents();
        EXPECT_FALSE(t.editor->Abierto());
        EXPECT_EQ(EnPantalla(w), guardadas);
        EXPECT_EQ(Guardadas(w), guardadas);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
}

// A quantity or a line discount typed with more decimals than the printer's
// fields take is cut as it is typed: the cell shows what the pending voucher
// stores, and the plus button adds a unit to that figure.
TEST_P(LineasCuenta, TypedFiguresAreCutOnceToThePrintersFields)
{
    auto& w = AbreCuenta106();
    auto& t = Tab(w);
    auto& g = *t.grilla;
    TecleaSegundaLinea(w, "BAR002", "1,3333");
    if (HasFatalFailure())
        return;
    EXPECT_EQ(g.TextMatrix(2, Col::Cantidad), "1,333");
    const QString precio = Numero(g.TextMatrix(2, Col::Importe));
    EXPECT_TRUE(Guardadas(w).endsWith("BAR002|1.333|" + precio)) << Guardadas(w).toStdString();
    EXPECT_EQ(EnPantalla(w), Guardadas(w));

    op.Ventana([](QObject*) { return 0; }).Escribe("Cortesia", "Ingrese el Motivo del Descuento");
    Abre(w, 2, Col::PorcDto, "12,34567");
    QTest::keyClick(t.editor, Qt::Key_Return);
    EXPECT_FALSE(t.editor->Abierto());
    EXPECT_EQ(g.TextMatrix(2, Col::PorcDto), "12,3456");
    EXPECT_EQ(Fila("SELECT PORCDTO FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = '" + Pendiente(w)
                   + "' AND IDARTICULO = 'BAR002'"),
              "12,3456");

    // One more: every decimal of the line's quantity kept.
    auto* comandos = workflow::ComandosDe(w);
    ASSERT_NE(comandos, nullptr);
    g.MueveA(2, Col::Cantidad);
    comandos->CmdSumar_Click();
    EXPECT_EQ(g.TextMatrix(2, Col::Cantidad), "2,333");
    EXPECT_TRUE(Guardadas(w).endsWith("BAR002|2.333|" + precio)) << Guardadas(w).toStdString();
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A quantity is read as typed, by the station's decimal mark: a quantity
// carries no thousands, so its one point or comma is its decimal mark,
// whichever was typed. The cell shows it in the station's form and the
// line stores it: "1,125" is a unit and an eighth, never 1125.
TEST_P(LineasCuenta, AQuantityIsReadAsTypedByTheStationsFormat)
{
    const struct {
        const char* estacion;
        const char* tecleada;
        const char* celda;
        const char* guardada;
    } casos[] = {
        {"es_AR", "1,125", "1,125", "1.125"}, {"es_AR", "1.125", "1,125", "1.125"}, {"es_AR", "2,25", "2,25", "2.25"},
        {"en_US", "1,125", "1.125", "1.125"}, {"en_US", "1.125", "1.125", "1.125"}, {"en_US", "2,25", "2.25", "2.25"},
    };
    auto& w = AbreCuenta106();
    auto& t = Tab(w);
    auto& g = *t.grilla;
    TecleaSegundaLinea(w, "BAR002", "1");
    if (HasFatalFailure())
        return;
    const QString precio = Numero(g.TextMatrix(2, Col::Importe));
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.estacion) + " " + c.tecleada);
        platform::lib::Regional::EstableceLocale(QLocale(QString::fromLatin1(c.estacion)));
        Abre(w, 2, Col::Cantidad, c.tecleada);
        if (HasFatalFailure())
            return;
        QTest::keyClick(t.editor, Qt::Key_Return);
        EXPECT_EQ(g.TextMatrix(2, Col::Cantidad).toStdString(), c.celda);
        EXPECT_TRUE(Guardadas(w).endsWith(QString("BAR002|") + c.guardada + "|" + precio)) << Guardadas(w).toStdString();
        EXPECT_EQ(EnPantalla(w), Guardadas(w));
    }
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motores, LineasCuenta, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
