// The upgrade to generation 11 on a shop file whose imported clients have
// their numbers on the client row only: each gets the phone list the client
// form would have given it, by the same phone rules, and nothing else changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "database/connection.h"
#include "database/migrations.h"
#include "database/migrations/scripts.h"
#include "repository/clients/client_phones.h"
#include "support/temp_dir.h"

namespace tolvane::repository {
namespace {

constexpr std::size_t kGenerationBeforeUpgrade = 10;
constexpr std::size_t kUpgradedGeneration = 11;

struct StoredNumbers {
  std::string primary;
  std::string alternate;
};

// What a shop imported before imports listed numbers, one client each.
const std::vector<StoredNumbers> kImportedClients = {
    {"1 (555) 010-0123", "555.010.0456"},
    // A local number cannot be texted; the alternate is listed alone, not primary.
    {"555-0101", "(555) 010-0789"},
    {"555 010 0123 ext 45", "+44 20 7946 0000"},
    {"\u00A0555-010-0222\u3000", "1-555-010-0222"},
    {"\uFF15\uFF15\uFF15\uFF10\uFF11\uFF10\uFF10\uFF13\uFF13\uFF13", ""},
    {"1 555 010 0123 4", "12 3456 7890 1234 56"},
    {"555-010-0555#2", "n/a"},
};

// The one column of each row `select` answers.
std::vector<std::string> texts(database::Statement select) {
  std::vector<std::string> rows;
  while (select.step()) rows.push_back(select.column_text(0));
  return rows;
}

// One row per list entry of the client: what the client form decides.
std::vector<std::string> phone_list(database::Connection& connection, std::int64_t client_row_id) {
  auto select = connection.prepare(
      "SELECT label || '|' || phone || '|' || normalized_phone || '|' || is_primary || sms_enabled || "
      "pickup_notifications || opted_out || '|' || quote(opted_out_at) || '|' || notes || '|' || sort_order || '|' "
      "|| country_code FROM client_phones WHERE client_id = ?1 ORDER BY sort_order, id");
  select.bind_int64(1, client_row_id);
  return texts(std::move(select));
}

// Every column of every entry, to show what did not change.
std::vector<std::string> whole_phone_table(database::Connection& connection) {
  return texts(connection.prepare(
      "SELECT json_array(id, public_id, client_id, label, phone, normalized_phone, country_code, is_primary, "
      "sms_enabled, pickup_notifications, opted_out, opted_out_at, sort_order, notes, created_at, updated_at) "
      "FROM client_phones ORDER BY id"));
}

std::int64_t insert_client(database::Connection& connection, const std::string& name, const StoredNumbers& numbers) {
  connection.prepare("INSERT INTO clients (first_name, primary_phone, alternate_phone) VALUES (?1, ?2, ?3)")
      .bind_all(name, numbers.primary, numbers.alternate)
      .run();
  return connection.last_insert_rowid();
}

class ImportedPhonesMigrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = database::open_connection(directory_ / "tolvane.sqlite3");
    ASSERT_TRUE(opened) << opened.error().technical_text();
    connection_.emplace(std::move(*opened));
    auto built = database::apply_migrations(*connection_, database::migration_table().first(kGenerationBeforeUpgrade));
    ASSERT_TRUE(built) << built.error().technical_text();
  }

  tolvane::testing::TempDir directory_;
  std::optional<database::Connection> connection_;
};

TEST_F(ImportedPhonesMigrationTest, ImportedClientsGetTheListTheClientFormGivesAndListedClientsAreLeftAlone) {
  database::Connection& connection = *connection_;
  std::vector<std::int64_t> imported;
  for (std::size_t i = 0; i < kImportedClients.size(); ++i)
    imported.push_back(insert_client(connection, "Imported " + std::to_string(i), kImportedClients[i]));
  // A client whose list was edited on the screen: its own entry is not the row's primary.
  const std::int64_t listed = insert_client(connection, "Listed", {"555 010 0600", "555 010 0601"});
  connection
      .prepare(
          "INSERT INTO client_phones (client_id, label, phone, normalized_phone, is_primary, sms_enabled, "
          "pickup_notifications, opted_out, opted_out_at, notes, sort_order, created_at, updated_at) "
          "VALUES (?1, 'Work', '555 010 0700', '5550100700', 1, 1, 0, 1, 1000, 'desk line', 3, 1000, 2000)")
      .bind_all(listed)
      .run();
  const std::vector<std::string> before = whole_phone_table(connection);

  auto upgraded = database::apply_migrations(connection, database::migration_table().first(kUpgradedGeneration));
  ASSERT_TRUE(upgraded) << upgraded.error().technical_text();

  const std::vector<std::vector<std::string>> expected = {
      {"Mobile|1 (555) 010-0123|5550100123|1110|NULL||0|US", "Alternate|555.010.0456|5550100456|0100|NULL||1|US"},
      {"Alternate|(555) 010-0789|5550100789|0100|NULL||0|US"},
      {"Alternate|+44 20 7946 0000|442079460000|0100|NULL||0|US"},
      {"Mobile|555-010-0222|5550100222|1110|NULL||0|US"},
      {},
      {"Mobile|1 555 010 0123 4|155501001234|1110|NULL||0|US"},
      {},
  };
  for (std::size_t i = 0; i < imported.size(); ++i)
    EXPECT_EQ(phone_list(connection, imported[i]), expected[i]) << kImportedClients[i].primary;
  const std::vector<std::string> after = whole_phone_table(connection);
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(after.front(), before.front()) << "the listed client's entry";
  EXPECT_EQ(phone_list(connection, listed).size(), 1U);

  // Running the script again finds no client without entries that it can list.
  connection.exec(std::string(database::scripts::imported_client_phones));
  EXPECT_EQ(whole_phone_table(connection), after);

  // The same numbers typed on the client form give the same list, but for
  // full-width digits: the form reads them as digits, which the upgrade's
  // script, written when only ASCII digits were, does not.
  constexpr std::size_t kFullWidth = 4;
  for (std::size_t i = 0; i < kImportedClients.size(); ++i) {
    const StoredNumbers& numbers = kImportedClients[i];
    const std::int64_t typed = insert_client(connection, "Typed " + std::to_string(i), numbers);
    ASSERT_TRUE(save_client_contact_phones(connection, typed, numbers.primary, numbers.alternate, 0));
    if (i == kFullWidth)
      EXPECT_EQ(phone_list(connection, typed),
                std::vector<std::string>{"Mobile|\uFF15\uFF15\uFF15\uFF10\uFF11\uFF10\uFF10\uFF13\uFF13\uFF13|"
                                         "5550100333|1110|NULL||0|US"});
    else
      EXPECT_EQ(phone_list(connection, imported[i]), phone_list(connection, typed)) << numbers.primary;
  }
}

}  // namespace
}  // namespace tolvane::repository
