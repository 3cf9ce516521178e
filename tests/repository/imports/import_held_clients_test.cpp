// A clients file naming people the shop already holds (its own export taken
// back, or a second export of the old program overlapping the first): each
// such row names the client, and the rows are skipped or added as the person
// chose, the dry run counting as the real run does.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/import_shop.h"

namespace tolvane::repository::testing {
namespace {

constexpr std::string_view kClientsInOrder =
    "SELECT group_concat(name,', ') FROM (SELECT first_name||' '||last_name AS name FROM clients ORDER BY id)";
constexpr std::string_view kRunCounts =
    "SELECT json_array(source_row_count,imported_row_count,skipped_row_count) FROM import_runs ORDER BY id DESC "
    "LIMIT 1";

class ImportHeldClientsTest : public ImportShop {
 protected:
  // Ann and Bo Lee share a household phone; Dee Ray is archived; Zed came with the old system's ID C-7.
  void SetUp() override {
    ImportShop::SetUp();
    import_rows("clients", {{{"client.first_name", "Ann"},
                             {"client.last_name", "Lee"},
                             {"client.primary_phone", "555-010-0100"},
                             {"client.email", "ann@example.com"}},
                            {{"client.first_name", "Bo"},
                             {"client.last_name", "Lee"},
                             {"client.primary_phone", "555-010-0100"},
                             {"client.email", "bo@example.com"}},
                            {{"client.first_name", "Dee"},
                             {"client.last_name", "Ray"},
                             {"client.primary_phone", "555-010-0400"},
                             {"client.account_status", "archived"}},
                            {{"client.first_name", "Zed"}, {"client.last_name", "Zo"}, {"client.external_id", "C-7"}}});
  }

  static Json choosing(std::string_view choice, Json input) {
    input["existingRecords"] = choice;
    return input;
  }

  Json dry_run_choosing(std::string_view choice, const std::vector<Json>& rows) const {
    return dry_run_of(choosing(choice, request("clients", rows)));
  }

  Json import_choosing(std::string_view choice, const std::vector<Json>& rows) const {
    auto answer = run(choosing(choice, request("clients", rows)));
    EXPECT_TRUE(answer) << repository_error_display(answer.error());
    return answer ? *answer : Json();
  }
};

Json held(std::uint32_t row, std::string_view sentence) { return {{"sourceRow", row}, {"message", sentence}}; }
// A row held by the client an earlier row of the same file added.
Json held_by_row(std::uint32_t row, std::string_view sentence, std::uint32_t earlier_row) {
  Json told = held(row, sentence);
  told["sameAsRow"] = earlier_row;
  return told;
}

// Rows 2, 3, 5 and 6 name people the shop holds, row 8 the person row 4 adds.
std::vector<Json> overlapping_file() {
  return {
      {{"client.first_name", "Ann"}, {"client.last_name", "Lee"}, {"client.primary_phone", "(555) 010-0100"}},
      {{"client.first_name", "bo "}, {"client.last_name", " LEE"}, {"client.email", "BO@example.com"}},
      // Another of the household, and an Ann Lee sharing nothing but the name: new people.
      {{"client.first_name", "Cy"}, {"client.last_name", "Lee"}, {"client.primary_phone", "555-010-0100"}},
      {{"client.first_name", "Dee"}, {"client.last_name", "Ray"}, {"client.alternate_phone", "1-555-010-0400"}},
      {{"client.first_name", "Zeke"}, {"client.external_id", "C-7"}},
      {{"client.first_name", "Ann"}, {"client.last_name", "Lee"}, {"client.primary_phone", "555-020-0200"}},
      {{"client.first_name", "Cy"}, {"client.last_name", "Lee"}, {"client.alternate_phone", "555.010.0100"}},
  };
}

const Json kHeldRows = Json::array({
    held(2, "The shop already holds this client: Ann Lee, with the same name and phone."),
    held(3, "The shop already holds this client: Bo Lee, with the same name and e-mail."),
    held(5, "The shop already holds this client: Dee Ray, with the same name and phone."),
    held(6, "The shop already holds this client: Zed Zo, with customer ID \u201cC-7\u201d."),
    held_by_row(8, "Row 4 of this file is the same client: Cy Lee, with the same name and phone.", 4),
});

TEST_F(ImportHeldClientsTest, SkippingAddsOnlyThePeopleTheShopDoesNotHoldAndTheDryRunCountsTheSame) {
  const std::string before = text(kClientsInOrder);
  ASSERT_EQ(before, "Ann Lee, Bo Lee, Dee Ray, Zed Zo");
  // Skipping is what a request that does not choose comes to.
  for (Json checked : {dry_run("clients", overlapping_file()), dry_run_choosing("skip", overlapping_file())}) {
    EXPECT_EQ(checked["heldRecords"], kHeldRows);
    EXPECT_EQ(checked["imported"], 2);
    EXPECT_EQ(checked["ignored"], 5);
    EXPECT_EQ(checked["errors"], Json::array());
    EXPECT_EQ(checked["message"], "2 records would be imported. Would skip 5 clients the shop already holds.");
  }
  EXPECT_EQ(text(kClientsInOrder), before);

  Json imported = import_choosing("skip", overlapping_file());
  EXPECT_EQ(imported["heldRecords"], kHeldRows);
  EXPECT_EQ(imported["imported"], 2);
  EXPECT_EQ(imported["ignored"], 5);
  EXPECT_EQ(imported["message"], "Imported 2 records safely. Skipped 5 clients the shop already holds.");
  EXPECT_EQ(text(kClientsInOrder), before + ", Cy Lee, Ann Lee");
  EXPECT_EQ(text(kRunCounts), "[7,2,5]");

  // The same file once more: everyone is held now.
  const Json again = import_rows("clients", overlapping_file());
  EXPECT_EQ(again["imported"], 0);
  EXPECT_EQ(again["ignored"], 7);
  EXPECT_EQ(text(kClientsInOrder), before + ", Cy Lee, Ann Lee");
}

TEST_F(ImportHeldClientsTest, AddingWritesEveryRowButOneWhoseCustomerIdIsHeldAndTheDryRunCountsTheSame) {
  const std::string before = text(kClientsInOrder);
  Json checked = dry_run_choosing("add", overlapping_file());
  EXPECT_EQ(checked["heldRecords"], kHeldRows);
  EXPECT_EQ(refused_rows(checked),
            (std::vector<std::string>{
                "6: Customer ID \u201cC-7\u201d already belongs to Zed Zo; each client needs an ID of their own."}));
  EXPECT_EQ(checked["imported"], 6);
  EXPECT_EQ(checked["ignored"], 0);

  std::vector<Json> rows = overlapping_file();
  rows.erase(rows.begin() + 4);  // Zeke, C-7
  Json imported = import_choosing("add", rows);
  EXPECT_EQ(imported["imported"], 6);
  EXPECT_EQ(imported["ignored"], 0);
  EXPECT_EQ(imported["heldRecords"].size(), 4);
  EXPECT_EQ(text(kClientsInOrder), before + ", Ann Lee, bo LEE, Cy Lee, Dee Ray, Ann Lee, Cy Lee");
  EXPECT_EQ(text(kRunCounts), "[6,6,0]");

  EXPECT_EQ(refusal(choosing("merge", request("clients", rows))),
            "Choose whether to skip or add the records the shop already holds.");
}

TEST_F(ImportHeldClientsTest, EachHeldRowChosenOnItsOwnIsAddedWhileTheOthersAreSkipped) {
  const std::string before = text(kClientsInOrder);
  // Row 2's Ann Lee, held by name and phone, is chosen; row 7, new anyway, is written as it would be.
  Json input = request("clients", overlapping_file());
  input["heldRowsToAdd"] = Json::array({2, 7});
  const Json checked = dry_run_of(input);
  EXPECT_EQ(checked["heldRecords"], kHeldRows);
  EXPECT_EQ(checked["imported"], 3);
  EXPECT_EQ(checked["ignored"], 4);
  EXPECT_EQ(checked["message"], "3 records would be imported. Would skip 4 clients the shop already holds.");
  auto imported = run(input);
  ASSERT_TRUE(imported) << repository_error_display(imported.error());
  EXPECT_EQ((*imported)["imported"], 3);
  EXPECT_EQ((*imported)["ignored"], 4);
  EXPECT_EQ(text(kClientsInOrder), before + ", Ann Lee, Cy Lee, Ann Lee");
  EXPECT_EQ(text(kRunCounts), "[7,3,4]");
}

// Customer IDs tell people of one name and phone apart: a row whose ID is
// not the one the client it would be held by carries is another person, in
// the shop or on an earlier row, and a pets file then links to each by ID.
TEST_F(ImportHeldClientsTest, ARowWhoseCustomerIdDiffersFromTheMatchedClientsIsAnotherClient) {
  const std::string before = text(kClientsInOrder);
  const std::vector<Json> rows = {
      {{"client.external_id", "C4"},
       {"client.first_name", "John"},
       {"client.last_name", "Smith"},
       {"client.primary_phone", "541-555-0201"}},
      {{"client.external_id", "C5"},
       {"client.first_name", "John"},
       {"client.last_name", "Smith"},
       {"client.primary_phone", "541-555-0201"}},
      // Zed Zo is C-7: a Zed Zo of another ID sharing his phone is someone else.
      {{"client.external_id", "C-8"}, {"client.first_name", "Zed"}, {"client.last_name", "Zo"}},
      // Without an ID of its own, a row is the client it matches.
      {{"client.first_name", "John"}, {"client.last_name", "Smith"}, {"client.primary_phone", "541-555-0201"}},
  };
  connect().exec(
      "UPDATE clients SET primary_phone='555-010-0700',normalized_primary_phone='5550100700' "
      "WHERE first_name='Zed'");
  std::vector<Json> zed_phone = rows;
  zed_phone[2]["client.primary_phone"] = "555-010-0700";
  const Json held_rows = Json::array(
      {held_by_row(5, "Row 2 of this file is the same client: John Smith, with the same name and phone.", 2)});
  const Json checked = dry_run("clients", zed_phone);
  EXPECT_EQ(checked["heldRecords"], held_rows);
  EXPECT_EQ(checked["imported"], 3);
  const Json imported = import_rows("clients", zed_phone);
  EXPECT_EQ(imported["heldRecords"], held_rows);
  EXPECT_EQ(imported["imported"], 3);
  EXPECT_EQ(text(kClientsInOrder), before + ", John Smith, John Smith, Zed Zo");

  const Json pets = import_rows(
      "pets", {{{"pet.name", "Rex"}, {"owner.external_id", "C5"}}, {{"pet.name", "Dot"}, {"owner.external_id", "C4"}}});
  EXPECT_EQ(pets["warnings"], Json::array());
  EXPECT_EQ(text("SELECT group_concat(name||' '||external_id,', ') FROM (SELECT p.name,k.external_id FROM pets p "
                 "JOIN client_external_ids k ON k.client_id=p.client_id ORDER BY p.id)"),
            "Rex C5, Dot C4");
}

// Where a row's phones and e-mail find several clients of its name, it names
// the one its first phone to find any finds, else its e-mail's, the oldest
// of those found alike; a phone kept with its country code is the same phone.
TEST_F(ImportHeldClientsTest, ARowFindingSeveralNamesakesNamesTheOneItsFirstPhoneFindsElseItsEmailsTheOldest) {
  // The second shares the first's name and a phone: added all the same.
  import_choosing(
      "add",
      {{{"client.first_name", "Eve"},
        {"client.last_name", "Moss"},
        {"client.primary_phone", "555-050-0500"},
        {"client.email", "eve@example.com"}},
       {{"client.first_name", "\u00c9ve"},
        {"client.last_name", "Moss"},
        {"client.primary_phone", "555-060-0600"},
        {"client.alternate_phone", "555-050-0500"}},
       // Kept with the country code as typed: 15550800800.
       {{"client.first_name", "Fay"}, {"client.last_name", "Moss"}, {"client.primary_phone", "1 (555) 080-0800"}}});
  const std::vector<Json> rows = {
      {{"client.first_name", "EVE"},
       {"client.last_name", "MOSS"},
       {"client.primary_phone", "555-060-0600"},
       {"client.email", "eve@example.com"}},
      {{"client.first_name", "Eve"},
       {"client.last_name", "Moss"},
       {"client.primary_phone", "555-070-0700"},
       {"client.alternate_phone", "555-050-0500"}},
      {{"client.first_name", "Eve"},
       {"client.last_name", "Moss"},
       {"client.primary_phone", "555-060-0600"},
       {"client.alternate_phone", "555-050-0500"}},
      {{"client.first_name", "eve"}, {"client.last_name", "moss"}, {"client.email", "EVE@example.com"}},
      {{"client.first_name", "Fay"}, {"client.last_name", "Moss"}, {"client.primary_phone", "555-080-0800"}},
  };
  const Json held_rows = Json::array({
      held(2, "The shop already holds this client: \u00c9ve Moss, with the same name and phone."),
      held(3, "The shop already holds this client: Eve Moss, with the same name and phone."),
      held(4, "The shop already holds this client: \u00c9ve Moss, with the same name and phone."),
      held(5, "The shop already holds this client: Eve Moss, with the same name and e-mail."),
      held(6, "The shop already holds this client: Fay Moss, with the same name and phone."),
  });
  EXPECT_EQ(dry_run("clients", rows)["heldRecords"], held_rows);
  const Json imported = import_rows("clients", rows);
  EXPECT_EQ(imported["heldRecords"], held_rows);
  EXPECT_EQ(imported["ignored"], 5);
}

}  // namespace
}  // namespace tolvane::repository::testing
