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
    held(8, "Row 4 of this file is the same client: Cy Lee, with the same name and phone."),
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

}  // namespace
}  // namespace tolvane::repository::testing
