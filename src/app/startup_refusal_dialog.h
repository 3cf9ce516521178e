#pragma once
// A refused start-up told in a window of its own, so that a shop that starts
// Tolvane from its icon sees why nothing opened: "Tolvane could not start",
// the sentence (selectable, to copy into a message to whoever helps), a
// button that opens the folder the sentence names (the shop's backups) with
// the system, and Close. Event-loop thread only.
//
//   show_startup_refusal(application, {sentence, backups}, [&](auto& folder) { services.open_path(folder); },
//                        [&] { quit(EXIT_FAILURE); });

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tolvane::app {

inline constexpr const char* kStartupRefusalTitle = "Tolvane could not start";

struct StartupRefusal {
  std::string sentence;
  // Offered to open when it is a folder and the sentence names it.
  std::optional<std::filesystem::path> folder;
};

// Shows the dialog as a window of `application`, which keeps the loop
// running while it is open. `open_folder` runs for each press of the folder
// button (the dialog stays); `closed` once, when it is closed or destroyed.
// Answers the dialog's window.
GtkWidget* show_startup_refusal(GtkApplication* application, const StartupRefusal& refusal,
                                std::function<void(const std::filesystem::path&)> open_folder,
                                std::function<void()> closed);

}  // namespace tolvane::app
