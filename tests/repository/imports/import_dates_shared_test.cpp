// The repository's side of the date cells the page's import check reads too
// (tests/shared_cases/import_dates.json): each case's text gives that calendar
// day, or the date sentence.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "repository/core/time.h"
#include "repository/imports/import_file_columns.h"
#include "repository/imports/import_values.h"
#include "util/clock.h"
#include "util/json.h"

namespace tolvane::repository {
namespace {

// Reads a JSON table of date cells and checks the days they give, first cell by cell and then as
// whole columns. Both tests pin the clock to the table's "today" before parsing, and the fixture
// releases it afterwards. Parsed days are compared as calendar text, with null in the table
// meaning a refusal.
Json import_date_cases() {
  std::ifstream file(TOLVANE_IMPORT_DATES_FILE);
  std::stringstream text;
  text << file.rdbuf();
  return Json::parse(text.str());
}

class ImportDatesSharedTest : public testing::Test {
 protected:
  // Runs even after a failed ASSERT, so the pinned time can't leak into later tests.
  void TearDown() override { set_now_unix_ms_for_testing(std::nullopt); }
};

TEST_F(ImportDatesSharedTest, EachCellGivesTheDayThePageReads) {
  const Json table = import_date_cases();
  const auto today = parse_rfc3339_ms(table.at("today").get<std::string>());
  ASSERT_TRUE(today);
  set_now_unix_ms_for_testing(*today);
  // An empty list would skip the loop and pass without checking a cell.
  ASSERT_GT(table.at("cases").size(), 0U);
  for (const Json& test : table.at("cases")) {
    const auto text = test.at("text").get<std::string>();
    const auto day = parse_import_date(text);
    if (test.at("day").is_null()) {
      if (day) {
        // The parsed value counts days, so it is multiplied by the milliseconds in a day: 1
        // becomes 86,400,000, which is 1970-01-02.
        ADD_FAILURE() << "“" << text << "” should be refused, read " << *utc_date_text(*day * 86'400'000);
        continue;
      }
      EXPECT_TRUE(repository_error_user_message(day.error()).starts_with("Enter a valid date (YYYY-MM-DD): ")) << text;
      continue;
    }
    if (!day) {
      ADD_FAILURE() << "“" << text << "”: " << repository_error_display(day.error());
      continue;
    }
    EXPECT_EQ(*utc_date_text(*day * 86'400'000), test.at("day").get<std::string>()) << text;
  }
}

TEST_F(ImportDatesSharedTest, EachColumnIsReadInTheOneOrderThePageReads) {
  const Json table = import_date_cases();
  set_now_unix_ms_for_testing(*parse_rfc3339_ms(table.at("today").get<std::string>()));
  ASSERT_GT(table.at("columns").size(), 0U);
  for (const Json& column : table.at("columns")) {
    ExecuteImportInput input{.entity_type = "pets"};
    for (const Json& cell : column.at("cells"))
      input.rows.push_back({.source_row = 2, .values = {{"pet.birthday", cell.get<std::string>()}}});
    // Has to run before the cells are parsed below, since it sees the column as a whole and can
    // set a row's refusal.
    read_file_columns(input);
    for (std::size_t at = 0; at < input.rows.size(); ++at) {
      const ImportRow& row = input.rows[at];
      const Json& wanted = column.at("days").at(at);
      // Empty means the column pass refused the row; a held error means the parser did. Both
      // become "refused" below, so the table needn't say which step refused it.
      const auto day = row.refusal ? std::nullopt : std::optional(parse_import_date(row.values.at("pet.birthday")));
      const std::string read = day && *day ? *utc_date_text(**day * 86'400'000) : "refused";
      EXPECT_EQ(read, wanted.is_null() ? "refused" : wanted.get<std::string>())
          << column.at("about") << ": " << column.at("cells").at(at);
    }
  }
}

}  // namespace
}  // namespace tolvane::repository
