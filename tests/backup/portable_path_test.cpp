/*
 * Pins three ways of treating a path as text. Validation hands a portable relative path back
 * unchanged or refuses it, and never repairs it. Normalisation does repair: it unifies separators
 * and drops empty and "." parts, but still refuses "..", roots and prefixes. Case folding gives a
 * form for comparing names that differ only in letter case.
 */
#include "backup/portable_path.h"

#include <gtest/gtest.h>

namespace tolvane::backup {
namespace {

struct Case {
  std::string_view path;
  const char* refused_with;  // the UnsafePath text, or nullptr when the path passes
};

TEST(PortableRelativePath, RefusesWhatIsNotPlainAndPortable) {
  // The detail is the whole path when its structure is at fault, as in "a//b", but only the bad
  // component when a name is, as in "b " from "a/b /c". Device names are matched in any letter
  // case and with extensions, so "Lpt1.tar.gz" is refused, while COM10 and LPT0 pass.
  const Case cases[] = {
      {"tolvane.sqlite3", nullptr},
      {"attachments/pet/1/rex.jpg", nullptr},
      {"attachments/COM10/LPT0.txt", nullptr},
      {"attachments/ leading space", nullptr},
      {"Attachments/MiXeD", nullptr},
      {"", ""},
      {"/etc/passwd", "/etc/passwd"},
      {"\\server\\share", "\\server\\share"},
      {"a\\b", "a\\b"},
      {"a//b", "a//b"},
      {"a/b/", "a/b/"},
      {"a/./b", "a/./b"},
      {"./a", "./a"},
      {"a/../b", "a/../b"},
      {"..", ".."},
      {"C:/windows", "C:/windows"},
      {"c:relative", "c:relative"},
      {"a/b /c", "b "},
      {"a/b./c", "b."},
      {"a/b.../c", "b..."},
      {"a/what?", "what?"},
      {"a/x:y", "x:y"},
      {"a/x|y", "x|y"},
      {"a/x\"y", "x\"y"},
      {"a/x*y", "x*y"},
      {"a/x<y>", "x<y>"},
      {"a/tab\there", "tab\there"},
      {"a/del\x7f", "del\x7f"},
      {"a/c1\xc2\x85", "c1\xc2\x85"},
      {"pets/con.txt", "con.txt"},
      {"COM1", "COM1"},
      {"x/Lpt1.tar.gz", "Lpt1.tar.gz"},
      {"x/aux", "aux"},
      {"x/nul.", "nul."},
      {"a/\xff\xfe", "attachment path is not valid Unicode"},
  };
  for (const auto& [path, refused_with] : cases) {
    auto validated = validate_portable_relative_path(path);
    if (refused_with == nullptr) {
      ASSERT_TRUE(validated) << path << ": " << validated.error().technical_text();
      EXPECT_EQ(*validated, path);
      continue;
    }
    ASSERT_FALSE(validated) << path;
    EXPECT_EQ(validated.error().kind, BackupErrorKind::UnsafePath) << path;
    EXPECT_EQ(validated.error().detail, refused_with) << path;
  }
}

TEST(PortableComponents, SplitsByTheWindowsRulesAndKeepsLetterCase) {
  EXPECT_EQ(*normalize_portable_components("Pet\\Rex//Photo.JPG"), "Pet/Rex/Photo.JPG");
  EXPECT_EQ(*normalize_portable_components("a/./b/."), "a/b");
  EXPECT_FALSE(normalize_portable_components("a/../b"));
  EXPECT_FALSE(normalize_portable_components("\\\\?\\C:\\x"));
  EXPECT_FALSE(normalize_portable_components("/"));
}

TEST(CaseFoldedName, FoldsBeyondAscii) {
  // The capital É is outside ASCII, so folding only A to Z would leave these two names different.
  EXPECT_EQ(case_folded_name("Pet/ÉCLAIR.JPG"), case_folded_name("pet/éclair.jpg"));
  EXPECT_NE(case_folded_name("pet/a"), case_folded_name("pet/b"));
}

}  // namespace
}  // namespace tolvane::backup
