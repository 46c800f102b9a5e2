ALTER TABLE transactions DROP COLUMN attachment_path;
