/*
 * Checks how a stored recurring series is loaded by row id and written as JSON. Rows are inserted
 * directly, loaded as a RecurrenceRule and compared as exact text, because key order is part of
 * what is tested: the answer sorts its keys and the audit image keeps the order of the fields.
 * Absent optional values, an unknown row and the mapping of the stored status to active are
 * covered too.
 */
#include "repository/scheduling/recurrence_record.h"

#include <gtest/gtest.h>

#include <string>

#include "repository/fixtures/appointment_rows.h"
#include "repository/fixtures/migrated_database.h"

namespace tolvane::repository {
namespace {

class RecurrenceRecordTest : public ::testing::Test {
 protected:
  RecurrenceRecordTest()
      : connection_(database_.connect()),
        client_(testing::insert_client_row(connection_)),
        pet_(testing::insert_pet_row(connection_, client_)) {}

  // Loading has three outcomes: an error, success without a row, and a rule. The first two are
  // reported as test failures, and an empty rule is returned so that the caller can carry on
  // without reading a missing value.
  RecurrenceRule load(std::int64_t row_id) {
    auto rule = load_recurrence_rule(connection_, row_id);
    EXPECT_TRUE(rule) << repository_error_display(rule.error());
    EXPECT_TRUE(rule && *rule) << "no series " << row_id;
    return rule && *rule ? **rule : RecurrenceRule{};
  }

  std::string public_id(std::string_view table, std::int64_t row_id) {
    return testing::public_id_of(connection_, table, row_id);
  }

  // Members are initialised in this order, and each of the later ones needs an earlier one: the
  // connection needs the database, the client the connection, and the pet both the connection and
  // its client.
  testing::MigratedDatabase database_;
  database::Connection connection_;
  std::int64_t client_;
  std::int64_t pet_;
};

TEST_F(RecurrenceRecordTest, ASeriesAnswersSortedKeysAndKeepsFieldOrderForItsAuditImage) {
  const auto groomer = testing::insert_staff_row(connection_);
  const auto series =
      testing::insert_series_row(connection_, {.client_id = client_, .pet_id = pet_, .preferred_groomer_id = groomer});
  const RecurrenceRule rule = load(series);
  const std::string id = public_id("recurring_appointments", series);
  const std::string client = public_id("clients", client_);
  const std::string pet = public_id("pets", pet_);
  const std::string staff = public_id("staff", groomer);

  EXPECT_EQ(Json(rule).dump(), R"({"active":true,"clientId":")" + client + R"(","endsOn":"2025-03-31","groomerId":")" +
                                   staff + R"(","id":")" + id + R"(","intervalWeeks":2,"occurrenceCount":3,"petId":")" +
                                   pet + R"(","startsOn":"2025-03-03"})");
  // The same values as above, but with the id first and active last.
  EXPECT_EQ(recurrence_rule_record_json(rule).dump(),
            R"({"id":")" + id + R"(","clientId":")" + client + R"(","petId":")" + pet + R"(","groomerId":")" + staff +
                R"(","intervalWeeks":2,"occurrenceCount":3,"startsOn":"2025-03-03","endsOn":"2025-03-31",)"
                R"("active":true})");
}

TEST_F(RecurrenceRecordTest, ASeriesWithoutGroomerLimitOrEndLeavesThoseKeysOut) {
  // Without a limit the answer still has occurrenceCount, as 0; groomerId and endsOn are the keys
  // that disappear.
  const auto series = testing::insert_series_row(connection_, {.client_id = client_,
                                                               .pet_id = pet_,
                                                               .interval_count = 52,
                                                               .occurrence_limit = std::nullopt,
                                                               .ends_on_local_date = std::nullopt});
  EXPECT_EQ(Json(load(series)).dump(), R"({"active":true,"clientId":")" + public_id("clients", client_) +
                                           R"(","id":")" + public_id("recurring_appointments", series) +
                                           R"(","intervalWeeks":52,"occurrenceCount":0,"petId":")" +
                                           public_id("pets", pet_) + R"(","startsOn":"2025-03-03"})");

  // This test stores one series, so the next row id is unused. An unknown row is a success that
  // holds nothing, not an error.
  auto missing = load_recurrence_rule(connection_, series + 1);
  ASSERT_TRUE(missing);
  EXPECT_FALSE(*missing);
}

TEST_F(RecurrenceRecordTest, OnlyAnActiveSeriesReadsAsActive) {
  // Paused, completed and cancelled all read as inactive, so the answer alone cannot tell them
  // apart.
  for (const auto& [status, active] : {std::pair{"active", true}, std::pair{"paused", false},
                                       std::pair{"completed", false}, std::pair{"cancelled", false}}) {
    const auto series =
        testing::insert_series_row(connection_, {.client_id = client_, .pet_id = pet_, .series_status = status});
    EXPECT_EQ(load(series).active, active) << status;
  }
}

}  // namespace
}  // namespace tolvane::repository
