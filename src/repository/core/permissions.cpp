/*
 * Answers what a staff member may do, and whether they are still active, with one query per call.
 * Each public function takes a kept connection, hands back the error if that fails, and runs its
 * query inside returning_sqlite_errors. The two yes/no questions go through ask, while the list of
 * codes runs kHeldPermissions itself. The permission check wraps that same select, so the check
 * and the list follow one rule.
 */
#include "repository/core/permissions.h"

#include <fmt/format.h>

#include "database/connection.h"

namespace tolvane::repository {
namespace {

// The codes an active member holds through their active roles, each once.
constexpr std::string_view kHeldPermissions =
    "SELECT p.code FROM staff s "
    "JOIN staff_roles sr ON sr.staff_id = s.id "
    "JOIN roles r ON r.id = sr.role_id "
    "JOIN role_permissions rp ON rp.role_id = r.id "
    "JOIN permissions p ON p.id = rp.permission_id "
    "WHERE s.public_id = ?1 AND s.status = 'active' AND r.is_active = 1 "
    "GROUP BY p.id ORDER BY p.id";

// Formatted once, on the first call. The inner select keeps its ?1 for the staff id when nested,
// which is why the code compared outside it is ?2.
const std::string& has_permission_sql() {
  static const std::string sql = fmt::format("SELECT EXISTS (SELECT 1 FROM ({}) WHERE code = ?2)", kHeldPermissions);
  return sql;
}

// Joins no roles, so an active member without any role passes here and still holds no permission.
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
    // SELECT EXISTS yields one row holding 0 or 1, so the column decides the answer, not the
    // presence of a row.
    return query.step() && query.column_int64(0) == 1;
  });
}

}  // namespace

database::DatabaseResult<bool> staff_has_permission(const std::filesystem::path& database_file,
                                                    std::string_view staff_public_id,
                                                    std::string_view permission_code) {
  // The values bind by position: staff id to ?1, code to ?2. Both are string views, so the
  // compiler would accept them swapped.
  return ask(database_file, has_permission_sql(), staff_public_id, permission_code);
}

database::DatabaseResult<std::vector<std::string>> staff_permissions(const std::filesystem::path& database_file,
                                                                     std::string_view staff_public_id) {
  auto opened = database::open_kept_connection(database_file);
  if (!opened) return Unexpected(opened.error());
  return database::returning_sqlite_errors([&]() -> database::DatabaseResult<std::vector<std::string>> {
    auto query = opened->prepare(kHeldPermissions);
    query.bind_all(staff_public_id);
    std::vector<std::string> codes;
    while (query.step()) codes.push_back(query.column_text(0));
    return codes;
  });
}

database::DatabaseResult<bool> staff_member_active(const std::filesystem::path& database_file,
                                                   std::string_view staff_public_id) {
  return ask(database_file, kMemberActive, staff_public_id);
}

}  // namespace tolvane::repository
