-- Kitchen and bar marks of the articles: the kitchen and bar tickets print
-- the lines whose article mark holds "C" (kitchen) or "B" (bar).
UPDATE V_MA_ARTICULOS SET TALLEDEFAULT = 'B' WHERE IDARTICULO LIKE 'BAR%';
UPDATE V_MA_ARTICULOS SET TALLEDEFAULT = 'C' WHERE IDARTICULO LIKE 'RES%';
