ALTER TABLE transactions ADD COLUMN plastic_bags_count INTEGER DEFAULT 0;
