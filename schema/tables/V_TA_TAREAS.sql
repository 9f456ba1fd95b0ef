-- Service tasks.
CREATE TABLE V_TA_TAREAS (
    IdTarea CHAR(4) NOT NULL,
    Descripcion VARCHAR(100),
    UnidadNegocio CHAR(4),
    Importe MONEY,
    Exento BIT,
    CONSTRAINT PK_V_TA_TAREAS PRIMARY KEY (IdTarea)
);
