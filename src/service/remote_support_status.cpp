/*
 * Combines the stored settings, the stored row and at most one run of the client into a single
 * status, and writes the finding back when it differs from the row. Settings and row are read
 * first, then ask_client settles state, detail and device ID in a Finding, which is compared with
 * the row, stored if needed and finally moved into the status. Both text functions search one
 * table, so a state written to the row reads back as the same state. The JSON is built from the
 * finished status alone, with no further lookup.
 */
#include "service/remote_support_status.h"

#include <array>
#include <utility>

#include "service/remote_support_session.h"
#include "service/remote_support_store.h"
#include "util/clock.h"
#include "util/rfc3339.h"
#include "util/text.h"
#include "util/white_space.h"

namespace tolvane::service {
namespace {

// Read in both directions, by state and by text. A state added to the enum needs a row here:
// without one it is written as "not_installed" and comes back as that state.
constexpr std::array<std::pair<RemoteSupportState, std::string_view>, 5> kStateTexts = {{
    {RemoteSupportState::ready, "ready"},
    {RemoteSupportState::not_configured, "not_configured"},
    {RemoteSupportState::not_installed, "not_installed"},
    {RemoteSupportState::service_stopped, "service_stopped"},
    {RemoteSupportState::unsupported, "unsupported"},
}};

// The device ID is the client's own answer in the state ready and the stored one in the other
// states ask_client returns.
struct Finding {
  RemoteSupportState state;
  std::string detail;
  std::string device_id;
};

// What the client says now; the stored device ID stays while it is missing or silent.
Finding ask_client(const ServerConfig& config, const std::optional<std::filesystem::path>& client,
                   const std::string& stored_device_id, std::chrono::milliseconds deadline) {
  // The order of the checks decides the answer: with a blank server and a missing client the state
  // is not_configured, and the client is not run in either case.
  if (!remote_support_server_configured(config))
    return {RemoteSupportState::not_configured, RemoteSupportError(RemoteSupportError::NotConfigured{}).user_sentence(),
            stored_device_id};
  if (!client)
    return {RemoteSupportState::not_installed, "The Remote Support component is not installed on this computer.",
            stored_device_id};
  // A failed run and a run whose output holds no device ID both become service_stopped; the detail
  // sentence tells them apart.
  auto output = run_remote_support_client(*client, client_get_id_args(), deadline);
  if (!output) return {RemoteSupportState::service_stopped, output.error().user_sentence(), stored_device_id};
  auto device_id = parse_device_id(*output);
  if (!device_id)
    return {RemoteSupportState::service_stopped,
            "Remote Support is installed but has not registered with the support server yet.", stored_device_id};
  return {RemoteSupportState::ready, "Remote Support is ready.", std::move(*device_id)};
}

}  // namespace

std::string_view remote_support_state_text(RemoteSupportState state) {
  for (const auto& [known, text] : kStateTexts)
    if (known == state) return text;
  return "not_installed";
}

RemoteSupportState stored_remote_support_state(std::string_view stored) {
  for (const auto& [state, text] : kStateTexts)
    if (text == stored) return state;
  return RemoteSupportState::not_installed;
}

RemoteSupportResult<RemoteSupportStatus> refresh_remote_support_status(const std::filesystem::path& database_file,
                                                                       const SecretStore& secret_store,
                                                                       std::chrono::milliseconds client_deadline) {
  auto config = read_remote_support_config(database_file);
  if (!config) return Unexpected(RemoteSupportError(config.error()));
  const auto client = locate_remote_support_client();
  auto record = read_remote_support_record(database_file);
  if (!record) return Unexpected(RemoteSupportError(record.error()));

  // Example: the row says "ready" with ID 123456789 and the client now times out. The finding is
  // service_stopped with the same ID, so the state differs and is stored; the next probe with that
  // result writes nothing and leaves last_checked_at as it was.
  Finding found = ask_client(*config, client, record->device_id, client_deadline);
  // A changed detail sentence alone is not worth a write.
  if (found.device_id != record->device_id || found.state != stored_remote_support_state(record->last_status)) {
    // The strings of `found` are still needed here, so they may be moved into the status only
    // after this call.
    auto stored = record_remote_support_state(database_file, remote_support_state_text(found.state), found.detail,
                                              found.device_id, now_unix_ms());
    if (!stored) return Unexpected(RemoteSupportError(stored.error()));
  }

  RemoteSupportStatus status;
  status.state = found.state;
  status.detail = std::move(found.detail);
  status.device_id = std::move(found.device_id);
  // Has to come before the next two lines, which move the server names out of the config this
  // check looks at.
  status.server_configured = remote_support_server_configured(*config);
  status.id_server = std::move(config->id_server);
  status.relay_server = std::move(config->relay_server);
  status.server_key_present = !trim_white_space(config->server_key).empty();
  status.unattended_enabled = record->unattended_enabled;
  // The row's flag is tested first, so the secret store is not asked when no password was
  // recorded.
  status.unattended_password_set =
      record->unattended_password_set && secret_store.has(SecretKind::unattended_remote_support_password);
  status.support_session_open = remote_support_session_open(database_file);
  // An instant that cannot be written is left out.
  status.unattended_rotated_at = format_rfc3339_ms_or_none(record->unattended_rotated_at);
  if (client) status.client_path = path_text(*client);
  return status;
}

// Built from the error alone, without reading the row: the empty device ID does not mean that none
// is stored.
RemoteSupportStatus remote_support_status_after_failure(const RemoteSupportError& error) {
  RemoteSupportStatus status;
  status.state = RemoteSupportState::not_installed;
  status.detail = error.user_sentence();
  return status;
}

Json remote_support_status_json(const RemoteSupportStatus& status) {
  Json json = Json::object();
  json["state"] = remote_support_state_text(status.state);
  json["detail"] = status.detail;
  json["deviceId"] = status.device_id;
  json["serverConfigured"] = status.server_configured;
  json["idServer"] = status.id_server;
  json["relayServer"] = status.relay_server;
  json["serverKeyPresent"] = status.server_key_present;
  json["unattendedEnabled"] = status.unattended_enabled;
  json["unattendedPasswordSet"] = status.unattended_password_set;
  json["supportSessionOpen"] = status.support_session_open;
  if (status.unattended_rotated_at) json["unattendedRotatedAt"] = *status.unattended_rotated_at;
  if (status.client_path) json["clientPath"] = *status.client_path;
  return json;
}

}  // namespace tolvane::service
