#pragma once
// The desktop shell: one window showing the embedded page, the event loop it
// runs in, the page's door to native commands, and the way out. The GTK shell
// implements it on Linux; a WebView2 shell can sit beside it on Windows.
//
//   ShellHooks hooks{.setup = ..., .invoke = ..., .exit_requested = ...};
//   int status = shell.run(hooks);  // returns when the event loop has ended
//
// The application (entry, router, exit policy) is written against this
// interface only; nothing above it knows which toolkit draws the window.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "commands/reply.h"
#include "runtime/exit.h"
#include "runtime/stored_appearance.h"
#include "shell/desktop_services.h"
#include "util/expected.h"
#include "util/json.h"

namespace tolvane::app {

struct ShellHooks {
  // Start-up: runs once, when the loop is ready, on a thread of the shell's
  // own while the window already shows the page (which shows its opening
  // state until the shop answers). Its error text stops start-up. The loop
  // does not end before it has returned.
  std::function<Expected<void, std::string>()> setup;
  // The appearance the page will open in (runtime/stored_appearance.h), asked
  // once on the event-loop thread before the window opens and before setup
  // runs, so the window is drawn in it from the first frame.
  std::function<runtime::AppearanceMode()> appearance_mode;
  // The shop's backups folder, offered to open when a refused start-up's
  // sentence names it; asked only then. May be left empty.
  std::function<std::optional<std::filesystem::path>()> backups_folder;
  // Every command the page invokes, on the event-loop thread, once setup has
  // succeeded: what the page invokes earlier waits for it, in order. `reply`
  // may be called later and from any thread; the shell answers the page once.
  std::function<void(std::string_view command, const Json& args, commands::ReplyFn reply)> invoke;
  // Every exit request (window closed, quit signal, exit()), on the
  // event-loop thread, also while setup runs.
  std::function<runtime::ExitDecision(const runtime::ExitRequest&)> exit_requested;
  // How far the work that holds an exit is, asked on the event-loop thread a
  // few times a second while the shell shows that it is closing.
  std::function<std::optional<runtime::ExitBackupProgress>()> exit_backup_progress;
  // The held exit has ended and another start asked for the shop meanwhile:
  // the window shows again instead. Called on the event-loop thread.
  std::function<void()> reopened;
};

class DesktopShell {
 public:
  virtual ~DesktopShell() = default;

  // Runs the event loop until the application exits; answers the exit status.
  virtual int run(const ShellHooks& hooks) = 0;

  // Raises an exit request with `code`; callable from any thread. When the
  // request is let through, run() returns `code`.
  virtual void exit(int code) = 0;

  // The task holding an exit has finished; callable from any thread. The
  // program ends with `code`, unless another start asked for the shop while
  // it ran: then the window shows again and the program goes on.
  virtual void end_held_exit(int code) = 0;

  // The dialogs and system hand-offs the page's desktop commands use. Call
  // on the event-loop thread only.
  virtual shell::DesktopServices& services() = 0;
};

}  // namespace tolvane::app
