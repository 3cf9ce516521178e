#pragma once
// The strict JSON reader of the archive's own documents (the manifest and the
// settings snapshot), which arrive from files the user picks and are decoded
// before anything else is trusted:
//
//   auto document = parse_json_document(bytes);     // one value, then only white space
//   if (!document) return fail(document.error());    // "... at line 3 column 7"
//   auto record = JsonRecord::open(*document, "BackupManifest", kFields);
//   auto kind = record->text(9);                     // the tenth field, by key or position
//
// Unlike a general JSON library it keeps keys given twice (so a record can
// refuse them), refuses nesting deeper than 128 levels, refuses text that is
// not UTF-8, and places every error at a line and column. Records may be an
// object (keys in any order, unknown keys skipped) or an array of the values
// in field order. Pure; any thread.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/expected.h"

namespace tolvane::backup {

struct JsonNode {
  enum class Type { null, boolean, integer, floating, string, array, object };

  Type type = Type::null;
  bool boolean = false;
  bool negative = false;        // integer: the value is `-magnitude`
  std::uint64_t magnitude = 0;  // integer: the absolute value
  std::string text;             // string: the decoded text; floating: the literal
  std::string key;              // the member's key, for a member of an object
  std::vector<JsonNode> children;
  std::uint32_t line = 1;  // where the value begins, counted from 1
  std::uint32_t column = 1;
};

// Why a document or a value could not be read: a description followed by
// " at line {} column {}".
using JsonError = std::string;

// Reads exactly one JSON value from `text`; only white space may follow.
[[nodiscard]] Expected<JsonNode, JsonError> parse_json_document(std::string_view text);

// One record read from an object or from a positional array.
class JsonRecord {
 public:
  // `fields` are the record's keys in declaration order; every one is
  // required but the last `optional_fields`, which a record written before
  // they existed lacks (and a positional array may leave off). A key given
  // twice is an error naming it.
  [[nodiscard]] static Expected<JsonRecord, JsonError> open(const JsonNode& node, std::string_view record_name,
                                                            std::span<const std::string_view> fields,
                                                            std::size_t optional_fields = 0);

  // False for an optional field the record does not give.
  [[nodiscard]] bool has(std::size_t field) const { return values_[field] != nullptr; }

  [[nodiscard]] Expected<std::string, JsonError> text(std::size_t field) const;
  [[nodiscard]] Expected<bool, JsonError> boolean(std::size_t field) const;
  [[nodiscard]] Expected<std::uint32_t, JsonError> u32(std::size_t field) const;
  [[nodiscard]] Expected<std::uint64_t, JsonError> u64(std::size_t field) const;
  [[nodiscard]] Expected<std::int64_t, JsonError> i64(std::size_t field) const;
  // The position of `text` in `variants`: the plain string, or an object whose
  // only key is the text with null as its value. Case-sensitive.
  [[nodiscard]] Expected<std::size_t, JsonError> variant(std::size_t field,
                                                         std::span<const std::string_view> variants) const;
  // The field's value, for a nested record.
  [[nodiscard]] const JsonNode& node(std::size_t field) const { return *values_[field]; }
  // The field's array, whose elements the caller decodes.
  [[nodiscard]] Expected<std::span<const JsonNode>, JsonError> array(std::size_t field) const;

 private:
  explicit JsonRecord(std::vector<const JsonNode*> values) : values_(std::move(values)) {}

  std::vector<const JsonNode*> values_;  // one per field, in field order; null when an optional one is absent
};

// The text of a string value, such as an element of a record's array.
[[nodiscard]] Expected<std::string, JsonError> json_text(const JsonNode& node);

}  // namespace tolvane::backup
