/*
 * Exercises the phone list operations through the repository dispatcher against a real database.
 * Each test starts with one client and one listed number, changes the list through save or delete,
 * and then compares three views: the JSON answer, the copies of the primary and alternate number
 * on the client row, and the audit rows. Direct SQL is used where the operations cannot create the
 * needed state or do not show it. Some tests pin the clock, which is shared by the process and
 * released after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/client_database.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

// A client whose form holds (555) 010-0123, so its list starts with that entry.
class ClientPhonesTest : public ::testing::Test {
 protected:
  // Needs db_ to be built first, which holds because db_ is declared before client_.
  ClientPhonesTest() : client_(db_.create_client()["id"]) {}
  // Without this a pinned time would carry over into the next test.
  void TearDown() override { set_now_unix_ms_for_testing(std::nullopt); }

  Json save(Json input) {
    // `input` is a copy, so adding the client id leaves the caller's object alone.
    input["clientId"] = client_;
    return db_.ok("saveClientPhone", Json::array({input}));
  }
  std::string refusal(Json input) {
    input["clientId"] = client_;
    return db_.sentence("saveClientPhone", Json::array({input}));
  }
  Json list() { return db_.ok("listClientPhones", Json::array({client_})); }
  std::vector<std::string> listed_numbers() {
    std::vector<std::string> numbers;
    // Keeps the order of the answer, so comparing the result checks the sorting as well as the
    // numbers.
    for (const Json& phone : list()) numbers.push_back(phone.at("normalized").get<std::string>());
    return numbers;
  }
  // Relies on the list putting the primary entry first, whatever its sort order.
  std::string primary_id() { return list()[0].at("id"); }

  // The audit rows of the phone list, oldest first: action and after_json.
  std::vector<std::pair<std::string, std::string>> phone_audit_rows() {
    auto connection = db_.connect();
    auto select = connection.prepare(
        "SELECT action, after_json, summary FROM audit_log WHERE entity_type = 'client_phone' ORDER BY id");
    std::vector<std::pair<std::string, std::string>> rows;
    while (select.step()) rows.emplace_back(select.column_text(0), select.column_text(1));
    return rows;
  }

  testing::ClientDatabase db_;
  std::string client_;
};

TEST_F(ClientPhonesTest, SavingANewNumberAddsItAndAuditsTheAnswer) {
  set_now_unix_ms_for_testing(1'709'649'000'000);
  // The outer spaces are trimmed. The leading 1 stays in the shown number, is dropped from
  // `normalized`, and returns as +1 in `e164`.
  const Json saved = save({{"number", " 1 (555) 010-0456 "}, {"label", " Work "}, {"notes", "after 5"}});
  // Compares the whole text, so field order counts too. sortOrder is 1 because the number from the
  // form already has 0.
  EXPECT_EQ(
      saved.dump(),
      R"({"id":")" + saved["id"].get<std::string>() + R"(","clientId":")" + client_ +
          R"(","label":"Work","number":"1 (555) 010-0456","normalized":"5550100456","e164":"+15550100456",)"
          R"("isPrimary":false,"smsEnabled":true,"pickupNotifications":false,"optedOut":false,)"
          R"("notes":"after 5","sortOrder":1,"createdAt":"2024-03-05T14:30:00Z","updatedAt":"2024-03-05T14:30:00Z"})");

  // The same digits without the leading 1 are the same number.
  EXPECT_EQ(refusal({{"number", "555-010-0456"}}), "This client already has that phone number.");
  const auto audited = phone_audit_rows();
  // One row for one save: neither creating the client nor the refused duplicate adds a
  // client_phone row.
  ASSERT_EQ(audited.size(), 1U);
  EXPECT_EQ(audited[0].first, "client_phone.saved");
  EXPECT_EQ(audited[0].second, saved.dump());
}

TEST_F(ClientPhonesTest, NumbersThatCannotBeTextedAreRefusedBeforeAnythingIsWritten) {
  // Each é takes two bytes in UTF-8, so this label is 80 bytes but 40 characters; it passes only
  // if the limit counts characters.
  const std::string forty_accented = [] {
    std::string label;
    for (int i = 0; i < 40; ++i) label += "\xC3\xA9";
    return label;
  }();
  struct Case {
    Json input;
    const char* sentence;
  };
  // The German number has a country code but just 8 digits. The extension cases have enough digits
  // and are refused for the extension itself. The last one names an entry that does not exist.
  const Case cases[] = {
      {{{"number", "555-0101"}}, "Enter a phone number with at least 10 digits."},
      {{{"number", "+49 301234"}}, "Enter a phone number with at least 10 digits."},
      {{{"number", "555 010 0123 ext 45"}},
       "Enter the phone number without an extension; text messages cannot reach one."},
      {{{"number", "+1 555-010-0999 x2"}},
       "Enter the phone number without an extension; text messages cannot reach one."},
      {{{"number", "555 010 0999"}, {"label", std::string(41, 'L')}}, "A phone label must be 40 characters or fewer."},
      {{{"number", "555 010 0999"}, {"id", "0123456789abcdef0123456789abcdef"}}, "That phone number no longer exists."},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(c.input), c.sentence) << c.input.dump();
  EXPECT_EQ(listed_numbers(), std::vector<std::string>{"5550100123"});
  EXPECT_TRUE(phone_audit_rows().empty());

  // Uses the number from the refused cases again; had one of them been stored, this would be
  // refused as a duplicate.
  EXPECT_EQ(save({{"number", "555 010 0999"}, {"label", forty_accented}})["label"], forty_accented);
}

TEST_F(ClientPhonesTest, TheClientKeepsExactlyOnePrimaryMirroredOnItsRow) {
  const Json second = save({{"number", "555 010 0222"}});
  save({{"number", "555 010 0333"}, {"isPrimary", true}});
  // The new primary leads although it was added last; the others follow by sort order, 0 and then
  // 1.
  EXPECT_EQ(listed_numbers(), (std::vector<std::string>{"5550100333", "5550100123", "5550100222"}));
  EXPECT_EQ(db_.count("SELECT count(*) FROM client_phones WHERE is_primary = 1"), 1);
  // The client row keeps the number as typed and its digits in a separate column.
  EXPECT_EQ(db_.client_column(client_, "primary_phone"), "555 010 0333");
  EXPECT_EQ(db_.client_column(client_, "normalized_primary_phone"), "5550100333");
  // The alternate is the first listed entry that is not primary.
  EXPECT_EQ(db_.client_column(client_, "alternate_phone"), "(555) 010-0123");

  // Clearing the only primary moves it to the entry with the lowest sort order.
  save({{"id", primary_id()}, {"number", "555 010 0333"}, {"isPrimary", false}});
  // The former primary falls back to its own place: sort orders 0, 1, 2.
  EXPECT_EQ(listed_numbers(), (std::vector<std::string>{"5550100123", "5550100222", "5550100333"}));
  EXPECT_EQ(db_.client_column(client_, "primary_phone"), "(555) 010-0123");
  EXPECT_EQ(db_.client_column(client_, "alternate_phone"), "555 010 0222");
  EXPECT_EQ(second["sortOrder"], 1);
}

TEST_F(ClientPhonesTest, TheFirstEntryOfAClientBecomesPrimary) {
  // A seven-digit number on the form leaves the list empty.
  const std::string local = db_.create_client({{"firstName", "Grace"}, {"primaryPhone", "555-0101"}})["id"];
  EXPECT_TRUE(db_.ok("listClientPhones", Json::array({local})).empty());
  const Json first =
      db_.ok("saveClientPhone", Json::array({{{"clientId", local}, {"number", "5550100888"}, {"isPrimary", false}}}));
  // The request says false, but a list with entries must have a primary, so the first entry
  // becomes one anyway.
  EXPECT_EQ(first["isPrimary"], true);
  EXPECT_EQ(first["label"], "Mobile");
  EXPECT_EQ(first["sortOrder"], 0);
  // The new entry also replaces the seven-digit number that the form had left on the client row.
  EXPECT_EQ(db_.client_column(local, "primary_phone"), "5550100888");
}

TEST_F(ClientPhonesTest, AChangeKeepsWhatItDoesNotSend) {
  const std::string id = save({{"number", "555 010 0222"}, {"label", "Work"}, {"notes", "desk"}})["id"];

  // Saving the entry's own number in another notation is no duplicate, and fields left out keep
  // their values.
  const Json unlabelled = save({{"id", id}, {"number", "(555) 010-0222"}});
  EXPECT_EQ(unlabelled["label"], "Work");
  EXPECT_EQ(unlabelled["notes"], "desk");
  EXPECT_EQ(unlabelled["number"], "(555) 010-0222");

  // An explicit null counts as not sent.
  const Json nulls = save({{"id", id}, {"number", "555 010 0222"}, {"label", nullptr}, {"notes", nullptr}});
  EXPECT_EQ(nulls["label"], "Work");
  EXPECT_EQ(nulls["notes"], "desk");

  // Blank text does count as sent: the label returns to its default, and the notes disappear from
  // the answer.
  const Json reset = save({{"id", id}, {"number", "555 010 0222"}, {"label", "  "}, {"notes", ""}});
  EXPECT_EQ(reset["label"], "Mobile");
  EXPECT_FALSE(reset.contains("notes"));

  // Moving an entry onto a number the client already has is refused.
  EXPECT_EQ(refusal({{"id", id}, {"number", "555-010-0123"}}), "This client already has that phone number.");
}

TEST_F(ClientPhonesTest, OptingOutStopsPickupNoticesAndKeepsItsTime) {
  const std::string id = primary_id();
  // The number from the form starts with notices on, unlike one added later through
  // saveClientPhone.
  EXPECT_EQ(list()[0]["pickupNotifications"], true);

  set_now_unix_ms_for_testing(1'000'000);
  const Json opted_out = save({{"id", id}, {"number", "(555) 010-0123"}, {"optedOut", true}});
  EXPECT_EQ(opted_out["pickupNotifications"], false);
  // 1000000 ms is 1000 seconds, or 16 minutes 40 seconds after the epoch.
  EXPECT_EQ(opted_out["optedOutAt"], "1970-01-01T00:16:40Z");

  // The clock moves on so that a rewritten opt-out time would show, as 00:33:20.
  set_now_unix_ms_for_testing(2'000'000);
  const Json still = save({{"id", id}, {"number", "(555) 010-0123"}, {"pickupNotifications", true}});
  EXPECT_EQ(still["optedOutAt"], "1970-01-01T00:16:40Z");
  EXPECT_EQ(still["pickupNotifications"], false);  // a number that may not be texted gets no notices

  const Json lifted = save({{"id", id}, {"number", "(555) 010-0123"}, {"optedOut", false}});
  EXPECT_FALSE(lifted.contains("optedOutAt"));
  // Lifting the opt-out does not bring the notices back; they have to be asked for again.
  EXPECT_EQ(lifted["pickupNotifications"], false);
  const Json no_sms =
      save({{"id", id}, {"number", "(555) 010-0123"}, {"smsEnabled", false}, {"pickupNotifications", true}});
  // The opt-out is already lifted here, so it is smsEnabled being false that keeps the notices
  // off.
  EXPECT_EQ(no_sms["pickupNotifications"], false);
}

TEST_F(ClientPhonesTest, AnEntryOfAnotherClientCannotBeChanged) {
  const std::string other = db_.create_client({{"firstName", "Grace"}, {"primaryPhone", "555 010 0999"}})["id"];
  const std::string others_entry = db_.ok("listClientPhones", Json::array({other}))[0]["id"];
  // refusal sends this fixture's client id together with the other client's entry id.
  EXPECT_EQ(refusal({{"id", others_entry}, {"number", "555 010 0999"}}),
            "That phone number belongs to a different client.");
}

TEST_F(ClientPhonesTest, DeletingPromotesTheNextPrimaryAndNeverTheLastEntry) {
  const std::string second = save({{"number", "555 010 0222"}})["id"];
  save({{"number", "555 010 0333"}});
  // A message that refers to the primary entry, so deleting that entry has a reference to deal
  // with.
  db_.execute(
      "INSERT INTO messages (client_id, client_phone_id, message_type, channel, recipient, body) "
      "SELECT c.id, p.id, 'custom', 'sms', '+15550100123', 'Hello' FROM clients c JOIN client_phones p "
      "ON p.client_id = c.id AND p.is_primary = 1 WHERE c.public_id = ?1",
      client_);

  EXPECT_TRUE(db_.ok("deleteClientPhone", Json::array({primary_id()})).is_null());
  // The remaining entry with the lowest sort order, 1, takes over as primary.
  EXPECT_EQ(listed_numbers(), (std::vector<std::string>{"5550100222", "5550100333"}));
  EXPECT_EQ(db_.client_column(client_, "primary_phone"), "555 010 0222");
  // The message outlives the number and just loses its link to it.
  EXPECT_EQ(db_.count("SELECT count(*) FROM messages WHERE client_phone_id IS NULL"), 1);

  db_.ok("deleteClientPhone", Json::array({list()[1]["id"]}));  // not the primary
  EXPECT_EQ(listed_numbers(), std::vector<std::string>{"5550100222"});
  // With a single entry left there is no alternate, and the old copy must be cleared.
  EXPECT_EQ(db_.client_column(client_, "alternate_phone"), "");

  EXPECT_EQ(db_.sentence("deleteClientPhone", Json::array({second})),
            "A client needs at least one phone number. Edit this one instead.");
  EXPECT_EQ(listed_numbers(), std::vector<std::string>{"5550100222"});

  const auto audited = phone_audit_rows();
  // Two saves and two removals; the refused deletion leaves no row. Index 2 is therefore the first
  // removal.
  ASSERT_EQ(audited.size(), 4U);
  EXPECT_EQ(audited[2].first, "client_phone.removed");
  EXPECT_EQ(db_.count("SELECT count(*) FROM audit_log WHERE summary = 'Client phone number removed'"), 2);
}

TEST_F(ClientPhonesTest, AnOldEntryWithAnExtensionOffersNoTextingForm) {
  // Inserted directly because saveClientPhone refuses extensions. The extension's digits are part
  // of the normalized number, which makes it 12 digits long.
  db_.execute(
      "INSERT INTO client_phones (client_id, label, phone, normalized_phone, sort_order) "
      "SELECT id, 'Office', '555 010 0444 ext 12', '555010044412', 5 FROM clients WHERE public_id = ?1",
      client_);
  const Json phones = list();
  ASSERT_EQ(phones.size(), 2U);
  EXPECT_EQ(phones[1]["number"], "555 010 0444 ext 12");
  // The entry is still listed as typed; an empty e164 marks that it has no form for texting.
  EXPECT_EQ(phones[1]["e164"], "");
  EXPECT_EQ(phones[0]["e164"], "+15550100123");
}

TEST_F(ClientPhonesTest, MissingArgumentsNameTheirLabels) {
  EXPECT_EQ(db_.sentence("saveClientPhone", Json::array()), "The phone number is required.");
  // A null argument is treated like a missing one.
  EXPECT_EQ(db_.sentence("deleteClientPhone", Json::array({nullptr})), "The phone number id is required.");
  EXPECT_EQ(db_.sentence("listClientPhones", Json::array()), "The client id is required.");
  EXPECT_EQ(db_.sentence("listClientPhones", Json::array({"0123456789abcdef0123456789abcdef"})),
            "That client no longer exists.");
  // The input may also arrive as an array of field values in order. This one has 2 of the 9, so
  // decoding fails before any check of the phone number, and the technical text is compared
  // instead of the user sentence.
  auto short_array = db_.dispatch("saveClientPhone", Json::array({Json::array({nullptr, client_})}));
  ASSERT_FALSE(short_array);
  EXPECT_EQ(repository_error_display(short_array.error()),
            "could not decode request: invalid length 2, expected struct ClientPhoneInput with 9 elements");
  auto neither = db_.dispatch("saveClientPhone", Json::array({Json::object()}));
  ASSERT_FALSE(neither);
  EXPECT_EQ(repository_error_display(neither.error()), "could not decode request: missing field `clientId`");
}

}  // namespace
}  // namespace tolvane::repository
