/*
 * Answers all three kinds of dialog from one first-in, first-out queue, so a test must queue its
 * answers in the order the page opens the dialogs. Each dialog takes one entry through next_answer
 * and checks that it could have given it; an unfit entry is logged and used up, not kept for the
 * next dialog. One mutex guards both the queue and the record of opened folders.
 */
#include "testhost/canned_desktop_services.h"

#include <algorithm>

#include "runtime/logging.h"

namespace tolvane::testhost {
namespace {

bool is_path_list(const Json& answer) {
  return answer.is_array() &&
         std::all_of(answer.begin(), answer.end(), [](const Json& path) { return path.is_string(); });
}

// A queued answer that the dialog could not have given is a mistake in the
// test; the dialog is then treated as cancelled and the log says why.
void warn_unusable(std::string_view dialog, const Json& answer) {
  runtime::log_for("tolvane_test_host")
      ->warn("the queued answer {} cannot come from a {} dialog; cancelled", answer.dump(), dialog);
}

}  // namespace

void CannedDesktopServices::queue_answers(const Json& answers) {
  // Held for the whole batch, so answers queued from two threads do not interleave.
  std::lock_guard lock(mutex_);
  answers_.insert(answers_.end(), answers.begin(), answers.end());
}

std::vector<std::filesystem::path> CannedDesktopServices::opened_paths() const {
  std::lock_guard lock(mutex_);
  return opened_paths_;
}

Json CannedDesktopServices::next_answer() {
  std::lock_guard lock(mutex_);
  // Callers cannot tell an empty queue from a queued null; both mean cancelled.
  if (answers_.empty()) return nullptr;
  Json answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

std::string CannedDesktopServices::show_message(const shell::MessageDialog& dialog) {
  const std::string dismissed = dialog.buttons.empty() ? std::string("Ok") : dialog.buttons.back();
  const Json answer = next_answer();
  if (answer.is_null()) return dismissed;
  // The label must match exactly: with Yes and No offered, a queued "yes" is logged and answered
  // as No, the last label.
  const bool offered = answer.is_string() && std::find(dialog.buttons.begin(), dialog.buttons.end(),
                                                       answer.get_ref<const std::string&>()) != dialog.buttons.end();
  if (!offered) {
    warn_unusable("message", answer);
    return dismissed;
  }
  return answer.get<std::string>();
}

// The options are ignored, so a queued list is returned even when the page asked for a single
// file. An empty list passes as well.
Json CannedDesktopServices::open_dialog(const Json&) {
  Json answer = next_answer();
  if (answer.is_null() || answer.is_string() || is_path_list(answer)) return answer;
  warn_unusable("open", answer);
  return nullptr;
}

std::optional<std::filesystem::path> CannedDesktopServices::save_dialog(const Json&) {
  const Json answer = next_answer();
  if (answer.is_string()) return std::filesystem::path(answer.get<std::string>());
  if (!answer.is_null()) warn_unusable("save", answer);
  return std::nullopt;
}

bool CannedDesktopServices::open_path(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  opened_paths_.push_back(path);
  return true;
}

}  // namespace tolvane::testhost
