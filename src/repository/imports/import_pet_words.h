// What another program's words for a pet's species and sex mean here. The
// demo repository's pet import reads them by the same table
// (frontend/src/importRules/petWords.ts); tests/shared_cases/import_cells.json
// holds the cases both must answer alike, the warning on a word neither knows included.
//
//   read_import_pet_sex("M/N")   // male, neutered
//   read_import_species("K9")    // dog; "Rabbit" is other, and its word is kept
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvane::repository {

// A pet's sex and spay/neuter status as the pets table stores them.
struct ImportPetSex {
  std::string_view sex;                  // "male", "female" or "unknown"
  std::string_view reproductive_status;  // "intact", "spayed", "neutered" or "unknown"
};

// The sex a cell names, read from its letters alone in any letter case, so
// "Neutered Male", "M/N", "MN" and "male (neutered)" read alike; none for a
// word this table does not know, punctuation alone ("?") included. A blank
// cell is unknown.
[[nodiscard]] std::optional<ImportPetSex> read_import_pet_sex(std::string_view text);

// The warning on a row whose sex word the table does not know, naming the word.
[[nodiscard]] std::string unknown_pet_sex_warning(std::string_view text);

// A species the pet form offers: "dog", "cat" or "other".
struct ImportSpecies {
  std::string_view species;
  bool keeps_word = false;  // the file named an animal the form files under "other"
};

// "dog", "canine", "K9" ... are a dog, "cat", "feline" ... a cat, "other"
// is other; any other word is other and keeps the word. A blank cell is a dog.
[[nodiscard]] ImportSpecies read_import_species(std::string_view text);

}  // namespace tolvane::repository
