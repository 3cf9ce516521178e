#pragma once
// The runtime commands answered by the router itself.

#include <string_view>

#include "backup/interrupted_restore.h"
#include "commands/router.h"
#include "runtime/state.h"
#include "util/json.h"

namespace tolvane::commands {

inline constexpr const char* kApplicationVersion = "0.1.0";

// health_check → "Tolvane is ready"; touches nothing.
CommandJob prepare_health_check(const CommandArguments& arguments);
// runtime_information → the installation's folders, version and schema version.
CommandJob prepare_runtime_information(const CommandArguments& arguments);
// The answer to verify_database when a restore kept the database busy for
// longer than the check waits (60 s).
inline constexpr std::string_view kVerifyDuringRestoreSentence =
    "Tolvane is restoring a backup. The database was not checked; please try again when the restore has finished.";

// verify_database → null, or a sentence when the integrity or foreign-key check fails.
// The check opens the live database through the live-data gate: it waits while
// a restore moves the files, and a restore waits for it before it does.
CommandJob prepare_verify_database(const CommandArguments& arguments);

// remember_appearance {appearance: "light" | "dark"} → null; keeps the
// appearance the page shows for the window's first frame at the next start
// (runtime/stored_appearance.h).
CommandJob prepare_remember_appearance(const CommandArguments& arguments);

// The runtime information record: the folders, the schema generation, and
// whether this start put back the shop data from before a restore that was
// cut short (restoreRolledBack) or found one that had stopped before it
// replaced anything (restoreStoppedBeforeSwap). Reads neither the disk nor
// the database.
Json build_runtime_information(const runtime::RuntimePaths& paths, backup::InterruptedRestore restore);

}  // namespace tolvane::commands
