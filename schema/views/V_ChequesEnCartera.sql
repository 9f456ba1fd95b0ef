-- Received cheques still held: cheque lines on cheque accounts whose debits exceed their credits.
CREATE VIEW V_ChequesEnCartera AS
SELECT a.IDBANCO AS IdBanco, a.NROCOMPROBANTEBANCARIO AS NroComprobanteBancario, a.CUENTA AS Cuenta,
       MAX(a.CuentaOrigen) AS CuentaOrigen, MAX(a.VENCIMIENTO) AS Vencimiento, MAX(a.Clearing) AS Clearing,
       MAX(CASE WHEN a.CHPROPIO = 1 THEN 1 ELSE 0 END) AS ChPropio,
       SUM(CASE WHEN a.[DEBE-HABER] = 'D' THEN a.IMPORTE ELSE -a.IMPORTE END) AS Importe
FROM MV_ASIENTOS a INNER JOIN MA_CUENTAS m ON m.CODIGO = a.CUENTA
WHERE m.MedioDePago = 'CH' AND a.NROCOMPROBANTEBANCARIO IS NOT NULL AND a.NROCOMPROBANTEBANCARIO <> ''
GROUP BY a.IDBANCO, a.NROCOMPROBANTEBANCARIO, a.CUENTA
HAVING SUM(CASE WHEN a.[DEBE-HABER] = 'D' THEN a.IMPORTE ELSE -a.IMPORTE END) > 0
