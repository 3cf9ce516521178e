// An appointments or grooming-history file naming visits and grooming records
// the shop already holds (its own export taken back, or a second export of the
// old program overlapping the first): each such row names the record, and the
// rows are skipped or added as the person chose, the dry run counting as the
// real run does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/import_shop.h"
#include "util/local_time.h"

namespace tolvane::repository::testing {
namespace {

constexpr std::string_view kVisitId = "0123456789abcdef0123456789abcdef";
constexpr std::string_view kVisits =
    "SELECT json_group_array(json_array(p.name,a.starts_at,a.status)) FROM "
    "(SELECT * FROM appointments ORDER BY id) a JOIN pets p ON p.id=a.pet_id";
constexpr std::string_view kGroomingRecords =
    "SELECT json_group_array(json_array(p.name,g.groomed_at,g.haircut_style)) FROM "
    "(SELECT * FROM grooming_records ORDER BY id) g JOIN pets p ON p.id=g.pet_id";
constexpr std::string_view kLastRunCounts =
    "SELECT json_array(source_row_count,imported_row_count,skipped_row_count) FROM import_runs ORDER BY id DESC "
    "LIMIT 1";

Json appointment(std::string_view pet, std::string_view date, std::string_view time, std::string_view status) {
  return {{"pet.name", pet},
          {"owner.phone", "555-010-0123"},
          {"appointment.date", date},
          {"appointment.time", time},
          {"appointment.status", status}};
}

Json groom(std::string_view pet, std::string_view date, std::string_view style) {
  return {{"pet.name", pet}, {"owner.phone", "555-010-0123"}, {"groom.date", date}, {"groom.style", style}};
}

Json held_at(std::uint32_t row, std::string_view sentence) { return {{"sourceRow", row}, {"message", sentence}}; }

// Ada Moss owns Rex and Fig.
class ImportHeldRecordsTest : public ImportShop {
 protected:
  void SetUp() override {
    ImportShop::SetUp();
    import_rows(
        "clients",
        {{{"client.first_name", "Ada"}, {"client.last_name", "Moss"}, {"client.primary_phone", "555-010-0123"}}});
    import_rows("pets", {{{"pet.name", "Rex"}, {"owner.phone", "555-010-0123"}},
                         {{"pet.name", "Fig"}, {"owner.phone", "555-010-0123"}}});
  }

  Json choosing(std::string_view choice, std::string_view type, const std::vector<Json>& rows) const {
    Json input = request(type, rows);
    input["existingRecords"] = choice;
    return input;
  }

  // The dry run and then the real run of `rows`, each expected to hold `held_rows` and write `imported` rows.
  void expect_run(std::string_view choice, std::string_view type, const std::vector<Json>& rows, const Json& held_rows,
                  int imported, const std::string& message) const {
    const Json checked = dry_run_of(choosing(choice, type, rows));
    EXPECT_EQ(checked["heldRecords"], held_rows);
    EXPECT_EQ(checked["imported"], imported);
    EXPECT_EQ(checked["errors"], Json::array());
    auto answer = run(choosing(choice, type, rows));
    ASSERT_TRUE(answer) << repository_error_display(answer.error());
    EXPECT_EQ((*answer)["heldRecords"], held_rows);
    EXPECT_EQ((*answer)["imported"], imported);
    EXPECT_EQ((*answer)["message"], message);
  }
};

TEST_F(ImportHeldRecordsTest, AnAppointmentsFileTakenAgainSkipsOrAddsTheVisitsTheShopHolds) {
  // An old program's cancelled visit and its rebooking at one time are two visits.
  const std::vector<Json> first = {appointment("Rex", "2024-03-05", "09:00", "cancelled"),
                                   appointment("Rex", "2024-03-05", "09:00", "scheduled"),
                                   appointment("Fig", "2024-03-05", "14:00", "scheduled")};
  expect_run("skip", "appointments", first, Json::array(), 3, "Imported 3 records safely.");
  const std::string before = text(kVisits);

  // A second export overlapping the first: row 2 and 3 are held, Fig at 15:00 is new.
  const std::vector<Json> second = {appointment("Rex", "2024-03-05", "09:00", "cancelled"),
                                    appointment("Fig", "03/05/2024", "14:00", "completed"),
                                    appointment("Fig", "2024-03-05", "15:00", "scheduled")};
  const std::string rex = "The shop already holds this appointment: Rex (Ada Moss), at the same date and time.";
  const std::string fig = "The shop already holds this appointment: Fig (Ada Moss), at the same date and time.";
  const Json held_rows = Json::array({held_at(2, rex), held_at(3, fig)});
  expect_run("skip", "appointments", second, held_rows, 1,
             "Imported 1 record safely. Skipped 2 appointments the shop already holds.");
  EXPECT_EQ(text(kLastRunCounts), "[3,1,2]");
  const std::string after_skip = text(kVisits);
  EXPECT_EQ(Json::parse(after_skip).size(), 4u) << after_skip;
  EXPECT_EQ(after_skip.substr(0, before.size() - 1), before.substr(0, before.size() - 1));

  // Added all the same, as chosen: the third row is held now too.
  expect_run("add", "appointments", second,
             Json::array({held_at(2, rex), held_at(3, fig),
                          held_at(4,
                                  "The shop already holds this appointment: Fig (Ada Moss), at the same date and "
                                  "time.")}),
             3, "Imported 3 records safely.");
  EXPECT_EQ(Json::parse(text(kVisits)).size(), 7u);
  EXPECT_EQ(refusal(choosing("merge", "appointments", second)),
            "Choose whether to skip or add the records the shop already holds.");
}

TEST_F(ImportHeldRecordsTest, TheShopsOwnAppointmentsExportIsKnownByItsVisitIdWhereverTheVisitMoved) {
  Json booked = appointment("Rex", "2024-03-05", "09:00", "scheduled");
  booked["appointment.external_id"] = kVisitId;
  import_rows("appointments", {booked});
  // Moved at the desk since the export was made.
  connect().exec("UPDATE appointments SET starts_at=starts_at+3600000,ends_at=ends_at+3600000");
  expect_run("skip", "appointments", {booked},
             Json::array({held_at(2, "The shop already holds this appointment: Rex (Ada Moss), with visit ID \u201c" +
                                         std::string(kVisitId) + "\u201d.")}),
             0, "Imported 0 records safely. Skipped 1 appointment the shop already holds.");
  // The same ID for another pet names no visit of that pet.
  booked["pet.name"] = "Fig";
  expect_run("skip", "appointments", {booked}, Json::array(), 1, "Imported 1 record safely.");
}

TEST_F(ImportHeldRecordsTest, AGroomingHistoryFileTakenAgainSkipsOrAddsTheRecordsTheShopHolds) {
  // Rex's visit came with this program's visit ID, which the grooming row joins.
  Json visit = appointment("Rex", "2024-03-01", "10:00", "completed");
  visit["appointment.external_id"] = kVisitId;
  import_rows("appointments", {visit});
  Json on_visit = groom("Rex", "2024-03-01", "Teddy");
  on_visit["groom.external_id"] = kVisitId;
  const std::vector<Json> first = {on_visit, groom("Fig", "2024-03-05", "Lion")};
  expect_run("skip", "grooming_history", first, Json::array(), 2, "Imported 2 records safely.");
  const std::string before = text(kGroomingRecords);

  const std::vector<Json> again = {on_visit, groom("Fig", "03/05/2024", "Lion"), groom("Fig", "2024-03-06", "Puppy")};
  const Json held_rows = Json::array(
      {held_at(2, "The shop already holds this grooming record: Rex (Ada Moss), on the visit with ID \u201c" +
                      std::string(kVisitId) + "\u201d."),
       held_at(3, "The shop already holds this grooming record: Fig (Ada Moss), groomed on the same day.")});
  expect_run("skip", "grooming_history", again, held_rows, 1,
             "Imported 1 record safely. Skipped 2 grooming records the shop already holds.");
  const Json after = Json::parse(text(kGroomingRecords));
  ASSERT_EQ(after.size(), 3u) << after.dump();
  EXPECT_EQ(after[2][2], "Puppy");
  EXPECT_EQ(Json::parse(before), Json(Json::array({after[0], after[1]})));
}

TEST_F(ImportHeldRecordsTest, AGroomingRowWithoutAVisitIdIsHeldByTheDesksRecordOfThePetThatDay) {
  expect_run("skip", "grooming_history", {groom("Fig", "2024-03-05", "Lion")}, Json::array(), 1,
             "Imported 1 record safely.");
  // Recorded at the desk at a quarter past nine that morning, on the shop's clock.
  constexpr std::int64_t kMorningReading = 1'709'630'100'000;  // 2024-03-05 09:15
  const auto morning = instant_of_local_clock_reading(kMorningReading);
  ASSERT_TRUE(morning) << morning.error();
  connect().prepare("UPDATE grooming_records SET groomed_at=?1,completed_at=?1").bind_all(*morning).run();

  const std::vector<Json> again = {groom("Fig", "2024-03-05", "Lion"), groom("Fig", "2024-03-06", "Puppy"),
                                   groom("Rex", "2024-03-05", "Teddy")};
  expect_run("skip", "grooming_history", again,
             Json::array({held_at(2,
                                  "The shop already holds this grooming record: Fig (Ada Moss), groomed on the "
                                  "same day.")}),
             2, "Imported 2 records safely. Skipped 1 grooming record the shop already holds.");
  EXPECT_EQ(Json::parse(text(kGroomingRecords)).size(), 3u);
}

}  // namespace
}  // namespace tolvane::repository::testing
