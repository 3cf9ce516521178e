-- Generation 4 (client_sms): the textable phone numbers of clients, carried over
-- from the numbers already on file, the number and label a message was sent to,
-- and the settings row of the Twilio SMS service (disabled, secret by reference).

CREATE TABLE client_phones (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    client_id INTEGER NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
    label TEXT NOT NULL DEFAULT 'Mobile' CHECK (length(trim(label)) > 0 AND length(label) <= 40),
    phone TEXT NOT NULL CHECK (length(trim(phone)) > 0),
    normalized_phone TEXT NOT NULL CHECK (normalized_phone NOT GLOB '*[^0-9]*' AND length(normalized_phone) BETWEEN 7 AND 15),
    country_code TEXT NOT NULL DEFAULT 'US' CHECK (length(country_code) = 2),
    is_primary INTEGER NOT NULL DEFAULT 0 CHECK (is_primary IN (0, 1)),
    sms_enabled INTEGER NOT NULL DEFAULT 1 CHECK (sms_enabled IN (0, 1)),
    pickup_notifications INTEGER NOT NULL DEFAULT 0 CHECK (pickup_notifications IN (0, 1)),
    opted_out INTEGER NOT NULL DEFAULT 0 CHECK (opted_out IN (0, 1)),
    opted_out_at INTEGER CHECK (opted_out_at IS NULL OR opted_out_at >= 0),
    sort_order INTEGER NOT NULL DEFAULT 0 CHECK (sort_order >= 0),
    notes TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    UNIQUE (client_id, normalized_phone),
    CHECK ((opted_out = 1 AND opted_out_at IS NOT NULL) OR opted_out = 0),
    CHECK (pickup_notifications = 0 OR (sms_enabled = 1 AND opted_out = 0))
) STRICT;

CREATE INDEX idx_client_phones_client ON client_phones(client_id, sort_order, id);
CREATE INDEX idx_client_phones_lookup ON client_phones(normalized_phone);
CREATE INDEX idx_client_phones_pickup ON client_phones(client_id) WHERE pickup_notifications = 1;

INSERT INTO client_phones (client_id, label, phone, normalized_phone, is_primary, sms_enabled, pickup_notifications, sort_order) SELECT id, 'Mobile', trim(primary_phone), normalized_primary_phone, 1, 1, 1, 0 FROM clients WHERE length(normalized_primary_phone) BETWEEN 7 AND 15;

INSERT OR IGNORE INTO client_phones (client_id, label, phone, normalized_phone, is_primary, sms_enabled, pickup_notifications, sort_order) SELECT id, 'Alternate', trim(alternate_phone), normalized_alternate_phone, 0, 1, 0, 1 FROM clients WHERE length(normalized_alternate_phone) BETWEEN 7 AND 15;

ALTER TABLE messages ADD COLUMN client_phone_id INTEGER REFERENCES client_phones(id) ON DELETE SET NULL;

ALTER TABLE messages ADD COLUMN recipient_label TEXT NOT NULL DEFAULT '';

CREATE INDEX idx_messages_client_phone ON messages(client_phone_id) WHERE client_phone_id IS NOT NULL;

INSERT OR IGNORE INTO integration_credentials (provider, display_name, secret_reference, configuration_json, is_enabled) VALUES ('twilio', 'Twilio SMS', 'TOLVANE_TWILIO_AUTH_TOKEN', '{}', 0);
