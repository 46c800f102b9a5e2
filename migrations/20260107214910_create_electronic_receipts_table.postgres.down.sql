DROP TABLE electronic_receipts;
