-- Restricted view over V_TA_FAMILIAS for users who are not administrators.
CREATE VIEW SS_V_TA_FAMILIAS AS
SELECT * FROM V_TA_FAMILIAS
