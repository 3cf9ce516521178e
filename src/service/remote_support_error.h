#pragma once
// RemoteSupportError: why a remote-support request failed. Each kind has a
// technical text for the log and one sentence for the user.
//
//   auto applied = apply_remote_support_server_config(database_file);
//   if (!applied) return remote_support_error_to_message(applied.error());
//
// remote_support_error_to_message logs every failure at info level (target
// `tolvane_lib::commands::service`, "remote support request failed: {}").
// No kind carries a password: a client run's detail is its standard error or
// a fixed text, never its command line.

#include <string>
#include <utility>
#include <variant>

#include "database/database_error.h"
#include "service/secret_store.h"
#include "util/expected.h"
#include "util/variant_access.h"

namespace tolvane::service {

// The three server settings, for a refused value.
enum class ServerSetting { id_server, relay_server, server_key };

class RemoteSupportError : public util::VariantAccess<RemoteSupportError> {
 public:
  struct NotInstalled {};
  struct NotConfigured {};
  // A client or installer run failed; the detail is shown to the user.
  struct Command {
    std::string detail;
  };
  struct Unsupported {};
  struct CredentialStore {
    SecretStoreError error;
  };
  struct Database {
    database::DatabaseError error;
  };
  // A server setting that is not a host name or address (with an optional
  // port), or a server key that is not base64 text. Refused before it is
  // stored, and before a stored one reaches the client or the installer.
  struct InvalidServerSetting {
    ServerSetting setting;
  };
  // The file that marks a support session open could not be written or
  // removed; the detail is the system's text.
  struct SessionRecord {
    std::string detail;
  };

  using Variant = std::variant<NotInstalled, NotConfigured, Command, Unsupported, CredentialStore, Database,
                               InvalidServerSetting, SessionRecord>;

  // Implicit on purpose: return Unexpected(RemoteSupportError(RemoteSupportError::NotInstalled{}));
  RemoteSupportError(Variant variant) : variant_(std::move(variant)) {}
  RemoteSupportError(const database::DatabaseError& error) : variant_(Database{error}) {}
  RemoteSupportError(const SecretStoreError& error) : variant_(CredentialStore{error}) {}
  static RemoteSupportError command(std::string detail) { return RemoteSupportError(Command{std::move(detail)}); }

  [[nodiscard]] const Variant& variant() const noexcept { return variant_; }

  [[nodiscard]] std::string technical_text() const;
  [[nodiscard]] std::string user_sentence() const;

 private:
  Variant variant_;
};

template <typename T>
using RemoteSupportResult = Expected<T, RemoteSupportError>;

// Logs the failure and returns the user sentence.
[[nodiscard]] std::string remote_support_error_to_message(const RemoteSupportError& error);

}  // namespace tolvane::service
