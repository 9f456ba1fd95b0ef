-- Rooms of a reservation.
CREATE TABLE H_RESERVAS_DET (
    IdReserva INT NOT NULL,
    IdHabitacion CHAR(4) NOT NULL,
    Cantidad INT,
    Finalizada BIT DEFAULT 0,
    CONSTRAINT PK_H_RESERVAS_DET PRIMARY KEY (IdReserva, IdHabitacion)
);
CREATE INDEX IX_H_RESERVAS_DET_1 ON H_RESERVAS_DET (IdHabitacion);
