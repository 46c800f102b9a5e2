ALTER TABLE emission_points DROP COLUMN initial_sequence;
