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

#include <functional>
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
  // Runs once on the event-loop thread when the loop is ready, before the
  // window opens. Its error text stops start-up.
  std::function<Expected<void, std::string>()> setup;
  // The appearance the page will open in (runtime/stored_appearance.h), asked
  // once after setup, before the window opens, so the window is drawn in it
  // from the first frame.
  std::function<runtime::AppearanceMode()> appearance_mode;
  // Every command the page invokes, on the event-loop thread. `reply` may be
  // called later and from any thread; the shell answers the page once.
  std::function<void(std::string_view command, const Json& args, commands::ReplyFn reply)> invoke;
  // Every exit request (window closed, quit signal, exit()), on the
  // event-loop thread.
  std::function<runtime::ExitDecision(const runtime::ExitRequest&)> exit_requested;
};

class DesktopShell {
 public:
  virtual ~DesktopShell() = default;

  // Runs the event loop until the application exits; answers the exit status.
  virtual int run(const ShellHooks& hooks) = 0;

  // Raises an exit request with `code`; callable from any thread. When the
  // request is let through, run() returns `code`.
  virtual void exit(int code) = 0;

  // The dialogs and system hand-offs the page's desktop commands use. Call
  // on the event-loop thread only.
  virtual shell::DesktopServices& services() = 0;
};

}  // namespace tolvane::app
