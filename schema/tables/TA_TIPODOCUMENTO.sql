-- Document types; Codigo is the key in its stored 4-character form (what guests and customers carry).
CREATE TABLE TA_TIPODOCUMENTO (
    Codigo CHAR(4) NOT NULL,
    Descripcion VARCHAR(100),
    TipoDocumento CHAR(4),
    CONSTRAINT PK_TA_TIPODOCUMENTO PRIMARY KEY (Codigo)
);
