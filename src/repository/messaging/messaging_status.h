#pragma once
// What the page learns about texting: the detailed Twilio status of the
// settings screen (getMessagingStatus, also the answer of
// saveTwilioConfiguration), the short readiness every screen may ask
// (getMessagingReadiness), and saving the Twilio settings. The repository
// command lets only an active Service Admin session reach the first two.
//
//   auto status = save_twilio_configuration(database_path, {.account_sid = "AC…", .enabled = true});
//   if (!status) return Unexpected(status.error());  // the configuration check's sentence ...
//
// No answer and no sentence holds the auth token; the status only says
// whether one is present.

#include <filesystem>
#include <optional>
#include <string>

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"
#include "repository/messaging/twilio_settings.h"
#include "util/json.h"

namespace tolvane::repository {

struct MessagingStatus {
  std::string active_provider;  // "Twilio" or "Tolvane Test Provider"
  bool twilio_enabled = false;
  bool twilio_configured = false;
  std::string twilio_status_detail;
  std::optional<std::string> account_sid_hint;  // the first six characters and "…"
  std::optional<std::string> from_number;
  std::optional<std::string> messaging_service_sid;
  std::string auth_token_variable;
  bool auth_token_present = false;
};

// {"activeProvider","twilioEnabled","twilioConfigured","twilioStatusDetail","accountSidHint"?,
//  "fromNumber"?,"messagingServiceSid"?,"authTokenVariable","authTokenPresent"}
void to_json(Json& json, const MessagingStatus& status);

[[nodiscard]] MessagingStatus build_messaging_status(const TwilioConfiguration& settings);

// saveTwilioConfiguration's argument. A key left out keeps the stored value,
// except authTokenVariable, which is always the one variable's name.
struct TwilioConfigurationInput {
  std::optional<std::string> account_sid;            // blank clears it
  std::optional<std::string> from_number;            // blank clears it
  std::optional<std::string> messaging_service_sid;  // blank clears it
  std::optional<std::string> auth_token_variable;
  std::optional<bool> enabled;
};

template <>
struct InputRecord<TwilioConfigurationInput> {
  using R = TwilioConfigurationInput;
  static constexpr auto layout =
      record_layout<R>("TwilioConfigurationInput", field("accountSid", &R::account_sid),
                       field("fromNumber", &R::from_number), field("messagingServiceSid", &R::messaging_service_sid),
                       field("authTokenVariable", &R::auth_token_variable), field("enabled", &R::enabled));
};

[[nodiscard]] RepositoryResult<MessagingStatus> get_messaging_status(const std::filesystem::path& database_path);

// Merges `input` over the stored settings and saves them with the audit row
// "messaging.provider_configured". Settings switched on must pass the
// configuration check (its sentence is the Validation error); switched off,
// they are saved whatever they hold.
[[nodiscard]] RepositoryResult<MessagingStatus> save_twilio_configuration(const std::filesystem::path& database_path,
                                                                          const TwilioConfigurationInput& input);

struct MessagingReadiness {
  bool ready = true;
  std::string mode;  // "live" or "test"
  std::string detail;
  bool requires_network = false;
};

// {"ready","mode","detail","requiresNetwork"}
void to_json(Json& json, const MessagingReadiness& readiness);

// Live when the settings are switched on and pass the configuration check.
[[nodiscard]] RepositoryResult<MessagingReadiness> get_messaging_readiness(const std::filesystem::path& database_path);

// Operation table handlers.
[[nodiscard]] RepositoryResult<Json> handle_get_messaging_status(const RepositoryContext& context,
                                                                 const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_save_twilio_configuration(const RepositoryContext& context,
                                                                      const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_get_messaging_readiness(const RepositoryContext& context,
                                                                    const OperationArguments& arguments);

}  // namespace tolvane::repository
