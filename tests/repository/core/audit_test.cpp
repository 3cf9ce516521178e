/*
 * Writes audit entries to a freshly migrated database and reads them back, both as raw columns and
 * through the listing that pages them as JSON. The fixture commits each entry in its own
 * transaction, and tests then overwrite columns such as the time to fix the order or to create
 * contents the insert does not take. Other tests leave a transaction uncommitted to show that a
 * failed audit write takes the audited change with it. The rest cover paging, omitted fields and
 * the errors for entries or databases that cannot be read.
 */
#include "repository/core/audit.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "database/sqlite.h"
#include "repository/fixtures/migrated_database.h"

namespace tolvane::repository {
namespace {

// Each test gets its own fixture object, and with it a database and a connection of its own.
class AuditTest : public ::testing::Test {
 protected:
  AuditTest() : connection_(database_.connect()) {}

  // Writes one audit row in a transaction of its own and returns its row id.
  std::int64_t audit(const AuditChange& change, const std::optional<Json>& after = std::nullopt) {
    // Committed before returning, because the listing is given the database path, not this
    // connection, and has to find the row there.
    database::Transaction transaction(connection_);
    const auto written =
        after ? insert_audit_log_entry(connection_, change, *after) : insert_audit_log_entry(connection_, change);
    // Records the failure and goes on, as the ASSERT form cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(written) << repository_error_display(written.error());
    transaction.commit();
    // Right only while the audit entry is the last row inserted on this connection.
    return connection_.last_insert_rowid();
  }

  // The assignment goes into the SQL as it stands, so it may set several columns at once and has
  // to bring its own quotes around text.
  void set_column(std::int64_t row, const std::string& assignment) {
    connection_.exec("UPDATE audit_log SET " + assignment + " WHERE id = " + std::to_string(row));
  }

  Json list(PageRequest request = {}) {
    const auto page = list_audit_log(database_.path(), request);
    EXPECT_TRUE(page) << repository_error_display(page.error());
    // Gives a null value after a failure that has already been recorded, so the error result is
    // not read as a page.
    return page ? *page : Json();
  }

  // Declared before the connection, which is opened from it: members are built in this order and
  // destroyed in reverse, so the connection goes first.
  testing::MigratedDatabase database_;
  database::Connection connection_;
};

TEST_F(AuditTest, AnEmptyLogListsNothing) {
  // A request with neither field set is answered as page 1 with 50 entries, and no entries make
  // zero pages, not one.
  EXPECT_EQ(list().dump(), R"({"items":[],"page":1,"pageSize":50,"total":0,"totalPages":0})");
}

TEST_F(AuditTest, WritesTheChangeWithTheRecordAsCompactJson) {
  Json client = Json::object();
  client["id"] = "c1";
  client["name"] = "Ada \"Moss\"";
  const std::int64_t row = audit({"client.created", "client", 42, "c1", "Client created"}, client);

  auto select = connection_.prepare(
      "SELECT action, entity_type, entity_id, entity_public_id, summary, after_json, staff_id, before_json, "
      "metadata_json, length(public_id) FROM audit_log WHERE id = ?1");
  select.bind_int64(1, row);
  ASSERT_TRUE(select.step());
  EXPECT_EQ(select.column_text(0), "client.created");
  EXPECT_EQ(select.column_text(1), "client");
  EXPECT_EQ(select.column_int64(2), 42);
  EXPECT_EQ(select.column_text(3), "c1");
  EXPECT_EQ(select.column_text(4), "Client created");
  EXPECT_EQ(select.column_text(5), R"({"id":"c1","name":"Ada \"Moss\""})");
  // The change names no staff member and no earlier state, so both columns are NULL, while the
  // metadata falls back to an empty object.
  EXPECT_TRUE(select.column_is_null(6));
  EXPECT_TRUE(select.column_is_null(7));
  EXPECT_EQ(select.column_text(8), "{}");
  // The public id is made on insert; its length is checked because its value is not known
  // beforehand.
  EXPECT_EQ(select.column_int64(9), 32);

  const std::int64_t without_record = audit({"shop.updated", "shop_profile", 1, "shop", "Shop settings updated"});
  auto after = connection_.prepare("SELECT after_json FROM audit_log WHERE id = ?1");
  after.bind_int64(1, without_record);
  ASSERT_TRUE(after.step());
  // Without a record the column is SQL NULL, which differs from the JSON text "null".
  EXPECT_TRUE(after.column_is_null(0));
}

TEST_F(AuditTest, AFailedInsertUndoesTheAuditedChange) {
  {
    // The inner block ends without a commit, so leaving it rolls back the client inserted before
    // the failure.
    database::Transaction transaction(connection_);
    connection_.exec("INSERT INTO clients (first_name) VALUES ('Ada')");
    // The blank action is refused by the database itself, hence the Sqlite kind.
    const auto written = insert_audit_log_entry(connection_, {"  ", "client", 1, "c1", "Client created"});
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind(), RepositoryErrorKind::Sqlite);
  }
  EXPECT_EQ(connection_.query_int64("SELECT count(*) FROM clients"), 0);
  EXPECT_EQ(connection_.query_int64("SELECT count(*) FROM audit_log"), 0);
}

TEST_F(AuditTest, ARecordThatIsNotValidJsonTextIsADecodeFailure) {
  database::Transaction transaction(connection_);
  // The byte 0xFF cannot occur in UTF-8, so the record cannot be written out as JSON. The count
  // below runs inside the same open transaction and would see a row inserted by mistake.
  const auto written =
      insert_audit_log_entry(connection_, {"client.created", "client", 1, "c1", "Client created"}, Json("Ad\xFF"));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().kind(), RepositoryErrorKind::Decode);
  EXPECT_EQ(connection_.query_int64("SELECT count(*) FROM audit_log"), 0);
}

TEST_F(AuditTest, EntriesLeaveOutWhatTheRowDoesNotHave) {
  const std::int64_t shop = audit({"shop.updated", "shop_profile", 1, "shop", "Shop settings updated"});
  // Ends in 500 milliseconds, shown as "00.5Z" without trailing zeros. The later rows get ever
  // earlier times, so they are listed in the order they are written here.
  set_column(shop, "occurred_at = 1709649000500");
  const std::int64_t blank = audit({"demo.seeded", "demo", 0, "  ", "Demo data seeded"});
  set_column(blank, "occurred_at = 1709649000000, metadata_json = '{\"rows\":3}'");
  const std::int64_t listed = audit({"backup.restored", "backup", 0, "", "Backup restored"});
  set_column(listed, "occurred_at = 1709640000000, metadata_json = '[1,2]'");
  const std::int64_t nulled = audit({"note.added", "note", 0, "n1", "Note added"});
  set_column(nulled, "occurred_at = 1709600000000, metadata_json = 'null'");

  const Json page = list();
  ASSERT_EQ(page["items"].size(), 4U);
  // The id is taken from the answer, as it differs on each run. No metadata appears, because the
  // empty object stored by default is left out too.
  EXPECT_EQ(page["items"][0].dump(),
            fmt::format(R"({{"id":"{}","occurredAt":"2024-03-05T14:30:00.5Z","action":"shop.updated",)"
                        R"("entityType":"shop_profile","entityId":"shop","summary":"Shop settings updated"}})",
                        page["items"][0]["id"].get<std::string>()));
  // An entity id of two spaces counts as none.
  EXPECT_FALSE(page["items"][1].contains("entityId"));
  EXPECT_EQ(page["items"][1]["metadata"].dump(), R"({"rows":3})");
  EXPECT_EQ(page["items"][2]["metadata"].dump(), "[1,2]");
  EXPECT_FALSE(page["items"][3].contains("metadata"));
}

TEST_F(AuditTest, MetadataNestedDeeperThanARequestMayBeIsLeftOut) {
  // Builds arrays inside arrays: two levels give "[[]]". The test uses 64, the deepest that is
  // shown, and 65, the first that is not.
  const auto nested = [](std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); };
  const std::int64_t deepest_shown = audit({"backup.restored", "backup", 0, "", "Backup restored"});
  set_column(deepest_shown, fmt::format("occurred_at = 2, metadata_json = '{}'", nested(64)));
  const std::int64_t too_deep = audit({"backup.restored", "backup", 0, "", "Backup restored"});
  set_column(too_deep, fmt::format("occurred_at = 1, metadata_json = '{}'", nested(65)));

  const Json page = list();
  ASSERT_EQ(page["items"].size(), 2U);
  EXPECT_EQ(page["items"][0]["metadata"].dump(), nested(64));
  EXPECT_FALSE(page["items"][1].contains("metadata"));
}

TEST_F(AuditTest, TheStaffMemberIsShownByPublicId) {
  connection_.exec("INSERT INTO staff (first_name, display_name) VALUES ('Max', 'Max')");
  const std::int64_t staff_row = connection_.last_insert_rowid();
  const std::int64_t row = audit({"client.created", "client", 1, "c1", "Client created"});
  set_column(row, "staff_id = " + std::to_string(staff_row));

  // Copies the entry, since the page it is taken from is a temporary that ends with this
  // statement.
  const Json entry = list()["items"][0];
  auto select = connection_.prepare("SELECT public_id FROM staff WHERE id = ?1");
  select.bind_int64(1, staff_row);
  ASSERT_TRUE(select.step());
  EXPECT_EQ(entry["staffId"], select.column_text(0));
  std::vector<std::string> keys;
  for (const auto& [key, value] : entry.items()) keys.push_back(key);
  // The order of the keys is checked as well: staffId comes after the time and before the action.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"id", "occurredAt", "staffId", "action", "entityType", "entityId", "summary"}));
}

TEST_F(AuditTest, ListsNewestFirstAndTheLaterInsertFirstWithinAMillisecond) {
  const std::int64_t first = audit({"a.first", "a", 1, "a1", "first"});
  const std::int64_t second = audit({"a.second", "a", 2, "a2", "second"});
  const std::int64_t newest = audit({"a.newest", "a", 3, "a3", "newest"});
  // The first two share a time, so the row inserted later has to win; the third is newest by its
  // time.
  set_column(first, "occurred_at = 1000");
  set_column(second, "occurred_at = 1000");
  set_column(newest, "occurred_at = 2000");

  // Page 1 with two entries a page. Three entries in all round up to two pages, and the next page
  // holds the one left over.
  const Json first_page = list({1, 2});
  EXPECT_EQ(first_page["items"][0]["action"], "a.newest");
  EXPECT_EQ(first_page["items"][1]["action"], "a.second");
  EXPECT_EQ(first_page["total"], 3);
  EXPECT_EQ(first_page["totalPages"], 2);

  const Json second_page = list({2, 2});
  ASSERT_EQ(second_page["items"].size(), 1U);
  EXPECT_EQ(second_page["items"][0]["action"], "a.first");
  // A page past the end is an empty list, not an error.
  EXPECT_EQ(list({5, 2})["items"].size(), 0U);
}

TEST_F(AuditTest, LoadingReportsMissingAndUnformattableEntries) {
  const std::int64_t row = audit({"a.b", "a", 1, "a1", "x"});
  auto select = connection_.prepare("SELECT public_id FROM audit_log WHERE id = ?1");
  select.bind_int64(1, row);
  ASSERT_TRUE(select.step());
  const std::string public_id = select.column_text(0);

  // A single lookup succeeds with nothing in it, while the list below fails as a whole for one
  // missing id, although the other exists.
  EXPECT_FALSE(load_audit_entry(connection_, "missing")->has_value());
  const auto listed = load_audit_entries(connection_, {public_id, "missing"});
  ASSERT_FALSE(listed);
  EXPECT_EQ(repository_error_user_message(listed.error()), "That audit entry no longer exists.");

  // The first millisecond of the year 10000, which a four-digit year cannot show; the entry is
  // found but loading it fails.
  set_column(row, "occurred_at = 253402300800000");
  EXPECT_EQ(load_audit_entry(connection_, public_id).error().kind(), RepositoryErrorKind::InvalidDateTime);
}

TEST_F(AuditTest, ADatabaseThatCannotBeOpenedIsADatabaseError) {
  // Passes the directory in place of the database file, so opening fails before any query runs;
  // that gives the Database kind instead of Sqlite.
  const auto page = list_audit_log(database_.path().parent_path(), {});
  ASSERT_FALSE(page);
  EXPECT_EQ(page.error().kind(), RepositoryErrorKind::Database);
}

}  // namespace
}  // namespace tolvane::repository
