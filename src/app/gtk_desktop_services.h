#pragma once
// The desktop services with GTK: modal message and file dialogs over the
// window, and folders handed to the system's file manager. Every call blocks
// in a nested loop until the user answers; call on the event-loop thread.

#include <gtk/gtk.h>

#include "shell/desktop_services.h"

namespace tolvane::app {

class GtkDesktopServices final : public shell::DesktopServices {
 public:
  // Dialogs open over `parent` once it is set; before that they stand alone.
  void set_parent(GtkWindow* parent) { parent_ = parent; }

  std::string show_message(const shell::MessageDialog& dialog) override;
  Json open_dialog(const Json& options) override;
  std::optional<std::filesystem::path> save_dialog(const Json& options) override;
  bool open_path(const std::filesystem::path& path) override;

 private:
  GtkWindow* parent_ = nullptr;
};

}  // namespace tolvane::app
