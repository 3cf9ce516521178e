#include "service/support_password.h"

#include <gtest/gtest.h>

#include <array>

namespace tolvane::service {
namespace {

TEST(SupportPasswordTest, HasTheAskedLengthAndOnlyCharactersOfTheAlphabet) {
  EXPECT_EQ(kSupportPasswordAlphabet.size(), 57u);
  for (const std::size_t length : {kUnattendedPasswordLength, kOneTimePasswordLength}) {
    for (int i = 0; i < 50; ++i) {
      const std::string password = generate_support_password(length);
      EXPECT_EQ(password.size(), length);
      EXPECT_EQ(password.find_first_not_of(kSupportPasswordAlphabet), std::string::npos) << password;
    }
  }
}

TEST(SupportPasswordTest, EveryCharacterIsEquallyLikely) {
  // Taking a random byte modulo 57 would make the first 28 characters of the
  // alphabet 5/4 as likely as the others (256 = 4 x 57 + 28).
  std::array<int, 256> counts{};
  for (int i = 0; i < 5'000; ++i)
    for (const char c : generate_support_password(kUnattendedPasswordLength)) ++counts[static_cast<unsigned char>(c)];

  double favoured = 0;
  double others = 0;
  for (std::size_t i = 0; i < kSupportPasswordAlphabet.size(); ++i)
    (i < 28 ? favoured : others) += counts[static_cast<unsigned char>(kSupportPasswordAlphabet[i])];
  const double ratio = (favoured / 28) / (others / 29);
  EXPECT_NEAR(ratio, 1.0, 0.05);  // 120,000 characters: the mean of each group varies by well under 1%
}

}  // namespace
}  // namespace tolvane::service
