#pragma once
// Whether start-up may open, or create, the shop database. Once a data folder
// has had its database, start-up leaves a marker file beside it; from then on
// a missing database (also behind a link to nothing: a drive not mounted, a
// synced folder not yet synced), something other than a file in its place, or
// one emptied or cut inside its header means the shop's records are lost, not
// that the shop is new, and start-up refuses rather than begin an empty shop
// in their place (whose next backup would sit beside, and in time replace, the
// good ones). A database that is there but damaged is refused too, marker or
// not, so that nothing writes to it before someone has looked. Every refusal
// names the shop's backups folder and leaves the file as it was.
//
//   auto kept = refuse_lost_database(paths, LinkCheck::every_row);  // before anything writes
//   if (!kept) return Unexpected(kept.error());
//   auto handle = open_and_migrate_database(paths.database_path, *kept == LinkCheck::every_row
//                                               ? ForeignKeyPass::after_a_migration_only
//                                               : ForeignKeyPass::side_by_side);
//   if (!handle) return Unexpected(database_open_failure(paths, handle.error()));
//   if (auto marked = remember_database(paths); !marked) return marked;
//
// A folder from before the marker existed gets it at its next start.

#include <filesystem>
#include <string>
#include <string_view>

#include "database/database_error.h"
#include "database/untouched_look.h"
#include "runtime/state.h"
#include "util/expected.h"

namespace tolvane::runtime {

inline constexpr std::string_view kDatabaseMarkerName = ".tolvane-shop-database";
// Where the database is looked at with its write-ahead log, for a moment.
inline constexpr std::string_view kLookFolderName = ".tolvane-database-look";
// The record of the database file the running program writes to, which a
// write-ahead log found at start must match (database/database_identity.h).
inline constexpr std::string_view kDatabaseIdentityName = ".tolvane-database-identity";

[[nodiscard]] std::filesystem::path database_identity_path(const RuntimePaths& paths);

// Fails with the sentence start-up reports, which names the backups folder,
// when the marker stands and nothing is at the database path (links
// followed), something other than a file is, or a file that holds no SQLite
// database (emptied, cut inside its header, or something else); and, marker
// or not, when the file is shorter than its own header says it is, when this
// user may not change it, its folder, its -wal or its -shm (the sentence says
// which and what to do), or when a look that writes nothing
// (database/untouched_look.h) finds what the open would fail on: damage
// (naming a -wal beside the file, which may belong to another copy), another
// application's file, a newer release's, or, with LinkCheck::every_row, a
// row that names a record that is not there. A -wal with changes is refused
// too when nothing shows it was written for the file beside it (no record,
// or one of another file: database/database_identity.h), or when the file is
// still as its last clean end left it (runtime/clean_end_note.h), and when no
// database is there at all (no marker needed); so is a rollback journal SQLite
// would play into the file, or delete beside a missing one, which is never
// the shop's own. Changes nothing, no mode, record or note either; no refusal
// advises moving or deleting a file that may hold the shop's saves.
// A path that cannot be looked at is left to the open, which names why.
// Answers which links the look read: `links`, or none when it did not look
// (no file yet, or one the open is left to name).
[[nodiscard]] Expected<database::LinkCheck, std::string> refuse_lost_database(const RuntimePaths& paths,
                                                                              database::LinkCheck links);

// What start-up reports when the database did not open: for a file SQLite
// finds damaged or not a database, the sentence that names the backups folder
// and what SQLite said; for anything else the error's own technical text.
[[nodiscard]] std::string database_open_failure(const RuntimePaths& paths, const database::DatabaseError& error);

// Writes the marker (a `.part` sibling, synced, renamed, the folder synced)
// unless it is there already.
[[nodiscard]] Expected<void, std::string> remember_database(const RuntimePaths& paths);

}  // namespace tolvane::runtime
