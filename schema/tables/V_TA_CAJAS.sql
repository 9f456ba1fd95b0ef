-- Cash registers (also read through the administration prefix).
CREATE TABLE V_TA_CAJAS (
    IdCajas CHAR(4) NOT NULL,
    Descripcion VARCHAR(100),
    UNIDADNEGOCIO CHAR(4),
    Cuenta VARCHAR(25),
    IdDeposito CHAR(4),
    CONSTRAINT PK_V_TA_CAJAS PRIMARY KEY (IdCajas)
);
