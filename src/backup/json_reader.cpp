/*
 * Parses JSON text into a tree of nodes that remember their line and column, then reads typed
 * records out of that tree. The parser goes through the text once, choosing the method for a value
 * by its first character and recursing for arrays and objects. JsonRecord::open sorts a node's
 * children into one slot per field, and the typed getters read those slots by index. Both halves
 * report errors as text that ends with a position.
 */
#include "backup/json_reader.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>

#include "util/utf8.h"

namespace tolvane::backup {
namespace {

// Bounds the recursion of the parser, and so its stack. The outermost array or object has depth 1,
// so 128 nested ones are accepted and the 129th is refused.
constexpr int kDeepestNesting = 128;

std::string at(std::string_view description, std::uint32_t line, std::uint32_t column) {
  return fmt::format("{} at line {} column {}", description, line, column);
}

// A recursive-descent parser for one document. Its methods return false once error_ is set, and
// callers must pass that false up without parsing further, so the first error is the one reported.
// It only views the text, which must outlive it, while the nodes get their own copies.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  Expected<JsonNode, JsonError> document() {
    JsonNode root;
    if (!value(root, 0)) return Unexpected(std::move(error_));
    skip_white_space();
    if (position_ != text_.size()) return Unexpected(here("trailing characters"));
    return root;
  }

 private:
  bool at_end() const { return position_ >= text_.size(); }
  // Needs a character to be left, so callers test at_end first.
  char peek() const { return text_[position_]; }

  // Moves on by bytes but counts columns in characters: UTF-8 continuation bytes (10xxxxxx) add
  // none, so "é" is two bytes and one column. It is the one place that moves position_, which
  // keeps line and column in step with it.
  void advance(std::size_t bytes = 1) {
    for (std::size_t i = 0; i < bytes && position_ < text_.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text_[position_++]);
      if (c == '\n') {
        ++line_;
        column_ = 1;
      } else if ((c & 0xC0) != 0x80) {
        ++column_;
      }
    }
  }

  std::string here(std::string_view description) const { return at(description, line_, column_); }

  // Returns false so that a caller can record the error and leave in one statement.
  bool fail(std::string_view description) {
    error_ = here(description);
    return false;
  }

  void skip_white_space() {
    while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) advance();
  }

  bool value(JsonNode& node, int depth) {
    skip_white_space();
    // Taken after the white space, so later type errors point at the value's first character.
    node.line = line_;
    node.column = column_;
    if (at_end()) return fail("EOF while parsing a value");
    switch (peek()) {
      case '{':
        return members(node, depth + 1);
      case '[':
        return elements(node, depth + 1);
      case '"':
        node.type = JsonNode::Type::string;
        return string(node.text);
      case 't':
        node.type = JsonNode::Type::boolean;
        node.boolean = true;
        return literal("true");
      case 'f':
        node.type = JsonNode::Type::boolean;
        return literal("false");
      case 'n':
        // A null leaves the node as it was created.
        return literal("null");
      default:
        return number(node);
    }
  }

  bool literal(std::string_view word) {
    // substr stops at the end of the text, so a cut-off "tru" compares unequal without a separate
    // length test. Letters after the word, as in "truex", are left for the caller to refuse.
    if (text_.substr(position_, word.size()) != word) return fail("expected value");
    advance(word.size());
    return true;
  }

  bool enter(int depth) {
    // Tested before the bracket is consumed, so the error points at the bracket that goes too
    // deep.
    if (depth > kDeepestNesting) return fail("recursion limit exceeded");
    advance();
    skip_white_space();
    return true;
  }

  bool elements(JsonNode& node, int depth) {
    node.type = JsonNode::Type::array;
    if (!enter(depth)) return false;
    // The empty array is accepted only here. After a comma a value must follow, so "[1,]" fails
    // with "expected value".
    if (!at_end() && peek() == ']') {
      advance();
      return true;
    }
    for (;;) {
      // The reference to the new child stays valid while it is parsed, because the recursion adds
      // only to that child's own children.
      if (!value(node.children.emplace_back(), depth)) return false;
      skip_white_space();
      if (at_end()) return fail("EOF while parsing a list");
      if (peek() == ']') break;
      if (peek() != ',') return fail("expected `,` or `]`");
      advance();
    }
    advance();
    return true;
  }

  bool members(JsonNode& node, int depth) {
    node.type = JsonNode::Type::object;
    if (!enter(depth)) return false;
    if (!at_end() && peek() == '}') {
      advance();
      return true;
    }
    for (;;) {
      skip_white_space();
      if (at_end()) return fail("EOF while parsing an object");
      // Also refuses a comma before the closing brace, as in {"a":1,}.
      if (peek() != '"') return fail("key must be a string");
      std::string key;
      if (!string(key)) return false;
      skip_white_space();
      if (at_end() || peek() != ':') return fail("expected `:`");
      advance();
      // Repeated keys are all kept, in the order of the text; JsonRecord::open refuses them for
      // the fields it knows. The member's position is that of its value, not of its key.
      JsonNode& member = node.children.emplace_back();
      if (!value(member, depth)) return false;
      member.key = std::move(key);
      skip_white_space();
      if (at_end()) return fail("EOF while parsing an object");
      if (peek() == '}') break;
      if (peek() != ',') return fail("expected `,` or `}`");
      advance();
    }
    advance();
    return true;
  }

  // Reads four hexadecimal digits of either case, most significant first: "20AC" gives 0x20AC. It
  // moves on only when all four are valid.
  std::optional<char32_t> hex4() {
    if (text_.size() - position_ < 4) return std::nullopt;
    char32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[position_ + static_cast<std::size_t>(i)];
      value <<= 4;
      if (c >= '0' && c <= '9') {
        value |= static_cast<char32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        value |= static_cast<char32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        value |= static_cast<char32_t>(c - 'A' + 10);
      } else {
        return std::nullopt;
      }
    }
    advance(4);
    return value;
  }

  // After the "\u" of an escape.
  bool unicode_escape(std::string& out) {
    auto first = hex4();
    if (!first) return fail("invalid escape");
    char32_t code_point = *first;
    // UTF-16 writes a character above U+FFFF as a pair, a leading surrogate and then a trailing
    // one. A half on its own stands for no character, so either half without its partner is an
    // error.
    if (code_point >= 0xDC00 && code_point <= 0xDFFF) return fail("lone trailing surrogate in hex escape");
    if (code_point >= 0xD800 && code_point <= 0xDBFF) {
      if (text_.substr(position_, 2) != "\\u") return fail("unexpected end of hex escape");
      advance(2);
      auto second = hex4();
      if (!second) return fail("invalid escape");
      if (*second < 0xDC00 || *second > 0xDFFF) return fail("lone leading surrogate in hex escape");
      // Each surrogate carries ten bits. For D83D and DE00 that is 0x10000 + (0x3D << 10) + 0x200
      // = 0x1F600.
      code_point = 0x10000 + ((code_point - 0xD800) << 10) + (*second - 0xDC00);
    }
    append_utf8(out, code_point);
    return true;
  }

  bool escape(std::string& out) {
    advance();  // the backslash
    if (at_end()) return fail("EOF while parsing a string");
    const char c = peek();
    advance();
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out.push_back(c);
        return true;
      case 'b':
        out.push_back('\b');
        return true;
      case 'f':
        out.push_back('\f');
        return true;
      case 'n':
        out.push_back('\n');
        return true;
      case 'r':
        out.push_back('\r');
        return true;
      case 't':
        out.push_back('\t');
        return true;
      case 'u':
        return unicode_escape(out);
      default:
        return fail("invalid escape");
    }
  }

  // Appends the decoded text to `out`; the position must be on the opening quote and ends up after
  // the closing one.
  bool string(std::string& out) {
    advance();  // the opening quote
    for (;;) {
      if (at_end()) return fail("EOF while parsing a string");
      const char c = peek();
      if (c == '"') {
        advance();
        return true;
      }
      if (c == '\\') {
        if (!escape(out)) return false;
        continue;
      }
      // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
      // taken for control characters.
      if (static_cast<unsigned char>(c) < 0x20)
        return fail("control character (\\u0000-\\u001F) found while parsing a string");
      // Decoding serves to validate the character and find its length; its bytes are then copied
      // unchanged.
      const auto character = decode_utf8_character(text_.substr(position_));
      if (!character) return fail("invalid unicode code point");
      out.append(text_.substr(position_, character->length));
      advance(character->length);
    }
  }

  // Answers whether there was at least one digit, which the fraction and the exponent require.
  bool digits() {
    const std::size_t start = position_;
    while (!at_end() && peek() >= '0' && peek() <= '9') advance();
    return position_ > start;
  }

  // Checks the JSON number grammar first and works out the value afterwards from the integer
  // digits. Values without a fraction or exponent that fit 64 bits become integers; other numbers
  // keep their literal text.
  bool number(JsonNode& node) {
    const std::size_t start = position_;
    const bool negative = peek() == '-';
    if (negative) advance();
    if (at_end() || peek() < '0' || peek() > '9') return fail(negative ? "invalid number" : "expected value");
    if (peek() == '0') {
      advance();
      // JSON allows no leading zeros: "0" and "0.5" pass, "01" does not.
      if (!at_end() && peek() >= '0' && peek() <= '9') return fail("invalid number");
    } else {
      digits();
    }
    const std::size_t integer_end = position_;
    bool fractional = false;
    if (!at_end() && peek() == '.') {
      advance();
      if (!digits()) return fail("invalid number");
      fractional = true;
    }
    if (!at_end() && (peek() == 'e' || peek() == 'E')) {
      advance();
      if (!at_end() && (peek() == '+' || peek() == '-')) advance();
      if (!digits()) return fail("invalid number");
      fractional = true;
    }
    const std::string_view literal = text_.substr(start, position_ - start);
    // The digits without the sign or what follows them: for "-12.5" this is "12".
    const std::string_view magnitude =
        text_.substr(start + (negative ? 1 : 0), integer_end - start - (negative ? 1 : 0));
    std::uint64_t value = 0;
    bool fits = true;
    for (const char digit : magnitude) {
      const auto d = static_cast<std::uint64_t>(digit - '0');
      // Tests before multiplying whether value * 10 + d would overflow. At 1844674407370955161 a
      // next digit 5 still fits, giving the largest 64-bit value, and a 6 does not.
      if (value > (std::numeric_limits<std::uint64_t>::max() - d) / 10) {
        fits = false;
        break;
      }
      value = value * 10 + d;
    }
    // "1.0" and "1e3" land here too, so the whole-number getters refuse them even though their
    // values are whole.
    if (fractional || !fits) {
      node.type = JsonNode::Type::floating;
      node.text = std::string(literal);
    } else {
      node.type = JsonNode::Type::integer;
      // "-0" is stored as plain zero, so unsigned fields accept it.
      node.negative = negative && value != 0;
      node.magnitude = value;
    }
    return true;
  }

  std::string_view text_;
  std::size_t position_ = 0;
  std::uint32_t line_ = 1;
  std::uint32_t column_ = 1;
  std::string error_;
};

// Words the found value for the type and value errors, such as "integer `-5`" or "string "abc"".
// Arrays and objects are named only by kind.
std::string describe(const JsonNode& node) {
  switch (node.type) {
    case JsonNode::Type::null:
      return "null";
    case JsonNode::Type::boolean:
      return fmt::format("boolean `{}`", node.boolean);
    case JsonNode::Type::integer:
      return fmt::format("integer `{}{}`", node.negative ? "-" : "", node.magnitude);
    case JsonNode::Type::floating:
      return fmt::format("floating point `{}`", node.text);
    case JsonNode::Type::string:
      return fmt::format("string \"{}\"", node.text);
    case JsonNode::Type::array:
      return "sequence";
    case JsonNode::Type::object:
      return "map";
  }
  return "value";
}

// For a node of the wrong JSON type; invalid_value is for the right type with a number out of
// range.
Unexpected<JsonError> invalid_type(const JsonNode& node, std::string_view expected) {
  return Unexpected(at(fmt::format("invalid type: {}, expected {}", describe(node), expected), node.line, node.column));
}

Unexpected<JsonError> invalid_value(const JsonNode& node, std::string_view expected) {
  return Unexpected(
      at(fmt::format("invalid value: {}, expected {}", describe(node), expected), node.line, node.column));
}

// A JSON integer that fits T exactly.
template <typename T>
Expected<T, JsonError> whole_number(const JsonNode& node, std::string_view type_name) {
  if (node.type != JsonNode::Type::integer) return invalid_type(node, type_name);
  if (node.negative) {
    if constexpr (std::is_signed_v<T>) {
      // The negative range reaches one further than the positive: for 64 bits, 9223372036854775808
      // is allowed here and refused without the minus sign.
      const auto limit = static_cast<std::uint64_t>(std::numeric_limits<T>::max()) + 1;
      // The subtraction wraps in unsigned arithmetic, and the cast turns the result into the
      // negative number. Negating after the cast would overflow for the lowest value.
      if (node.magnitude <= limit) return static_cast<T>(0 - node.magnitude);
    }
    // Reached by a negative number for an unsigned type, and by one below the range of a signed
    // type.
    return invalid_value(node, type_name);
  }
  if (node.magnitude > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return invalid_value(node, type_name);
  return static_cast<T>(node.magnitude);
}

}  // namespace

Expected<JsonNode, JsonError> parse_json_document(std::string_view text) { return Parser(text).document(); }

// Accepts a record as an object with named members or as an array in the order of `fields`. The
// optional fields must be the last ones in that list. The record keeps pointers into `node`, which
// must stay alive and unchanged while it is used.
Expected<JsonRecord, JsonError> JsonRecord::open(const JsonNode& node, std::string_view record_name,
                                                 std::span<const std::string_view> fields,
                                                 std::size_t optional_fields) {
  // A slot stays null when an optional field is absent. The getters dereference their slot without
  // a test, so such a field must be known to be present before it is read.
  std::vector<const JsonNode*> values(fields.size(), nullptr);
  // The min keeps the subtraction from wrapping below zero. Three fields with one optional require
  // two: an array of two or three elements passes, one or four is an error.
  const std::size_t required = fields.size() - std::min(optional_fields, fields.size());
  const std::string expected = fmt::format("struct {}", record_name);
  if (node.type == JsonNode::Type::array) {
    if (node.children.size() < required)
      return Unexpected(
          at(fmt::format("invalid length {}, expected {} with {} elements", node.children.size(), expected, required),
             node.line, node.column));
    if (node.children.size() > fields.size())
      return Unexpected(at(fmt::format("trailing elements in {}: expected {} elements", expected, fields.size()),
                           node.line, node.column));
    for (std::size_t i = 0; i < node.children.size(); ++i) values[i] = &node.children[i];
    return JsonRecord(std::move(values));
  }
  if (node.type != JsonNode::Type::object) return invalid_type(node, expected);
  for (const JsonNode& member : node.children) {
    const auto found = std::find(fields.begin(), fields.end(), member.key);
    // Unknown members are skipped, even repeated ones.
    if (found == fields.end()) continue;
    const auto index = static_cast<std::size_t>(found - fields.begin());
    if (values[index] != nullptr)
      return Unexpected(at(fmt::format("duplicate field `{}`", member.key), member.line, member.column));
    values[index] = &member;
  }
  // Goes through the fields in their listed order, so the first missing one is named.
  for (std::size_t i = 0; i < required; ++i)
    if (values[i] == nullptr)
      return Unexpected(at(fmt::format("missing field `{}`", fields[i]), node.line, node.column));
  return JsonRecord(std::move(values));
}

Expected<std::string, JsonError> JsonRecord::text(std::size_t field) const { return json_text(*values_[field]); }

Expected<std::string, JsonError> json_text(const JsonNode& node) {
  if (node.type != JsonNode::Type::string) return invalid_type(node, "a string");
  return node.text;
}

Expected<bool, JsonError> JsonRecord::boolean(std::size_t field) const {
  const JsonNode& node = *values_[field];
  if (node.type != JsonNode::Type::boolean) return invalid_type(node, "a boolean");
  return node.boolean;
}

Expected<std::uint32_t, JsonError> JsonRecord::u32(std::size_t field) const {
  return whole_number<std::uint32_t>(*values_[field], "u32");
}

Expected<std::uint64_t, JsonError> JsonRecord::u64(std::size_t field) const {
  return whole_number<std::uint64_t>(*values_[field], "u64");
}

Expected<std::int64_t, JsonError> JsonRecord::i64(std::size_t field) const {
  return whole_number<std::int64_t>(*values_[field], "i64");
}

// Answers the index of the name in `variants`, so the caller's list must keep the order its
// indexes stand for. The name may be a plain string or the single key of an object whose value is
// null: "full" and {"full": null} read the same.
Expected<std::size_t, JsonError> JsonRecord::variant(std::size_t field,
                                                     std::span<const std::string_view> variants) const {
  const JsonNode& node = *values_[field];
  const JsonNode* name = &node;
  if (node.type == JsonNode::Type::object) {
    if (node.children.size() != 1 || node.children.front().type != JsonNode::Type::null)
      return invalid_type(node, "a unit variant");
    name = &node.children.front();
  } else if (node.type != JsonNode::Type::string) {
    return invalid_type(node, "a string or a map with one key");
  }
  // In the object form the name is the member's key, and an unknown one is reported at the
  // position of the null after it.
  const std::string& text = name == &node ? node.text : name->key;
  const auto found = std::find(variants.begin(), variants.end(), text);
  if (found != variants.end()) return static_cast<std::size_t>(found - variants.begin());
  return Unexpected(at(fmt::format("unknown variant `{}`, expected one of `{}`", text, fmt::join(variants, "`, `")),
                       name->line, name->column));
}

// The span views the node's children without copying them, so it is valid only as long as the
// parsed tree.
Expected<std::span<const JsonNode>, JsonError> JsonRecord::array(std::size_t field) const {
  const JsonNode& node = *values_[field];
  if (node.type != JsonNode::Type::array) return invalid_type(node, "a sequence");
  return std::span<const JsonNode>(node.children);
}

}  // namespace tolvane::backup
