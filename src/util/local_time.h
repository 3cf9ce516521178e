// The computer's local clock and calendar: the time zone the C library's local
// time follows (TZ, else /etc/localtime), the one the page's dates use too.
//
// A local clock reading is held as milliseconds since 1970-01-01T00:00 on that
// clock, counted as if it were UTC, so whole days add to it without moving its
// time of day.
//
//   const std::string zone = refresh_local_zone();  // "America/New_York"
//   auto reading = local_clock_reading_ms(starts_at);
//   auto week_on = instant_of_local_clock_reading(*reading + 7 * 86'400'000);  // same clock time a week on
//   if (!week_on) log(week_on.error());
#pragma once

#include <cstdint>
#include <string>

#include "util/expected.h"

namespace tolvane {

// Reads the computer's time zone afresh, for the local times computed after it,
// and names it: TZ as set ("America/New_York"), else the zone /etc/localtime
// links to, else "localtime" for a zone file without a name; "UTC" when there
// is none (the C library then runs in UTC).
[[nodiscard]] std::string refresh_local_zone();

// The local clock reading of an instant. Fails (with a description for the log)
// beyond the C library's calendar.
[[nodiscard]] Expected<std::int64_t, std::string> local_clock_reading_ms(std::int64_t unix_ms);

// The instant at which the local clock shows `reading`. A reading the clocks
// skip when they go forward is taken as far past the change as it lies into
// the gap (02:30 on a night that jumps from 02:00 to 03:00 is 03:30); a reading
// they show twice when they go back is the first one. Fails beyond the C
// library's calendar.
[[nodiscard]] Expected<std::int64_t, std::string> instant_of_local_clock_reading(std::int64_t reading);

}  // namespace tolvane
