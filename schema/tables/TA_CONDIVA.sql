-- VAT conditions.
CREATE TABLE TA_CONDIVA (
    IdCondIva CHAR(4) NOT NULL,
    Descripcion VARCHAR(100),
    Condicion VARCHAR(10),
    IVA DECIMAL(18,4),
    Letra CHAR(1),
    CONSTRAINT PK_TA_CONDIVA PRIMARY KEY (IdCondIva)
);
