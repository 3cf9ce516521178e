#pragma once
// A one-time support session: the client's access password is replaced by a
// 10-character code for as long as the session lasts, and put back to what
// the stored state says when it ends: the unattended password while
// unattended access is on, else no password (access off).
//
//   auto session = begin_remote_support_session(database_file);
//   ... support connects with the device ID and the code ...
//   auto ended = end_remote_support_session(database_file, *service.secret_store);
//
// While a code may be the client's password, a marker file stands beside the
// shop database. It is written before the client is given the code and
// removed only once the client has taken the stored state's password back,
// so a session that a crash cut short is still found, and ended, at the next
// start. The code itself is stored nowhere and logged nowhere.

#include <filesystem>
#include <string>

#include "service/remote_support_error.h"
#include "service/secret_store.h"
#include "util/json.h"

namespace tolvane::service {

struct RemoteSupportSession {
  std::string device_id;
  std::string one_time_password;
};

// Records the session, gives the client a new 10-character password and
// answers it with the device ID the client reports. NotInstalled; Database;
// NotConfigured; SessionRecord; Command (also "no device ID was reported").
// Once recorded, a failed step leaves the session open: it ends as any other.
[[nodiscard]] RemoteSupportResult<RemoteSupportSession> begin_remote_support_session(
    const std::filesystem::path& database_file);

// Whether a session's code may be the client's password now.
[[nodiscard]] bool remote_support_session_open(const std::filesystem::path& database_file);

// Gives the client the stored state's password back and forgets the session;
// nothing to do, and no client run, when none is open. The session stays open
// when a step fails: NotInstalled; Database; Command; SessionRecord.
[[nodiscard]] RemoteSupportResult<void> end_remote_support_session(const std::filesystem::path& database_file,
                                                                   const SecretStore& secret_store);

// Forgets the session once the client has been given a password that the
// stored state now names (unattended access turned on or off): its code no
// longer opens anything. A marker that cannot be removed stays, which only
// means the stored state's password is given again when the session ends.
void forget_remote_support_session(const std::filesystem::path& database_file);

// {"deviceId": …, "oneTimePassword": …}
[[nodiscard]] Json remote_support_session_json(const RemoteSupportSession& session);

}  // namespace tolvane::service
