/*
 * Checks the conversions between Unix milliseconds and UTC text, mostly at the edges of their
 * ranges, and that refusals arrive as InvalidDateTime errors. The RFC 3339 functions stop at years
 * of four digits, while the plain date and clock functions also reach years before 0.
 */
#include "repository/core/time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::repository {
namespace {

// The repository's RFC 3339 functions are util's, with refusals as InvalidDateTime.
TEST(RepositoryRfc3339Test, RefusalsAreInvalidDateTimeWithTheReason) {
  EXPECT_EQ(*format_rfc3339_ms(1709649000000), "2024-03-05T14:30:00Z");
  EXPECT_EQ(*parse_rfc3339_ms("2024-03-05T14:30:00Z"), 1709649000000);
  // The first millisecond of year 10000, the last one before year 0, and an hour past 23.
  const RepositoryError refusals[] = {format_rfc3339_ms(253402300800000).error(),
                                      format_rfc3339_ms(-62167219200001).error(),
                                      parse_rfc3339_ms("2024-03-05T25:00:00Z").error()};
  for (const RepositoryError& refused : refusals) {
    EXPECT_EQ(refused.kind(), RepositoryErrorKind::InvalidDateTime);
    EXPECT_EQ(repository_error_user_message(refused), "Enter a valid date and time.");
  }
  EXPECT_NE(repository_error_display(refusals[0]).find("range"), std::string::npos);
  EXPECT_NE(repository_error_display(refusals[1]).find("four digits"), std::string::npos);
  EXPECT_EQ(repository_error_display(refusals[2]), "invalid date or time: hour is out of range");
}

TEST(RepositoryRfc3339Test, AnOptionalInstantStaysNoneOrIsWritten) {
  // None is a successful result here, so the star unwraps it without an error.
  EXPECT_EQ(*format_optional_rfc3339_ms(std::nullopt), std::nullopt);
  // 1500 ms is 1.5 s; the fraction is written without trailing zeros.
  EXPECT_EQ(*format_optional_rfc3339_ms(1500), std::optional<std::string>("1970-01-01T00:00:01.5Z"));
  EXPECT_EQ(format_optional_rfc3339_ms(253402300800000).error().kind(), RepositoryErrorKind::InvalidDateTime);
}

TEST(UtcDateAndTimeTest, GiveTheUtcCalendarDateAndClockTime) {
  struct Case {
    std::int64_t unix_ms;
    std::string date;
    std::string time;
  };
  // Instants before 1970 round towards the past: -1 is 23:59:59.999 on the day before, and the
  // seconds are cut off, not rounded. Year -1 is written here, although format_rfc3339_ms refuses
  // the same instant.
  const std::vector<Case> cases = {
      {1709679000000, "2024-03-05", "22:50"},
      {1709683200000, "2024-03-06", "00:00"},
      {-1, "1969-12-31", "23:59"},
      {-62167219200000, "0000-01-01", "00:00"},
      {-62167219200001, "-0001-12-31", "23:59"},
      {253402300799999, "9999-12-31", "23:59"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(*utc_date_text(c.unix_ms), c.date) << c.unix_ms;
    EXPECT_EQ(*utc_time_hhmm(c.unix_ms), c.time) << c.unix_ms;
  }
  EXPECT_EQ(utc_date_text(253402300800000).error().kind(), RepositoryErrorKind::InvalidDateTime);
  // One millisecond before the start of year -9999.
  EXPECT_EQ(utc_time_hhmm(-377705116800001).error().kind(), RepositoryErrorKind::InvalidDateTime);
}

}  // namespace
}  // namespace tolvane::repository
