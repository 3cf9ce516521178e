/*
 * Writes one sample record through both JsonTextWriter and JsonTreeWriter and requires the same
 * bytes, with the tree's dump() as the expected output. The sample is a template over the writer,
 * so both run the same calls. A second test feeds ill-formed UTF-8 in as a value, a key and part
 * of a built tree, and expects well_formed() to turn false.
 */
#include "util/json_text_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "util/json_tree_writer.h"

namespace tolvane {
namespace {

// Every control character, the two escaped printables, DEL and multi-byte
// UTF-8 of every length.
std::string awkward_text() {
  std::string text;
  // Starting at 0 puts a NUL byte first, so the text has to travel as a std::string; a C string
  // would end there.
  for (int c = 0; c < 0x20; ++c) text.push_back(static_cast<char>(c));
  return text + "\"\\/\x7f plain é € 😀 end";
}

// One record's members with every kind of value, written by either writer.
template <typename Out>
void write_sample_members(Out& out) {
  out.member("text", awkward_text());
  out.member("empty", std::string());
  out.member("literal", "a\tb");
  out.member("zero", 0);
  out.member("smallest", std::numeric_limits<std::int64_t>::min());
  out.member("largest", std::numeric_limits<std::int64_t>::max());
  out.member("unsigned", std::numeric_limits<std::uint64_t>::max());
  out.member("narrow", std::uint16_t{7});
  // Numbers the keys from number1 to number11, so that no two members share a name.
  int numbers = 0;
  // JSON has no form for NaN or infinity, so both writers must settle on the same substitute.
  for (const double number : {0.1, 10.0, -2.5, 1e300, 4.535923700000001, -0.0, 1e-7, 5e-324, 123456789012345680.0,
                              std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()})
    out.member("number" + std::to_string(++numbers), number);
  out.member("a key \"quoted\" é", 1);
  out.member("yes", true);
  out.member("no", false);
  out.member("absentAsNull", std::optional<std::string>());
  out.member("presentOptional", std::optional<std::int64_t>(42));
  out.member_if_present("leftOut", std::optional<std::string>());
  out.member_if_present("keptIn", std::optional<bool>(false));
  out.member("names", std::vector<std::string>{"a", "b\n"});
  out.member("noNames", std::vector<std::string>{});
  out.member("built", Json::parse(R"({"z":[1,{"y":null}],"a":"\u0001"})"));
  out.object_member("nested", [](Out& nested) { nested.member("inner", 1); });
  out.object_member("emptyObject", [](Out&) {});
  const std::vector<int> items{1, 2};
  out.array_member("items", items, [](Out& item, int value) { item.member("value", value); });
  out.array_member("noItems", std::vector<int>{}, [](Out& item, int value) { item.member("value", value); });
}

TEST(JsonTextWriter, WritesTheSameBytesAsTheTreeItMirrors) {
  const Json tree = JsonTreeWriter::object([](JsonTreeWriter& out) { write_sample_members(out); });
  JsonTextWriter out;
  out.begin_array();
  out.begin_object();
  write_sample_members(out);
  out.end_object();
  // The same record follows as a finished tree, so one array covers both ways of writing it and
  // the commas between elements.
  out.value(tree);
  out.begin_array();
  out.end_array();
  out.null();
  out.end_array();
  ASSERT_TRUE(out.well_formed());
  const std::string text = std::move(out).take();
  EXPECT_EQ(text, Json::array({tree, tree, Json::array(), nullptr}).dump());
  EXPECT_EQ(Json::parse(text).at(0).at("text"), awkward_text());
}

TEST(JsonTextWriter, TextThatIsNotUtf8MarksTheWholeTextUnfit) {
  // \xC3 opens a two-byte sequence, but \x28 is "(" and cannot continue it.
  const std::string broken = "ok \xC3\x28 then";
  struct Case {
    const char* label;
    void (*write)(JsonTextWriter&, const std::string&);
  };
  const Case cases[] = {
      {"value", [](JsonTextWriter& out, const std::string& text) { out.value(text); }},
      {"key", [](JsonTextWriter& out, const std::string& text) { out.member(text, 1); }},
      {"built value",
       [](JsonTextWriter& out, const std::string& text) {
         out.value(Json::array({"fine", text}));
       }},
  };
  for (const Case& c : cases) {
    JsonTextWriter out;
    out.begin_object();
    out.member("before", "fine");
    // The key case writes its own key; the other two write only a value, which needs key() before
    // it.
    if (std::string_view(c.label) == "key") {
      c.write(out, broken);
    } else {
      out.key("after");
      c.write(out, broken);
    }
    out.end_object();
    // The object was closed normally after the bad text, so the mark has to outlast later writes.
    EXPECT_FALSE(out.well_formed()) << c.label;
  }
  JsonTextWriter fine;
  fine.value("plain é");
  EXPECT_TRUE(fine.well_formed());
}

}  // namespace
}  // namespace tolvane
