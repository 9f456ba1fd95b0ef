-- Reservations, one row per reserved room, with the holder's name.
CREATE VIEW VT_RESERVAS AS
SELECT r.IdReserva, d.IdHabitacion, r.NroDocumento, h.Nombre, r.FechaHsReserva, r.FechaHoraDesde, r.FechaHoraHasta,
       r.observaciones AS Observaciones, d.Cantidad, r.Estado, d.Finalizada
FROM H_RESERVAS r
INNER JOIN H_RESERVAS_DET d ON d.IdReserva = r.IdReserva
LEFT JOIN H_HUESPED h ON h.NroDocumento = r.NroDocumento
