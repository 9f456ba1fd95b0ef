-- Cost-centre entries; their numbers are skipped when numbering entries.
CREATE TABLE MV_ASIENTOSCCOSTO (
    ID INT IDENTITY(1,1) NOT NULL,
    MES_OPERATIVO VARCHAR(2),
    PERIODO VARCHAR(10),
    TIPO_REG CHAR(4),
    [NUMERO ASIENTO] INT,
    SECUENCIA INT,
    CUENTA VARCHAR(25),
    IDCCOSTO CHAR(4),
    IMPORTE MONEY,
    [DEBE-HABER] CHAR(1),
    FECHA DATETIME
);
CREATE INDEX IX_MV_ASIENTOSCCOSTO_1 ON MV_ASIENTOSCCOSTO (MES_OPERATIVO, PERIODO, TIPO_REG);
-- The highest entry number of a month's register is read while the
-- entries' series is held: from the end of this index, not by sorting the
-- month's rows.
CREATE INDEX IX_MV_ASIENTOSCCOSTO_2 ON MV_ASIENTOSCCOSTO (PERIODO, MES_OPERATIVO, TIPO_REG, [NUMERO ASIENTO]);
