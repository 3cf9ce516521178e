#pragma once
// The remote-support commands: a Service Admin points the client at the
// support server, repairs that setting and manages unattended access; anyone
// at the shop starts a one-time support session from the Help page.
// Synchronous: they run on the event-loop thread and hold it while the client
// runs (up to 20 seconds a run). Every failure is one sentence, logged at info
// level; no password reaches the log.
//
//   invoke("remote_support_save_server",
//          {"config": {"idServer": "support.example.com", "relayServer": "", "serverKey": "…="}})
//   -> {"state":"ready","detail":"Remote Support is ready.","deviceId":"123456789",…}
//   invoke("remote_support_begin_session") -> {"deviceId":"123456789","oneTimePassword":"…"}
//   invoke("remote_support_end_session") -> null

#include "commands/router.h"

namespace tolvane::commands {

// Each of these needs an active Service Admin session.
// → the remote-support status.
CommandJob prepare_remote_support_status(const CommandArguments& arguments);
// {config: {idServer, relayServer, serverKey} or [idServer, relayServer, serverKey]} → the status.
CommandJob prepare_remote_support_save_server(const CommandArguments& arguments);
// → the status, after the stored settings were given to the client again.
CommandJob prepare_remote_support_repair(const CommandArguments& arguments);
// → the new unattended password.
CommandJob prepare_remote_support_enable_unattended(const CommandArguments& arguments);
// → the status.
CommandJob prepare_remote_support_disable_unattended(const CommandArguments& arguments);
// → the stored unattended password.
CommandJob prepare_remote_support_reveal_unattended(const CommandArguments& arguments);

// Open to everyone: → {deviceId, oneTimePassword}.
CommandJob prepare_remote_support_begin_session(const CommandArguments& arguments);
// Open to everyone: → null, once the client has its usual password back
// (the unattended one, or none); also when no session was open.
CommandJob prepare_remote_support_end_session(const CommandArguments& arguments);

}  // namespace tolvane::commands
