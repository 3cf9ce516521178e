// How each kind of demo record is stored: the words mapped to the shop's
// vocabulary, the defaults, the derived values and the references that may
// find nothing, on a small demo shop written for the purpose.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "repository/demo/demo_ids.h"
#include "repository/fixtures/shop_database.h"
#include "util/clock.h"

namespace tolvane::repository::demo {
namespace {

constexpr std::int64_t kSeededAt = 1'741'800'000'000;  // 2025-03-12T17:20:00Z

constexpr std::string_view kSmallShop = R"json([{
  "settings": {"shopName": "  Suds & Bows ", "phone": " (512) 555-0100 ", "email": " Hello@Suds.Example ",
    "address": {"street": " 1 Main St ", "city": "Austin", "state": "TX", "postalCode": "78701"},
    "businessHours": {"1": {"open": "junk", "close": "junk", "closed": true},
                      "3": {"open": " 09:00 ", "close": "18:00", "closed": false}},
    "taxRateBasisPoints": 700},
  "staff": [{"id": "s1", "firstName": " Mae ", "lastName": "Ortiz", "displayName": "Mae", "role": "Groomer",
    "color": "#123456", "active": false, "canTakeAppointments": true, "createdAt": "x"}],
  "services": [
    {"id": "v1", "name": "Full Groom", "category": "Spa", "description": "", "defaultDurationMinutes": 90,
     "defaultPriceCents": 4500, "taxable": true, "active": false, "createdAt": "x", "updatedAt": "x"},
    {"id": "v2", "name": "Nails", "category": " spa ", "description": "", "defaultDurationMinutes": 15,
     "defaultPriceCents": 1500, "taxable": false, "active": true, "createdAt": "x", "updatedAt": "x"}],
  "clients": [{"id": "c1", "firstName": "Ada", "lastName": "Lane", "primaryPhone": "(512) 555-0142",
    "address": {"street": "", "city": "", "state": "", "postalCode": ""}, "preferredContactMethod": "sms",
    "accountStatus": "do_not_book", "createdAt": "x", "updatedAt": "x", "totalVisits": 0, "lifetimeSpendCents": 0}],
  "pets": [
    {"id": "p1", "clientId": "c1", "name": "Biscuit", "species": "dog", "breed": "Poodle", "mixedBreed": false,
     "sex": "female", "spayedNeutered": true, "weightLbs": 10, "veterinarian": "Oak Clinic",
     "veterinarianPhone": "512-555-0199", "preferredGroomerId": "nobody", "typicalServiceId": "v1",
     "status": "archived", "createdAt": "x", "updatedAt": "x", "warnings": [], "photos": []},
    {"id": "p2", "clientId": "c1", "name": "Pip", "species": "cat", "breed": "", "mixedBreed": true,
     "sex": "male", "spayedNeutered": true, "weightLbs": 0.001, "veterinarianPhone": "512-555-0199",
     "status": "active", "createdAt": "x", "updatedAt": "x", "warnings": [], "photos": []},
    {"id": "p3", "clientId": "c1", "name": "Moose", "species": "dog", "breed": "Newfoundland",
     "mixedBreed": false, "sex": "Female", "spayedNeutered": true, "weightLbs": 5000,
     "status": "active", "createdAt": "x", "updatedAt": "x", "warnings": [], "photos": []}],
  "recurrences": [{"id": "r1", "clientId": "c1", "petId": "p1", "groomerId": "s1", "intervalWeeks": 4,
    "occurrenceCount": 3, "startsOn": "2025-03-05", "active": false}],
  "appointments": [
    {"id": "a2", "clientId": "c1", "petId": "p1", "startsAt": "2025-04-02T15:00:00.000Z",
     "endsAt": "2025-04-02T16:00:00.000Z", "status": "scheduled", "source": "recurring", "services": [],
     "recurrenceSeriesId": "r1", "createdAt": "x", "updatedAt": "x"},
    {"id": "a1", "clientId": "c1", "petId": "p1", "groomerId": "s1", "startsAt": "2025-03-05T15:00:00.000Z",
     "endsAt": "2025-03-05T16:45:00.000Z", "status": "completed", "source": "recurring",
     "completedAt": "2025-03-05T17:00:00.000Z", "recurrenceSeriesId": "r1", "createdAt": "x", "updatedAt": "x",
     "services": [
       {"id": "l1", "appointmentId": "a1", "serviceId": "v1", "serviceName": "Full Groom", "quantity": 1,
        "durationMinutes": 90, "originalPriceCents": 4500, "adjustedPriceCents": 4500, "taxable": true},
       {"id": "l2", "appointmentId": "a1", "serviceId": "gone", "serviceName": " Nails ", "quantity": 2,
        "durationMinutes": 15, "originalPriceCents": 1500, "adjustedPriceCents": 1500, "taxable": false}]},
    {"id": "a3", "clientId": "c1", "petId": "p1", "startsAt": "2025-04-30T15:00:00.000Z",
     "endsAt": "2025-04-30T16:00:00.000Z", "status": "scheduled", "source": "online_request", "services": [],
     "recurrenceSeriesId": "r1", "createdAt": "x", "updatedAt": "x"},
    {"id": "w1", "clientId": "c1", "petId": "p2", "startsAt": "2025-03-12T15:00:00.000Z",
     "endsAt": "2025-03-12T16:00:00.000Z", "status": "cancelled", "source": "walk_in", "services": [],
     "checkedInAt": "2025-03-12T15:05:00.000Z", "checkInMatting": "severe", "requestedChanges": " shorter ",
     "createdAt": "x", "updatedAt": "x"},
    {"id": "n1", "clientId": "c1", "petId": "p3", "groomerId": "nobody", "startsAt": "2025-03-10T15:00:00.000Z",
     "endsAt": "2025-03-10T16:00:00.000Z", "status": "no_show", "source": "scheduled", "services": [],
     "requestedChanges": "ignored without a check-in", "createdAt": "x", "updatedAt": "x"}],
  "groomingRecords": [{"id": "g1", "appointmentId": "a1", "petId": "p1", "performedAt": "2025-03-05T16:30:00.000Z",
    "serviceSummary": "x", "priceCents": 7500, "haircutStyle": " Teddy ", "beforePhotoIds": ["b"],
    "afterPhotoIds": []}],
  "transactions": [
    {"id": "t1", "appointmentId": "a1", "clientId": "c1", "status": "draft", "subtotalCents": 7500,
     "discountCents": 501, "taxCents": 0, "tipCents": 0, "totalCents": 6999, "createdAt": "x", "updatedAt": "x",
     "items": [
       {"id": "i1", "transactionId": "t1", "kind": "service", "description": "Full Groom", "quantity": 1,
        "unitPriceCents": 4500, "totalCents": 4500, "taxable": true},
       {"id": "i2", "transactionId": "t1", "kind": "discount", "description": " Loyalty ", "quantity": 1,
        "unitPriceCents": -500, "totalCents": -500, "taxable": false},
       {"id": "i3", "transactionId": "t1", "kind": "coupon", "description": "Spring", "quantity": 1,
        "unitPriceCents": 0, "totalCents": 0, "taxable": false},
       {"id": "i4", "transactionId": "t1", "kind": "tax", "description": "Tax", "quantity": 1,
        "unitPriceCents": 0, "totalCents": 0, "taxable": false},
       {"id": "i5", "transactionId": "t1", "kind": "gift", "description": "Bow", "quantity": 3,
        "unitPriceCents": 100, "totalCents": 300, "taxable": false}],
     "payments": [{"id": "pay1", "transactionId": "elsewhere", "method": "cash", "amountCents": 6999,
       "reference": "ignored", "receivedAt": "x"}]},
    {"id": "t2", "appointmentId": "nobody", "clientId": "c1", "status": "completed", "subtotalCents": 300,
     "discountCents": 0, "taxCents": 0, "tipCents": 0, "totalCents": 300, "completedAt": "2025-03-01T12:00:00.000Z",
     "createdAt": "x", "updatedAt": "x", "items": [], "payments": []}]
}])json";

class DemoRecordsTest : public repository::testing::ShopDatabase {
 protected:
  void SetUp() override {
    ShopDatabase::SetUp();
    set_now_unix_ms_for_testing(kSeededAt);
    auto connection = connect();
    connection.exec(
        "INSERT INTO tax_rates(name,rate_basis_points,is_default) VALUES ('County Tax',100,0),('Old Default',900,1);"
        "UPDATE shop_profile SET timezone='Europe/Paris';");
    auto seeded = dispatch("seedDemoShop", kSmallShop);
    ASSERT_TRUE(seeded) << repository_error_display(seeded.error());
  }
  void TearDown() override { set_now_unix_ms_for_testing(std::nullopt); }

  // The rows of `sql`, each one line of its columns joined by "|", NULL as "-".
  std::vector<std::string> lines(std::string_view sql) const {
    auto connection = connect();
    auto select = connection.prepare(sql);
    std::vector<std::string> found;
    while (select.step()) {
      std::string line;
      for (int column = 0; column < select.column_count(); ++column) {
        if (column > 0) line += "|";
        line += select.column_is_null(column) ? "-" : select.column_text(column);
      }
      found.push_back(line);
    }
    return found;
  }
  std::string key_of(std::string_view table, std::string_view payload_id) const {
    return lines("SELECT id FROM " + std::string(table) + " WHERE public_id='" + demo_public_id(payload_id) + "'")
        .at(0);
  }
  using Lines = std::vector<std::string>;
};

TEST_F(DemoRecordsTest, TheShopTakesThePayloadsProfileHoursTaxRateAndDefaultSettings) {
  EXPECT_EQ(lines("SELECT shop_name,street_address,phone,normalized_phone,email,normalized_email,timezone "
                  "FROM shop_profile"),
            Lines{"Suds & Bows|1 Main St|(512) 555-0100|5125550100|Hello@Suds.Example|hello@suds.example|"
                  "America/Chicago"});
  EXPECT_EQ(lines("SELECT weekday,is_open,opens_at_local,closes_at_local FROM shop_business_hours "
                  "WHERE weekday IN (1,2,3) ORDER BY weekday"),
            (Lines{"1|0|-|-", "2|1|08:00|17:00", "3|1|09:00|18:00"}));
  EXPECT_EQ(lines("SELECT name,rate_basis_points,is_default FROM tax_rates ORDER BY name"),
            (Lines{"County Tax|100|0", "Sales Tax|700|1"}));
  const Json settings = succeed("getShopSettings");
  EXPECT_EQ(settings.at("appearance"), "system");
  EXPECT_EQ(settings.at("backupSchedule"), "daily_and_on_exit");
  EXPECT_EQ(settings.at("backupRetention"), 14);
}

TEST_F(DemoRecordsTest, PeopleAndCatalogueAreStoredActiveInTheShopsWords) {
  EXPECT_EQ(lines("SELECT s.first_name,s.phone,s.normalized_phone,s.email,s.normalized_email,s.status,r.code "
                  "FROM staff s JOIN staff_roles sr ON sr.staff_id=s.id JOIN roles r ON r.id=sr.role_id"),
            Lines{"Mae|||||active|owner_admin"});
  EXPECT_EQ(lines("SELECT name FROM service_categories"), Lines{"Spa"});
  EXPECT_EQ(lines("SELECT count(*),min(is_active),count(DISTINCT category_id) FROM services"), Lines{"2|1|1"});
  EXPECT_EQ(lines("SELECT account_status,preferred_contact_method,alternate_phone,normalized_alternate_phone "
                  "FROM clients"),
            Lines{"on_hold|text||"});
  EXPECT_EQ(lines("SELECT count(*) FROM client_phones"), Lines{"1"});
  EXPECT_EQ(lines("SELECT name,sex,reproductive_status,weight_grams,veterinarian_id IS NOT NULL,"
                  "preferred_groomer_id,typical_service_id IS NOT NULL,status FROM pets ORDER BY id"),
            (Lines{"Biscuit|female|spayed|4535|1|-|1|active", "Pip|male|neutered|0|0|-|0|active",
                   "Moose|unknown|neutered|500000|0|-|0|active"}));
}

TEST_F(DemoRecordsTest, AppointmentsFollowTheirSeriesInStartOrder) {
  const std::string series = key_of("recurring_appointments", "r1");
  EXPECT_EQ(lines("SELECT interval_count,occurrence_limit,first_local_date,local_start_time,timezone,"
                  "duration_minutes,series_status FROM recurring_appointments"),
            Lines{"4|3|2025-03-05|09:00|UTC|75|active"});
  // Listed second, first and third by their start.
  for (const auto& [id, index] : {std::pair{"a2", "2"}, std::pair{"a1", "1"}, std::pair{"a3", "3"}})
    EXPECT_EQ(
        lines("SELECT recurring_appointment_id,occurrence_index,appointment_kind,booking_source FROM appointments "
              "WHERE public_id='" +
              demo_public_id(id) + "'"),
        Lines{series + "|" + index + "|scheduled|" + (std::string(id) == "a3" ? "staff" : "recurring")})
        << id;
  EXPECT_EQ(lines("SELECT scheduled_date_local,expected_price_minor,requested_services_summary,groomer_id IS NOT NULL "
                  "FROM appointments WHERE public_id='" +
                  demo_public_id("a1") + "'"),
            Lines{"2025-03-05|7500|Full Groom,  Nails |1"});
  EXPECT_EQ(lines("SELECT service_id IS NOT NULL,service_name_snapshot,quantity,assigned_groomer_id IS NOT NULL "
                  "FROM appointment_services ORDER BY sort_order"),
            (Lines{"1|Full Groom|1|1", "0|Nails|2|1"}));
}

TEST_F(DemoRecordsTest, CancellationsNoShowsAndCheckInsTakeTheClockNotThePayload) {
  const std::string now = std::to_string(kSeededAt);
  EXPECT_EQ(lines("SELECT appointment_kind,booking_source,recurring_appointment_id,occurrence_index,cancelled_at "
                  "FROM appointments WHERE public_id='" +
                  demo_public_id("w1") + "'"),
            Lines{"walk_in|staff|-|-|" + now});
  EXPECT_EQ(lines("SELECT groomer_id,no_show_at FROM appointments WHERE public_id='" + demo_public_id("n1") + "'"),
            Lines{"-|" + now});
  EXPECT_EQ(lines("SELECT matting_level,requested_changes,checked_in_at FROM appointment_check_ins"),
            Lines{"none|shorter|" + now});
}

TEST_F(DemoRecordsTest, GroomingRecordsCopyTheirVisitsLinesAndSalesArePaidInFull) {
  EXPECT_EQ(lines("SELECT haircut_style,total_price_minor FROM grooming_records"), Lines{"Teddy|7500"});
  EXPECT_EQ(lines("SELECT service_name_snapshot,price_minor FROM grooming_record_services ORDER BY id"),
            (Lines{"Full Groom|4500", "Nails|3000"}));

  const std::string t1 = key_of("transactions", "t1");
  char padded[8];
  std::snprintf(padded, sizeof padded, "%06d", std::stoi(t1));
  EXPECT_EQ(
      lines("SELECT status,total_minor,amount_paid_minor,balance_due_minor,completed_at,receipt_number "
            "FROM transactions WHERE id=" +
            t1),
      Lines{"completed|6999|6999|0|" + std::to_string(kSeededAt) + "|TV-" + std::to_string(kSeededAt) + "-" + padded});
  EXPECT_EQ(lines("SELECT item_type,adjustment_reason,description,quantity_milli,line_total_minor FROM "
                  "transaction_items WHERE transaction_id=" +
                  t1 + " ORDER BY sort_order"),
            (Lines{"service||Full Groom|1000|4500", "adjustment|tolvane:discount|Loyalty|1000|-500",
                   "adjustment|tolvane:coupon|Spring|1000|0", "adjustment|tolvane:tax|Tax|1000|0",
                   "adjustment||Bow|3000|300"}));
  EXPECT_EQ(lines("SELECT name_snapshot,discount_type,amount_minor,reason FROM transaction_discounts ORDER BY id"),
            (Lines{"Loyalty|manual|500|tolvane:demo", "Spring|manual|1|tolvane:demo"}));
  EXPECT_EQ(lines("SELECT method,status,amount_minor,provider_reference,paid_at FROM payments"),
            Lines{"cash|completed|6999||" + std::to_string(kSeededAt)});
  EXPECT_EQ(
      lines("SELECT appointment_id,completed_at FROM transactions WHERE public_id='" + demo_public_id("t2") + "'"),
      Lines{"-|1740830400000"});
}

}  // namespace
}  // namespace tolvane::repository::demo
