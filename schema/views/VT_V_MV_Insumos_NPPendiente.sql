-- Lines of order notes (NP) with quantity still pending.
CREATE VIEW VT_V_MV_Insumos_NPPendiente AS
SELECT i.TC, i.IDCOMPROBANTE, i.IDARTICULO, i.CANTIDAD,
       i.CANTIDAD - COALESCE((SELECT SUM(s.CANTIDAD) FROM V_MV_STOCK s
                              WHERE s.TC_ORIGEN = i.TC AND s.IDCOMPROBANTE_ORIGEN = i.IDCOMPROBANTE
                                AND s.IDARTICULO = i.IDARTICULO), 0) AS Pendiente
FROM V_MV_CPTEINSUMOS i
WHERE i.TC = 'NP'
  AND i.CANTIDAD > COALESCE((SELECT SUM(s.CANTIDAD) FROM V_MV_STOCK s
                             WHERE s.TC_ORIGEN = i.TC AND s.IDCOMPROBANTE_ORIGEN = i.IDCOMPROBANTE
                               AND s.IDARTICULO = i.IDARTICULO), 0)
