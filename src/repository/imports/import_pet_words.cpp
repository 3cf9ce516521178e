/*
 * Turns free-text cells for a pet's sex and species into fixed values. Both readers reduce the
 * cell to lower-case ASCII letters and digits, then look for an exact match of the whole result in
 * a constant table. They differ on a miss: the sex reader returns nothing, and
 * unknown_pet_sex_warning words the message for such a cell, while the species reader falls back
 * to "other" with a flag set.
 */
#include "repository/imports/import_pet_words.h"

#include <fmt/format.h>

#include <array>
#include <string>
#include <utility>

#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// The text lower-cased with everything but ASCII letters and digits left out.
std::string letters_and_digits(std::string_view text) {
  std::string kept;
  // Bytes of non-ASCII characters fall outside both ranges and are dropped, so the result can be
  // empty for a cell that is not blank.
  for (const char character : lower_case(text))
    if ((character >= 'a' && character <= 'z') || (character >= '0' && character <= '9')) kept += character;
  return kept;
}

constexpr ImportPetSex kMale{"male", "unknown"};
constexpr ImportPetSex kIntactMale{"male", "intact"};
constexpr ImportPetSex kNeuteredMale{"male", "neutered"};
constexpr ImportPetSex kFemale{"female", "unknown"};
constexpr ImportPetSex kIntactFemale{"female", "intact"};
constexpr ImportPetSex kSpayedFemale{"female", "spayed"};
constexpr ImportPetSex kUnknownSex{"unknown", "unknown"};

}  // namespace

std::optional<ImportPetSex> read_import_pet_sex(std::string_view text) {
  // The size must equal the number of entries: missing ones would be filled with empty views, and
  // a cell of "?" would then match one.
  static constexpr std::array<std::pair<std::string_view, ImportPetSex>, 37> kSexes = {{
      {"u", kUnknownSex},
      {"unk", kUnknownSex},
      {"unknown", kUnknownSex},
      {"m", kMale},
      {"male", kMale},
      {"boy", kMale},
      {"mi", kIntactMale},
      {"intactmale", kIntactMale},
      {"maleintact", kIntactMale},
      {"entiremale", kIntactMale},
      {"maleentire", kIntactMale},
      {"mn", kNeuteredMale},
      {"nm", kNeuteredMale},
      {"mc", kNeuteredMale},
      {"neutered", kNeuteredMale},
      {"neuteredmale", kNeuteredMale},
      {"maleneutered", kNeuteredMale},
      {"castrated", kNeuteredMale},
      {"castratedmale", kNeuteredMale},
      {"malecastrated", kNeuteredMale},
      {"fixedmale", kNeuteredMale},
      {"malefixed", kNeuteredMale},
      {"f", kFemale},
      {"female", kFemale},
      {"girl", kFemale},
      {"fi", kIntactFemale},
      {"intactfemale", kIntactFemale},
      {"femaleintact", kIntactFemale},
      {"entirefemale", kIntactFemale},
      {"femaleentire", kIntactFemale},
      {"fs", kSpayedFemale},
      {"sf", kSpayedFemale},
      {"spayed", kSpayedFemale},
      {"spayedfemale", kSpayedFemale},
      {"femalespayed", kSpayedFemale},
      {"fixedfemale", kSpayedFemale},
      {"femalefixed", kSpayedFemale},
  }};
  // Tested on the text itself, since "?" also reduces to "" but has to miss the table instead of
  // reading as unknown.
  if (trim_white_space(text).empty()) return kUnknownSex;
  const std::string word = letters_and_digits(text);
  for (const auto& [written, sex] : kSexes)
    if (written == word) return sex;
  // "Intact" or "fixed" alone, say, names no sex: listed at validation, not guessed.
  return std::nullopt;
}

std::string unknown_pet_sex_warning(std::string_view text) {
  return fmt::format("\u201c{}\u201d is not a sex Tolvane knows; the pet is saved with sex Unknown.",
                     trim_white_space(text));
}

ImportSpecies read_import_species(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kSpecies = {{
      {"", "dog"},
      {"dog", "dog"},
      {"canine", "dog"},
      {"k9", "dog"},
      {"puppy", "dog"},
      {"cat", "cat"},
      {"feline", "cat"},
      {"kitten", "cat"},
      {"other", "other"},
      {"otheranimal", "other"},
  }};
  // A blank cell reduces to "" and matches the first entry, so it needs no test of its own.
  const std::string word = letters_and_digits(text);
  for (const auto& [written, species] : kSpecies)
    if (written == word) return {species, false};
  // "Guinea pig" becomes "guineapig", matches no entry and ends here; a written "other" is in the
  // table, so its flag stays false.
  return {"other", true};
}

}  // namespace tolvane::repository
