-- Menu entries of the suite and the program each one runs.
CREATE TABLE TA_MENU (
    Clave VARCHAR(50) NOT NULL,
    Nombre VARCHAR(100),
    Proceso VARCHAR(255),
    CONSTRAINT PK_TA_MENU PRIMARY KEY (Clave)
);
