#pragma once
// The remote-support probe: what state the client is in now, stored when it
// changed, and the status every remote-support command answers with.
//
//   auto status = refresh_remote_support_status(database_file, *service.secret_store);
//   if (!status) return remote_support_error_to_message(status.error());
//   return remote_support_status_json(*status);
//   // {"state":"ready","detail":"Remote Support is ready.","deviceId":"123456789",
//   //  "serverConfigured":true,"idServer":"support.example.com","relayServer":"",
//   //  "serverKeyPresent":true,"unattendedEnabled":false,"unattendedPasswordSet":false,
//   //  "clientPath":"/usr/bin/rustdesk"}
//
// The probe runs the client on the calling thread and may hold it for up to
// kRemoteSupportClientDeadline. The server key and the unattended password
// never appear in a status.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "service/remote_support_client.h"
#include "service/remote_support_error.h"
#include "service/secret_store.h"
#include "util/json.h"

namespace tolvane::service {

enum class RemoteSupportState {
  ready,            // the client was found and reported a device ID
  not_configured,   // the ID server or the server key is blank
  not_installed,    // the client executable was not found
  service_stopped,  // the client was found but reported no device ID
  unsupported,      // automatic setup is not available on this operating system
};

// "ready", "not_configured", "not_installed", "service_stopped", "unsupported".
[[nodiscard]] std::string_view remote_support_state_text(RemoteSupportState state);
// The stored text read as a state; any other text ('unknown' included) is not_installed.
[[nodiscard]] RemoteSupportState stored_remote_support_state(std::string_view stored);

struct RemoteSupportStatus {
  RemoteSupportState state = RemoteSupportState::not_installed;
  std::string detail;
  std::string device_id;  // found now, or the stored one
  bool server_configured = false;
  std::string id_server;
  std::string relay_server;
  bool server_key_present = false;
  bool unattended_enabled = false;
  bool unattended_password_set = false;              // the stored flag, and the store holds the password
  // A one-time support session's code may be the client's password now, in
  // place of the unattended password (which works again once it ends).
  bool support_session_open = false;
  std::optional<std::string> unattended_rotated_at;  // RFC 3339
  std::optional<std::string> client_path;
};

// Reads the settings and the row, locates and asks the client, stores the
// state and the device ID when either changed, and answers the status. A
// failing client run is no failure of the probe: it is the state
// service_stopped with the run's sentence. Failures are Database. Tests give
// a shorter `client_deadline` to see a hung client without waiting 20 s.
[[nodiscard]] RemoteSupportResult<RemoteSupportStatus> refresh_remote_support_status(
    const std::filesystem::path& database_file, const SecretStore& secret_store,
    std::chrono::milliseconds client_deadline = kRemoteSupportClientDeadline);

// What is shown instead when the probe failed: not_installed with the
// failure's sentence (not logged), everything else empty or false.
[[nodiscard]] RemoteSupportStatus remote_support_status_after_failure(const RemoteSupportError& error);

// The keys in the order of the record; absent optional keys are left out.
[[nodiscard]] Json remote_support_status_json(const RemoteSupportStatus& status);

}  // namespace tolvane::service
