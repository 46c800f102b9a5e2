-- Mail server settings of the issuer. The program leaves them empty and never
-- stores a password here.
ALTER TABLE issuers
    ADD COLUMN smtp_server   VARCHAR(255),
    ADD COLUMN smtp_port     INTEGER,
    ADD COLUMN smtp_user     VARCHAR(255),
    ADD COLUMN smtp_password VARCHAR(255),
    ADD COLUMN smtp_ssl      BOOLEAN DEFAULT TRUE;
