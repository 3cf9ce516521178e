#include "repository/imports/import_date_text.h"

#include <date/date.h>

#include <array>
#include <cstddef>
#include <string>

namespace tolvane::repository {
namespace {

char ascii_lower(char character) {
  return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

bool is_ascii_letter(char character) { return ascii_lower(character) >= 'a' && ascii_lower(character) <= 'z'; }

bool is_decimal_digit(char character) { return character >= '0' && character <= '9'; }

// A run of digits read whole: its value and how many digits it has.
struct DigitRun {
  int value = 0;
  std::size_t length = 0;
};

// Reads a date cell left to right; each reader consumes what it accepts and
// leaves the position alone when it refuses.
class DateCellReader {
 public:
  explicit DateCellReader(std::string_view text) : text_(text) {}

  [[nodiscard]] bool at_end() const { return at_ == text_.size(); }

  // The next character when it is `wanted` (ASCII, any letter case).
  bool take(char wanted) {
    if (at_end() || ascii_lower(text_[at_]) != ascii_lower(wanted)) return false;
    ++at_;
    return true;
  }

  // One or more spaces or tabs.
  bool spaces() {
    const std::size_t from = at_;
    while (!at_end() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    return at_ > from;
  }

  DigitRun digits() {
    DigitRun run;
    // Five digits are already no field of any form; stop counting so the value cannot overflow.
    while (!at_end() && is_decimal_digit(text_[at_])) {
      if (run.length < 5) run.value = run.value * 10 + (text_[at_] - '0');
      ++run.length;
      ++at_;
    }
    return run;
  }

  // A number of one or two digits.
  std::optional<int> short_number() { return number_of(1, 2); }
  // A number of `fewest` to `most` digits, no more.
  std::optional<int> number_of(std::size_t fewest, std::size_t most) {
    const std::size_t from = at_;
    const DigitRun run = digits();
    if (run.length >= fewest && run.length <= most) return run.value;
    at_ = from;
    return std::nullopt;
  }

  // A month's name or its abbreviation, then an optional ".".
  std::optional<unsigned> month_name() {
    static constexpr std::array<std::string_view, 12> kMonths = {"january",   "february", "march",    "april",
                                                                 "may",       "june",     "july",     "august",
                                                                 "september", "october",  "november", "december"};
    const std::size_t from = at_;
    std::string word;
    while (!at_end() && is_ascii_letter(text_[at_])) word += ascii_lower(text_[at_++]);
    for (std::size_t index = 0; index < kMonths.size(); ++index) {
      if (word == kMonths[index] || word == kMonths[index].substr(0, 3) || (index == 8 && word == "sept")) {
        take('.');
        return static_cast<unsigned>(index + 1);
      }
    }
    at_ = from;
    return std::nullopt;
  }

  // Four digits as written, or two placed by the two-digit year rule.
  std::optional<int> year(int this_year) {
    const std::size_t from = at_;
    const DigitRun run = digits();
    if (run.length == 4) return run.value;
    if (run.length == 2) {
      const int latest = this_year + 1;
      return latest - ((latest - run.value) % 100 + 100) % 100;
    }
    at_ = from;
    return std::nullopt;
  }

  // What may follow the date up to the end: nothing, or a separator, a clock
  // time, an optional AM or PM and an optional offset.
  bool clock_suffix_to_end(bool t_separates) {
    if (at_end()) return true;
    if (!(t_separates && take('T'))) {
      take(',');
      if (!spaces()) return false;
    }
    const auto hour = short_number();
    if (!hour || !take(':')) return false;
    const auto minute = number_of(2, 2);
    if (!minute || *minute > 59) return false;
    if (take(':')) {
      const auto second = number_of(2, 2);
      if (!second || *second > 59) return false;
      if (take('.') && digits().length == 0) return false;
    }
    const bool twelve_hour = meridiem();
    if (twelve_hour ? *hour < 1 || *hour > 12 : *hour > 23) return false;
    return offset() && at_end();
  }

 private:
  // An optional "AM", "PM", "a.m." or "p.m." after optional spaces.
  bool meridiem() {
    const std::size_t from = at_;
    spaces();
    if (take('a') || take('p')) {
      take('.');
      if (take('m')) {
        take('.');
        return true;
      }
    }
    at_ = from;
    return false;
  }

  // An optional "Z", "+HH", "+HHMM" or "+HH:MM" after optional spaces; false
  // only for an offset begun and not finished.
  bool offset() {
    const std::size_t from = at_;
    spaces();
    if (take('Z')) return true;
    if (!take('+') && !take('-')) {
      at_ = from;
      return true;
    }
    const DigitRun hours = digits();
    int minutes = 0;
    if (hours.length == 4) {
      minutes = hours.value % 100;
    } else if (hours.length == 2) {
      if (take(':')) {
        const auto written = number_of(2, 2);
        if (!written) return false;
        minutes = *written;
      }
    } else {
      return false;
    }
    const int whole_hours = hours.length == 4 ? hours.value / 100 : hours.value;
    return whole_hours <= 23 && minutes <= 59;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

std::optional<ImportCalendarDay> calendar_day(int year, unsigned month, unsigned day) {
  if (!date::year_month_day{date::year{year}, date::month{month}, date::day{day}}.ok()) return std::nullopt;
  return ImportCalendarDay{year, month, day};
}

// Each form reads its date part, then what may follow it.
using DateForm = std::optional<ImportCalendarDay> (*)(DateCellReader&, int this_year);

std::optional<ImportCalendarDay> year_first_form(DateCellReader& reader, int /*this_year*/) {
  const auto year = reader.number_of(4, 4);
  if (!year || !reader.take('-')) return std::nullopt;
  const auto month = reader.short_number();
  if (!month || !reader.take('-')) return std::nullopt;
  const auto day = reader.short_number();
  if (!day || !reader.clock_suffix_to_end(true)) return std::nullopt;
  return calendar_day(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day));
}

// The two numbers before the year of "3/4/2021" (or "3/4/21"), any time after it allowed.
std::optional<ImportNumericDate> numeric_form(DateCellReader& reader, int this_year) {
  const auto first = reader.short_number();
  if (!first || !reader.take('/')) return std::nullopt;
  const auto second = reader.short_number();
  if (!second || !reader.take('/')) return std::nullopt;
  const auto year = reader.year(this_year);
  if (!year || !reader.clock_suffix_to_end(false)) return std::nullopt;
  return ImportNumericDate{*first, *second, *year};
}

std::optional<ImportCalendarDay> month_first_numeric_form(DateCellReader& reader, int this_year) {
  const auto date = numeric_form(reader, this_year);
  if (!date) return std::nullopt;
  return calendar_day(date->year, static_cast<unsigned>(date->first), static_cast<unsigned>(date->second));
}

std::optional<ImportCalendarDay> day_first_numeric_form(DateCellReader& reader, int this_year) {
  const auto date = numeric_form(reader, this_year);
  if (!date) return std::nullopt;
  return calendar_day(date->year, static_cast<unsigned>(date->second), static_cast<unsigned>(date->first));
}

std::optional<ImportCalendarDay> month_name_first_form(DateCellReader& reader, int this_year) {
  const auto month = reader.month_name();
  if (!month || !reader.spaces()) return std::nullopt;
  const auto day = reader.short_number();
  if (!day) return std::nullopt;
  reader.take(',');
  if (!reader.spaces()) return std::nullopt;
  const auto year = reader.year(this_year);
  if (!year || !reader.clock_suffix_to_end(false)) return std::nullopt;
  return calendar_day(*year, *month, static_cast<unsigned>(*day));
}

std::optional<ImportCalendarDay> day_first_named_form(DateCellReader& reader, int this_year) {
  const auto day = reader.short_number();
  if (!day) return std::nullopt;
  const bool dashed = reader.take('-');
  if (!dashed && !reader.spaces()) return std::nullopt;
  const auto month = reader.month_name();
  if (!month) return std::nullopt;
  if (dashed) {
    if (!reader.take('-')) return std::nullopt;
  } else {
    reader.take(',');
    if (!reader.spaces()) return std::nullopt;
  }
  const auto year = reader.year(this_year);
  if (!year || !reader.clock_suffix_to_end(false)) return std::nullopt;
  return calendar_day(*year, *month, static_cast<unsigned>(*day));
}

}  // namespace

std::optional<ImportCalendarDay> read_import_date_text(std::string_view text, int this_year, ImportDateOrder order) {
  static constexpr std::array<DateForm, 4> kMonthFirstForms = {year_first_form, month_first_numeric_form,
                                                               month_name_first_form, day_first_named_form};
  static constexpr std::array<DateForm, 4> kDayFirstForms = {year_first_form, day_first_numeric_form,
                                                             month_name_first_form, day_first_named_form};
  for (const DateForm form : order == ImportDateOrder::day_first ? kDayFirstForms : kMonthFirstForms) {
    DateCellReader reader(text);
    if (const auto day = form(reader, this_year)) return day;
  }
  return std::nullopt;
}

std::optional<ImportNumericDate> read_import_numeric_date(std::string_view text, int this_year) {
  DateCellReader reader(text);
  return numeric_form(reader, this_year);
}

}  // namespace tolvane::repository
