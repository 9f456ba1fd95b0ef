-- Accounts a user (or group) may use.
CREATE TABLE MA_CUENTAS_USUARIOS (
    GrupoUser VARCHAR(50) NOT NULL,
    Cuenta VARCHAR(25) NOT NULL,
    CONSTRAINT PK_MA_CUENTAS_USUARIOS PRIMARY KEY (GrupoUser, Cuenta)
);
