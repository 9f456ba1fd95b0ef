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
-- A statement whose rows do not move a balance (nothing leaves or enters
-- in force, no lot or serial named) skips the statements that would find
-- nothing to change: a close puts its stock rows in force at once, and
-- inserts them before that not yet in force.
CREATE OR ALTER TRIGGER TR_V_MV_STOCK_SALDOS ON V_MV_STOCK AFTER INSERT, UPDATE, DELETE AS
BEGIN
    -- Balances by article, unit and deposit: what the rows that leave (deleted,
    -- or as they stood before a change) had added is taken back, then what the
    -- rows that enter (inserted, or as they stand after a change) add is added;
    -- a balance missing is created with it. Each statement takes the rows it
    -- changes in the order of their key.
    IF EXISTS (SELECT 1 FROM deleted m WHERE (m.ANULADO IS NULL OR m.ANULADO = 0))
        MERGE STK_SALDOS_UNIDADES AS s
        USING (SELECT m.IDARTICULO, ISNULL(NULLIF(m.IdUnidadBase, ''), ISNULL(NULLIF(m.IDUNIDAD, ''), (SELECT a.IDUNIDAD FROM V_MA_ARTICULOS a WHERE a.IDARTICULO = m.IDARTICULO))) AS EQUIVALENCIA, m.IDDEPOSITO, -SUM(CASE WHEN ISNULL(m.IdUnidadBase, '') = '' THEN m.CANTIDAD ELSE m.CantidadUD END) AS STOCK FROM deleted m
                WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND m.IDARTICULO IS NOT NULL AND m.IDDEPOSITO IS NOT NULL AND ISNULL(NULLIF(m.IdUnidadBase, ''), ISNULL(NULLIF(m.IDUNIDAD, ''), (SELECT a.IDUNIDAD FROM V_MA_ARTICULOS a WHERE a.IDARTICULO = m.IDARTICULO))) IS NOT NULL
                GROUP BY m.IDARTICULO, ISNULL(NULLIF(m.IdUnidadBase, ''), ISNULL(NULLIF(m.IDUNIDAD, ''), (SELECT a.IDUNIDAD FROM V_MA_ARTICULOS a WHERE a.IDARTICULO = m.IDARTICULO))), m.IDDEPOSITO) AS d
           ON s.IDARTICULO = d.IDARTICULO AND s.EQUIVALENCIA = d.EQUIVALENCIA AND s.IDDEPOSITO = d.IDDEPOSITO
         WHEN MATCHED THEN UPDATE SET STOCK = ISNULL(s.STOCK, 0) + d.STOCK
         WHEN NOT MATCHED THEN INSERT (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK) VALUES (d.IDARTICULO, d.EQUIVALENCIA, d.IDDEPOSITO, d.STOCK);
    IF EXISTS (SELECT 1 FROM inserted m WHERE (m.ANULADO IS NULL OR m.ANULADO = 0))
        MERGE STK_SALDOS_UNIDADES AS s
        USING (SELECT m.IDARTICULO, ISNULL(NULLIF(m.IdUnidadBase, ''), ISNULL(NULLIF(m.IDUNIDAD, ''), (SELECT a.IDUNIDAD FROM V_MA_ARTICULOS a WHERE a.IDARTICULO = m.IDARTICULO))) AS EQUIVALENCIA, m.IDDEPOSITO, SUM(CASE WHEN ISNULL(m.IdUnidadBase, '') = '' THEN m.CANTIDAD ELSE m.CantidadUD END) AS STOCK FROM inserted m
                WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND m.IDARTICULO IS NOT NULL AND m.IDDEPOSITO IS NOT NULL AND ISNULL(NULLIF(m.IdUnidadBase, ''), ISNULL(NULLIF(m.IDUNIDAD, ''), (SELECT a.IDUNIDAD FROM V_MA_ARTICULOS a WHERE a.IDARTICULO = m.IDARTICULO))) IS NOT NULL
                GROUP BY m.IDARTICULO, ISNULL(NULLIF(m.IdUnidadBase, ''), ISNULL(NULLIF(m.IDUNIDAD, ''), (SELECT a.IDUNIDAD FROM V_MA_ARTICULOS a WHERE a.IDARTICULO = m.IDARTICULO))), m.IDDEPOSITO) AS d
           ON s.IDARTICULO = d.IDARTICULO AND s.EQUIVALENCIA = d.EQUIVALENCIA AND s.IDDEPOSITO = d.IDDEPOSITO
         WHEN MATCHED THEN UPDATE SET STOCK = ISNULL(s.STOCK, 0) + d.STOCK
         WHEN NOT MATCHED THEN INSERT (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK) VALUES (d.IDARTICULO, d.EQUIVALENCIA, d.IDDEPOSITO, d.STOCK);
    -- Balances in the stock unit by article and deposit, the same way.
    IF EXISTS (SELECT 1 FROM deleted m WHERE (m.ANULADO IS NULL OR m.ANULADO = 0))
        MERGE STK_STOCK_UDKG AS u
        USING (SELECT m.IDARTICULO, m.IDDEPOSITO, -SUM(CASE WHEN ISNULL(m.IdUnidadBase, '') = '' THEN m.CANTIDAD ELSE m.CantidadUD END) AS CantidadUd FROM deleted m
                WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND m.IDARTICULO IS NOT NULL AND m.IDDEPOSITO IS NOT NULL
                GROUP BY m.IDARTICULO, m.IDDEPOSITO) AS d
           ON u.IDARTICULO = d.IDARTICULO AND u.IDDEPOSITO = d.IDDEPOSITO
         WHEN MATCHED THEN UPDATE SET CantidadUd = ISNULL(u.CantidadUd, 0) + d.CantidadUd
         WHEN NOT MATCHED THEN INSERT (IDARTICULO, IDDEPOSITO, CantidadUd) VALUES (d.IDARTICULO, d.IDDEPOSITO, d.CantidadUd);
    IF EXISTS (SELECT 1 FROM inserted m WHERE (m.ANULADO IS NULL OR m.ANULADO = 0))
        MERGE STK_STOCK_UDKG AS u
        USING (SELECT m.IDARTICULO, m.IDDEPOSITO, SUM(CASE WHEN ISNULL(m.IdUnidadBase, '') = '' THEN m.CANTIDAD ELSE m.CantidadUD END) AS CantidadUd FROM inserted m
                WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND m.IDARTICULO IS NOT NULL AND m.IDDEPOSITO IS NOT NULL
                GROUP BY m.IDARTICULO, m.IDDEPOSITO) AS d
           ON u.IDARTICULO = d.IDARTICULO AND u.IDDEPOSITO = d.IDDEPOSITO
         WHEN MATCHED THEN UPDATE SET CantidadUd = ISNULL(u.CantidadUd, 0) + d.CantidadUd
         WHEN NOT MATCHED THEN INSERT (IDARTICULO, IDDEPOSITO, CantidadUd) VALUES (d.IDARTICULO, d.IDDEPOSITO, d.CantidadUd);
    -- Lots and serial numbers by article and deposit: the missing ones created,
    -- all of them locked in order, then changed; the lots that rows leave
    -- first, then those that rows enter.
    IF EXISTS (SELECT 1 FROM deleted m WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND (ISNULL(m.NroLote, '') <> '' OR ISNULL(m.NroSerie, '') <> ''))
    BEGIN
        INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IdDeposito, NroLote, NroSerie, IdUnidad, CANTIDAD)
        SELECT m.IDARTICULO, m.IDDEPOSITO, MAX(NULLIF(m.NroLote, '')), MAX(NULLIF(m.NroSerie, '')), MAX(ISNULL(NULLIF(m.IdUnidadBase, ''), m.IDUNIDAD)), 0 FROM deleted m
         WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND (ISNULL(m.NroLote, '') <> '' OR ISNULL(m.NroSerie, '') <> '') AND m.IDARTICULO IS NOT NULL AND m.IDDEPOSITO IS NOT NULL
           AND NOT EXISTS (SELECT 1 FROM STK_SERIES_Y_LOTES s WHERE m.IDARTICULO = s.IDARTICULO AND m.IDDEPOSITO = s.IdDeposito AND ISNULL(m.NroLote, '') = ISNULL(s.NroLote, '') AND ISNULL(m.NroSerie, '') = ISNULL(s.NroSerie, '') AND ISNULL(s.IdPosicion, '') = '')
         GROUP BY m.IDARTICULO, m.IDDEPOSITO, ISNULL(m.NroLote, ''), ISNULL(m.NroSerie, '')
         ORDER BY m.IDARTICULO, m.IDDEPOSITO, ISNULL(m.NroLote, ''), ISNULL(m.NroSerie, '')
        SELECT ID FROM STK_SERIES_Y_LOTES WITH (UPDLOCK, ROWLOCK)
         WHERE ISNULL(IdPosicion, '') = '' AND IDARTICULO IN (SELECT m.IDARTICULO FROM deleted m)
           AND EXISTS (SELECT 1 FROM deleted m WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND (ISNULL(m.NroLote, '') <> '' OR ISNULL(m.NroSerie, '') <> '') AND m.IDARTICULO = STK_SERIES_Y_LOTES.IDARTICULO AND m.IDDEPOSITO = STK_SERIES_Y_LOTES.IdDeposito AND ISNULL(m.NroLote, '') = ISNULL(STK_SERIES_Y_LOTES.NroLote, '') AND ISNULL(m.NroSerie, '') = ISNULL(STK_SERIES_Y_LOTES.NroSerie, ''))
           AND NOT EXISTS (SELECT 1 FROM STK_SERIES_Y_LOTES o WHERE o.IDARTICULO = STK_SERIES_Y_LOTES.IDARTICULO AND o.IdDeposito = STK_SERIES_Y_LOTES.IdDeposito AND ISNULL(o.NroLote, '') = ISNULL(STK_SERIES_Y_LOTES.NroLote, '') AND ISNULL(o.NroSerie, '') = ISNULL(STK_SERIES_Y_LOTES.NroSerie, '') AND ISNULL(o.IdPosicion, '') = '' AND o.ID < STK_SERIES_Y_LOTES.ID)
         ORDER BY IDARTICULO, IdDeposito, NroLote, NroSerie, ID
        UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = ISNULL(CANTIDAD, 0) -
               (SELECT ISNULL(SUM(CASE WHEN ISNULL(m.IdUnidadBase, '') = '' THEN m.CANTIDAD ELSE m.CantidadUD END), 0) FROM deleted m WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND m.IDARTICULO = STK_SERIES_Y_LOTES.IDARTICULO AND m.IDDEPOSITO = STK_SERIES_Y_LOTES.IdDeposito AND ISNULL(m.NroLote, '') = ISNULL(STK_SERIES_Y_LOTES.NroLote, '') AND ISNULL(m.NroSerie, '') = ISNULL(STK_SERIES_Y_LOTES.NroSerie, ''))
         WHERE ISNULL(IdPosicion, '') = '' AND IDARTICULO IN (SELECT m.IDARTICULO FROM deleted m)
           AND EXISTS (SELECT 1 FROM deleted m WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND (ISNULL(m.NroLote, '') <> '' OR ISNULL(m.NroSerie, '') <> '') AND m.IDARTICULO = STK_SERIES_Y_LOTES.IDARTICULO AND m.IDDEPOSITO = STK_SERIES_Y_LOTES.IdDeposito AND ISNULL(m.NroLote, '') = ISNULL(STK_SERIES_Y_LOTES.NroLote, '') AND ISNULL(m.NroSerie, '') = ISNULL(STK_SERIES_Y_LOTES.NroSerie, ''))
           AND NOT EXISTS (SELECT 1 FROM STK_SERIES_Y_LOTES o WHERE o.IDARTICULO = STK_SERIES_Y_LOTES.IDARTICULO AND o.IdDeposito = STK_SERIES_Y_LOTES.IdDeposito AND ISNULL(o.NroLote, '') = ISNULL(STK_SERIES_Y_LOTES.NroLote, '') AND ISNULL(o.NroSerie, '') = ISNULL(STK_SERIES_Y_LOTES.NroSerie, '') AND ISNULL(o.IdPosicion, '') = '' AND o.ID < STK_SERIES_Y_LOTES.ID)
    END
    IF EXISTS (SELECT 1 FROM inserted m WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND (ISNULL(m.NroLote, '') <> '' OR ISNULL(m.NroSerie, '') <> ''))
    BEGIN
        INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IdDeposito, NroLote, NroSerie, IdUnidad, CANTIDAD)
        SELECT m.IDARTICULO, m.IDDEPOSITO, MAX(NULLIF(m.NroLote, '')), MAX(NULLIF(m.NroSerie, '')), MAX(ISNULL(NULLIF(m.IdUnidadBase, ''), m.IDUNIDAD)), 0 FROM inserted m
         WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND (ISNULL(m.NroLote, '') <> '' OR ISNULL(m.NroSerie, '') <> '') AND m.IDARTICULO IS NOT NULL AND m.IDDEPOSITO IS NOT NULL
           AND NOT EXISTS (SELECT 1 FROM STK_SERIES_Y_LOTES s WHERE m.IDARTICULO = s.IDARTICULO AND m.IDDEPOSITO = s.IdDeposito AND ISNULL(m.NroLote, '') = ISNULL(s.NroLote, '') AND ISNULL(m.NroSerie, '') = ISNULL(s.NroSerie, '') AND ISNULL(s.IdPosicion, '') = '')
         GROUP BY m.IDARTICULO, m.IDDEPOSITO, ISNULL(m.NroLote, ''), ISNULL(m.NroSerie, '')
         ORDER BY m.IDARTICULO, m.IDDEPOSITO, ISNULL(m.NroLote, ''), ISNULL(m.NroSerie, '')
        SELECT ID FROM STK_SERIES_Y_LOTES WITH (UPDLOCK, ROWLOCK)
         WHERE ISNULL(IdPosicion, '') = '' AND IDARTICULO IN (SELECT m.IDARTICULO FROM inserted m)
           AND EXISTS (SELECT 1 FROM inserted m WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND (ISNULL(m.NroLote, '') <> '' OR ISNULL(m.NroSerie, '') <> '') AND m.IDARTICULO = STK_SERIES_Y_LOTES.IDARTICULO AND m.IDDEPOSITO = STK_SERIES_Y_LOTES.IdDeposito AND ISNULL(m.NroLote, '') = ISNULL(STK_SERIES_Y_LOTES.NroLote, '') AND ISNULL(m.NroSerie, '') = ISNULL(STK_SERIES_Y_LOTES.NroSerie, ''))
           AND NOT EXISTS (SELECT 1 FROM STK_SERIES_Y_LOTES o WHERE o.IDARTICULO = STK_SERIES_Y_LOTES.IDARTICULO AND o.IdDeposito = STK_SERIES_Y_LOTES.IdDeposito AND ISNULL(o.NroLote, '') = ISNULL(STK_SERIES_Y_LOTES.NroLote, '') AND ISNULL(o.NroSerie, '') = ISNULL(STK_SERIES_Y_LOTES.NroSerie, '') AND ISNULL(o.IdPosicion, '') = '' AND o.ID < STK_SERIES_Y_LOTES.ID)
         ORDER BY IDARTICULO, IdDeposito, NroLote, NroSerie, ID
        UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = ISNULL(CANTIDAD, 0) +
               (SELECT ISNULL(SUM(CASE WHEN ISNULL(m.IdUnidadBase, '') = '' THEN m.CANTIDAD ELSE m.CantidadUD END), 0) FROM inserted m WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND m.IDARTICULO = STK_SERIES_Y_LOTES.IDARTICULO AND m.IDDEPOSITO = STK_SERIES_Y_LOTES.IdDeposito AND ISNULL(m.NroLote, '') = ISNULL(STK_SERIES_Y_LOTES.NroLote, '') AND ISNULL(m.NroSerie, '') = ISNULL(STK_SERIES_Y_LOTES.NroSerie, ''))
         WHERE ISNULL(IdPosicion, '') = '' AND IDARTICULO IN (SELECT m.IDARTICULO FROM inserted m)
           AND EXISTS (SELECT 1 FROM inserted m WHERE (m.ANULADO IS NULL OR m.ANULADO = 0) AND (ISNULL(m.NroLote, '') <> '' OR ISNULL(m.NroSerie, '') <> '') AND m.IDARTICULO = STK_SERIES_Y_LOTES.IDARTICULO AND m.IDDEPOSITO = STK_SERIES_Y_LOTES.IdDeposito AND ISNULL(m.NroLote, '') = ISNULL(STK_SERIES_Y_LOTES.NroLote, '') AND ISNULL(m.NroSerie, '') = ISNULL(STK_SERIES_Y_LOTES.NroSerie, ''))
           AND NOT EXISTS (SELECT 1 FROM STK_SERIES_Y_LOTES o WHERE o.IDARTICULO = STK_SERIES_Y_LOTES.IDARTICULO AND o.IdDeposito = STK_SERIES_Y_LOTES.IdDeposito AND ISNULL(o.NroLote, '') = ISNULL(STK_SERIES_Y_LOTES.NroLote, '') AND ISNULL(o.NroSerie, '') = ISNULL(STK_SERIES_Y_LOTES.NroSerie, '') AND ISNULL(o.IdPosicion, '') = '' AND o.ID < STK_SERIES_Y_LOTES.ID)
    END
END;
