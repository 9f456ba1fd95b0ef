/*
 * Checks the hotel configuration window and the functions behind it against a real database, once
 * per engine. Some tests drive the window: they load it, fill boxes or grids, send GRABAR or
 * CERRAR and read TA_CONFIGURACION back; others call CtrolHotelConfig directly, and one opens the
 * window from the control window. Messages to the operator are answered from a queue in op, so an
 * answer has to be queued before the action that shows its message. The load copies the stored
 * values into the window, so a test sets the rows it depends on before Form_Load, and anything
 * written later is unknown to that window.
 */
#include "controlwindow/control_fixture.h"

#include "controlwindow/config/ctrolhotelconfig.h"
#include "controlwindow/config/frmctrolhotelconfig.h"
#include "controlwindow/config/instalaconfiguracion.h"

#include "database/db_dll.h"
#include "platform/ui/barraherramientas.h"
#include "support/relevo.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace controlwindow;
using rooms::SectorSalon;
using platform::ui::vbOK;
using platform::ui::vbYes;

namespace {

class Configuracion : public controltest::ControlFixture {
protected:
    // The key goes into the SQL exactly as given and keys are stored in upper case, so a
    // mixed-case box name such as TRUF_BotAlto has to be passed as TRUF_BOTALTO.
    QString Clave(const QString& k) { return Valor("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = '" + k + "'"); }
    // ValorAux holds the lists (sectors, top articles) as values between bars, while the single
    // values are in Valor.
    QString Aux(const QString& k) { return Valor("SELECT ValorAux FROM TA_CONFIGURACION WHERE Clave = '" + k + "'"); }
    long Cambios() { return Cuenta("TA_CONFIGURACION"); }
};

// The load stores some missing keys with a default (HCLASE_MEDIA, TRUF_PIDEDATOSMESAS), but for
// TRUF_BOTALTO it just fills the box. The test keeps the two behaviours apart.
TEST_P(Configuracion, CargaEscribeLasTemporadasYCerrarNoGrabaNada)
{
    Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave IN ('HCLASE_MEDIA', 'TRUF_BOTALTO', 'TRUF_PIDEDATOSMESAS')");
    // The lower-case value has to tick the box and still be "si" after the load, so reading
    // ignores case and loading does not normalise what is stored.
    Cfg("TRUF_COMANDASAFISCAL", "si");
    FrmCtrolHotelConfig w;
    w.Form_Load();
    EXPECT_EQ(Clave("HCLASE_MEDIA"), "2");
    EXPECT_EQ(Clave("TRUF_PIDEDATOSMESAS"), "NO");
    EXPECT_EQ(Clave("TRUF_COMANDASAFISCAL"), "si");
    EXPECT_TRUE(w.Check("ChkImprimirComandaFiscal")->isChecked());
    EXPECT_FALSE(w.Caja("TRUF_BotAlto")->text().trimmed().isEmpty());
    // The window has to be able to shrink to a 1280 by 800 screen.
    EXPECT_LE(w.minimumSizeHint().width(), 1280);
    EXPECT_LE(w.minimumSizeHint().height(), 800);
    // Counted after Form_Load, because the load inserts missing keys itself; a count taken before
    // it would differ even when closing stores nothing.
    const QString antes = Valor("SELECT COUNT(*) FROM TA_CONFIGURACION");
    w.Caja("TRUF_SINDETALLE")->setText("cambiado");
    w.UtilBel1_click("CERRAR");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TA_CONFIGURACION"), antes);
    // The row count cannot show an UPDATE of an existing key, so the typed value is checked as
    // well.
    EXPECT_NE(Clave("TRUF_SINDETALLE"), "cambiado");
    // The default shown in the box must not have reached the table, neither at the load nor at the
    // close.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave = 'TRUF_BOTALTO'"), "0");
}

// A refused box, or refused sectors, leave every key as it was.
TEST_P(Configuracion, GrabaTodoONada)
{
    Cfg("TRUF_SINDETALLE", "viejo");
    struct Caso { QString deposito, lista, desde, hasta, mensaje; };
    // The cases fail one step further each time: no deposit, then a valid deposit with an unknown
    // price list, then a valid deposit and an empty list, which is accepted, with a sector running
    // backwards from 45 to 41.
    const Caso casos[] = {
        {"", "", "41", "45", "Se debe informar el Campo: TRUF_IDDEPOSITO"},
        {"   1", "ZZZZ", "41", "45", "La lista configurada es inexistente"},
        {"   1", "", "45", "41", SectorSalon::kMsgInvertido},
    };
    for (const Caso& c : casos) {
        FrmCtrolHotelConfig w;
        w.Form_Load();
        w.Caja("TRUF_IDDEPOSITO")->setText(c.deposito);
        w.Caja("TRUF_ListaPr")->setText(c.lista);
        // This box is valid in every case. If the save wrote keys as it went along, "nuevo" would
        // be stored before the refusal, and the last check of the loop would find it.
        w.Caja("TRUF_SINDETALLE")->setText("nuevo");
        // A count of 0 asks for no rooms, so room creation plays no part in these cases.
        w.Caja("HOTEL_CANTHAB")->setText("0");
        auto* g = w.MSFlexGrid33();
        g->setItem(0, 0, new QTableWidgetItem("01"));
        g->setItem(0, 1, new QTableWidgetItem("Terraza"));
        g->setItem(0, 2, new QTableWidgetItem(c.desde));
        g->setItem(0, 3, new QTableWidgetItem(c.hasta));
        op.Responde(vbOK, c.mensaje);
        w.UtilBel1_click("GRABAR");
        EXPECT_TRUE(w.mHayError) << c.mensaje.toStdString();
        EXPECT_EQ(Clave("TRUF_SINDETALLE"), "viejo");
    }
}

// The counts, price classes and button sizes are numbers: a box that holds
// anything else is refused at the save, naming the box, and nothing is
// stored.
TEST_P(Configuracion, LasCantidadesSonNumeros)
{
    // A known stored count, so that a refused save can be told from one that wrote something.
    Cfg("HOTEL_CANTHAB", "12");
    // Three kinds of refusal: text that is no number, a character that is not allowed (the comma
    // of 2,5 or the sign of -3), and a zero button height, which has to be above 0. The message
    // starts with the box's label, not with its key.
    const struct {
        const char* clave;
        const char* valor;
        const char* mensaje;
    } casos[] = {
        {"HOTEL_CANTHAB", "abc", "Cantidad de Habitaciones: Debe ingresar un Valor Numérico!!!"},
        {"HOTEL_CANTHAB", "2,5", "Cantidad de Habitaciones: El valor ingresado contiene caracteres no permitidos!!!"},
        {"HOTEL_CANTHAB", "-3", "Cantidad de Habitaciones: El valor ingresado contiene caracteres no permitidos!!!"},
        {"TRUF_CubiertosCant", "dos", "Cantidad de cubiertos Default: Debe ingresar un Valor Numérico!!!"},
        {"HCLASE_MEDIA", "M", "Media: Debe ingresar un Valor Numérico!!!"},
        {"TRUF_BotAncho", "ancho", "Botones: Ancho: Debe ingresar un Valor Numérico!!!"},
        {"TRUF_BotAlto", "0", "Alto: El valor ingresado debe superior a 0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clave);
        FrmCtrolHotelConfig w;
        w.Form_Load();
        QLineEdit* caja = w.Caja(c.clave);
        caja->setFocus();
        // Without the selection the keys would be added to the loaded text, for example "12abc"
        // instead of "abc". Typing is used rather than setText so that the box's own handling of
        // keystrokes takes part.
        caja->selectAll();
        QTest::keyClicks(caja, QString::fromUtf8(c.valor));
        op.Responde(vbOK, QString::fromUtf8(c.mensaje));
        w.UtilBel1_click("GRABAR");
        EXPECT_TRUE(w.mHayError);
        EXPECT_EQ(Clave("HOTEL_CANTHAB"), "12");
        // The keys are stored in upper case, so the box name is converted before the lookup; with
        // the mixed-case name the query could find no row and the check would pass for nothing.
        EXPECT_NE(Clave(QString::fromLatin1(c.clave).toUpper()), QString::fromUtf8(c.valor));
    }
    // An answer left in the queue would mean that one of the messages never appeared.
    EXPECT_EQ(op.Pendientes(), 0);
    // A whole count is stored.
    FrmCtrolHotelConfig w;
    w.Form_Load();
    w.Caja("HOTEL_CANTHAB")->setText("14");
    w.UtilBel1_click("GRABAR");
    EXPECT_FALSE(w.mHayError);
    EXPECT_EQ(Clave("HOTEL_CANTHAB"), "14");
}

TEST_P(Configuracion, GrabaClavesListasYColores)
{
    // With the old colours gone, a colour found after the save was made for the sectors entered
    // here.
    Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave LIKE 'COLOR_FONDO_SECTOR_%'");
    Ejecuta("DELETE FROM H_MA_HABITACIONES");
    Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave IN ('TRUF_SECTORES', 'TRUF_TOPVTAS')");
    // The stored count already equals the one set in the box below, so the three rooms expected at
    // the end do not depend on that key changing.
    Cfg("HOTEL_CANTHAB", "3");
    FrmCtrolHotelConfig w;
    w.Form_Load();
    // A stored text longer than its box's limit is shown whole and saved whole.
    EXPECT_EQ(w.Caja("TRUF_SINDETALLE")->text(), "Servicios de hoteleria");
    w.Caja("TRUF_IDDEPOSITO")->setText("   1");
    w.Caja("TRUF_ListaPr")->setText("");
    w.Caja("HOTEL_CANTHAB")->setText("3");
    w.Check("ChkUsaTouch")->setChecked(true);
    auto* g = w.MSFlexGrid33();
    const QStringList filas[] = {{"01", "Terraza", "10", "20"}, {"02", "Patio", "21", "30"}, {"", "Sin", "40", "50"}};
    // QTableWidget ignores setItem for a cell outside its rows, so the rows have to exist before
    // the loop fills them.
    g->setRowCount(3);
    for (int f = 0; f < 3; ++f)
        for (int c = 0; c < 4; ++c)
            g->setItem(f, c, new QTableWidgetItem(filas[f][c]));
    auto* t = w.MSFlexGrid11();
    // The blanks around the code are deliberate: the description must still be found at once, and
    // the code must be stored without them.
    t->setItem(0, 1, new QTableWidgetItem(" BAR001 "));
    EXPECT_EQ(t->item(0, 2)->text(), "Cafe");
    w.UtilBel1_click("GRABAR");
    ASSERT_FALSE(w.mHayError) << (op.Preguntas().isEmpty() ? std::string() : op.Preguntas().last().texto.toStdString());
    // Two sectors of four values give eight fields, with a single bar between one sector and the
    // next. The third row has no code and is left out of the list.
    EXPECT_EQ(Aux("TRUF_SECTORES"), "|01|Terraza|10|20|02|Patio|21|30|");
    EXPECT_EQ(Aux("TRUF_TOPVTAS"), "|BAR001|");
    EXPECT_EQ(Clave(CtrolHotelConfig::ClaveTouch().toUpper()), "SI");
    EXPECT_EQ(Clave("TRUF_LISTAPR"), "");
    EXPECT_EQ(Clave("TRUF_SINDETALLE"), "Servicios de hoteleria");
    // The key is built from the sector's name in upper case, Terraza giving
    // COLOR_FONDO_SECTOR_TERRAZA. The row dropped for its empty code must leave no colour key
    // either.
    const QString color = Clave("COLOR_FONDO_SECTOR_TERRAZA");
    EXPECT_FALSE(color.isEmpty());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave = 'COLOR_FONDO_SECTOR_SIN'"), "0");
    EXPECT_EQ(Cuenta("H_MA_HABITACIONES"), 3);
    // Room codes are padded with blanks on the left to four characters, so room 3 is stored as "
    // 3", while its name carries the plain number.
    EXPECT_EQ(Valor("SELECT Nombre FROM H_MA_HABITACIONES WHERE IdHabitacion = '   3'"), "Habitacion 3");
    // A second save keeps the colours.
    FrmCtrolHotelConfig w2;
    w2.Form_Load();
    w2.UtilBel1_click("GRABAR");
    EXPECT_EQ(Clave("COLOR_FONDO_SECTOR_TERRAZA"), color);
}

TEST_P(Configuracion, ArticuloSuspendidoRechazado)
{
    // BAR002 exists, so its refusal has to come from the suspension and not from a missing
    // article.
    Ejecuta("UPDATE V_MA_ARTICULOS SET SUSPENDIDO = 1 WHERE IDARTICULO = 'BAR002'");
    struct Caso { QString codigo; bool ok; QString mensaje; };
    // The code with quotes must be looked up as plain text: joined raw into the SQL, its condition
    // would be true for every article and the code would pass as existing. An empty code is
    // accepted, meaning no article.
    const Caso casos[] = {
        {"BAR001", true, ""},
        {"BAR002", false, "suspendido"},
        {"NOEXISTE", false, "El artículo ingresado es inexistente!!!"},
        {"X' OR '1'='1", false, "inexistente"},
        {"", true, ""},
    };
    for (const Caso& c : casos) {
        // Declared inside the loop so that the message of one case cannot satisfy the next.
        QString m;
        EXPECT_EQ(CtrolHotelConfig::CampoValida("IdArt", c.codigo, m), c.ok) << c.codigo.toStdString();
        // For the accepted cases the expected text is empty, which any message contains, so here
        // this line checks the refusals.
        EXPECT_TRUE(m.contains(c.mensaje)) << m.toStdString();
    }
}

TEST_P(Configuracion, CreaHabitacionesQueFaltan)
{
    struct Caso { QStringList existentes; QString cantidad; QStringList nuevas; QString ultimoNombre; };
    // The configured count is the total wanted, not the number to add. In the last case 5 wanted
    // less 3 existing gives 2 new rooms; their codes go on from 102, although 1000 exists, and the
    // name takes the room's place in the total, so 104 is "Habitacion 5". With enough rooms, or an
    // empty or zero count, nothing is added or removed.
    const Caso casos[] = {
        {{}, "", {}, ""},
        {{}, "0", {}, ""},
        {{}, "3", {"   1", "   2", "   3"}, "Habitacion 3"},
        {{" 101", " 102"}, "2", {}, ""},
        {{" 101", " 102", "1000"}, "5", {" 103", " 104"}, "Habitacion 5"},
    };
    for (const Caso& c : casos) {
        Ejecuta("DELETE FROM H_MA_HABITACIONES");
        for (const QString& id : c.existentes)
            Ejecuta("INSERT INTO H_MA_HABITACIONES (IdHabitacion, Nombre) VALUES ('" + id + "', 'x')");
        Cfg("HOTEL_CANTHAB", c.cantidad);
        // The function returns a text that is empty on success, also when there was nothing to
        // create.
        EXPECT_TRUE(CtrolHotelConfig::creaHabitaciones().isEmpty());
        // The total is compared too, since looking up the expected codes alone would not notice an
        // extra room.
        EXPECT_EQ(Cuenta("H_MA_HABITACIONES"), c.existentes.size() + c.nuevas.size()) << c.cantidad.toStdString();
        for (const QString& id : c.nuevas)
            EXPECT_EQ(Valor("SELECT IDESTADO FROM H_MA_HABITACIONES WHERE IdHabitacion = '" + id + "'"), "L");
        if (!c.nuevas.isEmpty()) {
            EXPECT_EQ(Valor("SELECT Nombre FROM H_MA_HABITACIONES WHERE IdHabitacion = '" + c.nuevas.last() + "'"),
                      c.ultimoNombre);
        }
    }
}

TEST_P(Configuracion, ReabreLaFecha)
{
    Ejecuta("DELETE FROM V_MV_COMANDACAB");
    Ejecuta("DELETE FROM V_MV_CIERRECAJA");
    Ejecuta("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, FECHAHORA) VALUES ('2026-03-15 00:00:00', 1, '2026-03-16 01:00:00')");
    // The closing belongs to register "   1". Reopening has to clear the day row and this closing
    // together, or the two tables would disagree about the date.
    Ejecuta("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, IDCAJA, FECHAOPERATIVA, FECHACIERRE) VALUES (7, '   1', '2026-03-15 00:00:00', '2026-03-16 01:00:00')");
    FrmCtrolHotelConfig w;
    w.Fecha = "15/03/2026";
    // The button asks nothing: it reopens and says so.
    op.Responde(vbOK, "SE ABRIO CORRECTAMENTE LA FECHA 15/03/2026");
    w.CmdAbrirCierre_Click();
    // This way of reopening sets CERRADA to 0 and empties the closing time.
    // AbrirUltimaFechaCerrada differs: it leaves CERRADA null and keeps FECHAHORA, so a query for
    // open dates has to accept both forms.
    EXPECT_EQ(Valor("SELECT CERRADA FROM V_MV_COMANDACAB"), "0");
    EXPECT_EQ(Cuenta("V_MV_COMANDACAB WHERE FECHAHORA IS NULL"), 1);
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA WHERE FECHACIERRE IS NULL"), 1);
    EXPECT_EQ(op.Preguntas().size(), 1);
    // A date without a closing row of this register, or without a row at
    // all, changes nothing more and still reports the reopening.
    w.Fecha = "16/03/2026";
    op.Responde(vbOK, "SE ABRIO CORRECTAMENTE LA FECHA 16/03/2026");
    w.CmdAbrirCierre_Click();
    // Still one row: reopening a date that has none does not insert it.
    EXPECT_EQ(Cuenta("V_MV_COMANDACAB"), 1);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    // A date that is no date is refused; nothing reaches the SQL text.
    QString m;
    EXPECT_FALSE(CtrolHotelConfig::AbrirCierre("15/03/2026' OR '1'='1", m));
}

// The latest closed date opens again after a Yes (closed flag cleared, its
// time kept); a No changes nothing; without a closed date the operator is told.
TEST_P(Configuracion, AbreLaUltimaFechaCerrada)
{
    Ejecuta("DELETE FROM V_MV_COMANDACAB");
    op.Responde(vbOK, "no hay fechas cerradas para abrir");
    EXPECT_FALSE(CtrolHotelConfig::AbrirUltimaFechaCerrada());
    Ejecuta("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, FECHAHORA) VALUES ('2026-03-14 00:00:00', 1, '2026-03-14 23:00:00')");
    Ejecuta("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, FECHAHORA) VALUES ('2026-03-15 00:00:00', 1, '2026-03-15 23:00:00')");
    // A later date that is still open. The question must name 15/03, the latest closed one, and
    // not simply the latest date in the table.
    Ejecuta("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA) VALUES ('2026-03-16 00:00:00', 0)");
    op.Responde(platform::ui::vbNo, "Desea volver a abrir la fecha 15/03/2026?");
    EXPECT_FALSE(CtrolHotelConfig::AbrirUltimaFechaCerrada());
    // Both closed dates are still closed after the No.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_COMANDACAB WHERE CERRADA = 1").toInt(), 2);
    op.Responde(vbYes, "Desea volver a abrir la fecha 15/03/2026?");
    op.Responde(vbOK, "La fecha a sido abierta correctamente");
    EXPECT_TRUE(CtrolHotelConfig::AbrirUltimaFechaCerrada());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_COMANDACAB WHERE CERRADA = 1").toInt(), 1);
    // Matches the row of 15/03 alone: 14/03 is still closed, and 16/03 has CERRADA 0 and no time.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_COMANDACAB WHERE CERRADA IS NULL AND FECHAHORA IS NOT NULL").toInt(), 1);
    EXPECT_EQ(op.Preguntas().last().titulo, "Atencion");
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The sector grid's own apply: overlapping ranges write nothing, not even
// the colours of the rows before them.
TEST_P(Configuracion, AplicarSectoresSuperpuestos)
{
    Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave LIKE 'COLOR_FONDO_SECTOR_%'");
    Cfg("HOTEL_CANTHAB", "5");
    CtrolHotelConfig::Valores v;
    v.cajas["HOTEL_CANTHAB"] = "5";
    // The ranges share tables 15 to 20. The first row is valid by itself, so a colour written
    // before the whole list was checked would show up in the count below.
    v.sectores = {{"01", "Terraza", "10", "20"}, {"02", "Patio", "15", "25"}};
    const QString antes = Aux("TRUF_SECTORES");
    QString m;
    EXPECT_FALSE(CtrolHotelConfig::AplicaSectores(v, m));
    EXPECT_EQ(m, SectorSalon::kMsgSuperponen);
    EXPECT_EQ(Aux("TRUF_SECTORES"), antes);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave LIKE 'COLOR_FONDO_SECTOR_%'"), "0");
    // Starting at 21 leaves 10 to 20 and 21 to 25 with no table in common, and the same values are
    // then accepted.
    v.sectores[1].MesaDesde = "21";
    EXPECT_TRUE(CtrolHotelConfig::AplicaSectores(v, m)) << m.toStdString();
    EXPECT_EQ(Aux("TRUF_SECTORES"), "|01|Terraza|10|20|02|Patio|21|25|");
}

TEST_P(Configuracion, TeclasDeLaGrilla)
{
    Cfg("TRUF_SECTORES", "");
    // The list lives in ValorAux, so it is set by its own UPDATE after Cfg; the UPDATE needs the
    // key's row to exist already.
    Ejecuta("UPDATE TA_CONFIGURACION SET ValorAux = '|01|Terraza|10|20|' WHERE Clave = 'TRUF_SECTORES'");
    FrmCtrolHotelConfig w;
    w.Form_Load();
    auto* g = w.MSFlexGrid33();
    ASSERT_EQ(g->rowCount(), 2);  // the sector and the empty row
    // The keys act on the current row, so one has to be chosen before Insert or Delete is sent.
    g->setCurrentCell(0, 0);
    w.TeclaGrilla(g, Qt::Key_Insert);
    EXPECT_EQ(g->rowCount(), 3);
    // From three rows, two deletes leave one.
    w.TeclaGrilla(g, Qt::Key_Delete);
    w.TeclaGrilla(g, Qt::Key_Delete);
    ASSERT_EQ(g->rowCount(), 1);
    g->setItem(0, 0, new QTableWidgetItem("09"));
    ASSERT_EQ(g->rowCount(), 2);  // a typed row gets an empty row after it
    g->setCurrentCell(0, 0);
    w.TeclaGrilla(g, Qt::Key_Delete);
    ASSERT_EQ(g->rowCount(), 1);
    // The only row left is never removed.
    w.TeclaGrilla(g, Qt::Key_Delete);
    EXPECT_EQ(g->rowCount(), 1);
}

// The toolbar: GRABAR and CERRAR on; CONSULTAR follows the box being
// edited and runs that box's lookup (also through F5); a cancelled article
// lookup leaves the box blank.
TEST_P(Configuracion, ConsultaDeLaCajaEditada)
{
    FrmCtrolHotelConfig w;
    w.Form_Load();
    auto* barra = w.UtilBel1();
    EXPECT_TRUE(barra->Habilitado("GRABAR"));
    EXPECT_TRUE(barra->Habilitado("CERRAR"));
    EXPECT_FALSE(barra->Habilitado("CONSULTAR"));
    EXPECT_FALSE(barra->Habilitado("NUEVO"));
    QStringList pedidos;
    // The three lookups are replaced by functions that note what they were asked and return a
    // fixed answer. The list compared at the end therefore checks which lookup each box uses, and
    // in which order.
    w.Consulta.Search = [&](const QString& o, const QString& c, const QString& cond) {
        pedidos << o + "|" + c + "|" + cond;
        return QString("   2");
    };
    w.Consulta.Like = [&](const QString& t, const QString& x, const QString&) {
        pedidos << t + "|" + x;
        return QString();
    };
    w.Consulta.QConsulta = [&](const QString& t) {
        pedidos << t;
        return QString("TK");
    };
    // The window is not shown here, so setFocus would give the box no focus event. The event is
    // sent by hand, and sendEvent returns after it was handled, so the toolbar can be checked
    // straight away.
    auto edita = [](QLineEdit* caja) {
        QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(caja, &entra);
    };
    QLineEdit* deposito = w.Caja("TRUF_IDDEPOSITO");
    edita(deposito);
    EXPECT_TRUE(barra->Habilitado("CONSULTAR"));
    QTest::keyClick(deposito, Qt::Key_F5);
    // The lookup returned "   2"; the box shows the code without its padding.
    EXPECT_EQ(deposito->text(), "2");
    QLineEdit* cubiertos = w.Caja("TRUF_ArtCubiertos");
    // The text already in the box is passed to the lookup as the search text. The empty answer
    // stands for a cancelled lookup, and "caf" must not stay behind as if it were a code.
    cubiertos->setText("caf");
    edita(cubiertos);
    w.UtilBel1_click("CONSULTAR");
    EXPECT_EQ(cubiertos->text(), "");
    QLineEdit* tipo = w.Caja("TRUF_TCEGRESO");
    edita(tipo);
    w.UtilBel1_click("CONSULTAR");
    EXPECT_EQ(tipo->text(), "TK");
    edita(w.Caja("TRUF_ClasePr"));
    EXPECT_FALSE(barra->Habilitado("CONSULTAR"));
    w.UtilBel1_click("CONSULTAR");   // no lookup for a box without one
    EXPECT_EQ(pedidos, (QStringList{"SELECT IDDEPOSITO, DESCRIPCION FROM V_TA_DEPOSITO|IDDEPOSITO|", "V_MA_Articulos|caf",
                                    "V_TA_CPTE"}));
}

// Enter in a box confirms it and moves on: it never presses a button of the
// window (the reopening of the date asks nothing).
TEST_P(Configuracion, EnterEnUnaCajaNoPulsaBotones)
{
    Ejecuta("DELETE FROM V_MV_COMANDACAB");
    // A closed date makes an unwanted press visible: if Enter reached the reopening button,
    // CERRADA would no longer be 1.
    Ejecuta("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, FECHAHORA) VALUES ('2026-03-15 00:00:00', 1, '2026-03-16 01:00:00')");
    FrmCtrolHotelConfig w;
    w.Fecha = "15/03/2026";
    w.Form_Load();
    w.show();
    // Qt reports a focus widget just for the active window, so without this the focus checks would
    // see none.
    QApplication::setActiveWindow(&w);
    QLineEdit* deposito = w.Caja("TRUF_IDDEPOSITO");
    EXPECT_EQ(QApplication::focusWidget(), deposito);
    deposito->setText("   1");
    QTest::keyClick(deposito, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), deposito);
    EXPECT_EQ(Valor("SELECT CERRADA FROM V_MV_COMANDACAB"), "1");
    EXPECT_TRUE(op.Preguntas().isEmpty());
    EXPECT_TRUE(w.isVisible());
    // In a QDialog, Enter presses the default button, and buttons there are autoDefault unless
    // told otherwise. A button added to the window later must have both turned off.
    for (QPushButton* b : w.findChildren<QPushButton*>())
        EXPECT_FALSE(b->isDefault() || b->autoDefault()) << b->text().toStdString();
    w.hide();
}

// Up and Down in a grid's cell editor store the text and move a row (Down
// to the first column); End on the grid leaves the rows as they are.
TEST_P(Configuracion, FlechasDelEditorDeLaGrilla)
{
    Cfg("TRUF_SECTORES", "");
    Ejecuta("UPDATE TA_CONFIGURACION SET ValorAux = '|01|Terraza|10|20|02|Patio|21|30|' WHERE Clave = 'TRUF_SECTORES'");
    FrmCtrolHotelConfig w;
    w.Form_Load();
    w.show();
    auto* g = w.MSFlexGrid33();
    ASSERT_EQ(g->rowCount(), 3);
    // Starts in the second column so that the two moves can be told apart: Up keeps the column,
    // Down goes back to the first one.
    g->setCurrentCell(1, 1);
    g->editItem(g->item(1, 1));
    auto* editor = g->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Jardin");
    QTest::keyClick(editor, Qt::Key_Up);
    EXPECT_EQ(g->item(1, 1)->text(), "Jardin");
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(g->currentColumn(), 1);
    // Qt deletes a closed cell editor later, from the event loop. Unless that deletion is run
    // here, findChild could return the old editor instead of the one opened next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the closed editor goes
    g->editItem(g->item(0, 1));
    editor = g->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentColumn(), 0);
    QTest::keyClick(g, Qt::Key_End);
    EXPECT_EQ(g->rowCount(), 3);
    w.hide();
}

// Only a user with the right opens the window.
TEST_P(Configuracion, SoloConDerecho)
{
    Usuario("nadie");
    op.Responde(vbOK, "permiso");
    // Abre makes the check itself and returns false after telling the operator.
    EXPECT_FALSE(FrmCtrolHotelConfig::Abre("15/03/2026"));
}

// Plugged into the control window, "Ir a Configuracion General" opens it
// with the window's operating date, and the window then reads the
// configuration it left.
TEST_P(Configuracion, SeAbreDesdeLaVentanaDeControl)
{
    Cfg("TRUF_PideDatosMesas", "NO");
    ventana.reset(CreaVentanaControl([](FrmCrtolHotel& w) {
        w.FinPrograma = nullptr;
        InstalaConfiguracion(w);
    }));
    // The flag has to start as false, so that finding it true at the end proves the configuration
    // was read again.
    ASSERT_FALSE(ventana->Estado().mPideDatosMesas);
    QString fecha;
    // The handler is registered before the command because Ejecuta opens the window and returns
    // after it is done; what the test wants from that window has to be taken while it is open.
    op.Ventana(
        [&](QObject* w) {
            auto* config = qobject_cast<FrmCtrolHotelConfig*>(w);
            if (!config)
                return 0;
            fecha = config->Fecha;
            // The handler ticks the box and sends no GRABAR, yet the control window must find the
            // new value afterwards.
            config->Check(QStringLiteral("ChkPedirDatosMesas"))->click();
            return 1;
        },
        QStringLiteral("FrmCtrolHotelConfig"));
    EXPECT_TRUE(ventana->Ejecuta(Comando::ConfiguracionGeneral));
    EXPECT_EQ(fecha, "15/03/2026");
    EXPECT_TRUE(ventana->Estado().mPideDatosMesas);
}

// Another station (its own connection) changes keys while this window is
// open: the window's save writes only the keys its operator changed, so the
// other station's changes stay; the keys it changed are stored.
TEST_P(Configuracion, UnaVentanaGrabaSoloLoQueCambio)
{
    Cfg("TRUF_SINDETALLE", "viejo");
    Cfg("TRUF_CubiertosCant", "2");
    Cfg("TRUF_SECTORES", "");
    FrmCtrolHotelConfig w;
    // The load has to come before the other station's updates, so that this window holds outdated
    // values for the keys changed there.
    w.Form_Load();
    {
        DB_Dll otra;
        otra.gUsuario = QStringLiteral("ADMIN");
        otra.gDBName = QStringLiteral("EMPRESA");
        otra.OpenServerADODB(false, 3, texto, false, false);
        ASSERT_TRUE(otra.gOpenFlag);
        for (const char* sql : {"UPDATE TA_CONFIGURACION SET Valor = 'de la otra' WHERE Clave = 'TRUF_SINDETALLE'",
                                "UPDATE TA_CONFIGURACION SET Valor = 'SI' WHERE Clave = 'TRUF_REQUIEREMOZO'",
                                "UPDATE TA_CONFIGURACION SET ValorAux = '|01|Terraza|1|9|' WHERE Clave = 'TRUF_SECTORES'"})
            ASSERT_TRUE(otra.gCnn.Execute(QString::fromLatin1(sql)).ok()) << sql;
    }
    w.Caja("TRUF_CubiertosCant")->setText("4");
    w.UtilBel1_click("GRABAR");
    ASSERT_FALSE(w.mHayError) << (op.Preguntas().isEmpty() ? std::string() : op.Preguntas().last().texto.toStdString());
    EXPECT_EQ(Clave("TRUF_CUBIERTOSCANT"), "4");
    // A save that wrote every box would put "viejo" back here.
    EXPECT_EQ(Clave("TRUF_SINDETALLE"), "de la otra");
    EXPECT_EQ(Clave("TRUF_REQUIEREMOZO"), "SI");
    // The grid was loaded empty, so storing it without a change by the operator would erase the
    // other station's sector.
    EXPECT_EQ(Aux("TRUF_SECTORES"), "|01|Terraza|1|9|");
}

// The session ends at the save's COMMIT (a relay in front of the server cuts
// it): when the server had committed, the save is told stored; when it had
// not, the operator is told nothing was stored, and nothing is.
TEST_P(Configuracion, GrabadoConConexionPerdidaEnElCommit)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file has no connection to lose";
    // Captures the host and the port of the server from the connection string. The relay forwards
    // to that port, and the string is rewritten to point to the relay's own.
    static const QRegularExpression servidor(QStringLiteral("Server=pg:([^:;]+):(\\d+)"));
    testsupport::Relevo relevo(servidor.match(texto).captured(2).toInt());
    const QString porElRelevo = QString(texto).replace(servidor, QStringLiteral("Server=pg:127.0.0.1:%1").arg(relevo.Puerto()));
    // The session opened again after the cut logs in as the server's user.
    static const QRegularExpression uid(QStringLiteral("UId=([^;]*)"), QRegularExpression::CaseInsensitiveOption);
    const QString usuario = gDB().gUsuario;
    for (const bool confirmado : {true, false}) {
        SCOPED_TRACE(confirmado ? "confirmado" : "sin confirmar");
        // Opened again in each round, because the previous one ended with its session cut.
        gDB().OpenServerADODB(false, 3, porElRelevo, false, false);
        ASSERT_TRUE(gDB().gOpenFlag);
        gDB().gUsuario = uid.match(texto).captured(1).trimmed();
        // Set before the cut is armed; a write committed after that point could be the one cut,
        // instead of the save under test.
        Cfg("TRUF_SINDETALLE", "antes");
        FrmCtrolHotelConfig w;
        w.Form_Load();
        w.Caja("TRUF_SINDETALLE")->setText(confirmado ? "confirmado" : "perdido");
        // Armed just before the save, since the load can write missing keys too. The argument says
        // whether the server gets to commit before the session ends.
        relevo.CortaEnElCommit(confirmado);
        if (!confirmado)
            op.Responde(vbOK, "Se perdió la conexión con el servidor de la base de datos: no se grabó la configuración");
        w.UtilBel1_click("GRABAR");
        // Without this check the round with a commit would also pass if the connection had never
        // been cut.
        EXPECT_TRUE(relevo.Cortada());
        EXPECT_EQ(w.mHayError, !confirmado);
        // The session in use after the cut must not be left inside a transaction.
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_EQ(Clave("TRUF_SINDETALLE"), confirmado ? "confirmado" : "antes");
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
    }
    // gDB() outlives this test but the relay does not, so the direct connection and the user's
    // name are put back for what runs next.
    gDB().OpenServerADODB(false, 3, texto, false, false);
    gDB().gUsuario = usuario;
}

// Runs every test once per engine; GetParam() gives the engine's name, which the lost-connection
// test uses to skip the embedded one.
INSTANTIATE_TEST_SUITE_P(Motores, Configuracion, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
