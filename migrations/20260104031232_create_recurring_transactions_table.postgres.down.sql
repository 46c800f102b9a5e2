DROP TABLE recurring_transactions;
