/*
 * Settles day order and weight units for a whole column, then changes the cells or refuses the
 * rows in place. Dates take two passes, because a cell near the end can decide how the first one
 * is read. Weights need only the heading of the mapped column. The rows must not be written before
 * this has run, since later readers see only the rewritten cells and each row's refusal.
 */
#include "repository/imports/import_file_columns.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "repository/imports/import_date_text.h"
#include "repository/imports/import_values.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// Each date field with the import type whose rows read it: the cells of a
// field the file's type leaves unread are neither rewritten nor refused.
struct DateField {
  std::string_view entity_type;
  std::string_view field;
};
constexpr std::array<DateField, 3> kDateFields = {{
    {"pets", "pet.birthday"},
    {"appointments", "appointment.date"},
    {"grooming_history", "groom.date"},
}};
constexpr std::string_view kWeightField = "pet.weight";

// A cell of `field`, trimmed, when the row has one.
std::optional<std::string_view> cell_of(const ImportRow& row, std::string_view field) {
  const auto cell = row.values.find(field);
  if (cell == row.values.end()) return std::nullopt;
  const std::string_view trimmed = trim_white_space(cell->second);
  return trimmed.empty() ? std::nullopt : std::optional(trimmed);
}

std::string mixed_date_order_sentence(std::string_view cell, std::string_view day_first_example,
                                      std::string_view month_first_example) {
  return fmt::format(
      "\u201c{}\u201d cannot be read safely: its column holds dates written day first (\u201c{}\u201d) and month "
      "first (\u201c{}\u201d). Write the column's dates one way, as YYYY-MM-DD.",
      cell, day_first_example, month_first_example);
}

// The first numeric date of the column that can only be read day first, and
// the first that can only be read month first.
struct DateOrderWitnesses {
  std::optional<std::string> day_first;
  std::optional<std::string> month_first;
};

void read_date_column(std::vector<ImportRow>& rows, std::string_view field, int year) {
  DateOrderWitnesses witnesses;
  for (const ImportRow& row : rows) {
    const auto cell = cell_of(row, field);
    const auto numbers = cell ? read_import_numeric_date(*cell, year) : std::nullopt;
    if (!numbers) continue;
    // Only a date with exactly one number above 12 is a witness: "25/03/2019" shows day first and
    // "03/25/2019" month first, while "03/04/2020" shows nothing.
    if (numbers->first > 12 && numbers->second <= 12 && !witnesses.day_first) witnesses.day_first = *cell;
    if (numbers->second > 12 && numbers->first <= 12 && !witnesses.month_first) witnesses.month_first = *cell;
  }
  // Without a day-first witness the cells stay as written, and read_import_date_text takes month
  // first by default.
  if (!witnesses.day_first) return;
  for (ImportRow& row : rows) {
    const auto cell = cell_of(row, field);
    // Dates with a month name or in year-month-day form have no doubtful order, so they are
    // neither rewritten nor refused, even in a mixed column.
    if (!cell || !read_import_numeric_date(*cell, year)) continue;
    if (witnesses.month_first) {
      // A refusal the row already has is kept.
      if (!row.refusal) row.refusal = mixed_date_order_sentence(*cell, *witnesses.day_first, *witnesses.month_first);
      continue;
    }
    // In a day-first column "3/4/21" becomes "2021-04-03", a form that later reads the same under
    // either order. A cell that names no calendar day, such as "31/02/2020", stays as written.
    if (const auto day = read_import_date_text(*cell, year, ImportDateOrder::day_first))
      row.values.find(field)->second = fmt::format("{:04}-{:02}-{:02}", day->year, day->month, day->day);
  }
}

// One ASCII letter is enough, so "12 kg" keeps its own unit whatever the heading says, and so does
// a weight with an unknown unit.
bool names_a_unit(std::string_view weight) {
  return weight.find_first_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string_view::npos;
}

void read_weight_column(ExecuteImportInput& input) {
  const auto column = std::find_if(input.columns.begin(), input.columns.end(), [](const ImportColumnMapping& mapped) {
    return mapped.target_field && trim_white_space(*mapped.target_field) == kWeightField;
  });
  if (column == input.columns.end()) return;
  const std::string heading(trim_white_space(column->source_column));
  const std::vector<std::string_view> units = import_weight_units_named(heading);
  if (units.empty()) return;
  for (ImportRow& row : input.rows) {
    const auto cell = cell_of(row, kWeightField);
    if (!cell || names_a_unit(*cell)) continue;
    if (units.size() == 1) {
      // With the single unit "kg", "12" becomes "12 kg". The new text is complete before it
      // replaces the string that `cell` still views.
      row.values.find(kWeightField)->second = fmt::format("{} {}", *cell, units.front());
    } else if (!row.refusal) {
      row.refusal = fmt::format(
          "\u201c{}\u201d names no unit, and its column \u201c{}\u201d names more than one. "
          "Write the unit beside each weight, as {} kg.",
          *cell, heading, *cell);
    }
  }
}

}  // namespace

void read_file_columns(ExecuteImportInput& input) {
  // The year is read once, so two-digit years are placed alike in all rows even if the year turns
  // during the import.
  const int year = import_this_year();
  for (const auto& [entity_type, field] : kDateFields)
    if (input.entity_type == entity_type) read_date_column(input.rows, field, year);
  read_weight_column(input);
}

}  // namespace tolvane::repository
