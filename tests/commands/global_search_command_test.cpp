/*
 * Sends global_search through the command router against a freshly started runtime and checks the
 * hits, the paging limits and the sentences for refused or failed searches. The fixture starts the
 * runtime in a temporary directory, and clients are inserted through a separate connection to the
 * same database file. The tests rely on the command answering before dispatch returns, since the
 * reply is caught in a local variable.
 */
#include "commands/global_search_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "database/connection.h"
#include "runtime/startup.h"
#include "support/temp_dir.h"

namespace tolvane::commands {
namespace {

class GlobalSearchCommandTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test runs on a half-started
  // runtime.
  void SetUp() override {
    auto ready = runtime::setup_runtime_on_app_start(state_, {dir_ / "data", dir_ / "logs"}, pool_);
    ASSERT_TRUE(ready) << ready.error();
  }

  // Runs the command through the router, as the page invokes it.
  CommandReply invoke(const Json& args) {
    // The callback writes to this local by reference, so an answer that came after the function
    // had returned would write to a dead variable. An empty optional means there was no answer,
    // and it is turned into a failure reply instead of being dereferenced.
    std::optional<CommandReply> answer;
    EXPECT_TRUE(router_.dispatch("global_search", args, [&](CommandReply reply) { answer = std::move(reply); }));
    EXPECT_TRUE(answer.has_value()) << "a synchronous command answers before dispatch returns";
    return answer ? *answer : CommandReply::failure("no answer");
  }

  // `count` clients named "Rossi".
  void add_clients(int count) {
    auto connection = database::open_connection(state_.application()->database.path);
    ASSERT_TRUE(connection);
    // One prepared statement serves the whole loop. It must be reset before each new binding,
    // because SQLite refuses to bind to a statement that has been stepped and not reset. The first
    // names run "Mia 0", "Mia 1" and so on, which keeps clients with the shared last name apart.
    auto insert = connection->prepare("INSERT INTO clients (first_name, last_name) VALUES (?1, 'Rossi')");
    for (int i = 0; i < count; ++i) {
      insert.reset();
      insert.bind_all("Mia " + std::to_string(i)).run();
    }
  }

  // The order of these members matters: router_ is built from state_ and pool_, so it comes after
  // them. Destruction runs backwards, so the directory is removed only once the runtime that uses
  // its files is gone.
  tolvane::testing::TempDir dir_;
  runtime::ManagedState state_;
  runtime::TaskPool pool_{1};
  CommandRouter router_{state_, pool_};
};

TEST_F(GlobalSearchCommandTest, AnswersHitsWithSnakeCaseKeysInRankOrder) {
  add_clients(1);
  const CommandReply reply = invoke({{"query", "rossi"}});
  ASSERT_TRUE(reply.ok) << reply.value;
  ASSERT_EQ(reply.value.size(), 1U);
  const Json& hit = reply.value.at(0);
  // Joins the keys in the order the object yields them, so the comparison pins the order too. Each
  // key is followed by a space, hence the one at the end of the expected text.
  std::string keys;
  for (auto member = hit.begin(); member != hit.end(); ++member) keys += member.key() + " ";
  EXPECT_EQ(keys, "entity entity_id public_id title subtitle is_active score ");
  EXPECT_EQ(hit.at("entity"), "client");
  // The database starts without clients, so the first one inserted has id 1.
  EXPECT_EQ(hit.at("entity_id"), 1);
  EXPECT_EQ(hit.at("title"), "Mia 0 Rossi");
  EXPECT_EQ(hit.at("is_active"), true);
  EXPECT_LT(hit.at("score").get<double>(), 0.0);
}

TEST_F(GlobalSearchCommandTest, TheLimitDefaultsTo50AndIsCappedAt250) {
  // 260 matches are ten more than the cap of 250, so both the cap and an offset beyond it can be
  // seen.
  add_clients(260);
  EXPECT_EQ(invoke({{"query", "rossi"}}).value.size(), 50U);
  // Here 0 counts as no limit given and yields the default of 50, as null does. An offset of null
  // starts at the first hit.
  EXPECT_EQ(invoke({{"query", "rossi"}, {"limit", 0}}).value.size(), 50U);
  EXPECT_EQ(invoke({{"query", "rossi"}, {"limit", nullptr}, {"offset", nullptr}}).value.size(), 50U);
  EXPECT_EQ(invoke({{"query", "rossi"}, {"limit", 7}}).value.size(), 7U);
  EXPECT_EQ(invoke({{"query", "rossi"}, {"limit", 1000}}).value.size(), 250U);
  // The offset skips 255 of the 260 matches and leaves 5, so the cap bounds the page and not how
  // far a caller can page.
  EXPECT_EQ(invoke({{"query", "rossi"}, {"limit", 1000}, {"offset", 255}}).value.size(), 5U);

  // The clients match equally well by last name, so this also checks that hits keep the same order
  // from one page to the next.
  const Json first_two = invoke({{"query", "rossi"}, {"limit", 2}}).value;
  EXPECT_EQ(invoke({{"query", "rossi"}, {"limit", 1}, {"offset", 1}}).value.at(0), first_two.at(1));
}

TEST_F(GlobalSearchCommandTest, ArgumentsAreCheckedBeforeTheSearchRuns) {
  // get<std::string>() throws on a value that is not a string, so a search that wrongly succeeded
  // and returned an array would fail the test.
  const auto refusal = [&](const Json& args) { return invoke(args).value.get<std::string>(); };
  EXPECT_EQ(refusal(Json::object()), "invalid args `query` for command `global_search`: missing required key `query`");
  EXPECT_EQ(refusal({{"query", 5}}),
            "invalid args `query` for command `global_search`: invalid type: expected a string");
  EXPECT_EQ(refusal({{"query", "mia"}, {"limit", "ten"}}),
            "invalid args `limit` for command `global_search`: invalid type: expected a whole number");
  // 1.5 is refused as a wrong type rather than rounded, while -1 below is a whole number and so is
  // refused for its value.
  EXPECT_EQ(refusal({{"query", "mia"}, {"offset", 1.5}}),
            "invalid args `offset` for command `global_search`: invalid type: expected a whole number");
  EXPECT_EQ(refusal({{"query", "mia"}, {"limit", -1}}),
            "invalid args `limit` for command `global_search`: invalid value: expected a whole number that is not "
            "negative");
}

TEST_F(GlobalSearchCommandTest, InvalidQueriesAnswerTheirOwnSentenceAndFailuresAGeneralOne) {
  // Blank text is a valid search with no hits, while text of punctuation alone is an error. The
  // 161 letters are one more than the allowed 160.
  EXPECT_EQ(invoke({{"query", "   "}}).value, Json::array()) << "the text reaches the search untrimmed";
  EXPECT_EQ(invoke({{"query", "!!!"}}).value, "search text does not contain searchable characters");
  EXPECT_EQ(invoke({{"query", std::string(161, 'a')}}).value, "search text must be 160 characters or fewer");

  // A file that is not a database: the search cannot run.
  const auto path = state_.application()->database.path;
  // The write-ahead log goes as well, since SQLite could otherwise still read good pages from it
  // after the main file is overwritten.
  std::filesystem::remove(path.string() + "-wal");
  std::filesystem::remove(path.string() + "-shm");
  std::filesystem::resize_file(path, 0);
  {
    // The 4096 bytes lack the header a SQLite file begins with, so it is rejected as a database.
    // The block closes the stream, which puts the bytes on disk before the search runs.
    std::ofstream garbage(path, std::ios::binary);
    garbage << std::string(4096, 'x');
  }
  const CommandReply reply = invoke({{"query", "mia"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.value, "Search is temporarily unavailable. Please try again.");
}

}  // namespace
}  // namespace tolvane::commands
