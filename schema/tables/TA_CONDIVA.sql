-- VAT conditions; Codigo is the code the lookups read, IdCondIva the same code as older rows carry it.
CREATE TABLE TA_CONDIVA (
    Codigo CHAR(4),
    IdCondIva CHAR(4),
    Descripcion VARCHAR(100),
    Condicion VARCHAR(10),
    IVA DECIMAL(18,4),
    Letra CHAR(1)
);
CREATE UNIQUE INDEX UX_TA_CONDIVA_CODIGO ON TA_CONDIVA (Codigo);
CREATE UNIQUE INDEX UX_TA_CONDIVA_IDCONDIVA ON TA_CONDIVA (IdCondIva);
