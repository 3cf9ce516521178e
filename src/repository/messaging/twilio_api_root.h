#pragma once
// Where Twilio requests go: the REST API root "https://api.twilio.com" and
// its version path "/2010-04-01". Tests stand a local server in for Twilio
// by giving another scheme and host in TOLVANE_TWILIO_API_ROOT, for example
// "http://127.0.0.1:8181"; start-up reads it once and logs it.
//
//   read_twilio_api_origin_from_environment();   // at start-up
//   twilio_api_root();  // "https://api.twilio.com/2010-04-01"
//
// The variable replaces only the scheme and the host (with its port): a path,
// a query or user details make it ignored. Because every request carries the
// auth token, plain "http://" is accepted only for this computer itself
// (127.0.0.1, localhost, [::1]); any other origin must be "https://".

#include <optional>
#include <string>
#include <string_view>

namespace tolvane::repository {

inline constexpr std::string_view kTwilioApiOrigin = "https://api.twilio.com";
inline constexpr std::string_view kTwilioApiVersionPath = "/2010-04-01";
inline constexpr std::string_view kTwilioApiRootVariable = "TOLVANE_TWILIO_API_ROOT";

// "scheme://host[:port]" of `value` (trimmed, one trailing "/" allowed) when
// the rules above accept it, else none.
[[nodiscard]] std::optional<std::string> twilio_api_origin_override(std::string_view value);

// Reads the variable and keeps the origin for twilio_api_root: logged at info
// when it is set and used, at warn when it is set and ignored. Any thread may
// call; later calls read the variable again.
void read_twilio_api_origin_from_environment();

// The origin in use followed by the version path.
[[nodiscard]] std::string twilio_api_root();

}  // namespace tolvane::repository
