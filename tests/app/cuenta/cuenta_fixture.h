// The control window on the demo hotel with every subsystem of the room
// account plugged in (board, order entry, generation, the workflow), in the
// station's Argentine format with two currency digits, on 13/12/2026.
#pragma once

#include "controlwindow/control_fixture.h"

#include "account/cuentahabitacion.h"
#include "account/instalacuenta.h"
#include "vouchers/grillas.h"
#include "generation/instalageneracion.h"
#include "payments/frmmvventastotales.h"
#include "payments/totalesventas.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/importe.h"
#include "platform/ui/barraherramientas.h"
#include "platform/ui/vistagrilla.h"
#include "rooms/cuadrohabitaciones.h"
#include "rooms/instalacuadro.h"
#include "rooms/vistacuadrohabitaciones.h"
#include "startup/contexto.h"
#include "stock/frmcargalotesyseries.h"
#include "platform/ui/vistagrilla.h"
#include "workflow/flujocuenta.h"

#include <QApplication>
#include <functional>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QPushButton>
#include <QTabWidget>

namespace cuentatest {

class CuentaFixture : public controltest::ControlFixture {
protected:
    void SetUp() override
    {
        controltest::ControlFixture::SetUp();
        if (HasFatalFailure())
            return;
        previo_ = platform::lib::Regional::Locale();
        platform::lib::Regional::EstableceLocale(QLocale(QStringLiteral("es_AR")));
        platform::lib::Regional::EstableceDigitosMoneda(2);
        startup::ctx().gFechaOperativa = QStringLiteral("13/12/2026");
        payments::InstalaVentanaTotales();
    }
    void TearDown() override
    {
        // The window gives up the focus while it is whole.
        if (ventana) {
            ventana->hide();
            QCoreApplication::processEvents();
        }
        controltest::ControlFixture::TearDown();
        platform::lib::Regional::EstableceDigitosMoneda(-1);
        platform::lib::Regional::EstableceLocale(previo_);
    }

    controlwindow::FrmCrtolHotel& AbreTodo()
    {
        auto& w = Abre([](controlwindow::FrmCrtolHotel& v) {
            rooms::InstalaCuadro(v);
            account::TabCuenta& cuenta = account::InstalaCuenta(v);
            generation::InstalaGeneracion(v, cuenta);
            workflow::InstalaFlujo(v, cuenta, generation::Generacion(v));
        });
        w.show();
        return w;
    }
    // The window with every subsystem of the account, and the stored account
    // of room 105 (reservation 1, pending voucher 999900000001X) opened on its
    // tab from the board.
    controlwindow::FrmCrtolHotel& AbreCuenta105()
    {
        auto& w = AbreTodo();
        auto& cuadro = Cuadro(w);
        w.Ejecuta(controlwindow::Comando::CargarCuadro);
        cuadro.LvwDB_DblClick(cuadro.Indice("M5"));
        EXPECT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
        return w;
    }
    // Free room 106 occupied from the board: its new account holds the
    // lodging line HAB_2, stored at once.
    controlwindow::FrmCrtolHotel& AbreCuenta106()
    {
        auto& w = AbreTodo();
        // The keyboard moves between the window's controls as on a desktop.
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.Ejecuta(controlwindow::Comando::CargarCuadro);
        Cuadro(w).LvwDB_DblClick(Cuadro(w).Indice("M6"));
        EXPECT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
        return w;
    }
    // The free room's account opened from the board as a voucher of type
    // `codigo` (shown as `tipo`, as a station that issues it lists it),
    // made out to `cliente`; its reservation.
    QString AbreParaCliente(controlwindow::FrmCrtolHotel& w, const char* habitacion, const char* cliente,
                            const char* tipo = "Ticket", const char* codigo = "TK")
    {
        w.Ejecuta(controlwindow::Comando::CargarCuadro);
        Cuadro(w).LvwDB_DblClick(Cuadro(w).Indice(habitacion));
        EXPECT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
        QComboBox* tipos = account::TabCuentaDe(w)->tipo;
        tipos->insertItem(0, controlwindow::ItemTipoComprobante(tipo, codigo));
        tipos->setCurrentIndex(0);
        QLineEdit* cuenta = w.txtfields().Caja("CUENTA");
        cuenta->setText(cliente);
        account::CuentaDe(w)->CampoValida(cuenta);
        return w.txtfields().Texto("IdReserva");
    }
    // The room's door number typed over the room box, then Enter; a box
    // that a loaded account greyed out is freed with F3 (new account) first.
    void TecleaHabitacion(controlwindow::FrmCrtolHotel& w, const char* numero)
    {
        // After a close the window shows the board: the operator goes back.
        if (w.SSTab1()->currentIndex() != controlwindow::TabHabitacion) {
            w.HabilitaCuenta(true);
            ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabHabitacion));
        }
        QLineEdit* mesa = w.txtfields().Caja("Mesa");
        if (!mesa->isEnabled()) {
            int f3 = platform::ui::vbKeyF3;
            w.Form_KeyDown(f3);
        }
        ASSERT_TRUE(mesa->isEnabled());
        mesa->setFocus();
        mesa->selectAll();
        QTest::keyClicks(mesa, numero);
        QTest::keyClick(mesa, Qt::Key_Return);
        ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
    // Types on the account's lines as the operator does, then Enter.
    void Teclea(controlwindow::FrmCrtolHotel& w, const QString& texto)
    {
        account::TabCuenta* tab = account::TabCuentaDe(w);
        tab->vista->setFocus();
        QTest::keyClick(tab->vista, texto.at(0).toLatin1());
        ASSERT_TRUE(tab->editor->Abierto()) << texto.toStdString();
        QTest::keyClicks(tab->editor, texto.mid(1));
        QTest::keyClick(tab->editor, Qt::Key_Return);
    }
    // The next lot pick dialog: the quantities typed on its rows from the
    // first, in order, then F2. `alAbrir` runs as it opens.
    void EligeLotes(const QStringList& cantidades, std::function<void()> alAbrir = {})
    {
        op.Ventana(
            [cantidades, alAbrir](QObject* o) {
                auto* f = qobject_cast<stock::FrmCargaLotesySeries*>(o);
                if (!f)
                    return 0;
                if (alAbrir)
                    alAbrir();
                f->show();
                QApplication::setActiveWindow(f);
                f->MSFlexGrid1()->setFocus();
                for (const QString& c : cantidades) {
                    // The first key opens the cell's editor, the rest go to it.
                    QTest::keyClicks(f->MSFlexGrid1(), c.left(1));
                    QTest::keyClicks(f->TxtEdit(), c.mid(1));
                    QTest::keyClick(f->TxtEdit(), Qt::Key_Return);
                }
                QTest::keyClick(f, Qt::Key_F2);
                return f->result();
            },
            "FrmCargaLotesySeries");
    }
    // What a totals window showed when the operator met it.
    struct Visto {
        QString total, condicion;
    };
    QList<Visto> vistos;
    // The next totals window: checks that it shows a tab, the payments only
    // on a charge and the totals otherwise; then accepts or cancels it.
    void TotalesAcepta(bool conPagos, bool acepta = true)
    {
        op.Ventana([this, conPagos, acepta](QObject* o) {
            auto* d = qobject_cast<payments::FrmMvVentasTotales*>(o);
            d->show();
            QTabWidget* tabs = d->SSTab1();
            EXPECT_EQ(tabs->isTabVisible(payments::SolapaPagos), conPagos);
            EXPECT_TRUE(tabs->isTabVisible(tabs->currentIndex()));
            if (!conPagos) {
                EXPECT_EQ(tabs->currentIndex(), payments::SolapaTotales);
            }
            vistos << Visto{d->Caja("TOTAL")->text(), d->Logica().pCondicionIVA};
            (acepta ? d->CmdAceptar() : d->CmdCancelar())->click();
            return acepta ? 1 : 0;
        }, "FrmMvVentasTotales");
    }
    // The next payment window, accepted as it opens: what it charges goes
    // into `cobrado`.
    void CobroAcepta(QString& cobrado)
    {
        op.Ventana([&cobrado](QObject* o) {
            auto* d = qobject_cast<payments::FrmMvVentasTotales*>(o);
            d->show();
            cobrado = d->Logica().TxtTot_Debitos;
            return d->CmdAceptar()->click(), 1;
        }, "FrmMvVentasTotales");
    }
    // Free room 101 occupied from the board, the cursor on its account's
    // second line, where the operator types an article.
    controlwindow::FrmCrtolHotel& AbreCuenta101EnSegundaLinea()
    {
        auto& w = AbreTodo();
        auto& cuadro = Cuadro(w);
        w.Ejecuta(controlwindow::Comando::CargarCuadro);
        cuadro.LvwDB_DblClick(cuadro.Indice("M1"));
        auto& g = *account::TabCuentaDe(w)->grilla;
        if (g.Rows() < 3)
            g.SetRows(3);
        g.MueveA(2, 0);
        return w;
    }
    // F8 with the close accepted and the charge that follows cancelled: the
    // account waits for its charge.
    void CierraConF8(controlwindow::FrmCrtolHotel& w)
    {
        vistos.clear();
        TotalesAcepta(false);
        TotalesAcepta(true, false);
        int f8 = platform::ui::vbKeyF8;
        w.Form_KeyDown(f8);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
    // The rows of a query, their cells trimmed and joined by "|", one row a line.
    QString Fila(const QString& sql)
    {
        adodb::Recordset rs;
        gDB().AbrirRecordset(sql, rs);
        QStringList filas;
        if (rs.State() == adodb::adStateOpen) {
            for (; !rs.EOF(); rs.MoveNext()) {
                QStringList f;
                for (long i = 0; i < rs.FieldCount(); ++i)
                    f << platform::lib::FuncionesGenerales::ValorTexto(rs.Value(i)).trimmed();
                filas << f.join('|');
            }
            gDB().CierraRecordset(rs);
        }
        return filas.join('\n');
    }
    rooms::CuadroHabitaciones& Cuadro(controlwindow::FrmCrtolHotel& w)
    {
        return static_cast<rooms::VistaCuadroHabitaciones*>(w.Panel(controlwindow::TabCuadro))->Cuadro();
    }

private:
    QLocale previo_;
};

}  // namespace cuentatest
