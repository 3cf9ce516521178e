/*
 * Imports appointment and grooming history rows into a real shop database and reads back the
 * visits, service lines and grooming records they leave. SetUp builds the clients, pets, services
 * and staff that rows refer to by name, phone or email, and pins the clock so that stamped times
 * can be compared exactly. Accepted rows go through import_rows and are checked with SQL that
 * returns JSON, which keeps null apart from empty text. Refused rows go through refusal_of, whose
 * answer must name the row and the reason and say that the run was rolled back.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "repository/fixtures/import_shop.h"
#include "repository/fixtures/staff_rows.h"
#include "repository/visits/checkout.h"
#include "util/clock.h"

namespace tolvane::repository::testing {
namespace {

// Almost a year after the visits' dates, so a time taken from the clock cannot be mistaken for one
// taken from the row.
constexpr std::int64_t kNow = 1'740'816'000'000;       // 2025-03-01T08:00:00Z
constexpr std::int64_t kMarch5th = 1'709'596'800'000;  // 2024-03-05T00:00:00Z
constexpr std::int64_t kHour = 3'600'000;

// Ada owns Rex; Bo owns another Rex and Fig; Gina Lo is an active groomer, Old Timer an inactive one; Bath is an
// active service in the category Spa, Retired an inactive one.
class ImportVisitRowsTest : public ImportShop {
 protected:
  void SetUp() override {
    ImportShop::SetUp();
    set_now_unix_ms_for_testing(kNow);
    // Clients come before pets, because a pet row finds its owner by phone or email. Ada has just
    // a phone and Bo just an email, so both ways of matching are used.
    import_rows("clients", {{{"client.first_name", "Ada"}, {"client.primary_phone", "555-010-0123"}},
                            {{"client.first_name", "Bo"}, {"client.email", "bo@example.com"}}});
    // The phone has no dashes here but still matches Ada's. The two pets named Rex make that name
    // ambiguous without an owner; Fig is unique and needs none.
    import_rows("pets", {{{"pet.name", "Rex"}, {"owner.phone", "5550100123"}},
                         {{"pet.name", "Rex"}, {"owner.email", "bo@example.com"}},
                         {{"pet.name", "Fig"}, {"owner.email", "bo@example.com"}}});
    // Bath's menu price of 45 and its 30 minutes differ from what the appointment rows give, which
    // shows whether a stored value came from the menu or from the file.
    import_rows("services", {{{"service.name", "Bath"},
                              {"service.category", "Spa"},
                              {"service.price", "45"},
                              {"service.duration_minutes", "30"}},
                             {{"service.name", "Retired"}, {"service.active", "no"}}});
    auto connection = connect();
    // The first, last and display names are made different so that rows can name her as "Gina",
    // "LO", "gina lo" or "gl" and each spelling tests its own match.
    gina_ = insert_staff_member(connection, {.display_name = "Gina"});
    connection.prepare("UPDATE staff SET first_name='Gina',last_name='Lo',display_name='GL' WHERE id=?1")
        .bind_all(gina_)
        .run();
    insert_staff_member(connection, {.display_name = "Old Timer", .status = "inactive"});
  }
  // Releases the pinned clock, so that kNow does not carry over to tests that run later in the
  // same process.
  void TearDown() override { set_now_unix_ms_for_testing(std::nullopt); }

  // The newest appointment as [client, pet, groomer, date, start, end, status, summary, price, notes,
  // completed, cancelled, no show, source, timezone].
  std::string newest_appointment() const {
    return text(
        "SELECT json_array(c.first_name,p.name,a.groomer_id,a.scheduled_date_local,a.starts_at,a.ends_at,a.status,"
        "a.requested_services_summary,a.expected_price_minor,a.internal_notes,a.completed_at,a.cancelled_at,"
        "a.no_show_at,a.booking_source,a.timezone) FROM appointments a JOIN clients c ON c.id=a.client_id "
        "JOIN pets p ON p.id=a.pet_id ORDER BY a.id DESC LIMIT 1");
  }

  std::int64_t gina_ = 0;
};

TEST_F(ImportVisitRowsTest, AppointmentRowsBookThePetOfTheOwnerInUtc) {
  // The owner's phone, here with a leading 1, picks Ada's Rex over Bo's, and "rex" matches
  // whatever its case. Everything else missing takes a default: 09:00, 60 minutes, scheduled, no
  // groomer, a price of 0 and the summary "Imported appointment".
  import_rows("appointments", {{{"appointment.date", "2024-03-05"},
                                {"pet.name", "rex"},
                                {"owner.phone", "1-555-010-0123"},
                                {"appointment.notes", "Side gate"}}});
  EXPECT_EQ(newest_appointment(), Json::array({"Ada", "Rex", nullptr, "2024-03-05", kMarch5th + 9 * kHour,
                                               kMarch5th + 10 * kHour, "scheduled", "Imported appointment", 0,
                                               "Side gate", nullptr, nullptr, nullptr, "import", "UTC"})
                                      .dump());
  // Every optional cell but the notes is filled. The bare hour "14" is 14:00, 45 minutes are
  // 2,700,000 ms, and "Done" means completed.
  import_rows("appointments", {{{"appointment.date", "2024-03-05"},
                                {"appointment.time", "14"},
                                {"pet.name", "Fig"},
                                {"appointment.groomer", "LO"},
                                {"appointment.status", "Done"},
                                {"appointment.duration_minutes", "45"},
                                {"appointment.service", "bath"},
                                {"appointment.price", "55"}}});
  // The completion time is the visit's own start, not the moment of the import. The summary keeps
  // the file's spelling, "bath".
  EXPECT_EQ(newest_appointment(),
            Json::array({"Bo", "Fig", gina_, "2024-03-05", kMarch5th + 14 * kHour, kMarch5th + 14 * kHour + 2'700'000,
                         "completed", "bath", 5500, "", kMarch5th + 14 * kHour, nullptr, nullptr, "import", "UTC"})
                .dump());
  // The line takes its names from the menu ("Bath", "Spa") but its 45 minutes from the row. The
  // menu price stays as the original, 4500, and the file's 55 becomes the adjusted price, with a
  // reason because the two differ.
  EXPECT_EQ(text("SELECT json_array(service_name_snapshot,category_name_snapshot,quantity,duration_minutes,"
                 "original_unit_price_minor,adjusted_unit_price_minor,adjustment_reason,taxable_snapshot,"
                 "assigned_groomer_id) FROM appointment_services"),
            Json::array({"Bath", "Spa", 1, 45, 4500, 5500, "Imported price", 1, gina_}).dump());
}

TEST_F(ImportVisitRowsTest, StatusWordsGroomersAndServiceLinesFollowTheOldSystem) {
  import_rows("appointments", {{{"appointment.date", "2024-03-05"},
                                {"pet.name", "Fig"},
                                {"appointment.status", "Ready for PICKUP"},
                                {"appointment.groomer", "gina lo"},
                                {"appointment.service", "Bath"}},
                               {{"appointment.date", "2024-03-06"},
                                {"pet.name", "Fig"},
                                {"appointment.status", "canceled"},
                                {"appointment.groomer", "Old Timer"}},
                               {{"appointment.date", "2024-03-07"},
                                {"pet.name", "Fig"},
                                {"appointment.status", "no-show"},
                                {"appointment.groomer", "gl"}}});
  // A cancelled or no-show visit is stamped with the import's time, unlike a completed one. The
  // inactive groomer leaves the visit without a groomer but does not refuse the row.
  EXPECT_EQ(text("SELECT json_group_array(json_array(status,groomer_id,cancelled_at,no_show_at,expected_price_minor))"
                 " FROM (SELECT * FROM appointments ORDER BY id)"),
            Json::array({Json::array({"ready_for_pickup", gina_, nullptr, nullptr, 0}),
                         Json::array({"cancelled", nullptr, kNow, nullptr, 0}),
                         Json::array({"no_show", gina_, nullptr, kNow, 0})})
                .dump());
  // Without a price or duration in the row, the line keeps the menu's 4500 and 30 minutes and
  // needs no reason, although the visit's expected price is 0.
  EXPECT_EQ(text("SELECT json_array(duration_minutes,original_unit_price_minor,adjusted_unit_price_minor,"
                 "adjustment_reason) FROM appointment_services"),
            R"([30,4500,4500,""])");
}

TEST_F(ImportVisitRowsTest, AppointmentRowsThatCannotBeMatchedOrReadFail) {
  // Each entry holds the cells that change a good row for Fig, and the sentence that must follow.
  // The last two get the general save sentence: their cells do not fail as unreadable dates or
  // prices, but the visit cannot be stored with them.
  const std::vector<std::pair<Json, std::string>> refused = {
      {{{"appointment.date", nullptr}}, "Appointment date is required."},
      {{{"appointment.time", "9:30"}}, "Enter a valid time (HH:MM)."},
      {{{"appointment.status", "Pending"}}, "Unknown appointment status \u201cpending\u201d."},
      {{{"appointment.service", "Retired"}},
       "\u201cRetired\u201d is a retired service (Inactive on the Services screen). To bring it back, open Services, "
       "set Status to Inactive, select it and choose Reactivate; then validate this file again."},
      {{{"owner.email", "nobody@example.com"}},
       "No existing client matches this pet's owner phone or email. Import clients first."},
      {{{"pet.name", "Rex"}},
       "The pet name \u201cRex\u201d matches several pets: Rex (dog) of Ada and Rex (dog) of Bo. Include the owner "
       "phone to disambiguate."},
      {{{"pet.name", "Biscuit"}}, "No existing pet matches this name and owner. Import pets first."},
      {{{"appointment.price", "12,50"}}, "Enter a valid price."},
      {{{"appointment.date", "1969-12-31"}},
       "Tolvane could not save that change. No partial change was kept. Please try again."},
      {{{"appointment.price", "-5"}},
       "Tolvane could not save that change. No partial change was kept. Please try again."},
  };
  for (const auto& [cells, sentence] : refused) {
    // This row would import as it stands, so a refusal comes from the cells laid over it.
    Json row = {{"appointment.date", "2024-03-05"}, {"pet.name", "Fig"}};
    row.update(cells);
    // A null date stands for a row without that cell, so the key is removed after the merge. The
    // contains check must come first, since a constant JSON object cannot be indexed by a key it
    // lacks.
    if (cells.contains("appointment.date") && cells["appointment.date"].is_null()) row.erase("appointment.date");
    // Rows are numbered from 2, so the single row of each run is row 2.
    EXPECT_EQ(refusal_of("appointments", {row}), rolled_back(2, sentence)) << cells.dump();
  }
  // Counted after all the refused runs: none of them may leave a visit behind.
  EXPECT_EQ(count("SELECT count(*) FROM appointments"), 0);
}

// Spreadsheets write times with seconds; "14:30:00" was refused.
TEST_F(ImportVisitRowsTest, TimesWrittenWithSecondsBookTheirMinute) {
  import_rows("appointments",
              {{{"appointment.date", "2024-03-05"}, {"appointment.time", "14:30:00"}, {"pet.name", "Fig"}}});
  // 1,800,000 ms is the half hour. This is the one appointment in the shop, so the query needs no
  // order.
  EXPECT_EQ(count("SELECT starts_at FROM appointments"), kMarch5th + 14 * kHour + 1'800'000);
  EXPECT_EQ(refusal_of("appointments",
                       {{{"appointment.date", "2024-03-05"}, {"appointment.time", "14:30:15"}, {"pet.name", "Fig"}}}),
            rolled_back(2, "Enter a time to the minute: \u201c14:30:15\u201d has seconds."));
}

// A package priced below its services' menu prices: the lines give up the
// difference, last first, and checkout bills the file's price.
TEST_F(ImportVisitRowsTest, ServiceLinesAddUpToTheFilesPriceForCheckout) {
  // Together the two services cost 80 on the menu, the sum from which each price below departs.
  import_rows("services", {{{"service.name", "Full Groom"}, {"service.price", "65"}},
                           {{"service.name", "Nail Trim"}, {"service.price", "15"}}});
  // At 50 the lines must lose 30: Nail Trim gives its whole 15 and Full Groom the other 15,
  // leaving 50 and 0. At 10 they lose 70, so Full Groom falls to 10. At 70 the last line alone
  // gives 10. At 95 the extra 15 goes on the last line, 15 to 30. At 80 nothing changes and no
  // reason is stored. No line goes below zero.
  const std::vector<std::pair<std::string, Json>> cases = {
      {"50", Json::array({Json::array({6500, 5000, "Imported price"}), Json::array({1500, 0, "Imported price"})})},
      {"10", Json::array({Json::array({6500, 1000, "Imported price"}), Json::array({1500, 0, "Imported price"})})},
      {"70", Json::array({Json::array({6500, 6500, ""}), Json::array({1500, 500, "Imported price"})})},
      {"95", Json::array({Json::array({6500, 6500, ""}), Json::array({1500, 3000, "Imported price"})})},
      {"80", Json::array({Json::array({6500, 6500, ""}), Json::array({1500, 1500, ""})})},
  };
  // Raised before use, so the visits start at 09:00 and the fifth at 13:00.
  int hour = 8;
  for (const auto& [price, lines] : cases) {
    // Each an hour after the last: a visit at a time the shop holds already would be skipped.
    import_rows("appointments", {{{"appointment.date", "2024-03-05"},
                                  {"appointment.time", fmt::format("{:02}:00", ++hour)},
                                  {"pet.name", "Fig"},
                                  {"appointment.service", "Full Groom, Nail Trim"},
                                  {"appointment.price", price}}});
    const std::int64_t visit = count("SELECT max(id) FROM appointments");
    // Sorted by sort_order because the expected lines are compared by position, Full Groom first.
    EXPECT_EQ(text(fmt::format("SELECT json_group_array(json_array(original_unit_price_minor,"
                               "adjusted_unit_price_minor,adjustment_reason)) FROM (SELECT * FROM "
                               "appointment_services WHERE appointment_id={} ORDER BY sort_order)",
                               visit)),
              lines.dump())
        << price;
    auto connection = connect();
    // Asks checkout's own subtotal as well as reading the rows, so the lines and the bill cannot
    // drift apart unnoticed.
    const auto billed = appointment_services_subtotal(connection, visit);
    ASSERT_TRUE(billed);
    // The prices above must stay whole amounts: std::stoi would drop any cents.
    EXPECT_EQ(*billed, std::stoi(price) * 100) << price;
  }
}

TEST_F(ImportVisitRowsTest, GroomingHistoryRowsAreCompletedVisitsAtNoonWithTheirRecord) {
  // The first row fills every column tried here, with the phone to choose between the two pets
  // named Rex; the second has just a date and a pet.
  import_rows("grooming_history", {{{"groom.date", "2024-03-05"},
                                    {"pet.name", "Rex"},
                                    {"owner.phone", "5550100123"},
                                    {"groom.groomer", "Gina"},
                                    {"groom.price", "40"},
                                    {"groom.services", "Bath, Nails"},
                                    {"groom.style", "Teddy"},
                                    {"groom.blade", "#7"},
                                    {"groom.guard", "1/2"},
                                    {"groom.shampoo", "Oatmeal"},
                                    {"groom.notes", "Calm"}},
                                   {{"groom.date", "2024-03-06"}, {"pet.name", "Fig"}}});
  // Each visit starts at noon and lasts an hour; 36 hours after March 5th began is noon on the
  // 6th. The price, 4000, and the noon time must agree between the appointment and its grooming
  // record. The bare second row gets empty texts, a price of 0 and a null groomer.
  EXPECT_EQ(
      text("SELECT json_group_array(json_array(a.status,a.starts_at,a.ends_at,a.completed_at,"
           "a.requested_services_summary,a.expected_price_minor,g.groomed_at,g.completed_at,"
           "g.total_price_minor,g.groomer_id,g.haircut_style,g.blade_information,g.guard_information,g.shampoo,"
           "g.grooming_notes,g.internal_notes)) FROM (SELECT * FROM appointments ORDER BY id) a "
           "JOIN grooming_records g ON g.appointment_id=a.id"),
      Json::array({Json::array({"completed", kMarch5th + 12 * kHour, kMarch5th + 13 * kHour, kMarch5th + 12 * kHour,
                                "Bath, Nails", 4000, kMarch5th + 12 * kHour, kMarch5th + 12 * kHour, 4000, gina_,
                                "Teddy", "#7", "1/2", "Oatmeal", "Calm", "Imported from historical records"}),
                   Json::array({"completed", kMarch5th + 36 * kHour, kMarch5th + 37 * kHour, kMarch5th + 36 * kHour, "",
                                0, kMarch5th + 36 * kHour, kMarch5th + 36 * kHour, 0, nullptr, "", "", "", "", "",
                                "Imported from historical records"})})
          .dump());
  // The services cell is kept whole as one line carrying the full price, even though Bath is on
  // the menu and "Nails" is not. The second row named no services and so has no line.
  EXPECT_EQ(
      text("SELECT json_group_array(json_array(service_name_snapshot,price_minor)) FROM grooming_record_services"),
      R"([["Bath, Nails",4000]])");
  // Unlike an appointment row, a history row adds no appointment service lines; its services are
  // kept with the grooming record.
  EXPECT_EQ(count("SELECT count(*) FROM appointment_services"), 0);
  EXPECT_EQ(refusal_of("grooming_history", {{{"pet.name", "Fig"}}}), rolled_back(2, "Groom date is required."));
}

}  // namespace
}  // namespace tolvane::repository::testing
