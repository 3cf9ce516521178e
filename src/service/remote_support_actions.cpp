/*
 * Carries out changes that span the support client, the secret store and the shop database, which
 * share no transaction. The order of steps in each function therefore decides what remains when
 * one fails. Server settings are stored first and then read back to configure the client, while
 * the unattended password goes to the client before the store and the database. Most failures are
 * turned into a RemoteSupportError and end the function at that step.
 */
#include "service/remote_support_actions.h"

#include "runtime/logging.h"
#include "service/remote_support_client.h"
#include "service/remote_support_session.h"
#include "service/remote_support_store.h"
#include "service/support_password.h"
#include "util/clock.h"

namespace tolvane::service {
namespace {

constexpr SecretKind kUnattended = SecretKind::unattended_remote_support_password;

}  // namespace

RemoteSupportResult<ServerConfig> configured_server_settings(const std::filesystem::path& database_file) {
  auto stored = read_remote_support_config(database_file);
  if (!stored) return Unexpected(RemoteSupportError(stored.error()));
  if (!remote_support_server_configured(*stored))
    return Unexpected(RemoteSupportError(RemoteSupportError::NotConfigured{}));
  // Trimmed before the check, so the values validated are exactly those handed to the client.
  ServerConfig config = trimmed_server_config(*stored);
  if (auto valid = validate_server_config(config); !valid) return Unexpected(std::move(valid).error());
  return config;
}

RemoteSupportResult<void> apply_remote_support_server_config(const std::filesystem::path& database_file) {
  auto config = configured_server_settings(database_file);
  if (!config) return Unexpected(std::move(config).error());
  // Looked up after the settings, so missing or invalid settings are reported even where no client
  // is installed.
  auto client = installed_remote_support_client();
  if (!client) return Unexpected(std::move(client).error());
  if (auto ran = run_remote_support_client(*client, client_config_args(*config)); !ran)
    return Unexpected(std::move(ran).error());
  return {};
}

RemoteSupportResult<void> save_remote_support_server(const std::filesystem::path& database_file,
                                                     const ServerConfig& sent) {
  const ServerConfig config = trimmed_server_config(sent);
  if (auto valid = validate_server_config(config); !valid) return valid;
  // Has to precede the apply step, which takes its settings from the database and not from
  // `config`.
  if (auto saved = save_remote_support_config(database_file, config, now_unix_ms()); !saved)
    return Unexpected(RemoteSupportError(saved.error()));
  // With no client installed, for example, the settings are saved, the reason is logged and the
  // caller still gets success.
  if (auto applied = apply_remote_support_server_config(database_file); !applied)
    runtime::log_for("tolvane_lib::commands::service")
        ->info("remote support configuration could not be applied yet: {}", applied.error().technical_text());
  return {};
}

RemoteSupportResult<std::string> enable_unattended_access(const std::filesystem::path& database_file,
                                                          const SecretStore& secret_store) {
  // Checked before a password is generated, so without a client nothing has changed yet.
  auto client = installed_remote_support_client();
  if (!client) return Unexpected(std::move(client).error());
  std::string password = generate_support_password(kUnattendedPasswordLength);
  if (auto ran = run_remote_support_client(*client, client_password_args(password)); !ran)
    return Unexpected(std::move(ran).error());
  // The client already holds the new password here. If storing it fails, the caller gets the error
  // and not the password, and the database mark is left as it was.
  if (auto stored = secret_store.set(kUnattended, password); !stored)
    return Unexpected(RemoteSupportError(stored.error()));
  if (auto recorded = record_unattended_access(database_file, true, now_unix_ms()); !recorded)
    return Unexpected(RemoteSupportError(recorded.error()));
  // Only now does the stored state name the password the client holds; a
  // session ended after a failure above gives it the stored one instead.
  forget_remote_support_session(database_file);
  return password;
}

RemoteSupportResult<void> disable_unattended_access(const std::filesystem::path& database_file,
                                                    const SecretStore& secret_store) {
  // Access goes off at the client first, whatever the store and the database say afterwards.
  bool cleared = false;
  // Stays false both when no client is found and when its run fails; neither stops the steps
  // below.
  if (auto client = locate_remote_support_client())
    cleared = run_remote_support_client(*client, client_password_args("")).has_value();
  // A failed delete returns before the database is marked, so access is still recorded as it was
  // although the client may already have been cleared.
  if (auto removed = secret_store.remove(kUnattended); !removed) return Unexpected(RemoteSupportError(removed.error()));
  if (auto recorded = record_unattended_access(database_file, false, now_unix_ms()); !recorded)
    return Unexpected(RemoteSupportError(recorded.error()));
  // Without a successful clearing the client may still accept the session's code, so the session
  // is not forgotten.
  if (cleared) forget_remote_support_session(database_file);
  return {};
}

// Asks only the secret store, not the client or the mark in the database, so an answer does not
// prove that unattended access is on.
RemoteSupportResult<std::string> reveal_unattended_password(const SecretStore& secret_store) {
  auto password = secret_store.get(kUnattended);
  if (!password) return Unexpected(RemoteSupportError(RemoteSupportError::NotConfigured{}));
  return std::move(*password);
}

}  // namespace tolvane::service
