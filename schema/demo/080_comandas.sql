-- Where each article's orders go: "C" the kitchen, "B" the bar (both for the
-- pastries, baked in the kitchen and served at the bar).
UPDATE V_MA_ARTICULOS SET TALLEDEFAULT = 'C' WHERE IDRUBRO = '   3';
UPDATE V_MA_ARTICULOS SET TALLEDEFAULT = 'B' WHERE IDRUBRO = '   2';
UPDATE V_MA_ARTICULOS SET TALLEDEFAULT = 'CB' WHERE IDARTICULO = 'BAR006';
