/*
 * Answers with one EXISTS query whether a credentialed manager is left, and turns a "no" into an
 * error for the write that asked. The queries here run on the caller's connection, so inside a
 * write transaction they see that transaction's own uncommitted rows.
 */
#include "repository/staff/credentialed_manager.h"

#include <string>

#include "repository/core/settings_store.h"

namespace tolvane::repository {
namespace {

// ?1 is the leaving member's row id, or NULL when every member counts.
constexpr std::string_view kCredentialedManagerRemains =
    "SELECT EXISTS(SELECT 1 FROM staff s JOIN staff_credentials c ON c.staff_id=s.id "
    "WHERE s.status='active' AND s.id IS NOT ?1 AND (c.pin_hash IS NOT NULL OR c.password_hash IS NOT NULL) "
    "AND EXISTS(SELECT 1 FROM staff_roles sr JOIN roles r ON r.id=sr.role_id "
    "JOIN role_permissions rp ON rp.role_id=r.id JOIN permissions p ON p.id=rp.permission_id "
    "WHERE sr.staff_id=s.id AND r.is_active=1 AND p.code='staff.manage'))";

}  // namespace

// A missing id binds NULL, and `s.id IS NOT NULL` holds for each row, so nobody is left out. With
// `<>` the comparison would yield NULL and no member would match.
bool credentialed_manager_remains(database::Connection& connection, std::optional<std::int64_t> leaving_row_id) {
  auto query = connection.prepare(kCredentialedManagerRemains);
  query.bind_all(leaving_row_id);
  return query.step() && query.column_int64(0) != 0;
}

RepositoryResult<void> check_sign_in_can_be_required(database::Connection& connection) {
  if (credentialed_manager_remains(connection)) return {};
  return Unexpected(RepositoryError::validation(std::string(kRequireLoginNeedsCredentialSentence)));
}

RepositoryResult<void> keep_sign_in_reachable(database::Connection& connection, std::int64_t leaving_row_id) {
  const auto login_enabled = read_login_enabled(connection);
  // An empty optional, read without error, counts as not required.
  const bool sign_in_required = !login_enabled || login_enabled->value_or(false);
  if (!sign_in_required || credentialed_manager_remains(connection, leaving_row_id)) return {};
  return Unexpected(RepositoryError::conflict(std::string(kKeepCredentialedManagerSentence)));
}

}  // namespace tolvane::repository
