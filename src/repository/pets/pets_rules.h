#pragma once
// The rules that turn what a person enters for a pet into stored values:
// species, sex, the spayed-or-neutered answer, weight, birthday or approximate
// age, the veterinarian and the one vaccination a pet keeps. createPet and
// updatePet apply them; the two database rules run inside the caller's write
// transaction, so the caller's rollback undoes them.
//
//   if (auto checked = validate_species(input.species); !checked) return Unexpected(checked.error());
//   auto grams = weight_lbs_to_grams(input.weight_lbs);   // 10 lb -> 4536 g
//   auto birth = resolve_birth_date(input.birthday, input.approximate_age_years);

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"

namespace tolvane::repository {

inline constexpr double kGramsPerPound = 453.59237;
inline constexpr double kLargestPetWeightLbs = 1102.0;
inline constexpr std::uint16_t kOldestApproximateAgeYears = 100;

// Validation "Choose dog, cat, or other for species." unless the trimmed,
// lower-cased text is "dog", "cat" or "other".
[[nodiscard]] RepositoryResult<void> validate_species(std::string_view species);
// The species as stored: trimmed and lower-cased.
[[nodiscard]] std::string stored_species(std::string_view species);

// Validation "Choose a valid sex." unless exactly "male", "female" or "unknown".
[[nodiscard]] RepositoryResult<void> validate_sex(std::string_view sex);

// Validation "Enter a valid pet weight." unless finite and 0 to 1102 pounds.
[[nodiscard]] RepositoryResult<void> validate_weight_lbs(double pounds);

// Pounds to whole grams, rounding halves away from zero; none stays none.
[[nodiscard]] RepositoryResult<std::optional<std::int64_t>> weight_lbs_to_grams(std::optional<double> pounds);

// Stored grams as pounds, not rounded (4536 g -> 10.000168212706047 lb).
[[nodiscard]] double grams_to_pounds(std::int64_t grams);

// "intact" for false, "unknown" for none; for true "neutered" when the sex is
// exactly "male", else "spayed".
[[nodiscard]] std::string_view reproductive_status_for(std::optional<bool> spayed_neutered, std::string_view sex);

// A stored birth date and whether it was made from an approximate age.
struct BirthDate {
  std::optional<std::string> date;  // "YYYY-MM-DD"
  bool is_approximate = false;
};

// A non-blank birthday wins and must be a real "YYYY-MM-DD" date as typed
// (InvalidDateTime otherwise); else an approximate age of at most 100 years
// (Validation "Enter an approximate age of 100 years or less.") gives the first
// of January that many years before the current UTC year; else no date.
[[nodiscard]] RepositoryResult<BirthDate> resolve_birth_date(const std::optional<std::string>& birthday,
                                                             std::optional<std::uint16_t> approximate_age_years);

// The current UTC calendar year, by the repository's clock.
[[nodiscard]] int current_utc_year();

// The row of the veterinarian with this clinic name (ASCII case ignored) and
// these phone digits, inserted when there is none; none when both texts are
// blank. A phone without a clinic name is Validation "Veterinarian is
// required."; 1 to 6 digits is "Enter a phone number with at least 7 digits.".
[[nodiscard]] RepositoryResult<std::optional<std::int64_t>> find_or_create_veterinarian(
    database::Connection& connection, std::string_view clinic_name, std::string_view phone);

// Replaces the pet's vaccination rows by one with this vaccine name (none
// when the name is blank). A non-blank expiration must be a real "YYYY-MM-DD"
// date (InvalidDateTime); with a blank name it is Validation "Enter the vaccine
// this expiration belongs to.", so an expiration is never dropped unseen.
[[nodiscard]] RepositoryResult<void> replace_pet_vaccination(database::Connection& connection, std::int64_t pet_row_id,
                                                             const std::optional<std::string>& vaccine_name,
                                                             const std::optional<std::string>& expiration,
                                                             std::optional<std::int64_t> veterinarian_row_id);

}  // namespace tolvane::repository
