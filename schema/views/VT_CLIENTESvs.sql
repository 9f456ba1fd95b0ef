-- Customers as the document-number search reads them.
CREATE VIEW VT_CLIENTESvs AS
SELECT * FROM VT_CLIENTES
