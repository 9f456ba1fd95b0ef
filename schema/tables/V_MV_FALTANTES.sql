-- Missing-stock records.
CREATE TABLE V_MV_FALTANTES (
    ID INT IDENTITY(1,1) NOT NULL,
    FechaHora VARCHAR(30),
    IdArticulo VARCHAR(25),
    Descripcion VARCHAR(100),
    Usuario VARCHAR(50),
    CONSTRAINT PK_V_MV_FALTANTES PRIMARY KEY (ID)
);
