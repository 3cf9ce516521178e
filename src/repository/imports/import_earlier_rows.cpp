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
  const auto clients = clients_.find(identity);
  if (clients == clients_.end()) return nullptr;
  const auto same = std::find_if(clients->second.begin(), clients->second.end(), [&](const EarlierClient& client) {
    return client.external_id.empty() || external_id.empty() || client.external_id == external_id;
  });
  return same == clients->second.end() ? nullptr : &*same;
}

void ImportEarlierRows::note_service(std::string_view name) { row_.services.push_back(ascii_lower(name)); }

void ImportEarlierRows::note_staff_email(std::string_view normalized_email) {
  row_.staff_emails.emplace_back(normalized_email);
}

void ImportEarlierRows::note_active_pet(std::int64_t owner_id, std::string_view name) {
  row_.active_pets.emplace_back(owner_id, name);
}

void ImportEarlierRows::note_client(std::string identity, EarlierClient client) {
  row_.clients.emplace_back(std::move(identity), std::move(client));
}

void ImportEarlierRows::keep_row() {
  services_.insert(row_.services.begin(), row_.services.end());
  staff_emails_.insert(row_.staff_emails.begin(), row_.staff_emails.end());
  for (auto& [owner_id, name] : row_.active_pets)
    first_active_pets_.try_emplace({owner_id, import_name_key(name)}, std::move(name));
  for (auto& [identity, client] : row_.clients) clients_[std::move(identity)].push_back(std::move(client));
  drop_row();
}

void ImportEarlierRows::drop_row() { row_ = {}; }

}  // namespace tolvane::repository
