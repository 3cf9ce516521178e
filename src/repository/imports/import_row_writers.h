// The row writers of the CSV import, one per import type. Each reads one
// row's cells (import_values.h), checks and converts them, and inserts new
// records on the import's connection, inside its transaction: it never
// updates or merges with a stored record (a clients row whose person the shop
// already holds is skipped or let through before it comes here, as the person
// chose: import_held_clients.h). A refused row is an error (Validation with its sentence,
// Conflict for a duplicate service); a failing statement throws SqliteError.
// A row written with something the staff should look at (a word the writer
// did not understand and stored as unknown) gets a sentence added to its
// warnings; the import answers them beside its errors. What a row checks
// against that an earlier row of the same file may have added, it checks in
// `earlier` as well as in the shop, and notes there what it adds of that kind
// (import_earlier_rows.h).
#pragma once

#include <string>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"
#include "repository/imports/import_earlier_rows.h"
#include "repository/imports/import_input.h"

namespace tolvane::repository {

// The warnings of one row, each a sentence.
using ImportRowWarnings = std::vector<std::string>;

using ImportRowWriter = RepositoryResult<void> (*)(database::Connection& connection, const ImportRow& row,
                                                   ImportEarlierRows& earlier, ImportRowWarnings& warnings);

[[nodiscard]] RepositoryResult<void> import_client_row(database::Connection& connection, const ImportRow& row,
                                                       ImportEarlierRows& earlier, ImportRowWarnings& warnings);
[[nodiscard]] RepositoryResult<void> import_pet_row(database::Connection& connection, const ImportRow& row,
                                                    ImportEarlierRows& earlier, ImportRowWarnings& warnings);
[[nodiscard]] RepositoryResult<void> import_service_row(database::Connection& connection, const ImportRow& row,
                                                        ImportEarlierRows& earlier, ImportRowWarnings& warnings);
[[nodiscard]] RepositoryResult<void> import_staff_row(database::Connection& connection, const ImportRow& row,
                                                      ImportEarlierRows& earlier, ImportRowWarnings& warnings);
// A booked (or past) appointment with booking source `import`, times in UTC.
[[nodiscard]] RepositoryResult<void> import_appointment_row(database::Connection& connection, const ImportRow& row,
                                                            ImportEarlierRows& earlier, ImportRowWarnings& warnings);
// A completed appointment at 12:00 UTC with its grooming record.
[[nodiscard]] RepositoryResult<void> import_grooming_history_row(database::Connection& connection, const ImportRow& row,
                                                                 ImportEarlierRows& earlier,
                                                                 ImportRowWarnings& warnings);

}  // namespace tolvane::repository
