#include "util/local_time.h"

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

namespace tolvane {

namespace {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

Unexpected<std::string> beyond_calendar() { return Unexpected(std::string("beyond the local calendar")); }

// How far the local clock is ahead of UTC at an instant.
Expected<std::int64_t, std::string> offset_ms(std::int64_t unix_ms) {
  const std::int64_t seconds = unix_ms / 1000 - (unix_ms % 1000 < 0 ? 1 : 0);
  const auto time = static_cast<time_t>(seconds);
  struct tm local {};
  if (localtime_r(&time, &local) == nullptr) return beyond_calendar();
  return static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}

bool is_blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

}  // namespace

std::string refresh_local_zone() {
  ::tzset();
  if (const char* variable = std::getenv("TZ"); variable != nullptr) {
    std::string_view zone = variable;
    if (zone.starts_with(':')) zone.remove_prefix(1);
    return is_blank(zone) ? "UTC" : std::string(zone);
  }
  std::error_code error;
  const std::string link = std::filesystem::read_symlink("/etc/localtime", error).generic_string();
  constexpr std::string_view kZoneFolder = "zoneinfo/";
  if (const std::size_t at = link.find(kZoneFolder); !error && at != std::string::npos)
    return link.substr(at + kZoneFolder.size());
  return std::filesystem::exists("/etc/localtime", error) ? "localtime" : "UTC";
}

Expected<std::int64_t, std::string> local_clock_reading_ms(std::int64_t unix_ms) {
  auto offset = offset_ms(unix_ms);
  if (!offset) return Unexpected(std::move(offset).error());
  std::int64_t reading = 0;
  if (__builtin_add_overflow(unix_ms, *offset, &reading)) return beyond_calendar();
  return reading;
}

Expected<std::int64_t, std::string> instant_of_local_clock_reading(std::int64_t reading) {
  // No zone is a day away from UTC, so the offsets a day either side of the
  // reading (taken as UTC) are those before and after any change near it.
  std::int64_t day_before = 0;
  std::int64_t day_after = 0;
  if (__builtin_sub_overflow(reading, kMillisecondsPerDay, &day_before) ||
      __builtin_add_overflow(reading, kMillisecondsPerDay, &day_after))
    return beyond_calendar();
  auto offset_before = offset_ms(day_before);
  if (!offset_before) return Unexpected(std::move(offset_before).error());
  auto offset_after = offset_ms(day_after);
  if (!offset_after) return Unexpected(std::move(offset_after).error());
  const std::int64_t earlier = reading - std::max(*offset_before, *offset_after);
  const std::int64_t later = reading - std::min(*offset_before, *offset_after);
  for (const std::int64_t candidate : {earlier, later}) {
    auto shown = local_clock_reading_ms(candidate);
    if (!shown) return Unexpected(std::move(shown).error());
    if (*shown == reading) return candidate;
  }
  // A reading the clocks skip: read with the offset from before the change.
  return reading - *offset_before;
}

}  // namespace tolvane
