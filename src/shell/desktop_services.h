#pragma once
// What the desktop offers the page besides the native commands: message and
// file dialogs and opening a folder with the system. The window implements it
// with real dialogs; the test host answers from a queue its test fills.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "util/json.h"

namespace tolvane::shell {

struct MessageDialog {
  std::string message;
  std::string title;
  std::string kind;                  // "info", "warning" or "error"
  std::vector<std::string> buttons;  // labels, the OK-like button first
};

class DesktopServices {
 public:
  virtual ~DesktopServices() = default;

  // Shows the message and answers the label of the pressed button (the last
  // label when the dialog is dismissed).
  virtual std::string show_message(const MessageDialog& dialog) = 0;
  // The chosen path, a list of paths when options.multiple is set, or null.
  virtual Json open_dialog(const Json& options) = 0;
  // The chosen path, or nothing when cancelled.
  virtual std::optional<std::filesystem::path> save_dialog(const Json& options) = 0;
  // Opens a folder in the system's file manager; false when that failed.
  virtual bool open_path(const std::filesystem::path& path) = 0;
};

}  // namespace tolvane::shell
