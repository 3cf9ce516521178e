// The calendar day a date cell from another program's CSV file names. The
// page's import check reads the same forms by the same rules
// (frontend/src/importRules/importDates.ts); tests/shared_cases/import_dates.json
// holds the cases both must answer alike.
//
// A date is written one of these ways, letter case ignored:
//   2021-03-04          year, month, day (month and day may have one digit)
//   3/4/2021, 3/4/21    month/day/year, or day/month/year in a column read day first
//   March 4, 2021       month name (or "Mar", "Mar.", "Sept") day year
//   4 March 2021        day month-name year
//   4-Mar-21            day-month-name-year
// and may be followed by a clock time, which is checked and then ignored: the
// day is taken as written, whatever time or offset follows. The time follows
// a space (or ", "), or "T" after a year-month-day date: "H:MM" with optional
// seconds and fraction, then optional "AM"/"PM" ("a.m.", "p.m."), then an
// optional offset "Z", "+HH", "+HHMM" or "+HH:MM".
//
// A two-digit year is the latest year ending in those digits that is not
// after next year: in 2026, "27" is 2027 and "28" is 1928.
#pragma once

#include <optional>
#include <string_view>

namespace tolvane::repository {

struct ImportCalendarDay {
  int year;
  unsigned month;
  unsigned day;
};

// How a column's numeric dates ("03/04/2020") are read: month first unless
// the column shows it is written day first (import_file_columns.h).
enum class ImportDateOrder { month_first, day_first };

// The day `text` (already trimmed) names, or none when it is not one of the
// forms above or not a day of the calendar. `this_year` places two-digit years.
[[nodiscard]] std::optional<ImportCalendarDay> read_import_date_text(
    std::string_view text, int this_year, ImportDateOrder order = ImportDateOrder::month_first);

// The numbers of a numeric date "25/03/2019" as written, before either is
// taken for the month; none for every other form.
struct ImportNumericDate {
  int first;
  int second;
  int year;
};
[[nodiscard]] std::optional<ImportNumericDate> read_import_numeric_date(std::string_view text, int this_year);

}  // namespace tolvane::repository
