/*
 * Checks and converts entered pet values, and keeps the veterinarian and vaccination rows that go
 * with a pet. The value rules are free of database access, so callers can run them before opening
 * a transaction. The two database rules work on the caller's connection and start no transaction
 * of their own; they can fail after a write, so the caller has to roll back on an error. Blank
 * text counts as absent for birthdays, vaccines and veterinarians.
 */
#include "repository/pets/pets_rules.h"

#include <date/date.h>
#include <fmt/format.h>

#include <array>
#include <chrono>
#include <cmath>

#include "repository/clients/phones.h"
#include "repository/core/time.h"
#include "repository/core/validators.h"
#include "util/clock.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// Phones are compared by digits, so punctuation does not create a second row. The same clinic with
// different digits is a different veterinarian.
constexpr std::string_view kFindVeterinarian =
    "SELECT id FROM veterinarians WHERE clinic_name=?1 COLLATE NOCASE AND normalized_phone=?2 LIMIT 1";
// Keeps the phone as typed for display next to the digits used for matching.
constexpr std::string_view kInsertVeterinarian =
    "INSERT INTO veterinarians (clinic_name,phone,normalized_phone) VALUES (?1,?2,?3)";
constexpr std::string_view kDeleteVaccinations = "DELETE FROM pet_vaccinations WHERE pet_id=?1";
constexpr std::string_view kInsertVaccination =
    "INSERT INTO pet_vaccinations (pet_id,vaccine_name,expiration_date,veterinarian_id) VALUES (?1,?2,?3,?4)";

bool is_blank(const std::optional<std::string>& text) { return !text || trim_white_space(*text).empty(); }

}  // namespace

// Tests the converted text, so " Dog " passes and is stored as "dog"; the check and the stored
// value cannot drift apart.
RepositoryResult<void> validate_species(std::string_view species) {
  const std::string stored = stored_species(species);
  if (stored == "dog" || stored == "cat" || stored == "other") return {};
  return Unexpected(RepositoryError::validation("Choose dog, cat, or other for species."));
}

std::string stored_species(std::string_view species) { return lower_case(trim_white_space(species)); }

// Compared without trimming or lower-casing, because callers store the sex exactly as sent: "Male"
// is refused.
RepositoryResult<void> validate_sex(std::string_view sex) {
  if (sex == "male" || sex == "female" || sex == "unknown") return {};
  return Unexpected(RepositoryError::validation("Choose a valid sex."));
}

RepositoryResult<void> validate_weight_lbs(double pounds) {
  // Both ends are included. NaN and infinities are refused, which keeps the later conversion to an
  // integer defined.
  if (std::isfinite(pounds) && pounds >= 0.0 && pounds <= kLargestPetWeightLbs) return {};
  return Unexpected(RepositoryError::validation("Enter a valid pet weight."));
}

RepositoryResult<std::optional<std::int64_t>> weight_lbs_to_grams(std::optional<double> pounds) {
  if (!pounds) return std::optional<std::int64_t>();
  // Repeated here although create and update check earlier, so that the cast below is in range for
  // whoever calls. The largest weight, 1102 lb, becomes 499859 g.
  if (auto valid = validate_weight_lbs(*pounds); !valid) return Unexpected(std::move(valid).error());
  // std::round rounds halves away from zero; 1102 lb is far inside int64.
  return std::optional<std::int64_t>(static_cast<std::int64_t>(std::round(*pounds * kGramsPerPound)));
}

double grams_to_pounds(std::int64_t grams) { return static_cast<double>(grams) / kGramsPerPound; }

// Returns views of string literals, so the result stays valid after the arguments are gone.
std::string_view reproductive_status_for(std::optional<bool> spayed_neutered, std::string_view sex) {
  if (!spayed_neutered) return "unknown";
  if (!*spayed_neutered) return "intact";
  return sex == "male" ? "neutered" : "spayed";
}

int current_utc_year() {
  // Flooring to days drops the time of day, so the year changes at midnight UTC and not at local
  // midnight.
  const date::sys_days today =
      date::floor<date::days>(date::sys_time<std::chrono::milliseconds>{std::chrono::milliseconds{now_unix_ms()}});
  return static_cast<int>(date::year_month_day{today}.year());
}

RepositoryResult<BirthDate> resolve_birth_date(const std::optional<std::string>& birthday,
                                               std::optional<std::uint16_t> approximate_age_years) {
  if (!is_blank(birthday)) {
    // The parsed value is used just as a check; the text itself is what gets stored.
    if (auto parsed = parse_calendar_date(*birthday); !parsed) return Unexpected(std::move(parsed).error());
    return BirthDate{*birthday, false};
  }
  if (!approximate_age_years) return BirthDate{};
  // Checked before the subtraction, since a 16-bit age can reach 65535 and would give a negative
  // year.
  if (*approximate_age_years > kOldestApproximateAgeYears)
    return Unexpected(RepositoryError::validation("Enter an approximate age of 100 years or less."));
  // In 2024 an age of 3 gives "2021-01-01", marked approximate.
  return BirthDate{fmt::format("{:04}-01-01", current_utc_year() - *approximate_age_years), true};
}

RepositoryResult<std::optional<std::int64_t>> find_or_create_veterinarian(database::Connection& connection,
                                                                          std::string_view clinic_name,
                                                                          std::string_view phone) {
  const std::string_view clinic = trim_white_space(clinic_name);
  const std::string_view trimmed_phone = trim_white_space(phone);
  if (clinic.empty() && trimmed_phone.empty()) return std::optional<std::int64_t>();
  // A blank clinic at this point means that a phone was entered, so the missing name is an error
  // and not an absent veterinarian.
  if (auto named = required_text(clinic, "Veterinarian"); !named) return Unexpected(std::move(named).error());
  if (auto valid = validate_phone(phone, PhoneRequirement::optional); !valid)
    return Unexpected(std::move(valid).error());
  const std::string digits = phone_digits(phone);
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<std::int64_t>> {
    auto find = connection.prepare(kFindVeterinarian);
    find.bind_all(clinic, digits);
    // A match is returned unchanged, so the spelling stored first stays. The insert follows in the
    // caller's write transaction, which keeps another writer from adding the same veterinarian in
    // between.
    if (find.step()) return std::optional<std::int64_t>(find.column_int64(0));
    connection.prepare(kInsertVeterinarian).bind_all(clinic, trimmed_phone, digits).run();
    return std::optional<std::int64_t>(connection.last_insert_rowid());
  });
}

RepositoryResult<void> replace_pet_vaccination(database::Connection& connection, std::int64_t pet_row_id,
                                               const std::optional<std::string>& vaccine_name,
                                               const std::optional<std::string>& expiration,
                                               std::optional<std::int64_t> veterinarian_row_id) {
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    // Refused before the delete, so this error leaves the existing rows alone.
    if (is_blank(vaccine_name) && !is_blank(expiration))
      return Unexpected(RepositoryError::validation("Enter the vaccine this expiration belongs to."));
    // Runs before the expiration is parsed. A bad date therefore returns with the old rows already
    // deleted, and the caller's rollback brings them back.
    connection.prepare(kDeleteVaccinations).bind_all(pet_row_id).run();
    // A blank name with no expiration is how a vaccination is cleared: the delete was the whole
    // job.
    if (is_blank(vaccine_name)) return {};
    // Stays empty for a blank expiration, so the vaccine is stored without a date.
    std::optional<std::string_view> expiration_date;
    if (!is_blank(expiration)) {
      if (auto parsed = parse_calendar_date(*expiration); !parsed) return Unexpected(std::move(parsed).error());
      expiration_date = trim_white_space(*expiration);
    }
    connection.prepare(kInsertVaccination)
        .bind_all(pet_row_id, trim_white_space(*vaccine_name), expiration_date, veterinarian_row_id)
        .run();
    return {};
  });
}

}  // namespace tolvane::repository
