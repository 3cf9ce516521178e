/*
 * Checks how CommandArguments reads named values from a command's JSON and the sentence it refuses
 * with. Bad input is expected to raise CommandRefused, whose text names the key and the command
 * but never the value sent.
 */
#include <gtest/gtest.h>

#include "commands/arguments.h"

namespace tolvane::commands {
namespace {

struct BadArgumentCase {
  const char* args;
  const char* sentence;
};

// Reads `query` (text), `limit` (optional whole number) and `args` (array),
// as the search and repository commands do.
void read_all(const Json& args) {
  runtime::ManagedState state;
  // The command name given here is the one the expected sentences carry. `query` is read first, so
  // a refusal over `limit` shows that `query` was accepted.
  CommandArguments arguments("global_search", args, state);
  (void)arguments.required_text("query");
  (void)arguments.optional_whole("limit");
}

TEST(CommandArguments, RefusesWithTheShellSentenceNamingKeyAndCommand) {
  // Null counts as missing for a required key. 18446744073709551615 is whole but too large for a
  // signed 64-bit integer, so it gets the sentence about range, not the one about type. An array
  // is refused at the first key read, hence `query`.
  const BadArgumentCase cases[] = {
      {R"({})", "invalid args `query` for command `global_search`: missing required key `query`"},
      {R"({"query":null})", "invalid args `query` for command `global_search`: missing required key `query`"},
      {R"({"query":1234})", "invalid args `query` for command `global_search`: invalid type: expected a string"},
      {R"({"query":"x","limit":"5"})", "invalid args `limit` for command `global_search`: invalid type: expected a whole number"},
      {R"({"query":"x","limit":2.5})", "invalid args `limit` for command `global_search`: invalid type: expected a whole number"},
      {R"({"query":"x","limit":18446744073709551615})", "invalid args `limit` for command `global_search`: invalid value: expected a whole number in range"},
      {R"([1,2])", "invalid args `query` for command `global_search`: invalid type: expected an object of named arguments"},
  };
  for (const auto& c : cases) {
    try {
      read_all(Json::parse(c.args));
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.args << " was accepted";
    } catch (const CommandRefused& refusal) {
      EXPECT_EQ(std::string(refusal.what()), c.sentence) << c.args;
    }
  }
}

TEST(CommandArguments, NeverEchoesTheValueSent) {
  runtime::ManagedState state;
  // A number where text is required, so the refusal concerns this very value.
  const Json args = Json::parse(R"({"pin":918273})");
  CommandArguments arguments("quick_login", args, state);
  try {
    (void)arguments.required_text("pin");
    FAIL() << "a number was accepted as the PIN text";
  } catch (const CommandRefused& refusal) {
    EXPECT_EQ(std::string(refusal.what()).find("918273"), std::string::npos);
  }
}

TEST(CommandArguments, OptionalWholeNumbersTreatAbsentAndNullAlike) {
  runtime::ManagedState state;
  // `limit` is null and `missing` is absent, and both give nullopt; `offset` shows that a negative
  // number passes unchanged.
  const Json args = Json::parse(R"({"limit":null,"offset":-3})");
  CommandArguments arguments("global_search", args, state);
  EXPECT_EQ(arguments.optional_whole("limit"), std::nullopt);
  EXPECT_EQ(arguments.optional_whole("missing"), std::nullopt);
  EXPECT_EQ(arguments.optional_whole("offset"), -3);
}

}  // namespace
}  // namespace tolvane::commands
