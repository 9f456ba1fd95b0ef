-- Article categories (second classification).
CREATE TABLE V_TA_CATEGORIA (
    IdCategoria CHAR(4) NOT NULL,
    Descripcion VARCHAR(100),
    CONSTRAINT PK_V_TA_CATEGORIA PRIMARY KEY (IdCategoria)
);
