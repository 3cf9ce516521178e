/*
 * Records messages through recordMessage and reads them back through listMessages, checking the
 * JSON answers, the refusal sentences and the stored rows. The fixture gives each test a database
 * with one client, and message() builds a valid input that a test changes key by key. Tests that
 * depend on time fix the clock first, because the timestamps, the generated provider message id
 * and the order of the history come from it. TearDown gives the clock back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/client_database.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

// A client with the phone list entry "Mobile" (555) 010-0123.
class MessageLogTest : public ::testing::Test {
 protected:
  MessageLogTest() : client_(db_.create_client()["id"]) {}
  // The fixed time is set outside the fixture object, so without this it would carry over into the
  // next test.
  void TearDown() override { set_now_unix_ms_for_testing(std::nullopt); }

  // The recipient and body have spaces around them on purpose, so every test that uses the
  // defaults also sends untrimmed text. A key in `changes` replaces the default of the same name,
  // and other keys are added.
  Json message(const Json& changes = Json::object()) {
    Json input = {{"clientId", client_},
                  {"messageType", "custom"},
                  {"channel", "test"},
                  {"recipient", " (555) 010-0123 "},
                  {"body", " Rex is ready. "}};
    input.update(changes);
    return input;
  }
  Json record(const Json& changes = Json::object()) { return db_.ok("recordMessage", Json::array({message(changes)})); }
  std::string refusal(const Json& changes) { return db_.sentence("recordMessage", Json::array({message(changes)})); }
  Json list(const Json& options) { return db_.ok("listMessages", Json::array({options})); }
  std::vector<std::string> listed_bodies(const Json& options) {
    std::vector<std::string> bodies;
    // The page is kept in a variable because the loop runs over a part of it; looping over
    // list(options)["items"] directly could leave the items without their owner.
    const Json page = list(options);
    for (const Json& item : page["items"]) bodies.push_back(item["body"]);
    return bodies;
  }

  // Must stay above client_: members are initialised in the order they are declared, and client_
  // is filled by a call on db_.
  testing::ClientDatabase db_;
  std::string client_;
};

TEST_F(MessageLogTest, ARecordedMessageIsStoredTrimmedWithItsAuditRow) {
  // 1,709,649,000,000 ms is 2024-03-05T14:30:00Z, which returns below as sentAt and createdAt and,
  // as the plain number, in the provider message id.
  set_now_unix_ms_for_testing(1'709'649'000'000);
  const Json phone = db_.ok("listClientPhones", Json::array({client_}))[0];
  const Json logged = record({{"recipientLabel", " Mobile "}, {"clientPhoneId", phone["id"]}, {"subject", " Hi "}});
  // The whole JSON text is compared, so the order of the keys counts and an extra key would fail.
  // The ids are taken from the answers because they are not known beforehand.
  const std::string expected =
      R"({"id":")" + logged["id"].get<std::string>() + R"(","clientId":")" + client_ +
      R"(","messageType":"custom","channel":"test","provider":"test","recipient":"(555) 010-0123",)"
      R"("recipientLabel":"Mobile","clientPhoneId":")" +
      phone["id"].get<std::string>() +
      R"(","subject":"Hi","body":"Rex is ready.","status":"sent","sentAt":"2024-03-05T14:30:00Z",)"
      R"("providerMessageId":"test-1709649000000","createdAt":"2024-03-05T14:30:00Z"})";
  EXPECT_EQ(logged.dump(), expected);

  auto connection = db_.connect();
  auto audit = connection.prepare(
      "SELECT action,entity_type,entity_public_id,summary,after_json FROM audit_log WHERE entity_type='message'");
  ASSERT_TRUE(audit.step());
  EXPECT_EQ(audit.column_text(0), "message.recorded");
  EXPECT_EQ(audit.column_text(1), "message");
  EXPECT_EQ(audit.column_text(2), logged["id"]);
  EXPECT_EQ(audit.column_text(3), "Message recorded");
  // The audit row keeps the same JSON text that the caller got, character for character.
  EXPECT_EQ(audit.column_text(4), expected);
}

TEST_F(MessageLogTest, StatusesAreStoredAsSentAndUnknownWordsAreRefused) {
  set_now_unix_ms_for_testing(1'709'649'000'000);
  // Without a failure text of its own, a failed message gets a general sentence. It was not sent,
  // so it has neither a sent time nor a generated provider id.
  const Json failed = record({{"status", "failed"}});
  EXPECT_EQ(failed["failureMessage"], "The message could not be delivered.");
  EXPECT_FALSE(failed.contains("sentAt"));
  EXPECT_FALSE(failed.contains("providerMessageId"));

  // A provider of spaces counts as none and becomes "test", while a blank label is left out of the
  // answer altogether.
  const Json draft = record({{"status", "draft"}, {"provider", "  "}, {"recipientLabel", "  "}});
  EXPECT_EQ(draft["status"], "draft");
  EXPECT_EQ(draft["provider"], "test");
  EXPECT_FALSE(draft.contains("recipientLabel"));
  EXPECT_FALSE(draft.contains("failureMessage"));

  const Json given =
      record({{"status", "failed"}, {"failureMessage", " Number blocked "}, {"providerMessageId", "x1"}});
  EXPECT_EQ(given["failureMessage"], "Number blocked");
  // An id that the caller supplies is kept even for a failed message; only the generated one is
  // held back.
  EXPECT_EQ(given["providerMessageId"], "x1");

  // "sending" belongs to a text on its way out; letter case counts.
  for (const char* status : {"Sent", "sending", "delivered", ""})
    EXPECT_EQ(refusal({{"status", status}}), "Choose a valid message status.") << status;
  // The failed, draft and given messages are the three; the four refused words added nothing.
  EXPECT_EQ(db_.count("SELECT count(*) FROM messages"), 3);
}

TEST_F(MessageLogTest, RequiredTextsComeFirstThenTheWordsThenTheIds) {
  // Each input is wrong in more than one way where order matters, and the sentence shows which
  // check came first: body, then recipient, then the channel.
  EXPECT_EQ(refusal({{"body", " "}, {"recipient", ""}, {"channel", "fax"}}), "Message body is required.");
  EXPECT_EQ(refusal({{"recipient", " "}, {"channel", "fax"}}), "Recipient is required.");
  EXPECT_EQ(refusal({{"messageType", "Custom"}}), "Choose a valid message type.");
  EXPECT_EQ(refusal({{"channel", "SMS"}}), "Choose a valid message channel.");
  // The id has the form of a real one but belongs to no pet, so it is the lookup that refuses it.
  EXPECT_EQ(refusal({{"petId", "0123456789abcdef0123456789abcdef"}}), "That pet no longer exists.");
  EXPECT_EQ(db_.sentence("recordMessage", Json::array()), "The message is required.");
  EXPECT_EQ(db_.count("SELECT count(*) FROM messages"), 0);
}

TEST_F(MessageLogTest, TheHistoryIsNewestFirstFilteredAndPaged) {
  // The first two messages share the time 1,000, so time alone can't order them; the one recorded
  // later has to come first. The same goes for "third" and "other client" at 2,000.
  set_now_unix_ms_for_testing(1'000);
  record({{"body", "first"}});
  record({{"body", "second, same millisecond"}, {"status", "failed"}});
  set_now_unix_ms_for_testing(2'000);
  record({{"body", "third"}, {"status", "draft"}});
  const std::string other = db_.create_client({{"firstName", "Bo"}, {"primaryPhone", "555-010-0999"}})["id"];
  db_.ok("recordMessage", Json::array({message({{"clientId", other}, {"body", "other client"}})}));

  EXPECT_EQ(listed_bodies(Json::object()),
            (std::vector<std::string>{"other client", "third", "second, same millisecond", "first"}));
  EXPECT_EQ(listed_bodies({{"clientId", client_}, {"statuses", {"sent", "failed"}}}),
            (std::vector<std::string>{"second, same millisecond", "first"}));
  // An empty list of statuses matches nothing, whereas leaving the key out, as in the first
  // listing, matches everything.
  EXPECT_EQ(list({{"statuses", Json::array()}})["total"], 0);

  // Four messages at three to a page make two pages, with one message left for the second.
  const Json second_page = list({{"page", 2}, {"pageSize", 3}});
  EXPECT_EQ(second_page["items"].size(), 1u);
  EXPECT_EQ(second_page["total"], 4);
  EXPECT_EQ(second_page["totalPages"], 2);
  // Page 0 is read as page 1 and a size of 500 is cut to 200. The answers are compared whole, so
  // the page numbers they report must be the corrected ones too.
  EXPECT_EQ(list({{"page", 0}, {"pageSize", 500}}).dump(), list({{"page", 1}, {"pageSize", 200}}).dump());
  EXPECT_EQ(list({{"pageSize", 500}})["pageSize"], 200);
  // An unknown appointment is refused rather than answered with an empty history.
  EXPECT_EQ(db_.sentence("listMessages", Json::array({{{"appointmentId", "0123456789abcdef0123456789abcdef"}}})),
            "That appointment no longer exists.");
}

TEST_F(MessageLogTest, AMessageOutlivesItsPhoneEntryWithoutItsLink) {
  const Json work =
      db_.ok("saveClientPhone", Json::array({{{"clientId", client_}, {"number", "555 010 0456"}, {"label", "Work"}}}));
  record({{"clientPhoneId", work["id"]}, {"recipient", work["number"]}, {"recipientLabel", "Work"}});
  db_.ok("deleteClientPhone", Json::array({work["id"]}));

  // The number and label are kept as text in the message itself, so they survive the deleted phone
  // entry; only the link to it goes.
  const Json logged = list(Json::object())["items"][0];
  EXPECT_FALSE(logged.contains("clientPhoneId"));
  EXPECT_EQ(logged["recipient"], "555 010 0456");
  EXPECT_EQ(logged["recipientLabel"], "Work");
}

}  // namespace
}  // namespace tolvane::repository
