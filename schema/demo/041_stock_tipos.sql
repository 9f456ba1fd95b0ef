-- Stock direction of the demo voucher types: sales take goods out of stock,
-- credit notes and purchases bring them in.
UPDATE V_TA_CPTE SET ES = 'S' WHERE CODIGO IN ('FC', 'FP', 'TK', 'TKFC', 'ND', 'RM', 'VS', 'AJN');
UPDATE V_TA_CPTE SET ES = 'E' WHERE CODIGO IN ('NC', 'NCFP', 'FCC', 'FPC', 'NDC', 'IR', 'AJP');
