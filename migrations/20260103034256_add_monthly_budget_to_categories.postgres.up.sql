-- Optional monthly budget of a category; NULL means no budget.
ALTER TABLE categories ADD COLUMN monthly_budget NUMERIC DEFAULT NULL;
