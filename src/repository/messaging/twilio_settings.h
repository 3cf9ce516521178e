#pragma once
// The shop's Twilio settings (the 'twilio' row of integration_credentials),
// the check that decides whether they are complete enough to send live
// texts, and where the auth token comes from. The token is never in the
// database: the secret store supplies it, or the TOLVANE_TWILIO_AUTH_TOKEN
// environment variable, and only at the moment it is needed.
//
//   auto settings = load_twilio_configuration(connection);
//   if (auto complete = validate_twilio_configuration(*settings); !complete)
//     show(complete.error());  // "Add your Twilio Account SID in Settings › Messages." ...
//
// The account SID is sent in the request's path, so it must be "AC" and 32
// hexadecimal characters: nothing else is saved, and nothing else is sent.
// The token is read from the one variable named above and no other, so the
// settings cannot point Twilio requests at the value of some other variable.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"
#include "util/expected.h"

namespace tolvane::repository {

inline constexpr std::string_view kTwilioAuthTokenVariable = "TOLVANE_TWILIO_AUTH_TOKEN";

struct TwilioConfiguration {
  std::string account_sid;                           // trimmed; empty when not set
  std::optional<std::string> from_number;            // trimmed; none when blank
  std::optional<std::string> messaging_service_sid;  // trimmed; none when blank
  bool enabled = false;
};

// The stored settings; the defaults (nothing set, switched off) when the row
// is missing, and empty settings with the stored flag when its JSON is broken.
[[nodiscard]] RepositoryResult<TwilioConfiguration> load_twilio_configuration(database::Connection& connection);

// load_twilio_configuration on a connection of its own, closed before it returns.
[[nodiscard]] RepositoryResult<TwilioConfiguration> read_twilio_configuration(
    const std::filesystem::path& database_path);

// Why a non-blank, trimmed account SID cannot be used: "A Twilio Account SID
// starts with “AC”." or "A Twilio Account SID is “AC” followed by 32
// hexadecimal characters."; none when it can.
[[nodiscard]] std::optional<std::string> twilio_account_sid_problem(std::string_view account_sid);

// Who a text is sent from: a Messaging Service, or a phone number.
struct TwilioSender {
  enum class Kind { messaging_service, from_number };
  Kind kind;
  std::string value;  // trimmed
};

// The Messaging Service SID when set, else the from number, else none.
[[nodiscard]] std::optional<TwilioSender> twilio_sender(const TwilioConfiguration& settings);

// The auth token: the process-wide secret store's (as stored) when it holds
// one that is not blank, else the variable's value (trimmed), else none.
[[nodiscard]] std::optional<std::string> resolve_twilio_auth_token();

// Success when the settings can send, else the sentence of the first thing
// they lack, checked in this order: account SID, its form, a sender, the auth token.
[[nodiscard]] Expected<void, std::string> validate_twilio_configuration(const TwilioConfiguration& settings);

}  // namespace tolvane::repository
