#pragma once
// What the remote-support commands do besides the probe and the one-time
// support session: point the client at the support server, turn unattended
// access on and off, and read its password.
//
//   auto password = enable_unattended_access(database_file, *service.secret_store);
//   if (!password) return remote_support_error_to_message(password.error());
//
// Each runs the client on the calling thread (up to kRemoteSupportClientDeadline
// a run). Steps already done stay done when a later one fails. No password is
// logged; none is stored but the unattended one, in the secret store.

#include <filesystem>
#include <string>

#include "service/remote_support_error.h"
#include "service/remote_support_server_settings.h"
#include "service/secret_store.h"

namespace tolvane::service {

// The stored settings, trimmed, for the client or the installer. Database;
// NotConfigured; InvalidServerSetting for a stored value that is not a plain
// server or key (one stored before such values were refused).
[[nodiscard]] RemoteSupportResult<ServerConfig> configured_server_settings(const std::filesystem::path& database_file);

// Runs the client with `--config` built from the stored settings, trimmed.
// NotConfigured; InvalidServerSetting for a stored value that is not a plain
// server or key; NotInstalled; Command; Database.
[[nodiscard]] RemoteSupportResult<void> apply_remote_support_server_config(const std::filesystem::path& database_file);

// Stores the settings as sent, trimmed, once each is a plain server or key
// (InvalidServerSetting names the first that is not; nothing is stored then),
// and applies them. A failure to apply is logged and not answered: the
// settings stay, and the probe afterwards shows the state. Database.
[[nodiscard]] RemoteSupportResult<void> save_remote_support_server(const std::filesystem::path& database_file,
                                                                   const ServerConfig& sent);

// Gives the client a new 24-character password, stores it in the secret
// store and marks unattended access on; answers the password. A support
// session's code is withdrawn with it. NotInstalled; Command;
// CredentialStore; Database.
[[nodiscard]] RemoteSupportResult<std::string> enable_unattended_access(const std::filesystem::path& database_file,
                                                                        const SecretStore& secret_store);

// Clears the client's password (when the client is there; its answer is not
// looked at), deletes the stored one and marks unattended access off. A
// support session's code is withdrawn with it once the client took the
// empty password. CredentialStore; Database.
[[nodiscard]] RemoteSupportResult<void> disable_unattended_access(const std::filesystem::path& database_file,
                                                                  const SecretStore& secret_store);

// The stored unattended password (or the environment's); NotConfigured without one.
[[nodiscard]] RemoteSupportResult<std::string> reveal_unattended_password(const SecretStore& secret_store);

}  // namespace tolvane::service
