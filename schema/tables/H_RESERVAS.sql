-- Reservations; IdReserva is given by the database and read back.
CREATE TABLE H_RESERVAS (
    IdReserva INT IDENTITY(1,1) NOT NULL,
    NroDocumento VARCHAR(20),
    observaciones VARCHAR(1000),
    FechaHoraDesde DATETIME,
    FechaHoraHasta DATETIME,
    Estado VARCHAR(4),
    FechaHsReserva DATETIME,
    CONSTRAINT PK_H_RESERVAS PRIMARY KEY (IdReserva)
);
CREATE INDEX IX_H_RESERVAS_1 ON H_RESERVAS (Estado);
CREATE INDEX IX_H_RESERVAS_2 ON H_RESERVAS (NroDocumento);
