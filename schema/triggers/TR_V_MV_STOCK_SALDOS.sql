-- The stock balances follow the stock movements, in the transaction that
-- writes them, whoever writes them: a movement in force (not annulled)
-- adds its quantity (negative for what leaves) to the balance of its
-- article, unit and deposit, to its article's balance in the deposit
-- counted in the stock unit (STK_STOCK_UDKG), and, when it names a lot or a
-- serial number, to the balance of that lot or serial in its deposit; an
-- annulled, changed or deleted movement takes back what it had added. The
-- unit is the movement's stock unit (IdUnidadBase, its quantity
-- CantidadUD) or, without one, its own unit (IDUNIDAD, CANTIDAD), or the
-- article's. A balance that does not exist yet is created, as if it had
-- held 0; a lot's balance is its row without a storage position (the
-- oldest, where there are several). The program itself never writes the
-- balances.
--
-- Many stations sell the same articles at once: every statement takes the
-- balance rows it changes in one order that every writer shares (the
-- article balances by article, unit and deposit, then the balances in the
-- stock unit by article and deposit, then the lots by article, deposit,
-- lot and serial), so that two writers never wait on each other
-- crosswise, and changes each balance once however many rows move it.
--
-- Each balance moves by the net change of the statement's rows: what the
-- rows that leave (deleted, or as they stood before a change) had added,
-- taken back, together with what the rows that enter (inserted, or as they
-- stand after a change) add, summed by the balance's key; a balance whose
-- net change is nothing is left alone (an update that moves no quantity,
-- unit, article or deposit of a row in force writes no balance). A
-- statement whose rows do not move a balance (nothing leaves or enters in
-- force, no lot or serial named) skips the statements that would find
-- nothing to change: a close puts its stock rows in force at once, and
-- inserts them before that not yet in force.
CREATE OR ALTER TRIGGER TR_V_MV_STOCK_SALDOS ON V_MV_STOCK AFTER INSERT, UPDATE, DELETE AS
BEGIN
    IF EXISTS (SELECT 1 FROM deleted m WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) UNION ALL SELECT 1 FROM inserted m WHERE (m.ANULADO IS NULL OR m.ANULADO = 0))
    BEGIN
        -- Balances by article, unit and deposit; a balance missing is
        -- created with its change. One statement takes the rows it changes
        -- in the order of their key.
        MERGE STK_SALDOS_UNIDADES AS s
        USING (SELECT c.IDARTICULO, c.EQUIVALENCIA, c.IDDEPOSITO, SUM(c.STOCK) AS STOCK
                 FROM (SELECT m.IDARTICULO, ISNULL(NULLIF(m.IdUnidadBase, ''), ISNULL(NULLIF(m.IDUNIDAD, ''), (SELECT a.IDUNIDAD FROM V_MA_ARTICULOS a WHERE a.IDARTICULO = m.IDARTICULO))) AS EQUIVALENCIA, m.IDDEPOSITO, -(CASE WHEN ISNULL(m.IdUnidadBase, '') = '' THEN m.CANTIDAD ELSE m.CantidadUD END) AS STOCK FROM deleted m
                       WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND m.IDARTICULO IS NOT NULL AND m.IDDEPOSITO IS NOT NULL
                       UNION ALL
                      SELECT m.IDARTICULO, ISNULL(NULLIF(m.IdUnidadBase, ''), ISNULL(NULLIF(m.IDUNIDAD, ''), (SELECT a.IDUNIDAD FROM V_MA_ARTICULOS a WHERE a.IDARTICULO = m.IDARTICULO))) AS EQUIVALENCIA, m.IDDEPOSITO, (CASE WHEN ISNULL(m.IdUnidadBase, '') = '' THEN m.CANTIDAD ELSE m.CantidadUD END) AS STOCK FROM inserted m
                       WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND m.IDARTICULO IS NOT NULL AND m.IDDEPOSITO IS NOT NULL) AS c
                WHERE c.EQUIVALENCIA IS NOT NULL
                GROUP BY c.IDARTICULO, c.EQUIVALENCIA, c.IDDEPOSITO
               HAVING SUM(c.STOCK) <> 0) AS d
           ON s.IDARTICULO = d.IDARTICULO AND s.EQUIVALENCIA = d.EQUIVALENCIA AND s.IDDEPOSITO = d.IDDEPOSITO
         WHEN MATCHED THEN UPDATE SET STOCK = ISNULL(s.STOCK, 0) + d.STOCK
         WHEN NOT MATCHED THEN INSERT (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK) VALUES (d.IDARTICULO, d.EQUIVALENCIA, d.IDDEPOSITO, d.STOCK);
        -- Balances in the stock unit by article and deposit, the same way.
        MERGE STK_STOCK_UDKG AS u
        USING (SELECT c.IDARTICULO, c.IDDEPOSITO, SUM(c.CantidadUd) AS CantidadUd
                 FROM (SELECT m.IDARTICULO, m.IDDEPOSITO, -(CASE WHEN ISNULL(m.IdUnidadBase, '') = '' THEN m.CANTIDAD ELSE m.CantidadUD END) AS CantidadUd FROM deleted m
                       WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND m.IDARTICULO IS NOT NULL AND m.IDDEPOSITO IS NOT NULL
                       UNION ALL
                      SELECT m.IDARTICULO, m.IDDEPOSITO, (CASE WHEN ISNULL(m.IdUnidadBase, '') = '' THEN m.CANTIDAD ELSE m.CantidadUD END) AS CantidadUd FROM inserted m
                       WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND m.IDARTICULO IS NOT NULL AND m.IDDEPOSITO IS NOT NULL) AS c
                GROUP BY c.IDARTICULO, c.IDDEPOSITO
               HAVING SUM(c.CantidadUd) <> 0) AS d
           ON u.IDARTICULO = d.IDARTICULO AND u.IDDEPOSITO = d.IDDEPOSITO
         WHEN MATCHED THEN UPDATE SET CantidadUd = ISNULL(u.CantidadUd, 0) + d.CantidadUd
         WHEN NOT MATCHED THEN INSERT (IDARTICULO, IDDEPOSITO, CantidadUd) VALUES (d.IDARTICULO, d.IDDEPOSITO, d.CantidadUd);
    END
    -- Lots and serial numbers by article and deposit: the balances there
    -- are locked in order and changed, then the missing ones are created
    -- with their change, in order. A lot's unit is that of the rows that
    -- leave it, or else of those that enter it.
    IF EXISTS (SELECT 1 FROM deleted m WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND (ISNULL(m.NroLote, '') <> '' OR ISNULL(m.NroSerie, '') <> '') UNION ALL SELECT 1 FROM inserted m WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND (ISNULL(m.NroLote, '') <> '' OR ISNULL(m.NroSerie, '') <> ''))
    BEGIN
        SELECT ID FROM STK_SERIES_Y_LOTES WITH (UPDLOCK, ROWLOCK)
         WHERE ISNULL(IdPosicion, '') = '' AND IDARTICULO IN (SELECT m.IDARTICULO FROM deleted m UNION ALL SELECT m.IDARTICULO FROM inserted m)
           AND NOT EXISTS (SELECT 1 FROM STK_SERIES_Y_LOTES o WHERE o.IDARTICULO = STK_SERIES_Y_LOTES.IDARTICULO AND o.IdDeposito = STK_SERIES_Y_LOTES.IdDeposito AND ISNULL(o.NroLote, '') = ISNULL(STK_SERIES_Y_LOTES.NroLote, '') AND ISNULL(o.NroSerie, '') = ISNULL(STK_SERIES_Y_LOTES.NroSerie, '') AND ISNULL(o.IdPosicion, '') = '' AND o.ID < STK_SERIES_Y_LOTES.ID)
           AND (SELECT SUM(c.CANTIDAD) FROM (SELECT m.IDARTICULO, m.IDDEPOSITO, ISNULL(m.NroLote, '') AS LOTE, ISNULL(m.NroSerie, '') AS SERIE, -(CASE WHEN ISNULL(m.IdUnidadBase, '') = '' THEN m.CANTIDAD ELSE m.CantidadUD END) AS CANTIDAD FROM deleted m
                       WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND (ISNULL(m.NroLote, '') <> '' OR ISNULL(m.NroSerie, '') <> '') AND m.IDARTICULO IS NOT NULL AND m.IDDEPOSITO IS NOT NULL
                       UNION ALL
                      SELECT m.IDARTICULO, m.IDDEPOSITO, ISNULL(m.NroLote, '') AS LOTE, ISNULL(m.NroSerie, '') AS SERIE, (CASE WHEN ISNULL(m.IdUnidadBase, '') = '' THEN m.CANTIDAD ELSE m.CantidadUD END) AS CANTIDAD FROM inserted m
                       WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND (ISNULL(m.NroLote, '') <> '' OR ISNULL(m.NroSerie, '') <> '') AND m.IDARTICULO IS NOT NULL AND m.IDDEPOSITO IS NOT NULL) AS c
                 WHERE c.IDARTICULO = STK_SERIES_Y_LOTES.IDARTICULO AND c.IDDEPOSITO = STK_SERIES_Y_LOTES.IdDeposito AND c.LOTE = ISNULL(STK_SERIES_Y_LOTES.NroLote, '') AND c.SERIE = ISNULL(STK_SERIES_Y_LOTES.NroSerie, '')) <> 0
         ORDER BY IDARTICULO, IdDeposito, NroLote, NroSerie, ID
        UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = ISNULL(CANTIDAD, 0) + (SELECT SUM(c.CANTIDAD) FROM (SELECT m.IDARTICULO, m.IDDEPOSITO, ISNULL(m.NroLote, '') AS LOTE, ISNULL(m.NroSerie, '') AS SERIE, -(CASE WHEN ISNULL(m.IdUnidadBase, '') = '' THEN m.CANTIDAD ELSE m.CantidadUD END) AS CANTIDAD FROM deleted m
                       WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND (ISNULL(m.NroLote, '') <> '' OR ISNULL(m.NroSerie, '') <> '') AND m.IDARTICULO IS NOT NULL AND m.IDDEPOSITO IS NOT NULL
                       UNION ALL
                      SELECT m.IDARTICULO, m.IDDEPOSITO, ISNULL(m.NroLote, '') AS LOTE, ISNULL(m.NroSerie, '') AS SERIE, (CASE WHEN ISNULL(m.IdUnidadBase, '') = '' THEN m.CANTIDAD ELSE m.CantidadUD END) AS CANTIDAD FROM inserted m
                       WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND (ISNULL(m.NroLote, '') <> '' OR ISNULL(m.NroSerie, '') <> '') AND m.IDARTICULO IS NOT NULL AND m.IDDEPOSITO IS NOT NULL) AS c
                 WHERE c.IDARTICULO = STK_SERIES_Y_LOTES.IDARTICULO AND c.IDDEPOSITO = STK_SERIES_Y_LOTES.IdDeposito AND c.LOTE = ISNULL(STK_SERIES_Y_LOTES.NroLote, '') AND c.SERIE = ISNULL(STK_SERIES_Y_LOTES.NroSerie, ''))
         WHERE ISNULL(IdPosicion, '') = '' AND IDARTICULO IN (SELECT m.IDARTICULO FROM deleted m UNION ALL SELECT m.IDARTICULO FROM inserted m)
           AND NOT EXISTS (SELECT 1 FROM STK_SERIES_Y_LOTES o WHERE o.IDARTICULO = STK_SERIES_Y_LOTES.IDARTICULO AND o.IdDeposito = STK_SERIES_Y_LOTES.IdDeposito AND ISNULL(o.NroLote, '') = ISNULL(STK_SERIES_Y_LOTES.NroLote, '') AND ISNULL(o.NroSerie, '') = ISNULL(STK_SERIES_Y_LOTES.NroSerie, '') AND ISNULL(o.IdPosicion, '') = '' AND o.ID < STK_SERIES_Y_LOTES.ID)
           AND (SELECT SUM(c.CANTIDAD) FROM (SELECT m.IDARTICULO, m.IDDEPOSITO, ISNULL(m.NroLote, '') AS LOTE, ISNULL(m.NroSerie, '') AS SERIE, -(CASE WHEN ISNULL(m.IdUnidadBase, '') = '' THEN m.CANTIDAD ELSE m.CantidadUD END) AS CANTIDAD FROM deleted m
                       WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND (ISNULL(m.NroLote, '') <> '' OR ISNULL(m.NroSerie, '') <> '') AND m.IDARTICULO IS NOT NULL AND m.IDDEPOSITO IS NOT NULL
                       UNION ALL
                      SELECT m.IDARTICULO, m.IDDEPOSITO, ISNULL(m.NroLote, '') AS LOTE, ISNULL(m.NroSerie, '') AS SERIE, (CASE WHEN ISNULL(m.IdUnidadBase, '') = '' THEN m.CANTIDAD ELSE m.CantidadUD END) AS CANTIDAD FROM inserted m
                       WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND (ISNULL(m.NroLote, '') <> '' OR ISNULL(m.NroSerie, '') <> '') AND m.IDARTICULO IS NOT NULL AND m.IDDEPOSITO IS NOT NULL) AS c
                 WHERE c.IDARTICULO = STK_SERIES_Y_LOTES.IDARTICULO AND c.IDDEPOSITO = STK_SERIES_Y_LOTES.IdDeposito AND c.LOTE = ISNULL(STK_SERIES_Y_LOTES.NroLote, '') AND c.SERIE = ISNULL(STK_SERIES_Y_LOTES.NroSerie, '')) <> 0
        INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IdDeposito, NroLote, NroSerie, IdUnidad, CANTIDAD)
        SELECT c.IDARTICULO, c.IDDEPOSITO, MAX(NULLIF(c.LOTE, '')), MAX(NULLIF(c.SERIE, '')),
               CASE WHEN MIN(c.LADO) = 0 THEN MAX(CASE WHEN c.LADO = 0 THEN c.IdUnidad END) ELSE MAX(c.IdUnidad) END, SUM(c.CANTIDAD)
          FROM (SELECT m.IDARTICULO, m.IDDEPOSITO, ISNULL(m.NroLote, '') AS LOTE, ISNULL(m.NroSerie, '') AS SERIE, ISNULL(NULLIF(m.IdUnidadBase, ''), m.IDUNIDAD) AS IdUnidad, 0 AS LADO, -(CASE WHEN ISNULL(m.IdUnidadBase, '') = '' THEN m.CANTIDAD ELSE m.CantidadUD END) AS CANTIDAD FROM deleted m
                       WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND (ISNULL(m.NroLote, '') <> '' OR ISNULL(m.NroSerie, '') <> '') AND m.IDARTICULO IS NOT NULL AND m.IDDEPOSITO IS NOT NULL
                       UNION ALL
                      SELECT m.IDARTICULO, m.IDDEPOSITO, ISNULL(m.NroLote, '') AS LOTE, ISNULL(m.NroSerie, '') AS SERIE, ISNULL(NULLIF(m.IdUnidadBase, ''), m.IDUNIDAD) AS IdUnidad, 1 AS LADO, (CASE WHEN ISNULL(m.IdUnidadBase, '') = '' THEN m.CANTIDAD ELSE m.CantidadUD END) AS CANTIDAD FROM inserted m
                       WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND (ISNULL(m.NroLote, '') <> '' OR ISNULL(m.NroSerie, '') <> '') AND m.IDARTICULO IS NOT NULL AND m.IDDEPOSITO IS NOT NULL) AS c
         WHERE NOT EXISTS (SELECT 1 FROM STK_SERIES_Y_LOTES s WHERE c.IDARTICULO = s.IDARTICULO AND c.IDDEPOSITO = s.IdDeposito AND c.LOTE = ISNULL(s.NroLote, '') AND c.SERIE = ISNULL(s.NroSerie, '') AND ISNULL(s.IdPosicion, '') = '')
         GROUP BY c.IDARTICULO, c.IDDEPOSITO, c.LOTE, c.SERIE
        HAVING SUM(c.CANTIDAD) <> 0
         ORDER BY c.IDARTICULO, c.IDDEPOSITO, c.LOTE, c.SERIE
    END
END;
