-- Mail recipients: contacts with an address, with their account's name.
CREATE VIEW vt_e_mail AS
SELECT k.ID, k.CUENTAREL AS CUENTA, COALESCE(a.RAZON_SOCIAL, k.NOMBRE) AS razonsocial, k.NOMBRE, k.EMAIL
FROM MA_CONTACTOS k LEFT JOIN MA_CUENTASADIC a ON a.CODIGO = k.CUENTAREL
WHERE k.EMAIL IS NOT NULL AND k.EMAIL <> ''
