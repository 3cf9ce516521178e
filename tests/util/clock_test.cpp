/*
 * Checks that now_unix_ms() keeps pace with the system clock and can be pinned to one instant and
 * released.
 */
#include "util/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>

namespace tolvane {
namespace {

TEST(ClockTest, FollowsTheSystemClockUnlessATestFixesIt) {
  const auto system_ms = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  const std::int64_t before = system_ms();
  const std::int64_t now = now_unix_ms();
  EXPECT_GE(now, before);
  EXPECT_LE(now, system_ms());

  set_now_unix_ms_for_testing(1709649000000);
  EXPECT_EQ(now_unix_ms(), 1709649000000);
  set_now_unix_ms_for_testing(std::nullopt);
  // The fixed instant lies in March 2024, so a clock still stuck there would read below `before`.
  EXPECT_GE(now_unix_ms(), before);
}

}  // namespace
}  // namespace tolvane
