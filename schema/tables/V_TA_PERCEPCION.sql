-- Perceptions.
CREATE TABLE V_TA_PERCEPCION (
    IdPercepcion CHAR(4) NOT NULL,
    Descripcion VARCHAR(100),
    Porcentaje DECIMAL(18,4),
    Percepcion DECIMAL(18,4),
    MinimoNoImponible DECIMAL(18,4),
    Cuenta VARCHAR(25),
    IdPercIB CHAR(4),
    IdPercIVA CHAR(4),
    CONSTRAINT PK_V_TA_PERCEPCION PRIMARY KEY (IdPercepcion)
);
