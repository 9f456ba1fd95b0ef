-- Failed statement batches: one row per recorded failure.
CREATE TABLE AUX_ERR (
    Id INT IDENTITY(1,1) NOT NULL,
    Proceso VARCHAR(100),
    Fecha VARCHAR(20),
    Error VARCHAR(20),
    Descripcion VARCHAR(250),
    SQL TEXT,
    PC VARCHAR(50),
    Usuario VARCHAR(50),
    CONSTRAINT PK_AUX_ERR PRIMARY KEY (Id)
);
