/*
 * Reads, merges and saves the shop's Twilio settings and turns them into the answers the page
 * shows. Both status answers come from build_messaging_status: a plain read passes it the stored
 * settings, a save passes it the merged ones. A save checks the input first, then loads, merges,
 * validates, writes and audits inside one transaction. Readiness applies the same configuration
 * check but gives a shorter answer. The handlers unpack arguments, call these functions and pass
 * errors on unchanged.
 */
#include "repository/messaging/messaging_status.h"

#include "repository/core/audit.h"
#include "repository/core/repository_connection.h"
#include "repository/core/validators.h"
#include "repository/messaging/test_sms_provider.h"
#include "repository/messaging/twilio_sms_provider.h"
#include "util/clock.h"
#include "util/utf8.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

constexpr std::size_t kAccountSidHintCharacters = 6;

// One row per provider: the first save inserts it and later ones take the ON CONFLICT branch,
// which needs a uniqueness rule on provider. The conflict branch leaves display_name alone. What
// goes into secret_reference is the name of the environment variable, not the token itself.
constexpr std::string_view kUpsertTwilioRow =
    "INSERT INTO integration_credentials(provider,display_name,secret_reference,configuration_json,is_enabled,"
    "updated_at) VALUES('twilio','Twilio SMS',?1,?2,?3,?4) ON CONFLICT(provider) DO UPDATE SET "
    "secret_reference=excluded.secret_reference,configuration_json=excluded.configuration_json,"
    "is_enabled=excluded.is_enabled,updated_at=excluded.updated_at";

// The first `count` characters (Unicode scalar values) of `text`.
std::string leading_characters(std::string_view text, std::size_t count) {
  // length counts bytes while taken counts characters, so a multi-byte character is never cut in
  // half. For "éab" and a count of 2, the loop adds 2 bytes, then 1, and returns the 3 bytes of
  // "éa".
  std::size_t length = 0;
  for (std::size_t taken = 0; taken < count && length < text.size(); ++taken) {
    const auto character = decode_utf8_character(text.substr(length));
    // A byte that does not decode counts as one character, so the loop moves forward even on
    // malformed text.
    length += character ? character->length : 1;
  }
  return std::string(text.substr(0, length));
}

// Checks just the fields that were given. Whether the settings are complete can be judged only
// after the merge, so that check waits for save_twilio_configuration.
RepositoryResult<void> check_input(const TwilioConfigurationInput& input) {
  if (input.account_sid) {
    const std::string_view account_sid = trim_white_space(*input.account_sid);
    // A blank SID is a request to clear the stored one, so its format is not checked.
    if (!account_sid.empty())
      if (auto problem = twilio_account_sid_problem(account_sid))
        return Unexpected(RepositoryError::validation(std::move(*problem)));
  }
  if (input.auth_token_variable) {
    const std::string_view variable = trim_white_space(*input.auth_token_variable);
    // White space around the name has already been trimmed, so this catches white space inside it.
    // It comes before the name comparison so that such a name gets the more specific sentence.
    if (contains_white_space(variable))
      return Unexpected(RepositoryError::validation("An environment variable name cannot contain spaces."));
    // Blank is accepted as well as the exact name. Neither changes anything: merged_settings
    // ignores this field and the save binds the constant.
    if (!variable.empty() && variable != kTwilioAuthTokenVariable)
      return Unexpected(RepositoryError::validation(
          "Tolvane reads the Twilio auth token only from the TOLVANE_TWILIO_AUTH_TOKEN environment variable."));
  }
  return {};
}

TwilioConfiguration merged_settings(const TwilioConfiguration& current, const TwilioConfigurationInput& input) {
  // Starting from a copy of the stored settings is what keeps the fields the input leaves out.
  TwilioConfiguration merged = current;
  if (input.account_sid) merged.account_sid = std::string(trim_white_space(*input.account_sid));
  // Given but blank differs from left out: two spaces trim to nothing and non_blank turns that
  // into no number, while an absent field skips the line. The SID above is a plain string, so
  // there blank becomes "".
  if (input.from_number) merged.from_number = non_blank(trim_white_space(*input.from_number));
  if (input.messaging_service_sid)
    merged.messaging_service_sid = non_blank(trim_white_space(*input.messaging_service_sid));
  if (input.enabled) merged.enabled = *input.enabled;
  return merged;
}

// Writes the three keys every time, with "" for an absent number or service SID. The enabled flag
// is not in here, because it has its own column.
std::string configuration_json(const TwilioConfiguration& settings) {
  Json configuration = Json::object();
  configuration["accountSid"] = settings.account_sid;
  configuration["fromNumber"] = settings.from_number.value_or("");
  configuration["messagingServiceSid"] = settings.messaging_service_sid.value_or("");
  return configuration.dump();
}

// The audit's account of the change: no SID, number or token, only whether
// the settings are on and name a sender (a sender sent blank counts).
Json audited_change(const TwilioConfiguration& merged, const TwilioConfigurationInput& input) {
  const bool has_sender =
      merged.from_number || merged.messaging_service_sid || input.from_number || input.messaging_service_sid;
  return Json{{"enabled", merged.enabled}, {"hasSender", has_sender}};
}

}  // namespace

// Optional values that are absent leave their key out instead of writing null, so a reader must
// test for the key.
void to_json(Json& json, const MessagingStatus& status) {
  json = Json::object();
  json["activeProvider"] = status.active_provider;
  json["twilioEnabled"] = status.twilio_enabled;
  json["twilioConfigured"] = status.twilio_configured;
  json["twilioStatusDetail"] = status.twilio_status_detail;
  if (status.account_sid_hint) json["accountSidHint"] = *status.account_sid_hint;
  if (status.from_number) json["fromNumber"] = *status.from_number;
  if (status.messaging_service_sid) json["messagingServiceSid"] = *status.messaging_service_sid;
  json["authTokenVariable"] = status.auth_token_variable;
  json["authTokenPresent"] = status.auth_token_present;
}

MessagingStatus build_messaging_status(const TwilioConfiguration& settings) {
  // The check runs whether or not Twilio is switched on, so the settings screen can say what is
  // missing beforehand. Its error is already a sentence for the user and becomes the detail as it
  // stands.
  const auto complete = validate_twilio_configuration(settings);
  const bool configured = complete.has_value();
  MessagingStatus status;
  status.twilio_enabled = settings.enabled;
  status.twilio_configured = configured;
  if (!configured)
    status.twilio_status_detail = complete.error();
  else if (settings.enabled)
    status.twilio_status_detail = "Twilio is configured and sending live text messages.";
  else
    status.twilio_status_detail = "Twilio is configured. Turn it on to send live text messages.";
  // Twilio is named only when it is both complete and switched on. Complete but switched off still
  // names the test provider, with the detail that asks to turn Twilio on.
  status.active_provider = configured && settings.enabled ? kTwilioProviderName : kTestSmsProviderName;
  const std::string_view account_sid = trim_white_space(settings.account_sid);
  // Only the leading characters go into the answer, and a blank SID gives no hint at all.
  if (!account_sid.empty()) status.account_sid_hint = leading_characters(account_sid, kAccountSidHintCharacters) + "…";
  status.from_number = settings.from_number;
  status.messaging_service_sid = settings.messaging_service_sid;
  status.auth_token_variable = kTwilioAuthTokenVariable;
  // The token is resolved just to see whether there is one; its value goes no further.
  status.auth_token_present = resolve_twilio_auth_token().has_value();
  return status;
}

RepositoryResult<MessagingStatus> get_messaging_status(const std::filesystem::path& database_path) {
  auto settings = read_twilio_configuration(database_path);
  if (!settings) return Unexpected(settings.error());
  return build_messaging_status(*settings);
}

RepositoryResult<MessagingStatus> save_twilio_configuration(const std::filesystem::path& database_path,
                                                            const TwilioConfigurationInput& input) {
  // Input that can be refused on its own is refused before a write transaction is opened.
  if (auto checked = check_input(input); !checked) return Unexpected(checked.error());
  return write_in_transaction(
      database_path, [&](database::Connection& connection) -> RepositoryResult<MessagingStatus> {
        // Loaded on the transaction's own connection, so the merge starts from the row that this
        // same transaction then overwrites.
        auto current = load_twilio_configuration(connection);
        if (!current) return Unexpected(current.error());
        const TwilioConfiguration merged = merged_settings(*current, input);
        // Validates the merged result, not the input: sending only enabled = true passes if the
        // stored fields are complete. Switched-off settings skip this, so a half-filled form can
        // be saved and finished later.
        if (merged.enabled)
          if (auto complete = validate_twilio_configuration(merged); !complete)
            return Unexpected(RepositoryError::validation(complete.error()));

        // The bound values follow ?1 to ?4: variable name, JSON, enabled flag, time of the save.
        connection.prepare(kUpsertTwilioRow)
            .bind_all(kTwilioAuthTokenVariable, configuration_json(merged), merged.enabled, now_unix_ms())
            .run();
        // The audit entry belongs to the same transaction as the settings, and its failure fails
        // the save. The row id place holds 0, and "twilio" identifies the entry.
        if (auto audited = insert_audit_log_entry(connection,
                                                  {"messaging.provider_configured", "integration_credential", 0,
                                                   "twilio", "Twilio SMS configuration updated"},
                                                  audited_change(merged, input));
            !audited)
          return Unexpected(audited.error());
        // Built from the merged settings without reading the row again.
        return build_messaging_status(merged);
      });
}

void to_json(Json& json, const MessagingReadiness& readiness) {
  json = Json::object();
  json["ready"] = readiness.ready;
  json["mode"] = readiness.mode;
  json["detail"] = readiness.detail;
  json["requiresNetwork"] = readiness.requires_network;
}

RepositoryResult<MessagingReadiness> get_messaging_readiness(const std::filesystem::path& database_path) {
  auto settings = read_twilio_configuration(database_path);
  if (!settings) return Unexpected(settings.error());
  // Settings that are switched off or incomplete both give test mode. The check is skipped when
  // they are switched off.
  const bool live = settings->enabled && validate_twilio_configuration(*settings).has_value();
  // Neither answer sets ready, so it keeps its default of true in both modes; mode and
  // requires_network tell them apart.
  if (live)
    return MessagingReadiness{.mode = "live", .detail = "Tolvane text messaging is active.", .requires_network = true};
  return MessagingReadiness{
      .mode = "test",
      .detail = "Tolvane text messaging is in setup mode. Messages are recorded here but are not delivered yet",
      .requires_network = false};
}

RepositoryResult<Json> handle_get_messaging_status(const RepositoryContext& context, const OperationArguments&) {
  auto status = get_messaging_status(context.database_file);
  if (!status) return Unexpected(status.error());
  return Json(*status);
}

RepositoryResult<Json> handle_save_twilio_configuration(const RepositoryContext& context,
                                                        const OperationArguments& arguments) {
  // The settings are the operation's first argument. A decoding error returns here, before the
  // database is touched.
  auto input = arguments.record<TwilioConfigurationInput>(0);
  if (!input) return Unexpected(input.error());
  auto status = save_twilio_configuration(context.database_file, *input);
  if (!status) return Unexpected(status.error());
  return Json(*status);
}

RepositoryResult<Json> handle_get_messaging_readiness(const RepositoryContext& context, const OperationArguments&) {
  auto readiness = get_messaging_readiness(context.database_file);
  if (!readiness) return Unexpected(readiness.error());
  return Json(*readiness);
}

}  // namespace tolvane::repository
