/*
 * Turns a visit into a draft row in messages in three steps, each of which can end the work early:
 * find the contact, find the pet's name, insert. Both lookups run through one single-row text
 * helper, so a missing client or pet row comes back as an error result and nothing is inserted.
 */
#include "repository/visits/pickup_notice.h"

#include <utility>

#include "repository/core/record_lists.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// A NULL preferred_contact_method makes the comparison NULL, so the CASE falls through to the
// phone.
constexpr std::string_view kSelectRecipient =
    "SELECT CASE WHEN preferred_contact_method='email' THEN email ELSE primary_phone END FROM clients WHERE id=?1";

// The last placeholder appears twice, so a new row's created_at and updated_at are the same
// instant.
constexpr std::string_view kInsertNotice =
    "INSERT INTO messages(client_id,pet_id,appointment_id,message_type,channel,recipient,body,status,provider,"
    "created_at,updated_at) VALUES (?1,?2,?3,'ready_for_pickup','test',?4,?5,'draft','test',?6,?6)";

// The first text of the one row `sql` answers for `key`; Sqlite when there is no row.
RepositoryResult<std::string> text_of_row(database::Connection& connection, std::string_view sql, std::int64_t key) {
  return returning_repository_errors([&]() -> RepositoryResult<std::string> {
    auto select = connection.prepare(sql);
    select.bind_int64(1, key);
    if (!select.step()) throw_missing_row();
    return select.column_text(0);
  });
}

}  // namespace

RepositoryResult<std::string> pickup_contact_recipient(database::Connection& connection, std::int64_t client_key) {
  return text_of_row(connection, kSelectRecipient, client_key);
}

RepositoryResult<std::string> load_pet_name(database::Connection& connection, std::int64_t pet_key) {
  return text_of_row(connection, "SELECT name FROM pets WHERE id=?1", pet_key);
}

RepositoryResult<void> queue_pickup_notice(database::Connection& connection, const PickupVisit& visit,
                                           std::int64_t now) {
  auto recipient = pickup_contact_recipient(connection, visit.client_key);
  if (!recipient) return Unexpected(std::move(recipient).error());
  // Trimming only decides whether there is a contact; the insert binds the stored text untrimmed.
  // A blank contact counts as success, and the pet is not looked up.
  if (trim_white_space(*recipient).empty()) return {};
  auto pet_name = load_pet_name(connection, visit.pet_key);
  if (!pet_name) return Unexpected(std::move(pet_name).error());
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    connection.prepare(kInsertNotice)
        .bind_all(visit.client_key, visit.pet_key, visit.appointment_key, *recipient,
                  *pet_name + " is ready for pickup.", now)
        .run();
    return {};
  });
}

}  // namespace tolvane::repository
