/*
 * Runs the sendSms operation against a small shop database and checks both its answer and the rows
 * it leaves behind. Each test overlays its changes on the default request of TextingClient, then
 * goes through one of two calls: a send that must be answered, or a refusal compared by its exact
 * sentence. Row counts taken afterwards show that a refused text leaves no message row. Where a
 * request has more than one fault, the expected sentence also fixes the order of the checks.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "repository/fixtures/appointment_rows.h"
#include "repository/messaging/texting_client.h"

namespace tolvane::repository {
namespace {

// Microseconds since the Unix epoch, the same scale as the number in the test provider's message
// ids, so the two can be compared directly.
std::int64_t unix_microseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Twilio is switched off in a new shop: texts go to the test provider.
class SendSmsTest : public ::testing::Test {
 protected:
  // GoogleTest builds the fixture anew for each test, so message counts start at zero and phones
  // added by one test are not seen by another.
  testing::TextingClient ada_;
};

TEST_F(SendSmsTest, TheTestProviderAcceptsTheTextAndItIsLoggedAsSentWithItsAuditRow) {
  const std::int64_t before = unix_microseconds();
  // The padding is deliberate: the body is expected back without it, which shows that the trimmed
  // text is what gets stored.
  const Json result = ada_.send({{"body", "  Rex is ready for pickup.  "}});
  const std::int64_t after = unix_microseconds();

  EXPECT_EQ(result["delivered"], true);
  EXPECT_EQ(result["provider"], "Tolvane Test Provider");
  EXPECT_FALSE(result.contains("failureReason"));
  const Json& message = result["message"];
  EXPECT_EQ(message["status"], "sent");
  EXPECT_EQ(message["channel"], "sms");
  EXPECT_EQ(message["provider"], "Tolvane Test Provider");
  EXPECT_EQ(message["messageType"], "ready_for_pickup");
  EXPECT_EQ(message["recipient"], "(555) 010-0123");
  EXPECT_EQ(message["recipientLabel"], "Mobile");
  EXPECT_EQ(message["clientPhoneId"], ada_.mobile_);
  EXPECT_EQ(message["subject"], "");
  EXPECT_EQ(message["body"], "Rex is ready for pickup.");
  EXPECT_TRUE(message.contains("sentAt"));
  // The prefix "test-" is five characters, so substr(5) leaves the digits: "test-1700000000000000"
  // gives 1700000000000000. The ASSERT comes before std::stoll, which throws on text that does not
  // begin with a number. Both bounds are inclusive because the send may fall in the same
  // microsecond as either clock reading.
  const std::string id = message["providerMessageId"];
  ASSERT_TRUE(id.starts_with("test-")) << id;
  const std::int64_t microseconds = std::stoll(id.substr(5));
  EXPECT_GE(microseconds, before);
  EXPECT_LE(microseconds, after);

  EXPECT_EQ(ada_.messages(), 1);
  auto connection = ada_.db_.connect();
  // The first step must find a row and the last must find none, so exactly one audit row exists
  // for messages. Its after_json is compared as text, so key order and spacing count, and neither
  // the body nor the phone number may appear in it.
  auto audit = connection.prepare(
      "SELECT action,entity_public_id,summary,after_json FROM audit_log WHERE entity_type='message'");
  ASSERT_TRUE(audit.step());
  EXPECT_EQ(audit.column_text(0), "message.sent");
  EXPECT_EQ(audit.column_text(1), message["id"]);
  EXPECT_EQ(audit.column_text(2), "Text message");
  EXPECT_EQ(audit.column_text(3), R"({"provider":"Tolvane Test Provider","recipientLabel":"Mobile","status":"sent"})");
  EXPECT_FALSE(audit.step());
}

TEST_F(SendSmsTest, TheBodyAndTypeAreCheckedFirst) {
  // 1600 is the last length accepted; the refusal of 1601 below pins the other side of the limit.
  EXPECT_EQ(ada_.send({{"body", std::string(1600, 'a')}})["delivered"], true);
  // Characters, not bytes: 1600 "é" take 3200 bytes.
  std::string accented;
  for (int i = 0; i < 1600; ++i) accented += "é";
  EXPECT_EQ(ada_.send({{"body", accented}})["delivered"], true);

  EXPECT_EQ(ada_.refusal({{"body", std::string(1601, 'a')}}), "A text message must be 1600 characters or fewer.");
  // Two faults at once show the order: an empty body is reported before a bad type, and on the
  // next line a bad type before a missing phone. A body of nothing but whitespace counts as empty.
  EXPECT_EQ(ada_.refusal({{"body", " \n "}, {"messageType", "Custom"}}), "Write a message before sending.");
  EXPECT_EQ(ada_.refusal({{"messageType", "Custom"}, {"clientPhoneId", nullptr}}), "Choose a valid message type.");
  EXPECT_EQ(ada_.db_.sentence("sendSms", Json::array()), "The text message is required.");
  // The two accepted texts account for both rows, so none of the four refusals wrote one.
  EXPECT_EQ(ada_.messages(), 2);
}

TEST_F(SendSmsTest, ThePhoneIsChosenByIdOrTypedAndRefusalsComeInTheirOrder) {
  // Work is only switched off, while Home is both switched off and opted out. The sentence
  // expected for Home below therefore shows that the opt-out is checked before the switch.
  const std::string work = ada_.add_phone({{"number", "555 010 0456"}, {"label", "Work"}, {"smsEnabled", false}});
  const std::string home =
      ada_.add_phone({{"number", "555 010 0789"}, {"label", "Home"}, {"optedOut", true}, {"smsEnabled", false}});
  auto connection = ada_.db_.connect();
  // Written straight into the table, past saveClientPhone, so that the list holds a seven-digit
  // number whatever that operation would accept. The insert names no public_id, hence the query
  // that reads it back.
  connection
      .prepare(
          "INSERT INTO client_phones(client_id,label,phone,normalized_phone,sort_order) "
          "SELECT id,'Desk','555-0100','5550100',9 FROM clients WHERE public_id=?1")
      .bind_all(ada_.client_)
      .run();
  auto desk = connection.prepare("SELECT public_id FROM client_phones WHERE label='Desk'");
  ASSERT_TRUE(desk.step());
  // A second client serves two purposes: a phone id that exists but is not Ada's, and a number
  // that can be typed without matching her list.
  const std::string bo = ada_.db_.create_client({{"firstName", "Bo"}, {"primaryPhone", "555-010-0999"}})["id"];
  const std::string bo_mobile = ada_.db_.ok("listClientPhones", Json::array({bo}))[0]["id"];

  // Typed numbers are matched against the client's list before sending: "+1 (555) 010-0789" finds
  // Home, stored as "555 010 0789", and is refused with that entry's label. Typing a number is
  // thus no way around an opt-out. A number that cannot be texted is quoted as typed, less the
  // surrounding spaces.
  const struct {
    Json changes;
    const char* sentence;
  } refused[] = {
      {{{"clientPhoneId", bo_mobile}}, "That phone number belongs to a different client."},
      {{{"clientPhoneId", home}}, "Home (555 010 0789) is marked do not text."},
      {{{"clientPhoneId", work}}, "Text messages are turned off for Work (555 010 0456)."},
      {{{"clientPhoneId", desk.column_text(0)}}, "Desk (555-0100) is not a phone number Tolvane can text."},
      {{{"clientPhoneId", "0123456789abcdef0123456789abcdef"}}, "That phone number no longer exists."},
      {{{"clientPhoneId", nullptr}}, "Choose a phone number before sending."},
      {{{"clientPhoneId", "  "}, {"recipient", " "}}, "Choose a phone number before sending."},
      {{{"clientPhoneId", nullptr}, {"recipient", " 555-0101 "}}, "555-0101 is not a phone number Tolvane can text."},
      {{{"clientPhoneId", nullptr}, {"recipient", "555 010 0999 ext 12"}},
       "555 010 0999 ext 12 is not a phone number Tolvane can text."},
      {{{"clientPhoneId", nullptr}, {"recipient", "+1 (555) 010-0789"}}, "Home (555 010 0789) is marked do not text."},
  };
  for (const auto& [changes, sentence] : refused) EXPECT_EQ(ada_.refusal(changes), sentence) << changes.dump();
  EXPECT_EQ(ada_.messages(), 0);

  // A phone id wins over a typed number, which then is not even looked at; a blank id gives way to it.
  EXPECT_EQ(ada_.send({{"recipient", "12"}})["message"]["recipient"], "(555) 010-0123");
  // The leading 1 is dropped for the comparison, so the typed number is recognised as Mobile and
  // the row gets that entry's label and id.
  const Json typed = ada_.send({{"clientPhoneId", "  "}, {"recipient", "1-555-010-0123"}})["message"];
  EXPECT_EQ(typed["recipient"], "(555) 010-0123");
  EXPECT_EQ(typed["recipientLabel"], "Mobile");
  EXPECT_EQ(typed["clientPhoneId"], ada_.mobile_);

  // Bo's number is no entry of Ada's: it is logged as a bare number.
  const Json stranger = ada_.send({{"clientPhoneId", nullptr}, {"recipient", "5550100999"}})["message"];
  EXPECT_EQ(stranger["recipient"], "(555) 010-0999");
  EXPECT_FALSE(stranger.contains("recipientLabel"));
  EXPECT_FALSE(stranger.contains("clientPhoneId"));
}

TEST_F(SendSmsTest, APetOrAppointmentIsCheckedBeforeAnythingIsSentAndKeptWithTheText) {
  EXPECT_EQ(ada_.refusal({{"petId", "0123456789abcdef0123456789abcdef"}}), "That pet no longer exists.");
  EXPECT_EQ(ada_.refusal({{"appointmentId", "0123456789abcdef0123456789abcdef"}}),
            "That appointment no longer exists.");
  EXPECT_EQ(ada_.refusal({{"clientId", "0123456789abcdef0123456789abcdef"}}), "That client no longer exists.");
  EXPECT_EQ(ada_.messages(), 0);

  auto connection = ada_.db_.connect();
  // No WHERE is needed, as Ada is the only client in this test.
  const std::int64_t client_row = connection.query_int64("SELECT id FROM clients");
  const std::int64_t pet_row = testing::insert_pet_row(connection, client_row);
  const std::int64_t visit_row =
      testing::insert_appointment_row(connection, {.client_id = client_row, .pet_id = pet_row});
  // A table name cannot be bound as a parameter, so it is joined into the SQL; the callers pass
  // literals. EXPECT is used because ASSERT does not compile in a lambda that returns a value.
  const auto public_id = [&](const char* table, std::int64_t row) {
    auto select = connection.prepare(std::string("SELECT public_id FROM ") + table + " WHERE id=?1");
    select.bind_all(row);
    EXPECT_TRUE(select.step());
    return select.column_text(0);
  };
  // The fixtures work with row ids, while requests and answers carry public ids, so both
  // references are translated before sending.
  const Json message = ada_.send(
      {{"petId", public_id("pets", pet_row)}, {"appointmentId", public_id("appointments", visit_row)}})["message"];
  EXPECT_EQ(message["petId"], public_id("pets", pet_row));
  EXPECT_EQ(message["appointmentId"], public_id("appointments", visit_row));
}

}  // namespace
}  // namespace tolvane::repository
