#pragma once
// The pass that every change of the shop's data holds from its first step to
// its last (see live_data_gate.h). While a restore replaces the data it waits
// up to 10 s, then gives up; the caller refuses the change with
// kRestoreInProgressSentence, in its own error type.
//
//   auto pass = enter_live_data_change(database_file);
//   if (!pass) return Unexpected(RepositoryError::invalid_state(kRestoreInProgressSentence));
//
// A change that also writes files takes the pass before the first file;
// nested passes of one thread are granted at once.

#include <filesystem>
#include <optional>
#include <string_view>

#include "database/live_data_gate.h"

namespace tolvane::database {

// The answer to a change that waited in vain while a restore replaced the data.
inline constexpr std::string_view kRestoreInProgressSentence =
    "Tolvane is restoring a backup. Your change was not saved; please try again when the restore has finished.";

// The write pass of the live data gate for `database_file`; none when a
// restore still held the writes after 10 s.
[[nodiscard]] std::optional<LiveDataGate::Pass> enter_live_data_change(const std::filesystem::path& database_file);

}  // namespace tolvane::database
