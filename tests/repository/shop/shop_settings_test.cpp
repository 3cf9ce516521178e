/*
 * Checks how shop settings are loaded and updated: the defaults of a new shop, the rules for each
 * field, the sentence given for each refusal, and what reaches the tables. Changes go through
 * update or refused, which wrap one JSON object as the only argument of updateShopSettings, and
 * the results are read back from the answer, from getShopSettings or straight from SQL. Two kinds
 * of refusal are kept apart: a value that breaks a rule gets that rule's own sentence, while a
 * request of the wrong shape gets the general decode sentence. A refused update must leave nothing
 * behind.
 */
#include "repository/shop/shop_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "repository/fixtures/shop_database.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

constexpr std::string_view kHoursSentence = "Enter open and close times in HH:MM format with close after open.";
constexpr std::string_view kDecodeSentence = "Tolvane could not understand that request. Please try again.";

class ShopSettingsTest : public testing::ShopDatabase {
 protected:
  // The test clock outlives the fixture object, so it is put back here for whichever test runs
  // next, even when a check has failed.
  ~ShopSettingsTest() override { set_now_unix_ms_for_testing(std::nullopt); }

  Json update(const std::string& changes) { return succeed("updateShopSettings", "[" + changes + "]"); }
  std::string refused(const std::string& changes) { return refusal("updateShopSettings", "[" + changes + "]"); }

  // Gives one weekday's stored row as "is_open opens closes", for example "1 09:00 17:30". In SQL,
  // joining text with NULL gives NULL, so coalesce spells a missing time as the word NULL and
  // keeps the rest readable.
  std::string hours_row(int weekday) {
    auto connection = connect();
    auto select = connection.prepare(
        "SELECT is_open || ' ' || coalesce(opens_at_local, 'NULL') || ' ' || coalesce(closes_at_local, 'NULL') "
        "FROM shop_business_hours WHERE weekday=?1");
    select.bind_int64(1, weekday);
    EXPECT_TRUE(select.step());
    return select.column_text(0);
  }
};

TEST_F(ShopSettingsTest, ANewShopLoadsTheSchemaDefaults) {
  // Comparing the whole text fixes the order of the keys as well as the values. It also shows that
  // an unset logo has no key at all, whereas an unset name or phone is an empty string.
  EXPECT_EQ(
      succeed("getShopSettings").dump(),
      R"({"shopName":"","address":{"street":"","city":"","state":"","postalCode":""},"phone":"","email":"",)"
      R"("businessHours":{"0":{"open":"","close":"","closed":true},)"
      R"("1":{"open":"08:00","close":"17:00","closed":false},"2":{"open":"08:00","close":"17:00","closed":false},)"
      R"("3":{"open":"08:00","close":"17:00","closed":false},"4":{"open":"08:00","close":"17:00","closed":false},)"
      R"("5":{"open":"08:00","close":"17:00","closed":false},"6":{"open":"08:00","close":"15:00","closed":false}},)"
      R"("appearance":"system","loginEnabled":false,"demoMode":false,"backupSchedule":"disabled",)"
      R"("backupRetention":14,"taxRateBasisPoints":0,"firstRunComplete":false})");
}

TEST_F(ShopSettingsTest, AnEmptyUpdateChangesNothingButIsAudited) {
  const Json before = succeed("getShopSettings");
  EXPECT_EQ(update("{}"), before);
  auto connection = connect();
  auto audit = connection.prepare(
      "SELECT action, entity_type, entity_id, entity_public_id, summary, after_json IS NULL FROM audit_log");
  ASSERT_TRUE(audit.step());
  EXPECT_EQ(audit.column_text(0), "settings.updated");
  EXPECT_EQ(audit.column_text(1), "shop_profile");
  EXPECT_EQ(audit.column_int64(2), 1);
  EXPECT_EQ(audit.column_text(3), "shop");
  EXPECT_EQ(audit.column_text(4), "Shop settings updated");
  EXPECT_EQ(audit.column_int64(5), 1);
  // A second step without a row proves that the update wrote exactly one audit entry.
  EXPECT_FALSE(audit.step());
}

TEST_F(ShopSettingsTest, ProfileFieldsAreCheckedAsSentAndStoredTrimmed) {
  const std::string accented(199, 'e');
  // One é and 199 plain letters make 200 characters but 201 bytes, so the limit counts characters.
  EXPECT_EQ(update(R"({"shopName":"é)" + accented + R"("})").at("shopName"), "é" + accented);
  // Two spaces around 199 letters make 201 characters. Trimmed, the name would fit, so the length
  // is taken before trimming.
  EXPECT_EQ(refused(R"({"shopName":" )" + accented + R"( "})"), "Shop name must be 200 characters or fewer.");
  EXPECT_EQ(refused(R"({"shopName":"   "})"), "Shop name is required.");

  // The address may be sent as an array in the order street, city, state, postal code, and it
  // comes back as an object.
  const Json updated = update(R"({"shopName":" Suds ","address":[" 1 Main St ","Austin"," TX ","78701 "],)"
                              R"("phone":" call us ","email":"Desk@Suds.Example"})");
  EXPECT_EQ(updated.at("shopName"), "Suds");
  EXPECT_EQ(updated.at("address").dump(),
            R"({"street":"1 Main St","city":"Austin","state":"TX","postalCode":"78701"})");
  EXPECT_EQ(updated.at("phone"), "call us");
  EXPECT_EQ(updated.at("email"), "Desk@Suds.Example");
  // "call us" holds no digits, so it is accepted as a note with an empty normalized phone. The six
  // digits of "555-010" below are refused as too short a number. Only the normalized email is
  // lowercased; the shown one keeps its letters.
  EXPECT_EQ(
      count("SELECT count(*) FROM shop_profile WHERE normalized_phone='' AND normalized_email='desk@suds.example'"), 1);

  EXPECT_EQ(refused(R"({"phone":"555-010"})"), "Enter a phone number with at least 7 digits.");
  EXPECT_EQ(refused(R"({"email":"desk at suds"})"), "Enter a valid email address.");
  EXPECT_EQ(refused(R"({"email":" desk@suds.example"})"), "Enter a valid email address.") << "checked as sent";
  // The postal code is missing, which makes the shape wrong, so the decode sentence comes instead
  // of one about the address.
  EXPECT_EQ(refused(R"({"address":{"street":"1 Main St","city":"","state":""}})"), kDecodeSentence);
}

TEST_F(ShopSettingsTest, BusinessHoursAreTrimmedBeforeTheirFormAndOrderAreChecked) {
  // A closed day's times are not checked: "junk" is accepted and both times are stored as NULL.
  update(R"({"businessHours":{"1":{"open":" 09:00","close":"17:30 ","closed":false},)"
         R"("0":{"open":"junk","close":"","closed":true}}})");
  EXPECT_EQ(hours_row(1), "1 09:00 17:30");
  EXPECT_EQ(hours_row(0), "0 NULL NULL");
  EXPECT_EQ(hours_row(2), "1 08:00 17:00") << "weekdays not named keep their rows";
  EXPECT_EQ(succeed("getShopSettings").at("businessHours").at("0").dump(), R"({"open":"","close":"","closed":true})");

  // Each array is open, close, closed. The cases cover equal times, a one-digit hour, letters,
  // hour 24, minute 60, times in reverse, and " 1:00 ", which is still one digit short after
  // trimming.
  for (const char* hours : {R"(["09:00","09:00",false])", R"(["9:30","17:00",false])", R"(["ab:cd","17:00",false])",
                            R"(["09:00","24:00",false])", R"(["09:00","17:60",false])", R"(["17:00","09:00",false])",
                            R"(["09:00"," 1:00 ",false])"}) {
    EXPECT_EQ(refused(std::string(R"({"businessHours":{"3":)") + hours + "}}"), kHoursSentence) << hours;
  }
  EXPECT_EQ(hours_row(3), "1 08:00 17:00");
}

TEST_F(ShopSettingsTest, AWeekdayBeyondSaturdayIsRefusedAfterTheLowerWeekdaysAreChecked) {
  // Weekday 7 is sent first, yet the wrong hours of weekday 2 are reported, so days are checked in
  // ascending order and not as sent.
  EXPECT_EQ(refused(R"({"businessHours":{"7":["09:00","17:00",false],"2":["10:00","09:00",false]}})"), kHoursSentence);
  EXPECT_EQ(refused(R"({"businessHours":{"7":["09:00","17:00",false],"2":["10:00","11:00",false]}})"),
            "Choose a valid weekday for business hours.");
  // Weekday 2 was valid and checked first, but the refusal of weekday 7 keeps it from being
  // written.
  EXPECT_EQ(hours_row(2), "1 08:00 17:00");
  // 7 is read as a number and refused by the weekday rule, while 300, a day's name and "01" are
  // not accepted as keys at all.
  EXPECT_EQ(refused(R"({"businessHours":{"300":["09:00","17:00",false]}})"), kDecodeSentence);
  EXPECT_EQ(refused(R"({"businessHours":{"Monday":["09:00","17:00",false]}})"), kDecodeSentence);
  EXPECT_EQ(refused(R"({"businessHours":{"01":["09:00","17:00",false]}})"), kDecodeSentence);
  EXPECT_EQ(refused(R"({"businessHours":{"1":{"open":"09:00","close":"17:00"}}})"), kDecodeSentence);
  EXPECT_EQ(refused(R"({"businessHours":[]})"), kDecodeSentence);
}

TEST_F(ShopSettingsTest, ChoicesAreComparedExactlyAndTheFirstWrongFieldIsReported) {
  EXPECT_EQ(refused(R"({"appearance":"Dark"})"), "Choose a light, dark, or system appearance.");
  EXPECT_EQ(refused(R"({"backupSchedule":" daily"})"), "Choose a valid backup schedule.");
  // The schedule is sent first but appearance is reported, so the order of checks is fixed and
  // does not follow the request.
  EXPECT_EQ(refused(R"({"backupSchedule":"weekly","appearance":"Dark"})"),
            "Choose a light, dark, or system appearance.");
  EXPECT_EQ(refused(R"({"backupRetention":0})"), "Backup retention must be between 1 and 365 days.");
  EXPECT_EQ(refused(R"({"backupRetention":366})"), "Backup retention must be between 1 and 365 days.");
  // A negative number fails while the request is read, before the 1 to 365 range is looked at.
  EXPECT_EQ(refused(R"({"backupRetention":-1})"), kDecodeSentence);
  EXPECT_EQ(refused(R"({"taxRateBasisPoints":10001})"), "Tax rate must be between 0 and 100%.");
  EXPECT_EQ(refused("null"), "The settings is required.");

  // Requiring staff login needs an owner/admin who can sign in.
  const Json owner = succeed("createStaff", R"([{"firstName":"Olga","role":"owner_admin"}])");
  succeed("setStaffPin", Json::array({owner.at("id"), "4821"}).dump());
  // 365 days and 10000 basis points, which is 100%, are the highest values allowed; one more of
  // either is refused above.
  const Json changed = update(R"({"appearance":"dark","loginEnabled":true,"backupSchedule":"daily_and_on_exit",)"
                              R"("backupRetention":365,"taxRateBasisPoints":10000})");
  EXPECT_EQ(changed.at("appearance"), "dark");
  EXPECT_EQ(changed.at("loginEnabled"), true);
  EXPECT_EQ(changed.at("backupSchedule"), "daily_and_on_exit");
  EXPECT_EQ(changed.at("backupRetention"), 365);
  EXPECT_EQ(changed.at("taxRateBasisPoints"), 10000);
}

TEST_F(ShopSettingsTest, AFailingFieldLeavesEveryEarlierFieldUnwritten) {
  // The name is valid and is checked before appearance, so this would catch a name saved before
  // the later field fails.
  EXPECT_EQ(refused(R"({"shopName":"Suds","appearance":"neon"})"), "Choose a light, dark, or system appearance.");
  EXPECT_EQ(succeed("getShopSettings").at("shopName"), "");
  EXPECT_EQ(count("SELECT count(*) FROM audit_log"), 0);
}

TEST_F(ShopSettingsTest, TheFirstTaxRateSavedCreatesTheDefaultRate) {
  update(R"({"taxRateBasisPoints":825})");
  update(R"({"taxRateBasisPoints":900})");
  EXPECT_EQ(count("SELECT count(*) FROM tax_rates"), 1);
  // count returns the single integer the query selects, which here is the rate itself: 900, or 9%.
  // The second save changed the first row and added none.
  EXPECT_EQ(count("SELECT rate_basis_points FROM tax_rates WHERE name='Sales Tax' AND is_default=1 AND is_active=1"),
            900);
}

TEST_F(ShopSettingsTest, SetupIsCompletedOnceAndKeepsItsFirstTime) {
  set_now_unix_ms_for_testing(1000);
  EXPECT_EQ(update(R"({"firstRunComplete":true})").at("firstRunComplete"), true);
  set_now_unix_ms_for_testing(2000);
  update(R"({"firstRunComplete":true})");
  // Sending false does not undo a finished setup, and the repeat at 2000 does not move the stored
  // time from 1000.
  EXPECT_EQ(update(R"({"firstRunComplete":false})").at("firstRunComplete"), true);
  EXPECT_EQ(count("SELECT setup_completed_at FROM shop_profile"), 1000);
}

TEST_F(ShopSettingsTest, StoredSettingsAreReadAsTheyAreAndAWrongFormFailsTheLoad) {
  auto connection = connect();
  // value_json holds JSON, so a string needs its own quotes inside the SQL text. "sepia" is a
  // value an update would refuse, but loading returns it unchanged.
  connection.exec(
      "INSERT INTO settings (key, setting_group, value_json) VALUES ('shop.logo_path', 'shop', '\"logo.png\"'),"
      "('appearance.mode', 'application', '\"sepia\"')");
  const Json settings = succeed("getShopSettings");
  EXPECT_EQ(settings.at("logoPath"), "logo.png");
  EXPECT_EQ(settings.at("appearance"), "sepia");

  // The retention must be a number. A string there fails the whole load, not just that one
  // setting.
  connection.exec("INSERT INTO settings (key, setting_group, value_json) VALUES ('backups.retention', 'b', '\"x\"')");
  EXPECT_EQ(refusal("getShopSettings"), kDecodeSentence);
}

}  // namespace
}  // namespace tolvane::repository
