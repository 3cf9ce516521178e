/*
 * Runs named operations through dispatch_repository_operation against a migrated database file and
 * checks the JSON or the error that comes back. The fixture's helpers carry the flow: one writes
 * audit rows over a connection of its own, one turns text into arguments and dispatches them with
 * the shared context, and one reduces a page to its summaries. listAuditLog serves as the example
 * for ordering, paging, malformed arguments and results that cannot be written. Each test gets a
 * new fixture, so rows do not carry over.
 */
#include "repository/core/dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/connection.h"
#include "repository/core/operation_table.h"
#include "support/migrated_database_copy.h"
#include "support/temp_dir.h"
#include "util/request_text.h"

namespace tolvane::repository {
namespace {

class DispatcherTest : public ::testing::Test {
 protected:
  // The schema has to be in the file before a test inserts audit rows or dispatches a listing.
  void SetUp() override { tolvane::testing::write_migrated_database(context_.database_file); }

  // One audit row with the given time and summary, as a change would leave it.
  void audit(std::int64_t occurred_at, const std::string& summary) {
    auto connection = database::open_connection(context_.database_file);
    // ASSERT leaves only this helper, not the test that called it, so a failed open shows up as a
    // recorded failure followed by missing rows.
    ASSERT_TRUE(connection);
    connection
        ->prepare(
            "INSERT INTO audit_log (occurred_at, action, entity_type, entity_id, entity_public_id, "
            "summary) VALUES (?1, 'client.updated', 'client', 1, 'c1', ?2)")
        .bind_all(occurred_at, summary)
        .run();
  }

  // Text that does not parse records a failure and goes on with an empty array, so an empty result
  // is never dereferenced. Repeated keys pass this parse and are refused later, which the case
  // with page sent twice relies on.
  RepositoryResult<Json> dispatch(std::string_view operation, std::string_view arguments_text = "[]") {
    auto arguments = parse_request_text(arguments_text);
    EXPECT_TRUE(arguments) << arguments_text;
    return dispatch_repository_operation(context_, operation, arguments ? *arguments : Json::array());
  }

  std::vector<std::string> summaries(const Json& page) {
    std::vector<std::string> listed;
    for (const Json& item : page.at("items")) listed.push_back(item.at("summary").get<std::string>());
    return listed;
  }

  // This must stay above context_, whose paths are built from it, because members are initialised
  // in declaration order.
  tolvane::testing::TempDir dir_;
  RepositoryContext context_{dir_ / "tolvane.sqlite3", dir_ / "attachments", dir_ / "exports"};
};

// The names differ from real ones by case or a space, or are not operations at all. The message
// must repeat the name exactly, including a leading or trailing space and the empty name.
TEST_F(DispatcherTest, NamesMatchExactlyAndUnknownOnesAreQuotedAsReceived) {
  for (const char* name : {"getclient", "getClient ", " getClient", "GETCLIENT", "listauditlog", "", "dropTables"}) {
    auto result = dispatch(name, R"(["0123456789abcdef0123456789abcdef"])");
    ASSERT_FALSE(result) << name;
    EXPECT_EQ(result.error().kind(), RepositoryErrorKind::Validation);
    EXPECT_EQ(repository_error_user_message(result.error()),
              "The Tolvane operation '" + std::string(name) + "' is not available in this build.");
  }
}

// The handler is a variant, so std::visit compares whichever alternative it holds with nullptr.
// This needs no database and therefore uses plain TEST.
TEST(OperationTableTest, EveryOperationHasItsHandler) {
  for (const OperationSpec& operation : repository_operations())
    EXPECT_TRUE(std::visit([](auto handler) { return handler != nullptr; }, operation.handler)) << operation.name;
}

// All three paths lie under a folder that does not exist. Its absence afterwards shows that the
// name was refused before any folder was created.
TEST_F(DispatcherTest, AnUnknownOperationAnswersWithoutTouchingTheDisk) {
  const RepositoryContext elsewhere{dir_ / "missing" / "tolvane.sqlite3", dir_ / "missing" / "attachments",
                                    dir_ / "missing" / "exports"};
  auto result = dispatch_repository_operation(elsewhere, "nope", Json::array({"id"}));
  ASSERT_FALSE(result);
  EXPECT_EQ(repository_error_user_message(result.error()),
            "The Tolvane operation 'nope' is not available in this build.");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
}

// The rows go in out of time order, and two of them share 3'000, so both the sort by time and the
// tie-break by insertion are put to the test.
TEST_F(DispatcherTest, ListAuditLogPagesNewestFirstWithTheLaterInsertFirstWithinAMillisecond) {
  audit(1'000, "first");
  audit(3'000, "third");
  audit(3'000, "third, inserted later");
  audit(2'000, "second");

  auto page = dispatch("listAuditLog");
  ASSERT_TRUE(page) << repository_error_display(page.error());
  EXPECT_EQ(summaries(*page), (std::vector<std::string>{"third, inserted later", "third", "second", "first"}));

  std::vector<std::string> keys;
  for (auto member = page->begin(); member != page->end(); ++member) keys.push_back(member.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"items", "page", "pageSize", "total", "totalPages"}));
  // Times are stored in milliseconds, so 3'000 comes out as three seconds past the epoch. The
  // entityId is the public id "c1", not the row number 1.
  EXPECT_EQ(page->at("items")[0].at("occurredAt"), "1970-01-01T00:00:03Z");
  EXPECT_EQ(page->at("items")[0].at("entityId"), "c1");
}

struct PagingCase {
  const char* arguments;
  std::uint32_t page;
  std::uint32_t page_size;
  // Rows on the page asked for, not the overall count, which is 3 in every case.
  std::size_t items;
  std::uint64_t total_pages;
};

// Without values the page is 1 and the size 50. A size is held between 1 and 200, and page 0
// becomes 1. Page counts round up: 3 rows at size 2 make 2 pages, with 1 row on the second. A page
// past the end is not pulled back, so page 9 is echoed with no items.
TEST_F(DispatcherTest, ListAuditLogNormalisesThePageRequest) {
  for (int row = 1; row <= 3; ++row) audit(row * 1'000, "row " + std::to_string(row));

  const PagingCase cases[] = {
      {"[]", 1, 50, 3, 1},
      {"[null]", 1, 50, 3, 1},
      {"[{}]", 1, 50, 3, 1},
      {R"([{"pageSize":0}])", 1, 1, 1, 3},
      {R"([{"pageSize":1000}])", 1, 200, 3, 1},
      {R"([{"pageSize":200}])", 1, 200, 3, 1},
      {R"([{"page":0,"pageSize":2}])", 1, 2, 2, 2},
      {R"([{"page":2,"pageSize":2}])", 2, 2, 1, 2},
      {R"([{"page":9,"pageSize":2}])", 9, 2, 0, 2},
      {R"([[2,2]])", 2, 2, 1, 2},
      {R"([[null,1]])", 1, 1, 1, 3},
      {R"([{"page":2,"limit":1}])", 2, 50, 0, 1},  // an unknown key changes nothing
      {R"([{"pageSize":2},"ignored",5])", 1, 2, 2, 2},
  };
  for (const auto& [arguments, page, page_size, items, total_pages] : cases) {
    auto listed = dispatch("listAuditLog", arguments);
    ASSERT_TRUE(listed) << arguments << ": " << repository_error_display(listed.error());
    EXPECT_EQ(listed->at("page"), page) << arguments;
    EXPECT_EQ(listed->at("pageSize"), page_size) << arguments;
    EXPECT_EQ(listed->at("items").size(), items) << arguments;
    EXPECT_EQ(listed->at("total"), 3) << arguments;
    EXPECT_EQ(listed->at("totalPages"), total_pages) << arguments;
  }

  // The counts above cannot tell which rows were chosen. At size 1 with the newest first, the
  // pages are row 3, row 2 and row 1, so page 2 must hold row 2.
  auto second = dispatch("listAuditLog", R"([{"page":2,"pageSize":1}])");
  ASSERT_TRUE(second);
  EXPECT_EQ(summaries(*second), std::vector<std::string>{"row 2"});
}

TEST_F(DispatcherTest, AnEmptyAuditLogHasNoPages) {
  auto page = dispatch("listAuditLog", R"([{"page":3}])");
  ASSERT_TRUE(page);
  EXPECT_EQ(*page, Json::parse(R"({"items":[],"page":3,"pageSize":50,"total":0,"totalPages":0})"));
}

// Out-of-range sizes are adjusted, but these requests are refused for their sign, type, length or
// repeated key. The inner arrays fail because the page request takes two elements, neither of them
// defaulted.
TEST_F(DispatcherTest, AMalformedPageRequestIsTheUndecodableRequestSentence) {
  for (const char* arguments : {R"([{"page":-1}])", R"([{"page":1.5}])", R"([{"pageSize":"20"}])", R"([[1]])",
                                R"([[1,2,3]])", R"(["page 2"])", "[42]", R"([{"page":1,"page":2}])"}) {
    auto result = dispatch("listAuditLog", arguments);
    ASSERT_FALSE(result) << arguments;
    EXPECT_EQ(result.error().kind(), RepositoryErrorKind::Decode) << arguments;
    EXPECT_EQ(repository_error_user_message(result.error()),
              "Tolvane could not understand that request. Please try again.");
  }
}

TEST_F(DispatcherTest, AResultThatCannotBeWrittenAsJsonIsADecodeError) {
  auto connection = database::open_connection(context_.database_file);
  ASSERT_TRUE(connection);
  // SQLite keeps whatever bytes it is given; these are not UTF-8.
  connection->exec(
      "INSERT INTO audit_log (action, entity_type, entity_id, summary) "
      "VALUES ('client.updated', 'client', 1, CAST(X'C328' AS TEXT))");
  // The failure comes from writing the result, not from the arguments, yet it is reported as a
  // Decode error. Only the library's error number appears in the text, not the stored bytes.
  auto result = dispatch("listAuditLog");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), RepositoryErrorKind::Decode);
  EXPECT_EQ(repository_error_display(result.error()), "could not decode request: JSON library error 316");
}

}  // namespace
}  // namespace tolvane::repository
