/*
 * Puts a RemoteSupportError into words twice: a technical text for the log and a sentence for the
 * user. Two visitors, each with one overload per kind, are applied to the error's variant through
 * std::visit, so a kind added to the variant does not compile until both can word it. The message
 * function at the end uses both, logging the first and returning the second.
 */
#include "service/remote_support_error.h"

#include <fmt/format.h>

#include "runtime/logging.h"

namespace tolvane::service {
namespace {

using Error = RemoteSupportError;

// Kinds that carry a detail or a nested error include it here, even where the user's sentence
// leaves it out, as for Database and SessionRecord.
struct TechnicalText {
  std::string operator()(const Error::NotInstalled&) const { return "the remote support component is not installed"; }
  std::string operator()(const Error::NotConfigured&) const {
    return "remote support has not been configured for this deployment";
  }
  std::string operator()(const Error::Command& e) const {
    return fmt::format("the remote support component did not respond: {}", e.detail);
  }
  std::string operator()(const Error::Unsupported&) const {
    return "this operating system is not supported for automatic setup";
  }
  std::string operator()(const Error::CredentialStore& e) const { return e.error.technical_text(); }
  std::string operator()(const Error::Database& e) const { return e.error.technical_text(); }
  std::string operator()(const Error::InvalidServerSetting& e) const {
    // There is no default case, so a compiler that checks switches over enums can point out a
    // setting added later without a text.
    switch (e.setting) {
      case ServerSetting::id_server:
        return "the ID server is not a host name or address with an optional port";
      case ServerSetting::relay_server:
        return "the relay server is not a host name or address with an optional port";
      case ServerSetting::server_key:
        return "the server key is not base64 text";
    }
    // Reached only with a value outside the three enumerators; without it the function would run
    // off its end, which is undefined.
    return "a server setting is not valid";
  }
  std::string operator()(const Error::SessionRecord& e) const {
    return fmt::format("the support session could not be recorded: {}", e.detail);
  }
};

// The detail of a Command reaches the user word for word, so whoever creates one must choose text
// fit to be shown.
struct UserSentence {
  std::string operator()(const Error::NotInstalled&) const {
    return "Remote Support is not installed on this computer yet. Service Admin can install it.";
  }
  std::string operator()(const Error::NotConfigured&) const {
    return "Remote Support has not been pointed at the Tolvane support server yet.";
  }
  std::string operator()(const Error::Command& e) const {
    return fmt::format("Remote Support could not complete that step: {}", e.detail);
  }
  std::string operator()(const Error::Unsupported&) const {
    return "Automatic Remote Support setup is not available for this operating system.";
  }
  // The sentence comes whole from the credential store's own wording; nothing about remote support
  // is added.
  std::string operator()(const Error::CredentialStore& e) const { return credential_store_user_message(e.error); }
  // The parameter is unnamed because the database's own text goes to the log only.
  std::string operator()(const Error::Database&) const {
    return "Tolvane could not record the Remote Support settings.";
  }
  std::string operator()(const Error::InvalidServerSetting& e) const {
    switch (e.setting) {
      case ServerSetting::id_server:
        return "Enter the ID server as a host name or IP address, with an optional :port.";
      case ServerSetting::relay_server:
        return "Enter the relay server as a host name or IP address, with an optional :port.";
      case ServerSetting::server_key:
        return "Enter the server key exactly as the support server shows it.";
    }
    return "Check the Remote Support server settings.";
  }
  // The system's text is left out here as well and can be found in the log.
  std::string operator()(const Error::SessionRecord&) const {
    return "Tolvane could not keep track of the support session in its data folder.";
  }
};

}  // namespace

std::string RemoteSupportError::technical_text() const { return std::visit(TechnicalText{}, variant_); }

std::string RemoteSupportError::user_sentence() const { return std::visit(UserSentence{}, variant_); }

std::string remote_support_error_to_message(const RemoteSupportError& error) {
  // The technical text is an argument of "{}" and not the format itself, so braces in a client's
  // error output are printed as they stand.
  runtime::log_for("tolvane_lib::commands::service")->info("remote support request failed: {}", error.technical_text());
  return error.user_sentence();
}

}  // namespace tolvane::service
