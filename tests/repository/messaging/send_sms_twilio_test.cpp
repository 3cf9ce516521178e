#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "database/live_data_change.h"
#include "repository/fixtures/shop_replacement.h"
#include "repository/messaging/send_sms.h"
#include "repository/messaging/texting_client.h"
#include "repository/messaging/twilio_api_root.h"
#include "repository/messaging/twilio_sms_provider.h"
#include "repository/messaging/twilio_stand_in.h"
#include "runtime/logging.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace tolvane::repository {
namespace {

constexpr const char* kSid = "AC0123456789abcdef0123456789abcdef";
// Distinctive enough that finding it in an answer, the database or the log can only mean that the
// token leaked there.
constexpr const char* kToken = "tok-5c1d9e7a";
using Form = std::vector<std::pair<std::string, std::string>>;

// Reads the file as raw bytes, since database files are searched with it too. A file that cannot
// be opened gives an empty string, so a search that must find nothing proves little unless another
// search shows that the file was read.
std::string file_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Twilio switched on with a sender and the token in the environment, and a
// local server standing in for Twilio. No keyring is reachable, so the token
// comes from the environment alone.
class SendSmsThroughTwilioWithoutKeyring : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime::start_log(logs_.path(), "Tolvane", false);
    read_twilio_api_origin_from_environment();
    configure({{"accountSid", kSid}, {"fromNumber", "+15550009999"}, {"enabled", true}});
  }
  // The origin that was read stays in force for the process, so the variable is cleared and read
  // again here. Otherwise later tests would still be pointed at a server that is about to go away.
  void TearDown() override {
    api_root_.set(std::nullopt);
    read_twilio_api_origin_from_environment();
    runtime::stop_log();
  }

  Json configure(const Json& settings) { return ada_.db_.ok("saveTwilioConfiguration", Json::array({settings})); }
  // The log is stopped before its file is read and started again afterwards, so a test can call
  // this midway and keep logging.
  std::string log_text() {
    runtime::stop_log();
    const std::string text = file_text(runtime::log_file_path(logs_.path(), "Tolvane"));
    runtime::start_log(logs_.path(), "Tolvane", false);
    return text;
  }

  // The order of these members matters: api_root_ asks twilio_ for its origin, so the server must
  // be constructed first and listening. Destruction runs in reverse, so the server outlives the
  // shop that sends to it.
  testing::TwilioStandIn twilio_;
  tolvane::testing::ScopedEnvironment api_root_{"TOLVANE_TWILIO_API_ROOT", twilio_.origin()};
  tolvane::testing::ScopedEnvironment token_{"TOLVANE_TWILIO_AUTH_TOKEN", kToken};
  tolvane::testing::TempDir logs_;
  testing::TextingClient ada_;
};

TEST_F(SendSmsThroughTwilioWithoutKeyring, TheRequestIsOnePostWithBasicAuthenticationAndAForm) {
  // With both a sender number and a messaging service saved, the service wins and no From field is
  // sent. This save leaves out "enabled", yet the requests arrive, so leaving it out does not
  // switch Twilio off.
  configure({{"accountSid", kSid}, {"fromNumber", "+15550009999"}, {"messagingServiceSid", "MG0042"}});
  ada_.send({{"body", " Rex & Tess = ready + 100% 🐶 "}});
  ada_.send({{"clientPhoneId", nullptr}, {"recipient", "(555) 010-0199"}});
  // A blank messaging service counts as none, so the third request falls back to From, with the
  // spaces around the number removed.
  configure({{"accountSid", kSid}, {"fromNumber", " +15550009999 "}, {"messagingServiceSid", " "}});
  ada_.send({{"clientPhoneId", nullptr}, {"recipient", "+1 555 010 0199"}});

  const auto requests = twilio_.requests();
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& request : requests) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, std::string("/2010-04-01/Accounts/") + kSid + "/Messages.json");
    EXPECT_EQ(request.authorization, testing::basic_authorization(kSid, kToken));
    EXPECT_EQ(request.content_type, "application/x-www-form-urlencoded");
  }
  // Form is a list of pairs, so the order of the fields is compared as well as their values.
  EXPECT_EQ(requests[0].form,
            (Form{{"To", "+15550100123"}, {"Body", "Rex & Tess = ready + 100% 🐶"}, {"MessagingServiceSid", "MG0042"}}));
  EXPECT_EQ(requests[1].form,
            (Form{{"To", "+15550100199"}, {"Body", "Rex is ready for pickup."}, {"MessagingServiceSid", "MG0042"}}));
  EXPECT_EQ(requests[2].form,
            (Form{{"To", "+15550100199"}, {"Body", "Rex is ready for pickup."}, {"From", "+15550009999"}}));
}

struct TwilioAnswer {
  int status;
  std::string body;
  bool delivered;
  std::string provider_message_id;  // "" for none
  std::string failure;              // "" when delivered
};

TEST_F(SendSmsThroughTwilioWithoutKeyring, EachAnswerBecomesItsRowAndItsAnswerAndTheTokenStaysOut) {
  const std::string credentials =
      "Twilio rejected the stored credentials. Check the Account SID and auth token in Settings › Messages.";
  const std::string busy = "Twilio is temporarily unavailable. The text was not sent.";
  // The status alone decides delivery: 201 with a body that is not JSON still counts as sent, just
  // without an id. Twilio's own message is passed on only for the 400; the 404 and 429 carry none
  // and get a sentence with the status number. The 401 and 400 bodies quote the token on purpose,
  // to see whether it gets through.
  const TwilioAnswer answers[] = {
      {201, R"({"sid":"SM9f1e","status":"queued"})", true, "SM9f1e", ""},
      {201, "Created", true, "", ""},
      {401, R"({"message":"Authenticate with )" + std::string(kToken) + R"("})", false, "", credentials},
      {403, "", false, "", credentials},
      {500, R"({"message":"Internal"})", false, "", busy},
      {503, "<html>busy</html>", false, "", busy},
      {400, std::string(R"({"message":"Account )") + kSid + " (token " + kToken + R"() cannot send to +1555."})", false,
       "", "Twilio could not send this text: Account [account] (token [redacted]) cannot send to +1555."},
      {404, "<html>Not Found</html>", false, "", "Twilio rejected this text (error 404). The message was not sent."},
      {429, "", false, "", "Twilio rejected this text (error 429). The message was not sent."},
  };
  std::string answered;
  for (const TwilioAnswer& answer : answers) {
    twilio_.answer(answer.status, answer.body);
    const Json result = ada_.send();
    answered += result.dump();
    const Json& message = result["message"];
    EXPECT_EQ(result["delivered"], answer.delivered) << answer.status;
    EXPECT_EQ(result["provider"], "Twilio");
    EXPECT_EQ(message["provider"], "Twilio");
    EXPECT_EQ(message["status"], answer.delivered ? "sent" : "failed") << answer.status;
    EXPECT_EQ(message.value("providerMessageId", ""), answer.provider_message_id) << answer.status;
    EXPECT_EQ(message.value("failureMessage", ""), answer.failure) << answer.status;
    EXPECT_EQ(result.value("failureReason", ""), answer.failure) << answer.status;
    EXPECT_EQ(message.contains("sentAt"), answer.delivered) << answer.status;
  }
  // Nine answers, nine requests: a refused text is not tried again, not even after a 500 or 503.
  EXPECT_EQ(twilio_.requests().size(), std::size(answers));
  EXPECT_EQ(ada_.messages("status='sent'"), 2);
  EXPECT_EQ(ada_.messages("status='failed'"), 7);
  EXPECT_EQ(ada_.db_.count("SELECT count(*) FROM audit_log WHERE action='message.failed'"), 7);

  // The token went to Twilio and nowhere else: not the answers, the database, its audit rows or the log.
  EXPECT_EQ(answered.find(kToken), std::string::npos);
  // In write-ahead logging mode SQLite keeps recent commits in the "-wal" file until a checkpoint,
  // so the main file alone could miss the rows just written.
  const std::string database =
      file_text(ada_.db_.context().database_file) + file_text(ada_.db_.context().database_file.string() + "-wal");
  EXPECT_NE(database.find("SM9f1e"), std::string::npos);  // the file does hold what was written
  EXPECT_EQ(database.find(kToken), std::string::npos);
  EXPECT_EQ(log_text().find(kToken), std::string::npos);
}

TEST_F(SendSmsThroughTwilioWithoutKeyring, ATwilioSilentPastTheTimeLimitLeavesAFailedRow) {
  std::promise<void> released;
  // A shared_future can be copied, which std::function requires of the lambda that holds it. The
  // 40 s cap is longer than any limit under test, yet ends the wait if nothing releases it.
  std::shared_future<void> release = released.get_future().share();
  twilio_.before_answering([release] { release.wait_for(std::chrono::seconds(40)); });

  // The shop waits 20 s (below); this text is given one second.
  SendSmsInput input;
  input.client_id = ada_.client_;
  input.client_phone_id = ada_.mobile_;
  input.message_type = "ready_for_pickup";
  input.body = "Rex is ready for pickup.";
  const auto started = std::chrono::steady_clock::now();
  const auto sent = send_sms(ada_.db_.context().database_file, input, std::chrono::seconds(1));
  const auto waited = std::chrono::steady_clock::now() - started;
  released.set_value();

  ASSERT_TRUE(sent) << repository_error_display(sent.error());
  const Json result = *sent;
  EXPECT_EQ(result["delivered"], false);
  EXPECT_EQ(result.value("failureReason", ""), "Twilio did not respond in time. The text was not sent.");
  EXPECT_EQ(result["message"]["status"], "failed");
  EXPECT_EQ(ada_.messages("status='failed'"), 1);
  // The lower bound leaves 10 ms for clocks and timers that disagree slightly. The upper one is
  // well short of 20 s, so it shows that the limit passed in was used and not the shop's own.
  EXPECT_GE(waited, std::chrono::milliseconds(990));
  EXPECT_LT(waited, std::chrono::seconds(10));
}

TEST_F(SendSmsThroughTwilioWithoutKeyring, TheShopsTwilioProviderWaitsTwentySeconds) {
  TwilioConfiguration settings;
  settings.account_sid = kSid;
  settings.from_number = "+15550009999";
  settings.enabled = true;
  // Asks the built provider for its limit, so the 20 s need not be waited out.
  const auto provider = build_twilio_provider(settings);
  ASSERT_TRUE(provider);
  EXPECT_EQ(provider->time_limit(), std::chrono::seconds(20));
}

TEST_F(SendSmsThroughTwilioWithoutKeyring, NoTwilioAtAllIsAFailedAttempt) {
  std::string origin;
  {
    // Opened only to learn a port and closed at the end of the block, so that nothing should be
    // listening there when the text is sent.
    const testing::TwilioStandIn gone;
    origin = gone.origin();
  }
  api_root_.set(origin);
  read_twilio_api_origin_from_environment();
  const Json result = ada_.send();
  EXPECT_EQ(result.value("failureReason", ""),
            "Tolvane could not reach Twilio. Check this computer's internet connection.");
  EXPECT_EQ(result["message"]["status"], "failed");
  // The caller gets a plain sentence, while the underlying cause is kept in the log.
  EXPECT_NE(log_text().find("Twilio request failed: "), std::string::npos);
}

TEST_F(SendSmsThroughTwilioWithoutKeyring, ACertificateNobodyVouchesForIsRefusedBeforeAnythingIsSent) {
  const testing::TwilioStandIn impostor(testing::self_signed_https_server());
  api_root_.set(impostor.origin());
  read_twilio_api_origin_from_environment();
  const Json result = ada_.send();
  EXPECT_EQ(result.value("failureReason", ""),
            "Tolvane could not reach Twilio. Check this computer's internet connection.");
  // The certificate is checked during the handshake, before the HTTP request that carries the
  // token is written. The sentence is the same as for an unreachable server, so the log line below
  // is what proves that the certificate was the cause.
  EXPECT_TRUE(impostor.requests().empty());
  EXPECT_NE(log_text().find("SSL certificate problem"), std::string::npos);
}

TEST_F(SendSmsThroughTwilioWithoutKeyring, IncompleteSettingsCostNoTrafficAndLeaveAFailedRow) {
  // With no keyring to fall back on, clearing the variable leaves no token at all.
  token_.set(std::nullopt);
  const Json without_token = ada_.send();
  EXPECT_EQ(without_token["delivered"], false);
  EXPECT_EQ(without_token["provider"], "Twilio");
  EXPECT_EQ(without_token.value("failureReason", ""),
            "Save the messaging auth token in Service Admin, or set the TOLVANE_TWILIO_AUTH_TOKEN environment variable "
            "on this computer.");

  token_.set(kToken);
  // The token is back, and the settings are overwritten in the table with a sender but no Account
  // SID, so the SID is the one thing lacking.
  ada_.db_.connect().exec("UPDATE integration_credentials SET configuration_json='{\"fromNumber\":\"+15550009999\"}'");
  const Json without_sid = ada_.send();
  EXPECT_EQ(without_sid["message"]["provider"], "Twilio");
  EXPECT_EQ(without_sid["message"]["status"], "failed");
  EXPECT_EQ(without_sid["message"]["failureMessage"], "Add your Twilio Account SID in Settings › Messages.");
  EXPECT_TRUE(twilio_.requests().empty());
  EXPECT_EQ(ada_.messages("status='failed'"), 2);
}

TEST_F(SendSmsThroughTwilioWithoutKeyring, ATextTwilioAcceptedIsNeverAnsweredAsFailedEvenWhenItsRowCannotBeCompleted) {
  // While Twilio takes the text, the message log stops accepting changes.
  const auto database_file = ada_.db_.context().database_file;
  // The hook runs on the server's thread, after the request has arrived and before it is answered,
  // hence its own connection. By then the row has been inserted as 'sending'; the trigger refuses
  // only updates, so it is the completion that fails.
  twilio_.before_answering([&database_file] {
    auto connection = database::open_connection(database_file);
    connection->exec(
        "CREATE TRIGGER refuse_completion BEFORE UPDATE ON messages BEGIN SELECT RAISE(ABORT,'disk trouble'); END");
  });
  twilio_.answer(201, R"({"sid":"SM77"})");

  const Json result = ada_.send();
  EXPECT_EQ(result["delivered"], true);
  EXPECT_EQ(result["provider"], "Twilio");
  EXPECT_FALSE(result.contains("failureReason"));
  EXPECT_EQ(result["message"]["status"], "sending");
  // The row says the text went out and its outcome was not written, never that it failed.
  EXPECT_EQ(ada_.messages("status='sending'"), 1);
  // The audit row belongs to the completed outcome, so none is left when that cannot be written.
  EXPECT_EQ(ada_.db_.count("SELECT count(*) FROM audit_log WHERE entity_type='message'"), 0);
  const std::string log = log_text();
  EXPECT_NE(log.find("text message " + result["message"]["id"].get<std::string>() +
                     " was sent but its row could not be completed"),
            std::string::npos)
      << log;
}

// A copy of the live shop in which another text is on its way: its 'sending'
// row has the row id that the next text of the live shop will get.
std::filesystem::path shop_with_a_text_on_its_way(const std::filesystem::path& live) {
  const std::filesystem::path copy = live.parent_path() / "other-shop.sqlite3";
  testing::copy_shop(live, copy);
  // Selecting from clients gives one message per client, and this shop has one client. The body
  // differs from the "Rex" text being sent, so the two rows can be told apart after the restore.
  database::open_connection(copy)->exec(
      "INSERT INTO messages(client_id,message_type,channel,provider,recipient,body,status) "
      "SELECT id,'custom','sms','Twilio','(555) 010-0123','Tess is booked for Friday.','sending' FROM clients");
  return copy;
}

TEST_F(SendSmsThroughTwilioWithoutKeyring, ARestoreWhileTwilioTakesTheTextLeavesTheRestoredShopsTextsAlone) {
  const auto& database_file = ada_.db_.context().database_file;
  // Both outcomes have to be written after the shop was swapped: 201 would mark the row as sent,
  // 500 as failed. Either update, made by row id alone, would hit the other text in the restored
  // shop.
  for (const int status : {201, 500}) {
    SCOPED_TRACE(status);
    testing::ShopReplacement restore(database_file, shop_with_a_text_on_its_way(database_file));
    twilio_.answer(status, R"({"sid":"SM55"})");
    // The restore starts once the text has reached the server and must finish before the answer,
    // so the swap falls between inserting the row and completing it. The 10 s allowed are less
    // than the 20 s the provider waits. The hook refers to this pass's restore, so each pass must
    // set its own before it sends.
    twilio_.before_answering([&] {
      restore.start();
      EXPECT_TRUE(restore.finished_within(std::chrono::seconds(10)));
    });

    if (status == 201) {
      // The text has left: it is answered as delivered, never as failed.
      const Json result = ada_.send();
      EXPECT_EQ(result["delivered"], true);
      EXPECT_EQ(result["message"]["status"], "sending");
    } else {
      // With a 500 the text did not leave, so the caller can be told about the restore instead,
      // without hiding a delivery.
      EXPECT_EQ(ada_.refusal(Json::object()), std::string(database::kRestoreInProgressSentence));
    }
    ASSERT_TRUE(restore.finished());
    // The restored shop's text on its way, under the row id the text had in the shop it was read from, is untouched.
    EXPECT_EQ(ada_.messages("status<>'sending' OR provider_message_id<>''"), 0);
    EXPECT_EQ(ada_.db_.count("SELECT count(*) FROM audit_log WHERE entity_type='message'"), 0);
    // In the shop that was replaced, the text's own row is still 'sending': the outcome was
    // written to neither database.
    EXPECT_EQ(database::open_connection(restore.replaced())
                  ->query_int64("SELECT count(*) FROM messages WHERE status='sending' AND body LIKE 'Rex%'"),
              1);
  }
}

}  // namespace
}  // namespace tolvane::repository
