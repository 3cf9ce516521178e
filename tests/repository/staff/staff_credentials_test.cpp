/*
 * Exercises how a staff PIN or password is checked, hashed, stored and compared. Commands go
 * through the fixture's run and refuse helpers, and the tests then read the credential row, the
 * audit log and the raw database file to see what was left behind. The set-up adds one member,
 * Mia, whose id the tests pass to the commands. The last tests call the hash functions directly,
 * without a command in between.
 */
#include "repository/staff/staff_credentials.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "repository/fixtures/staff_database.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

const std::string kPinRule = "Quick-login PIN must be 4 to 8 digits.";
const std::string kPasswordRule = "Password must be between 8 and 128 characters.";
// The whole stored text must have this shape, as regex_match allows nothing before or after it.
// The cost is 19456 KiB of memory, 2 passes and 1 lane; unpadded Base64 turns a 16-byte salt into
// 22 characters and a 32-byte hash into 43.
const std::regex kPhcForm(R"(\$argon2id\$v=19\$m=19456,t=2,p=1\$[A-Za-z0-9+/]{22}\$[A-Za-z0-9+/]{43})");

class StaffCredentialsTest : public testing::StaffDatabase {
 protected:
  void SetUp() override {
    StaffDatabase::SetUp();
    mia_ = add_member("Mia", "groomer");
  }

  // Every byte of the database file and its write-ahead log.
  std::string stored_bytes() const {
    std::string bytes;
    for (const char* suffix : {"", "-wal"}) {
      // Recent commits may sit in the log alone, so the main file by itself is not enough to
      // search. A log that does not exist adds no bytes, because reading a stream that failed to
      // open ends at once.
      std::ifstream file(context_.database_file.string() + suffix, std::ios::binary);
      bytes.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return bytes;
  }

  std::string mia_;
};

TEST_F(StaffCredentialsTest, SecretsAreCheckedAfterTrimmingBeforeAnythingIsHashed) {
  // One digit too few, one too many, a letter among digits, four full-width digits, nothing at
  // all, and a space in the middle, which trimming leaves in place.
  for (const char* pin : {"123", "123456789", "12a4", "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93\xEF\xBC\x94", "", "12 34"})
    EXPECT_EQ(refuse("setStaffPin", Json::array({mia_, pin})), kPinRule) << pin;
  EXPECT_EQ(checked_staff_pin(" \t4821\xE3\x80\x80").value(), "4821");  // an ideographic space is white space too

  // 7 characters in 20 bytes, 129 characters, and 8 once the spaces around them are dropped.
  for (const std::string& password : {std::string("\xF0\x9F\x90\xBE\xF0\x9F\x90\xBE\xF0\x9F\x90\xBE\xF0\x9F\x90\xBE"
                                                  "\xC3\xA9xy"),
                                      std::string(129, 'a'), std::string(" abcdefg ")})
    EXPECT_EQ(refuse("setStaffPassword", Json::array({mia_, password})), kPasswordRule) << password;
  EXPECT_TRUE(checked_staff_password(std::string(128, 'a')));
  EXPECT_EQ(refuse("setStaffPin", Json::array({mia_})), "The pin is required.");
  // A number where text is expected gets the general sentence for an unreadable request, not the
  // password rule.
  EXPECT_EQ(refuse("setStaffPassword", Json::array({mia_, 12345678})),
            "Tolvane could not understand that request. Please try again.");
  EXPECT_EQ(count("SELECT count(*) FROM staff_credentials"), 0);
}

TEST_F(StaffCredentialsTest, OnlyTheHashIsStoredAndTheAuditRowCarriesNeither) {
  // The two commands run 60,000 ms apart, so each time column below can be traced to the command
  // that wrote it: the PIN's stays at the first time, while the password's and updated_at hold the
  // second.
  set_now_unix_ms_for_testing(1'709'649'000'000);
  EXPECT_EQ(run("setStaffPin", Json::array({mia_, " 4821 "})), Json());
  set_now_unix_ms_for_testing(1'709'649'060'000);
  // Eight characters of two bytes each.
  const std::string password = "\xC3\xA9t\xC3\xA9-S\xC3\xA9same";
  EXPECT_EQ(run("setStaffPassword", Json::array({mia_, password})), Json());

  const testing::CredentialRow row = credentials(mia_);
  ASSERT_TRUE(row.pin_hash && row.password_hash);
  EXPECT_TRUE(std::regex_match(*row.pin_hash, kPhcForm)) << *row.pin_hash;
  EXPECT_TRUE(std::regex_match(*row.password_hash, kPhcForm)) << *row.password_hash;
  EXPECT_TRUE(verify_secret_phc(*row.pin_hash, "4821").value());
  EXPECT_TRUE(verify_secret_phc(*row.password_hash, password).value());
  EXPECT_EQ(row.failed_attempts, 0);
  // Despite its name, count returns whatever integer the query selects, here a time in
  // milliseconds.
  EXPECT_EQ(count("SELECT pin_changed_at FROM staff_credentials WHERE pin_algorithm='argon2id'"), 1'709'649'000'000);
  EXPECT_EQ(count("SELECT password_changed_at FROM staff_credentials WHERE password_algorithm='argon2id'"),
            1'709'649'060'000);
  EXPECT_EQ(count("SELECT updated_at FROM staff_credentials"), 1'709'649'060'000);
  EXPECT_EQ(count("SELECT count(*) FROM audit_log WHERE action='staff.pin_set' AND summary='Quick-login PIN updated' "
                  "AND entity_type='staff' AND after_json IS NULL"),
            1);
  EXPECT_EQ(count("SELECT count(*) FROM audit_log WHERE action='staff.password_set' AND "
                  "summary='Staff password updated' AND after_json IS NULL"),
            1);
  const std::string bytes = stored_bytes();
  EXPECT_EQ(bytes.find(password), std::string::npos);
  EXPECT_EQ(bytes.find("S\xC3\xA9same"), std::string::npos);

  // A new PIN replaces the old one and leaves the password.
  set_pin(mia_, "7305");
  const testing::CredentialRow changed = credentials(mia_);
  EXPECT_NE(changed.pin_hash, row.pin_hash);
  // An unchanged hash shows that the password was not even hashed again, since a new salt would
  // give other text.
  EXPECT_EQ(changed.password_hash, row.password_hash);
}

TEST_F(StaffCredentialsTest, APinAnotherActiveMemberUsesIsRefused) {
  const std::string olga = add_member("Olga", "owner_admin");
  const std::string ray = add_member("Ray", "receptionist");
  set_pin(olga, "4821");
  set_pin(ray, "5555");
  // Salted hashes of one PIN differ, so a duplicate cannot be found by comparing stored text; the
  // new PIN has to be verified against the other members' hashes.
  EXPECT_EQ(refuse("setStaffPin", Json::array({mia_, " 4821"})),
            "Another active staff member already uses that quick-login PIN. Choose a different PIN.");
  EXPECT_FALSE(credentials(mia_).pin_hash);
  set_pin(olga, "4821");  // her own PIN, once more

  // An inactive member's PIN is no quick login's candidate, so it does not count.
  run("setStaffActive", Json::array({ray, false}));
  set_pin(mia_, "5555");
  EXPECT_TRUE(credentials(mia_).pin_hash);
}

TEST_F(StaffCredentialsTest, AMemberThatDoesNotExistIsNotFoundAfterTheHash) {
  EXPECT_EQ(refuse("setStaffPassword", Json::array({"0123456789abcdef0123456789abcdef", "long enough"})),
            "That staff no longer exists.");
  EXPECT_EQ(count("SELECT count(*) FROM staff_credentials"), 0);
  // In LIKE the underscore stands for a single character and % for a run of them, so this covers
  // both staff.pin_set and staff.password_set.
  EXPECT_EQ(count("SELECT count(*) FROM audit_log WHERE action LIKE 'staff.%_set'"), 0);
}

TEST_F(StaffCredentialsTest, HashesCarryAFreshSaltAndOnlyPhcTextCanBeRead) {
  const auto first = hash_secret_argon2id("4821");
  const auto second = hash_secret_argon2id("4821");
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(verify_secret_phc(*first, "4821").value());
  EXPECT_TRUE(verify_secret_phc(*second, "4821").value());
  EXPECT_FALSE(verify_secret_phc(*first, "4822").value());

  // Text that is no PHC string is an error, whereas a wrong secret is a successful check with the
  // value false.
  const auto unreadable = verify_secret_phc("plain text kept by mistake", "4821");
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(repository_error_user_message(unreadable.error()),
            "Stored credential is unreadable: the text does not begin with '$'");
  // Well-formed PHC text of another algorithm is not an error either; it just does not match.
  EXPECT_FALSE(verify_secret_phc("$pbkdf2-sha256$i=1000$c2FsdA$aGFzaA", "4821").value());
}

TEST(FirstSettlingHash, AnswersTheFirstMatchOrUnreadableHashInListOrder) {
  const std::string one = hash_secret_argon2id("1111").value();
  const std::string two = hash_secret_argon2id("2222").value();
  const std::string unreadable = "not a PHC string";
  // An index of nullopt means the whole list was tried without a result. Otherwise it names the
  // first hash that matches 2222 or cannot be read, and matched says which: for one, unreadable,
  // two the answer is 1, although the hash at 2 would match.
  const struct {
    std::vector<std::string> hashes;
    std::optional<std::size_t> index;
    bool matched;
  } cases[] = {
      {{}, std::nullopt, false}, {{one, one, one}, std::nullopt, false}, {{one, one, one, two, one, two}, 3, true},
      {{two, two}, 0, true},     {{one, unreadable, two}, 1, false},     {{one, one, two, unreadable}, 2, true},
  };
  for (const auto& [hashes, index, matched] : cases) {
    const auto settled = first_settling_hash(hashes, "2222");
    ASSERT_EQ(settled.has_value(), index.has_value()) << hashes.size();
    if (!settled) continue;
    EXPECT_EQ(settled->index, *index);
    EXPECT_EQ(settled->verified.has_value(), matched);
  }
}

}  // namespace
}  // namespace tolvane::repository
