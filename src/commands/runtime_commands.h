#pragma once
// The runtime commands answered by the router itself.

#include "commands/router.h"
#include "runtime/state.h"
#include "util/json.h"

namespace tolvane::commands {

inline constexpr const char* kApplicationVersion = "0.1.0";

// health_check → "Tolvane is ready"; touches nothing.
CommandJob prepare_health_check(const CommandArguments& arguments);
// runtime_information → the installation's folders, version and schema version.
CommandJob prepare_runtime_information(const CommandArguments& arguments);
// verify_database → null, or a sentence when the integrity or foreign-key check fails.
CommandJob prepare_verify_database(const CommandArguments& arguments);

// The runtime information record; reads neither the disk nor the database.
Json build_runtime_information(const runtime::RuntimePaths& paths);

}  // namespace tolvane::commands
