#include "commands/reply.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane::commands {
namespace {

TEST(CommandReplyText, EncodesResultsAndSentences) {
  EXPECT_EQ(encode_reply(CommandReply::success(Json{{"b", 1}, {"a", nullptr}})),
            R"({"ok":true,"value":{"b":1,"a":null}})");
  EXPECT_EQ(encode_reply(CommandReply::failure("That client was not found.")),
            R"({"ok":false,"error":"That client was not found."})");
  // A file name in a foreign encoding must not break the answer.
  EXPECT_EQ(encode_reply(CommandReply::success(std::string("caf\xE9.csv"))),
            "{\"ok\":true,\"value\":\"caf\xEF\xBF\xBD.csv\"}");
}

// The envelope is written around the value's text; it must read exactly as
// the envelope object holding the value would be written.
TEST(CommandReplyText, MatchesTheEnvelopeObjectWrittenWhole) {
  const Json values[] = {
      Json::object(),
      Json::array(),
      Json("Bella \"the\" Brave \xE2\x9C\x82 \\ \x01"),
      Json{{"clients", Json::array({Json{{"id", "c1"}, {"note", "bad \xC3 byte"}, {"spend", -2.5}}})},
           {"pets", Json::array({Json{{"warnings", Json::array({Json{{"active", true}}})}}})},
           {"count", 18446744073709551615ULL}},
  };
  for (const Json& value : values) {
    for (const bool ok : {true, false}) {
      const CommandReply reply{ok, value, {}};
      const Json envelope = ok ? Json{{"ok", true}, {"value", value}} : Json{{"ok", false}, {"error", value}};
      EXPECT_EQ(encode_reply(reply), envelope.dump(-1, ' ', false, Json::error_handler_t::replace))
          << value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
  }
}

TEST(CommandReplyText, SendsTextWrittenByTheOperationAsItIs) {
  const std::string written = R"({"clients":[{"id":"c1","name":"Bea \"B\" Ross"}],"pets":[]})";
  EXPECT_EQ(encode_reply(CommandReply::success_text(written)), R"({"ok":true,"value":)" + written + "}");
}

}  // namespace
}  // namespace tolvane::commands
