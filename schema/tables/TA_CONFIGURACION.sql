-- Configuration store: one row per key; the statistics database holds a table of the same shape.
CREATE TABLE TA_CONFIGURACION (
    Clave VARCHAR(100) NOT NULL,
    Valor VARCHAR(255),
    ValorAux VARCHAR(4000),
    Grupo VARCHAR(50),
    PoliticaNegocio BIT,
    CONSTRAINT PK_TA_CONFIGURACION PRIMARY KEY (Clave)
);
