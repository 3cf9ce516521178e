/*
 * Sends one form POST on a libcurl easy handle made for that call. The fields are first encoded
 * into one string, then the handle is configured with pointers to that string, the answer buffer
 * and the error buffer, and the transfer fills the last two. Only the one-time global set-up is
 * shared between calls.
 */
#include "platform/form_post.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace tolvane::platform {
namespace {

struct EasyHandleDeleter {
  void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyHandleDeleter>;

struct CurlTextDeleter {
  void operator()(char* text) const noexcept { curl_free(text); }
};

// libcurl's global set-up is not safe to run twice at once; once per process is enough.
bool curl_ready() {
  static std::once_flag once;
  static CURLcode result = CURLE_OK;
  std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  return result == CURLE_OK;
}

// "name=value&name=value", each part percent-encoded; false when encoding failed.
bool encode_form(CURL* handle, const std::vector<FormField>& fields, std::string& body) {
  const auto escaped = [handle](const std::string& text) {
    // libcurl allocates the escaped text, so curl_free must release it. A null result means the
    // encoding failed.
    return std::unique_ptr<char, CurlTextDeleter>(curl_easy_escape(handle, text.data(), static_cast<int>(text.size())));
  };
  for (const FormField& field : fields) {
    const auto name = escaped(field.name);
    const auto value = escaped(field.value);
    if (!name || !value) return false;
    // The separator goes before each pair but the first: To "+1" and Body "Hi" give
    // "To=%2B1&Body=Hi".
    if (!body.empty()) body += '&';
    body.append(name.get()).append("=").append(value.get());
  }
  return true;
}

struct AnswerBody {
  std::string text;
  bool too_large = false;
};

// libcurl calls this once for each piece of the body as it arrives, so the size limit applies to
// the running total.
std::size_t keep_answer_body(char* data, std::size_t size, std::size_t count, void* target) {
  auto* body = static_cast<AnswerBody*>(target);
  const std::size_t length = size * count;
  // A body of exactly 1048576 bytes is kept; one byte more drops it all. The flag then stays set,
  // so later pieces are not stored as if they were the start.
  if (body->too_large || body->text.size() + length > kLargestAnswerBody) {
    body->too_large = true;
    body->text.clear();
  } else {
    body->text.append(data, length);
  }
  return length;  // always taken: a large body must not turn into a transport failure
}

// True when every option was accepted.
bool configure(CURL* handle, const FormPost& request, const std::string& form, AnswerBody& body, char* error_text) {
  // curl_easy_setopt is variadic and converts nothing, so each value must already have the type
  // its option expects; hence the long and curl_off_t casts below.
  const auto set = [&](CURLoption option, auto value) { return curl_easy_setopt(handle, option, value) == CURLE_OK; };
  // The chain stops at the first refused option. libcurl does not copy the POSTFIELDS data, so the
  // form must stay alive and unchanged until the transfer ends; setting it also makes the request
  // a POST. NOSIGNAL keeps libcurl's timeouts from using signals, which would disturb other
  // threads.
  return set(CURLOPT_ERRORBUFFER, error_text) && set(CURLOPT_NOSIGNAL, 1L) && set(CURLOPT_URL, request.url.c_str()) &&
         set(CURLOPT_PROTOCOLS_STR, "http,https") && set(CURLOPT_FOLLOWLOCATION, 0L) &&
         set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)) && set(CURLOPT_SSL_VERIFYPEER, 1L) &&
         set(CURLOPT_SSL_VERIFYHOST, 2L) && set(CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC)) &&
         set(CURLOPT_USERNAME, request.user.c_str()) && set(CURLOPT_PASSWORD, request.password.c_str()) &&
         set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size())) &&
         set(CURLOPT_POSTFIELDS, form.c_str()) &&
         set(CURLOPT_TIMEOUT_MS, static_cast<long>(request.time_limit.count())) &&
         set(CURLOPT_WRITEFUNCTION, keep_answer_body) && set(CURLOPT_WRITEDATA, static_cast<void*>(&body));
}

HttpFailure failure(HttpFailure::Kind kind, CURLcode code, const char* error_text) {
  // The buffer stays empty when libcurl has no details, so the general text for the code stands
  // in.
  return {kind, error_text[0] != '\0' ? error_text : curl_easy_strerror(code)};
}

}  // namespace

Expected<HttpAnswer, HttpFailure> post_form(const FormPost& request) {
  // Declared before the handle, so it outlives it: libcurl may write here until the handle is
  // cleaned up.
  char error_text[CURL_ERROR_SIZE] = {};
  if (!curl_ready()) return Unexpected(HttpFailure{HttpFailure::Kind::client_unavailable, "libcurl did not start"});
  const EasyHandle handle(curl_easy_init());
  if (!handle) return Unexpected(HttpFailure{HttpFailure::Kind::client_unavailable, "no libcurl handle"});

  std::string form;
  AnswerBody body;
  if (!encode_form(handle.get(), request.fields, form) || !configure(handle.get(), request, form, body, error_text))
    return Unexpected(HttpFailure{HttpFailure::Kind::client_unavailable, "libcurl refused the request's settings"});

  const CURLcode sent = curl_easy_perform(handle.get());
  if (sent == CURLE_OPERATION_TIMEDOUT) return Unexpected(failure(HttpFailure::Kind::timed_out, sent, error_text));
  if (sent != CURLE_OK) return Unexpected(failure(HttpFailure::Kind::unreachable, sent, error_text));

  // HTTP error statuses and redirects arrive here too: a 404 is an answer, not a failure.
  HttpAnswer answer;
  curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &answer.status);
  answer.body = std::move(body.text);
  return answer;
}

}  // namespace tolvane::platform
