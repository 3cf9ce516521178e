/*
 * Opens and closes a support session, during which the client holds a one-time password, with a
 * marker file beside the database as the record that one is open. Beginning writes the marker,
 * sets the password and then asks for the device ID; ending sets the password the stored state
 * calls for and only then removes the marker. A crash or failure in between therefore leaves the
 * marker behind, and ending can be tried again until it succeeds.
 */
#include "service/remote_support_session.h"

#include "backup/file_system.h"
#include "service/remote_support_client.h"
#include "service/remote_support_store.h"
#include "service/support_password.h"

namespace tolvane::service {
namespace {

constexpr std::string_view kMarkerName = ".tolvane-support-session";
constexpr std::string_view kMarkerText =
    "A one-time Remote Support code may be the support client's password. Tolvane gives the client its usual "
    "password back when the session ends, and at its next start while this file is here.\n";

std::filesystem::path marker_path(const std::filesystem::path& database_file) {
  // The path depends only on the database file's folder, so begin, end and forget must be given
  // the same database to mean the same session.
  return database_file.parent_path() / kMarkerName;
}

RemoteSupportError session_record_error(const std::error_code& error) {
  return RemoteSupportError(RemoteSupportError::SessionRecord{error.message()});
}

// The password the stored state gives the client: the unattended one while
// unattended access is on and the store (or the environment) holds it, else
// none. A session never leaves the client with an unknown password.
RemoteSupportResult<std::string> stored_state_password(const std::filesystem::path& database_file,
                                                       const SecretStore& secret_store) {
  // An unreadable record is an error and is not taken as unattended access being off, which would
  // make the caller switch access off without knowing the stored state.
  auto record = read_remote_support_record(database_file);
  if (!record) return Unexpected(RemoteSupportError(record.error()));
  // Empty text is a real instruction here: passed on as the client's password, it turns access
  // off. A password absent from the store ends the same way.
  if (!record->unattended_enabled) return std::string();
  return secret_store.get(SecretKind::unattended_remote_support_password).value_or(std::string());
}

}  // namespace

RemoteSupportResult<RemoteSupportSession> begin_remote_support_session(const std::filesystem::path& database_file) {
  // Everything that can be checked beforehand comes before the marker, so a failure up to there
  // leaves nothing to undo.
  auto client = installed_remote_support_client();
  if (!client) return Unexpected(std::move(client).error());
  auto config = read_remote_support_config(database_file);
  if (!config) return Unexpected(RemoteSupportError(config.error()));
  if (!remote_support_server_configured(*config))
    return Unexpected(RemoteSupportError(RemoteSupportError::NotConfigured{}));

  // Recorded before the client may hold the code, so that no way out of the
  // program leaves it in force unnoticed.
  if (const std::error_code error = backup::real_file_system().write_file_durably(marker_path(database_file), kMarkerText))
    return Unexpected(session_record_error(error));
  // From here on a failure returns with the marker in place. Even a run that failed or timed out
  // may have set the password, so it takes end_remote_support_session to put things right.
  std::string password = generate_support_password(kOneTimePasswordLength);
  if (auto ran = run_remote_support_client(*client, client_password_args(password)); !ran)
    return Unexpected(std::move(ran).error());
  // If no ID can be had, the new password is lost to the caller although the client already holds
  // it; the marker still records that.
  auto reported = run_remote_support_client(*client, client_get_id_args());
  if (!reported) return Unexpected(std::move(reported).error());
  auto device_id = parse_device_id(*reported);
  if (!device_id) return Unexpected(RemoteSupportError::command("no device ID was reported"));
  return RemoteSupportSession{std::move(*device_id), std::move(password)};
}

bool remote_support_session_open(const std::filesystem::path& database_file) {
  return backup::real_file_system().exists(marker_path(database_file));
}

RemoteSupportResult<void> end_remote_support_session(const std::filesystem::path& database_file,
                                                     const SecretStore& secret_store) {
  // Without a marker there is nothing to restore, so this succeeds even when no client is
  // installed, and a second call does nothing.
  if (!remote_support_session_open(database_file)) return {};
  auto client = installed_remote_support_client();
  if (!client) return Unexpected(std::move(client).error());
  auto password = stored_state_password(database_file, secret_store);
  if (!password) return Unexpected(std::move(password).error());
  // The marker must go last. Removed first, a crash before this run would leave the one-time
  // password in force with no record of it. If only the removal fails, the next call sets the
  // password again.
  if (auto ran = run_remote_support_client(*client, client_password_args(*password)); !ran)
    return Unexpected(std::move(ran).error());
  if (const std::error_code error = backup::real_file_system().remove_file(marker_path(database_file)))
    return Unexpected(session_record_error(error));
  return {};
}

// Drops the record without touching the client's password. A failed removal is ignored, and the
// session then still counts as open.
void forget_remote_support_session(const std::filesystem::path& database_file) {
  if (remote_support_session_open(database_file))
    (void)backup::real_file_system().remove_file(marker_path(database_file));
}

// The result holds the one-time password in plain text.
Json remote_support_session_json(const RemoteSupportSession& session) {
  Json json = Json::object();
  json["deviceId"] = session.device_id;
  json["oneTimePassword"] = session.one_time_password;
  return json;
}

}  // namespace tolvane::service
