DROP TABLE tax_payers;
