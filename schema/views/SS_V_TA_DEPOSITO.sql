-- Restricted view over V_TA_DEPOSITO for users who are not administrators.
CREATE VIEW SS_V_TA_DEPOSITO AS
SELECT * FROM V_TA_DEPOSITO
