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
//   write_snapshot_clients(connection, now_unix_ms(), named_row_ids, out);  // the snapshot's "clients"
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
#include "util/json_text_writer.h"
#include "util/rfc3339.h"

namespace tolvane::repository {

// The most clients the snapshot lists.
inline constexpr std::int64_t kActiveClientListLimit = 10000;

// A client in the page's vocabulary. Optional texts are none when blank.
// A Client owns its texts; a ClientView, read while a long list is written
// out, views them in the statement's row and holds its instants in place.
template <typename Text, typename Instant>
struct BasicClient {
  Text id;  // public id
  Text first_name;
  Text last_name;
  std::optional<Text> preferred_name;
  Text primary_phone;
  std::optional<Text> alternate_phone;
  std::optional<Text> email;
  BasicAddress<Text> address;
  Text preferred_contact_method;  // "sms", "phone", "email", "none"
  std::optional<Text> emergency_contact;
  std::optional<Text> internal_notes;
  Text account_status;  // "active", "do_not_book", "archived"
  Instant created_at;   // RFC 3339
  Instant updated_at;
  std::optional<Instant> last_visit_at;        // latest completed appointment
  std::optional<Instant> next_appointment_at;  // earliest open appointment not yet begun
  std::uint64_t total_visits = 0;
  std::int64_t lifetime_spend_cents = 0;
};
using Client = BasicClient<std::string, std::string>;
using ClientView = BasicClient<std::string_view, InstantText>;

// Stored contact method to the page's word: "text" reads "sms"; other values pass unchanged.
[[nodiscard]] std::string_view contact_method_from_db(std::string_view stored);
// Stored account status to the page's word: "on_hold" reads "do_not_book",
// "inactive" (older data) reads "archived"; other values pass unchanged.
[[nodiscard]] std::string_view account_status_from_db(std::string_view stored);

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

// The member "clients": the first `limit` clients whose stored status is
// 'active', and every client whose row id is in `named_row_ids` (the people
// the snapshot's visits, sales and series name, or whose pet is in the shop),
// whatever their status or place in the list; by last name then first name
// without regard to ASCII case, with their visit figures, each written as it
// is read. The next appointment is the earliest open one starting at or after
// `now_unix_ms`.
[[nodiscard]] RepositoryResult<void> write_snapshot_clients(database::Connection& connection, std::int64_t now_unix_ms,
                                                            std::span<const std::int64_t> named_row_ids,
                                                            JsonTextWriter& out,
                                                            std::int64_t limit = kActiveClientListLimit);

// The client's JSON object: members in the record's order, camelCase, absent
// optional members left out (never null), "address" nested.
[[nodiscard]] Json client_json(const Client& client);
// The members of client_json(client); `out` is a JsonTreeWriter or a
// JsonTextWriter (a ClientView only the latter).
template <typename Out, typename Text, typename Instant>
void write_client_members(Out& out, const BasicClient<Text, Instant>& client);
void to_json(Json& json, const Client& client);

}  // namespace tolvane::repository
