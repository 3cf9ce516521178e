#pragma once
// Pet warnings: what everyone who handles a pet must watch for (a bite risk, a
// medical condition, an allergy). Warnings are resolved, never deleted, and a
// resolved one can be reactivated; a pet holds at most one active warning of
// each type.
//
//   auto warning = add_pet_warning(database_file, pet_id, {"bite_warning", "Bites", std::nullopt, "critical"});
//   if (!warning) return Unexpected(warning.error());  // Conflict when an active bite warning exists
//   Json shown = pet_warning_to_json(*warning);
//
// The page's severity words differ from the stored ones: "notice" and
// "important" are stored "info" and "warning"; "critical" is both.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

// Argument 1 of addPetWarning.
struct PetWarningInput {
  std::string type;
  std::string label;
  std::optional<std::string> details;
  std::string severity;
};

template <>
struct InputRecord<PetWarningInput> {
  static constexpr auto layout = record_layout<PetWarningInput>(
      "PetWarningInput", field("type", &PetWarningInput::type), field("label", &PetWarningInput::label),
      field("details", &PetWarningInput::details), field("severity", &PetWarningInput::severity));
};

// A warning as it leaves the repository.
struct PetWarning {
  std::string id;      // the warning's public id
  std::string pet_id;  // the pet's public id (empty where the pet is implied, as in the snapshot)
  std::string type;    // warning_code
  std::string label;   // title
  std::optional<std::string> details;
  std::string severity;  // the page's word: "notice", "important", "critical"
  bool active = true;
  std::string created_at;  // RFC 3339
};

// The stored warning_code and category of a warning type.
struct WarningType {
  std::string_view code;
  std::string_view category;
};

// "bite_warning" → {"bite_warning", "bite"}; other texts are Validation "Choose a valid warning type."
[[nodiscard]] RepositoryResult<WarningType> parse_warning_type(std::string_view type);
// "notice" → "info", "important" → "warning", "critical" → "critical"; else
// Validation "Choose a valid warning severity."
[[nodiscard]] RepositoryResult<std::string_view> parse_warning_severity(std::string_view severity);
// The page's word for a stored severity; an unknown stored text is shown unchanged.
[[nodiscard]] std::string_view warning_severity_from_db(std::string_view stored);

// {"id","petId","type","label","details"?,"severity","active","createdAt"}; the
// audit rows hold the same object as compact text.
[[nodiscard]] Json pet_warning_to_json(const PetWarning& warning);
// Its members; `out` is a JsonTreeWriter or a JsonTextWriter.
template <typename Out>
void write_pet_warning_members(Out& out, const PetWarning& warning);

// The warning with row id `warning_row_id`, or none when there is no such row.
[[nodiscard]] RepositoryResult<std::optional<PetWarning>> load_pet_warning(database::Connection& connection,
                                                                           std::int64_t warning_row_id);

// The pet's warnings: active before resolved, then critical, warning, info,
// then newest first (the older row first among equals). A listed warning that
// cannot be loaded is NotFound "warning".
[[nodiscard]] RepositoryResult<std::vector<PetWarning>> load_pet_warnings(database::Connection& connection,
                                                                          std::int64_t pet_row_id);

// The warnings of many pets in one read, by pet row id, each list in the order
// of load_pet_warnings; a pet without warnings has no entry.
[[nodiscard]] RepositoryResult<std::unordered_map<std::int64_t, std::vector<PetWarning>>> load_warnings_of_pets(
    database::Connection& connection, std::span<const std::int64_t> pet_row_ids);

// addPetWarning: adds an active warning; the label and type checks run before
// the database is opened. Audit "pet.warning_added".
[[nodiscard]] RepositoryResult<PetWarning> add_pet_warning(const std::filesystem::path& database_file,
                                                           std::string_view pet_id, const PetWarningInput& input);

// setPetWarningActive: resolves (false) or reactivates (true) a warning of the
// pet. Reactivating while another active warning of the same type exists is
// Conflict "That active warning is already on this pet.". Audit
// "pet.warning_resolved" or "pet.warning_reactivated", also when nothing changed.
[[nodiscard]] RepositoryResult<PetWarning> set_pet_warning_active(const std::filesystem::path& database_file,
                                                                  std::string_view pet_id, std::string_view warning_id,
                                                                  bool active);

// Operation table handlers.
[[nodiscard]] RepositoryResult<Json> handle_add_pet_warning(const RepositoryContext& context,
                                                            const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_set_pet_warning_active(const RepositoryContext& context,
                                                                   const OperationArguments& arguments);

}  // namespace tolvane::repository
