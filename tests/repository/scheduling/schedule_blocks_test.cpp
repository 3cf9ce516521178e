#include "repository/scheduling/schedule_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/appointment_book.h"
#include "support/json_keys.h"

namespace tolvane::repository {
namespace {

using tolvane::testing::keys_of;

using testing::kUnknownId;

class ScheduleBlocksTest : public testing::AppointmentBook {
 protected:
  Json block_input(const Json& changes) const {
    return changed({{"staffId", groomer_},
                    {"blockType", "break"},
                    {"title", "Lunch"},
                    {"startsAt", at("12:00")},
                    {"endsAt", at("13:00")}},
                   changes);
  }
  Json create(const Json& changes = Json::object()) {
    return call("createScheduleBlock", Json::array({block_input(changes)}));
  }
  std::string create_refused(const Json& changes) {
    return refusal("createScheduleBlock", Json::array({block_input(changes)}));
  }
  std::vector<std::string> titles(const Json& arguments) {
    std::vector<std::string> listed;
    for (const Json& block : call("listScheduleBlocks", arguments))
      listed.push_back(block.at("title").get<std::string>());
    return listed;
  }
};

TEST_F(ScheduleBlocksTest, ABlockIsStoredTrimmedAndAudited) {
  const Json block = create({{"title", "  Lunch  "}, {"notes", " Back at one "}});
  const std::string id = block.at("id").get<std::string>();
  EXPECT_EQ(block, Json({{"blockType", "break"},
                         {"createdAt", testing::kBookNowText},
                         {"endsAt", "2025-03-03T13:00:00Z"},
                         {"id", id},
                         {"notes", "Back at one"},
                         {"staffId", groomer_},
                         {"startsAt", "2025-03-03T12:00:00Z"},
                         {"title", "Lunch"}}));
  EXPECT_EQ(text("SELECT timezone||'|'||updated_at FROM schedule_blocks WHERE public_id=?1", id),
            "UTC|" + std::to_string(testing::kBookNow));
  EXPECT_EQ(text("SELECT action||'|'||summary||'|'||entity_type FROM audit_log WHERE entity_public_id=?1", id),
            "block.created|Schedule block created|schedule_block");
  EXPECT_EQ(
      keys_of(Json::parse(text("SELECT after_json FROM audit_log WHERE entity_public_id=?1", id))),
      (std::vector<std::string>{"id", "staffId", "blockType", "title", "startsAt", "endsAt", "notes", "createdAt"}));

  const Json closure = create({{"staffId", nullptr}, {"blockType", "shop_closure"}, {"notes", "   "}});
  EXPECT_FALSE(closure.contains("staffId"));
  EXPECT_FALSE(closure.contains("notes"));
  EXPECT_FALSE(create({{"staffId", nullptr}}).contains("staffId"));  // a shop-wide break
  const std::string retired = add_staff({.display_name = "Old", .status = "inactive", .roles = {}});
  EXPECT_EQ(create({{"staffId", retired}, {"endsAt", "2025-03-03T12:00:00.001Z"}}).at("staffId"), retired);
}

TEST_F(ScheduleBlocksTest, BlocksAreCheckedInOrder) {
  const struct {
    Json changes;
    std::string sentence;
  } cases[] = {
      {{{"blockType", "Break"}, {"title", " "}}, "Choose a valid block type."},
      {{{"blockType", " break"}}, "Choose a valid block type."},
      {{{"title", " \t"}, {"startsAt", "noon"}}, "Block title is required."},
      {{{"startsAt", "noon"}}, "Enter a valid date and time."},
      {{{"startsAt", "1969-12-31T12:00:00Z"}, {"staffId", kUnknownId}}, "Enter a valid date and time."},
      {{{"endsAt", at("12:00")}}, "Block end time must be after its start time."},
      {{{"endsAt", at("11:00")}}, "Block end time must be after its start time."},
      {{{"staffId", kUnknownId}, {"blockType", "shop_closure"}}, "That staff no longer exists."},
      {{{"blockType", "shop_closure"}}, "Shop closures apply to the whole shop, not one staff member."},
  };
  for (const auto& [changes, sentence] : cases) EXPECT_EQ(create_refused(changes), sentence) << changes.dump();
  EXPECT_EQ(count("SELECT count(*) FROM schedule_blocks"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM audit_log"), 0);
  EXPECT_EQ(refusal("createScheduleBlock", Json::array()), "The block is required.");
}

TEST_F(ScheduleBlocksTest, ADeletedBlockIsGoneAndAudited) {
  const std::string id = create().at("id").get<std::string>();
  EXPECT_TRUE(call("deleteScheduleBlock", Json::array({id})).is_null());
  EXPECT_EQ(count("SELECT count(*) FROM schedule_blocks"), 0);
  EXPECT_EQ(text("SELECT action||'|'||summary||'|'||entity_public_id||'|'||coalesce(after_json,'none') FROM "
                 "audit_log ORDER BY id DESC LIMIT 1"),
            "block.deleted|Schedule block removed|" + id + "|none");
  EXPECT_EQ(refusal("deleteScheduleBlock", Json::array({id})), "That schedule block no longer exists.");
}

// The shop-wide blocks, the staff filter and the demo's agreement are in the
// shared cases (blockListing); these are the edges of the range.
TEST_F(ScheduleBlocksTest, EveryBlockThatOverlapsTheRangeIsListedByStart) {
  create({{"title", "Vacation"},
          {"blockType", "vacation"},
          {"startsAt", at("00:00", "2025-03-01")},
          {"endsAt", at("00:00", "2025-03-05")}});
  create({{"title", "Early"}, {"startsAt", at("07:00")}, {"endsAt", at("09:30")}});
  create({{"title", "Before"}, {"startsAt", at("07:00")}, {"endsAt", at("09:00")}});
  create({{"title", "Late"}, {"startsAt", at("17:00")}, {"endsAt", at("20:00")}});
  create({{"title", "After"}, {"startsAt", at("18:00")}, {"endsAt", at("19:00")}});

  using Titles = std::vector<std::string>;
  EXPECT_EQ(titles(Json::array({at("09:00"), at("18:00"), groomer_})), (Titles{"Vacation", "Early", "Late"}));
  EXPECT_EQ(titles(Json::array({at("18:00"), at("09:00")})), Titles{});  // reversed: Vacation covers it, yet nothing
  EXPECT_EQ(titles(Json::array({at("12:00"), at("12:00")})), Titles{});
  EXPECT_EQ(refusal("listScheduleBlocks", Json::array({at("08:00"), at("18:00"), kUnknownId})),
            "That staff no longer exists.");
  EXPECT_EQ(refusal("listScheduleBlocks", Json::array({at("08:00")})), "The range end is required.");

  execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<501) "
      "INSERT INTO schedule_blocks (block_type,title,starts_at,ends_at,timezone) "
      "SELECT 'blocked','Filler',1750000000000+i,1750000000000+i+1,'UTC' FROM n");
  const Json many = call("listScheduleBlocks", Json::array({"2025-06-01T00:00:00Z", "2025-07-01T00:00:00Z"}));
  EXPECT_EQ(many.size(), 500u);
  EXPECT_EQ(many.back().at("startsAt"), "2025-06-15T15:06:40.5Z");
}

// A range is found through the time indexes, never by reading every block.
TEST_F(ScheduleBlocksTest, TheListingSearchesTheTimeIndexes) {
  auto connection = connect();
  for (const bool of_one_staff_member : {true, false}) {
    auto plan = connection.prepare("EXPLAIN QUERY PLAN " + overlapping_schedule_blocks_sql(of_one_staff_member));
    std::vector<std::string> block_steps;
    while (plan.step()) {
      const std::string step = plan.column_text(3);
      if (step.find("schedule_blocks") != std::string::npos) block_steps.push_back(step);
    }
    SCOPED_TRACE(of_one_staff_member ? "one member" : "everyone");
    EXPECT_EQ(block_steps.size(), of_one_staff_member ? 2u : 4u);
    for (const std::string& step : block_steps)
      EXPECT_TRUE(step.starts_with("SEARCH schedule_blocks USING ") &&
                  step.find("INDEX idx_schedule_blocks_") != std::string::npos)
          << step;
  }
}

}  // namespace
}  // namespace tolvane::repository
