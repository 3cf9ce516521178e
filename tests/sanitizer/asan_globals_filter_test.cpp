// The sanitizer build leaves GCC's UBSan descriptors out of AddressSanitizer's
// globals (tools/sanitizer/asan_globals_filter.cpp). The program's own globals
// must still be guarded, and the UBSan checks must still report.

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>

namespace {

int guarded_counts[4] = {1, 2, 3, 4};
const char guarded_word[] = "Rex";

// Through a pointer, which UBSan's bounds check cannot follow, and calls the
// compiler may not look into, so that only AddressSanitizer sees the overflow.
[[gnu::noipa]] int read_count(const int* counts, std::size_t index) { return counts[index]; }
[[gnu::noipa]] char read_letter(const char* word, std::size_t index) { return word[index]; }
[[gnu::noipa]] int add(int left, int right) { return left + right; }

TEST(AsanGlobalsFilterDeathTest, AReadPastAGlobalArrayIsStillReported) {
  EXPECT_EQ(read_count(guarded_counts, 3), 4);
  EXPECT_DEATH(read_count(guarded_counts, 4), "global-buffer-overflow");
}

TEST(AsanGlobalsFilterDeathTest, AReadPastAStringLiteralIsStillReported) {
  EXPECT_EQ(read_letter("Bella", 4), 'a');
  EXPECT_DEATH(read_letter("Bella", 6), "global-buffer-overflow");
  EXPECT_DEATH(read_letter(guarded_word, 4), "global-buffer-overflow");
}

TEST(AsanGlobalsFilterDeathTest, UndefinedBehaviourIsStillReportedWithItsMessage) {
  EXPECT_EQ(add(INT_MAX - 1, 1), INT_MAX);
  EXPECT_DEATH(add(INT_MAX, 1), "signed integer overflow");
}

}  // namespace
