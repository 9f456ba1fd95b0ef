-- Restricted view over AC_CUENTASDIARIO for users who are not administrators.
CREATE VIEW SS_AC_CUENTASDIARIO AS
SELECT * FROM AC_CUENTASDIARIO
