#pragma once
// A desktop that is never shown, for tests that reach the page's commands
// through the bridge: messages answer their last button, the open dialog
// chooses nothing, and the save dialog answers what the test put in
// `save_choice`.

#include <filesystem>
#include <optional>
#include <string>

#include "shell/desktop_services.h"

namespace tolvane::commands::testing {

class NoDesktop final : public shell::DesktopServices {
 public:
  std::string show_message(const shell::MessageDialog& dialog) override { return dialog.buttons.back(); }
  Json open_dialog(const Json&) override { return nullptr; }
  std::optional<std::filesystem::path> save_dialog(const Json&) override { return save_choice; }
  bool open_path(const std::filesystem::path&) override { return true; }

  std::optional<std::filesystem::path> save_choice;  // what the save dialog answers
};

}  // namespace tolvane::commands::testing
