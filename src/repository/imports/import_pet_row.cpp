/*
 * Turns one pet row of an import into a row in pets. The owner is settled first, then each cell is
 * read into its stored form, and an unreadable birthday, weight, status or spay/neuter cell
 * returns an error before anything is inserted. Doubts that need not stop the row are added to the
 * caller's warnings instead. What needs the new pet's ID follows the insert: its external ID, its
 * own warnings and the note that lets later rows see its name.
 */
#include <fmt/format.h>

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "repository/imports/import_external_ids.h"
#include "repository/imports/import_matching.h"
#include "repository/imports/import_pet_warnings.h"
#include "repository/imports/import_pet_words.h"
#include "repository/imports/import_row_writers.h"
#include "repository/imports/import_values.h"
#include "repository/pets/pets_rules.h"
#include "util/clock.h"
#include "util/unicode_text.h"

namespace tolvane::repository {
namespace {

// The 27 columns take 26 values, as ?26 fills both created_at and updated_at. The placeholders
// follow the order of the bind_all call in import_pet_row, so a new column has to be added at the
// same position in both.
constexpr std::string_view kInsertPet =
    "INSERT INTO pets(client_id,name,species,breed,is_mixed_breed,sex,reproductive_status,birth_date,weight_grams,"
    "coat_type,coat_condition,allergies_summary,medications_summary,medical_notes,behavioral_notes,"
    "handling_instructions,grooming_preferences,haircut_style,blade_information,guard_information,shampoo_preference,"
    "special_instructions,internal_notes,status,archived_at,created_at,updated_at) "
    "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20,?21,?22,?23,?24,?25,?26,?26)";

// The pet's stored status: this program's own export writes "active",
// "archived" or "deceased"; a blank cell is an active pet.
RepositoryResult<std::string> pet_status(std::optional<std::string_view> text) {
  const std::string word = lower_case(text.value_or("active"));
  if (word == "active" || word == "archived" || word == "deceased") return word;
  // The text is present here: a missing one was read as "active" and has already returned.
  return Unexpected(RepositoryError::validation(
      fmt::format("Unknown pet status \u201c{}\u201d. Write Active, Archived or Deceased, or leave it blank for an "
                  "active pet.",
                  *text)));
}

// Where the file's own word for an animal the form files under "other" is
// kept: the breed when the file gives none, else the pet's internal notes.
struct SpeciesWord {
  std::string breed;
  std::string internal_notes;
};

// When species.keeps_word is set, the species "Rabbit" with no breed gives the breed "Rabbit";
// with the breed "Lop" it gives "Lop" and the note "Species in the imported file: Rabbit".
// Otherwise the breed passes through and the note stays empty.
SpeciesWord keep_species_word(std::optional<std::string_view> species_text, const ImportSpecies& species,
                              std::string_view breed) {
  if (!species.keeps_word || !species_text) return {std::string(breed), ""};
  if (breed.empty()) return {std::string(*species_text), ""};
  return {std::string(breed), fmt::format("Species in the imported file: {}", *species_text)};
}

// The spay/neuter status a "Spayed / neutered" cell gives: the stored words,
// or yes and no, read by the sex; none when the row leaves it to the sex word.
RepositoryResult<std::optional<std::string_view>> reproductive_status(std::optional<std::string_view> text,
                                                                      std::string_view sex) {
  // An empty optional inside a successful result, which the caller tells apart from an error.
  if (!text) return std::optional<std::string_view>();
  // "altered" is a marker within this function, not a result: it is resolved by sex before
  // returning.
  static constexpr std::array<ImportAlias, 6> kStatuses = {{
      {"intact", "intact"},
      {"spayed", "spayed"},
      {"neutered", "neutered"},
      {"unknown", "unknown"},
      {"spayed/neutered", "altered"},
      {"altered", "altered"},
  }};
  std::optional<std::string_view> word = import_alias(kStatuses, *text);
  if (!word) {
    const std::string flag = lower_case(*text);
    if (flag == "yes" || flag == "y" || flag == "true") word = "altered";
    if (flag == "no" || flag == "n" || flag == "false") word = "intact";
  }
  if (!word)
    return Unexpected(
        RepositoryError::validation(fmt::format("Unknown spayed or neutered status \u201c{}\u201d.", *text)));
  // "yes" and "spayed/neutered" both arrive here as "altered", while a plain "spayed" or
  // "neutered" is returned as it is, whatever the sex.
  if (*word == "altered") return std::optional(reproductive_status_for(true, sex));
  return word;
}

}  // namespace

// On an error the warnings may already hold entries from earlier cells, and an error from
// keep_pet_external_id comes after the insert, so undoing that is left to the caller.
RepositoryResult<void> import_pet_row(database::Connection& connection, const ImportRow& row,
                                      ImportEarlierRows& earlier, ImportRowWarnings& warnings) {
  // Text columns get an empty string for a missing cell, whereas birth date and weight stay
  // optional.
  const auto cell = [&](std::string_view field) { return import_row_value(row, field).value_or(""); };
  const auto name = import_row_value(row, "pet.name");
  if (!name) return Unexpected(RepositoryError::validation("Pet name is required."));
  // Matched already by the look for a pet the shop holds, when it found one.
  auto linked = earlier.row_link(row.source_row);
  auto link = linked ? RepositoryResult<ImportLink>(std::move(*linked)) : match_import_owner(connection, row);
  if (!link) return Unexpected(std::move(link).error());
  if (link->warning) warnings.push_back(std::move(*link->warning));
  const std::int64_t owner = link->id;
  // Stored as "YYYY-MM-DD", however the file wrote the day.
  std::optional<std::string> birth_date;
  if (const auto written = import_row_value(row, "pet.birthday")) {
    auto birthday = parse_import_birthday(*written);
    if (!birthday) return Unexpected(std::move(birthday).error());
    if (birthday->warning) warnings.push_back(std::move(*birthday->warning));
    birth_date = std::move(birthday->birth_date);
  }
  std::optional<std::int64_t> weight_grams;
  if (const auto weight = import_row_value(row, "pet.weight")) {
    auto grams = parse_import_weight_grams(*weight);
    if (!grams) return Unexpected(std::move(grams).error());
    weight_grams = *grams;
  }
  auto status = pet_status(import_row_value(row, "pet.status"));
  if (!status) return Unexpected(std::move(status).error());
  const std::int64_t now = now_unix_ms();
  // Deceased pets get an archive time as well as archived ones, and it is the time of the import.
  const std::optional<std::int64_t> archived_at = *status == "active" ? std::nullopt : std::optional(now);
  const auto species_text = import_row_value(row, "pet.species");
  const ImportSpecies species = read_import_species(species_text.value_or(""));
  const SpeciesWord kept = keep_species_word(species_text, species, cell("pet.breed"));
  // A sex word the table does not know stores as unknown, and the row says so.
  std::optional<ImportPetSex> read_sex = read_import_pet_sex(cell("pet.sex"));
  if (!read_sex) warnings.push_back(unknown_pet_sex_warning(cell("pet.sex")));
  ImportPetSex sex = read_sex.value_or(ImportPetSex{"unknown", "unknown"});
  // Read after the sex, because a "yes" takes its meaning from it.
  auto status_of_sex = reproductive_status(import_row_value(row, "pet.reproductive_status"), sex.sex);
  if (!status_of_sex) return Unexpected(std::move(status_of_sex).error());
  // The cell overrides the status that came with the sex word; without one, that status stands.
  if (*status_of_sex) sex.reproductive_status = **status_of_sex;
  // A cell that yields no flag is stored as not mixed and does not stop the row.
  const bool mixed_breed = parse_import_flag(import_row_value(row, "pet.mixed_breed")).value_or(false);
  // Asked before the insert and before note_active_pet, or the pet would be found as its own
  // namesake.
  if (*status == "active")
    if (auto second = second_pet_named(connection, owner, *name, earlier)) warnings.push_back(std::move(*second));
  connection.prepare(kInsertPet)
      .bind_all(owner, *name, species.species, kept.breed, mixed_breed, sex.sex, sex.reproductive_status, birth_date,
                weight_grams, cell("pet.coat_type"), cell("pet.coat_condition"), cell("pet.allergies"),
                cell("pet.medications"), cell("pet.medical_notes"), cell("pet.behavioral_notes"),
                cell("pet.handling_instructions"), cell("pet.grooming_preferences"), cell("pet.haircut_style"),
                cell("pet.blade"), cell("pet.guard"), cell("pet.shampoo"), cell("pet.special_instructions"),
                kept.internal_notes, *status, archived_at, now)
      .run();
  // Taken right after the insert, since a later insert on this connection would change it.
  const std::int64_t pet_id = connection.last_insert_rowid();
  if (auto kept = keep_pet_external_id(connection, pet_id, row); !kept) return kept;
  add_imported_pet_warnings(connection, pet_id, import_row_value(row, "pet.warnings"), now);
  // Noted only once the pet and its ID are stored, so a refused row leaves no name behind.
  // Archived and deceased pets are left out because the namesake check concerns active pets.
  if (*status == "active") earlier.note_active_pet(owner, *name);
  return {};
}

}  // namespace tolvane::repository
