-- The plastic-bag count is not part of the invoice.
ALTER TABLE transactions DROP COLUMN IF EXISTS plastic_bags_count;
