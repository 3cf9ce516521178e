// Instants, calendar dates and clock times as the page types them: the RFC
// 3339 reader with its writer as the check, the "YYYY-MM-DD" birthday and
// vaccination reader, and the "HH:MM" business-hours reader.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "repository/core/time.h"
#include "repository/pets/pets_rules.h"

namespace tolvane::fuzz {
namespace {

void check_instant(std::string_view text) {
  auto instant = repository::parse_rfc3339_ms(text);
  if (!instant) {
    require(instant.error().kind() == repository::RepositoryErrorKind::InvalidDateTime,
            "bad instants are InvalidDateTime");
    return;
  }
  auto written = repository::format_rfc3339_ms(*instant);
  if (!written) return;  // an offset can move a year-0000 instant before year 0
  auto reread = repository::parse_rfc3339_ms(*written);
  require(reread.has_value() && *reread == *instant, "an instant written and read again is the same instant");
  auto date = repository::utc_date_text(*instant);
  auto clock = repository::utc_time_hhmm(*instant);
  require(date.has_value() && written->starts_with(*date + "T"), "the UTC date starts the written instant");
  require(clock.has_value() && repository::is_clock_time(*clock), "the UTC time of day is a clock time");
}

void check_calendar_date(std::string_view text) {
  auto year = repository::parse_calendar_date(text);
  if (!year) return;
  require(text.size() == 10 && std::to_string(10000 + *year).substr(1) == text.substr(0, 4),
          "a calendar date's year is its first four digits");
}

void check_clock_time(std::string_view text) {
  if (!repository::is_clock_time(text)) return;
  const int minutes = ((text[0] - '0') * 10 + (text[1] - '0')) * 60 + (text[3] - '0') * 10 + (text[4] - '0');
  require(minutes < 24 * 60 && text[3] <= '5', "a clock time lies within one day");
}

}  // namespace
}  // namespace tolvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tolvane::fuzz::check_instant(text);
  tolvane::fuzz::check_calendar_date(text);
  tolvane::fuzz::check_clock_time(text);
  return 0;
}
