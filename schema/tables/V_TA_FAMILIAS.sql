-- Article families.
CREATE TABLE V_TA_FAMILIAS (
    IdFamilia CHAR(4) NOT NULL,
    Descripcion VARCHAR(100),
    CONSTRAINT PK_V_TA_FAMILIAS PRIMARY KEY (IdFamilia)
);
