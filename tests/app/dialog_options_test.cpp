/*
 * Checks how the JSON options a page sends for a file dialog become a title, a starting path, two
 * switches and a list of filters. Options of the wrong type are expected to give defaults rather
 * than an error, and the fallback folder passed in decides where a dialog starts when the page
 * names none.
 */
#include "app/dialog_options.h"

#include <gtest/gtest.h>

namespace tolvane::app {
namespace {

const std::filesystem::path kDocuments = "/home/shop/Documents";

TEST(DialogOptions, ReadsWhatThePageSends) {
  const auto options = read_file_dialog_options(Json::parse(R"({
    "title": "Choose a backup", "defaultPath": "/home/shop/backups", "multiple": true, "directory": false,
    "filters": [{"name": "Tolvane backup", "extensions": ["tolvane-backup"]},
                {"extensions": ["png", ".JPG"]}]})"),
                                                kDocuments);
  EXPECT_EQ(options.title, "Choose a backup");
  EXPECT_EQ(options.default_path, std::filesystem::path("/home/shop/backups"));
  EXPECT_TRUE(options.multiple);
  EXPECT_FALSE(options.directory);
  // An assertion that ends the test, since the checks below index both filters.
  ASSERT_EQ(options.filters.size(), 2u);
  EXPECT_EQ(options.filters[0].name, "Tolvane backup");
  // Each letter becomes a bracket pair so that the pattern matches either case; the hyphen stays
  // as it is.
  EXPECT_EQ(options.filters[0].patterns,
            std::vector<std::string>{"*.[tT][oO][lL][vV][aA][nN][eE]-[bB][aA][cC][kK][uU][pP]"});
  // A filter without a name is named after its extensions.
  EXPECT_EQ(options.filters[1].name, "png, .JPG");
  // The leading dot of ".JPG" is dropped from the pattern, which brings its own, though the
  // filter's name above keeps it.
  EXPECT_EQ(options.filters[1].patterns, (std::vector<std::string>{"*.[pP][nN][gG]", "*.[jJ][pP][gG]"}));
}

TEST(DialogOptions, MalformedOptionsFallBackToDefaults) {
  // The first three are not objects at all. In the fourth each field is wrong by itself: "yes" and
  // 1 do not count as true, an empty path counts as no path, and every filter is dropped, whether
  // its extensions are an empty list, a plain string or a blank, or it is no object.
  for (std::string_view text : {"null", "[]", "\"x\"",
                                R"({"title": 3, "defaultPath": "", "multiple": "yes", "directory": 1,
                                    "filters": [{"name": "Empty", "extensions": []}, {"name": "Bad", "extensions": "png"},
                                                {"name": "Blank", "extensions": [""]}, 7]})"}) {
    SCOPED_TRACE(text);
    const auto options = read_file_dialog_options(Json::parse(text), kDocuments);
    EXPECT_EQ(options.title, "");
    EXPECT_EQ(options.default_path, kDocuments);
    EXPECT_FALSE(options.multiple);
    EXPECT_FALSE(options.directory);
    EXPECT_TRUE(options.filters.empty());
  }
}

// A save sends the file's name alone when the page knows no folder for it:
// the dialog then offers that name in the user's documents.
TEST(DialogOptions, AStartWithoutAFolderIsInTheFallbackFolder) {
  struct Case {
    const char* options;
    const char* start;
  };
  // A bare file name is joined to the fallback folder, an absolute path is kept whole, and no path
  // gives the folder itself.
  const Case cases[] = {
      {R"({"title": "Export the report as CSV", "defaultPath": "report.csv"})", "/home/shop/Documents/report.csv"},
      {R"({"defaultPath": "/home/shop/.local/share/com.tolvane.desktop/backups"})",
       "/home/shop/.local/share/com.tolvane.desktop/backups"},
      {R"({"title": "Choose a photo"})", "/home/shop/Documents"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(read_file_dialog_options(Json::parse(c.options), kDocuments).default_path, std::filesystem::path(c.start));
  }
}

// Treated like other extensions, "*" would give "*.*", which misses names without a dot, such as
// "README".
TEST(DialogOptions, WildcardExtensionMatchesEveryFile) { EXPECT_EQ(extension_pattern("*"), "*"); }

}  // namespace
}  // namespace tolvane::app
