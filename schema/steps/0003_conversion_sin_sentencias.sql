-- Version 3: a pro-forma converted into a fiscal voucher not yet printed is
-- named on that voucher's header (TCCONVERTIDO, IDCOMPROBANTECONVERTIDO)
-- and stays whole until the print's confirmation removes it from its rows
-- as they stand; the table of statements older versions kept to settle it
-- later goes. Those versions set the pro-forma aside meanwhile (annulled,
-- its stock annulled, its entry zeroed, its receipts on the new voucher),
-- with the way back only in those statements: the upgrade refuses a
-- database that still holds a voucher waiting for its print with such a
-- conversion (the program names each one), so none is left here. A
-- voucher already printed has its pro-forma removed (lines, stock rows,
-- entry, header; its receipts were already paying the printed voucher); an
-- annulled one leaves nothing to do. The upgrade runs the whole step in one
-- transaction, once (the version it records is 3).

-- The table as older versions made it (skipped where it exists), so the
-- statements below read it on any older database.
CREATE TABLE V_MV_CPTECONVERSION (
    ID INT IDENTITY(1,1) NOT NULL,
    TC CHAR(4) NOT NULL,
    IDCOMPROBANTE CHAR(13) NOT NULL,
    TCORIGEN CHAR(4) NOT NULL,
    IDCOMPROBANTEORIGEN CHAR(13) NOT NULL,
    ACCION CHAR(1) NOT NULL,
    ORDEN INT NOT NULL,
    SENTENCIA TEXT NOT NULL
);

-- The pro-formas of vouchers already printed.
CREATE TABLE AUX_CONVERSIONES_IMPRESAS (TC CHAR(4) NOT NULL, IDCOMPROBANTE CHAR(13) NOT NULL);
INSERT INTO AUX_CONVERSIONES_IMPRESAS (TC, IDCOMPROBANTE)
SELECT DISTINCT c.TCORIGEN, c.IDCOMPROBANTEORIGEN
FROM V_MV_CPTECONVERSION c, V_MV_CPTE t
WHERE t.TC = c.TC AND t.IDCOMPROBANTE = c.IDCOMPROBANTE AND t.IDCOMPLEMENTO = 0
  AND (t.PENDIENTEFISCAL IS NULL OR t.PENDIENTEFISCAL = 0) AND (t.ANULADA IS NULL OR t.ANULADA = 0);
DELETE FROM V_MV_CPTEINSUMOS
WHERE EXISTS (SELECT 1 FROM AUX_CONVERSIONES_IMPRESAS x
               WHERE x.TC = V_MV_CPTEINSUMOS.TC AND x.IDCOMPROBANTE = V_MV_CPTEINSUMOS.IDCOMPROBANTE);
DELETE FROM V_MV_STOCK
WHERE EXISTS (SELECT 1 FROM AUX_CONVERSIONES_IMPRESAS x
               WHERE x.TC = V_MV_STOCK.TC AND x.IDCOMPROBANTE = V_MV_STOCK.IDCOMPROBANTE);
DELETE FROM MV_ASIENTOS
WHERE EXISTS (SELECT 1 FROM AUX_CONVERSIONES_IMPRESAS x
               WHERE x.TC = MV_ASIENTOS.TC AND x.IDCOMPROBANTE = MV_ASIENTOS.SUCURSAL + MV_ASIENTOS.NUMERO + MV_ASIENTOS.LETRA);
DELETE FROM V_MV_CPTE
WHERE EXISTS (SELECT 1 FROM AUX_CONVERSIONES_IMPRESAS x
               WHERE x.TC = V_MV_CPTE.TC AND x.IDCOMPROBANTE = V_MV_CPTE.IDCOMPROBANTE);
DROP TABLE AUX_CONVERSIONES_IMPRESAS;

DROP TABLE V_MV_CPTECONVERSION;
