#pragma once
// The window that stays while Tolvane finishes its backup on exit, so that
// closing it, or starting it again meanwhile, never leaves the person
// looking at nothing: "Tolvane is closing", the sentence that it is finishing
// its backup, the step it is on and a bar of how far it is, updated a few
// times a second from `poll`. Event-loop thread only.
//
//   ClosingWindow closing(application, [&] { return hooks.exit_backup_progress(); });
//   closing.say_reopening();  // another start asked for the shop meanwhile

#include <gtk/gtk.h>

#include <functional>
#include <optional>

#include "runtime/exit.h"

namespace tolvane::app {

inline constexpr const char* kClosingWindowTitle = "Tolvane is closing";

class ClosingWindow {
 public:
  using Poll = std::function<std::optional<runtime::ExitBackupProgress>()>;

  ClosingWindow(GtkApplication* application, Poll poll);
  ClosingWindow(const ClosingWindow&) = delete;
  ClosingWindow& operator=(const ClosingWindow&) = delete;
  ~ClosingWindow();

  // Tells the person the shop opens again once the backup is done, and
  // brings the window to the front.
  void say_reopening();
  // Closing it by hand only hides it: the backup goes on either way.
  [[nodiscard]] bool dismissed() const { return dismissed_; }

 private:
  void refresh();

  Poll poll_;
  GtkWidget* window_ = nullptr;
  GtkWidget* sentence_ = nullptr;
  GtkWidget* step_ = nullptr;
  GtkWidget* bar_ = nullptr;
  guint timer_ = 0;
  bool dismissed_ = false;
};

}  // namespace tolvane::app
