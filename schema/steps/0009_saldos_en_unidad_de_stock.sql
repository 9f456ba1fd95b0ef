-- Version 9: the balances in the stock unit (STK_STOCK_UDKG) follow the
-- stock movements, kept by the trigger TR_V_MV_STOCK_SALDOS installed again
-- with this version. Nothing wrote them before: the balances a database
-- holds are its opening stock, and the movements in force stored so far are
-- added to them here, once (the version recorded with the step keeps it
-- from running again), in the same transaction that installs the trigger.
INSERT INTO STK_STOCK_UDKG (IDARTICULO, IDDEPOSITO, CantidadUd)
SELECT DISTINCT m.IDARTICULO, m.IDDEPOSITO, 0 FROM V_MV_STOCK m
 WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND m.IDARTICULO IS NOT NULL AND m.IDDEPOSITO IS NOT NULL
   AND NOT EXISTS (SELECT 1 FROM STK_STOCK_UDKG u WHERE m.IDARTICULO = u.IDARTICULO AND m.IDDEPOSITO = u.IDDEPOSITO);
UPDATE STK_STOCK_UDKG SET CantidadUd = ISNULL(CantidadUd, 0) +
       (SELECT ISNULL(SUM(CASE WHEN ISNULL(m.IdUnidadBase, '') = '' THEN m.CANTIDAD ELSE m.CantidadUD END), 0) FROM V_MV_STOCK m WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND m.IDARTICULO = STK_STOCK_UDKG.IDARTICULO AND m.IDDEPOSITO = STK_STOCK_UDKG.IDDEPOSITO)
 WHERE IDARTICULO IN (SELECT m.IDARTICULO FROM V_MV_STOCK m)
   AND EXISTS (SELECT 1 FROM V_MV_STOCK m WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND m.IDARTICULO = STK_STOCK_UDKG.IDARTICULO AND m.IDDEPOSITO = STK_STOCK_UDKG.IDDEPOSITO);
