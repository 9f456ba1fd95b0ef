-- Chequebooks of the bank accounts.
CREATE TABLE V_TA_CTRL_CHEQUERAS (
    ID INT IDENTITY(1,1) NOT NULL,
    IdBanco CHAR(4),
    Serie VARCHAR(10),
    Numero_Desde INT,
    Numero_Hasta INT,
    CuentaBanco VARCHAR(25),
    CuentaBancoDiferido VARCHAR(25),
    Habilitada BIT DEFAULT 1,
    CONSTRAINT PK_V_TA_CTRL_CHEQUERAS PRIMARY KEY (ID)
);
CREATE INDEX IX_V_TA_CTRL_CHEQUERAS_1 ON V_TA_CTRL_CHEQUERAS (IdBanco);
