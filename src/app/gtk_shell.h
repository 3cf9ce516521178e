#pragma once
// The desktop shell on Linux: a GtkApplication with one window holding a
// WebKitGTK web view on the embedded page, one instance per desktop session
// (a second start brings the first one's window to the front and ends with 0).
//
//   auto shell = GtkShell::build(context);
//   if (!shell) report_start_failure(shell.error());
//   int status = (*shell)->run(hooks);
//
// Closing the window, SIGTERM and SIGINT all become exit requests that
// `hooks.exit_requested` may hold; a held exit hides the window and keeps the
// loop running until exit(code) lets it end.

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>

#include "app/app_context.h"
#include "app/desktop_shell.h"
#include "app/gtk_desktop_services.h"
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
  shell::DesktopServices& services() override { return services_; }

 private:
  explicit GtkShell(const ApplicationContext& context);

  void on_activate();
  void open_window();
  // Asks the exit hook; on proceed ends the loop with the code (0 when the
  // request carried none).
  void request_exit(std::optional<int> code);
  void quit(int code);

  ApplicationContext context_;
  GtkApplication* application_ = nullptr;
  GtkWidget* window_ = nullptr;
  GtkDesktopServices services_;
  ShellHooks hooks_;
  bool set_up_ = false;  // the setup hook has run
  bool quitting_ = false;
  int exit_status_ = 0;
};

}  // namespace tolvane::app
