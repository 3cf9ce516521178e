/*
 * Saves message templates through saveMessageTemplate and reads them back through
 * listMessageTemplates. A message type and a channel together pick the template: the first save
 * for a pair creates its default, and later saves change that same row. The tests therefore depend
 * on the order of their saves, and rows beyond a pair's default are inserted with SQL.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/client_database.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

class MessageTemplatesTest : public ::testing::Test {
 protected:
  // Lets go of a time fixed by a test, so that the next one starts with the real clock.
  void TearDown() override { set_now_unix_ms_for_testing(std::nullopt); }

  Json save(const Json& update) { return db_.ok("saveMessageTemplate", Json::array({update})); }
  std::string refusal(const Json& update) { return db_.sentence("saveMessageTemplate", Json::array({update})); }
  Json list() { return db_.ok("listMessageTemplates", Json::array()); }

  testing::ClientDatabase db_;
};

TEST_F(MessageTemplatesTest, TheFirstSaveOfAPairCreatesItsActiveDefaultAndLaterSavesChangeOnlyWhatTheySend) {
  const Json reminder = {{"messageType", "appointment_reminder"}, {"channel", "sms"}};
  Json first = reminder;
  // Sent on the first save to show that it has no effect there: the template created below is
  // active all the same. Without a body the save is refused, as a new template has none to fall
  // back on.
  first["isActive"] = false;
  EXPECT_EQ(refusal(first), "Message body cannot be empty.");

  set_now_unix_ms_for_testing(1'709'649'000'000);
  first["bodyTemplate"] = "  Hi {clientName}, see you {date}.  ";
  const Json created = save(first);
  // Only the type, channel, switch and body were sent; the name, the empty subject and both flags
  // are filled in, and the body is trimmed but keeps its {placeholders}.
  EXPECT_EQ(created.dump(), R"({"id":")" + created["id"].get<std::string>() +
                                R"(","messageType":"appointment_reminder","channel":"sms","name":"Custom template",)"
                                R"("subjectTemplate":"","bodyTemplate":"Hi {clientName}, see you {date}.",)"
                                R"("isDefault":true,"isActive":true,"updatedAt":"2024-03-05T14:30:00Z"})");

  // 60,000 ms later, so updatedAt must move from 14:30 to 14:31 with the rename.
  set_now_unix_ms_for_testing(1'709'649'060'000);
  Json rename = reminder;
  rename["name"] = " Reminder ";
  const Json renamed = save(rename);
  EXPECT_EQ(renamed["id"], created["id"]);
  EXPECT_EQ(renamed["name"], "Reminder");
  EXPECT_EQ(renamed["bodyTemplate"], "Hi {clientName}, see you {date}.");
  EXPECT_EQ(renamed["updatedAt"], "2024-03-05T14:31:00Z");

  // Switched off, the template stays the pair's default: the next save changes it rather than adding one.
  Json switch_off = reminder;
  switch_off["isActive"] = false;
  EXPECT_EQ(save(switch_off)["isActive"], false);
  Json new_body = reminder;
  new_body["bodyTemplate"] = "Reminder: {date}";
  const Json changed = save(new_body);
  EXPECT_EQ(changed["id"], created["id"]);
  // The switch was not sent with the new body, so it stays off.
  EXPECT_EQ(changed["isActive"], false);
  // Four successful saves for one pair have left a single row.
  EXPECT_EQ(list().size(), 1u);
}

TEST_F(MessageTemplatesTest, TypesAndChannelsAreMatchedExactly) {
  EXPECT_EQ(refusal({{"messageType", "appointment_reminder"}, {"channel", "SMS"}, {"bodyTemplate", "Hi"}}),
            "Choose a valid message channel.");
  EXPECT_EQ(refusal({{"messageType", "Custom"}, {"channel", "sms"}, {"bodyTemplate", "Hi"}}),
            "Choose a valid message type.");
  EXPECT_EQ(db_.sentence("saveMessageTemplate", Json::array()), "The template is required.");
  EXPECT_EQ(db_.count("SELECT count(*) FROM message_templates"), 0);
}

TEST_F(MessageTemplatesTest, TheListGoesByTypeThenChannelWithTheDefaultFirstThenNamesWithoutRegardToCase) {
  // Saved in an order unlike the expected one, so a list in order of creation would fail.
  save({{"messageType", "ready_for_pickup"}, {"channel", "sms"}, {"name", "Pickup"}, {"bodyTemplate", "Ready"}});
  save({{"messageType", "cancellation"}, {"channel", "sms"}, {"name", "zz Default"}, {"bodyTemplate", "Off"}});
  save({{"messageType", "cancellation"}, {"channel", "email"}, {"name", "Mail"}, {"bodyTemplate", "Off"}});
  auto connection = db_.connect();
  // Inserted directly, because another save for this pair would change "zz Default" instead of
  // adding a row. "beta" goes in before "Alpha" so that the names have to be sorted.
  for (const char* name : {"beta", "Alpha"})
    connection
        .prepare(
            "INSERT INTO message_templates(message_type,channel,name,body_template) "
            "VALUES('cancellation','sms',?1,'x')")
        .bind_all(std::string_view(name))
        .run();

  std::vector<std::string> names;
  for (const Json& entry : list()) names.push_back(entry["name"]);
  // "cancellation" comes before "ready_for_pickup", and within it email before sms. "zz Default"
  // leads the sms group as its default, although its name sorts last.
  EXPECT_EQ(names, (std::vector<std::string>{"Mail", "zz Default", "Alpha", "beta", "Pickup"}));
}

}  // namespace
}  // namespace tolvane::repository
