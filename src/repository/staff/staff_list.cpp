/*
 * Reads the whole staff table with one ordered query and turns its rows into Staff records and
 * their JSON. Looking up a single member goes through the same full list and then picks by public
 * id, so the role, the appointment flag and the treatment of blanks cannot differ between list and
 * lookup. list_staff, load_staff and reload_staff work on the caller's connection and so see its
 * uncommitted writes, while find_staff and handle_list_staff open one from a path.
 */
#include "repository/staff/staff_list.h"

#include <algorithm>

#include "database/connection.h"
#include "repository/core/public_ids.h"
#include "repository/core/time.h"
#include "repository/core/validators.h"

namespace tolvane::repository {
namespace {

// The column order is fixed by list_staff, which reads columns 0 to 10 by position. The shown role
// is the best ranked one, but the appointment flag looks at all of the member's roles:
// receptionist plus groomer shows "receptionist" with the flag true, and no role at all shows
// "groomer" with the flag false.
constexpr std::string_view kSelectStaff =
    "SELECT s.public_id,s.first_name,s.last_name,s.display_name,"
    "coalesce((SELECT r.code FROM staff_roles sr JOIN roles r ON r.id=sr.role_id WHERE sr.staff_id=s.id "
    "ORDER BY CASE r.code WHEN 'owner_admin' THEN 0 WHEN 'receptionist' THEN 1 ELSE 2 END LIMIT 1),'groomer'),"
    "s.phone,s.email,s.color,s.status='active',"
    "EXISTS(SELECT 1 FROM staff_roles sr JOIN roles r ON r.id=sr.role_id WHERE sr.staff_id=s.id "
    "AND r.code IN ('groomer','owner_admin')),"
    "s.created_at FROM staff s ORDER BY s.status='active' DESC,s.display_name COLLATE NOCASE";

// Moves the member out and leaves a moved-from one in `staff`, so the callers use the list for
// nothing else afterwards.
std::optional<Staff> take_member(std::vector<Staff>& staff, std::string_view public_id) {
  const auto found =
      std::find_if(staff.begin(), staff.end(), [&](const Staff& member) { return member.id == public_id; });
  if (found == staff.end()) return std::nullopt;
  return std::move(*found);
}

}  // namespace

void to_json(Json& json, const Staff& staff) {
  json = Json::object();
  json["id"] = staff.id;
  json["firstName"] = staff.first_name;
  json["lastName"] = staff.last_name;
  json["displayName"] = staff.display_name;
  json["role"] = staff.role;
  // A missing phone or e-mail leaves its key out instead of writing null.
  if (staff.phone) json["phone"] = *staff.phone;
  if (staff.email) json["email"] = *staff.email;
  json["color"] = staff.color;
  json["active"] = staff.active;
  json["canTakeAppointments"] = staff.can_take_appointments;
  json["createdAt"] = staff.created_at;
}

RepositoryResult<std::vector<Staff>> list_staff(database::Connection& connection) {
  return returning_repository_errors([&]() -> RepositoryResult<std::vector<Staff>> {
    std::vector<Staff> staff;
    auto select = connection.prepare(kSelectStaff);
    while (select.step()) {
      // The column holds Unix milliseconds; a value that cannot be formatted fails the whole list,
      // not just its row.
      auto created_at = format_rfc3339_ms(select.column_int64(10));
      if (!created_at) return Unexpected(created_at.error());
      staff.push_back(Staff{
          .id = select.column_text(0),
          .first_name = select.column_text(1),
          .last_name = select.column_text(2),
          .display_name = select.column_text(3),
          .role = select.column_text(4),
          .phone = non_blank(select.column_text(5)),
          .email = non_blank(select.column_text(6)),
          .color = select.column_text(7),
          .active = select.column_int64(8) != 0,
          .can_take_appointments = select.column_int64(9) != 0,
          .created_at = std::move(*created_at),
      });
    }
    return staff;
  });
}

Json staff_list_json(const std::vector<Staff>& staff) {
  Json list = Json::array();
  for (const Staff& member : staff) list.push_back(Json(member));
  return list;
}

RepositoryResult<std::optional<Staff>> load_staff(database::Connection& connection, std::int64_t row_id) {
  auto public_id = public_id_for_record(connection, "staff", row_id);
  if (!public_id) {
    // Only a missing row becomes the empty answer; other errors are passed on.
    if (public_id.error().is<RepositoryError::NotFound>()) return std::optional<Staff>();
    return Unexpected(std::move(public_id).error());
  }
  auto staff = list_staff(connection);
  if (!staff) return Unexpected(std::move(staff).error());
  return take_member(*staff, *public_id);
}

RepositoryResult<std::optional<Staff>> find_staff(const std::filesystem::path& database_path,
                                                  std::string_view staff_public_id) {
  auto opened = database::open_kept_connection(database_path);
  if (!opened) return Unexpected(RepositoryError(opened.error()));
  auto staff = list_staff(*opened);
  if (!staff) return Unexpected(std::move(staff).error());
  return take_member(*staff, staff_public_id);
}

RepositoryResult<Staff> reload_staff(database::Connection& connection, std::int64_t row_id) {
  auto staff = load_staff(connection, row_id);
  if (!staff) return Unexpected(std::move(staff).error());
  if (!*staff) return Unexpected(RepositoryError::not_found("staff"));
  // The first * opens the result, the second the optional, both checked just above.
  return std::move(**staff);
}

RepositoryResult<Json> handle_list_staff(const RepositoryContext& context, const OperationArguments&) {
  auto opened = database::open_kept_connection(context.database_file);
  if (!opened) return Unexpected(RepositoryError(opened.error()));
  auto staff = list_staff(*opened);
  if (!staff) return Unexpected(std::move(staff).error());
  return staff_list_json(*staff);
}

}  // namespace tolvane::repository
