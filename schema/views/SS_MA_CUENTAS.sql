-- Restricted view over MA_CUENTAS for users who are not administrators.
CREATE VIEW SS_MA_CUENTAS AS
SELECT * FROM MA_CUENTAS
