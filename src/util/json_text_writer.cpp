#include "util/json_text_writer.h"

#include <array>
#include <cmath>

#include "util/utf8.h"

namespace tolvane {
namespace {

// The escape of byte `c` as Json::dump() writes it, or empty when it is
// written as it is.
std::string_view short_escape(char c) {
  switch (c) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\b':
      return "\\b";
    case '\f':
      return "\\f";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      return {};
  }
}

// Printable ASCII other than the quote and the backslash: written as it is,
// and well-formed UTF-8 without further checks. Most stored texts are only that.
bool is_plain_ascii(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') return false;
  }
  return true;
}

bool needs_escape(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\'; }

void append_escaped(std::string& text, std::string_view plain) {
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const char c = plain[i];
    if (!needs_escape(c)) continue;
    text.append(plain.substr(run_start, i - run_start));
    run_start = i + 1;
    if (const std::string_view escape = short_escape(c); !escape.empty()) {
      text.append(escape);
      continue;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    const auto byte = static_cast<unsigned char>(c);
    text.append("\\u00");
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0xF]);
  }
  text.append(plain.substr(run_start));
}

}  // namespace

void JsonTextWriter::separate() {
  if (comma_due_) text_.push_back(',');
}

void JsonTextWriter::open(char bracket) {
  separate();
  text_.push_back(bracket);
  comma_due_ = false;
}

void JsonTextWriter::close(char bracket) {
  text_.push_back(bracket);
  comma_due_ = true;
}

void JsonTextWriter::begin_object() { open('{'); }

void JsonTextWriter::end_object() { close('}'); }

void JsonTextWriter::begin_array() { open('['); }

void JsonTextWriter::end_array() { close(']'); }

void JsonTextWriter::key(std::string_view key) {
  value(key);
  text_.push_back(':');
  comma_due_ = false;
}

void JsonTextWriter::value(std::string_view text) {
  separate();
  if (is_plain_ascii(text)) {
    text_.push_back('"');
    text_.append(text);
    text_.push_back('"');
  } else if (!is_well_formed_utf8(text)) {
    well_formed_ = false;
    text_.append(Json(text).dump(-1, ' ', false, Json::error_handler_t::replace));
  } else {
    text_.push_back('"');
    append_escaped(text_, text);
    text_.push_back('"');
  }
  comma_due_ = true;
}

void JsonTextWriter::value(bool truth) {
  separate();
  text_.append(truth ? "true" : "false");
  comma_due_ = true;
}

void JsonTextWriter::value(double number) {
  // As the library writes a number (its own shortest round-trip digits, null
  // for what JSON cannot hold), without building a value and a string for it.
  if (!std::isfinite(number)) return null();
  std::array<char, 64> digits{};
  char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), number);
  separate();
  text_.append(digits.data(), end);
  comma_due_ = true;
}

void JsonTextWriter::value(const Json& built) {
  separate();
  try {
    text_.append(built.dump());
  } catch (const Json::type_error&) {  // a string that is not UTF-8
    well_formed_ = false;
    text_.append(built.dump(-1, ' ', false, Json::error_handler_t::replace));
  }
  comma_due_ = true;
}

void JsonTextWriter::null() {
  separate();
  text_.append("null");
  comma_due_ = true;
}

}  // namespace tolvane
