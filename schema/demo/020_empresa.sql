-- The demo hotel's company data: business unit, deposits, cash registers,
-- users, waiters, banks, currencies and the suite's small code tables.

INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION, RAZON_SOCIAL, CUIT, PDV, USAEFC) VALUES ('   1', 'Hotel del Lago', 'Hotel Demo del Lago S.A.', '30712345671', '0001', 0);

INSERT INTO V_TA_DEPOSITO (IDDEPOSITO, DESCRIPCION) VALUES ('   1', 'Deposito general');
INSERT INTO V_TA_DEPOSITO (IDDEPOSITO, DESCRIPCION) VALUES ('   2', 'Bar');
INSERT INTO V_TA_DEPOSITO (IDDEPOSITO, DESCRIPCION) VALUES ('   3', 'Cocina');

-- Two cash registers: the front desk and the central cash that receives the balances.
INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION, UNIDADNEGOCIO) VALUES ('   1', 'Caja recepcion', '   1');
INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION, UNIDADNEGOCIO) VALUES ('   2', 'Caja central', '   1');

-- Users: an administrator and a front-desk operator, both on the front-desk register.
-- Rights: the operator may give discounts and surcharges but may neither change a
-- list price nor enter a negative quantity.
INSERT INTO TA_USUARIOS (NOMBRE, Descripcion, IdCaja, Unegocio, ADMINISTRADOR, ADMINCENTRAL, V_ModificaPrecio, V_CantidadNegativa, V_Descuentos, V_Recargos) VALUES ('admin', 'Administrador', '   1', '   1', 1, 1, 1, 1, 1, 1);
INSERT INTO TA_USUARIOS (NOMBRE, Descripcion, IdCaja, Unegocio, ADMINISTRADOR, ADMINCENTRAL, V_ModificaPrecio, V_CantidadNegativa, V_Descuentos, V_Recargos) VALUES ('operador', 'Recepcionista', '   1', '   1', 0, 0, 0, 0, 1, 1);

-- Waiters of the bar and the restaurant.
INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   1', 'Recepcion');
INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   2', 'Lucia Fernandez');
INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   3', 'Martin Suarez');

INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('   1', 'Banco del Lago');
INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('   2', 'Banco de la Sierra');
INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('   3', 'Banco Cooperativo del Sur');

-- Currencies: the local one (code 1) and dollars with a rate.
INSERT INTO TA_MONEDAS (CODIGO, Descripcion, Simbolo) VALUES (1, 'Pesos', '$');
INSERT INTO TA_MONEDAS (CODIGO, Descripcion, Simbolo) VALUES (2, 'Dolares', 'U$S');
INSERT INTO TA_COTIZACION (FECHA_HORA, FECHAHORA, MONEDA, COTIZACION, MONEDA1, MONEDA2) VALUES ('2026-01-01 00:00:00', '2026-01-01 00:00:00', 2, 1000, 1, 1000);

INSERT INTO TA_CONDIVA (IdCondIva, Descripcion) VALUES ('   1', 'Responsable Inscripto');
INSERT INTO TA_CONDIVA (IdCondIva, Descripcion) VALUES ('   2', 'Responsable No Inscripto');
INSERT INTO TA_CONDIVA (IdCondIva, Descripcion) VALUES ('   3', 'Consumidor Final');
INSERT INTO TA_CONDIVA (IdCondIva, Descripcion) VALUES ('   4', 'Exento');
INSERT INTO TA_CONDIVA (IdCondIva, Descripcion) VALUES ('   5', 'Responsable Monotributo');
INSERT INTO TA_CONDIVA (IdCondIva, Descripcion) VALUES ('   6', 'No Responsable');

INSERT INTO TA_TIPODOCUMENTO (TipoDocumento, Descripcion, Codigo) VALUES ('  80', 'CUIT', '80');
INSERT INTO TA_TIPODOCUMENTO (TipoDocumento, Descripcion, Codigo) VALUES ('  86', 'CUIL', '86');
INSERT INTO TA_TIPODOCUMENTO (TipoDocumento, Descripcion, Codigo) VALUES ('  94', 'Pasaporte', '94');
INSERT INTO TA_TIPODOCUMENTO (TipoDocumento, Descripcion, Codigo) VALUES ('  96', 'DNI', '96');
INSERT INTO TA_TIPODOCUMENTO (TipoDocumento, Descripcion, Codigo) VALUES ('  99', 'Sin identificar', '99');

-- Provinces.
INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('   1', 'Buenos Aires');
INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('   2', 'Catamarca');
INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('   3', 'Cordoba');
INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('   4', 'Mendoza');
INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('   5', 'Neuquen');
INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('   6', 'Rio Negro');
INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('   7', 'Santa Fe');

-- Sale conditions: cash (no days) and current account.
INSERT INTO V_TA_CPRA_VTA (IDCOND_CPRA_VTA, DESCRIPCION, CANTIDADDIAS) VALUES ('   1', 'Contado', 0);
INSERT INTO V_TA_CPRA_VTA (IDCOND_CPRA_VTA, DESCRIPCION, CANTIDADDIAS) VALUES ('   2', 'Cuenta corriente 30 dias', 30);

INSERT INTO V_TA_MOTIVOVTA (IDMOTIVOVTA, DESCRIPCION) VALUES ('   1', 'Ventas de hoteleria');
INSERT INTO V_TA_MOTIVOVTA (IDMOTIVOVTA, DESCRIPCION) VALUES ('   2', 'Ventas de gastronomia');

-- The stock reason of sales (MOTIVOSTOCKDEFAULT).
INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, Descripcion, CUENTACONTABLE, Signo) VALUES ('   1', 'Ventas', '511010001', -1);

-- Fiscal year 2026 and 2027, and the sales subsidiary journal.
INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, DESDE, HASTA, [FECHA DESDE], [FECHA HASTA]) VALUES ('2026', 'Ejercicio 2026', '2026-01-01 00:00:00', '2026-12-31 00:00:00', '2026-01-01 00:00:00', '2026-12-31 00:00:00');
INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, DESDE, HASTA, [FECHA DESDE], [FECHA HASTA]) VALUES ('2027', 'Ejercicio 2027', '2027-01-01 00:00:00', '2027-12-31 00:00:00', '2027-01-01 00:00:00', '2027-12-31 00:00:00');
INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION) VALUES ('VE', 'Subdiario de ventas');
INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION) VALUES ('CA', 'Subdiario de caja');
