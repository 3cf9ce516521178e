/*
 * Exercises hash_secret_phc() and verify_secret_phc() as a pair: the hash is a PHC string that
 * carries its variant, cost and salt, and verification works from what the string says. Verifying
 * has three outcomes, namely a match, a plain no, and an error for text that is not a PHC string.
 * The hashing cost can be overridden for the whole program, so a test that sets it must also clear
 * it.
 */
#include "util/password_hash.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace tolvane {
namespace {

TEST(PasswordHash, MakesAnArgon2idPhcStringWithTheFixedParametersAndAFreshSalt) {
  auto first = hash_secret_phc("1234");
  auto second = hash_secret_phc("1234");
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(second) << second.error();
  // Base64 without padding carries 6 bits a character, so a 16-byte salt takes 22 characters and a
  // 32-byte hash takes 43.
  const std::regex form(R"(\$argon2id\$v=19\$m=19456,t=2,p=1\$[A-Za-z0-9+/]{22}\$[A-Za-z0-9+/]{43})");
  EXPECT_TRUE(std::regex_match(*first, form)) << *first;
  // The secret is the same both times, so the difference has to come from the salt.
  EXPECT_NE(*first, *second);
  EXPECT_EQ(verify_secret_phc(*first, "1234").value(), true);
  EXPECT_EQ(verify_secret_phc(*second, "1234").value(), true);
  EXPECT_EQ(verify_secret_phc(*first, "1235").value(), false);
  EXPECT_EQ(verify_secret_phc(*first, "1234 ").value(), false);
}

TEST(PasswordHash, ATestsLowerCostLastsUntilItIsLetGo) {
  set_secret_hash_cost_for_testing(SecretHashCost{.iterations = 1, .memory_kib = 8, .lanes = 1});
  auto cheap = hash_secret_phc("1234");
  // Cleared before the first assertion, because a failing ASSERT returns at once and would leave
  // the low cost in force for later tests.
  set_secret_hash_cost_for_testing(std::nullopt);
  ASSERT_TRUE(cheap) << cheap.error();
  EXPECT_TRUE(cheap->starts_with("$argon2id$v=19$m=8,t=1,p=1$")) << *cheap;
  // The normal cost is back by now, so verification has to take m=8,t=1 from the string.
  EXPECT_EQ(verify_secret_phc(*cheap, "1234").value(), true);
  EXPECT_EQ(verify_secret_phc(*cheap, "1235").value(), false);
  auto shipped = hash_secret_phc("1234");
  ASSERT_TRUE(shipped) << shipped.error();
  EXPECT_TRUE(shipped->starts_with("$argon2id$v=19$m=19456,t=2,p=1$")) << *shipped;
}

TEST(PasswordHash, VerifiesTheOtherArgon2VariantsByWhatTheStringSays) {
  // Made with the reference tool: echo -n password | argon2 somesalt -i -t 2 -m 10 -p 1 -e
  const std::string argon2i = "$argon2i$v=19$m=1024,t=2,p=1$c29tZXNhbHQ$/AomWzXGuO56QhmXE3p9/0R81VDwTUaD1xQMkGw+IbQ";
  auto matches = verify_secret_phc(argon2i, "password");
  ASSERT_TRUE(matches) << matches.error();
  EXPECT_TRUE(*matches);
  EXPECT_FALSE(verify_secret_phc(argon2i, "Password").value());
}

TEST(PasswordHash, TellsTextThatIsNotAPhcStringFromAStringItCannotUse) {
  for (const char* unreadable : {"", "plain text", "argon2id$v=19", "$", "$Argon2id$x", "$argon2id$$salt",
                                 "$a$b$c$d$e$f", "$argon2id$v=19$m=19456,t=2,p=1$not base64$hash"}) {
    EXPECT_FALSE(verify_secret_phc(unreadable, "1234")) << unreadable;
  }
  // Well-formed, but another algorithm or refused parameters: a plain no.
  for (const char* refused : {"$pbkdf2-sha256$i=1000$c2FsdA$aGFzaA", "$argon2id$v=19$m=1,t=0,p=0$c29tZXNhbHQ$aGFzaA",
                              "$argon2id$v=19$m=19456,t=2,p=1$c29tZXNhbHQ"}) {
    auto answer = verify_secret_phc(refused, "1234");
    ASSERT_TRUE(answer) << refused << ": " << answer.error();
    EXPECT_FALSE(*answer) << refused;
  }
}

}  // namespace
}  // namespace tolvane
