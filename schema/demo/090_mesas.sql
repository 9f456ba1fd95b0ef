-- The salon's table service: waiter passwords (stored as salted hashes:
-- waiter 2 Lucia Fernandez types 2222, waiter 3 Martin Suarez 3333) and
-- Lucia's photo (a picture file of the program's "fotos" folder).
INSERT INTO TA_CONFIGURACION (Clave, Valor, ValorAux, Grupo, PoliticaNegocio) VALUES ('MOZO2_PASSWORD', 'PBKDF2-SHA256$20000$ZGVtby1tb3pvLTItc2FsIQ==$0qDL9PyXujQ1tHGRtaGsx9FrW/+wThw+hmHVYR9k7lA=', NULL, 'DATOS', 0);
INSERT INTO TA_CONFIGURACION (Clave, Valor, ValorAux, Grupo, PoliticaNegocio) VALUES ('MOZO3_PASSWORD', 'PBKDF2-SHA256$20000$ZGVtby1tb3pvLTMtc2FsIQ==$eqYGh9SdOexoEVUriKkiep1AunGbN15tGDPaSw14d+U=', NULL, 'DATOS', 0);
UPDATE V_TA_VENDEDORES SET IMAGEN = 'mozo2.png' WHERE IDVENDEDOR = '   2';
