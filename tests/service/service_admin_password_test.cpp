/*
 * Checks which Service Admin passwords are accepted and in what form they are hashed. Validation
 * trims the password, counts its characters and then its distinct characters, and answers with the
 * first rule broken. Hashing trims in the same way, so blanks typed around a password make no
 * difference later.
 */
#include "service/service_admin_password.h"

#include <gtest/gtest.h>

#include "util/password_hash.h"

namespace tolvane::service {
namespace {

constexpr const char* kTooShort = "A Service Admin password must be at least 12 characters.";
constexpr const char* kTooPlain = "A Service Admin password must use a wider mix of characters.";

TEST(ServiceAdminPassword, PolicyCountsCharactersOfTheTrimmedPassword) {
  struct Case {
    const char* password;
    const char* refusal;  // nullptr when accepted
  };
  // The cases sit on both sides of each limit: 12 characters pass and 11 do not, 6 distinct
  // characters pass and 5 do not. The accented ones would give other answers if bytes were
  // counted.
  const Case cases[] = {
      {"abcdefghijkl", nullptr},        {" \tabcdefghijkl\n ", nullptr},
      {"aaaaaabbbbbb", kTooPlain},       // 12 characters, 2 distinct
      {"aaaaaabcdeaa", kTooPlain},       // 5 distinct
      {"aaaaaabcdefg", nullptr},         // 6 distinct
      {"abcdefghijk", kTooShort},        // 11
      {"aaaaaaaaaaa", kTooShort},        // too short is said before too plain
      {"   abcdefghijk   ", kTooShort},  // blanks do not count
      {"abcdef ghijk", nullptr},         // a blank inside counts
      {"äöüßéèêëàáâã", nullptr},         // 12 characters in 24 bytes
      {"äöüßéèêëàáâ", kTooShort},        // 11 characters in 22 bytes
      {"ääääääöööööö", kTooPlain},      {"", kTooShort},
  };
  for (const auto& [password, refusal] : cases) {
    const auto accepted = validate_service_admin_password(password);
    if (refusal == nullptr) {
      EXPECT_TRUE(accepted) << password;
      continue;
    }
    // Stops the table at a password wrongly accepted, since there would be no error to read below.
    ASSERT_FALSE(accepted) << password;
    EXPECT_EQ(accepted.error().user_sentence(), refusal) << password;
    EXPECT_EQ(accepted.error().technical_text(), std::string("that password is not accepted: ") + refusal);
  }
}

TEST(ServiceAdminPassword, HashesTheTrimmedPasswordAsAnArgon2idPhcString) {
  const auto hash = hash_service_admin_password("  abcdefghijkl  ");
  ASSERT_TRUE(hash);
  EXPECT_TRUE(hash->starts_with("$argon2id$v=19$m=19456,t=2,p=1$")) << *hash;
  EXPECT_EQ(hash->find("abcdefghijkl"), std::string::npos);
  // Shows that the blanks were dropped before hashing: with them inside the hash, the bare
  // password would not match.
  EXPECT_TRUE(verify_secret_phc(*hash, "abcdefghijkl").value());
}

}  // namespace
}  // namespace tolvane::service
