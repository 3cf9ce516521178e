// The text rule every create and update meets (core/record_text.h), on the
// cells of an import row, which reach the row writers as a map of texts
// rather than as a record: each cell is checked as the field it fills
// ("client.first_name" as `firstName`, "pet.medical_notes" as `medicalNotes`,
// which takes several lines), so an import stores no text the desk would
// refuse. External ids keep their own rule (import_external_ids.h).
//
//   if (auto plain = check_import_cell_texts(row); !plain) return plain;  // the run names the row
#pragma once

#include "repository/core/repository_error.h"
#include "repository/imports/import_input.h"

namespace tolvane::repository {

// The first refused cell's Validation sentence, in the order of the fields' names.
[[nodiscard]] RepositoryResult<void> check_import_cell_texts(const ImportRow& row);

}  // namespace tolvane::repository
