// The text rule (validators.h, check_text) as every input record meets it:
// each text field of a record the page sends, nested records and lists of
// texts included, is screened as it is decoded, so that no create or update
// stores a text that no screen can show. The field's key tells its kind: the
// keys of free notes and messages take several lines, a few keys of machine
// text (file paths, the columns of an import file) are not screened, and every
// other text is one line. Positional text arguments (ids, a search text, a
// password) are not records and are not screened here.
//
//   check_record_text("firstName", "Ada\x07");  // "First name cannot contain control characters or text-direction marks."
//   check_record_text("notes", "Line one\nLine two");  // accepted
#pragma once

#include <string>
#include <string_view>

#include "repository/core/repository_error.h"

namespace tolvane::repository {

// check_text on `text` with the kind of field `key` names and its label.
[[nodiscard]] RepositoryResult<void> check_record_text(std::string_view key, std::string_view text);

// The label of a field in a sentence, from its camelCase key: "firstName" ->
// "First name", "addressLine2" -> "Address line 2".
[[nodiscard]] std::string field_label(std::string_view key);

}  // namespace tolvane::repository
