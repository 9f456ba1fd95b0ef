-- Origins of articles.
CREATE TABLE V_TA_ORIGEN (
    IdOrigen CHAR(4) NOT NULL,
    Descripcion VARCHAR(100),
    CONSTRAINT PK_V_TA_ORIGEN PRIMARY KEY (IdOrigen)
);
