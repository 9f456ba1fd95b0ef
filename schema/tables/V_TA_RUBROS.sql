-- Article categories, with the colour of their touch button.
CREATE TABLE V_TA_RUBROS (
    IDRUBRO CHAR(4) NOT NULL,
    DESCRIPCION VARCHAR(100),
    COLOR INT,
    Suspendido BIT DEFAULT 0,
    SuspendidoV BIT DEFAULT 0,
    CONSTRAINT PK_V_TA_RUBROS PRIMARY KEY (IDRUBRO)
);
