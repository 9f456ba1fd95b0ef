-- Sales reasons.
CREATE TABLE V_TA_MOTIVOVTA (
    IdMotivoVta CHAR(4) NOT NULL,
    Descripcion VARCHAR(100),
    CONSTRAINT PK_V_TA_MOTIVOVTA PRIMARY KEY (IdMotivoVta)
);
