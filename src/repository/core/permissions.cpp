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

}  // namespace

database::DatabaseResult<bool> staff_has_permission(const std::filesystem::path& database_file,
                                                    std::string_view staff_public_id,
                                                    std::string_view permission_code) {
  auto opened = database::open_kept_connection(database_file);
  if (!opened) return Unexpected(opened.error());
  return database::returning_sqlite_errors([&]() -> database::DatabaseResult<bool> {
    auto query = opened->prepare(kHasPermission);
    query.bind_all(staff_public_id, permission_code);
    return query.step() && query.column_int64(0) == 1;
  });
}

}  // namespace tolvane::repository
