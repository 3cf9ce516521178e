#include "app/dialog_options.h"

#include <gtest/gtest.h>

namespace tolvane::app {
namespace {

TEST(DialogOptions, ReadsWhatThePageSends) {
  const auto options = read_file_dialog_options(Json::parse(R"({
    "title": "Choose a backup", "defaultPath": "/home/shop/backups", "multiple": true, "directory": false,
    "filters": [{"name": "Tolvane backup", "extensions": ["tolvane-backup"]},
                {"extensions": ["png", ".JPG"]}]})"));
  EXPECT_EQ(options.title, "Choose a backup");
  EXPECT_EQ(options.default_path, std::filesystem::path("/home/shop/backups"));
  EXPECT_TRUE(options.multiple);
  EXPECT_FALSE(options.directory);
  ASSERT_EQ(options.filters.size(), 2u);
  EXPECT_EQ(options.filters[0].name, "Tolvane backup");
  EXPECT_EQ(options.filters[0].patterns,
            std::vector<std::string>{"*.[tT][oO][lL][vV][aA][nN][eE]-[bB][aA][cC][kK][uU][pP]"});
  // A filter without a name is named after its extensions.
  EXPECT_EQ(options.filters[1].name, "png, .JPG");
  EXPECT_EQ(options.filters[1].patterns, (std::vector<std::string>{"*.[pP][nN][gG]", "*.[jJ][pP][gG]"}));
}

TEST(DialogOptions, MalformedOptionsFallBackToDefaults) {
  for (std::string_view text : {"null", "[]", "\"x\"",
                                R"({"title": 3, "defaultPath": "", "multiple": "yes", "directory": 1,
                                    "filters": [{"name": "Empty", "extensions": []}, {"name": "Bad", "extensions": "png"},
                                                {"name": "Blank", "extensions": [""]}, 7]})"}) {
    SCOPED_TRACE(text);
    const auto options = read_file_dialog_options(Json::parse(text));
    EXPECT_EQ(options.title, "");
    EXPECT_FALSE(options.default_path);
    EXPECT_FALSE(options.multiple);
    EXPECT_FALSE(options.directory);
    EXPECT_TRUE(options.filters.empty());
  }
}

TEST(DialogOptions, WildcardExtensionMatchesEveryFile) { EXPECT_EQ(extension_pattern("*"), "*"); }

}  // namespace
}  // namespace tolvane::app
