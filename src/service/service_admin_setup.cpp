/*
 * Sets the first Service Admin password and replaces a later one. Each route runs its checks in a
 * fixed order and returns the first refusal, so nothing is hashed or stored until all have passed.
 * Both then meet in set_password, whose PasswordChange argument tells the store which of the two
 * cases it is.
 */
#include "service/service_admin_setup.h"

#include <string>

#include "database/connection.h"
#include "database/sign_in_setting.h"
#include "service/service_admin_credential.h"
#include "service/service_admin_password.h"
#include "util/clock.h"

namespace tolvane::service {
namespace {

// EXISTS folds the joined rows into a single 0 or 1, however many roles the person holds. An
// unknown id, an inactive person or an inactive role gives 0.
constexpr std::string_view kIsActiveOwner =
    "SELECT EXISTS (SELECT 1 FROM staff s "
    "JOIN staff_roles sr ON sr.staff_id = s.id "
    "JOIN roles r ON r.id = sr.role_id "
    "WHERE s.public_id = ?1 AND r.code = 'owner_admin' AND s.status = 'active' AND r.is_active = 1)";

database::DatabaseResult<bool> is_active_owner(const std::filesystem::path& database_file,
                                               std::string_view staff_public_id) {
  auto connection = database::open_connection(database_file);
  if (!connection) return Unexpected(std::move(connection).error());
  // The query lives inside the lambda, so it is destroyed before the connection it was prepared
  // on.
  return database::returning_sqlite_errors([&]() -> database::DatabaseResult<bool> {
    auto query = connection->prepare(kIsActiveOwner);
    query.bind_all(staff_public_id);
    return query.step() && query.column_int64(0) == 1;
  });
}

// Hashes `password` and stores it as the new password.
ServiceAdminResult<void> set_password(const std::filesystem::path& database_file, std::string_view password,
                                      PasswordChange change) {
  auto hash = hash_service_admin_password(password);
  if (!hash) return Unexpected(std::move(hash).error());
  // The clock is read once the hash is ready, so the recorded time is that of the store and not of
  // the request's start.
  return store_service_admin_password_hash(database_file, *hash, now_unix_ms(), change);
}

}  // namespace

ServiceAdminResult<void> check_provisioning_access(const std::filesystem::path& database_file,
                                                   std::optional<std::string_view> signed_in_staff_id) {
  // With staff sign-in off the rule does not apply, and the staff id is not looked at.
  if (!database::sign_in_required(database_file)) return {};
  const ServiceAdminError refused(ServiceAdminError::OwnerSignInRequired{});
  if (!signed_in_staff_id) return Unexpected(refused);
  auto owner = is_active_owner(database_file, *signed_in_staff_id);
  // A failed lookup grants nothing, but it is reported as Database so that it is not mistaken for
  // a missing role.
  if (!owner) return Unexpected(ServiceAdminError(owner.error()));
  if (!*owner) return Unexpected(refused);
  return {};
}

ServiceAdminResult<void> provision_service_admin(const std::filesystem::path& database_file, std::string_view password,
                                                 std::optional<std::string_view> signed_in_staff_id) {
  if (auto allowed = check_provisioning_access(database_file, signed_in_staff_id); !allowed) return allowed;
  if (auto accepted = validate_service_admin_password(password); !accepted) return accepted;
  auto state = read_service_admin_credential_status(database_file);
  if (!state) return Unexpected(ServiceAdminError(state.error()));
  // This answers early and spares the hashing. Another request could still set a password after
  // this read, which is why the store is also told that this is the first one.
  if (state->provisioned) return Unexpected(ServiceAdminError(ServiceAdminError::AlreadyProvisioned{}));
  return set_password(database_file, password, PasswordChange::first);
}

ServiceAdminResult<void> rotate_service_admin_password(std::string_view current_password, std::string_view new_password,
                                                       const std::filesystem::path& database_file,
                                                       ServiceAdminSessionSlot& slot) {
  // The check also renews the session, so a rotation refused further down has still extended it.
  if (!service_admin_session_active(slot, now_unix_ms()))
    return Unexpected(ServiceAdminError(ServiceAdminError::AuthorizationRequired{}));
  // The new password is judged before the current one is verified, so a replacement that is too
  // short does not add to the failure count.
  if (auto accepted = validate_service_admin_password(new_password); !accepted) return accepted;
  if (auto verified = verify_service_admin_password(database_file, current_password); !verified) return verified;
  return set_password(database_file, new_password, PasswordChange::rotation);
}

}  // namespace tolvane::service
