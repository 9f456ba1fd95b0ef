-- Version 8: the running copies' leases (AUX_ESTACIONES_EN_MARCHA), by
-- which a fiscal voucher's claim stays its station's through a server's
-- restart, and a stopped computer's claim is found free on an engine whose
-- sessions keep no lock.
CREATE TABLE AUX_ESTACIONES_EN_MARCHA (
    ESTACION VARCHAR(255) NOT NULL,
    EQUIPO VARCHAR(100) NULL,
    RENOVADA DATETIME NOT NULL,
    CONSTRAINT PK_AUX_ESTACIONES_EN_MARCHA PRIMARY KEY (ESTACION)
);
