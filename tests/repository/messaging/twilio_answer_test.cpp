/*
 * Hands status codes and bodies straight to twilio_answer_outcome, with no server or database, and
 * checks how a reply becomes either an accepted text or an error with a kind and a sentence. Text
 * quoted from Twilio passes through the redaction of the token and the Account SID on its way into
 * that sentence. A credentials error carries an empty sentence, because sms_failure_sentence
 * supplies the wording for that kind.
 */
#include "repository/messaging/twilio_answer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tolvane::repository {
namespace {

constexpr const char* kAnswerToken = "tok-5c1d9e";
constexpr const char* kAnswerSid = "AC0123456789abcdef0123456789abcdef";
// The token comes first and the SID second; swapped, each would be replaced by the other's
// placeholder.
const TwilioSecrets kSecrets{kAnswerToken, kAnswerSid};

// In accepted rows the {} given for kind is only a filler: the loop compares kind and sentence for
// refusals alone.
struct AnswerCase {
  long status;
  std::string body;
  bool accepted;
  std::optional<std::string> message_id;  // when accepted
  SmsSendError::Kind kind;                // when refused
  std::string sentence;                   // when refused
};

TEST(TwilioAnswerTest, EachStatusMapsToItsOutcome) {
  using Kind = SmsSendError::Kind;
  // Bodies are used only where they have the expected shape. A sid that is the number 12 gives no
  // id but still counts as accepted, while a message that is the number 7, or a body that is an
  // array, falls back to the sentence with the status. A 302 is a rejection like any other, as no
  // text was accepted.
  const AnswerCase cases[] = {
      {201, R"({"sid":"SM00aa","status":"queued"})", true, "SM00aa", {}, ""},
      {200, R"({"sid":12})", true, std::nullopt, {}, ""},
      {201, "<html>created</html>", true, std::nullopt, {}, ""},
      {401, R"({"message":"Authenticate"})", false, {}, Kind::CredentialsRejected, ""},
      {403, "", false, {}, Kind::CredentialsRejected, ""},
      {500,
       R"({"message":"boom"})",
       false,
       {},
       Kind::Unavailable,
       "Twilio is temporarily unavailable. The text was not sent."},
      {503, "", false, {}, Kind::Unavailable, "Twilio is temporarily unavailable. The text was not sent."},
      {400,
       R"({"code":21211,"message":"The 'To' number +1555 is not valid."})",
       false,
       {},
       Kind::Rejected,
       "Twilio could not send this text: The 'To' number +1555 is not valid."},
      {404,
       "<html>Not Found</html>",
       false,
       {},
       Kind::Rejected,
       "Twilio rejected this text (error 404). The message was not sent."},
      {429,
       R"({"message":7})",
       false,
       {},
       Kind::Rejected,
       "Twilio rejected this text (error 429). The message was not sent."},
      {302,
       R"(["message"])",
       false,
       {},
       Kind::Rejected,
       "Twilio rejected this text (error 302). The message was not sent."},
  };
  for (const AnswerCase& answer : cases) {
    const SmsSendOutcome outcome = twilio_answer_outcome(answer.status, answer.body, kSecrets);
    // Must be an ASSERT: the branches below read the value or the error, and the wrong one would
    // not be there.
    ASSERT_EQ(outcome.has_value(), answer.accepted) << answer.status << " " << answer.body;
    if (outcome) {
      EXPECT_EQ(outcome->provider, "Twilio");
      EXPECT_EQ(outcome->provider_message_id, answer.message_id) << answer.body;
    } else {
      EXPECT_EQ(outcome.error().kind, answer.kind) << answer.status;
      EXPECT_EQ(outcome.error().sentence, answer.sentence) << answer.status;
    }
  }
}

TEST(TwilioAnswerTest, ARefusalQuotingTheTokenOrTheAccountSidComesBackWithoutThem) {
  // The SID appears twice, so replacing only its first occurrence would not pass.
  const std::string body = std::string(R"({"message":"Account )") + kAnswerSid + " with password " + kAnswerToken +
                           " may not send to " + kAnswerSid + R"(."})";
  const SmsSendOutcome outcome = twilio_answer_outcome(400, body, kSecrets);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().sentence,
            "Twilio could not send this text: Account [account] with password [redacted] may not send to [account].");
  // The token goes first, so a SID that contains it is not half-replaced.
  EXPECT_EQ(redact_twilio_secrets("AC01tok", {"tok", "AC01tok"}), "AC01[redacted]");
}

TEST(TwilioAnswerTest, TheCredentialsSentenceIsFixedAndOtherwiseTheErrorSpeaks) {
  EXPECT_EQ(sms_failure_sentence({SmsSendError::Kind::CredentialsRejected, ""}),
            "Twilio rejected the stored credentials. Check the Account SID and auth token in Settings › Messages.");
  EXPECT_EQ(sms_failure_sentence({SmsSendError::Kind::Unavailable, "Later."}), "Later.");
}

}  // namespace
}  // namespace tolvane::repository
