-- One row per numbering series (voucher type, accounting entry series). A
-- writer locks its series' row inside its own transaction before it reads
-- the next number, so that two stations never take the same number.
CREATE TABLE AUX_BLOQUEOS_NUMERACION (
    CLAVE VARCHAR(100) NOT NULL,
    USOS INT DEFAULT 0 NOT NULL,
    CONSTRAINT PK_AUX_BLOQUEOS_NUMERACION PRIMARY KEY (CLAVE)
);
