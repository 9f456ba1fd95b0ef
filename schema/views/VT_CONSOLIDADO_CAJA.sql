-- Signed entry lines of the payment-method accounts, by cash register, currency and date.
CREATE VIEW VT_CONSOLIDADO_CAJA AS
SELECT a.CUENTA, a.IDCAJAS, m.DESCRIPCION, a.FECHA, a.MONEDA, a.COTIZACION, a.TC,
       CASE WHEN a.[DEBE-HABER] = 'D' THEN a.IMPORTE ELSE -a.IMPORTE END AS SALDO
FROM MV_ASIENTOS a INNER JOIN MA_CUENTAS m ON m.CODIGO = a.CUENTA
WHERE m.MedioDePago IS NOT NULL AND m.MedioDePago <> ''
