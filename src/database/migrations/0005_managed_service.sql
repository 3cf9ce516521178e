-- Generation 5 (managed_service): the single rows of the technician mode's
-- credential and of the remote-support settings, and an audit-log index over
-- the technician's actions. No secret is stored here.

CREATE TABLE service_admin_credential (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    password_hash TEXT NOT NULL DEFAULT '',
    failed_attempts INTEGER NOT NULL DEFAULT 0 CHECK (failed_attempts >= 0),
    locked_until INTEGER CHECK (locked_until IS NULL OR locked_until >= 0),
    last_authenticated_at INTEGER,
    rotated_at INTEGER,
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER))
) STRICT;

INSERT INTO service_admin_credential (id) VALUES (1);

CREATE TABLE remote_support_config (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    id_server TEXT NOT NULL DEFAULT '',
    relay_server TEXT NOT NULL DEFAULT '',
    server_key TEXT NOT NULL DEFAULT '',
    device_id TEXT NOT NULL DEFAULT '',
    unattended_enabled INTEGER NOT NULL DEFAULT 0 CHECK (unattended_enabled IN (0, 1)),
    unattended_password_set INTEGER NOT NULL DEFAULT 0 CHECK (unattended_password_set IN (0, 1)),
    unattended_rotated_at INTEGER,
    last_status TEXT NOT NULL DEFAULT 'unknown',
    last_detail TEXT NOT NULL DEFAULT '',
    last_checked_at INTEGER,
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER))
) STRICT;

INSERT INTO remote_support_config (id) VALUES (1);

CREATE INDEX idx_audit_log_service_admin ON audit_log(action, occurred_at DESC) WHERE entity_type IN ('service_admin', 'remote_support');
