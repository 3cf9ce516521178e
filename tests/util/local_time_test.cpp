/*
 * Checks the conversion between instants and local clock readings, both in milliseconds, with the
 * computer's zone set for each case by a ScopedTimeZone. The cases centre on the hour skipped when
 * clocks go forward and the hour repeated when they go back; a second test covers the zone's
 * reported name.
 */
#include "util/local_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/scoped_time_zone.h"
#include "util/rfc3339.h"

namespace tolvane {
namespace {

using testing::ScopedTimeZone;

// Dereferences the result unchecked, so the text must be a valid RFC 3339 time.
std::int64_t instant(const std::string& text) { return *parse_rfc3339_ms(text); }

// A local clock reading written as the UTC text it is counted like.
std::int64_t reading(const std::string& local) { return instant(local + ":00Z"); }

TEST(LocalTimeTest, AReadingTheClocksSkipComesAfterTheChangeAndOneShownTwiceIsTheFirst) {
  const struct {
    std::string zone;
    std::string reading;
    std::string instant;
  } cases[] = {
      {"America/New_York", "2025-06-02T09:00", "2025-06-02T09:00:00-04:00"},
      {"America/New_York", "2025-03-09T02:30", "2025-03-09T03:30:00-04:00"},  // 02:00 jumps to 03:00
      {"America/New_York", "2025-11-02T01:30", "2025-11-02T01:30:00-04:00"},  // 02:00 goes back to 01:00
      // Chile changes its clocks at midnight.
      {"America/Santiago", "2025-09-07T00:30", "2025-09-07T01:30:00-03:00"},
      {"America/Santiago", "2025-04-05T23:30", "2025-04-05T23:30:00-03:00"},
      {"Australia/Sydney", "2025-10-05T02:30", "2025-10-05T03:30:00+11:00"},
      {"Australia/Sydney", "2025-04-06T02:30", "2025-04-06T02:30:00+11:00"},
  };
  for (const auto& [zone, local, expected] : cases) {
    const ScopedTimeZone computer(zone);
    EXPECT_EQ(*instant_of_local_clock_reading(reading(local)), instant(expected)) << zone << " " << local;
    // The first 16 characters of the expected text are its local date and minute. For the New York
    // reading 02:30 that is "2025-03-09T03:30", so a skipped reading does not come back as it went
    // in.
    EXPECT_EQ(*local_clock_reading_ms(instant(expected)), instant(expected.substr(0, 16) + ":00Z")) << zone;
  }
}

TEST(LocalTimeTest, TheZoneIsNamedAsTheComputerSetsIt) {
  const struct {
    std::string tz;
    std::string name;
  } cases[] = {{"America/New_York", "America/New_York"}, {":Australia/Sydney", "Australia/Sydney"}, {"", "UTC"}};
  for (const auto& [tz, name] : cases) {
    const ScopedTimeZone computer(tz);
    EXPECT_EQ(refresh_local_zone(), name) << tz;
  }
}

}  // namespace
}  // namespace tolvane
