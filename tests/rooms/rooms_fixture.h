// The demo hotel opened as the main database object, with a scripted
// operator, an operating date inside the demo's stay of room 5 and a few
// helpers to shape rooms and reservations.
#pragma once

#include "startup/startup_fixture.h"

#include "startup/contexto.h"

namespace roomstest {

constexpr const char* kFecha = "13/12/2026";

// The helpers write straight to the tables and skip the program's own checks, so a test can set up
// states that a normal save would not produce. Room codes are stored right-aligned in four
// characters, "9" as "   9"; the helpers for rooms and reservations pad them, while SQL written in
// a test must do it itself.
class HotelFixture : public startuptest::BaseConFixture {
protected:
    bool ConDemo() const override { return true; }
    void SetUp() override
    {
        startuptest::BaseConFixture::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so it has to be
        // checked here before going on.
        if (HasFatalFailure())
            return;
        startup::ctx().gCantidadDecimales = QStringLiteral("2");
    }

    using startuptest::BaseConFixture::Ejecuta;
    // Declaring this overload hides the base's Ejecuta, which is why the using line above is
    // needed.
    void Ejecuta(const char* sql) { Ejecuta(QString::fromUtf8(sql)); }
    // The stored state of a room, trimmed.
    QString Estado(const QString& habitacion)
    {
        return Valor("SELECT IDESTADO FROM H_MA_HABITACIONES WHERE IDHABITACION = '"
                     + habitacion.rightJustified(4, u' ') + "'")
            .trimmed();
    }
    void PoneEstado(const QString& habitacion, const QString& estado)
    {
        Ejecuta("UPDATE H_MA_HABITACIONES SET IDESTADO = '" + estado + "' WHERE IDHABITACION = '"
                + habitacion.rightJustified(4, u' ') + "'");
    }
    // A reservation of one room; returns its number.
    int Reserva(const QString& habitacion, const QString& desde, const QString& hasta, const QString& estado = "CO",
                const QString& finalizada = "0")
    {
        // The dates enter the SQL as given, so callers pass yyyy-MM-dd HH:mm:ss. The guest is
        // fixed as 20111222, the document the notice test searches for.
        Ejecuta("INSERT INTO H_RESERVAS (NroDocumento, observaciones, FechaHoraDesde, FechaHoraHasta, Estado, "
                "FechaHsReserva) VALUES ('20111222', 'prueba', '"
                + desde + "', '" + hasta + "', '" + estado + "', '2026-12-01 10:00:00')");
        const int id = Valor("SELECT MAX(IdReserva) FROM H_RESERVAS").toInt();
        AgregaHabitacion(id, habitacion, finalizada);
        return id;
    }
    void AgregaHabitacion(int id, const QString& habitacion, const QString& finalizada = "0")
    {
        Ejecuta("INSERT INTO H_RESERVAS_DET (IdReserva, IdHabitacion, Cantidad, Finalizada) VALUES ("
                + QString::number(id) + ", '" + habitacion.rightJustified(4, u' ') + "', 1, " + finalizada + ")");
    }
    void Cfg(const QString& clave, const QString& valor, const QString& aux = QString())
    {
        // Deleting first leaves a single row for the key. A null aux is stored as NULL, an empty
        // but non-null one as an empty text.
        Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave = '" + clave + "'");
        Ejecuta("INSERT INTO TA_CONFIGURACION (Clave, Valor, ValorAux, Grupo, PoliticaNegocio) VALUES ('" + clave + "', '"
                + valor + "', " + (aux.isNull() ? QString("NULL") : "'" + aux + "'") + ", 'DATOS', 0)");
    }
    QString Mensajes() const
    {
        QStringList m;
        for (const auto& p : op.Preguntas())
            m << p.titulo + ": " + p.texto;
        return m.join(" | ");
    }
};

}  // namespace roomstest
