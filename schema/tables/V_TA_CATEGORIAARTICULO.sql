-- Article categories of the price policy.
CREATE TABLE V_TA_CATEGORIAARTICULO (
    IdCategoria CHAR(4) NOT NULL,
    Descripcion VARCHAR(100),
    CONSTRAINT PK_V_TA_CATEGORIAARTICULO PRIMARY KEY (IdCategoria)
);
