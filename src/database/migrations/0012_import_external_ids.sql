-- Generation 12 (import_external_ids): the IDs another program gave the clients
-- and pets a shop brought in from it ("Customer ID", "Pet ID"). Files from that
-- program link pets, visits and grooming history by those IDs, so an import
-- keeps each ID beside the record it created and later imports find the
-- record by it. Several records may carry the same ID (two programs, or a file
-- brought in twice); the newest entry is the one a later file means. An entry
-- goes with its record.

CREATE TABLE client_external_ids (
    id INTEGER PRIMARY KEY,
    client_id INTEGER NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
    external_id TEXT NOT NULL CHECK (length(trim(external_id)) > 0)
) STRICT;

CREATE INDEX idx_client_external_ids_external_id ON client_external_ids(external_id);
CREATE INDEX idx_client_external_ids_client ON client_external_ids(client_id);

CREATE TABLE pet_external_ids (
    id INTEGER PRIMARY KEY,
    pet_id INTEGER NOT NULL REFERENCES pets(id) ON DELETE CASCADE,
    external_id TEXT NOT NULL CHECK (length(trim(external_id)) > 0)
) STRICT;

CREATE INDEX idx_pet_external_ids_external_id ON pet_external_ids(external_id);
CREATE INDEX idx_pet_external_ids_pet ON pet_external_ids(pet_id);
