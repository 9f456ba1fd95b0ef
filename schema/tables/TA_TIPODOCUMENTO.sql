-- Document types.
CREATE TABLE TA_TIPODOCUMENTO (
    TipoDocumento CHAR(4) NOT NULL,
    Descripcion VARCHAR(100),
    Codigo VARCHAR(4),
    CONSTRAINT PK_TA_TIPODOCUMENTO PRIMARY KEY (TipoDocumento)
);
