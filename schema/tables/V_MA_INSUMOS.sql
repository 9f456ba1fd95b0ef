-- Recipes: inputs of a produced article.
CREATE TABLE V_MA_INSUMOS (
    IDARTICULO VARCHAR(25) NOT NULL,
    IdArticuloInsumo VARCHAR(25) NOT NULL,
    IdUnidadInsumo CHAR(4),
    Cantidad DECIMAL(18,4),
    CONSTRAINT PK_V_MA_INSUMOS PRIMARY KEY (IDARTICULO, IdArticuloInsumo)
);
