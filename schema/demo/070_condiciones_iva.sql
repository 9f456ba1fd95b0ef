-- The VAT conditions under the code the guest and customer lookups read.
UPDATE TA_CONDIVA SET Codigo = IdCondIva WHERE Codigo IS NULL;
