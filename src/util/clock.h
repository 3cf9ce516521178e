// The one clock of the program's timestamps, which tests can fix.
//
//   const std::int64_t now = now_unix_ms();
//   set_now_unix_ms_for_testing(1709649000000);  // in a test; std::nullopt to let go
#pragma once

#include <cstdint>
#include <optional>

namespace tolvane {

// The current UTC time in milliseconds since 1970-01-01T00:00:00Z, rounded
// toward zero.
[[nodiscard]] std::int64_t now_unix_ms();

// Fixes what now_unix_ms returns, for tests; std::nullopt restores the system clock.
void set_now_unix_ms_for_testing(std::optional<std::int64_t> unix_ms);

// True when `stamp_ms` lies more than `length_ms` after `now_ms`. Locks,
// pauses and sessions stamp a time at most their own length ahead of the
// clock; one further ahead was written while the clock ran fast (a flat
// motherboard battery, a time zone put right later) and is not trusted, so a
// wrong clock never holds anything for longer than its length from now.
//
//   const bool locked = until > now && !stamped_beyond_its_length(until, now, kLockMs);
[[nodiscard]] constexpr bool stamped_beyond_its_length(std::int64_t stamp_ms, std::int64_t now_ms,
                                                       std::int64_t length_ms) {
  return stamp_ms > now_ms && stamp_ms - now_ms > length_ms;
}

}  // namespace tolvane
