/*
 * Exercises the editable grooming record of a visit through saveGroomingDraft, getGroomingDraft
 * and useLastGroom. A draft is a grooming_records row without a completion time: the first save
 * creates it, later saves change just the fields they carry, and a refused save changes nothing.
 * useLastGroom overwrites the draft's texts from the pet's latest completed groom at another visit
 * or, without one, from the pet's profile. Answers are compared along with the stored rows,
 * because blank texts are kept in the table but left out of the answer.
 */
#include "repository/visits/grooming_draft.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/visit_desk.h"
#include "repository/fixtures/visit_rows.h"
#include "support/json_keys.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

using testing::kBookNow;
using tolvane::testing::keys_of;

// Expected both when a photo already has the other role and when one list names it twice.
constexpr std::string_view kPhotoAlreadyOnRecord = "That photo is already on this grooming record.";

class GroomingDraftTest : public testing::VisitDesk {
 protected:
  // `update` is partial: a key that is absent leaves its field as it was.
  Json save(const std::string& visit, const Json& update) const {
    return call("saveGroomingDraft", Json::array({visit, update}));
  }
  std::string refused_save(const std::string& visit, const Json& update) const {
    return refusal("saveGroomingDraft", Json::array({visit, update}));
  }
  Json draft_of(const std::string& visit) const { return call("getGroomingDraft", Json::array({visit})); }

  // A completed groom of the shop's pet at a visit of its own.
  void completed_groom(const testing::GroomingRow& details) const {
    // Takes times and texts from `details`; its appointment and pet are overwritten, so setting
    // them there has no effect.
    auto connection = connect();
    testing::GroomingRow row = details;
    row.appointment_id = testing::insert_appointment_row(
        connection, {.client_id = client_row_, .pet_id = pet_row_, .status = "completed", .completed_at = 1});
    row.pet_id = pet_row_;
    testing::insert_grooming_record(connection, row);
  }
};

TEST_F(GroomingDraftTest, ADraftIsSavedPieceByPieceBeforeCheckIn) {
  const std::string visit = visit_in("scheduled");
  // Reading a visit without a draft gives null and does not create one.
  EXPECT_EQ(draft_of(visit), Json());
  EXPECT_EQ(count("SELECT count(*) FROM grooming_records"), 0);

  const Json first = save(visit, {{"haircutStyle", "Teddy"}, {"blade", "#7F"}, {"behavior", " \t "}});
  // "behavior" is missing because it is blank, although the row below holds it untrimmed. A
  // draft's answer also has no id, price or performedAt.
  EXPECT_EQ(keys_of(first), (std::vector<std::string>{"afterPhotoIds", "appointmentId", "beforePhotoIds", "blade",
                                                      "groomerId", "haircutStyle", "petId"}));
  EXPECT_EQ(first.at("appointmentId"), visit);
  EXPECT_EQ(first.at("groomerId"), groomer_);
  // The closing bar makes the trailing blanks of the behavior visible.
  EXPECT_EQ(text("SELECT groomed_at||'|'||created_at||'|'||behavior||'|' FROM grooming_records"),
            std::to_string(kBookNow) + "|" + std::to_string(kBookNow) + "| \t |");

  // One second later, updated_at can be told from groomed_at, which must stay at the first save.
  set_now_unix_ms_for_testing(kBookNow + 1'000);
  // Three cases in one save: an empty text clears the blade, null leaves the haircut alone, and
  // other text is stored with its outer spaces.
  const Json second = save(visit, {{"blade", ""}, {"haircutStyle", nullptr}, {"guard", " Comb 1/2 "}});
  EXPECT_FALSE(second.contains("blade"));
  EXPECT_EQ(second.at("haircutStyle"), "Teddy");
  EXPECT_EQ(second.at("guard"), " Comb 1/2 ");
  EXPECT_EQ(text("SELECT groomed_at||'|'||updated_at FROM grooming_records"),
            std::to_string(kBookNow) + "|" + std::to_string(kBookNow + 1'000));
  EXPECT_EQ(draft_of(visit), second);
  // Draft saves are not audited.
  EXPECT_EQ(count("SELECT count(*) FROM audit_log"), 0);
}

TEST_F(GroomingDraftTest, PhotoListsReplaceTheirRoleWholeOrNotAtAll) {
  const std::string visit = visit_in("in_progress");
  const std::string a = stored_photo();
  const std::string b = stored_photo();
  const std::string c = stored_photo();
  save(visit, {{"beforePhotoIds", Json::array({a})}, {"afterPhotoIds", Json::array({b, c})}});

  // The new order of the same two photos is kept, and the before list, not being named, stays.
  const Json swapped = save(visit, {{"afterPhotoIds", Json::array({c, b})}});
  EXPECT_EQ(swapped.at("afterPhotoIds"), Json::array({c, b}));
  EXPECT_EQ(swapped.at("beforePhotoIds"), Json::array({a}));

  // A before photo becomes an after photo only when the before list lets it go.
  EXPECT_EQ(refused_save(visit, {{"afterPhotoIds", Json::array({a})}}), kPhotoAlreadyOnRecord);
  // Emptying the before list in the same save frees photo a for the after list.
  const Json moved = save(visit, {{"beforePhotoIds", Json::array()}, {"afterPhotoIds", Json::array({a})}});
  EXPECT_EQ(moved.at("beforePhotoIds"), Json::array());
  EXPECT_EQ(moved.at("afterPhotoIds"), Json::array({a}));

  // A photo named twice fails the whole save, so the blade sent with it must not be stored either;
  // the last check of this test relies on that.
  EXPECT_EQ(refused_save(visit, {{"blade", "#10"}, {"beforePhotoIds", Json::array({b, b})}}), kPhotoAlreadyOnRecord);
  EXPECT_EQ(refused_save(visit, {{"beforePhotoIds", Json::array({testing::kUnknownId})}}),
            "That attachment no longer exists.");

  const std::string other = visit_in("in_progress");
  // Photo a belongs to the first visit's record by now, and a photo can be on one record only.
  EXPECT_EQ(refusal("saveGroomingDraft", Json::array({other, {{"blade", "#4"}, {"afterPhotoIds", Json::array({a})}}})),
            "That photo is already attached to another grooming record.");
  EXPECT_EQ(draft_of(other), Json());  // not even its record was kept
  // Still equal to the last accepted save: none of the refused ones left a trace, such as blade
  // "#10".
  EXPECT_EQ(draft_of(visit), moved);
}

TEST_F(GroomingDraftTest, ClosedVisitsAndCompletedRecordsAreNotDrafts) {
  // For these visits the status alone is enough to refuse; none of them has a grooming record.
  for (const std::string status : {"no_show", "completed", "cancelled"}) {
    SCOPED_TRACE(status);
    EXPECT_EQ(refused_save(visit_in(status), {{"blade", "#7"}}), "This appointment can no longer be edited.");
  }
  // An open status, so the refusals below come from the record's completion time and not from the
  // visit.
  const std::string visit = visit_in("in_progress");
  {
    auto connection = connect();
    testing::insert_grooming_record(connection, {.appointment_id = key_of("appointments", visit),
                                                 .pet_id = pet_row_,
                                                 .completed_at = testing::kVisitEndsAt,
                                                 .blade_information = "#5"});
  }
  EXPECT_EQ(refused_save(visit, {{"blade", "#7"}}), "That grooming draft no longer exists.");
  EXPECT_EQ(refusal("useLastGroom", Json::array({visit})), "That grooming draft no longer exists.");
  EXPECT_EQ(text("SELECT blade_information FROM grooming_records"), "#5");
  EXPECT_EQ(draft_of(visit), Json());
  // The missing argument is reported even though the completed record would refuse the save as
  // well.
  EXPECT_EQ(refusal("saveGroomingDraft", Json::array({visit})), "The grooming notes is required.");
}

TEST_F(GroomingDraftTest, UseLastGroomCopiesThePetsLastGroomOfAnotherVisit) {
  // Two earlier grooms at 1,000 and 3,000: the later one, "Lion", is to be copied.
  completed_groom({.groomed_at = 1'000, .completed_at = 2'000, .haircut_style = "Old"});
  completed_groom({.groomed_at = 3'000,
                   .completed_at = 4'000,
                   .haircut_style = "Lion",
                   .blade_information = "#10",
                   .products_summary = "  ",
                   .internal_notes = "Pays cash"});
  const std::string visit = visit_in("scheduled");
  const std::string photo = stored_photo();
  // Products and shampoo are filled in to show that copying clears them, the photo to show that it
  // stays.
  save(visit, {{"products", "Spray"}, {"shampoo", "Oatmeal"}, {"beforePhotoIds", Json::array({photo})}});
  execute("UPDATE appointments SET status='cancelled',cancelled_at=1 WHERE public_id=?1", visit);  // any status will do

  const Json draft = call("useLastGroom", Json::array({visit}));
  EXPECT_EQ(draft.at("haircutStyle"), "Lion");
  EXPECT_EQ(draft.at("blade"), "#10");
  EXPECT_EQ(draft.at("internalNotes"), "Pays cash");
  EXPECT_FALSE(draft.contains("products"));  // the last groom's blank products clear the draft's
  EXPECT_FALSE(draft.contains("shampoo"));
  // Joining with a NULL would give NULL, so "[]" proves both columns hold empty texts; the two
  // blanks of the last groom were not copied as they are.
  EXPECT_EQ(text("SELECT '['||products_summary||shampoo||']' FROM grooming_records WHERE appointment_id=?1",
                 std::to_string(key_of("appointments", visit))),
            "[]");
  // Only texts are taken over; the draft keeps its own photos.
  EXPECT_EQ(draft.at("beforePhotoIds"), Json::array({photo}));
}

TEST_F(GroomingDraftTest, WithoutAnEarlierGroomTheDraftCopiesThePetProfile) {
  // Some columns feed fields of another name: special_instructions becomes ownerRequest and
  // grooming_preferences becomes groomingNotes.
  execute(
      "UPDATE pets SET haircut_style='Puppy cut',blade_information='#4',guard_information='1/2',"
      "shampoo_preference='Oatmeal',coat_condition='Curly',special_instructions='Leave the tail',"
      "grooming_preferences='Quiet room',internal_notes='Late payer'");
  const std::string visit = visit_in("checked_in");
  // The profile has no products or behavior to offer, so those two survive, while "Shave" gives
  // way to the profile's "Puppy cut".
  save(visit, {{"products", "Spray"}, {"behavior", "Calm"}, {"haircutStyle", "Shave"}});
  // Keys are listed in sorted order, the order in which answers carry them.
  const Json expected = {{"afterPhotoIds", Json::array()},
                         {"appointmentId", visit},
                         {"beforePhotoIds", Json::array()},
                         {"behavior", "Calm"},
                         {"blade", "#4"},
                         {"coatCondition", "Curly"},
                         {"groomerId", groomer_},
                         {"groomingNotes", "Quiet room"},
                         {"guard", "1/2"},
                         {"haircutStyle", "Puppy cut"},
                         {"internalNotes", "Late payer"},
                         {"ownerRequest", "Leave the tail"},
                         {"petId", pet_},
                         {"products", "Spray"},
                         {"shampoo", "Oatmeal"}};
  EXPECT_EQ(call("useLastGroom", Json::array({visit})), expected);
}

}  // namespace
}  // namespace tolvane::repository
