-- Provinces.
CREATE TABLE TA_ESTADOS (
    Codigo CHAR(4) NOT NULL,
    Descripcion VARCHAR(100),
    CodProvincia VARCHAR(4),
    CONSTRAINT PK_TA_ESTADOS PRIMARY KEY (Codigo)
);
