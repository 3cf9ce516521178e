#include "repository/core/permissions.h"

#include "database/connection.h"

namespace tolvane::repository {
namespace {

constexpr std::string_view kHasPermission =
    "SELECT EXISTS (SELECT 1 FROM staff s "
    "JOIN staff_roles sr ON sr.staff_id = s.id "
    "JOIN roles r ON r.id = sr.role_id "
    "JOIN role_permissions rp ON rp.role_id = r.id "
    "JOIN permissions p ON p.id = rp.permission_id "
    "WHERE s.public_id = ?1 AND p.code = ?2 AND s.status = 'active' AND r.is_active = 1)";

constexpr std::string_view kMemberActive =
    "SELECT EXISTS (SELECT 1 FROM staff WHERE public_id = ?1 AND status = 'active')";

// `sql` with `values` bound, on a kept connection; its first column as a truth value.
template <typename... Values>
database::DatabaseResult<bool> ask(const std::filesystem::path& database_file, std::string_view sql,
                                   const Values&... values) {
  auto opened = database::open_kept_connection(database_file);
  if (!opened) return Unexpected(opened.error());
  return database::returning_sqlite_errors([&]() -> database::DatabaseResult<bool> {
    auto query = opened->prepare(sql);
    query.bind_all(values...);
    return query.step() && query.column_int64(0) == 1;
  });
}

}  // namespace

database::DatabaseResult<bool> staff_has_permission(const std::filesystem::path& database_file,
                                                    std::string_view staff_public_id,
                                                    std::string_view permission_code) {
  return ask(database_file, kHasPermission, staff_public_id, permission_code);
}

database::DatabaseResult<bool> staff_member_active(const std::filesystem::path& database_file,
                                                   std::string_view staff_public_id) {
  return ask(database_file, kMemberActive, staff_public_id);
}

}  // namespace tolvane::repository
