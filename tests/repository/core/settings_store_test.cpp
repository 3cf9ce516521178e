/*
 * Exercises the readers and writers of the settings table, which keeps each value as JSON text
 * under its key. The fixture supplies a migrated database and one connection, and its store helper
 * plants rows directly, including forms the typed readers must refuse. The tests then call those
 * readers or select the columns themselves, so the stored form and the returned value are checked
 * apart.
 */
#include "repository/core/settings_store.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "database/sign_in_setting.h"
#include "repository/fixtures/migrated_database.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

using database::kLoginEnabledKey;

class SettingsStoreTest : public ::testing::Test {
 protected:
  SettingsStoreTest() : connection_(database_.connect()) {}
  // The pinned time lives outside the fixture and would carry over into later tests. Clearing it
  // in the destructor works even when an ASSERT has ended the test early.
  ~SettingsStoreTest() override { set_now_unix_ms_for_testing(std::nullopt); }

  // Stores `value_json` under `key` as another writer might have.
  void store(std::string_view key, std::string_view value_json) {
    // REPLACE removes an existing row with the same key first, so a test can store one key
    // repeatedly, and columns not named here start again from their defaults.
    connection_.prepare("INSERT OR REPLACE INTO settings (key, setting_group, value_json) VALUES (?1, 'test', ?2)")
        .bind_all(key, value_json)
        .run();
  }

  // Must be declared before the connection: the constructor calls connect() on it, and members are
  // destroyed in reverse, so the connection closes first.
  testing::MigratedDatabase database_;
  database::Connection connection_;
};

TEST_F(SettingsStoreTest, AbsentRowsReadAsNone) {
  // The star unwraps a successful result that holds an empty optional: a missing row is an answer,
  // not an error.
  EXPECT_EQ(*read_setting_json(connection_, kAppearanceModeKey), std::nullopt);
  EXPECT_EQ(*read_login_enabled(connection_), std::nullopt);
  EXPECT_EQ(*read_backup_retention(connection_), std::nullopt);
}

TEST_F(SettingsStoreTest, ReadsStoredValuesOfTheirExpectedForm) {
  // The blanks outside the quotes are JSON white space and not part of the value.
  store(kAppearanceModeKey, R"( "dark" )");
  // The stored text carries JSON escapes, so each doubled backslash reads back as one and each
  // escaped quote as a plain quote.
  store(kShopLogoPathKey, R"("C:\\Shop\\logo \"new\".png")");
  store(kLoginEnabledKey, "true");
  store(kBackupRetentionKey, "4294967295");
  EXPECT_EQ(*read_setting_json(connection_, kAppearanceModeKey), std::optional<std::string>("dark"));
  EXPECT_EQ(*read_setting_json(connection_, kShopLogoPathKey), std::optional<std::string>(R"(C:\Shop\logo "new".png)"));
  EXPECT_EQ(*read_login_enabled(connection_), std::optional<bool>(true));
  EXPECT_EQ(*read_backup_retention(connection_), std::optional<std::uint32_t>(4'294'967'295U));
}

TEST_F(SettingsStoreTest, RefusesStoredValuesOfAnotherForm) {
  struct Refused {
    std::string_view key;
    std::string value_json;
  };
  // Each value is valid JSON but has the wrong type or range for its key. 30.0 is refused although
  // it is whole, 4294967296 is one past the largest std::uint32_t, and a stored null is refused
  // although an absent row is not.
  const std::vector<Refused> cases = {
      {kAppearanceModeKey, "1"},        {kAppearanceModeKey, "true"},  {kAppearanceModeKey, "[\"dark\"]"},
      {kLoginEnabledKey, R"("true")"},  {kLoginEnabledKey, "1"},       {kLoginEnabledKey, "null"},
      {kBackupRetentionKey, "30.5"},    {kBackupRetentionKey, "-1"},   {kBackupRetentionKey, "4294967296"},
      {kBackupRetentionKey, R"("14")"}, {kBackupRetentionKey, "30.0"},
  };
  for (const auto& c : cases) {
    store(c.key, c.value_json);
    const auto error = c.key == kLoginEnabledKey      ? read_login_enabled(connection_).error()
                       : c.key == kBackupRetentionKey ? read_backup_retention(connection_).error()
                                                      : read_setting_json(connection_, c.key).error();
    EXPECT_EQ(error.kind(), RepositoryErrorKind::Decode) << c.key << " " << c.value_json;
    EXPECT_EQ(repository_error_user_message(error), "Tolvane could not understand that request. Please try again.");
  }
}

TEST_F(SettingsStoreTest, WritingAKeyTwiceKeepsOneRowWithTheSecondValue) {
  store(kAppearanceModeKey, R"("light")");
  // Sets the flag on the planted row, so the 0 expected below shows that saving clears it.
  connection_.exec("UPDATE settings SET is_sensitive = 1");
  // Two different pinned times show which save wrote the row last: updated_at has to be 2000.
  set_now_unix_ms_for_testing(1000);
  ASSERT_TRUE(save_application_setting(connection_, kAppearanceModeKey, "system"));
  set_now_unix_ms_for_testing(2000);
  ASSERT_TRUE(save_application_setting(connection_, kAppearanceModeKey, R"(dark "mode" \ on)"));

  auto select = connection_.prepare("SELECT setting_group, value_json, is_sensitive, updated_at FROM settings");
  ASSERT_TRUE(select.step());
  // Saving over an existing row keeps its group, although rows created by the writers in the next
  // test get "application".
  EXPECT_EQ(select.column_text(0), "test");
  EXPECT_EQ(select.column_text(1), R"("dark \"mode\" \\ on")");
  EXPECT_EQ(select.column_int64(2), 0);
  EXPECT_EQ(select.column_int64(3), 2000);
  EXPECT_FALSE(select.step());
  EXPECT_EQ(*read_setting_json(connection_, kAppearanceModeKey), std::optional<std::string>(R"(dark "mode" \ on)"));
}

TEST_F(SettingsStoreTest, WritersStoreTheirJsonFormInTheApplicationGroup) {
  ASSERT_TRUE(save_login_enabled(connection_, true));
  ASSERT_TRUE(save_backup_retention(connection_, 30));
  auto select = connection_.prepare("SELECT key, setting_group, value_json FROM settings ORDER BY key");
  ASSERT_TRUE(select.step());
  EXPECT_EQ(select.column_text(0), kBackupRetentionKey);
  EXPECT_EQ(select.column_text(1), "application");
  EXPECT_EQ(select.column_text(2), "30");
  ASSERT_TRUE(select.step());
  EXPECT_EQ(select.column_text(0), kLoginEnabledKey);
  EXPECT_EQ(select.column_text(2), "true");
  // The select still stands on its second row here; SQLite lets the same connection write
  // meanwhile.
  ASSERT_TRUE(save_login_enabled(connection_, false));
  EXPECT_EQ(*read_login_enabled(connection_), std::optional<bool>(false));
  EXPECT_EQ(*read_backup_retention(connection_), std::optional<std::uint32_t>(30));
}

TEST_F(SettingsStoreTest, AWriterFailureRollsBackTheCallersTransaction) {
  {
    // Nothing commits this transaction, so the end of the scope rolls it back, together with the
    // login row that was saved successfully before the failure.
    database::Transaction transaction(connection_);
    ASSERT_TRUE(save_login_enabled(connection_, true));
    // The writer reports the database's refusal of this 161-character key as an error value, and
    // the kind is Sqlite, not Validation.
    const auto refused = save_application_setting(connection_, std::string(161, 'k'), "x");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), RepositoryErrorKind::Sqlite);
  }
  EXPECT_EQ(connection_.query_int64("SELECT count(*) FROM settings"), 0);
  // A lone 0xFF byte is not valid UTF-8 and has no JSON form, so this refusal is Decode and not
  // Sqlite.
  EXPECT_EQ(save_application_setting(connection_, kAppearanceModeKey, "\xFF").error().kind(),
            RepositoryErrorKind::Decode);
}

}  // namespace
}  // namespace tolvane::repository
