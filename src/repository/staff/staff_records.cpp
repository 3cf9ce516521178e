/*
 * Creates, changes, activates and deactivates staff members. Each write runs in one transaction:
 * where an owner/admin could be lost, guards read the current rows first, then the staff and role
 * rows change, and finish_staff_write reads the member back and writes the audit entry on the same
 * connection. Creating and updating check their fields before the transaction is opened. The
 * handlers decode the positional arguments, call the matching write and return the member as JSON.
 */
#include "repository/staff/staff_records.h"

#include "repository/clients/phones.h"
#include "repository/core/audit.h"
#include "repository/core/repository_connection.h"
#include "repository/staff/credentialed_manager.h"
#include "util/clock.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// ?9 fills both time columns, so a new member starts with equal created_at and updated_at. The
// status column is not named, so its default applies.
constexpr std::string_view kInsertStaff =
    "INSERT INTO staff(first_name,last_name,preferred_name,display_name,phone,normalized_phone,email,"
    "normalized_email,color,created_at,updated_at) VALUES(?1,?2,'',?3,?4,?5,?6,?7,?8,?9,?9)";

constexpr std::string_view kUpdateFirstName = "UPDATE staff SET first_name=?1,updated_at=?2 WHERE id=?3";
constexpr std::string_view kUpdateLastName = "UPDATE staff SET last_name=?1,updated_at=?2 WHERE id=?3";
constexpr std::string_view kUpdateDisplayName = "UPDATE staff SET display_name=?1,updated_at=?2 WHERE id=?3";
// The text and its normalized form are set in one statement, so that neither changes without the
// other.
constexpr std::string_view kUpdatePhone = "UPDATE staff SET phone=?1,normalized_phone=?2,updated_at=?3 WHERE id=?4";
constexpr std::string_view kUpdateEmail = "UPDATE staff SET email=?1,normalized_email=?2,updated_at=?3 WHERE id=?4";
constexpr std::string_view kUpdateColor = "UPDATE staff SET color=?1,updated_at=?2 WHERE id=?3";

// Activating clears deactivated_at; deactivating sets it to the same time as updated_at, anew on
// each call, even for a member who is already inactive.
constexpr std::string_view kSetStatus =
    "UPDATE staff SET status=?1,deactivated_at=CASE WHEN ?1='inactive' THEN ?2 ELSE NULL END,updated_at=?2 "
    "WHERE id=?3";

// Active members other than ?1 holding owner_admin, and whether ?1 is one itself.
constexpr std::string_view kOwnerAdminStanding =
    "SELECT EXISTS(SELECT 1 FROM staff_roles sr JOIN roles r ON r.id=sr.role_id JOIN staff s ON s.id=sr.staff_id "
    "WHERE sr.staff_id=?1 AND r.code='owner_admin' AND s.status='active'),"
    "EXISTS(SELECT 1 FROM staff_roles sr JOIN roles r ON r.id=sr.role_id JOIN staff s ON s.id=sr.staff_id "
    "WHERE sr.staff_id<>?1 AND r.code='owner_admin' AND s.status='active')";

std::string trimmed(std::string_view text) { return std::string(trim_white_space(text)); }

// Records the member as it stands after the write, under both its row id and its public id.
RepositoryResult<void> audit_staff(database::Connection& connection, std::string_view action, std::int64_t row_id,
                                   std::string_view summary, const Staff& staff) {
  return insert_audit_log_entry(connection, {action, "staff", row_id, staff.id, summary}, Json(staff));
}

// The end of every staff write: read the member back and audit it.
RepositoryResult<Staff> finish_staff_write(database::Connection& connection, std::int64_t row_id,
                                           std::string_view action, std::string_view summary) {
  // Reading back gives the stored, trimmed values and the role as the list derives it, so the
  // audit entry and the caller's answer show the same member. The role rows must therefore be
  // written before this.
  auto staff = reload_staff(connection, row_id);
  if (!staff) return Unexpected(staff.error());
  if (auto audited = audit_staff(connection, action, row_id, summary, *staff); !audited)
    return Unexpected(audited.error());
  return staff;
}

// Fits only statements whose parameters are value, time and row id, in this order; phone and
// e-mail also bind a normalized form and so run their own statements.
void update_text_column(database::Connection& connection, std::string_view sql, std::string_view value,
                        std::int64_t now, std::int64_t row_id) {
  connection.prepare(sql).bind_all(trimmed(value), now, row_id).run();
}

}  // namespace

RepositoryResult<void> replace_staff_role(database::Connection& connection, std::int64_t staff_row_id,
                                          std::string_view role) {
  // The code is compared exactly, so callers pass it trimmed. Testing it before the DELETE keeps
  // the present roles when it is refused.
  if (!is_staff_role(role)) return Unexpected(RepositoryError::validation("Choose a valid staff role."));
  // Removing every role first leaves the member with the new one alone. The INSERT takes the
  // role's id from `roles`, so a row with that code must exist there; without it the SELECT yields
  // nothing to insert.
  connection.prepare("DELETE FROM staff_roles WHERE staff_id=?1").bind_all(staff_row_id).run();
  connection.prepare("INSERT INTO staff_roles(staff_id,role_id) SELECT ?1,id FROM roles WHERE code=?2")
      .bind_all(staff_row_id, role)
      .run();
  return {};
}

// Must run before the demotion or deactivation: afterwards the member no longer counts as an
// active owner/admin and the check would pass. With A active and B inactive, both owner_admin, A
// reads 1 and 0 and is refused; B reads 0 and 1 and passes.
RepositoryResult<void> keep_another_active_owner_admin(database::Connection& connection, std::int64_t staff_row_id) {
  auto standing = connection.prepare(kOwnerAdminStanding);
  standing.bind_all(staff_row_id);
  // A SELECT of two EXISTS without FROM gives exactly one row, so this single step serves both
  // columns.
  const bool is_active_owner_admin = standing.step() && standing.column_int64(0) != 0;
  const bool another_active_owner_admin = standing.column_int64(1) != 0;
  if (is_active_owner_admin && !another_active_owner_admin)
    return Unexpected(RepositoryError::conflict("Tolvane needs at least one active owner/admin."));
  return {};
}

RepositoryResult<Staff> create_staff(const std::filesystem::path& database_path, const StaffWriteInput& input) {
  if (auto checked = validate_staff_input(staff_fields(input), StaffInputUse::creating); !checked)
    return Unexpected(checked.error());
  return write_in_transaction(database_path, [&](database::Connection& connection) -> RepositoryResult<Staff> {
    const std::int64_t now = now_unix_ms();
    const std::string first_name = trimmed(input.first_name);
    // A blank display name counts as absent: first name " Ana " with display name "  " stores
    // "Ana" in both columns.
    const std::string display_name = input.display_name && !trim_white_space(*input.display_name).empty()
                                         ? trimmed(*input.display_name)
                                         : first_name;
    const std::string phone = trimmed(input.phone.value_or(""));
    const std::string email = trimmed(input.email.value_or(""));
    const std::string color = input.color ? trimmed(*input.color) : std::string(kDefaultStaffColor);
    connection.prepare(kInsertStaff)
        .bind_all(first_name, trimmed(input.last_name.value_or("")), display_name, phone, phone_digits(phone), email,
                  lower_case(email), color, now)
        .run();
    // Read before replace_staff_role, whose insert into staff_roles on this connection could
    // change the last row id.
    const std::int64_t row_id = connection.last_insert_rowid();
    if (auto role = replace_staff_role(connection, row_id, trim_white_space(input.role)); !role)
      return Unexpected(role.error());
    return finish_staff_write(connection, row_id, "staff.created", "Staff member created");
  });
}

RepositoryResult<Staff> update_staff(const std::filesystem::path& database_path, std::string_view staff_public_id,
                                     const StaffUpdateInput& changes) {
  if (auto checked = validate_staff_input(staff_fields(changes), StaffInputUse::updating); !checked)
    return Unexpected(checked.error());
  return write_record_in_transaction(
      database_path, "staff", staff_public_id,
      [&](database::Connection& connection, std::int64_t row_id) -> RepositoryResult<Staff> {
        // One time serves the whole update, so the statements below all leave the same updated_at.
        const std::int64_t now = now_unix_ms();
        if (changes.first_name) update_text_column(connection, kUpdateFirstName, *changes.first_name, now, row_id);
        if (changes.last_name) update_text_column(connection, kUpdateLastName, *changes.last_name, now, row_id);
        if (changes.display_name)
          update_text_column(connection, kUpdateDisplayName, *changes.display_name, now, row_id);
        if (changes.phone) {
          const std::string phone = trimmed(*changes.phone);
          connection.prepare(kUpdatePhone).bind_all(phone, phone_digits(phone), now, row_id).run();
        }
        if (changes.email) {
          const std::string email = trimmed(*changes.email);
          connection.prepare(kUpdateEmail).bind_all(email, lower_case(email), now, row_id).run();
        }
        if (changes.color) update_text_column(connection, kUpdateColor, *changes.color, now, row_id);
        if (changes.role) {
          const std::string_view role = trim_white_space(*changes.role);
          // Demoting the last active owner/admin would leave nobody who can manage staff.
          if (is_staff_role(role) && role != "owner_admin") {
            // Both guards judge the rows as they are now, so they come before replace_staff_role.
            // A change from receptionist to groomer goes through them as well.
            if (auto kept = keep_another_active_owner_admin(connection, row_id); !kept) return Unexpected(kept.error());
            if (auto kept = keep_sign_in_reachable(connection, row_id); !kept) return Unexpected(kept.error());
          }
          // An empty role skips the guards and is refused here, since validate_staff_input lets
          // the empty text through.
          if (auto replaced = replace_staff_role(connection, row_id, role); !replaced)
            return Unexpected(replaced.error());
        }
        return finish_staff_write(connection, row_id, "staff.updated", "Staff member updated");
      });
}

RepositoryResult<Staff> set_staff_active(const std::filesystem::path& database_path, std::string_view staff_public_id,
                                         bool active) {
  return write_record_in_transaction(
      database_path, "staff", staff_public_id,
      [&](database::Connection& connection, std::int64_t row_id) -> RepositoryResult<Staff> {
        // Activating cannot take away an active owner/admin, so only deactivation is guarded, and
        // the guards must see the status before the UPDATE changes it.
        if (!active) {
          if (auto kept = keep_another_active_owner_admin(connection, row_id); !kept) return Unexpected(kept.error());
          if (auto kept = keep_sign_in_reachable(connection, row_id); !kept) return Unexpected(kept.error());
        }
        connection.prepare(kSetStatus).bind_all(active ? "active" : "inactive", now_unix_ms(), row_id).run();
        return active ? finish_staff_write(connection, row_id, "staff.activated", "Staff member activated")
                      : finish_staff_write(connection, row_id, "staff.deactivated", "Staff member deactivated");
      });
}

RepositoryResult<Json> handle_create_staff(const RepositoryContext& context, const OperationArguments& arguments) {
  auto input = arguments.record<StaffWriteInput>(0);
  if (!input) return Unexpected(input.error());
  auto staff = create_staff(context.database_file, *input);
  if (!staff) return Unexpected(staff.error());
  return Json(*staff);
}

// The arguments are the public id, then the changes; a decoding error returns before update_staff
// is called.
RepositoryResult<Json> handle_update_staff(const RepositoryContext& context, const OperationArguments& arguments) {
  auto staff_id = arguments.text(0);
  if (!staff_id) return Unexpected(staff_id.error());
  auto changes = arguments.record<StaffUpdateInput>(1);
  if (!changes) return Unexpected(changes.error());
  auto staff = update_staff(context.database_file, *staff_id, *changes);
  if (!staff) return Unexpected(staff.error());
  return Json(*staff);
}

RepositoryResult<Json> handle_set_staff_active(const RepositoryContext& context, const OperationArguments& arguments) {
  auto staff_id = arguments.text(0);
  if (!staff_id) return Unexpected(staff_id.error());
  auto active = arguments.boolean(1);
  if (!active) return Unexpected(active.error());
  auto staff = set_staff_active(context.database_file, *staff_id, *active);
  if (!staff) return Unexpected(staff.error());
  return Json(*staff);
}

}  // namespace tolvane::repository
