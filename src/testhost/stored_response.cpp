/*
 * Decides whether a client takes brotli and sends a body through a provider of known length. The
 * header is split at commas into codings, and each coding at semicolons into its name and
 * parameters. The first entry named "br" settles the answer by its weight.
 */
#include "testhost/stored_response.h"

#include <charconv>
#include <memory>

namespace tolvane::testhost {
namespace {

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool equals_ignoring_case(std::string_view text, std::string_view lower) {
  // Equal lengths keep lower[i] in range below. Only `text` is folded, so `lower` must already be
  // lower case.
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((text[i] >= 'A' && text[i] <= 'Z' ? text[i] - 'A' + 'a' : text[i]) != lower[i]) return false;
  return true;
}

// The weight of one listed coding's parameters ("q=0.5"); 1 when absent, 0
// when unreadable, so a malformed weight never turns brotli on.
double weight_of(std::string_view parameters) {
  for (std::size_t start = 0; start <= parameters.size();) {
    const auto end = std::min(parameters.find(';', start), parameters.size());
    const std::string_view parameter = trimmed(parameters.substr(start, end - start));
    if (parameter.size() >= 2 && (parameter[0] == 'q' || parameter[0] == 'Q') && parameter[1] == '=') {
      double weight = 0;
      const std::string_view value = parameter.substr(2);
      const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), weight);
      // The number must fill the whole value: "0.5" gives 0.5, but "0.5x" leaves a rest and gives
      // 0.
      return error == std::errc() && rest == value.data() + value.size() ? weight : 0;
    }
    start = end + 1;
  }
  return 1;
}

}  // namespace

bool accepts_brotli(std::string_view accept_encoding) {
  for (std::size_t start = 0; start <= accept_encoding.size();) {
    // Without a further comma, find gives npos and the minimum makes the end the text's size. In
    // "gzip, br" the pieces are 0 to 4 and 5 to 8; start then becomes 9, past the size of 8, and
    // the loop ends.
    const auto end = std::min(accept_encoding.find(',', start), accept_encoding.size());
    const std::string_view listed = accept_encoding.substr(start, end - start);
    const auto semicolon = std::min(listed.find(';'), listed.size());
    if (equals_ignoring_case(trimmed(listed.substr(0, semicolon)), "br"))
      return weight_of(listed.substr(std::min(semicolon + 1, listed.size()))) > 0;
    start = end + 1;
  }
  return false;
}

void send_as_is(httplib::Response& response, std::string body, std::string_view content_type) {
  // The provider runs after this function has returned, so its capture shares ownership of the
  // bytes and keeps them alive while they are sent.
  auto owned = std::make_shared<const std::string>(std::move(body));
  response.set_content_provider(owned->size(), std::string(content_type),
                                [owned](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                  return sink.write(owned->data() + offset, length);
                                });
}

}  // namespace tolvane::testhost
