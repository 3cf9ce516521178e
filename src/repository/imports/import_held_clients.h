// A clients row whose person the shop already holds, found before the row is
// written, so that importing a file again (the shop's own export, or a second
// export of another program overlapping the first) does not make every client
// twice. A row holds a client already when:
//   - its customer ID ("client.external_id") is kept for a client; or
//   - its name is a client's name (first and last name, or the preferred name
//     when the row or the client has neither, in any letter case and spacing)
//     and one of its phones or its e-mail is that client's too (phones compare
//     in their normalised form, an extension left out).
// The shop's clients are those it held before the file's first row, of any
// account status; a client an earlier row of the same file added counts too,
// so a file naming one person on two rows says so on the second. The person
// chooses for all such rows at once: skip them, or add them as new clients
// (ExecuteImportInput::existing_records); a customer ID stays one client's,
// so a row holding one is refused when added. Reads the shop only; statements
// failing throw SqliteError.
//
//   if (auto held = held_client(connection, row, earlier)) ... *held ...
//   written ? earlier.keep_row() : earlier.drop_row();  // a skipped row is dropped too
#pragma once

#include <optional>
#include <string>

#include "database/sqlite.h"
#include "repository/imports/import_earlier_rows.h"
#include "repository/imports/import_held_record.h"
#include "repository/imports/import_input.h"

namespace tolvane::repository {

// The sentence naming the client the row's person already is, in the shop or
// added by an earlier row of the file ("The shop already holds this client:
// Ann Lee, with the same name and phone."), with that row; none when the row's
// person is new. Notes the row's person in `earlier` as the client the row
// adds, for the rows after it once the row is written (keep_row).
[[nodiscard]] std::optional<HeldRecord> held_client(database::Connection& connection, const ImportRow& row,
                                                    ImportEarlierRows& earlier);

}  // namespace tolvane::repository
