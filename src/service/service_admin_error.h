#pragma once
// ServiceAdminError: why a Service Admin request was refused or failed. Each
// kind has a technical text for the log and one sentence for the technician.
//
//   auto verified = verify_service_admin_password(database_file, password);
//   if (!verified) return service_admin_error_to_message(verified.error());
//
// service_admin_error_to_message logs the refusal at info level (target
// `tolvane_lib::commands::service`, "service admin request refused: {}"),
// except a wrong password, which is answered without a log line.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "database/database_error.h"
#include "util/expected.h"
#include "util/variant_access.h"

namespace tolvane::service {

class ServiceAdminError : public util::VariantAccess<ServiceAdminError> {
 public:
  struct NotProvisioned {};
  struct AlreadyProvisioned {};
  // The policy sentence the password failed.
  struct PasswordRejected {
    std::string sentence;
  };
  struct IncorrectPassword {};
  struct Locked {
    std::int64_t minutes = 0;
  };
  struct AuthorizationRequired {};
  struct Database {
    database::DatabaseError error;
  };
  // A stored hash that cannot be read, or a failure of the hashing routine.
  struct Credential {
    std::string text;
  };
  // Setting up Service Admin while staff sign-in is on, without a signed-in
  // owner or administrator.
  struct OwnerSignInRequired {};

  using Variant = std::variant<NotProvisioned, AlreadyProvisioned, PasswordRejected, IncorrectPassword, Locked,
                               AuthorizationRequired, Database, Credential, OwnerSignInRequired>;

  // Implicit on purpose: return Unexpected(ServiceAdminError(ServiceAdminError::Locked{16}));
  ServiceAdminError(Variant variant) : variant_(std::move(variant)) {}
  ServiceAdminError(const database::DatabaseError& error) : variant_(Database{error}) {}

  [[nodiscard]] const Variant& variant() const noexcept { return variant_; }

  [[nodiscard]] std::string technical_text() const;
  [[nodiscard]] std::string user_sentence() const;

 private:
  Variant variant_;
};

template <typename T>
using ServiceAdminResult = Expected<T, ServiceAdminError>;

// Logs the refusal (not a wrong password) and returns the user sentence.
[[nodiscard]] std::string service_admin_error_to_message(const ServiceAdminError& error);

}  // namespace tolvane::service
