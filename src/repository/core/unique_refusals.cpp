#include "repository/core/unique_refusals.h"

#include <algorithm>
#include <array>

#include "repository/core/repository_error.h"

namespace tolvane::repository {
namespace {

constexpr std::string_view kRefusalPrefix = "UNIQUE constraint failed: ";

constexpr std::array kUniqueRefusals = {
    UniqueRefusal{"staff.normalized_email", kStaffEmailTakenSentence},
    UniqueRefusal{"services.name", "A service with that name already exists."},
    // Only active warnings are indexed: one of each type per pet.
    UniqueRefusal{"pet_warnings.pet_id, pet_warnings.warning_code", "That active warning is already on this pet."},
    UniqueRefusal{"grooming_record_attachments.attachment_id",
                  "That photo is already attached to another grooming record."},
    // The same photo twice in a record's lists, or in its before and after lists.
    UniqueRefusal{"grooming_record_attachments.grooming_record_id, grooming_record_attachments.attachment_id",
                  "That photo is already on this grooming record."},
    // The page's wizard refuses such a file before it sends it, in the same words.
    UniqueRefusal{"import_column_mappings.import_run_id, import_column_mappings.source_column",
                  "The CSV has duplicate column names."},
};

}  // namespace

std::span<const UniqueRefusal> unique_refusals() noexcept { return kUniqueRefusals; }

std::optional<std::string_view> unique_refusal_sentence(const database::SqliteError& error) {
  if (!is_unique_violation(error)) return std::nullopt;
  const std::string_view message = error.what();
  if (!message.starts_with(kRefusalPrefix)) return std::nullopt;
  const std::string_view columns = message.substr(kRefusalPrefix.size());
  const auto* found = std::find_if(kUniqueRefusals.begin(), kUniqueRefusals.end(),
                                   [columns](const UniqueRefusal& refusal) { return refusal.columns == columns; });
  if (found == kUniqueRefusals.end()) return std::nullopt;
  return found->sentence;
}

}  // namespace tolvane::repository
