ALTER TABLE categories DROP COLUMN monthly_budget;
