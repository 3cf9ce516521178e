#pragma once
// The one sentence a person is told when a step stopped because the disk has
// no room left, whatever step it was: a backup, a save, an attachment, a
// restore.
//
//   if (is_disk_full(error)) return disk_full_sentence("The backup stopped");
//   // "The backup stopped: the disk is full. Free some space and try again."
//
// Pure functions; any thread.

#include <string>
#include <string_view>
#include <system_error>

namespace tolvane {

// Whether the operating system refused a write for want of room (ENOSPC, or
// EDQUOT: the person's share of the disk is used up).
[[nodiscard]] bool is_disk_full(std::error_code error);

// Whether SQLite's text for an error says so ("database or disk is full",
// SQLITE_FULL) or the text of the operating system's ENOSPC does.
[[nodiscard]] bool names_disk_full(std::string_view technical_text);

// "{what_stopped}: the disk is full. Free some space and try again."
[[nodiscard]] std::string disk_full_sentence(std::string_view what_stopped);

}  // namespace tolvane
