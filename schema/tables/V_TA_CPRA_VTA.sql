-- Conditions of purchase and sale (days of credit; 0 is cash).
CREATE TABLE V_TA_CPRA_VTA (
    IDCOND_CPRA_VTA CHAR(4) NOT NULL,
    Descripcion VARCHAR(100),
    CANTIDADDIAS INT DEFAULT 0,
    CONSTRAINT PK_V_TA_CPRA_VTA PRIMARY KEY (IDCOND_CPRA_VTA)
);
