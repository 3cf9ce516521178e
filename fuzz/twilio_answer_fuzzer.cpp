// Fuzzes the reader of Twilio's answer to a message request. Input: two bytes
// of HTTP status (big-endian), then the answer body. Whatever the answer, the
// outcome must be a value, and a sentence built from it must hold neither the
// auth token nor the account SID.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "repository/messaging/twilio_answer.h"

namespace {

constexpr std::string_view kToken = "tok-7Q9zW";
constexpr std::string_view kSid = "AC0123456789abcdef0123456789abcdef";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const long status = (static_cast<long>(data[0]) << 8) | data[1];
  const std::string_view body(reinterpret_cast<const char*>(data + 2), size - 2);
  const auto outcome = tolvane::repository::twilio_answer_outcome(status, body, {kToken, kSid});
  if (!outcome) {
    const std::string sentence = tolvane::repository::sms_failure_sentence(outcome.error());
    if (sentence.find(kToken) != std::string::npos || sentence.find(kSid) != std::string::npos) __builtin_trap();
  }
  return 0;
}
