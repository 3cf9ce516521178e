#include "database/text_functions.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "database/sqlite.h"
#include "util/search_fold.h"
#include "util/utf8.h"

namespace tolvane::database {
namespace {

// What is looked for, folded once per statement rather than once per row.
struct Needle {
  std::string folded;
  bool is_pattern = false;  // holds "%" or "_"
};

Needle needle_of(std::string_view text) {
  Needle needle{fold_for_search(text)};
  needle.is_pattern = needle.folded.find_first_of("%_") != std::string::npos;
  return needle;
}

char fold_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_ascii(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; });
}

// True when ASCII `text` holds the folded `needle`, its letters compared
// without regard to case: the fold of an ASCII text, without writing it.
bool ascii_holds(std::string_view text, std::string_view needle) {
  if (text.size() < needle.size()) return false;
  for (std::size_t at = 0; at + needle.size() <= text.size(); ++at) {
    std::size_t matched = 0;
    while (matched < needle.size() && fold_ascii(text[at + matched]) == needle[matched]) ++matched;
    if (matched == needle.size()) return true;
  }
  return false;
}

std::size_t character_length(std::string_view text, std::size_t at) {
  const auto decoded = decode_utf8_character(text.substr(at));
  return decoded ? decoded->length : 1;
}

// LIKE's matching of `pattern` anywhere in `text`, both folded: "%" stands for
// any run of characters, "_" for any one character, every other byte for
// itself. The last "%" seen is where a failed attempt resumes, one character on.
bool holds_pattern(std::string_view text, std::string_view pattern) {
  std::size_t t = 0;
  std::size_t p = 0;
  std::size_t resume_pattern = 0;  // the leading "%" of "%pattern%"
  std::size_t resume_text = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '%') {
      resume_pattern = ++p;
      resume_text = t;
    } else if (p < pattern.size() && pattern[p] == '_') {
      t += character_length(text, t);
      ++p;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++t;
      ++p;
    } else if (p == pattern.size()) {
      return true;  // the trailing "%" takes the rest
    } else {
      resume_text += character_length(text, resume_text);
      t = resume_text;
      p = resume_pattern;
    }
  }
  while (p < pattern.size() && pattern[p] == '%') ++p;
  return p == pattern.size();
}

bool holds(std::string_view text, const Needle& needle) {
  if (!needle.is_pattern && is_ascii(text)) return ascii_holds(text, needle.folded);
  thread_local std::string folded;
  folded.clear();
  append_folded_for_search(folded, text);
  return needle.is_pattern ? holds_pattern(folded, needle.folded) : folded.find(needle.folded) != std::string::npos;
}

// The value as text up to its first NUL byte, where LIKE also stops reading.
std::string_view text_of(sqlite3_value* value) {
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
  return bytes == nullptr ? std::string_view() : std::string_view(bytes);
}

void contains_folded(sqlite3_context* context, int argument_count, sqlite3_value** arguments) {
  if (argument_count < 1 || sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  // A bound needle stays the same for the whole statement: SQLite keeps the
  // folded form beside it until the binding changes.
  const auto* kept = static_cast<const Needle*>(sqlite3_get_auxdata(context, 0));
  std::optional<Needle> fresh;
  if (kept == nullptr) {
    fresh = needle_of(text_of(arguments[0]));
    sqlite3_set_auxdata(context, 0, new Needle(*fresh), [](void* needle) { delete static_cast<Needle*>(needle); });
  }
  const Needle& needle = kept != nullptr ? *kept : *fresh;
  for (int i = 1; i < argument_count; ++i) {
    if (sqlite3_value_type(arguments[i]) != SQLITE_NULL && holds(text_of(arguments[i]), needle)) {
      sqlite3_result_int(context, 1);
      return;
    }
  }
  sqlite3_result_int(context, 0);
}

}  // namespace

void define_text_functions(sqlite3* connection) {
  const int defined = sqlite3_create_function_v2(connection, "contains_folded", -1,
                                                 SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                                 contains_folded, nullptr, nullptr, nullptr);
  if (defined != SQLITE_OK) throw SqliteError(defined, sqlite3_errmsg(connection));
}

}  // namespace tolvane::database
