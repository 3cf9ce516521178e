#include <array>
#include <string>
#include <utility>

#include "repository/core/time.h"
#include "repository/imports/import_external_ids.h"
#include "repository/imports/import_matching.h"
#include "repository/imports/import_row_writers.h"
#include "repository/imports/import_values.h"
#include "util/clock.h"
#include "util/unicode_text.h"

namespace tolvane::repository {
namespace {

constexpr std::string_view kInsertPet =
    "INSERT INTO pets(client_id,name,species,breed,sex,birth_date,weight_grams,allergies_summary,medical_notes,"
    "behavioral_notes,grooming_preferences,status,created_at,updated_at) "
    "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,'active',?12,?12)";

// Another program's species word as stored; a word outside the list is kept, lower-cased.
std::string pet_species(std::string_view text) {
  static constexpr std::array<ImportAlias, 8> kSpecies = {{
      {"dog", "dog"},
      {"canine", "dog"},
      {"cat", "cat"},
      {"feline", "cat"},
      {"bird", "other"},
      {"reptile", "other"},
      {"small animal", "other"},
      {"other", "other"},
  }};
  if (const auto species = import_alias(kSpecies, text)) return std::string(*species);
  return lower_case(text);
}

std::string_view pet_sex(std::string_view text) {
  static constexpr std::array<ImportAlias, 6> kSexes = {{
      {"m", "male"},
      {"male", "male"},
      {"boy", "male"},
      {"f", "female"},
      {"female", "female"},
      {"girl", "female"},
  }};
  return import_alias(kSexes, text).value_or("unknown");
}

}  // namespace

RepositoryResult<void> import_pet_row(database::Connection& connection, const ImportRow& row) {
  const auto cell = [&](std::string_view field) { return import_row_value(row, field).value_or(""); };
  const auto name = import_row_value(row, "pet.name");
  if (!name) return Unexpected(RepositoryError::validation("Pet name is required."));
  auto owner = match_import_owner(connection, row);
  if (!owner) return Unexpected(std::move(owner).error());
  // Stored as "YYYY-MM-DD", however the file wrote the day.
  std::optional<std::string> birth_date;
  if (const auto written = import_row_value(row, "pet.birthday")) {
    auto day = parse_import_date(*written);
    if (!day) return Unexpected(std::move(day).error());
    auto text = utc_date_text(*day * 86'400'000);
    if (!text) return Unexpected(std::move(text).error());
    birth_date = std::move(*text);
  }
  std::optional<std::int64_t> weight_grams;
  if (const auto weight = import_row_value(row, "pet.weight")) {
    auto grams = parse_import_weight_grams(*weight);
    if (!grams) return Unexpected(std::move(grams).error());
    weight_grams = *grams;
  }
  connection.prepare(kInsertPet)
      .bind_all(*owner, *name, pet_species(import_row_value(row, "pet.species").value_or("dog")), cell("pet.breed"),
                pet_sex(cell("pet.sex")), birth_date, weight_grams, cell("pet.allergies"), cell("pet.medical_notes"),
                cell("pet.behavioral_notes"), cell("pet.grooming_preferences"), now_unix_ms())
      .run();
  return keep_pet_external_id(connection, connection.last_insert_rowid(), row);
}

}  // namespace tolvane::repository
