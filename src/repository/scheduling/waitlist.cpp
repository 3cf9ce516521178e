/*
 * Keeps the waitlist: adds, changes and lists entries, and turns an entry into an appointment.
 * Input is read from the operation's arguments first, and writes then run inside one transaction
 * that resolves public ids to row ids. Adding and updating both end by reading the entry back,
 * auditing it and answering with what was stored. Booking takes another path: the entry is
 * rewritten as an ordinary booking request, handed to the booking core on the same connection, and
 * marked booked only once that succeeds. Listing opens its own connection and writes nothing.
 */
#include "repository/scheduling/waitlist.h"

#include <algorithm>
#include <utility>

#include "repository/core/public_ids.h"
#include "repository/core/record_lists.h"
#include "repository/core/repository_connection.h"
#include "repository/core/time.h"
#include "repository/scheduling/booking.h"
#include "repository/scheduling/waitlist_record.h"
#include "util/clock.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// Priorities outside this range are pulled to the nearest end, not refused: 250 is stored as 100
// and -500 as -100.
constexpr std::int64_t kLowestPriority = -100;
constexpr std::int64_t kHighestPriority = 100;
// Weekdays run from 0 to 6. They arrive unsigned, so only the upper end needs a check.
constexpr std::uint8_t kLastWeekday = 6;

// ?10 fills both times, so a new entry has equal created_at and updated_at. The status is not in
// the column list, which leaves it to the table's default.
constexpr std::string_view kInsertEntry =
    "INSERT INTO waitlist_entries (client_id,pet_id,preferred_groomer_id,preferred_start_time_local,"
    "preferred_end_time_local,desired_date_from,desired_date_until,priority,notes,created_at,updated_at) "
    "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?10)";

// coalesce keeps the first contact time: setting 'contacted' again moves updated_at but not
// contacted_at. Other statuses leave contacted_at as it was, so going back to 'waiting' does not
// erase it.
constexpr std::string_view kSetStatus =
    "UPDATE waitlist_entries SET status=?1,contacted_at=CASE WHEN ?1='contacted' THEN coalesce(contacted_at,?2) "
    "ELSE contacted_at END,updated_at=?2 WHERE id=?3";

constexpr std::string_view kMarkContacted =
    "UPDATE waitlist_entries SET status='contacted',contacted_at=coalesce(contacted_at,?1),updated_at=?1 WHERE id=?2";

constexpr std::string_view kSetNotes = "UPDATE waitlist_entries SET notes=?1,updated_at=?2 WHERE id=?3";

// A null ?1 lists entries of any status. Status sorts as text, so 'booked' comes before
// 'contacted' and 'contacted' before 'waiting'; within a status the highest priority comes first,
// then the oldest, with id settling equal times.
constexpr std::string_view kSelectEntries =
    "SELECT id FROM waitlist_entries WHERE (?1 IS NULL OR status=?1) ORDER BY status,priority DESC,created_at,id "
    "LIMIT 500";

constexpr std::string_view kMarkBooked =
    "UPDATE waitlist_entries SET status='booked',booked_appointment_id=?1,updated_at=?2 WHERE id=?3";

// `items` without repeats, each kept where it first appears.
template <typename T>
std::vector<T> first_of_each(const std::vector<T>& items) {
  // The search through the kept items is linear, which suits the short lists passed here; 3, 1, 3
  // becomes 3, 1.
  std::vector<T> unique;
  for (const T& item : items)
    if (std::find(unique.begin(), unique.end(), item) == unique.end()) unique.push_back(item);
  return unique;
}

// A wish given as text, trimmed; none when absent or blank.
std::optional<std::string> trimmed_wish(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string_view trimmed = trim_white_space(*text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// The checks that need no database: services, weekdays, and the date range
// compared as the trimmed texts (an empty end sorts before any start).
RepositoryResult<void> check_entry_input(const WaitlistEntryInput& input) {
  if (input.service_ids.empty())
    return Unexpected(RepositoryError::validation("Choose at least one service for the waitlist entry."));
  for (const std::uint8_t weekday : input.preferred_weekdays.value_or(std::vector<std::uint8_t>()))
    if (weekday > kLastWeekday) return Unexpected(RepositoryError::validation("Choose valid weekdays."));
  // This compares text only and does not prove that either side is a date; checked_wishes parses
  // them later. Equal dates pass, so a range of a single day is allowed.
  if (input.desired_from && input.desired_until &&
      trim_white_space(*input.desired_until) < trim_white_space(*input.desired_from))
    return Unexpected(RepositoryError::validation("The waitlist date range ends before it begins."));
  return {};
}

// The optional wishes in the form they are stored: trimmed, with a blank text turned into none so
// that no empty string reaches the table.
struct EntryWishes {
  std::optional<std::string> start_time;
  std::optional<std::string> end_time;
  std::optional<std::string> desired_from;
  std::optional<std::string> desired_until;
};

// Trims first and checks afterwards, so " 09:00 " is accepted and stored as "09:00", and a blank
// field counts as no wish instead of a badly written one.
RepositoryResult<EntryWishes> checked_wishes(const WaitlistEntryInput& input) {
  EntryWishes wishes{trimmed_wish(input.preferred_start_time), trimmed_wish(input.preferred_end_time),
                     trimmed_wish(input.desired_from), trimmed_wish(input.desired_until)};
  for (const auto* time : {&wishes.start_time, &wishes.end_time})
    if (*time && !is_clock_time(**time)) return Unexpected(RepositoryError::validation("Enter times in HH:MM format."));
  // The times are compared as text, which matches clock order only while hours have two digits:
  // "09:00" sorts before "10:30", but "9:00" would sort after it. Equal times are refused, and so
  // is a span over midnight such as 22:00 to 02:00.
  if (wishes.start_time && wishes.end_time && *wishes.end_time <= *wishes.start_time)
    return Unexpected(RepositoryError::validation("The preferred end time must be after the start time."));
  // Parsing serves only as the check; its result is dropped and the trimmed text is what gets
  // stored.
  for (const auto* date : {&wishes.desired_from, &wishes.desired_until})
    if (*date)
      if (auto parsed = parse_calendar_date(**date); !parsed) return Unexpected(std::move(parsed).error());
  return wishes;
}

// The keys of the wished services, each once; every one must be active.
RepositoryResult<std::vector<std::int64_t>> active_service_ids(database::Connection& connection,
                                                               const std::vector<std::string>& public_ids) {
  std::vector<std::int64_t> service_ids;
  for (const std::string& public_id : public_ids) {
    auto service_id = lookup_id_by_public_id(connection, "services", public_id);
    if (!service_id) return Unexpected(std::move(service_id).error());
    auto active = connection.prepare("SELECT is_active FROM services WHERE id=?1");
    active.bind_int64(1, *service_id);
    // A missing row is treated like an inactive service, and step() has to come first because the
    // column can only be read once there is a row.
    if (!active.step() || active.column_int64(0) == 0)
      return Unexpected(RepositoryError::invalid_state("Waitlist services must be active services."));
    service_ids.push_back(*service_id);
  }
  // Repeats are removed by row id after the lookups, so a service named twice is looked up twice
  // but yields one waitlist_services row.
  return first_of_each(service_ids);
}

// The end of every change to an entry: read it back and audit it.
RepositoryResult<Json> finish_entry_change(database::Connection& connection, std::int64_t row_id,
                                           std::string_view action, std::string_view summary) {
  // Reading the row back lets the answer and the audit row show stored values, such as a clamped
  // priority or trimmed notes, instead of the input. It must therefore run after the last write to
  // the entry and inside the same transaction.
  auto entry = load_waitlist_entry(connection, row_id);
  if (!entry) return Unexpected(std::move(entry).error());
  if (!*entry) return Unexpected(RepositoryError::not_found("waitlist entry"));
  if (auto audited = write_waitlist_audit_entry(connection, action, row_id, (*entry)->id, summary, **entry); !audited)
    return Unexpected(std::move(audited).error());
  return Json(**entry);
}

// Lookups and checks all come before the first insert, and their order decides which error is
// reported when several things are wrong. The child rows follow the entry because they need its
// row id.
RepositoryResult<Json> add_entry(database::Connection& connection, const WaitlistEntryInput& input) {
  auto client_id = lookup_id_by_public_id(connection, "clients", input.client_id);
  if (!client_id) return Unexpected(std::move(client_id).error());
  auto pet_id = lookup_id_by_public_id(connection, "pets", input.pet_id);
  if (!pet_id) return Unexpected(std::move(pet_id).error());
  if (auto owned = check_client_owns_active_pet(connection, *client_id, *pet_id); !owned)
    return Unexpected(std::move(owned).error());
  // Stays none when no groomer is preferred; a groomer that is named must be found, or the entry
  // is refused.
  std::optional<std::int64_t> groomer_id;
  if (input.preferred_groomer_id) {
    auto found = lookup_id_by_public_id(connection, "staff", *input.preferred_groomer_id);
    if (!found) return Unexpected(std::move(found).error());
    groomer_id = *found;
  }
  auto service_ids = active_service_ids(connection, input.service_ids);
  if (!service_ids) return Unexpected(std::move(service_ids).error());
  const std::int64_t now = now_unix_ms();
  auto wishes = checked_wishes(input);
  if (!wishes) return Unexpected(std::move(wishes).error());

  connection.prepare(kInsertEntry)
      .bind_all(*client_id, *pet_id, groomer_id, wishes->start_time, wishes->end_time, wishes->desired_from,
                wishes->desired_until, std::clamp(input.priority.value_or(0), kLowestPriority, kHighestPriority),
                trim_white_space(input.notes.value_or("")), now)
      .run();
  // Read this before the inserts below: each of them can change the connection's last row id, and
  // the services and weekdays must all point at the entry.
  const std::int64_t row_id = connection.last_insert_rowid();
  auto insert_service =
      connection.prepare("INSERT INTO waitlist_services (waitlist_entry_id,service_id) VALUES (?1,?2)");
  for (const std::int64_t service_id : *service_ids) {
    // SQLite does not accept new bindings on a statement that has been stepped until it is reset,
    // so the reset comes before each bind; on the first pass it changes nothing.
    insert_service.reset();
    insert_service.bind_all(row_id, service_id).run();
  }
  auto insert_weekday =
      connection.prepare("INSERT INTO waitlist_preferred_weekdays (waitlist_entry_id,weekday) VALUES (?1,?2)");
  // Repeated weekdays are dropped here, so 1, 1, 5 inserts two rows.
  for (const std::uint8_t weekday : first_of_each(input.preferred_weekdays.value_or(std::vector<std::uint8_t>()))) {
    insert_weekday.reset();
    insert_weekday.bind_all(row_id, weekday).run();
  }
  return finish_entry_change(connection, row_id, "waitlist.created", "Waitlist entry added");
}

// The stored word of a status the page may set.
RepositoryResult<std::string_view> stored_status_word(std::string_view requested) {
  // The returned view points into the caller's text, so that text must outlive it; update_entry
  // uses it while the changes are still held.
  if (requested == "waiting" || requested == "contacted") return requested;
  // Both words are stored as "cancelled", the form waitlist_booking_request tests for.
  if (requested == "closed" || requested == "cancelled") return std::string_view("cancelled");
  if (requested == "booked")
    return Unexpected(RepositoryError::validation("Book the waitlist entry through the booking flow instead."));
  return Unexpected(RepositoryError::validation("Choose a valid waitlist status."));
}

// Applies the given fields one after another, and the order matters: the contacted flag runs after
// the status, so status "waiting" together with contacted true ends as 'contacted'. A contacted
// flag of false does nothing. Blank notes are not skipped; they overwrite the stored notes with an
// empty text.
RepositoryResult<void> update_entry(database::Connection& connection, std::int64_t row_id,
                                    const WaitlistUpdateInput& changes, std::int64_t now) {
  if (changes.status) {
    auto stored = stored_status_word(*changes.status);
    if (!stored) return Unexpected(std::move(stored).error());
    connection.prepare(kSetStatus).bind_all(*stored, now, row_id).run();
  }
  if (changes.contacted.value_or(false)) connection.prepare(kMarkContacted).bind_all(now, row_id).run();
  if (changes.notes) connection.prepare(kSetNotes).bind_all(trim_white_space(*changes.notes), now, row_id).run();
  return {};
}

// Builds the request from the stored client, pet and services, while groomer, start and overlap
// permission come from the caller. It only reads; marking the entry is left to
// handle_book_from_waitlist.
RepositoryResult<BookAppointmentInput> waitlist_booking_request(database::Connection& connection, std::int64_t entry_id,
                                                                const BookFromWaitlistInput& booking) {
  auto entry =
      connection.prepare("SELECT client_id,pet_id,status,booked_appointment_id FROM waitlist_entries WHERE id=?1");
  entry.bind_int64(1, entry_id);
  if (!entry.step()) return Unexpected(RepositoryError::not_found("waitlist entry"));
  // The test is on the appointment link, not the status, because a status update leaves the link
  // in place: an entry set back to "waiting" after its booking is still refused.
  if (entry.column_optional_int64(3))
    return Unexpected(RepositoryError::conflict("This waitlist entry is already booked."));
  const std::string status = entry.column_text(2);
  if (status == "expired" || status == "cancelled")
    return Unexpected(RepositoryError::invalid_state("That waitlist entry is no longer active."));
  const std::int64_t client_id = entry.column_int64(0);
  const std::int64_t pet_id = entry.column_int64(1);

  auto service_ids = load_waitlist_service_ids(connection, entry_id);
  if (!service_ids) return Unexpected(std::move(service_ids).error());
  // The booking request names records by public id, so the row ids stored in the entry are
  // translated back.
  auto client = public_id_for_record(connection, "clients", client_id);
  if (!client) return Unexpected(std::move(client).error());
  auto pet = public_id_for_record(connection, "pets", pet_id);
  if (!pet) return Unexpected(std::move(pet).error());
  BookAppointmentInput request{.client_id = std::move(*client),
                               .pet_id = std::move(*pet),
                               .groomer_id = booking.groomer_id,
                               .starts_at = booking.starts_at,
                               .source = "waitlist",
                               .notes = "Booked from the waitlist",
                               .allow_overlap = booking.allow_overlap};
  for (std::string& service_id : *service_ids) request.services.push_back({.service_id = std::move(service_id)});
  return request;
}

}  // namespace

// The checks that need no database run before the transaction starts, so input they refuse never
// waits for or holds the write lock.
RepositoryResult<Json> handle_add_waitlist_entry(const RepositoryContext& context,
                                                 const OperationArguments& arguments) {
  auto input = arguments.record<WaitlistEntryInput>(0);
  if (!input) return Unexpected(std::move(input).error());
  if (auto valid = check_entry_input(*input); !valid) return Unexpected(std::move(valid).error());
  return write_in_transaction(context.database_file,
                              [&](database::Connection& connection) { return add_entry(connection, *input); });
}

RepositoryResult<Json> handle_update_waitlist_entry(const RepositoryContext& context,
                                                    const OperationArguments& arguments) {
  auto public_id = arguments.text(0);
  if (!public_id) return Unexpected(std::move(public_id).error());
  auto changes = arguments.record<WaitlistUpdateInput>(1);
  if (!changes) return Unexpected(std::move(changes).error());
  return write_record_in_transaction(
      context.database_file, "waitlist_entries", *public_id,
      [&](database::Connection& connection, std::int64_t row_id) -> RepositoryResult<Json> {
        if (auto updated = update_entry(connection, row_id, *changes, now_unix_ms()); !updated)
          return Unexpected(std::move(updated).error());
        // Runs even when the changes held no field, so an empty update still leaves an audit row
        // and answers with the entry unchanged.
        return finish_entry_change(connection, row_id, "waitlist.updated", "Waitlist entry updated");
      });
}

RepositoryResult<Json> handle_list_waitlist_entries(const RepositoryContext& context,
                                                    const OperationArguments& arguments) {
  // Without a status the whole list is wanted; a status word that no entry has gives an empty
  // list, since the text is not checked against the known words.
  auto status = arguments.optional_text(0);
  if (!status) return Unexpected(std::move(status).error());
  auto connection = open_repository_connection(context.database_file);
  if (!connection) return Unexpected(std::move(connection).error());
  return returning_repository_errors([&]() -> RepositoryResult<Json> {
    const std::vector<std::int64_t> row_ids = select_row_ids(*connection, kSelectEntries, *status);
    auto entries =
        load_each<WaitlistEntry>(std::span<const std::int64_t>(row_ids), "waitlist entry",
                                 [&](std::int64_t row_id) { return load_waitlist_entry(*connection, row_id); });
    if (!entries) return Unexpected(std::move(entries).error());
    return Json(*entries);
  });
}

// Answers with the new appointment, not the waitlist entry. Checking the entry, booking and
// marking share one transaction, so a second request for the same entry finds the link set and
// gets the conflict.
RepositoryResult<Json> handle_book_from_waitlist(const RepositoryContext& context,
                                                 const OperationArguments& arguments) {
  auto booking = arguments.record<BookFromWaitlistInput>(0);
  if (!booking) return Unexpected(std::move(booking).error());
  return write_record_in_transaction(
      context.database_file, "waitlist_entries", booking->entry_id,
      [&](database::Connection& connection, std::int64_t entry_id) -> RepositoryResult<Json> {
        auto request = waitlist_booking_request(connection, entry_id, *booking);
        if (!request) return Unexpected(std::move(request).error());
        // One time serves both the booking and the entry's updated_at, so the two records agree.
        const std::int64_t now = now_unix_ms();
        auto booked =
            book_appointment_core(connection, *request, {.source_override = BookingSourceOverride::Waitlist}, now);
        if (!booked) return Unexpected(std::move(booked).error());
        // Must follow the booking, since the link needs the appointment's row id; a refused
        // booking returns above and leaves the entry as it was.
        connection.prepare(kMarkBooked).bind_all(booked->row_id, now, entry_id).run();
        return Json(booked->appointment);
      });
}

}  // namespace tolvane::repository
