/*
 * Checks the single getSnapshot answer a shop works from: which clients, pets, staff, services,
 * visits, grooming records, sales, series and audit entries it lists, and in what order. The first
 * tests fill the tables with plain SQL; the visit tests fix the clock first, because their lists
 * are windows measured from now. Two rules meet throughout: the people lists have their own
 * conditions and limits, and a record that is listed brings in the client or pet it names even
 * when those conditions would leave them out. The last tests follow one real visit from booking to
 * checkout, so their calls must stay in that order.
 */
#include "repository/shop/snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "repository/fixtures/shop_database.h"
#include "repository/fixtures/visit_desk.h"
#include "repository/fixtures/visit_rows.h"
#include "repository/scheduling/appointment_record.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

class SnapshotTest : public testing::ShopDatabase {
 protected:
  // Opens a connection for each call, so the rows are committed before the snapshot is taken.
  void exec(const std::string& sql) {
    auto connection = connect();
    connection.exec(sql);
  }

  // Keeps the order of the list, so comparing the result checks sorting as well as content. An
  // item without the key throws and fails the test.
  std::vector<std::string> values(const Json& list, const char* key) {
    std::vector<std::string> listed;
    for (const Json& item : list) listed.push_back(item.at(key).get<std::string>());
    return listed;
  }
};

TEST_F(SnapshotTest, AnEmptyShopHasItsSettingsAndEmptyLists) {
  const Json snapshot = succeed("getSnapshot");
  std::string keys;
  // The keys are joined in the order they arrive, so a missing, added or moved list fails the
  // comparison below.
  for (auto member = snapshot.begin(); member != snapshot.end(); ++member) {
    keys += member.key() + " ";
    if (member.key() != "settings") {
      EXPECT_EQ(member.value(), Json::array()) << member.key();
    }
  }
  EXPECT_EQ(keys,
            "settings clients pets staff services appointments groomingRecords transactions recurrences auditLog ");
  EXPECT_EQ(snapshot.at("settings"), succeed("getShopSettings"));
}

TEST_F(SnapshotTest, OnlyActiveClientsAreListedButTheActivePetsOfEveryOwnerAre) {
  exec(R"(
    INSERT INTO clients (id, first_name, last_name) VALUES (1, 'Zoe', 'Adams'), (2, 'amy', 'Adams'), (3, 'Bo', 'baker');
    INSERT INTO clients (id, first_name, last_name, account_status) VALUES (4, 'Hal', 'Held', 'on_hold');
    INSERT INTO clients (id, first_name, last_name, account_status, archived_at) VALUES (5, 'Ari', 'Gone', 'archived', 1);
    INSERT INTO pets (client_id, name) VALUES (4, 'rex'), (1, 'Ace'), (5, 'Moss');
    INSERT INTO pets (client_id, name, status, archived_at) VALUES (1, 'Old', 'deceased', 1);
  )");
  const Json snapshot = succeed("getSnapshot");
  // Both Adams clients come before baker, and "amy" comes before "Zoe" although capitals sort
  // first by byte, so names are compared without letter case. Hal is on hold and Ari archived, so
  // neither is listed, yet their active pets Rex and Moss are. The deceased pet is left out
  // although its owner is active.
  EXPECT_EQ(values(snapshot.at("clients"), "firstName"), (std::vector<std::string>{"amy", "Zoe", "Bo"}));
  EXPECT_EQ(values(snapshot.at("pets"), "name"), (std::vector<std::string>{"Ace", "Moss", "rex"}));
  EXPECT_EQ(snapshot.at("clients").at(0).at("totalVisits"), 0);
}

TEST_F(SnapshotTest, PetsCarryTheirWeightAndWarningsButNotTheirDetailRecords) {
  // Biscuit fills nearly every optional column, so that the absent keys checked below are left out
  // by choice and not for lack of data. The warnings are stored with Bites before Heart, and Dot
  // has none.
  exec(R"(
    INSERT INTO clients (id, first_name) VALUES (1, 'Ann');
    INSERT INTO veterinarians (id, clinic_name) VALUES (1, 'Paws Clinic');
    INSERT INTO pets (id, client_id, name, weight_grams, birth_date, birth_date_is_approximate, reproductive_status,
                      veterinarian_id, coat_type)
      VALUES (1, 1, 'Biscuit', 4536, '2020-01-01', 1, 'spayed', 1, '  ');
    INSERT INTO pets (id, client_id, name) VALUES (2, 1, 'Cleo'), (3, 1, 'Ace'), (4, 1, 'Dot'), (5, 1, 'Eve');
    INSERT INTO pet_warnings (pet_id, warning_code, title, severity, details, is_active, resolved_at, created_at)
      VALUES (1, 'bite_warning', 'Bites', 'warning', 'at the groomer', 0, 5, 2000),
             (1, 'medical_alert', 'Heart', 'critical', '', 1, NULL, 1000),
             (2, 'other', 'Shy', 'info', '', 1, NULL, 1000),
             (3, 'other', 'Loud', 'info', '', 1, NULL, 1000),
             (5, 'other', 'Old', 'info', '', 0, 5, 1000);
  )");
  // Listed by name, not in the order the pets were stored: each finds its own warnings.
  const Json pets = succeed("getSnapshot").at("pets");
  std::vector<std::string> names_and_warnings;
  for (const Json& pet : pets) {
    std::string labels;
    for (const Json& warning : pet.at("warnings")) labels += " " + warning.at("label").get<std::string>();
    names_and_warnings.push_back(pet.at("name").get<std::string>() + ":" + labels);
  }
  // Heart comes before Bites although it was stored second; it is both the active one and the
  // older one. Eve's resolved warning is still listed, and Dot, between two pets with warnings,
  // must not pick up a neighbour's.
  EXPECT_EQ(names_and_warnings,
            (std::vector<std::string>{"Ace: Loud", "Biscuit: Heart Bites", "Cleo: Shy", "Dot:", "Eve: Old"}));
  const Json& biscuit = pets.at(1);
  // 4536 grams divided by 453.592 is 10.0002 pounds, within the tolerance.
  EXPECT_NEAR(biscuit.at("weightLbs").get<double>(), 10.0, 0.001);
  EXPECT_EQ(biscuit.at("birthday"), "2020-01-01");
  // All but the vaccine fields and the vet's phone have something stored for this pet, the coat
  // type only blanks.
  for (const char* absent : {"spayedNeutered", "approximateAgeYears", "veterinarian", "veterinarianPhone",
                             "vaccineInformation", "vaccineExpiration", "coatType"}) {
    EXPECT_FALSE(biscuit.contains(absent)) << absent;
  }
  EXPECT_EQ(biscuit.at("photos"), Json::array());
  // A pet without a stored weight has no key, rather than a weight of zero.
  EXPECT_FALSE(pets.at(2).contains("weightLbs"));

  const Json& warnings = biscuit.at("warnings");
  ASSERT_EQ(warnings.size(), 2U);
  // The exact text shows that petId is sent empty, that empty details are left out, and that a
  // stored time of 1000 milliseconds becomes one second past the epoch.
  EXPECT_EQ(warnings.at(0).dump(), R"({"id":")" + warnings.at(0).at("id").get<std::string>() +
                                       R"(","petId":"","type":"medical_alert","label":"Heart","severity":"critical",)"
                                       R"("active":true,"createdAt":"1970-01-01T00:00:01Z"})");
  // The stored severities are renamed in the answer: "warning" becomes "important" and "info"
  // becomes "notice", while "critical" stays as it is.
  EXPECT_EQ(warnings.at(1).at("severity"), "important");
  EXPECT_EQ(warnings.at(1).at("active"), false);
  EXPECT_EQ(warnings.at(1).at("details"), "at the groomer");
  EXPECT_EQ(pets.at(2).at("warnings").at(0).at("severity"), "notice");
}

TEST_F(SnapshotTest, StaffServicesAndTheNewestHundredAuditEntriesAreListed) {
  // The recursive query writes 150 audit entries one second apart, with the highest number the
  // newest. The newest hundred are therefore 150 down to 51.
  exec(R"(
    INSERT INTO staff (first_name, display_name) VALUES ('Gia', 'Gia');
    INSERT INTO services (name, default_duration_minutes) VALUES ('Nails', 15), ('bath', 60);
    INSERT INTO services (name, default_duration_minutes, is_active, archived_at) VALUES ('Old', 30, 0, 1);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150)
    INSERT INTO audit_log (occurred_at, action, entity_type, summary) SELECT i * 1000, 'x.y', 'x', 'entry ' || i FROM n;
  )");
  const Json snapshot = succeed("getSnapshot");
  EXPECT_EQ(values(snapshot.at("staff"), "displayName"), std::vector<std::string>{"Gia"});
  // "bath" before "Nails" shows sorting without letter case, and the archived service is not
  // listed.
  EXPECT_EQ(values(snapshot.at("services"), "name"), (std::vector<std::string>{"bath", "Nails"}));
  EXPECT_EQ(snapshot.at("services").at(0).begin().key(), "active") << "services keep the answers' sorted keys";
  const Json& audit = snapshot.at("auditLog");
  ASSERT_EQ(audit.size(), 100U);
  EXPECT_EQ(audit.front().at("summary"), "entry 150");
  EXPECT_EQ(audit.back().at("summary"), "entry 51");
}

// The visit lists of the snapshot, seen from a fixed now.
class SnapshotVisitListsTest : public SnapshotTest {
 protected:
  // A fixed now lets the cases sit on the exact first and last millisecond of a window.
  static constexpr std::int64_t kNow = 1'750'000'000'000;
  static constexpr std::int64_t kDay = 86'400'000;

  // The base SetUp comes first, since the connection and the rows need its database. The clock is
  // fixed before the rows are written, so that nothing here depends on the real time.
  void SetUp() override {
    SnapshotTest::SetUp();
    set_now_unix_ms_for_testing(kNow);
    connection_.emplace(connect());
    client_ = testing::insert_client_row(*connection_);
    pet_ = testing::insert_pet_row(*connection_, client_);
  }
  // The test clock is shared by the whole process, so leaving it set would carry this now into
  // later tests.
  void TearDown() override { set_now_unix_ms_for_testing(std::nullopt); }

  // Inserts an hour-long visit for the shop's client and pet and returns its row number. Only the
  // status "completed" gets a completion time, set to the visit's end.
  std::int64_t appointment(database::Connection& connection, std::int64_t starts_at, const std::string& status) {
    return testing::insert_appointment_row(
        connection, {.client_id = client_,
                     .pet_id = pet_,
                     .starts_at = starts_at,
                     .ends_at = starts_at + 3'600'000,
                     .status = status,
                     .completed_at = status == "completed" ? std::optional(starts_at + 3'600'000) : std::nullopt});
  }

  std::vector<std::string> ids_of(const Json& list) { return values(list, "id"); }

  // Optional because the database does not exist until SetUp has run, while members are built
  // before that.
  std::optional<database::Connection> connection_;
  // These two are row numbers for use in SQL; the snapshot shows public ids, which public_id_of
  // looks up.
  std::int64_t client_ = 0;
  std::int64_t pet_ = 0;
};

TEST_F(SnapshotVisitListsTest, AppointmentsAreTheOpenOnesAndThoseNearToday) {
  struct Case {
    std::int64_t starts_at;
    const char* status;
    bool listed;
  };
  // The window runs from three days before now to 21 days after it, both ends included. It applies
  // to visits that are completed, cancelled or no-shows. Those in progress or scheduled are listed
  // at any distance, here 30 days back and 60 days ahead.
  const Case cases[] = {
      {kNow - 30 * kDay, "in_progress", true},  // unfinished, long ago
      {kNow - 4 * kDay, "completed", false},      {kNow - 2 * kDay, "completed", true},
      {kNow - 3 * kDay, "no_show", true},     // the window's first instant
      {kNow + 21 * kDay, "cancelled", true},  // and its last
      {kNow + 21 * kDay + 1, "cancelled", false}, {kNow + 30 * kDay, "cancelled", false},
      {kNow + 60 * kDay, "scheduled", true},
  };
  std::vector<std::pair<std::int64_t, std::int64_t>> expected;  // start and row, by start
  for (const Case& c : cases) {
    const std::int64_t row = appointment(*connection_, c.starts_at, c.status);
    if (c.listed) expected.emplace_back(c.starts_at, row);
  }
  // The cases are not written in time order, but the snapshot lists by start time, so the expected
  // rows are sorted the same way.
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> expected_ids;
  for (const auto& [starts_at, row] : expected)
    expected_ids.push_back(testing::public_id_of(*connection_, "appointments", row));

  const Json listed = succeed("getSnapshot").at("appointments");
  EXPECT_EQ(ids_of(listed), expected_ids);
  const auto first = load_appointment(*connection_, expected.front().second);
  // The result may hold an error, or succeed with no record, so both layers are checked before the
  // double dereference below.
  ASSERT_TRUE(first && *first);
  EXPECT_EQ(listed.at(0), Json(**first)) << "the record the single-record loader gives, keys sorted";
}

TEST_F(SnapshotVisitListsTest, GroomsAndSalesOfTheLast400DaysAndActiveSeries) {
  const std::int64_t window = 400 * kDay;
  std::vector<std::string> grooms;
  // The first entry spells out the tuple type and the braced ones after it take that type. The
  // cases are a recent groom, one on the exact edge of 400 days, one a millisecond beyond it, and
  // a recent one that was never completed.
  for (const auto& [groomed_at, completed, listed] : {std::tuple{kNow - 10 * kDay, true, true},
                                                      {kNow - window, true, true},
                                                      {kNow - window - 1, true, false},
                                                      {kNow - 5 * kDay, false, false}}) {
    // The visit is marked completed in every case, so the record's own completion time is what
    // leaves the last one out.
    const std::int64_t visit = appointment(*connection_, groomed_at, "completed");
    const std::int64_t record = testing::insert_grooming_record(
        *connection_, {.appointment_id = visit,
                       .pet_id = pet_,
                       .groomed_at = groomed_at,
                       .completed_at = completed ? std::optional(groomed_at + 60'000) : std::nullopt});
    // The listed cases are written newest first, which is the order the snapshot must give.
    if (listed) grooms.push_back(testing::public_id_of(*connection_, "grooming_records", record));
  }
  std::vector<std::string> sales;  // newest first
  for (const auto& [status, completed_at, listed] : {std::tuple{"completed", std::optional(kNow - kDay), true},
                                                     {"refunded", std::optional(kNow - 2 * kDay), true},
                                                     {"voided", std::optional(kNow - 3 * kDay), true},
                                                     {"open", std::optional<std::int64_t>(), false},
                                                     {"completed", std::optional(kNow - window - 1), false}}) {
    // The status is a character pointer here, and a string_view compares its text and not its
    // address.
    const bool voided = std::string_view(status) == "voided";
    const std::int64_t sale =
        testing::insert_transaction(*connection_, {.client_id = client_,
                                                   .status = status,
                                                   .completed_at = completed_at,
                                                   .voided_at = voided ? std::optional(kNow) : std::nullopt,
                                                   .void_reason = voided ? "Rung up twice" : ""});
    if (listed) sales.push_back(testing::public_id_of(*connection_, "transactions", sale));
  }
  const std::int64_t active = testing::insert_series_row(*connection_, {.client_id = client_, .pet_id = pet_});
  // An ended series belongs to the same client and pet, so only its status can keep it off the
  // list.
  testing::insert_series_row(*connection_, {.client_id = client_, .pet_id = pet_, .series_status = "cancelled"});

  const Json snapshot = succeed("getSnapshot");
  EXPECT_EQ(ids_of(snapshot.at("groomingRecords")), grooms);
  EXPECT_EQ(ids_of(snapshot.at("transactions")), sales);
  EXPECT_EQ(snapshot.at("transactions").at(0).begin().key(), "clientId") << "sales keep the answers' sorted keys";
  EXPECT_EQ(ids_of(snapshot.at("recurrences")),
            std::vector<std::string>{testing::public_id_of(*connection_, "recurring_appointments", active)});
}

// Past the people lists' limits (10,000 active clients, 20,000 active pets,
// all sorting before the shop's own), the clients and pets that the listed
// visits, grooming records, sales and series name are listed all the same;
// the limits keep bounding everyone else.
TEST_F(SnapshotVisitListsTest, PeopleTheListedRecordsNameAreListedPastTheLimits) {
  // Exactly enough rows to fill both limits, with names that sort before all the others. The pets
  // are shared out over the first 100 Abbott clients through i % 100, counted from their lowest id
  // because the shop's own client already has a row.
  connection_->exec(R"(
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
    INSERT INTO clients (first_name, last_name) SELECT 'Client ' || i, 'Abbott' FROM n;
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)
    INSERT INTO pets (client_id, name) SELECT (SELECT min(id) FROM clients WHERE last_name='Abbott') + i % 100, 'Abby'
      FROM n;
  )");
  // Adds an active client called Pat with one pet and returns both row numbers. The client's
  // number is read before the pet is inserted, since that insert would replace the last row id.
  const auto household = [&](const char* last_name, const char* pet_name) {
    connection_->prepare("INSERT INTO clients (first_name, last_name) VALUES ('Pat', ?1)").bind_all(last_name).run();
    const std::int64_t client = connection_->last_insert_rowid();
    return std::pair{client, testing::insert_pet_row(*connection_, client, pet_name)};
  };
  appointment(*connection_, kNow + 3'600'000, "scheduled");  // Ada Moss and Rex, booked today
  // The visit ended ten days ago, outside the three-day window, so only the grooming record can
  // bring anyone in. It names the pet and not the owner, so Zelda is expected below but Young is
  // not.
  const auto [groomed_owner, groomed] = household("Young", "Zelda");
  const std::int64_t groomed_visit = testing::insert_appointment_row(
      *connection_, {.client_id = groomed_owner,
                     .pet_id = groomed,
                     .starts_at = kNow - 10 * kDay,
                     .ends_at = kNow - 10 * kDay + 3'600'000,
                     .status = "completed",
                     .completed_at = kNow - 10 * kDay + 3'600'000});
  testing::insert_grooming_record(*connection_, {.appointment_id = groomed_visit,
                                                 .pet_id = groomed,
                                                 .groomed_at = kNow - 10 * kDay,
                                                 .completed_at = kNow - 10 * kDay + 60'000});
  // The sale names a client and no pet, so Quinn is listed while Quill stays past the limit.
  const auto [buyer, buyers_pet] = household("Quinn", "Quill");
  testing::insert_transaction(*connection_, {.client_id = buyer, .status = "completed", .completed_at = kNow - kDay});
  // A series names both a client and a pet, so Yates and Yoshi are both expected.
  const auto [series_owner, series_pet] = household("Yates", "Yoshi");
  testing::insert_series_row(*connection_, {.client_id = series_owner, .pet_id = series_pet});
  // An archived client would not be listed by the client rule even with room to spare. Yesterday's
  // visit is inside the window and names both, so both are listed.
  const auto [archived_owner, archived_pet] = household("Archer", "Zuzu");
  connection_->exec("UPDATE clients SET account_status='archived', archived_at=1 WHERE last_name='Archer'");
  testing::insert_appointment_row(*connection_, {.client_id = archived_owner,
                                                 .pet_id = archived_pet,
                                                 .starts_at = kNow - kDay,
                                                 .ends_at = kNow - kDay + 3'600'000,
                                                 .status = "completed",
                                                 .completed_at = kNow - kDay + 3'600'000});
  household("Zed", "Zz");  // named by nothing, and past both limits

  const Json snapshot = succeed("getSnapshot");
  std::vector<std::string> clients_past_the_limit;
  for (const Json& client : snapshot.at("clients"))
    if (client.at("lastName") != "Abbott") clients_past_the_limit.push_back(client.at("lastName").get<std::string>());
  // The people brought in are sorted by name, not by the kind of record that named them. Young,
  // who owns a listed pet, and Zed are the ones left out.
  EXPECT_EQ(clients_past_the_limit, (std::vector<std::string>{"Archer", "Moss", "Quinn", "Yates"}));
  EXPECT_EQ(snapshot.at("clients").size(), 10'000U + 4U);
  std::vector<std::string> pets_past_the_limit;
  for (const Json& pet : snapshot.at("pets"))
    if (pet.at("name") != "Abby") pets_past_the_limit.push_back(pet.at("name").get<std::string>());
  EXPECT_EQ(pets_past_the_limit, (std::vector<std::string>{"Rex", "Yoshi", "Zelda", "Zuzu"}));
  // The total shows that the extra pets come on top of the full 20,000 and push none of them out.
  EXPECT_EQ(snapshot.at("pets").size(), 20'000U + 4U);
}

// The shop floor works a visit under way from the snapshot's clients and pets:
// a client put on hold, or a pet archived in older data, while the pet is in
// the shop stays listed until the visit ends, and after it while the snapshot
// lists the visit or its sale.
class SnapshotOfVisitsUnderWayTest : public testing::VisitDesk {
 protected:
  // "{accountStatus}" of each listed client with the shop client's id, and
  // "{name}:{status}:{warning labels}" of each listed pet of that client.
  std::vector<std::string> listed_people() const {
    // Clients are added before pets, so an expected list starts with the account status if the
    // client is listed at all. In this fixture client_ is the public id, as the comparison with
    // "id" shows, and client_row_ is the row number. A pet without warnings ends in a colon, as in
    // "Rex:active:".
    const Json snapshot = call("getSnapshot", Json::array());
    std::vector<std::string> listed;
    for (const Json& client : snapshot.at("clients"))
      if (client.at("id") == client_) listed.push_back(client.at("accountStatus").get<std::string>());
    for (const Json& pet : snapshot.at("pets")) {
      if (pet.at("clientId") != client_) continue;
      std::string entry = pet.at("name").get<std::string>() + ":" + pet.at("status").get<std::string>() + ":";
      for (const Json& warning : pet.at("warnings")) entry += warning.at("label").get<std::string>();
      listed.push_back(entry);
    }
    return listed;
  }
};

TEST_F(SnapshotOfVisitsUnderWayTest, AClientPutOnHoldWhileThePetIsInTheShopIsListedWhileItsVisitIs) {
  // updateClient checks the merged record, which needs a phone number.
  execute("UPDATE clients SET primary_phone='555-201-3344', normalized_primary_phone='5552013344'");
  // With no tax, tip or added charges, the total at checkout is a plain 4500, which the cash
  // payment below must match.
  set_tax_rate(0);
  const std::string visit = book().at("id").get<std::string>();
  call("checkInAppointment", Json::array({visit, Json::object()}));
  // The request says "do_not_book" and the table stores "on_hold"; reading turns it back, so the
  // lists below show the first form.
  EXPECT_EQ(call("updateClient", Json::array({client_, {{"accountStatus", "do_not_book"}}})).at("accountStatus"),
            "do_not_book");
  EXPECT_EQ(text("SELECT account_status FROM clients"), "on_hold");

  const std::vector<std::string> in_the_shop{"do_not_book", "Rex:active:"};
  EXPECT_EQ(listed_people(), in_the_shop) << "checked in";
  // Each step depends on the state the one before it left: checked in, in progress, completed
  // groom, ready for pickup, then checkout. The client must be listed after each of them, on hold
  // all the while.
  call("startGroom", Json::array({visit}));
  EXPECT_EQ(listed_people(), in_the_shop) << "in progress";
  call("completeGroom", Json::array({visit}));
  call("markReadyForPickup", Json::array({visit}));
  EXPECT_EQ(listed_people(), in_the_shop) << "ready for pickup";

  const Json sale = call("completeCheckout",
                         Json::array({{{"appointmentId", visit},
                                       {"charges", Json::array()},
                                       {"tipCents", 0},
                                       {"payments", Json::array({{{"method", "cash"}, {"amountCents", 4500}}})}}}));
  EXPECT_EQ(sale.at("totalCents"), 4500);
  EXPECT_EQ(text("SELECT status FROM appointments"), "completed");
  // The visit has ended, yet the snapshot lists it and its sale, which name the client.
  EXPECT_EQ(listed_people(), in_the_shop) << "checked out";
  // Once both are past the lists' windows the client on hold leaves the list; the active pet stays.
  set_now_unix_ms_for_testing(now_unix_ms() + 401 * 86'400'000LL);
  EXPECT_EQ(listed_people(), std::vector<std::string>{"Rex:active:"});
  // This fixture does not fix the clock in its setup, so the test puts back the real time itself.
  set_now_unix_ms_for_testing(std::nullopt);
}

TEST_F(SnapshotOfVisitsUnderWayTest, AnArchivedPetInTheShopIsListedWithItsWarningsAndItsHouseholdIsNot) {
  auto connection = connect();
  // Pip must be inserted before the updates below, which have no WHERE and so archive every client
  // and pet stored so far. Ace is added after them and therefore stays active.
  const std::int64_t sibling = testing::insert_pet_row(connection, client_row_, "Pip");
  connection.exec(
      "UPDATE clients SET account_status='archived', archived_at=1;"
      "UPDATE pets SET status='archived', archived_at=1;");
  connection.prepare("INSERT INTO pet_warnings (pet_id, warning_code, title) VALUES (?1, 'bite_warning', 'Bites')")
      .bind_all(pet_row_)
      .run();
  testing::insert_pet_row(connection, client_row_, "Ace");  // active, listed whatever its owner's status
  // With no visit yet, the archived client and the archived Rex are both missing, which shows that
  // the visit below is what brings them in.
  EXPECT_EQ(listed_people(), std::vector<std::string>{"Ace:active:"});

  const std::string visit = visit_in("ready_for_pickup");
  // The sibling's last visit, long before the snapshot's window of visits.
  constexpr std::int64_t kMonthBefore = testing::kVisitStartsAt - 30 * 86'400'000LL;
  testing::insert_appointment_row(connection, {.client_id = client_row_,
                                               .pet_id = sibling,
                                               .starts_at = kMonthBefore,
                                               .ends_at = kMonthBefore + 3'600'000,
                                               .status = "completed",
                                               .completed_at = kMonthBefore + 3'600'000});
  // The open visit brings in its archived client and Rex, complete with his warning. Pip shares
  // the owner and has a visit too, but an unlisted one, so he stays out.
  EXPECT_EQ(listed_people(), (std::vector<std::string>{"archived", "Ace:active:", "Rex:archived:Bites"}));
  const Json snapshot = call("getSnapshot", Json::array());
  // The database holds a single client, so the first entry is the shop's own, and it must carry
  // every field getClient gives.
  EXPECT_EQ(snapshot.at("clients").at(0), call("getClient", Json::array({client_})))
      << "the record the single read gives";
}

}  // namespace
}  // namespace tolvane::repository
