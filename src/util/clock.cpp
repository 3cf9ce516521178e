#include "util/clock.h"

#include <atomic>
#include <chrono>
#include <limits>

namespace tolvane {

namespace {

// No override: the sentinel that no test uses as a time.
constexpr std::int64_t kUseSystemClock = std::numeric_limits<std::int64_t>::min();
std::atomic<std::int64_t> clock_override{kUseSystemClock};

}  // namespace

std::int64_t now_unix_ms() {
  const std::int64_t fixed = clock_override.load();
  if (fixed != kUseSystemClock) return fixed;
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
}

void set_now_unix_ms_for_testing(std::optional<std::int64_t> unix_ms) {
  clock_override.store(unix_ms.value_or(kUseSystemClock));
}

}  // namespace tolvane
