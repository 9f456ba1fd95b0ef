-- Purchase reasons.
CREATE TABLE V_TA_MOTIVOCPRA (
    IdMotivoCpra CHAR(4) NOT NULL,
    Descripcion VARCHAR(100),
    CONSTRAINT PK_V_TA_MOTIVOCPRA PRIMARY KEY (IdMotivoCpra)
);
