/*
 * Checks how the text of a page's request is decoded into a command name and JSON arguments, or
 * refused. Each test feeds literal messages to `decode_invoke_message` and looks at the result's
 * value or error, with no window or page involved.
 */
#include "app/bridge_message.h"

#include <gtest/gtest.h>

namespace tolvane::app {
namespace {

// Missing and null arguments both come out as an empty object, so a command need not tell them
// apart.
TEST(BridgeMessage, DecodesTheCommandAndItsArguments) {
  struct Case {
    std::string_view text;
    std::string command;
    Json args;
  };
  const Case cases[] = {
      {R"({"command":"health_check","args":{}})", "health_check", Json::object()},
      {R"({"command":"create_backup","args":{"kind":"manual"}})", "create_backup", Json{{"kind", "manual"}}},
      {R"({"command":"health_check"})", "health_check", Json::object()},
      {R"({"command":"health_check","args":null})", "health_check", Json::object()},
      // Arguments that are not an object go through; the command refuses them with its own sentence.
      {R"({"command":"global_search","args":[1,2]})", "global_search", Json{1, 2}},
  };
  for (const auto& [text, command, args] : cases) {
    SCOPED_TRACE(text);
    auto decoded = decode_invoke_message(text);
    // Stops here on a refusal, as the lines below dereference the result.
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->command, command);
    EXPECT_EQ(decoded->args, args);
  }
}

TEST(BridgeMessage, RefusesMessagesWithoutACommandName) {
  // In turn: no text, invalid JSON, two JSON values that are not objects, then a command that is
  // absent, empty or not a string.
  for (std::string_view text :
       {"", "not json", "[]", R"("health_check")", R"({"args":{}})", R"({"command":""})", R"({"command":42})"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(decode_invoke_message(text));
  }
}

TEST(BridgeMessage, ArgumentsNestedPastSixtyFourLevelsGetTheUndecodableRequestSentence) {
  // Arguments `levels` deep: their object, then arrays inside one another.
  const auto message = [](std::size_t levels) {
    // The arguments object is level one, so `levels - 1` arrays go inside it: 64 means the object
    // and 63 arrays. The enclosing message object is not counted.
    return R"({"command":"tolvane_repository","args":{"operation":"listAuditLog","args":)" +
           std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}}";
  };
  auto deepest_read = decode_invoke_message(message(64));
  ASSERT_TRUE(deepest_read) << deepest_read.error();
  EXPECT_EQ(deepest_read->command, "tolvane_repository");
  // One level past the limit, then a depth far beyond it, which must get the same sentence.
  for (std::size_t levels : {65, 100'000}) {
    auto refused = decode_invoke_message(message(levels));
    ASSERT_FALSE(refused) << levels;
    EXPECT_EQ(refused.error(), "Tolvane could not understand that request. Please try again.") << levels;
  }
}

}  // namespace
}  // namespace tolvane::app
