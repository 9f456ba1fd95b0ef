-- Chart of accounts, customers, suppliers and payment-method accounts.
CREATE TABLE MA_CUENTAS (
    CODIGO VARCHAR(25) NOT NULL,
    CodigoOpcional VARCHAR(25),
    DESCRIPCION VARCHAR(100),
    Titulo BIT DEFAULT 0,
    MedioDePago VARCHAR(4),
    TipoVista VARCHAR(4),
    NoPideDatosTarjeta BIT,
    Moneda INT,
    Imputable BIT,
    Nivel INT,
    Dada_De_Baja BIT DEFAULT 0,
    CajaYBanco BIT,
    Bloqueo BIT,
    EsBienDeUso BIT,
    Informada BIT,
    CODIGO_DEPREC_ACUMULADA VARCHAR(25),
    CODIGO_DEPREC_EJERCICIO VARCHAR(25),
    Libro_IVA_Compras BIT,
    Libro_IVA_Ventas BIT,
    Cuit VARCHAR(20),
    Unegocio CHAR(4),
    Recargo DECIMAL(18,4),
    DV VARCHAR(2),
    AJUSTE BIT DEFAULT 0,
    INDICE VARCHAR(10),
    BIENES BIT DEFAULT 0,
    CONSTRAINT PK_MA_CUENTAS PRIMARY KEY (CODIGO)
);
CREATE INDEX IX_MA_CUENTAS_1 ON MA_CUENTAS (CodigoOpcional);
CREATE INDEX IX_MA_CUENTAS_2 ON MA_CUENTAS (DESCRIPCION);
