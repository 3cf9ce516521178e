#pragma once
// A note, beside the shop database, of the file as Tolvane left it at its last
// clean end: every connection closed and no write-ahead log holding changes.
// The start before that end checked the file's foreign keys (or found such a
// note in turn), and every change since ran with foreign keys enforced, so a
// file that still matches the note names no record that is gone, and start-up
// need not read every row to find that out again (seconds on a large shop,
// which the opening window waits for). Anything else that writes the file or
// puts another in its place (a copy, a sync tool, another program) changes its
// identity, size, modification or change time, and the next start checks it
// in full. Start-up takes the note away as it opens the shop, so a process
// that does not end cleanly leaves none.
//
//   const bool whole = left_as_at_clean_end(paths);  // before anything touches the file
//   forget_clean_end(paths);
//   ... open, checking the foreign keys unless `whole` ...
//   ... at the end, once every connection is closed:
//   note_clean_end(paths);

#include <string_view>

#include "runtime/state.h"

namespace tolvane::runtime {

inline constexpr std::string_view kCleanEndNoteName = ".tolvane-clean-end";

// Whether the database file is the one the note describes, unchanged, with no
// write-ahead log holding changes beside it. False without a note, with one
// that cannot be read, or when the file cannot be looked at.
[[nodiscard]] bool left_as_at_clean_end(const RuntimePaths& paths);

// Whether the database file holds the state the note describes (its size and
// modification time, wherever the folder now lies), whatever lies beside it.
// No start has opened it since that end, which left no log holding changes,
// so a log with changes beside it now was put there from elsewhere (an
// earlier run's, kept aside and put back), never Tolvane's.
[[nodiscard]] bool unopened_since_clean_end(const RuntimePaths& paths);

// Removes the note; a note that cannot be removed is logged (it describes a
// file that is about to change, so it will not match again).
void forget_clean_end(const RuntimePaths& paths);

// Writes the note for the database file as it is now. Call only once no
// connection to it is open, after a start that checked it. Writes nothing, and
// logs why, when a write-ahead log beside the file still holds changes.
void note_clean_end(const RuntimePaths& paths);

}  // namespace tolvane::runtime
