-- Currencies by number.
CREATE TABLE TA_MONEDAS (
    CODIGO INT NOT NULL,
    Descripcion VARCHAR(100),
    Simbolo VARCHAR(10),
    IdCotizacion INT,
    CONSTRAINT PK_TA_MONEDAS PRIMARY KEY (CODIGO)
);
