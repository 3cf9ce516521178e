// The pickup notice: when a pet is marked ready for pickup, a draft message
// "{pet name} is ready for pickup." waits in the message log for the client,
// addressed to the client's e-mail when they prefer e-mail and otherwise to
// their primary phone. Nothing is sent here; what becomes of the draft is the
// messaging screens' business. A client without that contact gets no notice.
//
//   if (auto queued = queue_pickup_notice(connection, {client_key, pet_key, appointment_key}, now); !queued) ...
#pragma once

#include <cstdint>
#include <string>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"

namespace tolvane::repository {

struct PickupVisit {
  std::int64_t client_key = 0;
  std::int64_t pet_key = 0;
  std::int64_t appointment_key = 0;
};

// The client's `email` when their preferred contact method is e-mail, else
// their `primary_phone`, each as stored.
[[nodiscard]] RepositoryResult<std::string> pickup_contact_recipient(database::Connection& connection,
                                                                     std::int64_t client_key);

// The pet's name as stored.
[[nodiscard]] RepositoryResult<std::string> load_pet_name(database::Connection& connection, std::int64_t pet_key);

// Inserts the draft notice (type "ready_for_pickup", channel and provider
// "test", created at `now`) inside the caller's transaction; nothing when the
// recipient is blank.
[[nodiscard]] RepositoryResult<void> queue_pickup_notice(database::Connection& connection, const PickupVisit& visit,
                                                         std::int64_t now);

}  // namespace tolvane::repository
