-- State of each operating date: CERRADA 1 when closed.
CREATE TABLE V_MV_COMANDACAB (
    FECHA DATETIME NOT NULL,
    CERRADA SMALLINT,
    USUARIO VARCHAR(100),
    FECHAHORA DATETIME
);
-- One row per date: two stations opening at once cannot both add it.
CREATE UNIQUE INDEX UX_V_MV_COMANDACAB_FECHA ON V_MV_COMANDACAB (FECHA);
