-- Own cheques issued: credit lines marked as own cheques.
CREATE VIEW V_ChequesFirmados AS
SELECT a.CUENTA, a.IDBANCO AS IdBanco, a.NROCOMPROBANTEBANCARIO AS NroComprobanteBancario, a.VENCIMIENTO AS Vencimiento,
       a.IMPORTE AS Importe, a.FECHA
FROM MV_ASIENTOS a
WHERE a.CHPROPIO = 1 AND a.[DEBE-HABER] = 'H'
