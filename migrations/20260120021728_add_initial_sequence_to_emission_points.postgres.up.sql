-- First number issued by this program in a series taken over from other
-- invoicing software; kept as a historical mark.
ALTER TABLE emission_points ADD COLUMN initial_sequence INTEGER DEFAULT 0;
