-- Mail: the templates of the pro-forma invoice and the receipts, the demo
-- customers' contacts (addresses under the reserved ".invalid" domain, which
-- no mail server delivers to) and the message classifications. No mail
-- server is configured: the settings email_server, email_usuario,
-- email_password (stored ciphered), email_nombre, eMail_OtroServer and
-- email_puerto, or the same columns of a user's TA_USUARIOS row, point the
-- program at one.
INSERT INTO V_MA_EMAIL (CODIGOACTIVADOR, BAJA, SINCONFIRMACION, DE, PARA, ASUNTO, MENSAJE, Evento) VALUES ('FP', 0, 0, 'recepcion@hotel-demo.invalid', 'recepcion@hotel-demo.invalid', 'Factura proforma de su estadia', 'Estimado huesped: le enviamos la factura proforma de su estadia. Muchas gracias por elegirnos.', NULL);
INSERT INTO V_MA_EMAIL (CODIGOACTIVADOR, BAJA, SINCONFIRMACION, DE, PARA, ASUNTO, MENSAJE, Evento) VALUES ('CB;CBFP;CBCT', 0, 0, 'recepcion@hotel-demo.invalid', 'recepcion@hotel-demo.invalid', 'Recibo de pago', 'Le enviamos el recibo de su pago. Muchas gracias.', NULL);
INSERT INTO MA_CONTACTOS (CUENTAREL, NOMBRE, EMAIL, TELEFONO, MAILPGCB, MAILOT, MAILOC, Nombre_y_Apellido) VALUES ('112010001', 'Huespedes', 'huespedes@hotel-demo.invalid', NULL, 1, 0, 0, 'Huespedes de mostrador');
INSERT INTO MA_CONTACTOS (CUENTAREL, NOMBRE, EMAIL, TELEFONO, MAILPGCB, MAILOT, MAILOC, Nombre_y_Apellido) VALUES ('112010002', 'Reservas', 'reservas@horizonte.invalid', '011 4555-1200', 1, 0, 0, 'Marcela Ruiz');
INSERT INTO MA_CONTACTOS (CUENTAREL, NOMBRE, EMAIL, TELEFONO, MAILPGCB, MAILOT, MAILOC, Nombre_y_Apellido) VALUES ('112010003', 'Administracion', 'administracion@constructoradelvalle.invalid', '0299 444-7788', 1, 0, 0, 'Jorge Sosa');
INSERT INTO MA_CONTACTOS (CUENTAREL, NOMBRE, EMAIL, TELEFONO, MAILPGCB, MAILOT, MAILOC, Nombre_y_Apellido) VALUES ('112010004', 'Laura Gimenez', 'laura.gimenez@correo.invalid', '0351 422-3344', 1, 0, 0, 'Laura Gimenez');
INSERT INTO TA_CLASIFICACIONES (CODIGO, DESCRIPCION, COLOR) VALUES ('URG', 'Urgente', '255');
INSERT INTO TA_CLASIFICACIONES (CODIGO, DESCRIPCION, COLOR) VALUES ('INF', 'Informativo', '16711680');
