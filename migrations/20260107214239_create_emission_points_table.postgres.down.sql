DROP TABLE emission_points;
