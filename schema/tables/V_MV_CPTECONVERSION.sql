-- A pro-forma converted into a fiscal voucher that the fiscal printer has not
-- printed yet. Until the print settles it, the pro-forma is kept aside as an
-- annulled voucher (header annulled, stock rows annulled, entry zeroed, its
-- receipts paying the new voucher); these rows hold what settles it, as the
-- statements to run in ORDEN: ACCION 'A' puts the pro-forma back as it was
-- (with its receipts' applications and the room account's row) when the new
-- voucher is annulled, 'I' removes it once the new voucher is printed. Each
-- set runs in the transaction that annuls or confirms the voucher, and the
-- rows go with it. TC and IDCOMPROBANTE: the new voucher; TCORIGEN and
-- IDCOMPROBANTEORIGEN: the pro-forma.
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
CREATE INDEX IX_V_MV_CPTECONVERSION_1 ON V_MV_CPTECONVERSION (TC, IDCOMPROBANTE);
