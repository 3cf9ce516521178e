/*
 * Puts a refused or failed Service Admin request into words. Two visitors each hold one overload
 * per kind of error: the first gives the technical text, the second the sentence for the
 * technician. service_admin_error_to_message joins them, sending the first to the log and handing
 * the second back to the caller.
 */
#include "service/service_admin_error.h"

#include <fmt/format.h>

#include "runtime/logging.h"

namespace tolvane::service {
namespace {

using AdminError = ServiceAdminError;

// Shared by the Database and Credential kinds, whose detail appears in the technical text only;
// the technician learns just that the request failed.
constexpr const char* kRequestFailed = "Tolvane could not complete that Service Admin request.";

// std::visit needs an overload for each alternative, so a kind added to the variant does not
// compile until both visitors handle it.
struct AdminTechnicalText {
  std::string operator()(const AdminError::NotProvisioned&) const {
    return "service admin is not set up on this installation";
  }
  std::string operator()(const AdminError::AlreadyProvisioned&) const {
    return "service admin is already set up on this installation";
  }
  // The sentence comes from the password policy and holds fixed text and the minimum length, so
  // logging it does not reveal the password that was tried.
  std::string operator()(const AdminError::PasswordRejected& e) const {
    return fmt::format("that password is not accepted: {}", e.sentence);
  }
  std::string operator()(const AdminError::IncorrectPassword&) const { return "incorrect service admin password"; }
  std::string operator()(const AdminError::Locked& e) const {
    return fmt::format("service admin is locked for {} more minute(s)", e.minutes);
  }
  std::string operator()(const AdminError::AuthorizationRequired&) const {
    return "service admin authorization is required";
  }
  std::string operator()(const AdminError::Database& e) const { return e.error.technical_text(); }
  std::string operator()(const AdminError::Credential& e) const { return fmt::format("credential error: {}", e.text); }
  std::string operator()(const AdminError::OwnerSignInRequired&) const {
    return "setting up service admin needs a signed-in owner or administrator while staff sign-in is on";
  }
};

struct AdminUserSentence {
  std::string operator()(const AdminError::NotProvisioned&) const {
    return "Service Admin has not been set up on this terminal yet.";
  }
  std::string operator()(const AdminError::AlreadyProvisioned&) const {
    return "Service Admin is already set up on this terminal. Use the current password to change it.";
  }
  std::string operator()(const AdminError::PasswordRejected& e) const { return e.sentence; }
  std::string operator()(const AdminError::IncorrectPassword&) const {
    return "That Service Admin password is not correct.";
  }
  // The minutes are already rounded when the error is made: Locked{16} reads "locked for 16 more
  // minute(s)".
  std::string operator()(const AdminError::Locked& e) const {
    return fmt::format("Too many incorrect attempts. Service Admin is locked for {} more minute(s).", e.minutes);
  }
  std::string operator()(const AdminError::AuthorizationRequired&) const {
    return "Sign in to Service Admin to use this control.";
  }
  std::string operator()(const AdminError::Database&) const { return kRequestFailed; }
  std::string operator()(const AdminError::Credential&) const { return kRequestFailed; }
  std::string operator()(const AdminError::OwnerSignInRequired&) const {
    return "Sign in as an owner or administrator to set up Service Admin on this terminal.";
  }
};

}  // namespace

std::string ServiceAdminError::technical_text() const { return std::visit(AdminTechnicalText{}, variant_); }

std::string ServiceAdminError::user_sentence() const { return std::visit(AdminUserSentence{}, variant_); }

std::string service_admin_error_to_message(const ServiceAdminError& error) {
  // Only the IncorrectPassword kind skips the log. A Locked answer is still logged with its
  // minutes, even when a wrong password led to it.
  if (!error.is<ServiceAdminError::IncorrectPassword>())
    runtime::log_for("tolvane_lib::commands::service")
        ->info("service admin request refused: {}", error.technical_text());
  return error.user_sentence();
}

}  // namespace tolvane::service
