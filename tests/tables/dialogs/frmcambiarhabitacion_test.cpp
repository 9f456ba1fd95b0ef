// The destination-room dialog "Mesas": what it offers, and the account's
// move and merge commands driving it.
#include "tables/dialogs/mesas_fixture.h"

#include "tables/dialogs/frmcambiarhabitacion.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using namespace platform::ui;
using tables::FrmcambiarHabitacion;
using tables::ItemMesa;
using tables::ReglasMesas;

namespace {

class Mesas : public mesastest::MesasFixture {
protected:
    void SetUp() override
    {
        mesastest::MesasFixture::SetUp();
        Restaurante();
    }
};

QStringList Textos(const QList<ItemMesa>& items)
{
    QStringList t;
    for (const ItemMesa& i : items)
        t << i.texto;
    return t;
}

QStringList Claves(const QList<ItemMesa>& items)
{
    QStringList t;
    for (const ItemMesa& i : items)
        t << i.clave.trimmed();
    return t;
}

TEST_P(Mesas, WhatTheListsOffer)
{
    // Rooms without an active reservation, by the numbers on their doors in
    // their order, each giving back its code: room 5 (105, reservation 1)
    // is left out.
    QString fecha = "13/12/2026";
    const QList<ItemMesa> libres = ReglasMesas::Libres(fecha);
    const QStringList textos = Textos(libres);
    EXPECT_EQ(textos.mid(0, 5), QStringList({"101 - L", "102 - L", "103 - LPL", "104 - L", "106 - L"}));
    EXPECT_EQ(Claves(libres).mid(0, 5), QStringList({"1", "2", "3", "4", "6"}));
    EXPECT_FALSE(textos.contains("105 - L"));
    EXPECT_EQ(libres.first().ayuda, "  Libre");
    // A room without a name goes by its code, before the numbers above it.
    Ejecuta("UPDATE H_MA_HABITACIONES SET Nombre = '' WHERE IdHabitacion = '   6'");
    EXPECT_EQ(Textos(ReglasMesas::Libres(fecha)).first(), "6 - L");
    QString blanco = " ";
    ReglasMesas::Libres(blanco);
    EXPECT_EQ(blanco, QDate::currentDate().toString("dd/MM/yyyy"));

    // Open orders of the date with a total, but the account's own table.
    EXPECT_EQ(Textos(ReglasMesas::Abiertas("5", "12/12/2026")), QStringList({"31", "32"}));
    EXPECT_EQ(Claves(ReglasMesas::Abiertas("31", "12/12/2026")), QStringList({"32"}));
    EXPECT_TRUE(ReglasMesas::Abiertas("5", "13/12/2026").isEmpty());
    Ejecuta("UPDATE V_MV_COMANDA SET TOTAL = 0 WHERE COMANDA = 902");
    EXPECT_EQ(Textos(ReglasMesas::Abiertas("5", "12/12/2026")), QStringList({"31"}));
    EXPECT_TRUE(ReglasMesas::Abiertas("5' OR '1'='1", "12/12/2026").size() == 1);
}

// The move command asks the dialog; a cancel changes nothing, a chosen
// room takes the account.
TEST_P(Mesas, MoveDrivesTheDialog)
{
    auto& w = AbreCuenta5();
    auto* comandos = workflow::ComandosDe(w);
    op.Ventana([](QObject* o) {
        auto* d = qobject_cast<FrmcambiarHabitacion*>(o);
        EXPECT_EQ(d->windowTitle(), "Mesas");
        d->cmdcancelar->click();
        return d->result();
    });
    comandos->CmdCambiarMesa_Click();
    EXPECT_EQ(Valor("SELECT IDHABITACION FROM H_MV_HABITACION WHERE IDRESERVA = 1").trimmed(), "5");

    op.Ventana([](QObject* o) {
        auto* d = qobject_cast<FrmcambiarHabitacion*>(o);
        EXPECT_EQ(d->LblDesc->text(), "Seleccione la habitación Destino.");
        EXPECT_EQ(d->ListView1->headerItem()->text(0), "Habitación");
        const auto hallados = d->ListView1->findItems("106 - L", Qt::MatchExactly);
        EXPECT_TRUE(d->ListView1->findItems("105 - L", Qt::MatchExactly).isEmpty());
        if (hallados.isEmpty())
            return 0;
        d->ListView1->setCurrentItem(hallados.first());
        d->CmdAceptar->click();
        return d->result();
    });
    // The question names the rooms by their numbers (their codes are 5 and 6).
    op.Responde(vbYes, "cambiar el conenido de la Habitación 105 en la Habitación 106");
    comandos->CmdCambiarMesa_Click();
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(Valor("SELECT IDHABITACION FROM H_MV_HABITACION WHERE IDRESERVA = 1").trimmed(), "6");
    EXPECT_EQ(w.txtfields().Texto("Mesa").trimmed(), "106");
}

// The merge offers the date's other open orders; the first one is chosen
// when the operator accepts without touching the list; the close box
// chooses nothing.
TEST_P(Mesas, MergeDrivesTheDialog)
{
    auto& w = AbreCuenta5();
    w.txtfields().SetTexto("FHOPERATIVA", "12/12/2026");
    auto* comandos = workflow::ComandosDe(w);
    op.Ventana([](QObject* o) {
        auto* d = qobject_cast<FrmcambiarHabitacion*>(o);
        EXPECT_EQ(d->LblDesc->text(), "Seleccione la mesa a unificar.");
        EXPECT_EQ(d->ListView1->topLevelItemCount(), 2);
        d->close();
        return d->result();
    });
    comandos->CmdUnificarMesa_Click();
    op.Ventana([](QObject* o) {
        auto* d = qobject_cast<FrmcambiarHabitacion*>(o);
        d->CmdAceptar->click();
        return d->result();
    });
    op.Responde(vbNo, "unificar el conenido de la Mesa 105 en la mesa 31");
    comandos->CmdUnificarMesa_Click();
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_COMANDA"), "2");
}

INSTANTIATE_TEST_SUITE_P(Motores, Mesas, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
