-- Whether a movement is income or expense is now decided by its category.
-- Categories that exist already get the placeholder type 'outcome' until
-- they are edited; the per-movement type is dropped.
ALTER TABLE categories ADD COLUMN type VARCHAR(50) NOT NULL DEFAULT 'outcome';

ALTER TABLE transactions DROP COLUMN type;
