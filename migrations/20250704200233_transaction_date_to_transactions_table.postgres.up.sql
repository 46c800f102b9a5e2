-- Business date of a movement (a calendar day, not an instant).
-- Movements that exist already get the day of this upgrade.
ALTER TABLE transactions ADD COLUMN transaction_date DATE NOT NULL DEFAULT CURRENT_DATE;
