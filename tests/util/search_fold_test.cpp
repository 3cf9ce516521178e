#include "util/search_fold.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(SearchFoldTest, FoldsLetterCaseAndAccentsAndKeepsOtherLetters) {
  const std::pair<const char*, const char*> cases[] = {
      {"José ÁLVAREZ", "jose alvarez"},
      {"Zoe\u0308 Bronte\u0308", "zoe bronte"},  // marks typed apart from their letters
      {"\u01FA", "a"},                           // Ǻ: a capital with two accents
      {"\u0130stanbul", "istanbul"},             // İ lower-cases to i with a dot above
      {"Ærø Straße Łódź", "ærø straße łodz"},    // letters that are not accented forms stay
      {"ΆΘΗΝΑ Ёлка", "αθηνα елка"},
      {"(541) 555-0199 #7", "(541) 555-0199 #7"},
      // The kinds of apostrophe and dash read as "'" and "-"; the ASCII grave accent stays.
      {"O\u2019Doyle O\u2018Hara O\u02BCNeil D\u00B4Arcy", "o'doyle o'hara o'neil d'arcy"},
      {"Mary\u2010Ann \u2013 Lee\u2014Ng \u2212 Jo\uFF0DBo", "mary-ann - lee-ng - jo-bo"},
      {"O`Doyle", "o`doyle"},
      {"", ""},
      {"bad \xC3 byte", "bad \xC3 byte"},
  };
  for (const auto& [text, folded] : cases) EXPECT_EQ(fold_for_search(text), folded) << text;
}

}  // namespace
}  // namespace tolvane
