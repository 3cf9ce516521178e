/*
 * Checks what getSnapshot answers against a real migrated database: which rows are listed, in what
 * order and with which JSON members. Tests that need rows write them straight into the tables with
 * exec, and only then call succeed, which runs the operation through the dispatcher on the same
 * database file. Writing SQL directly lets a test set up archived, inactive or odd rows without
 * going through other operations. The lists in the answer are then reduced to plain strings by
 * values or checked member by member.
 */
#include "repository/snapshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shop_database.h"

namespace tolvane::repository {
namespace {

// GoogleTest builds a new fixture for each test, so the seeds can use fixed ids such as 1 without
// clashing.
class SnapshotTest : public testing::ShopDatabase {
 protected:
  void exec(const std::string& sql) {
    auto connection = connect();
    connection.exec(sql);
  }

  // Keeps the order of the list, so comparing the result checks sorting as well as content. A
  // missing key or a value that is not text throws and fails the test.
  std::vector<std::string> values(const Json& list, const char* key) {
    std::vector<std::string> listed;
    for (const Json& item : list) listed.push_back(item.at(key).get<std::string>());
    return listed;
  }
};

TEST_F(SnapshotTest, AnEmptyShopHasItsSettingsAndEmptyLists) {
  const Json snapshot = succeed("getSnapshot");
  std::string keys;
  // Joining the keys in the order they are met pins the order as well as the set of members. Each
  // key is followed by a space, hence the one at the end of the expected text.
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
  // Last name sorts first, then first name, both without regard to case: by bytes 'Zoe' would come
  // before 'amy'. Hal on hold and Ari archived are left out.
  EXPECT_EQ(values(snapshot.at("clients"), "firstName"), (std::vector<std::string>{"amy", "Zoe", "Bo"}));
  // The pet's own state decides, not the owner's: rex and Moss stay although their owners are not
  // listed, while Old is dropped although Zoe is.
  EXPECT_EQ(values(snapshot.at("pets"), "name"), (std::vector<std::string>{"Ace", "Moss", "rex"}));
  EXPECT_EQ(snapshot.at("clients").at(0).at("totalVisits"), 0);
}

TEST_F(SnapshotTest, PetsCarryTheirWeightAndWarningsButNotTheirDetailRecords) {
  exec(R"(
    INSERT INTO clients (id, first_name) VALUES (1, 'Ann');
    INSERT INTO veterinarians (id, clinic_name) VALUES (1, 'Paws Clinic');
    INSERT INTO pets (id, client_id, name, weight_grams, birth_date, birth_date_is_approximate, reproductive_status,
                      veterinarian_id, coat_type)
      VALUES (1, 1, 'Biscuit', 4536, '2020-01-01', 1, 'spayed', 1, '  ');
    INSERT INTO pets (id, client_id, name) VALUES (2, 1, 'Cleo');
    INSERT INTO pet_warnings (pet_id, warning_code, title, severity, details, is_active, resolved_at, created_at)
      VALUES (1, 'bite_warning', 'Bites', 'warning', 'at the groomer', 0, 5, 2000),
             (1, 'medical_alert', 'Heart', 'critical', '', 1, NULL, 1000),
             (2, 'other', 'Shy', 'info', '', 1, NULL, 1000);
  )");
  const Json pets = succeed("getSnapshot").at("pets");
  ASSERT_EQ(pets.size(), 2U);
  const Json& biscuit = pets.at(0);
  // 4536 g divided by 453.59237 g per pound is about 10.0002, inside the tolerance.
  EXPECT_NEAR(biscuit.at("weightLbs").get<double>(), 10.0, 0.001);
  EXPECT_EQ(biscuit.at("birthday"), "2020-01-01");
  // The row does have a reproductive status, an approximate birth date and a veterinarian, so
  // their absence is not due to missing data. The coat type holds only spaces.
  for (const char* absent : {"spayedNeutered", "approximateAgeYears", "veterinarian", "veterinarianPhone",
                             "vaccineInformation", "vaccineExpiration", "coatType"}) {
    EXPECT_FALSE(biscuit.contains(absent)) << absent;
  }
  EXPECT_EQ(biscuit.at("photos"), Json::array());
  EXPECT_FALSE(pets.at(1).contains("weightLbs"));

  const Json& warnings = biscuit.at("warnings");
  ASSERT_EQ(warnings.size(), 2U);
  // Comparing the dumped text fixes member order too. The id is copied from the answer because the
  // insert sets none, created_at 1000 is milliseconds and so one second after the epoch, and the
  // empty details produce no member.
  EXPECT_EQ(warnings.at(0).dump(), R"({"id":")" + warnings.at(0).at("id").get<std::string>() +
                                       R"(","petId":"","type":"medical_alert","label":"Heart","severity":"critical",)"
                                       R"("active":true,"createdAt":"1970-01-01T00:00:01Z"})");
  // Stored severities are renamed on the way out: 'warning' becomes "important" and 'info' becomes
  // "notice", while 'critical' stays. A resolved warning is still listed, marked inactive.
  EXPECT_EQ(warnings.at(1).at("severity"), "important");
  EXPECT_EQ(warnings.at(1).at("active"), false);
  EXPECT_EQ(warnings.at(1).at("details"), "at the groomer");
  EXPECT_EQ(pets.at(1).at("warnings").at(0).at("severity"), "notice");
}

TEST_F(SnapshotTest, StaffServicesAndTheNewestHundredAuditEntriesAreListed) {
  exec(R"(
    INSERT INTO staff (first_name, display_name) VALUES ('Gia', 'Gia');
    INSERT INTO services (name, default_duration_minutes) VALUES ('Nails', 15), ('bath', 60);
    INSERT INTO services (name, default_duration_minutes, is_active, archived_at) VALUES ('Old', 30, 0, 1);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150)
    INSERT INTO audit_log (occurred_at, action, entity_type, summary) SELECT i * 1000, 'x.y', 'x', 'entry ' || i FROM n;
  )");
  const Json snapshot = succeed("getSnapshot");
  EXPECT_EQ(values(snapshot.at("staff"), "displayName"), std::vector<std::string>{"Gia"});
  EXPECT_EQ(values(snapshot.at("services"), "name"), (std::vector<std::string>{"bath", "Nails"}));
  EXPECT_EQ(snapshot.at("services").at(0).begin().key(), "active") << "services keep the answers' sorted keys";
  const Json& audit = snapshot.at("auditLog");
  ASSERT_EQ(audit.size(), 100U);
  EXPECT_EQ(audit.front().at("summary"), "entry 150");
  // Of 150 entries, with entry 150 the latest, the newest hundred run from 150 down to 51.
  EXPECT_EQ(audit.back().at("summary"), "entry 51");
}

}  // namespace
}  // namespace tolvane::repository
