// The client record: a pet owner on the shop's books as the page sees it,
// with the visit figures computed from appointments and transactions, and its
// JSON form. Every reader of clients (the client operations, the client
// search, the snapshot) builds its records with these loaders.
//
//   auto client = find_client_by_public_id(connection, public_id);
//   if (!client) return Unexpected(client.error());       // Sqlite, InvalidDateTime
//   if (!*client) return Json();                          // no such client
//   return client_json(**client);
//
//   auto active = load_active_clients(connection, now_unix_ms());  // for the snapshot
//   snapshot["clients"] = client_list_json(*active);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/sqlite.h"
#include "repository/clients/address.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

// The most clients the snapshot lists.
inline constexpr std::int64_t kActiveClientListLimit = 10000;

// A client in the page's vocabulary. Optional texts are none when blank.
struct Client {
  std::string id;  // public id
  std::string first_name;
  std::string last_name;
  std::optional<std::string> preferred_name;
  std::string primary_phone;
  std::optional<std::string> alternate_phone;
  std::optional<std::string> email;
  Address address;
  std::string preferred_contact_method;  // "sms", "phone", "email", "none"
  std::optional<std::string> emergency_contact;
  std::optional<std::string> internal_notes;
  std::string account_status;  // "active", "do_not_book", "archived"
  std::string created_at;      // RFC 3339
  std::string updated_at;
  std::optional<std::string> last_visit_at;        // latest completed appointment
  std::optional<std::string> next_appointment_at;  // earliest open appointment not yet begun
  std::uint64_t total_visits = 0;
  std::int64_t lifetime_spend_cents = 0;
};

// Stored contact method to the page's word: "text" reads "sms"; other values pass unchanged.
[[nodiscard]] std::string contact_method_from_db(std::string_view stored);
// Stored account status to the page's word: "on_hold" reads "do_not_book",
// "inactive" (older data) reads "archived"; other values pass unchanged.
[[nodiscard]] std::string account_status_from_db(std::string_view stored);

// The client with row id `row_id`, or none. The next appointment is counted
// from the repository's clock (now_unix_ms), as in every list of clients.
// Failures: Sqlite, InvalidDateTime.
[[nodiscard]] RepositoryResult<std::optional<Client>> load_client(database::Connection& connection,
                                                                  std::int64_t row_id);

// The client whose public id is exactly `public_id`, or none.
[[nodiscard]] RepositoryResult<std::optional<Client>> find_client_by_public_id(database::Connection& connection,
                                                                               std::string_view public_id);

// The clients with row ids `row_ids` (distinct), in that order, read together;
// a row that is gone is NotFound "client". Visit figures as load_client.
[[nodiscard]] RepositoryResult<std::vector<Client>> load_clients(database::Connection& connection,
                                                                 std::span<const std::int64_t> row_ids);

// Clients whose stored status is 'active' (not on hold, not archived), by last
// name then first name without regard to ASCII case, at most `limit`, with
// their visit figures. The next appointment is the earliest open one starting
// at or after `now_unix_ms`.
[[nodiscard]] RepositoryResult<std::vector<Client>> load_active_clients(database::Connection& connection,
                                                                        std::int64_t now_unix_ms,
                                                                        std::int64_t limit = kActiveClientListLimit);

// The client's JSON object: members in the record's order, camelCase, absent
// optional members left out (never null), "address" nested.
[[nodiscard]] Json client_json(const Client& client);
// The members of client_json(client); `out` is a JsonTreeWriter or a JsonTextWriter.
template <typename Out>
void write_client_members(Out& out, const Client& client);
void to_json(Json& json, const Client& client);

// The clients' JSON objects as an array, in list order.
[[nodiscard]] Json client_list_json(const std::vector<Client>& clients);

}  // namespace tolvane::repository
