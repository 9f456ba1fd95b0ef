-- Transfers out of a cash register: credit lines of the transfer entries, by origin register.
CREATE VIEW vt_transferenciascaja AS
SELECT a.CUENTA AS cuenta, a.FECHA AS fecha, a.IDCAJAS AS origen, a.COTIZACION AS cotizacion, a.MONEDA AS moneda,
       a.IMPORTE AS egreso
FROM MV_ASIENTOS a
WHERE a.[DEBE-HABER] = 'H' AND a.TC = 'TR'
