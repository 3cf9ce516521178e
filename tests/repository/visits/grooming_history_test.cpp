/*
 * Checks what can be read of a pet's past grooms: listGroomingRecords page by page and
 * getLastGroomingRecord for the newest one. Both see completed records only and share one order,
 * by groom time and then by the later record, so the last groom is also the first item of the
 * first page.
 */
#include "repository/visits/grooming_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/visit_desk.h"
#include "repository/fixtures/visit_rows.h"

namespace tolvane::repository {
namespace {

class GroomingHistoryTest : public testing::VisitDesk {
 protected:
  // A groom of the shop's pet at a visit of its own, completed unless a draft.
  void groom(std::int64_t groomed_at, bool completed, std::string_view haircut) const {
    // Each groom gets a new appointment; a completed one is completed at its groom time, a draft
    // has no completion time.
    auto connection = connect();
    testing::insert_grooming_record(connection, {.appointment_id = testing::insert_appointment_row(
                                                     connection, {.client_id = client_row_, .pet_id = pet_row_}),
                                                 .pet_id = pet_row_,
                                                 .groomed_at = groomed_at,
                                                 .completed_at = completed ? std::optional(groomed_at) : std::nullopt,
                                                 .haircut_style = std::string(haircut)});
  }
  std::vector<std::string> haircuts(const Json& page) const {
    std::vector<std::string> styles;
    for (const Json& record : page.at("items")) styles.push_back(record.at("haircutStyle"));
    return styles;
  }
};

TEST_F(GroomingHistoryTest, APetsCompletedGroomsArePagedNewestFirstAndDraftsAreLeftOut) {
  // A pet without grooms gives null, not a refusal.
  EXPECT_EQ(call("getLastGroomingRecord", Json::array({pet_})), Json());
  groom(1'000, true, "First");
  groom(3'000, false, "Draft");
  groom(2'000, true, "Second");
  groom(2'000, true, "Second again");

  const Json everything = call("listGroomingRecords", Json::array({pet_}));
  // "Second" and "Second again" share the time 2,000, and the one inserted later comes first. The
  // draft at 3,000 would lead if it counted.
  EXPECT_EQ(haircuts(everything), (std::vector<std::string>{"Second again", "Second", "First"}));
  EXPECT_EQ(everything.at("total"), 3);
  // Three records at two a page make two pages, with one record left for the second.
  const Json second_page = call("listGroomingRecords", Json::array({pet_, {{"page", 2}, {"pageSize", 2}}}));
  EXPECT_EQ(haircuts(second_page), (std::vector<std::string>{"First"}));
  EXPECT_EQ(second_page.at("totalPages"), 2);
  // A page past the end is empty, not an error.
  EXPECT_EQ(haircuts(call("listGroomingRecords", Json::array({pet_, {{"page", 9}}}))), std::vector<std::string>{});

  EXPECT_EQ(call("getLastGroomingRecord", Json::array({pet_})).at("haircutStyle"), "Second again");
  EXPECT_EQ(refusal("listGroomingRecords", Json::array({testing::kUnknownId})), "That pet no longer exists.");
  EXPECT_EQ(refusal("getLastGroomingRecord", Json::array()), "The pet id is required.");
}

}  // namespace
}  // namespace tolvane::repository
