// The repository's side of the cells the page's import check reads too
// (tests/shared_cases/import_cells.json): a phone a spreadsheet turned into a
// number is refused with the sentence that says how to save it as text, and
// each sex word names the sex and spay/neuter status the page shows, or is a
// warning on its row that names the word.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "repository/imports/import_pet_words.h"
#include "repository/imports/import_values.h"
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

}  // namespace
}  // namespace tolvane::repository
