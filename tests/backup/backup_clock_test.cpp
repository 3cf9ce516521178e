/*
 * Checks that the backup clock reads the real system time even while a test has fixed the
 * application's time.
 */
#include "backup/backup_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "util/clock.h"

namespace tolvane::backup {
namespace {

std::int64_t system_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

TEST(BackupClock, FollowsTheSystemClockWhateverTimeATestFixes) {
  set_now_unix_ms_for_testing(1709649000000);
  const std::int64_t before = system_ms();
  const auto now = now_unix_ms_system();
  const std::int64_t after = system_ms();
  // Cleared before the first assertion, which may leave the test early and would otherwise let the
  // fixed time leak into later tests.
  set_now_unix_ms_for_testing(std::nullopt);
  ASSERT_TRUE(now) << now.error().technical_text();
  EXPECT_GE(*now, before);
  EXPECT_LE(*now, after);
}

}  // namespace
}  // namespace tolvane::backup
