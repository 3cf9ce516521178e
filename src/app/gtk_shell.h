#pragma once
// The desktop shell on Linux: a GtkApplication with one window holding a
// WebKitGTK web view on the embedded page, one instance per desktop session
// (a second start brings the first one's window to the front and ends with 0).
//
//   auto shell = GtkShell::build(context);
//   if (!shell) report_start_failure(shell.error());
//   int status = (*shell)->run(hooks);
//
// The window opens as soon as the loop runs; start-up (`hooks.setup`) runs
// on a thread of its own, begun just before the window is made, and the
// page's commands wait for it. A failed start-up puts its sentence on
// standard error and in a dialog of its own in the window's place
// (startup_refusal_dialog.h); closing that ends the program with a failure
// status.
//
// Closing the window, SIGTERM and SIGINT all become exit requests that
// `hooks.exit_requested` may hold; a held exit hides the window, shows how
// far the work holding it is in a small window of its own (closing_window.h),
// and keeps the loop running until end_held_exit(code). Another start of the
// program meanwhile brings that window to the front and asks for the shop
// back: the main window shows again once the work is done. An exit during
// start-up ends the loop at once; run() returns once start-up has finished too.

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>

#include "app/app_context.h"
#include "app/closing_window.h"
#include "app/desktop_shell.h"
#include "app/gtk_desktop_services.h"
#include "app/large_stack_thread.h"
#include "app/startup_gate.h"
#include "app/window_theme.h"
#include "util/expected.h"

namespace tolvane::app {

class GtkShell final : public DesktopShell {
 public:
  // Connects to the display and prepares the application. The error is the
  // toolkit's text, for the start-up failure sentence.
  [[nodiscard]] static Expected<std::unique_ptr<GtkShell>, std::string> build(const ApplicationContext& context);

  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;
  ~GtkShell() override;

  int run(const ShellHooks& hooks) override;
  void exit(int code) override;
  void end_held_exit(int code) override;
  shell::DesktopServices& services() override { return services_; }

 private:
  explicit GtkShell(const ApplicationContext& context);

  void on_activate();
  void open_window(WindowTheme theme);
  // Starts the setup hook off the event loop; its outcome comes back to
  // on_started on the loop. False when no thread could be started for it.
  [[nodiscard]] bool start_up();
  void on_started(const Expected<void, std::string>& ready);
  void refuse_start(const std::string& sentence);
  // Asks the exit hook; on proceed ends the loop with the code (0 when the
  // request carried none).
  void request_exit(std::optional<int> code);
  void quit(int code);

  ApplicationContext context_;
  GtkApplication* application_ = nullptr;
  GtkWidget* window_ = nullptr;
  GtkDesktopServices services_;
  ShellHooks hooks_;
  StartupGate commands_{[this](std::string_view command, const Json& args, commands::ReplyFn reply) {
    hooks_.invoke(command, args, std::move(reply));
  }};
  ThreadWithStack start_up_thread_;
  // Jobs this shell posts to the loop hold it weakly: one that runs after the
  // shell is gone (in a later loop of the process) does nothing.
  std::shared_ptr<int> alive_ = std::make_shared<int>();
  bool set_up_ = false;  // the window has opened and the setup hook started
  GtkWidget* refusal_dialog_ = nullptr;
  bool refused_ = false;                    // start-up failed: every way out is a failure
  std::unique_ptr<ClosingWindow> closing_;  // while an exit is held
  bool reopen_after_held_exit_ = false;     // another start asked for the shop meanwhile
  bool quitting_ = false;
  int exit_status_ = 0;
};

}  // namespace tolvane::app
