/*
 * Checks the translation between row ids and public ids for a table named by a string. There are
 * three outcomes: the matching id, a Validation error for a table name that is not accepted, and
 * NotFound when an accepted table has no such row. The fixture inserts one client and reads back
 * its public id, giving the tests a known pair.
 */
#include "repository/core/public_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "repository/fixtures/migrated_database.h"

namespace tolvane::repository {
namespace {

class PublicIdsTest : public ::testing::Test {
 protected:
  PublicIdsTest() : connection_(database_.connect()) {
    // The insert gives no public_id; the database fills it in, which is why it is selected
    // afterwards.
    connection_.exec("INSERT INTO clients (first_name, last_name) VALUES ('Ada', 'Moss')");
    client_row_ = connection_.last_insert_rowid();
    auto select = connection_.prepare("SELECT public_id FROM clients WHERE id = ?1");
    select.bind_int64(1, client_row_);
    // The row must be stepped to before its column is read. ASSERT cannot be used in a
    // constructor, hence EXPECT.
    EXPECT_TRUE(select.step());
    client_public_id_ = select.column_text(0);
  }

  // Must stay above connection_, which the constructor obtains from it.
  testing::MigratedDatabase database_;
  database::Connection connection_;
  std::int64_t client_row_ = 0;
  std::string client_public_id_;
};

TEST_F(PublicIdsTest, LooksUpBothWays) {
  EXPECT_EQ(client_public_id_.size(), 32U);
  EXPECT_EQ(*lookup_id_by_public_id(connection_, "clients", client_public_id_), client_row_);
  EXPECT_EQ(*public_id_for_record(connection_, "clients", client_row_), client_public_id_);
}

// Names are matched exactly, so a singular, a capital or a trailing space is refused. So is
// audit_log, although it is a table.
TEST_F(PublicIdsTest, OnlyListedTableNamesReachTheQuery) {
  for (const std::string table :
       {"client", "Clients", "clients ", "settings", "audit_log", "clients WHERE 1=1; DROP TABLE clients; --", ""}) {
    const auto found = lookup_id_by_public_id(connection_, table, client_public_id_);
    ASSERT_FALSE(found) << table;
    EXPECT_EQ(repository_error_user_message(found.error()), "Unsupported record type.") << table;
    EXPECT_EQ(repository_error_user_message(public_id_for_record(connection_, table, client_row_).error()),
              "Unsupported record type.");
  }
  // The clients table still answers after the name that carried DROP TABLE.
  EXPECT_TRUE(lookup_id_by_public_id(connection_, "clients", client_public_id_));
}

TEST_F(PublicIdsTest, ReverseLookupRefusesThreeOfTheTables) {
  // A client's public id matches no row in these tables, so the forward lookup fails with a kind
  // other than Validation.
  for (const std::string table : {"client_phones", "service_pricing_rules", "staff_availability"}) {
    // The forward lookup knows the table.
    EXPECT_NE(lookup_id_by_public_id(connection_, table, client_public_id_).error().kind(),
              RepositoryErrorKind::Validation);
    EXPECT_EQ(repository_error_user_message(public_id_for_record(connection_, table, 1).error()),
              "Unsupported record type.");
  }
}

TEST_F(PublicIdsTest, UnknownIdsAreNotFoundWithTheTablesWord) {
  std::string upper = client_public_id_;
  // The lambda takes unsigned char because std::toupper is undefined for negative values other
  // than EOF.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  for (const std::string& public_id : {upper, std::string(), std::string(32, '0')}) {
    const auto found = lookup_id_by_public_id(connection_, "clients", public_id);
    ASSERT_FALSE(found) << public_id;
    EXPECT_EQ(repository_error_user_message(found.error()), "That client no longer exists.");
  }
  // The wording follows the table, so client_phones speaks of a phone number.
  EXPECT_EQ(repository_error_user_message(lookup_id_by_public_id(connection_, "services", "x").error()),
            "That service no longer exists.");
  EXPECT_EQ(repository_error_user_message(lookup_id_by_public_id(connection_, "client_phones", "x").error()),
            "That phone number no longer exists.");
  EXPECT_EQ(repository_error_user_message(public_id_for_record(connection_, "grooming_records", 99).error()),
            "That grooming record no longer exists.");
}

// NotFound requires a query that ran, so a table absent from the schema would show up as another
// kind of error. The names are written out by hand, and a newly accepted table has to be added
// here to be covered.
TEST_F(PublicIdsTest, EveryListedTableExistsInTheSchema) {
  for (const std::string table :
       {"pets", "staff", "clients", "client_phones", "services", "payments", "recurring_appointments",
        "grooming_records", "appointments", "transactions", "pet_warnings", "attachments", "schedule_blocks",
        "waitlist_entries", "messages", "import_runs", "service_pricing_rules", "staff_availability"}) {
    const auto found = lookup_id_by_public_id(connection_, table, "no-such-id");
    ASSERT_FALSE(found) << table;
    EXPECT_EQ(found.error().kind(), RepositoryErrorKind::NotFound)
        << table << ": " << repository_error_display(found.error());
  }
}

}  // namespace
}  // namespace tolvane::repository
