/*
 * Stores weekly time ranges of staff members and answers them as JSON. The handlers decode
 * positional arguments, call the save, delete or list function with the context's database path,
 * and convert its result. Save and delete run inside write_record_in_transaction, which hands
 * their lambda the row id of the record named by public id, while the list opens its own
 * connection. Saved and listed rows alike are read back through load_staff_availability, so both
 * answers have the same shape.
 */
#include "repository/staff/staff_availability.h"

#include "repository/core/audit.h"
#include "repository/core/public_ids.h"
#include "repository/core/record_lists.h"
#include "repository/core/repository_connection.h"
#include "repository/core/validators.h"
#include "util/clock.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// load_staff_availability reads these columns by position, so a change to their order must be made
// in both places.
constexpr std::string_view kLoadAvailability =
    "SELECT a.public_id,s.public_id,a.availability_type,a.weekday,a.starts_at_local,a.ends_at_local,a.label "
    "FROM staff_availability a JOIN staff s ON s.id=a.staff_id WHERE a.id=?1";

// ?7 fills both created_at and updated_at, so a new row starts with the two equal.
constexpr std::string_view kInsertAvailability =
    "INSERT INTO staff_availability(staff_id,availability_type,weekday,starts_at_local,ends_at_local,label,"
    "created_at,updated_at) VALUES(?1,?2,?3,?4,?5,?6,?7,?7)";

// created_at and staff_id are left as stored. The numbering differs from the insert: ?1 is the
// type here, the member's row id there.
constexpr std::string_view kUpdateAvailability =
    "UPDATE staff_availability SET availability_type=?1,weekday=?2,starts_at_local=?3,ends_at_local=?4,label=?5,"
    "updated_at=?6 WHERE id=?7";

// "09:00" to "17:00" passes. "9:00" fails on its length, equal times fail, and "22:00" to "02:00"
// fails because the end sorts before the start, so a range across midnight has to be saved as two
// rows.
RepositoryResult<void> validate_availability(const StaffAvailabilityInput& input) {
  const std::string_view type = input.availability_type;
  if (type != "working_hours" && type != "break" && type != "unavailable")
    return Unexpected(RepositoryError::validation("Choose a valid availability type."));
  // The weekday is unsigned, so the upper bound is the one check it needs.
  if (input.weekday > 6) return Unexpected(RepositoryError::validation("Choose a valid weekday."));
  // Only the length and the order are checked: "HH:MM" texts order as their times do.
  if (input.starts_at_local.size() != 5 || input.ends_at_local.size() != 5 ||
      input.ends_at_local <= input.starts_at_local)
    return Unexpected(RepositoryError::validation("Enter availability times in HH:MM format with end after start."));
  return {};
}

// Turns "no such row" into NotFound, for callers that have just written the row and must have it
// back.
RepositoryResult<StaffAvailability> reload_availability(database::Connection& connection, std::int64_t row_id) {
  auto availability = load_staff_availability(connection, row_id);
  if (!availability) return Unexpected(availability.error());
  if (!*availability) return Unexpected(RepositoryError::not_found("availability"));
  // The first dereference opens the result, the second the optional inside it; both were checked
  // above.
  return std::move(**availability);
}

}  // namespace

// A missing label leaves the key out instead of writing null.
void to_json(Json& json, const StaffAvailability& availability) {
  json = Json::object();
  json["id"] = availability.id;
  json["staffId"] = availability.staff_id;
  json["availabilityType"] = availability.availability_type;
  json["weekday"] = availability.weekday;
  json["startsAtLocal"] = availability.starts_at_local;
  json["endsAtLocal"] = availability.ends_at_local;
  if (availability.label) json["label"] = *availability.label;
}

// Keeps three outcomes apart: an error when a statement fails, a successful result holding an
// empty optional when the row is absent, and the record itself.
RepositoryResult<std::optional<StaffAvailability>> load_staff_availability(database::Connection& connection,
                                                                           std::int64_t row_id) {
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<StaffAvailability>> {
    auto select = connection.prepare(kLoadAvailability);
    select.bind_all(row_id);
    if (!select.step()) return std::optional<StaffAvailability>();
    // The label column holds an empty string when none was given; non_blank turns that back into
    // an empty optional.
    return StaffAvailability{
        .id = select.column_text(0),
        .staff_id = select.column_text(1),
        .availability_type = select.column_text(2),
        .weekday = select.column_int64(3),
        .starts_at_local = select.column_text(4),
        .ends_at_local = select.column_text(5),
        .label = non_blank(select.column_text(6)),
    };
  });
}

// The transaction is keyed on the member, not on the availability row, so `staffId` is resolved
// for an update too. The row to update is looked up separately inside the lambda.
RepositoryResult<StaffAvailability> save_staff_availability(const std::filesystem::path& database_path,
                                                            const StaffAvailabilityInput& input) {
  if (auto checked = validate_availability(input); !checked) return Unexpected(checked.error());
  return write_record_in_transaction(
      database_path, "staff", input.staff_id,
      [&](database::Connection& connection, std::int64_t staff_row_id) -> RepositoryResult<StaffAvailability> {
        const std::int64_t now = now_unix_ms();
        // A missing label and one of white space alone are both stored as an empty string, and so
        // read back as none.
        const std::string label(trim_white_space(input.label.value_or("")));
        std::int64_t row_id = 0;
        if (!input.id) {
          connection.prepare(kInsertAvailability)
              .bind_all(staff_row_id, input.availability_type, input.weekday, input.starts_at_local,
                        input.ends_at_local, label, now)
              .run();
          // Must be read before the audit entry is inserted on this connection, since another
          // insert would replace the value.
          row_id = connection.last_insert_rowid();
        } else {
          // The lookup uses the transaction's connection, so the row it finds is the one the
          // update below changes.
          auto found = lookup_id_by_public_id(connection, "staff_availability", *input.id);
          if (!found) return Unexpected(found.error());
          row_id = *found;
          connection.prepare(kUpdateAvailability)
              .bind_all(input.availability_type, input.weekday, input.starts_at_local, input.ends_at_local, label, now,
                        row_id)
              .run();
        }
        // The insert supplies no public_id, so reading the row back is how the answer gets its id.
        // It also gives the audit entry the stored values, such as the trimmed label, rather than
        // the raw input.
        auto saved = reload_availability(connection, row_id);
        if (!saved) return Unexpected(saved.error());
        // Written on the same connection as the change, so both belong to one transaction. The
        // entry is filed under the member, with the saved row as its JSON detail.
        if (auto audited = insert_audit_log_entry(
                connection,
                {"staff.availability_saved", "staff", staff_row_id, input.staff_id, "Staff availability updated"},
                Json(*saved));
            !audited)
          return Unexpected(audited.error());
        return saved;
      });
}

// Here the transaction is keyed on the availability row itself, so the lambda's row id can go
// straight into the DELETE.
RepositoryResult<void> delete_staff_availability(const std::filesystem::path& database_path,
                                                 std::string_view availability_public_id) {
  return write_record_in_transaction(
      database_path, "staff_availability", availability_public_id,
      [&](database::Connection& connection, std::int64_t row_id) -> RepositoryResult<void> {
        connection.prepare("DELETE FROM staff_availability WHERE id=?1").bind_all(row_id).run();
        // changes() reports on the latest data-changing statement of the connection, so no other
        // write may come between the DELETE and this test.
        if (connection.changes() == 0) return Unexpected(RepositoryError::not_found("availability"));
        return {};
      });
}

// An id that names no member is an error, while a member without rows gets an empty vector.
RepositoryResult<std::vector<StaffAvailability>> list_staff_availability(const std::filesystem::path& database_path,
                                                                         std::string_view staff_public_id) {
  auto connection = open_repository_connection(database_path);
  if (!connection) return Unexpected(connection.error());
  return returning_repository_errors([&]() -> RepositoryResult<std::vector<StaffAvailability>> {
    auto staff_row_id = lookup_id_by_public_id(*connection, "staff", staff_public_id);
    if (!staff_row_id) return Unexpected(staff_row_id.error());
    // The ids are collected in display order first, then each row is loaded by its own query. Rows
    // with the same weekday and start time have no fixed order among themselves.
    const auto ids = select_row_ids(
        *connection, "SELECT id FROM staff_availability WHERE staff_id=?1 ORDER BY weekday,starts_at_local",
        *staff_row_id);
    return load_each<StaffAvailability>(std::span<const std::int64_t>(ids), "availability",
                                        [&](std::int64_t id) { return load_staff_availability(*connection, id); });
  });
}

// Argument 0 is the whole input record; a decoding error returns before the database is touched.
RepositoryResult<Json> handle_save_staff_availability(const RepositoryContext& context,
                                                      const OperationArguments& arguments) {
  auto input = arguments.record<StaffAvailabilityInput>(0);
  if (!input) return Unexpected(input.error());
  auto saved = save_staff_availability(context.database_file, *input);
  if (!saved) return Unexpected(saved.error());
  return Json(*saved);
}

// Argument 0 is the public id of the availability row, not of the member. Success answers JSON
// null.
RepositoryResult<Json> handle_delete_staff_availability(const RepositoryContext& context,
                                                        const OperationArguments& arguments) {
  auto availability_id = arguments.text(0);
  if (!availability_id) return Unexpected(availability_id.error());
  if (auto deleted = delete_staff_availability(context.database_file, *availability_id); !deleted)
    return Unexpected(deleted.error());
  return Json();
}

RepositoryResult<Json> handle_list_staff_availability(const RepositoryContext& context,
                                                      const OperationArguments& arguments) {
  auto staff_id = arguments.text(0);
  if (!staff_id) return Unexpected(staff_id.error());
  auto rows = list_staff_availability(context.database_file, *staff_id);
  if (!rows) return Unexpected(rows.error());
  // Starting from an explicit array makes a member without rows answer [] instead of null.
  Json list = Json::array();
  for (const StaffAvailability& row : *rows) list.push_back(Json(row));
  return list;
}

}  // namespace tolvane::repository
