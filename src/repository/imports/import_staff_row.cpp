/*
 * Writes one CSV row as a staff member and links the role. Name, e-mail and phone are checked
 * before the first insert, so a row refused by these checks has written nothing. The role link
 * needs the id of the staff row just inserted, and the e-mail is noted last for the rows that
 * follow.
 */
#include <array>
#include <string>
#include <utility>

#include "repository/clients/phones.h"
#include "repository/core/unique_refusals.h"
#include "repository/core/validators.h"
#include "repository/imports/import_row_writers.h"
#include "repository/imports/import_values.h"
#include "util/clock.h"
#include "util/unicode_text.h"

namespace tolvane::repository {
namespace {

constexpr std::string_view kInsertStaff =
    "INSERT INTO staff(first_name,last_name,display_name,phone,normalized_phone,email,normalized_email,created_at,"
    "updated_at) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?8)";

// The role code of a role word from another program; anything unknown is a groomer.
std::string_view staff_role_code(std::string_view text) {
  // The words must be in lower case, since import_alias lowers only the cell's text: "Front Desk"
  // becomes "front desk" and gives "receptionist". A missing role arrives as "" and falls to
  // "groomer".
  static constexpr std::array<ImportAlias, 7> kRoles = {{
      {"owner", "owner_admin"},
      {"admin", "owner_admin"},
      {"owner/admin", "owner_admin"},
      {"owner_admin", "owner_admin"},
      {"reception", "receptionist"},
      {"front desk", "receptionist"},
      {"receptionist", "receptionist"},
  }};
  return import_alias(kRoles, text).value_or("groomer");
}

// The shop keeps one staff member per e-mail. Asked before the insert, as the
// shop itself would refuse it only for a row of the same batch of a dry run.
bool staff_email_taken(database::Connection& connection, std::string_view normalized_email) {
  auto taken = connection.prepare("SELECT EXISTS(SELECT 1 FROM staff WHERE normalized_email=?1)");
  taken.bind_all(normalized_email);
  return taken.step() && taken.column_int64(0) != 0;
}

}  // namespace

RepositoryResult<void> import_staff_row(database::Connection& connection, const ImportRow& row,
                                        ImportEarlierRows& earlier, ImportRowWarnings& /*warnings*/) {
  const auto cell = [&](std::string_view field) { return import_row_value(row, field).value_or(""); };
  const auto first_name = import_row_value(row, "staff.first_name");
  if (!first_name) return Unexpected(RepositoryError::validation("Staff first name is required."));
  const std::string_view display_name = import_row_value(row, "staff.display_name").value_or(*first_name);
  const std::string_view email = cell("staff.email");
  const std::string_view phone = cell("staff.phone");
  if (auto valid = validate_email(email); !valid) return valid;
  // The lowered form is what is compared and stored as normalized_email; the e-mail as written is
  // stored beside it.
  const std::string normalized_email = lower_case(email);
  // An empty e-mail is never compared, so many staff members may have none.
  if (!normalized_email.empty() &&
      (staff_email_taken(connection, normalized_email) || earlier.has_staff_email(normalized_email)))
    return Unexpected(RepositoryError::conflict(std::string(kStaffEmailTakenSentence)));
  // Asked before validate_phone so that a number a spreadsheet has shortened is refused with the
  // sentence that explains it.
  if (auto readable = check_import_phone(phone); !readable) return readable;
  if (auto valid = validate_phone(phone, PhoneRequirement::optional); !valid) return valid;
  connection.prepare(kInsertStaff)
      .bind_all(*first_name, cell("staff.last_name"), display_name, phone, phone_digits(phone), email, normalized_email,
                now_unix_ms())
      .run();
  // last_insert_rowid() is read before this insert runs and so is still the staff row's id;
  // another insert placed between the two would link the role to the wrong row.
  connection.prepare("INSERT INTO staff_roles(staff_id,role_id) SELECT ?1,id FROM roles WHERE code=?2")
      .bind_all(connection.last_insert_rowid(), staff_role_code(cell("staff.role")))
      .run();
  // Reached only by a row that was written, so a refused row does not block a later one with the
  // same e-mail. An empty one may be noted too, as the check above never asks for it.
  earlier.note_staff_email(normalized_email);
  return {};
}

}  // namespace tolvane::repository
