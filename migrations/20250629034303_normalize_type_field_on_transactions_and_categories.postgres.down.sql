-- The former per-movement type cannot be recovered; movements get an empty one.
ALTER TABLE transactions ADD COLUMN type VARCHAR(100) NOT NULL DEFAULT '';

ALTER TABLE categories DROP COLUMN type;
