-- Work table of the sales-and-stock report scripts.
CREATE TABLE AC_VentasFormTStock (
    ID INT IDENTITY(1,1) NOT NULL,
    IDARTICULO VARCHAR(25),
    IDDEPOSITO CHAR(4),
    CANTIDAD DECIMAL(18,4),
    IMPORTE MONEY,
    CONSTRAINT PK_AC_VentasFormTStock PRIMARY KEY (ID)
);
