/*
 * Runs the document pick-list against seeded tables, once for each engine that
 * testsupport::Engines() yields. SetUp inserts the common rows, then a test queues an action
 * through Ventana and calls ConsultaComprobantes, which opens the window that runs it. The action
 * has to be queued first, because the call returns only once the window is done. Checks on the
 * list run inside the action, and the chosen number is read from the returned ResultadoCptes. One
 * test needs no window and opens the generated SQL directly.
 */
#include "startup/startup_fixture.h"

#include "lookup/frmconscomprobantes.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using lookup::FrmConsComprobantes;

namespace {

// GoogleTest makes this part of the test name, so each engine string has to be unique, non-empty
// and made of letters, digits or underscores.
std::string NombreMotorConsComprobantes(const ::testing::TestParamInfo<std::string>& i) { return i.param; }

class ConsComprobantesTest : public startuptest::BaseConFixture {
protected:
    void SetUp() override
    {
        BaseConFixture::SetUp();
        // extra and valores go in pairs: column names with a leading comma, and as many values
        // with a leading comma. Text is spliced in raw, so the caller doubles quotes: O''Hara is
        // stored as O'Hara.
        auto cpte = [&](const char* tc, const char* numero, int complemento, const char* nombre, const char* extra,
                        const char* valores) {
            Ejecuta(QString("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, NOMBRE, CUENTA, FECHA, IMPORTE, "
                            "ANULADA, APROBADO, COMPLEMENTARIO, FINALIZADA, BLOQUEADA%1) VALUES ('%2', '%3', %4, '%5', "
                            "'C1', '2025-03-01 00:00:00', 100, 0, 0, 0, 0, 0%6)")
                        .arg(extra, tc, numero, QString::number(complemento), nombre, valores));
        };
        // The FC rows share one date, so it cannot decide their order in the list. The distinct
        // complements 1, 7 and 2 tell which row was returned.
        cpte("FC", "A000100000001", 1, "Garcia", ", IdPalm", ", 'P1'");
        cpte("FC", "A000100000002", 7, "Lopez", "", "");
        cpte("FC", "A000100000003", 2, "O''Hara", "", "");
        // This order has a FechaPreparacion and the next one has none, which is what separates
        // them in the NP/PENDIENTES list.
        cpte("NP", "X000100000001", 0, "Perez", ", IdPalm, FechaPreparacion", ", 'PALM1', '2025-03-02 00:00:00'");
        cpte("NP", "X000100000002", 0, "Ruiz", ", IdPalm", ", 'PALM2'");
        cpte("RM", "R000100000001", 0, "Sosa", ", OBSERVACIONES", ", 'Entregar tarde'");
        // Mind the order: garantia comes before anulada here, but the statement takes anulada as
        // %2 and garantia as %3.
        auto oc = [&](const char* numero, int garantia, int anulada) {
            Ejecuta(QString("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, FECHA, IMPORTE, "
                            "ANULADA, APROBADO, FINALIZADO, Garantia) VALUES ('OC', '%1', 0, 'P01', 'Proveedor', "
                            "'2025-03-01 00:00:00', 50, %2, 1, 0, %3)")
                        .arg(numero, QString::number(anulada), QString::number(garantia)));
        };
        oc("O000100000001", 0, 0);
        oc("O000100000002", 1, 0);
        oc("O000100000003", 0, 0);
    }
    // The next window: loaded, shown and handed to `accion`.
    void Ventana(std::function<void(FrmConsComprobantes*)> accion)
    {
        // accion is copied into the handler because it runs later, when ConsultaComprobantes opens
        // the window. The result is read after accion, so an accept or cancel made there reaches
        // the driver.
        op.Ventana([accion](QObject* w) {
            auto* v = qobject_cast<FrmConsComprobantes*>(w);
            v->show();
            accion(v);
            return v->result();
        }, "FrmConsComprobantes");
    }
    // Cells come in display order, so comparisons check the sorting too; trimming makes them
    // ignore padding.
    static QStringList Columna(const QTreeWidget* l, int col)
    {
        QStringList r;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            r << l->topLevelItem(i)->text(col).trimmed();
        return r;
    }
};

TEST_P(ConsComprobantesTest, SentenciasValidasConYSinFiltro)
{
    const char* tipos[] = {"RM/PENDIENTES", "NP/PENDIENTES", "OT/PENDIENTES", "RM/PENDIENTES_COMPRAS", "PR/PENDIENTES",
                           "FC/ANTICIPOS", "FP/PENDIENTES", "T3", "NCPE", "NDPR", "FCC", "NCC", "NCCP", "NDC", "RMC",
                           "OT", "NP", "PR", "OC", "FP", "RM", "FC", "ZZ"};
    // If the quote ended the literal, OR '1'='1' would match rows of any name. Kept inside it, the
    // text matches no seeded name.
    const QString busquedas[] = {QString(), lookup::CondicionBusquedaCptes("x' OR '1'='1", "Buscar por Numero...")};
    // 2 settings, 23 types, 3 filters and 2 searches make 276 statements per engine. A filter of
    // two blanks has to give a valid statement too.
    for (const bool remitoContado : {false, true})
        for (const char* tc : tipos)
            for (const QString& filtro : {QString(), QString("  "), QString("IMPORTE > 0")})
                for (const QString& b : busquedas) {
                    const lookup::SelectorCptes s = lookup::ResuelveSelector(tc);
                    const QString sql = lookup::SentenciaCptes(s, filtro, b, {remitoContado, false});
                    adodb::Recordset rs;
                    const adodb::Status st = rs.Open(sql, &gDB().gCnn);
                    EXPECT_TRUE(st.ok()) << tc << " [" << filtro.toStdString() << "] " << sql.toStdString() << "\n"
                                         << st.Description.toStdString();
                    // The empty result is required just where the statement carries the name
                    // search; the others only have to open.
                    if (st.ok() && !b.isEmpty() && sql.contains("NOMBRE LIKE")) {
                        EXPECT_TRUE(rs.EOF()) << sql.toStdString();
                    }
                }
    // "OC" and "FP" take the filter without the word where, in any case.
    EXPECT_TRUE(lookup::SentenciaCptes({"OC", false}, "WHERE IMPORTE > 0", "", {})
                    .contains("(ANULADA = 0) AND  IMPORTE > 0 ORDER BY"));
}

TEST_P(ConsComprobantesTest, AceptarDevuelveNumeroYComplemento)
{
    // fila counts rows as displayed, highest number first, not as inserted.
    struct Caso { const char* tc; int fila; const char* numero; const char* complemento; };
    // The complement depends on the type: FC row 1 gives its IDCOMPLEMENTO, 7; NP gives IdPalm,
    // PALM2, although its IDCOMPLEMENTO is 0; RM gives an empty text.
    const Caso casos[] = {
        {"FC/ANTICIPOS", 0, "A000100000003", "2"},
        {"FC", 1, "A000100000002", "7"},
        {"NP", 0, "X000100000002", "PALM2"},
        {"RM", 0, "R000100000001", ""},
    };
    for (const Caso& c : casos) {
        Ventana([&](FrmConsComprobantes* v) {
            v->ListView1->setCurrentItem(v->ListView1->topLevelItem(c.fila));
            QTest::mouseClick(v->CmdAceptar, Qt::LeftButton);
        });
        const lookup::ResultadoCptes r = lookup::ConsultaComprobantes(c.tc, "");
        EXPECT_EQ(r.NroComprobante.trimmed().toStdString(), c.numero) << c.tc;
        EXPECT_EQ(r.IdComplemento.toStdString(), c.complemento) << c.tc;
    }
    // An empty list: an empty number.
    Ventana([](FrmConsComprobantes* v) { QTest::mouseClick(v->CmdAceptar, Qt::LeftButton); });
    EXPECT_EQ(lookup::ConsultaComprobantes("ND", "").NroComprobante, "");
    // Cancel leaves the number as the opener set it.
    Ventana([](FrmConsComprobantes* v) {
        // A row is selected first, so the empty number comes from the cancel and not from a
        // missing selection.
        v->ListView1->setCurrentItem(v->ListView1->topLevelItem(0));
        QTest::mouseClick(v->CmdCancelar, Qt::LeftButton);
    });
    EXPECT_EQ(lookup::ConsultaComprobantes("FC", "").NroComprobante, "");
}

TEST_P(ConsComprobantesTest, BusquedaYPendientes)
{
    Ventana([this](FrmConsComprobantes* v) {
        EXPECT_EQ(v->windowTitle(), "Consulta de Comprobantes");
        EXPECT_EQ(Columna(v->ListView1, 1), QStringList({"A000100000003", "A000100000002", "A000100000001"}));
        EXPECT_EQ(v->ListView1->headerItem()->text(4), "Referencia");
        // Lower case and a quote at once: o'hara has to find the stored O'Hara.
        v->TxtNombre->setText("o'hara");
        QTest::mouseClick(v->CmdBuscar, Qt::LeftButton);
        EXPECT_EQ(Columna(v->ListView1, 3), QStringList({"O'Hara"}));
        v->TxtNumero->setText("0002");  // the number wins over the name
        QTest::mouseClick(v->CmdBuscar, Qt::LeftButton);
        EXPECT_EQ(Columna(v->ListView1, 1), QStringList({"A000100000002"}));
        v->reject();
    });
    lookup::ConsultaComprobantes("FC", "");
    // Pending orders: only those with a preparation date, with the approved image.
    Ventana([this](FrmConsComprobantes* v) {
        EXPECT_EQ(v->TC, "NP");
        EXPECT_EQ(Columna(v->ListView1, 1), QStringList({"X000100000001"}));
        EXPECT_EQ(v->ListView1->topLevelItem(0)->data(0, Qt::UserRole).toInt(), lookup::ObtieneIndiceImagen("Aprobado"));
        QTest::mouseClick(v->CmdBuscar, Qt::LeftButton);  // Buscar keeps the pending selection
        EXPECT_EQ(Columna(v->ListView1, 1), QStringList({"X000100000001"}));
        v->reject();
    });
    lookup::ConsultaComprobantes("NP/PENDIENTES", "");
}

TEST_P(ConsComprobantesTest, OrdenesDeCompraTildadas)
{
    Ventana([this](FrmConsComprobantes* v) {
        EXPECT_EQ(Columna(v->ListView1, 2), QStringList({"O000100000003", "O000100000002", "O000100000001"}));
        // Row 1 is O000100000002, the one order seeded with Garantia 1, hence the OCG image.
        EXPECT_EQ(v->ListView1->topLevelItem(1)->data(0, Qt::UserRole).toInt(), lookup::ObtieneIndiceImagen("OCG"));
        v->ListView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
        v->ListView1->topLevelItem(2)->setCheckState(0, Qt::Checked);
        // The current row is the unticked one. The result below leaves it out, so ticks win over
        // the current row, and their numbers are joined with commas in display order.
        v->ListView1->setCurrentItem(v->ListView1->topLevelItem(1));
        v->ListView1->setFocus();
        QTest::keyClick(v->ListView1, Qt::Key_Return);
    });
    lookup::ResultadoCptes r = lookup::ConsultaComprobantes("OC", "");
    EXPECT_EQ(r.NroComprobante, "O000100000003,O000100000001");
    EXPECT_EQ(r.IdComplemento, "0");
    // With nothing ticked, the current row is returned instead.
    Ventana([](FrmConsComprobantes* v) {
        v->ListView1->setCurrentItem(v->ListView1->topLevelItem(1));
        QTest::mouseClick(v->CmdAceptar, Qt::LeftButton);
    });
    EXPECT_EQ(lookup::ConsultaComprobantes("OC", "").NroComprobante.trimmed(), "O000100000002");
}

TEST_P(ConsComprobantesTest, TeclasYOrden)
{
    Ventana([this](FrmConsComprobantes* v) {
        // QApplication::focusWidget() follows the active window, so the focus checks need this
        // window activated first.
        v->activateWindow();
        (void)QTest::qWaitForWindowActive(v);
        v->TxtNombre->setFocus();
        QTest::keyClick(v->TxtNombre, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), v->TxtNumero);
        QTest::keyClick(v->TxtNumero, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), v->CmdBuscar);
        EXPECT_EQ(v->result(), 0);  // no search, no accept
        // Header clicks flip the order, whatever column.
        v->ListView1->header()->sectionClicked(3);
        // The first click sorts descending and the second ascending, although it is on another
        // column: the direction is shared, not kept per column.
        EXPECT_EQ(Columna(v->ListView1, 3), QStringList({"O'Hara", "Lopez", "Garcia"}));
        v->ListView1->header()->sectionClicked(1);
        EXPECT_EQ(Columna(v->ListView1, 1), QStringList({"A000100000001", "A000100000002", "A000100000003"}));
        v->reject();
    });
    lookup::ConsultaComprobantes("FC", "");
}

TEST_P(ConsComprobantesTest, AsientosDeProveedorYTerceros)
{
    Ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA) VALUES ('P01', 'Distribuidora Sur', 'PR')");
    Ejecuta("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, IMPORTE, DETALLE, FECHA) VALUES "
            "('NCPE', '0001', '00000010', 'A', 1, 'P01', 12, 'Bonificacion', '2025-03-01 00:00:00')");
    // Second line of the same entry, differing only in SECUENCIA and CUENTA. Both have IMPORTE 12,
    // so the filter IMPORTE > 0 lists two rows where the plain list shows one.
    Ejecuta("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, IMPORTE, DETALLE, FECHA) VALUES "
            "('NCPE', '0001', '00000010', 'A', 2, '411010001', 12, 'Bonificacion', '2025-03-01 00:00:00')");
    Ejecuta("INSERT INTO V_MV_CPTETERCEROS (IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('T000100000001', 0)");
    Ventana([this](FrmConsComprobantes* v) {
        // A failed ASSERT leaves just this lambda; the handler still returns a result and the
        // checks after the lookup still run.
        ASSERT_EQ(v->ListView1->topLevelItemCount(), 1);  // the first line of each entry
        // The number joins SUCURSAL 0001, NUMERO 00000010 and LETRA A.
        EXPECT_EQ(Columna(v->ListView1, 1), QStringList({"000100000010A"}));
        // This name is the DESCRIPCION of account P01 in MA_CUENTAS, not the DETALLE of the entry.
        EXPECT_EQ(Columna(v->ListView1, 3), QStringList({"Distribuidora Sur"}));
        EXPECT_EQ(v->ListView1->headerItem()->text(2), "PROVEEDOR");
        v->ListView1->setCurrentItem(v->ListView1->topLevelItem(0));
        QTest::mouseClick(v->CmdAceptar, Qt::LeftButton);
    });
    lookup::ResultadoCptes r = lookup::ConsultaComprobantes("NCPE", "");
    EXPECT_EQ(r.NroComprobante, "000100000010A");
    EXPECT_EQ(r.Proveedor, "P01");
    // With a filter every matching line is listed and the search boxes are not used.
    Ventana([this](FrmConsComprobantes* v) {
        EXPECT_EQ(v->ListView1->topLevelItemCount(), 2);
        v->reject();
    });
    lookup::ConsultaComprobantes("NCPE", "IMPORTE > 0");
    Ventana([](FrmConsComprobantes* v) {
        ASSERT_EQ(v->ListView1->topLevelItemCount(), 1);
        EXPECT_TRUE(v->ListView1->topLevelItem(0)->icon(0).isNull());  // no icon
        v->ListView1->setCurrentItem(v->ListView1->topLevelItem(0));
        QTest::mouseClick(v->CmdAceptar, Qt::LeftButton);
    });
    r = lookup::ConsultaComprobantes("T3", "");
    EXPECT_FALSE(r.NroComprobante.isEmpty());  // the row's own number
    EXPECT_EQ(r.IdComplemento, "0");
}

INSTANTIATE_TEST_SUITE_P(Motores, ConsComprobantesTest, ::testing::ValuesIn(testsupport::Engines()), NombreMotorConsComprobantes);

}  // namespace
