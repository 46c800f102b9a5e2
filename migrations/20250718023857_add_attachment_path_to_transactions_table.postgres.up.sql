-- File name of the document attached to a movement, inside the attachment folder.
ALTER TABLE transactions ADD COLUMN attachment_path TEXT;
