// Reading the cells of an imported row: one rule for a cell's text, and the
// parsers that turn texts from another program's CSV file into dates,
// instants, durations, prices, flags and weights. Every refusal is a
// Validation sentence the shop's staff can act on, except a price too large
// to store, which is NumberOutOfRange. Pure functions, any thread.
//
//   auto starts_at = parse_import_time("2024-03-05", "09");   // 09:00 UTC that day
//   auto price = parse_import_price(import_row_value(row, "service.price"));  // "$1,234.50" -> 123450
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "repository/core/repository_error.h"
#include "repository/imports/import_input.h"

namespace tolvane::repository {

// The cell of `target_field`, trimmed; none when it is missing or blank, so a
// blank cell and a missing column read the same. A cell our own exports
// guarded against spreadsheet formulas ("'=x") reads without that apostrophe.
[[nodiscard]] std::optional<std::string_view> import_row_value(const ImportRow& row, std::string_view target_field);
// The same for a cell's text as the row holds it.
[[nodiscard]] std::optional<std::string_view> import_cell_value(std::string_view cell);

// This clock's year, which places two-digit years.
[[nodiscard]] int import_this_year();

// Days since 1970-01-01 of the calendar day a date cell names, in any form
// import_date_text.h reads ("2021-03-04", "3/4/21", "March 4, 2021", a date
// followed by a time), surrounding white space allowed; two-digit years are
// placed by this clock's year. Validation "Enter a valid date (YYYY-MM-DD):
// ..." otherwise.
[[nodiscard]] RepositoryResult<std::int64_t> parse_import_date(std::string_view text);

// The most years before today a pet's imported birthday may lie. No cat or
// dog lives that long; an older day is what other programs write for a
// birthday they were never told (1900-01-01, 0001-01-01).
inline constexpr int kOldestImportedBirthdayYears = 40;

// A pet row's birthday cell as the pet keeps it: its day as "YYYY-MM-DD"; or
// no birthday and the row's warning, naming the day, when the day lies more
// than kOldestImportedBirthdayYears years before today or after today (this
// computer's calendar). The date's own failure when the cell is no date.
struct ImportBirthday {
  std::optional<std::string> birth_date;
  std::optional<std::string> warning;
};
[[nodiscard]] RepositoryResult<ImportBirthday> parse_import_birthday(std::string_view text);

// The UTC instant of a date and a clock time "HH:MM" (a bare "HH" means the
// whole hour, "HH:MM:00" the minute). The date's own failure, Validation
// "Enter a time to the minute: ..." for other seconds, or Validation "Enter a
// valid time (HH:MM).".
[[nodiscard]] RepositoryResult<std::int64_t> parse_import_time(std::string_view date_text, std::string_view time_text);

// Whole minutes, 1 to 1,440, with an optional sign; none stays none.
[[nodiscard]] RepositoryResult<std::optional<std::uint32_t>> parse_import_duration(
    std::optional<std::string_view> text);

// Minor units of an amount such as "$1,234.50" or "-12.5", rounded half away
// from zero to the cent; none stays none. Characters other than digits, "-",
// "," and "." are dropped. A comma counts only as a thousands separator (1 to
// 3 digits, then groups of exactly 3, before any point): "12,50" is refused
// rather than read as 1,250.00. More than 100,000,000.00 either way is
// NumberOutOfRange.
[[nodiscard]] RepositoryResult<std::optional<std::int64_t>> parse_import_price(std::optional<std::string_view> text);

// An old system's word and what this shop stores for it ("feline" -> "cat").
using ImportAlias = std::pair<std::string_view, std::string_view>;

// What `text`, lower-cased, stands for in `aliases`; none when it is not listed.
[[nodiscard]] std::optional<std::string_view> import_alias(std::span<const ImportAlias> aliases, std::string_view text);

// True for "1", "y", "yes", "true", "active" and "enabled" in any letter
// case, false for every other text; none stays none.
[[nodiscard]] std::optional<bool> parse_import_flag(std::optional<std::string_view> text);

// Whole grams of a weight such as "12.5 lb", "4.2 kg", "150 g" or "10 oz":
// a number, then optionally the unit it is written in (lb, lbs, pound(s), kg,
// kgs, kilogram(s), g, gram(s), oz, ounce(s); any letter case). A weight
// without a unit is in pounds. Rounded to the nearest gram. Refused: a sign,
// any other text or an unknown unit (Validation "Enter a valid weight."), and
// more than 500,000 g (Validation, saying the most a weight can be).
[[nodiscard]] RepositoryResult<std::int64_t> parse_import_weight_grams(std::string_view text);

// Grams in one `word` of weight ("kg" -> 1000), any letter case; none for a word that is no unit.
[[nodiscard]] std::optional<double> import_weight_unit_grams(std::string_view word);

// The units a weight column's heading names, each once, in order:
// "Weight (kg)" -> {"kg"}, "Weight" -> {}, "lb / kg" -> {"lb", "kg"}.
[[nodiscard]] std::vector<std::string_view> import_weight_units_named(std::string_view heading);

inline constexpr std::string_view kSpreadsheetNumberPhoneSentence =
    "\u201c{}\u201d is a phone number a spreadsheet turned into a number, and its last digits are lost. "
    "Format the phone column as Text in the spreadsheet, check the numbers, and save the CSV again.";

// A phone cell written in a spreadsheet's scientific notation ("5.55301E+09")
// is refused with kSpreadsheetNumberPhoneSentence; any other text passes here.
[[nodiscard]] RepositoryResult<void> check_import_phone(std::string_view text);

// A phone cell split where an extension follows the number, as the phone
// rules tell one (phones.h: a letter, "#", "," or ";" after a digit, then more
// digits): "555-301-4444 ext 4" is the number "555-301-4444" and the extension
// "4". A cell without one is all number, with an empty extension.
struct ImportPhone {
  std::string_view number;
  std::string extension;  // its digits
};
[[nodiscard]] ImportPhone split_import_phone(std::string_view text);

}  // namespace tolvane::repository
