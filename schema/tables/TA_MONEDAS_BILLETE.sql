-- Denominations of a cash account; for a card account, the instalments with their surcharge.
CREATE TABLE TA_MONEDAS_BILLETE (
    ID INT IDENTITY(1,1) NOT NULL,
    CUENTA VARCHAR(25) NOT NULL,
    DENOMINACION DECIMAL(18,4) NOT NULL,
    RECARGO DECIMAL(18,4)
);
-- A denomination once per account: default rows written by two stations at once cannot repeat.
CREATE UNIQUE INDEX UX_TA_MONEDAS_BILLETE ON TA_MONEDAS_BILLETE (CUENTA, DENOMINACION);
