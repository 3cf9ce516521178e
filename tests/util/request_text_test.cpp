/*
 * Checks parse_request_text(), which gives either the parsed Json or an UnreadableRequest with a
 * reason and a description. The tests cover what parsing keeps (member order, repeated keys, kinds
 * of number), what an error may say, and the limits on depth and length, each tried at its edge
 * and just past it.
 */
#include "util/request_text.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {
namespace {

using Reason = UnreadableRequest::Reason;

// Address space reserved with no access: a text of `size` bytes that costs
// no memory and that no code can read.
class UnreadableMemory {
 public:
  // The size must be above zero, since mmap refuses an empty mapping and the constructor would
  // throw.
  explicit UnreadableMemory(std::size_t size)
      : size_(size), start_(::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)) {
    // Throwing here means the destructor does not run, so munmap is not given MAP_FAILED.
    if (start_ == MAP_FAILED) throw std::runtime_error("could not reserve the address space");
  }
  // The object owns its mapping; a copy would unmap the same range a second time.
  UnreadableMemory(const UnreadableMemory&) = delete;
  UnreadableMemory& operator=(const UnreadableMemory&) = delete;
  ~UnreadableMemory() { ::munmap(start_, size_); }

  // The view lasts only as long as this object, and only its size can be used: touching a byte
  // ends the program.
  std::string_view text() const { return {static_cast<const char*>(start_), size_}; }

 private:
  std::size_t size_;
  void* start_;
};

// `levels` arrays, one inside the other, around a secret.
std::string nested_arrays(std::size_t levels) {
  return std::string(levels, '[') + R"("pin-4821")" + std::string(levels, ']');
}

// `levels` objects and arrays by turns, as records of lists of records nest.
std::string nested_records(std::size_t levels) {
  std::string text;
  // Even levels open an object and odd ones an array, so three levels give
  // {"items":[{"items":0}]}.
  for (std::size_t level = 0; level < levels; ++level) text += level % 2 == 0 ? R"({"items":)" : "[";
  text += "0";
  // Closes from the innermost level outwards. Testing before decrementing lets the body see level
  // 0 and stop there, although the unsigned counter cannot go below zero.
  for (std::size_t level = levels; level-- > 0;) text += level % 2 == 0 ? "}" : "]";
  return text;
}

TEST(ParseRequestText, KeepsEveryMemberInOrderAndMatchesAPlainParseOtherwise) {
  const char* text = R"({"a":[1,-2,3.5,"x",true,null,{"b":{}}],"c":{"d":[[]]},"a":0})";
  auto parsed = parse_request_text(text);
  ASSERT_TRUE(parsed);
  // The repeated "a" counts both times, so a caller can still see that a key was sent twice.
  ASSERT_EQ(parsed->size(), 3u);
  std::vector<std::string> keys;
  for (auto member = parsed->begin(); member != parsed->end(); ++member) keys.push_back(member.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "c", "a"}));
  EXPECT_EQ(parsed->begin().value(), Json::parse(R"([1,-2,3.5,"x",true,null,{"b":{}}])"));
  EXPECT_TRUE(parsed->begin().value()[1].is_number_integer());
  // is_number_integer() also holds for unsigned numbers, so this second check is what shows that
  // -2 was read as signed.
  EXPECT_FALSE(parsed->begin().value()[1].is_number_unsigned());

  const char* plain = R"([{"operation":"listAuditLog","args":[{"page":2,"pageSize":null}]},"é",1e3])";
  EXPECT_EQ(*parse_request_text(plain), Json::parse(plain));
}

TEST(ParseRequestText, MalformedTextNamesTheByteWithoutQuotingTheText) {
  for (const char* text : {R"({"pin":"4821")", R"({"pin":4821x})", "", R"({"pin":"4821"} trailing)"}) {
    auto parsed = parse_request_text(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.error().reason, Reason::not_json);
    EXPECT_FALSE(parsed.error().over_limit());
    EXPECT_NE(parsed.error().description.find("request text is not valid JSON (byte "), std::string::npos)
        << parsed.error().description;
    // A JSON parser's own message may echo the text around the error, which would put the PIN into
    // the description.
    EXPECT_EQ(parsed.error().description.find("4821"), std::string::npos) << parsed.error().description;
  }
}

TEST(ParseRequestText, ReadsSixtyFourLevelsAndRefusesDeeperTextNamingItsDepth) {
  struct Case {
    std::string text;
    std::size_t most_depth;
    std::size_t levels;
  };
  const Case read[] = {
      {nested_arrays(64), kMostRequestDepth, 64},
      {nested_records(64), kMostRequestDepth, 64},
      {nested_arrays(65), kMostRequestDepth + 1, 65},
  };
  for (const auto& [text, most_depth, levels] : read) {
    SCOPED_TRACE(levels);
    auto parsed = parse_request_text(text, {.most_depth = most_depth});
    ASSERT_TRUE(parsed) << parsed.error().description;
    EXPECT_EQ(*parsed, Json::parse(text));
  }

  const Case refused[] = {
      {nested_arrays(65), kMostRequestDepth, 65},
      {nested_records(65), kMostRequestDepth, 65},
      {nested_arrays(66), kMostRequestDepth + 1, 66},
      {nested_arrays(100'000), kMostRequestDepth, 100'000},
      {nested_records(100'000), kMostRequestDepth, 100'000},
      // Deep and then malformed: still refused for its depth.
      {std::string(70, '[') + "1,", kMostRequestDepth, 70},
  };
  for (const auto& [text, most_depth, levels] : refused) {
    SCOPED_TRACE(levels);
    auto parsed = parse_request_text(text, {.most_depth = most_depth});
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().reason, Reason::too_deep);
    EXPECT_TRUE(parsed.error().over_limit());
    // The message gives the full depth and not the level at which the limit was passed, so
    // counting has to go on past the limit: 100,000 arrays against a limit of 64 are reported as
    // 100000 levels.
    EXPECT_EQ(parsed.error().description,
              fmt::format("request text nests {} levels deep; at most {} are read", levels, most_depth));
  }
}

TEST(ParseRequestText, RefusesTextLongerThanTheLimitBeforeReadingIt) {
  const RequestLimits eight_bytes{.most_bytes = 8};
  // The trailing space brings the text to exactly 8 bytes, which is still read. Whitespace counts
  // towards the length, so one more space is refused although the JSON is the same.
  EXPECT_EQ(*parse_request_text("[1,2,3] ", eight_bytes), Json({1, 2, 3}));
  auto over = parse_request_text("[1,2,3]  ", eight_bytes);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().reason, Reason::too_large);
  EXPECT_EQ(over.error().description, "request text is 9 bytes long; at most 8 are read");

  // Refused for its size alone: the text lies in memory that may not be
  // read at all (reserved, never filled), so reading a single byte of it
  // would end the test program.
  const UnreadableMemory too_long(kMostRequestBytes + 1);
  auto refused = parse_request_text(too_long.text());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().reason, Reason::too_large);
  // The limit is 512 * 1024 * 1024 = 536870912 bytes, and the reserved text is one byte longer.
  EXPECT_EQ(refused.error().description, "request text is 536870913 bytes long; at most 536870912 are read");
}

}  // namespace
}  // namespace tolvane
