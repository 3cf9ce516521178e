/*
 * Seeds clients with visits and sales by plain SQL, then checks the figures that
 * load_visit_figures_of_all_clients gathers for a fixed moment. The loader runs once per database,
 * and its result is then asked for one client at a time by row id through of(). One test varies
 * how the row ids are spread, and the other makes a spending total too large to hold.
 */
#include "repository/clients/client_visit_figures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "repository/fixtures/migrated_database.h"

namespace tolvane::repository {
namespace {

// The seeded times are offsets from this value and the loader receives it as its "now", so the
// results do not depend on the real clock.
constexpr std::int64_t kNow = 1'750'000'000'000;
constexpr std::int64_t kHour = 3'600'000;

// Two clients with visits, for row-id layouts the lookup handles differently:
// close together with a gap between them, and far apart.
void add_clients(database::Connection& connection, std::int64_t first, std::int64_t second) {
  auto client = connection.prepare("INSERT INTO clients (id, first_name) VALUES (?1, 'C')");
  auto pet = connection.prepare("INSERT INTO pets (client_id, name) VALUES (?1, 'P')");
  auto appointment = connection.prepare(
      "INSERT INTO appointments (client_id, pet_id, scheduled_date_local, starts_at, ends_at, timezone, status, "
      "completed_at) VALUES (?1, ?2, '2025-06-15', ?3, ?3 + 3600000, 'UTC', ?4, ?5)");
  auto sale = connection.prepare(
      "INSERT INTO transactions (client_id, status, total_minor, completed_at) "
      "VALUES (?1, 'completed', ?2, ?3)");
  // The four statements are reused for both clients. SQLite refuses new bindings on a statement
  // that has been stepped until it is reset.
  for (const std::int64_t id : {first, second}) {
    client.reset();
    client.bind_all(id).run();
    pet.reset();
    pet.bind_all(id).run();
    const std::int64_t pet_id = connection.last_insert_rowid();
    appointment.reset();
    appointment.bind_all(id, pet_id, kNow - 48 * kHour, "completed", kNow - 47 * kHour).run();
    appointment.reset();
    appointment.bind_all(id, pet_id, kNow + 24 * kHour, "confirmed", nullptr).run();
    sale.reset();
    sale.bind_all(id, id == first ? 1000 : 2500, kNow).run();
  }
}

TEST(ClientVisitFiguresTest, EveryClientIsFoundWhetherRowIdsAreCloseOrFarApart) {
  const std::pair<std::int64_t, std::int64_t> layouts[] = {{1, 3}, {7, 9'000'000'000'000}};
  for (const auto& [first, second] : layouts) {
    testing::MigratedDatabase database;
    auto connection = database.connect();
    add_clients(connection, first, second);
    const auto figures = load_visit_figures_of_all_clients(connection, kNow);
    ASSERT_TRUE(figures) << repository_error_display(figures.error());
    for (const auto& [id, spend] : {std::pair{first, 1000}, {second, 2500}}) {
      const VisitFigures& client = figures->of(id);
      EXPECT_EQ(client.completed_visits, 1) << id;
      EXPECT_EQ(client.last_completed_at, kNow - 47 * kHour) << id;
      EXPECT_EQ(client.next_open_start, kNow + 24 * kHour) << id;
      EXPECT_EQ(client.lifetime_spend_cents, spend) << id;
    }
    // For the layout {1, 3} these are 2 in the gap, 4 past the end and -5 below the start. An id
    // without a client yields empty figures, not a failure.
    for (const std::int64_t stranger : {first + 1, second + 1, std::int64_t{-5}}) {
      EXPECT_EQ(figures->of(stranger).completed_visits, 0) << stranger;
      EXPECT_FALSE(figures->of(stranger).last_completed_at) << stranger;
    }
  }
}

TEST(ClientVisitFiguresTest, ASpendBeyondSixtyFourBitsIsAnError) {
  testing::MigratedDatabase database;
  auto connection = database.connect();
  add_clients(connection, 1, 2);
  auto sale = connection.prepare(
      "INSERT INTO transactions (client_id, status, total_minor, completed_at) "
      "VALUES (1, 'completed', ?1, 1)");
  // Client 1 already has a completed sale of 1000, so adding the largest 64-bit value takes its
  // sum out of range.
  sale.bind_all(std::numeric_limits<std::int64_t>::max()).run();
  const auto figures = load_visit_figures_of_all_clients(connection, kNow);
  ASSERT_FALSE(figures);
  EXPECT_EQ(figures.error().kind(), RepositoryErrorKind::Sqlite);
}

}  // namespace
}  // namespace tolvane::repository
