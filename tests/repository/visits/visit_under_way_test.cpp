#include "repository/visits/visit_under_way.h"

#include <gtest/gtest.h>

#include <string>

#include "repository/fixtures/visit_desk.h"

namespace tolvane::repository {
namespace {

constexpr std::string_view kPetRefusal = "This pet has a visit under way. Archive the pet once that visit ends.";
constexpr std::string_view kClientRefusal =
    "This client has a visit under way. Archive the client once that visit ends.";

class VisitUnderWayTest : public testing::VisitDesk {
 protected:
  std::string pet_status() const { return text("SELECT status || '|' || (archived_at IS NULL) FROM pets"); }
  std::string client_status() const {
    return text("SELECT account_status || '|' || (archived_at IS NULL) FROM clients");
  }
  std::int64_t archive_audits() const { return count("SELECT count(*) FROM audit_log WHERE action LIKE '%.archived'"); }
};

// A visit checked in, in progress or ready for pickup keeps its pet and client
// out of the archive; any other visit does not.
TEST_F(VisitUnderWayTest, ArchivingWaitsForAVisitInTheShopToEnd) {
  // updateClient checks the merged record, which needs a phone number.
  execute("UPDATE clients SET primary_phone='555-201-3344', normalized_primary_phone='5552013344'");
  visit_in("scheduled");
  struct Case {
    const char* status;
    bool under_way;
  };
  for (const Case& each : {Case{"checked_in", true}, Case{"in_progress", true}, Case{"ready_for_pickup", true},
                           Case{"scheduled", false}, Case{"confirmed", false}, Case{"arrived", false},
                           Case{"completed", false}, Case{"cancelled", false}, Case{"no_show", false}}) {
    SCOPED_TRACE(each.status);
    execute(
        "UPDATE appointments SET status=?1, completed_at=CASE WHEN ?1='completed' THEN 1 END, "
        "cancelled_at=CASE WHEN ?1='cancelled' THEN 1 END, no_show_at=CASE WHEN ?1='no_show' THEN 1 END",
        each.status);
    execute("DELETE FROM audit_log");
    execute("UPDATE pets SET status='active', archived_at=NULL");
    execute("UPDATE clients SET account_status='active', archived_at=NULL");

    if (each.under_way) {
      EXPECT_EQ(refusal("archivePet", Json::array({pet_})), kPetRefusal);
      EXPECT_EQ(refusal("archiveClient", Json::array({client_})), kClientRefusal);
      EXPECT_EQ(refusal("updateClient", Json::array({client_, {{"accountStatus", "archived"}}})), kClientRefusal);
      // Nothing of the refused archiving was stored.
      EXPECT_EQ(pet_status(), "active|1");
      EXPECT_EQ(client_status(), "active|1");
      EXPECT_EQ(count("SELECT count(*) FROM audit_log"), 0);
      // Other changes of a client in the shop go on as before.
      EXPECT_EQ(call("updateClient", Json::array({client_, {{"internalNotes", "Side gate"}}}))["internalNotes"],
                "Side gate");
    } else {
      EXPECT_EQ(call("archivePet", Json::array({pet_}))["status"], "archived");
      EXPECT_EQ(call("archiveClient", Json::array({client_}))["accountStatus"], "archived");
      EXPECT_EQ(pet_status(), "archived|0");
      EXPECT_EQ(client_status(), "archived|0");
      EXPECT_EQ(archive_audits(), 2);
    }
  }
}

// Only the pet's own visits hold the pet; every pet's visits hold the client.
TEST_F(VisitUnderWayTest, AnotherPetOfTheHouseholdInTheShopHoldsOnlyTheClient) {
  auto connection = connect();
  const std::int64_t other_pet = testing::insert_pet_row(connection, client_row_, "Pip");
  testing::insert_appointment_row(
      connection, {.client_id = client_row_, .pet_id = other_pet, .groomer_id = groomer_row_, .status = "in_progress"});

  EXPECT_EQ(call("archivePet", Json::array({pet_}))["status"], "archived");
  EXPECT_EQ(refusal("archiveClient", Json::array({client_})), kClientRefusal);
  EXPECT_EQ(client_status(), "active|1");
}

}  // namespace
}  // namespace tolvane::repository
