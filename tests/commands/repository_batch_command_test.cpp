/*
 * Runs lists of repository calls as one request and compares each answer with what the single
 * command gives for the same call. The fixture sends a batch either through invoke or straight to
 * the prepare function with a budget the test picks, and both ways read the answers back from the
 * encoded reply. The calls share the started application's database, so a write shows up in later
 * calls and in the searches made after the batch. A malformed batch is refused whole, while a call
 * that fails, or that the budget leaves out, only fills its own place among the answers.
 */
#include "commands/repository_batch_command.h"

#include <gtest/gtest.h>

#include <string>

#include "commands/started_application.h"
#include "database/connection.h"

namespace tolvane::commands {
namespace {

constexpr const char* kBatchSignIn = "Please sign in before making changes.";

// `args` defaults to an empty array rather than being left out, because one call object without
// `args` gets the whole batch refused.
Json call(std::string_view operation, Json args = Json::array()) {
  return Json{{"operation", operation}, {"args", std::move(args)}};
}

// Only the last name varies, so each test can search for its own client and tell whether the write
// ran.
Json new_client(std::string_view last_name) {
  // Each inner pair starts with a string, so the inner braces become an object; Json::array fixes
  // the outer level as a list holding that one argument.
  return Json::array({{{"firstName", "Ada"},
                       {"lastName", last_name},
                       {"primaryPhone", "(555) 010-0123"},
                       {"address", {{"street", ""}, {"city", ""}, {"state", ""}, {"postalCode", ""}}},
                       {"preferredContactMethod", "sms"}}});
}

class RepositoryBatchCommandTest : public testing::StartedApplication {
 protected:
  // Hands back the raw reply, refusals included; answers() is the variant that expects success.
  CommandReply batch(Json calls) { return invoke("tolvane_repository_batch", Json{{"calls", std::move(calls)}}); }

  // The answers of a batch run with a budget of `answer_budget` bytes.
  Json answers_within(std::size_t answer_budget, Json calls) {
    // A named local, so the body is still alive when the prepared work runs in the next statement.
    const Json body{{"calls", std::move(calls)}};
    // Preparing gives back a callable, and the trailing `()` runs it right here. Going past invoke
    // is what lets a test choose the budget.
    const CommandReply reply =
        prepare_tolvane_repository_batch_within(CommandArguments("tolvane_repository_batch", body, state_),
                                                answer_budget)();
    // ASSERT_TRUE needs a function returning void, so a failure is only recorded here and the
    // parsing goes on.
    EXPECT_TRUE(reply.ok) << reply.value;
    return Json::parse(encode_reply(reply)).at("value");
  }

  // The batch's answers, which must have come back as one successful reply.
  Json answers(Json calls) {
    const CommandReply reply = batch(std::move(calls));
    EXPECT_TRUE(reply.ok) << reply.value;
    return Json::parse(encode_reply(reply)).at("value");
  }

  // The answer the single command gives, in the form it takes inside a batch.
  Json single(std::string_view operation, Json args = Json::array()) {
    // Returns the whole answer, `ok` together with `value` or `error`, since that is what each
    // place in a batch holds.
    return Json::parse(encode_reply(repository(operation, std::move(args))));
  }

  Json clients_named(std::string_view last_name) {
    return single("searchClients", Json::array({last_name}))["value"]["items"];
  }

  // Turns sign-in on without signing anybody in. The row is replaced if it exists, so the key
  // cannot clash.
  void require_sign_in() {
    auto connection = database::open_connection(database_file());
    ASSERT_TRUE(connection);
    connection->exec(
        "INSERT OR REPLACE INTO settings (key, setting_group, value_json) "
        "VALUES ('security.login_enabled', 'security', 'true')");
  }
};

TEST_F(RepositoryBatchCommandTest, EachCallAnswersInItsPlaceAsTheSingleCommandWould) {
  const Json answered = answers(Json::array({
      call("createClient", new_client("Quill")),
      call("frobnicate"),
      call("searchClients", Json::array({"Quill"})),
      call("getClient", Json::array({"0123456789abcdef0123456789abcdef"})),
      call("listAuditLog", Json::array({{{"page", "one"}}})),
      call("getShopSettings"),
  }));
  // Fatal, because the answers are const and indexing a const array past its end is undefined.
  ASSERT_EQ(answered.size(), 6u);

  // The write ran before the read that follows it.
  ASSERT_TRUE(answered[0]["ok"]) << answered[0];
  const Json& found = answered[2]["value"]["items"];
  ASSERT_EQ(found.size(), 1u);
  // The same id in both answers shows that the search found the very client this batch created.
  EXPECT_EQ(found[0]["id"], answered[0]["value"]["id"]);

  // A failed call answers its own sentence and hides nothing after it.
  EXPECT_EQ(answered[1], single("frobnicate"));
  EXPECT_EQ(answered[1]["error"], "The Tolvane operation 'frobnicate' is not available in this build.");
  // An id that belongs to no client is a success with a null value, not an error.
  EXPECT_EQ(answered[3], (Json{{"ok", true}, {"value", nullptr}}));
  EXPECT_EQ(answered[4], single("listAuditLog", Json::array({{{"page", "one"}}})));
  EXPECT_EQ(answered[4]["ok"], false);
  EXPECT_EQ(answered[5], single("getShopSettings"));
}

// The rules apply call by call: listStaff, a read, is answered between two refused changes, and
// the reply as a whole still succeeds.
TEST_F(RepositoryBatchCommandTest, SignInRulesRefuseEachChangeAsTheSingleCommandDoes) {
  require_sign_in();
  const Json answered = answers(Json::array({
      call("createClient", new_client("Rook")),
      call("listStaff"),
      call("createStaff", Json::array({{{"firstName", "Bo"}, {"role", "groomer"}}})),
  }));
  ASSERT_EQ(answered.size(), 3u);
  EXPECT_EQ(answered[0], (Json{{"ok", false}, {"error", kBatchSignIn}}));
  EXPECT_EQ(answered[0], single("createClient", new_client("Rook")));
  EXPECT_EQ(answered[1]["ok"], true);
  EXPECT_EQ(answered[2], (Json{{"ok", false}, {"error", kBatchSignIn}}));
  // Covers both refused attempts, the one in the batch and the single one made for comparison.
  EXPECT_TRUE(clients_named("Rook").empty());
}

TEST_F(RepositoryBatchCommandTest, ABatchOfTheMostCallsRunsAndAnythingElseIsRefusedWholeWithNothingRun) {
  // Parentheses matter: Json(count, value) makes an array of that many copies, while braces would
  // make a list of the two arguments.
  const Json most(kMostBatchCalls, call("getShopSettings"));
  EXPECT_EQ(answers(most).size(), kMostBatchCalls);

  // Puts a valid write ahead of the bad call. If calls were checked only as they ran, the client
  // would already be stored when call 2 was refused.
  const auto write_then = [](Json last) { return Json::array({call("createClient", new_client("Vole")), std::move(last)}); };
  Json too_many = Json(kMostBatchCalls, call("getShopSettings"));
  // One call over the limit, 250 + 1 = 251, with the write in front, where it would run first.
  too_many.insert(too_many.begin(), call("createClient", new_client("Vole")));
  const struct {
    Json calls;
    const char* sentence;
  } refused[] = {
      {Json::array(), "invalid length 0, expected 1 to 250 calls"},
      {too_many, "invalid length 251, expected 1 to 250 calls"},
      {write_then("getShopSettings"), "call 2 is not an object of `operation` (a string) and `args` (an array)"},
      {write_then(Json{{"operation", "getShopSettings"}}),
       "call 2 is not an object of `operation` (a string) and `args` (an array)"},
      {write_then(Json{{"operation", 7}, {"args", Json::array()}}),
       "call 2 is not an object of `operation` (a string) and `args` (an array)"},
      {write_then(Json{{"operation", "getShopSettings"}, {"args", Json::object()}}),
       "call 2 is not an object of `operation` (a string) and `args` (an array)"},
  };
  // Calls are counted from 1 in the sentence, so the bad one behind the write is `call 2`.
  for (const auto& [calls, sentence] : refused) {
    const CommandReply reply = batch(calls);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.value, "invalid args `calls` for command `tolvane_repository_batch`: " + std::string(sentence));
  }
  EXPECT_EQ(invoke("tolvane_repository_batch", Json::object()).value,
            "invalid args `calls` for command `tolvane_repository_batch`: missing required key `calls`");
  // One search after all the refusals: a write let through by any of them would show here.
  EXPECT_TRUE(clients_named("Vole").empty());
}

TEST_F(RepositoryBatchCommandTest, OnceTheAnswersPassTheBudgetTheCallsLeftAnswerASentenceAndDoNotRun) {
  // The encoded size of one settings answer is the yardstick for the budgets below.
  const std::string settings_text = encode_reply(repository("getShopSettings"));
  const std::size_t settings_bytes = settings_text.size();
  const Json settings = Json::parse(settings_text);
  const Json spent{{"ok", false}, {"error", kBatchBudgetSpentSentence}};

  // Two answers fit a budget of two answers' bytes; the write after them does not run.
  const Json answered = answers_within(2 * settings_bytes, Json::array({
                                                               call("getShopSettings"),
                                                               call("getShopSettings"),
                                                               call("createClient", new_client("Wren")),
                                                               call("getShopSettings"),
                                                           }));
  // With S bytes to an answer, the budget is 2S. After the first answer there is room left, so the
  // second call runs; after the second the budget counts as spent, so the write and the read
  // behind it both get the sentence.
  EXPECT_EQ(answered, Json::array({settings, settings, spent, spent}));
  EXPECT_TRUE(clients_named("Wren").empty());

  // The first call runs whatever its size, as it would alone.
  EXPECT_EQ(answers_within(1, Json::array({call("getShopSettings"), call("createClient", new_client("Wren"))})),
            Json::array({settings, spent}));
  EXPECT_TRUE(clients_named("Wren").empty());

  // Within the budget the write runs, and the read after it sees it.
  const Json roomy = answers_within(4 * settings_bytes, Json::array({
                                                            call("getShopSettings"),
                                                            call("createClient", new_client("Wren")),
                                                            call("searchClients", Json::array({"Wren"})),
                                                        }));
  ASSERT_EQ(roomy.size(), 3u);
  EXPECT_EQ(roomy[1]["ok"], true) << roomy[1];
  EXPECT_EQ(roomy[2]["value"]["items"].size(), 1u);
  // Exactly one client: the write that ran was stored once, and those skipped in the two batches
  // before left nothing.
  EXPECT_EQ(clients_named("Wren").size(), 1u);
}

}  // namespace
}  // namespace tolvane::commands
