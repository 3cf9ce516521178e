#pragma once
// What the installation tells support about itself. Synchronous; both run the
// remote-support probe, which may store a new remote-support state, and a
// probe that fails shows as the state not_installed with its sentence.
//
//   invoke("service_diagnostics")   // a Service Admin's view
//   -> {"applicationVersion":"0.1.0","schemaVersion":5,"dataDirectory":"…","operatingSystem":"linux",
//       "architecture":"x86_64","remoteSupport":{…},"secretStore":{"backend":…,"available":true,"detail":…},
//       "messagingSecretPresent":false}
//   invoke("support_overview")      // the Help page's view, open to everyone
//   -> {"applicationVersion":"0.1.0","remoteSupportState":"ready",
//       "remoteSupportDetail":"Remote Support is ready.","remoteSupportDeviceId":"123456789"}

#include "commands/router.h"

namespace tolvane::commands {

CommandJob prepare_service_diagnostics(const CommandArguments& arguments);
CommandJob prepare_support_overview(const CommandArguments& arguments);

}  // namespace tolvane::commands
