// The sanitizer build leaves out UBSan's null check because AddressSanitizer
// already stops the program at a null dereference: this keeps that true.

#include <gtest/gtest.h>

namespace {

struct Pet {
  int age_in_months;
};

// A call the compiler may not look into, so the read really happens.
[[gnu::noipa]] int age_of(const Pet* pet) { return pet->age_in_months; }

TEST(NullDereferenceDeathTest, IsReportedByAddressSanitizer) {
  const Pet rex{14};
  EXPECT_EQ(age_of(&rex), 14);
  EXPECT_DEATH(age_of(nullptr), "AddressSanitizer: SEGV on unknown address 0x0+ ");
}

}  // namespace
