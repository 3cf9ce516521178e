// A client's phone list: the numbers the shop may text, each with a label,
// texting permission, pickup notices and opt-out. The list in client_phones is
// the authority; the phone columns of the clients row are a copy that every
// change of the list rewrites (sync_client_contact_phones), keeping the row's
// numbers the list cannot hold. A client with entries always has exactly one
// primary, and never loses its last entry.
//
//   auto saved = save_client_phone(database_path, {.client_id = client, .number = "(555) 010-0123"});
//   if (!saved) return Unexpected(saved.error());  // "This client already has that phone number." ...
//   return client_phone_json(*saved);
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

// One entry of a client's phone list as the page sees it.
struct ClientPhone {
  std::string id;
  std::string client_id;
  std::string label;
  std::string number;      // as stored; the display form of `normalized` when that is blank
  std::string normalized;  // the normalised digits
  std::string e164;        // empty when the number cannot be texted
  bool is_primary = false;
  bool sms_enabled = false;
  bool pickup_notifications = false;
  bool opted_out = false;
  std::optional<std::string> opted_out_at;
  std::optional<std::string> notes;  // none when blank
  std::uint32_t sort_order = 0;
  std::string created_at;
  std::string updated_at;
};

// {"id","clientId","label","number","normalized","e164","isPrimary","smsEnabled",
//  "pickupNotifications","optedOut","optedOutAt"?,"notes"?,"sortOrder","createdAt","updatedAt"}
[[nodiscard]] Json client_phone_json(const ClientPhone& phone);
void to_json(Json& json, const ClientPhone& phone);

// saveClientPhone's argument: a new entry when `id` is absent.
struct ClientPhoneInput {
  std::optional<std::string> id;
  std::string client_id;
  std::optional<std::string> label;  // a new entry without one is "Mobile"; a changed one keeps its label
  std::string number;
  std::optional<bool> is_primary;
  std::optional<bool> sms_enabled;
  std::optional<bool> pickup_notifications;
  std::optional<bool> opted_out;
  std::optional<std::string> notes;  // "" clears the notes
};

template <>
struct InputRecord<ClientPhoneInput> {
  using R = ClientPhoneInput;
  static constexpr auto layout =
      record_layout<R>("ClientPhoneInput", field("id", &R::id), field("clientId", &R::client_id),
                       field("label", &R::label), field("number", &R::number), field("isPrimary", &R::is_primary),
                       field("smsEnabled", &R::sms_enabled), field("pickupNotifications", &R::pickup_notifications),
                       field("optedOut", &R::opted_out), field("notes", &R::notes));
};

// The entry with row id `row_id`, or none. Failures: Sqlite, InvalidDateTime.
[[nodiscard]] RepositoryResult<std::optional<ClientPhone>> load_client_phone(database::Connection& connection,
                                                                             std::int64_t row_id);

// Records the client form's primary and alternate numbers in the list, inside
// the caller's transaction: the primary as "Mobile" (made the primary entry),
// the alternate as "Alternate" when its digits differ. A number that cannot be
// texted (fewer than 10 digits, an extension) is skipped; existing entries are
// never removed.
[[nodiscard]] RepositoryResult<void> save_client_contact_phones(database::Connection& connection,
                                                                std::int64_t client_row_id,
                                                                std::string_view primary_phone,
                                                                std::string_view alternate_phone, std::int64_t now);

// save_client_contact_phones for a client whose list is known to be empty
// (one just inserted): the entries go in without looking at the list first.
[[nodiscard]] RepositoryResult<void> save_new_client_contact_phones(database::Connection& connection,
                                                                    std::int64_t client_row_id,
                                                                    std::string_view primary_phone,
                                                                    std::string_view alternate_phone, std::int64_t now);

// Adds a number beyond the form's two to the list as "Other", not primary;
// one already listed keeps its entry. A number that cannot be listed (fewer
// than 10 digits, an extension) is Validation, since the row has no place for it.
[[nodiscard]] RepositoryResult<void> save_client_other_phone(database::Connection& connection,
                                                             std::int64_t client_row_id, std::string_view phone,
                                                             std::int64_t now);

// With `make_primary`, demotes the client's other primaries; then, when the
// client has no primary, promotes its first entry by sort order.
[[nodiscard]] RepositoryResult<void> ensure_primary_phone(database::Connection& connection, std::int64_t client_row_id,
                                                          std::int64_t entry_row_id, bool make_primary,
                                                          std::int64_t now);

// The sort order of a new entry of the client: 0 for its first, else one more than the highest.
[[nodiscard]] RepositoryResult<std::int64_t> next_phone_sort_order(database::Connection& connection,
                                                                   std::int64_t client_row_id);

// Rewrites the clients row's primary and alternate phone columns (and their
// digit twins) from the list: its primary, then its first other number. A row
// number the list cannot hold (fewer than 10 digits, an extension) is kept in
// the alternate place, or in both places when both row numbers are such; the
// list numbers it displaces stay on the list. A client without entries is left
// unchanged.
[[nodiscard]] RepositoryResult<void> sync_client_contact_phones(database::Connection& connection,
                                                                std::int64_t client_row_id, std::int64_t now);

// listClientPhones: the primary first, then by sort order, then by row id.
[[nodiscard]] RepositoryResult<std::vector<ClientPhone>> list_client_phones(const std::filesystem::path& database_path,
                                                                            std::string_view client_public_id);

// saveClientPhone: creates or changes one entry and answers it as read back.
[[nodiscard]] RepositoryResult<ClientPhone> save_client_phone(const std::filesystem::path& database_path,
                                                              const ClientPhoneInput& input);

// deleteClientPhone: removes one entry, never a client's last one.
[[nodiscard]] RepositoryResult<void> delete_client_phone(const std::filesystem::path& database_path,
                                                         std::string_view phone_public_id);

// Operation table handlers.
[[nodiscard]] RepositoryResult<Json> handle_list_client_phones(const RepositoryContext& context,
                                                               const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_save_client_phone(const RepositoryContext& context,
                                                              const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_delete_client_phone(const RepositoryContext& context,
                                                                const OperationArguments& arguments);

}  // namespace tolvane::repository
