-- Version 5: the demo hotel's set menu (RES001, "Menu del dia") is sold at
-- the reduced VAT rate of 10.5 %, so that the demo's vouchers can carry two
-- rates. Only the demo's own row, as the demo made it, changes; an article
-- a hotel keeps under that code with another name or rate stays as it is.
UPDATE V_MA_ARTICULOS SET TASAIVA = 10.5
WHERE IDARTICULO = 'RES001' AND DESCRIPCION = 'Menu del dia' AND TASAIVA = 21;
