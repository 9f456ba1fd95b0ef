-- Guests, keyed by document number.
CREATE TABLE H_HUESPED (
    NroDocumento VARCHAR(20) NOT NULL,
    Nombre VARCHAR(100),
    Telefonos VARCHAR(100),
    Domicilio VARCHAR(100),
    Localidad VARCHAR(60),
    CPostal VARCHAR(10),
    IdProvincia CHAR(4),
    idCondIva CHAR(4),
    TipoDocumento CHAR(4),
    email VARCHAR(100),
    Fecha DATETIME,
    CONSTRAINT PK_H_HUESPED PRIMARY KEY (NroDocumento)
);
