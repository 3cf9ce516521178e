/*
 * Collects what the current row adds in row_, and moves it into the lookups only when that row is
 * kept. The note_ calls come first, then keep_row or drop_row before the next row notes anything,
 * or two rows' notes would mix. Lookups read just the kept side, so a row does not find its own
 * additions while it is being checked.
 */
#include "repository/imports/import_earlier_rows.h"

#include <algorithm>

#include "repository/imports/import_link_names.h"

namespace tolvane::repository {
namespace {

// The shop's unique service names compare with NOCASE: ASCII letters only.
std::string ascii_lower(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lowered;
}

}  // namespace

// Build this before the file's first row is written, or that row's records would count as older
// ones. coalesce turns the NULL of an empty table into 0.
ImportEarlierRows::ImportEarlierRows(database::Connection& connection)
    : last_pet_before_(connection.query_int64("SELECT coalesce(max(id),0) FROM pets")),
      last_client_before_(connection.query_int64("SELECT coalesce(max(id),0) FROM clients")),
      last_visit_before_(connection.query_int64("SELECT coalesce(max(id),0) FROM appointments")),
      last_grooming_record_before_(connection.query_int64("SELECT coalesce(max(id),0) FROM grooming_records")) {}

bool ImportEarlierRows::has_service(std::string_view name) const { return services_.contains(ascii_lower(name)); }

bool ImportEarlierRows::has_staff_email(std::string_view normalized_email) const {
  return staff_emails_.contains(normalized_email);
}

std::optional<std::string> ImportEarlierRows::active_pet_named(std::int64_t owner_id, std::string_view name) const {
  const auto pet = first_active_pets_.find({owner_id, import_name_key(name)});
  if (pet == first_active_pets_.end()) return std::nullopt;
  return pet->second;
}

const ImportEarlierRows::EarlierClient* ImportEarlierRows::client_with(std::string_view identity,
                                                                       std::string_view external_id) const {
  // Different identities can share a hash, so each note is compared in full. Asked for "C-2", the
  // walk passes over a client kept with "C-1" and returns a later one of the same identity that
  // has no ID.
  const auto chain = client_notes_by_hash_.find(std::hash<std::string_view>{}(identity));
  if (chain == client_notes_by_hash_.end()) return nullptr;
  for (std::uint32_t at = chain->second.first; at != kNoNote; at = client_notes_[at].next) {
    const ClientNote& note = client_notes_[at];
    const EarlierClient& client = clients_[note.client];
    if (note.identity == identity &&
        (client.external_id.empty() || external_id.empty() || client.external_id == external_id))
      return &client;
  }
  return nullptr;
}

void ImportEarlierRows::note_service(std::string_view name) { row_.services.push_back(ascii_lower(name)); }

void ImportEarlierRows::note_staff_email(std::string_view normalized_email) {
  row_.staff_emails.emplace_back(normalized_email);
}

void ImportEarlierRows::note_active_pet(std::int64_t owner_id, std::string_view name) {
  row_.active_pets.emplace_back(owner_id, name);
}

void ImportEarlierRows::note_client(std::string identity, const EarlierClient& client) {
  row_.client_identities.push_back(std::move(identity));
  row_.client_row = client.source_row;
  row_.client_name.assign(client.name);
  row_.client_external_id.assign(client.external_id);
}

// The kept views must not point into row_, whose strings later rows overwrite.
std::string_view ImportEarlierRows::kept_text(std::string_view text) {
  if (text.empty()) return {};
  auto* kept = static_cast<char*>(arena_.allocate(text.size(), 1));
  std::copy(text.begin(), text.end(), kept);
  return {kept, text.size()};
}

void ImportEarlierRows::keep_client() {
  if (row_.client_identities.empty()) return;
  const auto client = static_cast<std::uint32_t>(clients_.size());
  clients_.push_back({row_.client_row, kept_text(row_.client_name), kept_text(row_.client_external_id)});
  for (const std::string& identity : row_.client_identities) {
    const auto note = static_cast<std::uint32_t>(client_notes_.size());
    client_notes_.push_back({kept_text(identity), client});
    // A new hash starts a chain with the note at both ends. If notes 0 and 4 share a hash, {0,0}
    // becomes {0,4} and note 0's next becomes 4; the old last has to be linked before last moves
    // on.
    const auto [chain, first] =
        client_notes_by_hash_.try_emplace(std::hash<std::string_view>{}(identity), NoteChain{note, note});
    if (first) continue;
    client_notes_[chain->second.last].next = note;
    chain->second.last = note;
  }
}

void ImportEarlierRows::keep_row() {
  services_.insert(row_.services.begin(), row_.services.end());
  staff_emails_.insert(row_.staff_emails.begin(), row_.staff_emails.end());
  // try_emplace leaves an existing entry alone, so the spelling of the first pet with that key
  // stays.
  for (auto& [owner_id, name] : row_.active_pets)
    first_active_pets_.try_emplace({owner_id, import_name_key(name)}, std::move(name));
  keep_client();
  drop_row();
}

// The client's row, name and ID are left as they are: keep_client reads them only when an identity
// was noted, and note_client sets them along with it.
void ImportEarlierRows::drop_row() {
  row_.services.clear();
  row_.staff_emails.clear();
  row_.active_pets.clear();
  row_.client_identities.clear();
}

}  // namespace tolvane::repository
