/*
 * Sends one text in three stages: a transaction reads the settings, resolves the recipient and
 * writes a 'sending' row; the provider is then asked outside it; last, the row is completed as
 * sent or failed. StartedText carries what the later stages need out of the first transaction. Bad
 * input, unknown ids and an unresolved recipient are errors of the operation, while a provider
 * failure is an ordinary answer with delivered false. The row must exist before the provider is
 * asked, because completing it needs the attempt.
 */
#include "repository/messaging/send_sms.h"

#include <fmt/format.h>

#include <memory>

#include "repository/core/public_ids.h"
#include "repository/core/repository_connection.h"
#include "repository/core/validators.h"
#include "repository/messaging/message_words.h"
#include "repository/messaging/sms_attempt.h"
#include "repository/messaging/sms_recipient.h"
#include "repository/messaging/test_sms_provider.h"
#include "runtime/logging.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// `text` trimmed, or none when that leaves nothing.
std::optional<std::string> trimmed_if_given(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return non_blank(trim_white_space(*text));
}

RepositoryResult<std::string> checked_body(std::string_view body) {
  // Length is measured after trimming, so 1600 characters followed by a newline pass and 1601
  // characters do not. The trimmed text is what gets stored and sent.
  const std::string_view trimmed = trim_white_space(body);
  if (trimmed.empty()) return Unexpected(RepositoryError::validation("Write a message before sending."));
  if (character_count(trimmed) > kLongestTextMessage)
    return Unexpected(RepositoryError::validation(
        fmt::format("A text message must be {} characters or fewer.", kLongestTextMessage)));
  return std::string(trimmed);
}

// The client, pet and appointment ids checked, and the recipient resolved.
RepositoryResult<SmsRecipient> resolve_recipient(database::Connection& connection, const SendSmsInput& input) {
  auto client_row_id = lookup_id_by_public_id(connection, "clients", input.client_id);
  if (!client_row_id) return Unexpected(client_row_id.error());
  // Only the outcome of these two lookups matters here; the row ids are dropped, and
  // begin_sms_attempt is given the public ids.
  if (auto pet = lookup_optional_id_by_public_id(connection, "pets", input.pet_id); !pet)
    return Unexpected(pet.error());
  if (auto appointment = lookup_optional_id_by_public_id(connection, "appointments", input.appointment_id);
      !appointment)
    return Unexpected(appointment.error());
  // Blank values are turned into absent ones first, so an empty form field does not count as a
  // choice of phone or number.
  return resolve_sms_recipient(connection, input.client_id, *client_row_id, trimmed_if_given(input.client_phone_id),
                               trimmed_if_given(input.recipient));
}

// A text whose 'sending' row is written, with what it was read from.
struct StartedText {
  TwilioConfiguration settings;
  SmsRecipient recipient;
  SmsAttempt attempt;
};

// The settings, the ids and the recipient are read, and the 'sending' row is
// written, in one transaction: all of one shop, even when a restore follows.
RepositoryResult<StartedText> start_text(const std::filesystem::path& database_path, const SendSmsInput& input,
                                         const std::string& body) {
  return write_in_transaction(database_path, [&](database::Connection& connection) -> RepositoryResult<StartedText> {
    auto settings = load_twilio_configuration(connection);
    if (!settings) return Unexpected(settings.error());
    auto recipient = resolve_recipient(connection, input);
    if (!recipient) return Unexpected(recipient.error());
    // The name follows the switch alone, before any provider is built. If Twilio then turns out to
    // be unusable, the failed row still says Twilio.
    const std::string_view provider_name = settings->enabled ? kTwilioProviderName : kTestSmsProviderName;
    auto attempt = begin_sms_attempt(connection, *recipient,
                                     {input.pet_id, input.appointment_id, input.message_type, body}, provider_name);
    if (!attempt) return Unexpected(attempt.error());
    // Moved out as owned values, because the connection is not available once the transaction
    // ends.
    return StartedText{std::move(*settings), std::move(*recipient), std::move(*attempt)};
  });
}

// Twilio when switched on (or why it cannot send), else the test provider.
Expected<std::unique_ptr<SmsProvider>, SmsSendError> choose_provider(const TwilioConfiguration& settings,
                                                                     std::chrono::milliseconds twilio_time_limit) {
  // The test provider is used only when Twilio is switched off. Twilio that is on but cannot be
  // built returns its error instead of falling back, so the text is not reported as delivered by
  // the test provider.
  if (!settings.enabled) return std::unique_ptr<SmsProvider>(std::make_unique<TestSmsProvider>());
  auto twilio = build_twilio_provider(settings, twilio_time_limit);
  if (!twilio) return Unexpected(std::move(twilio).error());
  return std::unique_ptr<SmsProvider>(std::make_unique<TwilioSmsProvider>(std::move(*twilio)));
}

}  // namespace

void to_json(Json& json, const SmsSendResult& result) {
  json = Json::object();
  json["message"] = Json(result.message);
  json["delivered"] = result.delivered;
  json["provider"] = result.provider;
  if (result.failure_reason) json["failureReason"] = *result.failure_reason;
}

RepositoryResult<SmsSendResult> send_sms(const std::filesystem::path& database_path, const SendSmsInput& input,
                                         std::chrono::milliseconds twilio_time_limit) {
  // Body and type are checked before the transaction, so a refusal here leaves no row in the
  // message log.
  auto body = checked_body(input.body);
  if (!body) return Unexpected(body.error());
  if (!is_message_type(input.message_type))
    return Unexpected(RepositoryError::validation("Choose a valid message type."));
  auto started = start_text(database_path, input, *body);
  if (!started) return Unexpected(started.error());
  // These refer into started, which must stay unmoved until the function returns.
  const SmsRecipient& recipient = started->recipient;
  const SmsAttempt& attempt = started->attempt;

  // The provider is chosen (the auth token read) and asked with no pass or connection held.
  const auto provider = choose_provider(started->settings, twilio_time_limit);
  // Taken from the row, because there may be no provider object to ask when choosing one failed.
  const std::string provider_name(attempt.message.provider);
  // A provider that could not be chosen becomes a failed outcome, so it takes the same path as a
  // refused send and its row is completed too.
  const SmsSendOutcome outcome =
      provider ? (*provider)->send({recipient.send_to, *body}) : SmsSendOutcome(Unexpected(provider.error()));
  if (outcome) {
    auto stored = record_sent_sms(database_path, attempt, *outcome);
    if (!stored)  // The text has left: never answer it as failed, or the shop sends it twice.
      runtime::log_for("tolvane_lib::repository::sms")
          ->error("text message {} was sent but its row could not be completed: {}", attempt.message.id,
                  repository_error_display(stored.error()));
    // If the row could not be completed, the answer falls back to the message from the start of
    // the attempt, still with delivered true.
    return SmsSendResult{stored ? std::move(*stored) : attempt.message, true, outcome->provider, std::nullopt};
  }
  // One sentence goes into both the row and the answer, so the log and the page give the same
  // reason.
  const std::string sentence = sms_failure_sentence(outcome.error());
  auto stored = record_failed_sms(database_path, attempt, provider_name, sentence);
  // Unlike the branch above, an error in completing the row is returned, as there is no delivery
  // to report.
  if (!stored) return Unexpected(stored.error());
  return SmsSendResult{std::move(*stored), false, provider_name, sentence};
}

RepositoryResult<Json> handle_send_sms(const RepositoryContext& context, const OperationArguments& arguments) {
  auto input = arguments.record<SendSmsInput>(0);
  if (!input) return Unexpected(input.error());
  // Leaves out the time limit, so the operation runs with kTwilioTimeLimit. A failed delivery
  // still returns a normal result here, and the page must look at delivered.
  auto result = send_sms(context.database_file, *input);
  if (!result) return Unexpected(result.error());
  return Json(*result);
}

}  // namespace tolvane::repository
