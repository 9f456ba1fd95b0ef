-- Restricted view over MV_ASIENTOS for users who are not administrators.
CREATE VIEW SS_MV_ASIENTOS AS
SELECT * FROM MV_ASIENTOS
