-- Rooms: state (EstadoHabitacion), type and capacity.
CREATE TABLE H_MA_HABITACIONES (
    IdHabitacion CHAR(4) NOT NULL,
    Nombre VARCHAR(100),
    IDESTADO VARCHAR(4) DEFAULT 'L',
    idtipo CHAR(4),
    CAPACIDAD INT DEFAULT 2,
    Observaciones VARCHAR(1000),
    CONSTRAINT PK_H_MA_HABITACIONES PRIMARY KEY (IdHabitacion)
);
