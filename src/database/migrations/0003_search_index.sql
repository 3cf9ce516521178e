-- Generation 3 (search_index): the search projection. search_documents holds one
-- document per client, pet and appointment with the texts global search looks at;
-- search_index is the full-text index over it. Triggers keep both in step with
-- the source tables inside the transaction of every change.

CREATE TABLE search_documents (
    id INTEGER PRIMARY KEY,
    entity_type TEXT NOT NULL CHECK (entity_type IN ('client', 'pet', 'appointment')),
    entity_id INTEGER NOT NULL,
    public_id TEXT NOT NULL CHECK (length(public_id) = 32),
    title TEXT NOT NULL,
    subtitle TEXT NOT NULL DEFAULT '',
    body TEXT NOT NULL DEFAULT '',
    keywords TEXT NOT NULL DEFAULT '',
    normalized_phone TEXT NOT NULL DEFAULT '' CHECK (normalized_phone NOT GLOB '*[^0-9]*'),
    normalized_email TEXT NOT NULL DEFAULT '' CHECK (normalized_email = lower(normalized_email)),
    is_active INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
    updated_at INTEGER NOT NULL,
    UNIQUE (entity_type, entity_id)
) STRICT;

CREATE INDEX idx_search_documents_entity ON search_documents(entity_type, entity_id);
CREATE INDEX idx_search_documents_phone ON search_documents(normalized_phone) WHERE normalized_phone <> '';
CREATE INDEX idx_search_documents_email ON search_documents(normalized_email) WHERE normalized_email <> '';

INSERT INTO search_documents (entity_type, entity_id, public_id, title, subtitle, body, keywords, normalized_phone, normalized_email, is_active, updated_at)
    SELECT
        'client',
        client.id,
        client.public_id,
        trim(client.first_name || ' ' || client.last_name),
        trim(CASE WHEN client.preferred_name <> '' THEN client.preferred_name || ' · ' ELSE '' END || client.primary_phone || CASE WHEN client.email <> '' AND client.primary_phone <> '' THEN ' · ' ELSE '' END || client.email),
        trim(client.street_address || ' ' || client.city || ' ' || client.state_region || ' ' || client.postal_code || ' ' || client.internal_notes || ' ' || coalesce((SELECT group_concat(note.body, ' ') FROM notes AS note WHERE note.client_id = client.id), '')),
        trim(client.preferred_name || ' ' || coalesce((SELECT group_concat(owned_pet.name, ' ') FROM pets AS owned_pet WHERE owned_pet.client_id = client.id), '')),
        client.normalized_primary_phone,
        client.normalized_email,
        CASE WHEN client.account_status = 'archived' THEN 0 ELSE 1 END,
        client.updated_at
    FROM clients AS client
    ORDER BY client.id;

INSERT INTO search_documents (entity_type, entity_id, public_id, title, subtitle, body, keywords, normalized_phone, normalized_email, is_active, updated_at)
    SELECT
        'pet',
        pet.id,
        pet.public_id,
        pet.name,
        trim(pet.breed || CASE WHEN pet.breed <> '' THEN ' · ' ELSE '' END || owner.first_name || ' ' || owner.last_name),
        trim(pet.medical_notes || ' ' || pet.behavioral_notes || ' ' || pet.handling_instructions || ' ' || pet.grooming_preferences || ' ' || pet.special_instructions || ' ' || pet.internal_notes || ' ' || coalesce((SELECT group_concat(note.body, ' ') FROM notes AS note WHERE note.pet_id = pet.id), '') || ' ' || coalesce((SELECT group_concat(warning.details, ' ') FROM pet_warnings AS warning WHERE warning.pet_id = pet.id AND warning.is_active = 1), '')),
        trim(pet.species || ' ' || pet.breed || ' ' || pet.primary_color || ' ' || pet.secondary_color || ' ' || owner.first_name || ' ' || owner.last_name || ' ' || owner.preferred_name || ' ' || coalesce((SELECT group_concat(warning.title, ' ') FROM pet_warnings AS warning WHERE warning.pet_id = pet.id AND warning.is_active = 1), '')),
        owner.normalized_primary_phone,
        owner.normalized_email,
        CASE WHEN pet.status = 'active' AND owner.account_status <> 'archived' THEN 1 ELSE 0 END,
        pet.updated_at
    FROM pets AS pet
    JOIN clients AS owner ON owner.id = pet.client_id
    ORDER BY pet.id;

INSERT INTO search_documents (entity_type, entity_id, public_id, title, subtitle, body, keywords, normalized_phone, normalized_email, is_active, updated_at)
    SELECT
        'appointment',
        appointment.id,
        appointment.public_id,
        pet.name || ' — ' || trim(client.first_name || ' ' || client.last_name),
        appointment.scheduled_date_local || ' · ' || replace(appointment.status, '_', ' '),
        trim(appointment.owner_request || ' ' || appointment.grooming_instructions || ' ' || appointment.internal_notes || ' ' || coalesce((SELECT group_concat(note.body, ' ') FROM notes AS note WHERE note.appointment_id = appointment.id), '')),
        trim(coalesce(appointment.confirmation_code, '') || ' ' || appointment.requested_services_summary || ' ' || pet.name || ' ' || pet.breed || ' ' || client.first_name || ' ' || client.last_name || ' ' || client.preferred_name || ' ' || coalesce((SELECT group_concat(booked.service_name_snapshot, ' ') FROM appointment_services AS booked WHERE booked.appointment_id = appointment.id), '')),
        client.normalized_primary_phone,
        client.normalized_email,
        CASE WHEN appointment.status IN ('cancelled', 'no_show') THEN 0 ELSE 1 END,
        appointment.updated_at
    FROM appointments AS appointment
    JOIN clients AS client ON client.id = appointment.client_id
    JOIN pets AS pet ON pet.id = appointment.pet_id
    ORDER BY appointment.id;

CREATE VIRTUAL TABLE search_index USING fts5(
    title,
    subtitle,
    body,
    keywords,
    content = 'search_documents',
    content_rowid = 'id',
    tokenize = 'unicode61 remove_diacritics 2',
    prefix = '2 3 4'
);

INSERT INTO search_index (search_index) VALUES ('rebuild');

CREATE TRIGGER search_documents_fts_insert AFTER INSERT ON search_documents BEGIN
    INSERT INTO search_index (rowid, title, subtitle, body, keywords) VALUES (NEW.id, NEW.title, NEW.subtitle, NEW.body, NEW.keywords);
END;

CREATE TRIGGER search_documents_fts_delete AFTER DELETE ON search_documents BEGIN
    INSERT INTO search_index (search_index, rowid, title, subtitle, body, keywords) VALUES ('delete', OLD.id, OLD.title, OLD.subtitle, OLD.body, OLD.keywords);
END;

CREATE TRIGGER search_documents_fts_update AFTER UPDATE ON search_documents BEGIN
    INSERT INTO search_index (search_index, rowid, title, subtitle, body, keywords) VALUES ('delete', OLD.id, OLD.title, OLD.subtitle, OLD.body, OLD.keywords);
    INSERT INTO search_index (rowid, title, subtitle, body, keywords) VALUES (NEW.id, NEW.title, NEW.subtitle, NEW.body, NEW.keywords);
END;

CREATE TRIGGER clients_search_insert AFTER INSERT ON clients BEGIN
    INSERT INTO search_documents (entity_type, entity_id, public_id, title, subtitle, body, keywords, normalized_phone, normalized_email, is_active, updated_at)
    VALUES (
        'client',
        NEW.id,
        NEW.public_id,
        trim(NEW.first_name || ' ' || NEW.last_name),
        trim(CASE WHEN NEW.preferred_name <> '' THEN NEW.preferred_name || ' · ' ELSE '' END || NEW.primary_phone || CASE WHEN NEW.email <> '' AND NEW.primary_phone <> '' THEN ' · ' ELSE '' END || NEW.email),
        trim(NEW.street_address || ' ' || NEW.city || ' ' || NEW.state_region || ' ' || NEW.postal_code || ' ' || NEW.internal_notes),
        trim(NEW.preferred_name),
        NEW.normalized_primary_phone,
        NEW.normalized_email,
        CASE WHEN NEW.account_status = 'archived' THEN 0 ELSE 1 END,
        NEW.updated_at
    );
END;

CREATE TRIGGER clients_search_update AFTER UPDATE ON clients BEGIN
    UPDATE search_documents SET
        entity_id = NEW.id,
        public_id = NEW.public_id,
        title = trim(NEW.first_name || ' ' || NEW.last_name),
        subtitle = trim(CASE WHEN NEW.preferred_name <> '' THEN NEW.preferred_name || ' · ' ELSE '' END || NEW.primary_phone || CASE WHEN NEW.email <> '' AND NEW.primary_phone <> '' THEN ' · ' ELSE '' END || NEW.email),
        body = trim(NEW.street_address || ' ' || NEW.city || ' ' || NEW.state_region || ' ' || NEW.postal_code || ' ' || NEW.internal_notes || ' ' || coalesce((SELECT group_concat(note.body, ' ') FROM notes AS note WHERE note.client_id = NEW.id), '')),
        keywords = trim(NEW.preferred_name || ' ' || coalesce((SELECT group_concat(owned_pet.name, ' ') FROM pets AS owned_pet WHERE owned_pet.client_id = NEW.id), '')),
        normalized_phone = NEW.normalized_primary_phone,
        normalized_email = NEW.normalized_email,
        is_active = CASE WHEN NEW.account_status = 'archived' THEN 0 ELSE 1 END,
        updated_at = NEW.updated_at
    WHERE entity_type = 'client' AND entity_id = OLD.id;
    UPDATE search_documents SET
        subtitle = trim(pet.breed || CASE WHEN pet.breed <> '' THEN ' · ' ELSE '' END || NEW.first_name || ' ' || NEW.last_name),
        keywords = trim(pet.species || ' ' || pet.breed || ' ' || pet.primary_color || ' ' || pet.secondary_color || ' ' || NEW.first_name || ' ' || NEW.last_name || ' ' || NEW.preferred_name || ' ' || coalesce((SELECT group_concat(warning.title, ' ') FROM pet_warnings AS warning WHERE warning.pet_id = pet.id AND warning.is_active = 1), '')),
        normalized_phone = NEW.normalized_primary_phone,
        normalized_email = NEW.normalized_email,
        is_active = CASE WHEN pet.status = 'active' AND NEW.account_status <> 'archived' THEN 1 ELSE 0 END,
        updated_at = NEW.updated_at
    FROM pets AS pet
    WHERE search_documents.entity_type = 'pet' AND search_documents.entity_id = pet.id AND pet.client_id = NEW.id;
    UPDATE search_documents SET
        title = pet.name || ' — ' || trim(NEW.first_name || ' ' || NEW.last_name),
        keywords = trim(coalesce(appointment.confirmation_code, '') || ' ' || appointment.requested_services_summary || ' ' || pet.name || ' ' || pet.breed || ' ' || NEW.first_name || ' ' || NEW.last_name || ' ' || NEW.preferred_name || ' ' || coalesce((SELECT group_concat(booked.service_name_snapshot, ' ') FROM appointment_services AS booked WHERE booked.appointment_id = appointment.id), '')),
        normalized_phone = NEW.normalized_primary_phone,
        normalized_email = NEW.normalized_email,
        updated_at = NEW.updated_at
    FROM appointments AS appointment JOIN pets AS pet ON pet.id = appointment.pet_id
    WHERE search_documents.entity_type = 'appointment' AND search_documents.entity_id = appointment.id AND appointment.client_id = NEW.id;
END;

CREATE TRIGGER clients_search_delete AFTER DELETE ON clients BEGIN
    DELETE FROM search_documents WHERE entity_type = 'client' AND entity_id = OLD.id;
END;

CREATE TRIGGER pets_search_insert AFTER INSERT ON pets BEGIN
    INSERT INTO search_documents (entity_type, entity_id, public_id, title, subtitle, body, keywords, normalized_phone, normalized_email, is_active, updated_at)
        SELECT
            'pet',
            NEW.id,
            NEW.public_id,
            NEW.name,
            trim(NEW.breed || CASE WHEN NEW.breed <> '' THEN ' · ' ELSE '' END || owner.first_name || ' ' || owner.last_name),
            trim(NEW.medical_notes || ' ' || NEW.behavioral_notes || ' ' || NEW.handling_instructions || ' ' || NEW.grooming_preferences || ' ' || NEW.special_instructions || ' ' || NEW.internal_notes),
            trim(NEW.species || ' ' || NEW.breed || ' ' || NEW.primary_color || ' ' || NEW.secondary_color || ' ' || owner.first_name || ' ' || owner.last_name || ' ' || owner.preferred_name),
            owner.normalized_primary_phone,
            owner.normalized_email,
            CASE WHEN NEW.status = 'active' AND owner.account_status <> 'archived' THEN 1 ELSE 0 END,
            NEW.updated_at
        FROM clients AS owner
        WHERE owner.id = NEW.client_id;
    UPDATE search_documents SET
        keywords = trim(client.preferred_name || ' ' || coalesce((SELECT group_concat(owned_pet.name, ' ') FROM pets AS owned_pet WHERE owned_pet.client_id = client.id), '')),
        updated_at = NEW.updated_at
    FROM clients AS client
    WHERE search_documents.entity_type = 'client' AND search_documents.entity_id = client.id AND client.id = NEW.client_id;
END;

CREATE TRIGGER pets_search_update AFTER UPDATE ON pets BEGIN
    UPDATE search_documents SET
        entity_id = NEW.id,
        public_id = NEW.public_id,
        title = NEW.name,
        subtitle = trim(NEW.breed || CASE WHEN NEW.breed <> '' THEN ' · ' ELSE '' END || owner.first_name || ' ' || owner.last_name),
        body = trim(NEW.medical_notes || ' ' || NEW.behavioral_notes || ' ' || NEW.handling_instructions || ' ' || NEW.grooming_preferences || ' ' || NEW.special_instructions || ' ' || NEW.internal_notes || ' ' || coalesce((SELECT group_concat(note.body, ' ') FROM notes AS note WHERE note.pet_id = NEW.id), '') || ' ' || coalesce((SELECT group_concat(warning.details, ' ') FROM pet_warnings AS warning WHERE warning.pet_id = NEW.id AND warning.is_active = 1), '')),
        keywords = trim(NEW.species || ' ' || NEW.breed || ' ' || NEW.primary_color || ' ' || NEW.secondary_color || ' ' || owner.first_name || ' ' || owner.last_name || ' ' || owner.preferred_name || ' ' || coalesce((SELECT group_concat(warning.title, ' ') FROM pet_warnings AS warning WHERE warning.pet_id = NEW.id AND warning.is_active = 1), '')),
        normalized_phone = owner.normalized_primary_phone,
        normalized_email = owner.normalized_email,
        is_active = CASE WHEN NEW.status = 'active' AND owner.account_status <> 'archived' THEN 1 ELSE 0 END,
        updated_at = NEW.updated_at
    FROM clients AS owner
    WHERE search_documents.entity_type = 'pet' AND search_documents.entity_id = OLD.id AND owner.id = NEW.client_id;
    UPDATE search_documents SET
        keywords = trim(client.preferred_name || ' ' || coalesce((SELECT group_concat(owned_pet.name, ' ') FROM pets AS owned_pet WHERE owned_pet.client_id = client.id), '')),
        updated_at = NEW.updated_at
    FROM clients AS client
    WHERE search_documents.entity_type = 'client' AND search_documents.entity_id = client.id AND client.id IN (OLD.client_id, NEW.client_id);
    UPDATE search_documents SET
        title = NEW.name || ' — ' || trim(client.first_name || ' ' || client.last_name),
        keywords = trim(coalesce(appointment.confirmation_code, '') || ' ' || appointment.requested_services_summary || ' ' || NEW.name || ' ' || NEW.breed || ' ' || client.first_name || ' ' || client.last_name || ' ' || client.preferred_name || ' ' || coalesce((SELECT group_concat(booked.service_name_snapshot, ' ') FROM appointment_services AS booked WHERE booked.appointment_id = appointment.id), '')),
        updated_at = NEW.updated_at
    FROM appointments AS appointment JOIN clients AS client ON client.id = appointment.client_id
    WHERE search_documents.entity_type = 'appointment' AND search_documents.entity_id = appointment.id AND appointment.pet_id = NEW.id;
END;

CREATE TRIGGER pets_search_delete AFTER DELETE ON pets BEGIN
    DELETE FROM search_documents WHERE entity_type = 'pet' AND entity_id = OLD.id;
    UPDATE search_documents SET
        keywords = trim(client.preferred_name || ' ' || coalesce((SELECT group_concat(owned_pet.name, ' ') FROM pets AS owned_pet WHERE owned_pet.client_id = client.id), '')),
        updated_at = CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)
    FROM clients AS client
    WHERE search_documents.entity_type = 'client' AND search_documents.entity_id = client.id AND client.id = OLD.client_id;
END;

CREATE TRIGGER appointments_search_insert AFTER INSERT ON appointments BEGIN
    INSERT INTO search_documents (entity_type, entity_id, public_id, title, subtitle, body, keywords, normalized_phone, normalized_email, is_active, updated_at)
        SELECT
            'appointment',
            NEW.id,
            NEW.public_id,
            pet.name || ' — ' || trim(client.first_name || ' ' || client.last_name),
            NEW.scheduled_date_local || ' · ' || replace(NEW.status, '_', ' '),
            trim(NEW.owner_request || ' ' || NEW.grooming_instructions || ' ' || NEW.internal_notes),
            trim(coalesce(NEW.confirmation_code, '') || ' ' || NEW.requested_services_summary || ' ' || pet.name || ' ' || pet.breed || ' ' || client.first_name || ' ' || client.last_name || ' ' || client.preferred_name),
            client.normalized_primary_phone,
            client.normalized_email,
            CASE WHEN NEW.status IN ('cancelled', 'no_show') THEN 0 ELSE 1 END,
            NEW.updated_at
        FROM clients AS client
        JOIN pets AS pet ON pet.id = NEW.pet_id
        WHERE client.id = NEW.client_id;
END;

CREATE TRIGGER appointments_search_update AFTER UPDATE ON appointments BEGIN
    UPDATE search_documents SET
        entity_id = NEW.id,
        public_id = NEW.public_id,
        title = pet.name || ' — ' || trim(client.first_name || ' ' || client.last_name),
        subtitle = NEW.scheduled_date_local || ' · ' || replace(NEW.status, '_', ' '),
        body = trim(NEW.owner_request || ' ' || NEW.grooming_instructions || ' ' || NEW.internal_notes || ' ' || coalesce((SELECT group_concat(note.body, ' ') FROM notes AS note WHERE note.appointment_id = NEW.id), '')),
        keywords = trim(coalesce(NEW.confirmation_code, '') || ' ' || NEW.requested_services_summary || ' ' || pet.name || ' ' || pet.breed || ' ' || client.first_name || ' ' || client.last_name || ' ' || client.preferred_name || ' ' || coalesce((SELECT group_concat(booked.service_name_snapshot, ' ') FROM appointment_services AS booked WHERE booked.appointment_id = NEW.id), '')),
        normalized_phone = client.normalized_primary_phone,
        normalized_email = client.normalized_email,
        is_active = CASE WHEN NEW.status IN ('cancelled', 'no_show') THEN 0 ELSE 1 END,
        updated_at = NEW.updated_at
    FROM clients AS client JOIN pets AS pet ON pet.id = NEW.pet_id
    WHERE search_documents.entity_type = 'appointment' AND search_documents.entity_id = OLD.id AND client.id = NEW.client_id;
END;

CREATE TRIGGER appointments_search_delete AFTER DELETE ON appointments BEGIN
    DELETE FROM search_documents WHERE entity_type = 'appointment' AND entity_id = OLD.id;
END;

CREATE TRIGGER appointment_services_search_insert AFTER INSERT ON appointment_services BEGIN
    UPDATE search_documents SET
        keywords = trim(keywords || ' ' || NEW.service_name_snapshot),
        updated_at = NEW.updated_at
    WHERE entity_type = 'appointment' AND entity_id = NEW.appointment_id;
END;

CREATE TRIGGER appointment_services_search_change AFTER UPDATE ON appointment_services BEGIN
    UPDATE search_documents SET
        keywords = trim(coalesce(appointment.confirmation_code, '') || ' ' || appointment.requested_services_summary || ' ' || pet.name || ' ' || pet.breed || ' ' || client.first_name || ' ' || client.last_name || ' ' || client.preferred_name || ' ' || coalesce((SELECT group_concat(booked.service_name_snapshot, ' ') FROM appointment_services AS booked WHERE booked.appointment_id = appointment.id), '')),
        updated_at = NEW.updated_at
    FROM appointments AS appointment JOIN pets AS pet ON pet.id = appointment.pet_id JOIN clients AS client ON client.id = appointment.client_id
    WHERE search_documents.entity_type = 'appointment' AND search_documents.entity_id = appointment.id AND appointment.id IN (OLD.appointment_id, NEW.appointment_id);
END;

CREATE TRIGGER appointment_services_search_delete AFTER DELETE ON appointment_services BEGIN
    UPDATE search_documents SET
        keywords = trim(coalesce(appointment.confirmation_code, '') || ' ' || appointment.requested_services_summary || ' ' || pet.name || ' ' || pet.breed || ' ' || client.first_name || ' ' || client.last_name || ' ' || client.preferred_name || ' ' || coalesce((SELECT group_concat(booked.service_name_snapshot, ' ') FROM appointment_services AS booked WHERE booked.appointment_id = appointment.id), '')),
        updated_at = CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)
    FROM appointments AS appointment JOIN pets AS pet ON pet.id = appointment.pet_id JOIN clients AS client ON client.id = appointment.client_id
    WHERE search_documents.entity_type = 'appointment' AND search_documents.entity_id = appointment.id AND appointment.id = OLD.appointment_id;
END;

CREATE TRIGGER pet_warnings_search_insert AFTER INSERT ON pet_warnings WHEN NEW.is_active = 1 BEGIN
    UPDATE search_documents SET
        body = trim(body || ' ' || NEW.details),
        keywords = trim(keywords || ' ' || NEW.title),
        updated_at = NEW.updated_at
    WHERE entity_type = 'pet' AND entity_id = NEW.pet_id;
END;

CREATE TRIGGER pet_warnings_search_change AFTER UPDATE ON pet_warnings BEGIN
    UPDATE search_documents SET
        body = trim(pet.medical_notes || ' ' || pet.behavioral_notes || ' ' || pet.handling_instructions || ' ' || pet.grooming_preferences || ' ' || pet.special_instructions || ' ' || pet.internal_notes || ' ' || coalesce((SELECT group_concat(note.body, ' ') FROM notes AS note WHERE note.pet_id = pet.id), '') || ' ' || coalesce((SELECT group_concat(warning.details, ' ') FROM pet_warnings AS warning WHERE warning.pet_id = pet.id AND warning.is_active = 1), '')),
        keywords = trim(pet.species || ' ' || pet.breed || ' ' || pet.primary_color || ' ' || pet.secondary_color || ' ' || owner.first_name || ' ' || owner.last_name || ' ' || owner.preferred_name || ' ' || coalesce((SELECT group_concat(warning.title, ' ') FROM pet_warnings AS warning WHERE warning.pet_id = pet.id AND warning.is_active = 1), '')),
        updated_at = NEW.updated_at
    FROM pets AS pet JOIN clients AS owner ON owner.id = pet.client_id
    WHERE search_documents.entity_type = 'pet' AND search_documents.entity_id = pet.id AND pet.id IN (OLD.pet_id, NEW.pet_id);
END;

CREATE TRIGGER pet_warnings_search_delete AFTER DELETE ON pet_warnings BEGIN
    UPDATE search_documents SET
        body = trim(pet.medical_notes || ' ' || pet.behavioral_notes || ' ' || pet.handling_instructions || ' ' || pet.grooming_preferences || ' ' || pet.special_instructions || ' ' || pet.internal_notes || ' ' || coalesce((SELECT group_concat(note.body, ' ') FROM notes AS note WHERE note.pet_id = pet.id), '') || ' ' || coalesce((SELECT group_concat(warning.details, ' ') FROM pet_warnings AS warning WHERE warning.pet_id = pet.id AND warning.is_active = 1), '')),
        keywords = trim(pet.species || ' ' || pet.breed || ' ' || pet.primary_color || ' ' || pet.secondary_color || ' ' || owner.first_name || ' ' || owner.last_name || ' ' || owner.preferred_name || ' ' || coalesce((SELECT group_concat(warning.title, ' ') FROM pet_warnings AS warning WHERE warning.pet_id = pet.id AND warning.is_active = 1), '')),
        updated_at = CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)
    FROM pets AS pet JOIN clients AS owner ON owner.id = pet.client_id
    WHERE search_documents.entity_type = 'pet' AND search_documents.entity_id = pet.id AND pet.id = OLD.pet_id;
END;

CREATE TRIGGER notes_search_insert AFTER INSERT ON notes BEGIN
    UPDATE search_documents SET
        body = trim(body || ' ' || NEW.body),
        updated_at = NEW.updated_at
    WHERE (entity_type = 'client' AND entity_id = NEW.client_id)
        OR (entity_type = 'pet' AND entity_id = NEW.pet_id)
        OR (entity_type = 'appointment' AND entity_id = NEW.appointment_id);
END;

CREATE TRIGGER notes_search_change AFTER UPDATE ON notes BEGIN
    UPDATE search_documents SET
        body = trim(client.street_address || ' ' || client.city || ' ' || client.state_region || ' ' || client.postal_code || ' ' || client.internal_notes || ' ' || coalesce((SELECT group_concat(note.body, ' ') FROM notes AS note WHERE note.client_id = client.id), '')),
        updated_at = NEW.updated_at
    FROM clients AS client
    WHERE search_documents.entity_type = 'client' AND search_documents.entity_id = client.id AND client.id IN (OLD.client_id, NEW.client_id);
    UPDATE search_documents SET
        body = trim(pet.medical_notes || ' ' || pet.behavioral_notes || ' ' || pet.handling_instructions || ' ' || pet.grooming_preferences || ' ' || pet.special_instructions || ' ' || pet.internal_notes || ' ' || coalesce((SELECT group_concat(note.body, ' ') FROM notes AS note WHERE note.pet_id = pet.id), '') || ' ' || coalesce((SELECT group_concat(warning.details, ' ') FROM pet_warnings AS warning WHERE warning.pet_id = pet.id AND warning.is_active = 1), '')),
        updated_at = NEW.updated_at
    FROM pets AS pet
    WHERE search_documents.entity_type = 'pet' AND search_documents.entity_id = pet.id AND pet.id IN (OLD.pet_id, NEW.pet_id);
    UPDATE search_documents SET
        body = trim(appointment.owner_request || ' ' || appointment.grooming_instructions || ' ' || appointment.internal_notes || ' ' || coalesce((SELECT group_concat(note.body, ' ') FROM notes AS note WHERE note.appointment_id = appointment.id), '')),
        updated_at = NEW.updated_at
    FROM appointments AS appointment
    WHERE search_documents.entity_type = 'appointment' AND search_documents.entity_id = appointment.id AND appointment.id IN (OLD.appointment_id, NEW.appointment_id);
END;

CREATE TRIGGER notes_search_delete AFTER DELETE ON notes BEGIN
    UPDATE search_documents SET
        body = trim(client.street_address || ' ' || client.city || ' ' || client.state_region || ' ' || client.postal_code || ' ' || client.internal_notes || ' ' || coalesce((SELECT group_concat(note.body, ' ') FROM notes AS note WHERE note.client_id = client.id), '')),
        updated_at = CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)
    FROM clients AS client
    WHERE search_documents.entity_type = 'client' AND search_documents.entity_id = client.id AND client.id = OLD.client_id;
    UPDATE search_documents SET
        body = trim(pet.medical_notes || ' ' || pet.behavioral_notes || ' ' || pet.handling_instructions || ' ' || pet.grooming_preferences || ' ' || pet.special_instructions || ' ' || pet.internal_notes || ' ' || coalesce((SELECT group_concat(note.body, ' ') FROM notes AS note WHERE note.pet_id = pet.id), '') || ' ' || coalesce((SELECT group_concat(warning.details, ' ') FROM pet_warnings AS warning WHERE warning.pet_id = pet.id AND warning.is_active = 1), '')),
        updated_at = CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)
    FROM pets AS pet
    WHERE search_documents.entity_type = 'pet' AND search_documents.entity_id = pet.id AND pet.id = OLD.pet_id;
    UPDATE search_documents SET
        body = trim(appointment.owner_request || ' ' || appointment.grooming_instructions || ' ' || appointment.internal_notes || ' ' || coalesce((SELECT group_concat(note.body, ' ') FROM notes AS note WHERE note.appointment_id = appointment.id), '')),
        updated_at = CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)
    FROM appointments AS appointment
    WHERE search_documents.entity_type = 'appointment' AND search_documents.entity_id = appointment.id AND appointment.id = OLD.appointment_id;
END;
