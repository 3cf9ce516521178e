#include "util/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane {
namespace {

// Each broken sequence placed at every offset around the eight-byte ASCII
// runs, so a fault is found whether it starts a word, ends one or straddles
// two.
TEST(WellFormedUtf8, FindsABrokenSequenceWhereverItLiesAmongAsciiText) {
  const std::string broken_sequences[] = {"\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                          "\xC3", "\xE2\x82", "\xFF"};
  for (const std::string& broken : broken_sequences) {
    for (std::size_t before = 0; before <= 17; ++before) {
      for (const std::size_t after : {0, 1, 7, 8, 9}) {
        const std::string text = std::string(before, 'a') + broken + std::string(after, 'z');
        EXPECT_FALSE(is_well_formed_utf8(text)) << "broken sequence after " << before << " ASCII bytes";
      }
    }
  }
}

TEST(WellFormedUtf8, AcceptsAsciiAndEveryLengthOfSequenceAtAnyOffset) {
  const std::string sequences[] = {"", "\xC3\xAB", "\xE2\x82\xAC", "\xF0\x9F\x90\xB6", "\xF4\x8F\xBF\xBF"};
  for (const std::string& sequence : sequences) {
    for (std::size_t before = 0; before <= 17; ++before) {
      const std::string text = std::string(before, 'a') + sequence + std::string(before % 9, 'z') + sequence;
      EXPECT_TRUE(is_well_formed_utf8(text)) << "sequence after " << before << " ASCII bytes";
    }
  }
}

}  // namespace
}  // namespace tolvane
