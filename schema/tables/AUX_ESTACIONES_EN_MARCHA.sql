-- One row per running copy of the program that may claim fiscal vouchers
-- to print (the claim's name, as IMPRIMEFISCAL holds it): the copy renews
-- its row on the server's clock, in universal time, every few seconds from
-- its own small connection, whatever its main connection is doing, and
-- removes it when it stops. A claim whose row was not renewed for longer
-- than any reconnection takes is a stopped copy's (with its session lock
-- free, where the engine keeps one). Rows older than a day are removed when
-- a copy writes its own first row.
CREATE TABLE AUX_ESTACIONES_EN_MARCHA (
    ESTACION VARCHAR(255) NOT NULL,
    EQUIPO VARCHAR(100) NULL,
    RENOVADA DATETIME NOT NULL,
    CONSTRAINT PK_AUX_ESTACIONES_EN_MARCHA PRIMARY KEY (ESTACION)
);
