-- Articles as the lookups list them.
CREATE VIEW VT_MA_ARTICULOS AS
SELECT * FROM V_MA_ARTICULOS
