#include "repository/core/record_text.h"

#include <algorithm>
#include <array>

#include "repository/core/validators.h"

namespace tolvane::repository {
namespace {

// Keys of the fields the page edits in a box of several lines. The demo
// repository (frontend/src/repository/demo/recordText.ts) lists the same keys.
constexpr std::array<std::string_view, 22> kSeveralLineKeys = {
    "behavior",
    "behavioralNotes",
    "body",
    "bodyTemplate",
    "cancellationReason",
    "checkInBehavior",
    "checkInInstructions",
    "description",
    "details",
    "failureMessage",
    "groomingNotes",
    "groomingPreferences",
    "handlingInstructions",
    "instructions",
    "internalNotes",
    "medicalNotes",
    "medications",
    "notes",
    "ownerRequest",
    "reason",
    "requestedChanges",
    "specialInstructions",
};

// Keys of machine text that the rule leaves alone: paths, checked by the
// operations that take them, and the header and names of an import file's
// columns, whose rows the import checks and names itself.
constexpr std::array<std::string_view, 7> kVerbatimKeys = {
    "path", "sourceColumn", "sourceFilename", "sourcePath", "sourceSha256", "targetField", "thumbnailPath",
};

bool is_key_listed(std::string_view key, const auto& keys) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool is_key_capital(char character) { return character >= 'A' && character <= 'Z'; }
bool is_key_digit(char character) { return character >= '0' && character <= '9'; }

}  // namespace

std::string field_label(std::string_view key) {
  std::string label;
  for (std::size_t at = 0; at < key.size(); ++at) {
    const char character = key[at];
    const bool starts_word =
        at > 0 && (is_key_capital(character) || (is_key_digit(character) && !is_key_digit(key[at - 1])));
    if (starts_word) label.push_back(' ');
    if (at == 0 && character >= 'a' && character <= 'z') {
      label.push_back(static_cast<char>(character - 'a' + 'A'));
    } else if (at > 0 && is_key_capital(character)) {
      label.push_back(static_cast<char>(character - 'A' + 'a'));
    } else {
      label.push_back(character);
    }
  }
  return label;
}

RepositoryResult<void> check_record_text(std::string_view key, std::string_view text) {
  if (is_key_listed(key, kVerbatimKeys)) return {};
  const TextLines lines = is_key_listed(key, kSeveralLineKeys) ? TextLines::several : TextLines::one;
  return check_text(text, field_label(key), lines);
}

}  // namespace tolvane::repository
