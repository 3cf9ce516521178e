#pragma once
// The one door from the page to native code. Application commands go to the
// router; the few desktop commands the page uses (`plugin:<group>|<command>`)
// are checked against a compile-time allow-list and served by the
// DesktopServices; everything else is refused.
//
//   Bridge bridge(router, services, state);
//   bridge.invoke("health_check", Json::object(), reply);
//
// Call invoke on the shell's event-loop thread only.

#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>

#include "commands/reply.h"
#include "commands/router.h"
#include "runtime/state.h"
#include "shell/desktop_services.h"

namespace tolvane::shell {

// The desktop commands the page may call.
std::span<const std::string_view> allowed_desktop_commands();

class Bridge {
 public:
  Bridge(const commands::CommandRouter& router, DesktopServices& services, const runtime::ManagedState& state)
      : router_(router), services_(services), state_(state) {}

  void invoke(std::string_view command, const Json& args, commands::ReplyFn reply);

 private:
  commands::CommandReply run_desktop_command(std::string_view command, const Json& args);
  commands::CommandReply show_message(const Json& args);
  commands::CommandReply save_dialog(const Json& args);
  commands::CommandReply write_text_file(const Json& args);
  commands::CommandReply open_path(const Json& args);

  const commands::CommandRouter& router_;
  DesktopServices& services_;
  const runtime::ManagedState& state_;
  std::mutex mutex_;
  // The one file the page may write: the path the last save dialog returned.
  std::optional<std::filesystem::path> saved_path_;
};

}  // namespace tolvane::shell
