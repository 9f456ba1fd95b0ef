-- Restricted view over V_TA_CAJAS for users who are not administrators.
CREATE VIEW SS_V_TA_CAJAS AS
SELECT * FROM V_TA_CAJAS
