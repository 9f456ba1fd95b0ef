-- Voucher types, one row per type (the first receipt book).
CREATE VIEW VT_TA_CPTE AS
SELECT t.CODIGO, t.CODIGO AS TC, t.DESCRIPCION, t.SISTEMA, t.Letras, t.DebeHaber, t.Signo, t.TIPO, t.Mostrar,
       t.LibroIVA, t.Modificanumeracion, t.Externo, t.UNEGOCIO, t.DEPOSITODEFAULT
FROM V_TA_CPTE t
WHERE t.Talonario = (SELECT MIN(x.Talonario) FROM V_TA_CPTE x WHERE x.CODIGO = t.CODIGO)
