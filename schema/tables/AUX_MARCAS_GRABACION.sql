-- One row per save whose COMMIT's answer may be lost with the connection:
-- the save writes a random token of its own inside its transaction, with
-- its name and time, and after a lost COMMIT the token alone tells whether
-- the server stored it. Rows older than a day are removed when the program
-- starts.
CREATE TABLE AUX_MARCAS_GRABACION (
    MARCA CHAR(32) NOT NULL,
    GRABACION VARCHAR(60) NULL,
    FECHA DATETIME NOT NULL,
    CONSTRAINT PK_AUX_MARCAS_GRABACION PRIMARY KEY (MARCA)
);
CREATE INDEX IX_AUX_MARCAS_GRABACION_FECHA ON AUX_MARCAS_GRABACION (FECHA);
