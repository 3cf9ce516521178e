#pragma once
// Whether start-up may create the shop database. Once a data folder has had
// its database, start-up leaves a marker file beside it; from then on a
// missing database, or one emptied or cut short, means the shop's records are
// lost, not that the shop is new, and start-up refuses rather than begin an
// empty shop in their place (whose next backup would sit beside, and in time
// replace, the good ones).
//
//   if (auto kept = refuse_lost_database(paths); !kept) return kept;  // before opening
//   ... open and migrate the database ...
//   if (auto marked = remember_database(paths); !marked) return marked;
//
// A folder from before the marker existed gets it at its next start.

#include <string>
#include <string_view>

#include "runtime/state.h"
#include "util/expected.h"

namespace tolvane::runtime {

inline constexpr std::string_view kDatabaseMarkerName = ".tolvane-shop-database";

// Fails with the sentence start-up reports, which names the backups folder,
// when the marker stands and the database file does not, or stands but holds
// no SQLite database (emptied, cut inside its header, or something else);
// such a file is left as it is.
[[nodiscard]] Expected<void, std::string> refuse_lost_database(const RuntimePaths& paths);

// Writes the marker (a `.part` sibling, synced, renamed, the folder synced)
// unless it is there already.
[[nodiscard]] Expected<void, std::string> remember_database(const RuntimePaths& paths);

}  // namespace tolvane::runtime
