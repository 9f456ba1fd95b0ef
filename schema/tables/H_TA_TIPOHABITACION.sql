-- Room types.
CREATE TABLE H_TA_TIPOHABITACION (
    idTipo CHAR(4) NOT NULL,
    Descripcion VARCHAR(100),
    IdArticulo VARCHAR(25),
    Capacidad INT,
    CONSTRAINT PK_H_TA_TIPOHABITACION PRIMARY KEY (idTipo)
);
