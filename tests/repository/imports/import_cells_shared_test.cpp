// The repository's side of the cells the page's import check reads too
// (tests/shared_cases/import_cells.json): a phone a spreadsheet turned into a
// number is refused with the sentence that says how to save it as text, and
// each sex word names the sex and spay/neuter status the page shows, or is a
// warning on its row that names the word, and a birthday no pet can have is
// saved as none with the warning the demo repository gives.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "repository/core/time.h"
#include "repository/fixtures/import_shop.h"
#include "repository/imports/import_pet_words.h"
#include "repository/imports/import_values.h"
#include "util/clock.h"
#include "util/json.h"

namespace tolvane::repository {
namespace {

Json import_cell_cases() {
  std::ifstream file(TOLVANE_IMPORT_CELLS_FILE);
  std::stringstream text;
  text << file.rdbuf();
  return Json::parse(text.str());
}

TEST(ImportCellsSharedTest, PhonesASpreadsheetTurnedIntoNumbersAreRefusedWithHowToSaveThemAsText) {
  const Json cases = import_cell_cases().at("phones");
  ASSERT_GT(cases.size(), 0U);
  for (const Json& test : cases) {
    const auto text = test.at("text").get<std::string>();
    const auto checked = check_import_phone(text);
    if (!test.at("refused").get<bool>()) {
      EXPECT_TRUE(checked) << text;
      continue;
    }
    ASSERT_FALSE(checked) << text;
    EXPECT_EQ(repository_error_user_message(checked.error()), fmt::format(kSpreadsheetNumberPhoneSentence, text));
  }
}

TEST(ImportCellsSharedTest, SexWordsNameTheSexAndTheSpayNeuterStatusOrAreAWarningNamingTheWord) {
  const Json cells = import_cell_cases();
  const Json& cases = cells.at("sexes");
  const auto warning = cells.at("unknownSexWarning").get<std::string>();
  ASSERT_GT(cases.size(), 0U);
  for (const Json& test : cases) {
    const auto text = test.at("text").get<std::string>();
    const auto sex = read_import_pet_sex(text);
    if (test.at("sex").is_null()) {
      EXPECT_FALSE(sex) << text << " read as " << sex->sex;
      EXPECT_EQ(unknown_pet_sex_warning(text), fmt::format(fmt::runtime(warning), text));
      continue;
    }
    ASSERT_TRUE(sex) << text;
    EXPECT_EQ(sex->sex, test.at("sex").get<std::string>()) << text;
    EXPECT_EQ(sex->reproductive_status, test.at("reproductiveStatus").get<std::string>()) << text;
  }
}

class ImportBirthdaysSharedTest : public testing::ImportShop {
 protected:
  void TearDown() override {
    set_now_unix_ms_for_testing(std::nullopt);
    ImportShop::TearDown();
  }
};

// 1900-01-01, 0001-01-01 and 2099-12-31 were kept as real birthdays, without a word.
TEST_F(ImportBirthdaysSharedTest, ABirthdayNoPetCanHaveIsSavedAsNoneAndItsRowSaysSoInTheDryRunAsInTheImport) {
  const Json cells = import_cell_cases();
  EXPECT_EQ(cells.at("oldestBirthdayYears").get<int>(), kOldestImportedBirthdayYears);
  set_now_unix_ms_for_testing(*parse_rfc3339_ms(cells.at("birthdayToday").get<std::string>()));
  import_rows("clients", {{{"client.first_name", "Ada"}, {"client.primary_phone", "555-010-0123"}}});
  ASSERT_GT(cells.at("birthdays").size(), 0U);
  for (const Json& test : cells.at("birthdays")) {
    const auto text = test.at("text").get<std::string>();
    const auto day = test.at("day").get<std::string>();
    const Json row = {{"pet.name", "Rex " + text}, {"owner.phone", "5550100123"}, {"pet.birthday", text}};
    Json warnings = Json::array();
    if (!test.at("warning").is_null()) {
      const auto sentence = cells.at("birthdayWarnings").at(test.at("warning").get<std::string>()).get<std::string>();
      warnings.push_back({{"sourceRow", 2},
                          {"severity", "warning"},
                          {"code", "row_warning"},
                          {"message", fmt::format(fmt::runtime(sentence), day)}});
    }
    EXPECT_EQ(dry_run("pets", {row})["warnings"], warnings) << text;
    EXPECT_EQ(import_rows("pets", {row})["warnings"], warnings) << text;
    auto connection = connect();
    auto stored = connection.prepare(
        "SELECT coalesce(birth_date,'none'),(SELECT count(*) FROM import_row_issues WHERE import_run_id="
        "(SELECT max(id) FROM import_runs)) FROM pets WHERE name=?1");
    stored.bind_all("Rex " + text);
    ASSERT_TRUE(stored.step()) << text;
    EXPECT_EQ(stored.column_text(0), test.at("warning").is_null() ? day : "none") << text;
    EXPECT_EQ(stored.column_int64(1), static_cast<std::int64_t>(warnings.size())) << text;
  }
}

}  // namespace
}  // namespace tolvane::repository
