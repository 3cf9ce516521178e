// What a file's columns say about the cells under them, settled before any
// row is written, so every row is read the same way:
// - a date column with a numeric date whose first number cannot be a month
//   ("25/03/2019") is written day first: its numeric dates are rewritten as
//   YYYY-MM-DD read day first ("03/04/2020" is 3 April). A column that also
//   holds one whose second number cannot be a month ("03/25/2019") tells no
//   order: each row with a numeric date there is refused with a sentence.
// - a weight column whose heading names a unit ("Weight (kg)") gives that
//   unit to each of its weights that names none; a heading naming several
//   ("lb / kg") refuses each row whose weight names none.
// The page's import check reads the file's columns by the same rules
// (frontend/src/imports/fileColumns.ts).
//
//   auto input = arguments.record<ExecuteImportInput>(0);
//   read_file_columns(*input);   // then each row's `refusal`, or its cells
#pragma once

#include "repository/imports/import_input.h"

namespace tolvane::repository {

// Rewrites the cells of `input`'s rows as above, and sets the `refusal` of
// each row its columns refuse. The date field read is the one the import type
// reads: "pet.birthday" (pets), "appointment.date" (appointments) or
// "groom.date" (grooming history); the weight field is "pet.weight", with the
// heading of the column mapped to it.
void read_file_columns(ExecuteImportInput& input);

}  // namespace tolvane::repository
