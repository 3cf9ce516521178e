/*
 * Reads the stored Twilio settings and judges whether they are complete enough to send with.
 * Loading is lenient: a missing row, unreadable JSON or blank values come back as absent settings,
 * not as errors. validate_twilio_configuration then reports the first gap as a sentence for the
 * user. The auth token is not part of the configuration; it is resolved separately from the secret
 * store or the environment.
 */
#include "repository/messaging/twilio_settings.h"

#include <fmt/format.h>

#include <algorithm>

#include "repository/core/repository_connection.h"
#include "service/secret_store.h"
#include "util/json.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

constexpr std::size_t kAccountSidDigits = 32;

// The member `key` of `configuration`, trimmed, when it is a string that is not blank.
std::optional<std::string> configured_text(const Json& configuration, const char* key) {
  const auto found = configuration.find(key);
  if (found == configuration.end() || !found->is_string()) return std::nullopt;
  // The trimmed view points into the JSON value, so the result is copied into a string of its own
  // before it is returned.
  const std::string_view text = trim_white_space(found->get_ref<const std::string&>());
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

RepositoryResult<TwilioConfiguration> load_twilio_configuration(database::Connection& connection) {
  return returning_repository_errors([&]() -> RepositoryResult<TwilioConfiguration> {
    auto select = connection.prepare(
        "SELECT configuration_json,is_enabled=1 FROM integration_credentials WHERE provider='twilio'");
    if (!select.step()) return TwilioConfiguration{};
    Json configuration = Json::parse(select.column_text(0), nullptr, /*allow_exceptions=*/false);
    // Anything but an object is treated as an empty one: the texts are then absent, while the
    // enabled flag still comes from the row.
    if (!configuration.is_object()) configuration = Json::object();
    return TwilioConfiguration{
        .account_sid = configured_text(configuration, "accountSid").value_or(""),
        .from_number = configured_text(configuration, "fromNumber"),
        .messaging_service_sid = configured_text(configuration, "messagingServiceSid"),
        .enabled = select.column_int64(1) != 0,
    };
  });
}

RepositoryResult<TwilioConfiguration> read_twilio_configuration(const std::filesystem::path& database_path) {
  auto connection = open_repository_connection(database_path);
  if (!connection) return Unexpected(connection.error());
  return load_twilio_configuration(*connection);
}

// Expects 34 characters in all: an uppercase "AC" and 32 hex digits in either case. Surrounding
// spaces would fail the check, so callers trim first. Testing the prefix first also makes sure
// that substr(2) is within range.
std::optional<std::string> twilio_account_sid_problem(std::string_view account_sid) {
  if (!account_sid.starts_with("AC")) return "A Twilio Account SID starts with “AC”.";
  const std::string_view digits = account_sid.substr(2);
  if (digits.size() != kAccountSidDigits || !std::all_of(digits.begin(), digits.end(), is_hex_digit))
    return "A Twilio Account SID is “AC” followed by 32 hexadecimal characters.";
  return std::nullopt;
}

// A messaging service wins when both senders are set. Values are trimmed again here, so a
// configuration that was not built by load_twilio_configuration is judged alike, and a sender of
// spaces counts as none.
std::optional<TwilioSender> twilio_sender(const TwilioConfiguration& settings) {
  const auto trimmed_text = [](const std::optional<std::string>& text) {
    return text ? trim_white_space(*text) : std::string_view();
  };
  if (const auto service = trimmed_text(settings.messaging_service_sid); !service.empty())
    return TwilioSender{TwilioSender::Kind::messaging_service, std::string(service)};
  if (const auto number = trimmed_text(settings.from_number); !number.empty())
    return TwilioSender{TwilioSender::Kind::from_number, std::string(number)};
  return std::nullopt;
}

// The secret store comes before the environment. No store, no stored token or a blank one all fall
// through to the variable. Trimming is only for the blank test; a stored token is returned
// unchanged.
std::optional<std::string> resolve_twilio_auth_token() {
  constexpr auto kind = service::SecretKind::messaging_auth_token;
  if (const auto store = service::process_secret_store()) {
    auto stored = store->get(kind);
    if (stored && !trim_white_space(*stored).empty()) return stored;
  }
  return service::secret_from_environment(kind);
}

// Checks run from the account SID to the sender and then the token, so the secret store is
// consulted only once the rest is in order. The enabled flag is not looked at, so the caller has
// to consider it separately.
Expected<void, std::string> validate_twilio_configuration(const TwilioConfiguration& settings) {
  const std::string_view account_sid = trim_white_space(settings.account_sid);
  if (account_sid.empty()) return Unexpected(std::string("Add your Twilio Account SID in Settings › Messages."));
  if (auto problem = twilio_account_sid_problem(account_sid)) return Unexpected(std::move(*problem));
  if (!twilio_sender(settings))
    return Unexpected(std::string("Add a Twilio sender phone number or Messaging Service SID in Settings › Messages."));
  // The token is only tested for presence and then dropped; whoever sends has to resolve it again.
  if (!resolve_twilio_auth_token())
    return Unexpected(fmt::format(
        "Save the messaging auth token in Service Admin, or set the {} environment variable on this computer.",
        kTwilioAuthTokenVariable));
  return {};
}

}  // namespace tolvane::repository
