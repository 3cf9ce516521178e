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

}  // namespace tolvane
