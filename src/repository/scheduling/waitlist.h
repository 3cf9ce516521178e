// The waitlist: pets waiting for an appointment the book cannot give yet.
// Staff add entries, mark them contacted or closed, and book an entry into a
// real appointment through the booking core once a slot is found. Entries are
// never deleted; they leave the list by their status.
//
//   waiting ⇄ contacted ⇄ closed (stored 'cancelled'); waiting or contacted → booked (bookFromWaitlist only)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

// addWaitlistEntry's record (label "entry"). Texts are trimmed; a repeated
// service or weekday counts once.
struct WaitlistEntryInput {
  std::string client_id;
  std::string pet_id;
  std::vector<std::string> service_ids;  // at least one active service
  std::optional<std::string> preferred_groomer_id;
  std::optional<std::vector<std::uint8_t>> preferred_weekdays;  // 0 = Sunday ... 6 = Saturday
  std::optional<std::string> preferred_start_time;              // "HH:MM"
  std::optional<std::string> preferred_end_time;                // "HH:MM", after the start
  std::optional<std::string> desired_from;                      // "YYYY-MM-DD"
  std::optional<std::string> desired_until;
  std::optional<std::int64_t> priority;  // clamped to -100..100; none: 0
  std::optional<std::string> notes;
};

// updateWaitlistEntry's changes (label "changes"); what is left out stays.
struct WaitlistUpdateInput {
  std::optional<std::string> status;  // waiting, contacted, closed or cancelled (exact)
  std::optional<bool> contacted;      // true: contacted now, keeping the first contact time
  std::optional<std::string> notes;
};

// bookFromWaitlist's record (label "booking").
struct BookFromWaitlistInput {
  std::string entry_id;
  std::string starts_at;                  // RFC 3339
  std::optional<std::string> groomer_id;  // none: no groomer (the preferred one is not taken)
  std::optional<bool> allow_overlap;
};

template <>
struct InputRecord<WaitlistEntryInput> {
  static constexpr auto layout = record_layout<WaitlistEntryInput>(
      "WaitlistEntryInput", field("clientId", &WaitlistEntryInput::client_id),
      field("petId", &WaitlistEntryInput::pet_id), field("serviceIds", &WaitlistEntryInput::service_ids),
      field("preferredGroomerId", &WaitlistEntryInput::preferred_groomer_id),
      field("preferredWeekdays", &WaitlistEntryInput::preferred_weekdays),
      field("preferredStartTime", &WaitlistEntryInput::preferred_start_time),
      field("preferredEndTime", &WaitlistEntryInput::preferred_end_time),
      field("desiredFrom", &WaitlistEntryInput::desired_from),
      field("desiredUntil", &WaitlistEntryInput::desired_until), field("priority", &WaitlistEntryInput::priority),
      field("notes", &WaitlistEntryInput::notes));
};

template <>
struct InputRecord<WaitlistUpdateInput> {
  static constexpr auto layout = record_layout<WaitlistUpdateInput>(
      "WaitlistUpdateInput", field("status", &WaitlistUpdateInput::status),
      field("contacted", &WaitlistUpdateInput::contacted), field("notes", &WaitlistUpdateInput::notes));
};

template <>
struct InputRecord<BookFromWaitlistInput> {
  static constexpr auto layout = record_layout<BookFromWaitlistInput>(
      "BookFromWaitlistInput", field("entryId", &BookFromWaitlistInput::entry_id),
      field("startsAt", &BookFromWaitlistInput::starts_at), field("groomerId", &BookFromWaitlistInput::groomer_id),
      field("allowOverlap", &BookFromWaitlistInput::allow_overlap));
};

// addWaitlistEntry (0: WaitlistEntryInput) → the new WaitlistEntry.
[[nodiscard]] RepositoryResult<Json> handle_add_waitlist_entry(const RepositoryContext& context,
                                                               const OperationArguments& arguments);
// updateWaitlistEntry (0: entry id, 1: WaitlistUpdateInput) → the changed WaitlistEntry.
[[nodiscard]] RepositoryResult<Json> handle_update_waitlist_entry(const RepositoryContext& context,
                                                                  const OperationArguments& arguments);
// listWaitlistEntries (0: stored status word, optional) → array of WaitlistEntry,
// by stored status, priority (highest first) and age (oldest first), at most 500.
[[nodiscard]] RepositoryResult<Json> handle_list_waitlist_entries(const RepositoryContext& context,
                                                                  const OperationArguments& arguments);
// bookFromWaitlist (0: BookFromWaitlistInput) → the new Appointment.
[[nodiscard]] RepositoryResult<Json> handle_book_from_waitlist(const RepositoryContext& context,
                                                               const OperationArguments& arguments);

}  // namespace tolvane::repository
