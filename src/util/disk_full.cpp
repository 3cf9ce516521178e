/*
 * Recognises a full disk by error code or by message text, and builds the sentence that reports
 * it.
 */
#include "util/disk_full.h"

#include <cerrno>

namespace tolvane {

bool is_disk_full(std::error_code error) {
  // An error number has meaning only within its category, so an equal number from another category
  // must not count as ENOSPC or EDQUOT.
  if (error.category() != std::generic_category() && error.category() != std::system_category()) return false;
  return error.value() == ENOSPC || error.value() == EDQUOT;
}

bool names_disk_full(std::string_view technical_text) {
  return technical_text.find("database or disk is full") != std::string_view::npos ||
         technical_text.find("No space left on device") != std::string_view::npos;
}

std::string disk_full_sentence(std::string_view what_stopped) {
  std::string sentence(what_stopped);
  sentence += ": the disk is full. Free some space and try again.";
  return sentence;
}

}  // namespace tolvane
