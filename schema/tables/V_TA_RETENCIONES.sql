-- Retentions.
CREATE TABLE V_TA_RETENCIONES (
    IdRetencion CHAR(4) NOT NULL,
    Descripcion VARCHAR(100),
    Porcentaje DECIMAL(18,4),
    Cuenta VARCHAR(25),
    CONSTRAINT PK_V_TA_RETENCIONES PRIMARY KEY (IdRetencion)
);
