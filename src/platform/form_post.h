#pragma once
// One blocking HTTPS form POST with basic authentication, over libcurl with
// OpenSSL: TLS 1.2 at least, the peer's certificate and host name verified,
// no redirects followed. The outside service this serves (Twilio) answers
// with a status code and a small body; both are handed back as they came.
//
//   auto answer = post_form({.url = "https://api.example.com/v1/Things.json",
//                            .user = account, .password = token,
//                            .fields = {{"To", "+15550100123"}, {"Body", "Hi"}},
//                            .time_limit = std::chrono::seconds(20)});
//   if (!answer) ...  // answer.error().kind: client_unavailable, timed_out, unreachable
//   answer->status;   // 201
//
// The body is sent as application/x-www-form-urlencoded, every name and value
// percent-encoded. The password is handed to libcurl only; failure details
// are libcurl's own words and never contain it. Blocks the calling thread for
// at most `time_limit` plus the set-up; any thread may call, calls share
// nothing.

#include <chrono>
#include <string>
#include <vector>

#include "util/expected.h"

namespace tolvane::platform {

struct FormField {
  std::string name;
  std::string value;
};

struct FormPost {
  std::string url;  // "https://..."; "http://" reaches only what the caller allows
  std::string user;
  std::string password;
  std::vector<FormField> fields;
  std::chrono::milliseconds time_limit{20'000};  // for the whole request
};

struct HttpAnswer {
  long status = 0;
  std::string body;  // empty when it was larger than kLargestAnswerBody
};

// Larger answers are not kept: the caller relies only on a few short keys.
inline constexpr std::size_t kLargestAnswerBody = 1 << 20;

struct HttpFailure {
  enum class Kind {
    client_unavailable,  // the HTTP client could not be set up as asked
    timed_out,           // no complete answer within the time limit
    unreachable,         // any other transport failure (name, connection, TLS)
  };
  Kind kind;
  std::string detail;  // libcurl's description, for the log
};

[[nodiscard]] Expected<HttpAnswer, HttpFailure> post_form(const FormPost& request);

}  // namespace tolvane::platform
