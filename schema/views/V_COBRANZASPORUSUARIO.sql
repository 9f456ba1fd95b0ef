-- Cash movement lines on payment-method accounts with the voucher's waiter and the user who wrote them.
CREATE VIEW V_COBRANZASPORUSUARIO AS
SELECT a.IDCAJAS AS IdCajas, c.IDVENDEDOR AS IdVendedor, a.FECHA, a.CUENTA, a.IMPORTE, a.[DEBE-HABER],
       a.MONEDA, a.COTIZACION AS Cotizacion, a.USUARIO_LOGEADO, a.TC AS tc
FROM MV_ASIENTOS a
INNER JOIN MA_CUENTAS m ON m.CODIGO = a.CUENTA
LEFT JOIN V_MV_CPTE c ON c.TC = a.TC AND c.SUCURSAL = a.SUCURSAL AND c.NUMERO = a.NUMERO AND c.LETRA = a.LETRA AND c.IDCOMPLEMENTO = 0
WHERE m.MedioDePago IS NOT NULL AND m.MedioDePago <> ''
