#pragma once
// Desktop services for the test host: no window, so every dialog takes the
// next answer a test has queued, and opening a folder is only recorded.
//
//   CannedDesktopServices services;
//   services.queue_answers(Json::array({"/tmp/clients.csv", nullptr}));
//   services.open_dialog(options);  // "/tmp/clients.csv"
//   services.open_dialog(options);  // null: cancelled
//
// With nothing queued every dialog is cancelled: open → null, save →
// nothing, message → its last (cancel-like) label. Safe from any thread.

#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/desktop_services.h"
#include "util/json.h"

namespace tolvane::testhost {

class CannedDesktopServices final : public shell::DesktopServices {
 public:
  // Appends each element of `answers` (a JSON array): the value the next
  // dialog returns — a path, a list of paths, null, or a button label.
  void queue_answers(const Json& answers);
  // The folders the page asked to open, oldest first.
  std::vector<std::filesystem::path> opened_paths() const;

  std::string show_message(const shell::MessageDialog& dialog) override;
  Json open_dialog(const Json& options) override;
  std::optional<std::filesystem::path> save_dialog(const Json& options) override;
  bool open_path(const std::filesystem::path& path) override;

 private:
  // The next queued answer, or null (cancelled) when none is left.
  Json next_answer();

  mutable std::mutex mutex_;
  std::deque<Json> answers_;
  std::vector<std::filesystem::path> opened_paths_;
};

}  // namespace tolvane::testhost
