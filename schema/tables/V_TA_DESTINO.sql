-- Destinations.
CREATE TABLE V_TA_DESTINO (
    IdDestino CHAR(4) NOT NULL,
    Descripcion VARCHAR(100),
    CONSTRAINT PK_V_TA_DESTINO PRIMARY KEY (IdDestino)
);
