/*
 * Lets an import skip the per-row search upkeep and write the same documents in a few set-based
 * statements at the end. A fixed table maps an import type to its insert triggers and rebuild SQL;
 * begin() notes the highest row id, saves and drops those triggers and pauses index merging, and
 * finish() undoes this after writing the documents. The saved state lives in the returned object,
 * so finish() must be called on it once, after the last row and before the commit.
 */
#include "repository/imports/import_search_upkeep.h"

#include <sqlite3.h>

#include <array>
#include <utility>

namespace tolvane::repository {
namespace {

// What one import type defers: the insert triggers it suspends, the last row
// id before the run, and the statements (?1 that id) that then write the
// documents with the suspended triggers' expressions.
struct DeferredForm {
  std::string_view entity_type;
  std::string_view table_last_row;
  // Both lists hold views of string literals, so the copy of `rebuild` an upkeep keeps stays valid
  // for the whole run.
  std::vector<std::string_view> triggers;
  std::vector<std::string_view> rebuild;
};

// Must keep the same expressions as the trigger clients_search_insert, or imported clients would
// be found differently from those added by hand. The subtitle puts a dot only between parts that
// are there: preferred name "Al", no phone and an e-mail give "Al · " followed by the e-mail.
constexpr std::string_view kClientDocuments =
    "INSERT INTO search_documents (entity_type, entity_id, public_id, title, subtitle, body, keywords, "
    "normalized_phone, normalized_email, is_active, updated_at) "
    "SELECT 'client', client.id, client.public_id, trim(client.first_name || ' ' || client.last_name), "
    "trim(CASE WHEN client.preferred_name <> '' THEN client.preferred_name || ' · ' ELSE '' END || "
    "client.primary_phone || CASE WHEN client.email <> '' AND client.primary_phone <> '' THEN ' · ' ELSE '' END || "
    "client.email), "
    "trim(client.street_address || ' ' || client.city || ' ' || client.state_region || ' ' || client.postal_code || "
    "' ' || client.internal_notes), "
    "trim(client.preferred_name), client.normalized_primary_phone, client.normalized_email, "
    "CASE WHEN client.account_status = 'archived' THEN 0 ELSE 1 END, client.updated_at "
    "FROM clients AS client WHERE client.id > ?1 ORDER BY client.id";

// The counterpart of pets_search_insert, and to be changed together with it. Phone and e-mail are
// the owner's, and the document is active only while the pet is active and its owner is not
// archived.
constexpr std::string_view kPetDocuments =
    "INSERT INTO search_documents (entity_type, entity_id, public_id, title, subtitle, body, keywords, "
    "normalized_phone, normalized_email, is_active, updated_at) "
    "SELECT 'pet', pet.id, pet.public_id, pet.name, "
    "trim(pet.breed || CASE WHEN pet.breed <> '' THEN ' · ' ELSE '' END || owner.first_name || ' ' || "
    "owner.last_name), "
    "trim(pet.medical_notes || ' ' || pet.behavioral_notes || ' ' || pet.handling_instructions || ' ' || "
    "pet.grooming_preferences || ' ' || pet.special_instructions || ' ' || pet.internal_notes), "
    "trim(pet.species || ' ' || pet.breed || ' ' || pet.primary_color || ' ' || pet.secondary_color || ' ' || "
    "owner.first_name || ' ' || owner.last_name || ' ' || owner.preferred_name), "
    "owner.normalized_primary_phone, owner.normalized_email, "
    "CASE WHEN pet.status = 'active' AND owner.account_status <> 'archived' THEN 1 ELSE 0 END, pet.updated_at "
    "FROM pets AS pet JOIN clients AS owner ON owner.id = pet.client_id WHERE pet.id > ?1 ORDER BY pet.id";

// Each owner's document as the insert trigger of its last new pet left it:
// every pet's name among its keywords, and that pet's time as its own.
constexpr std::string_view kOwnerDocuments =
    "UPDATE search_documents SET "
    "keywords = trim(client.preferred_name || ' ' || coalesce((SELECT group_concat(owned_pet.name, ' ') "
    "FROM pets AS owned_pet WHERE owned_pet.client_id = client.id), '')), "
    "updated_at = (SELECT newest.updated_at FROM pets AS newest WHERE newest.client_id = client.id "
    "AND newest.id > ?1 ORDER BY newest.id DESC LIMIT 1) "
    "FROM clients AS client "
    "WHERE search_documents.entity_type = 'client' AND search_documents.entity_id = client.id "
    "AND client.id IN (SELECT new_pet.client_id FROM pets AS new_pet WHERE new_pet.id > ?1)";

// The search index's automatic merging, as stored (FTS5's default when the
// shop never set it).
constexpr std::string_view kStoredAutomerge =
    "SELECT coalesce((SELECT v FROM main.search_index_config WHERE k = 'automerge'), 4)";
// FTS5 takes a setting as an insert into the column named after the table, with the value in
// `rank`; no document is added. The value 0 turns automatic merging off.
constexpr std::string_view kSetAutomerge = "INSERT INTO main.search_index(search_index, rank) VALUES ('automerge', ?1)";

// Answers a pointer into a function-local static table, valid for the life of the program, or null
// for a type that keeps its triggers.
const DeferredForm* deferred_form_of(std::string_view entity_type) {
  static const std::array<DeferredForm, 2> kForms = {{
      {"clients", "SELECT coalesce(max(id), 0) FROM clients", {"clients_search_insert"}, {kClientDocuments}},
      {"pets", "SELECT coalesce(max(id), 0) FROM pets", {"pets_search_insert"}, {kPetDocuments, kOwnerDocuments}},
  }};
  for (const DeferredForm& form : kForms)
    if (form.entity_type == entity_type) return &form;
  return nullptr;
}

}  // namespace

DeferredSearchUpkeep DeferredSearchUpkeep::begin(database::Connection& connection, std::string_view entity_type) {
  DeferredSearchUpkeep upkeep;
  const DeferredForm* form = deferred_form_of(entity_type);
  if (form == nullptr) return upkeep;
  // Read before any row is written: if the highest id is 120, the rebuild covers ids from 121 on.
  // An empty table gives 0, so every row the run adds counts as new.
  upkeep.last_row_before_ = connection.query_int64(form->table_last_row);
  upkeep.rebuild_statements_ = form->rebuild;
  for (const std::string_view trigger : form->triggers) {
    auto definition = connection.prepare("SELECT sql FROM main.sqlite_schema WHERE type = 'trigger' AND name = ?1");
    definition.bind_all(trigger);
    if (!definition.step()) throw database::SqliteError(SQLITE_ERROR, "no such trigger: " + std::string(trigger));
    upkeep.suspended_.push_back({std::string(trigger), definition.column_text(0)});
  }
  // Dropped only after every definition has been read, so a missing trigger throws before any is
  // gone. The dropped SQL is then held in `suspended_` alone until finish() runs it.
  for (const SuspendedTrigger& trigger : upkeep.suspended_) connection.exec("DROP TRIGGER main." + trigger.name);
  // Read before the 0 below is stored; read afterwards, finish() would put the pause back as if it
  // were the shop's setting.
  upkeep.automerge_before_ = connection.query_int64(kStoredAutomerge);
  connection.prepare(kSetAutomerge).bind_all(0).run();
  return upkeep;
}

// The documents are written while merging is still paused, and the setting goes back last. After a
// begin() that found no deferred form, the lists and the optional are empty and nothing runs.
void DeferredSearchUpkeep::finish(database::Connection& connection) {
  for (const std::string_view statement : rebuild_statements_)
    connection.prepare(statement).bind_all(last_row_before_).run();
  for (const SuspendedTrigger& trigger : suspended_) connection.exec(trigger.sql);
  suspended_.clear();
  if (automerge_before_) connection.prepare(kSetAutomerge).bind_all(*automerge_before_).run();
  automerge_before_.reset();
}

}  // namespace tolvane::repository
