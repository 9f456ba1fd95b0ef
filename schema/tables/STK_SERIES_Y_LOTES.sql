-- Serial-number and lot balances by article, deposit and position.
CREATE TABLE STK_SERIES_Y_LOTES (
    ID INT IDENTITY(1,1) NOT NULL,
    IDARTICULO VARCHAR(25),
    IdDeposito CHAR(4),
    NroLote VARCHAR(25),
    NroSerie VARCHAR(25),
    IdPosicion VARCHAR(15),
    IdUnidad CHAR(4),
    CANTIDAD DECIMAL(18,4),
    Vencimiento DATETIME,
    CONSTRAINT PK_STK_SERIES_Y_LOTES PRIMARY KEY (ID)
);
CREATE INDEX IX_STK_SERIES_Y_LOTES_1 ON STK_SERIES_Y_LOTES (IDARTICULO, IdDeposito);
