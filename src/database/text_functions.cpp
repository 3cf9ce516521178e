#include "database/text_functions.h"

#include <string_view>

#include "database/sqlite.h"

namespace tolvane::database {
namespace {

char fold_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// True when `text` holds `needle`, ASCII letters compared without regard to case.
bool holds_folded(std::string_view text, std::string_view needle) {
  if (needle.empty()) return true;
  if (text.size() < needle.size()) return false;
  const char first = fold_ascii(needle.front());
  for (std::size_t at = 0; at + needle.size() <= text.size(); ++at) {
    if (fold_ascii(text[at]) != first) continue;
    std::size_t matched = 1;
    while (matched < needle.size() && fold_ascii(text[at + matched]) == fold_ascii(needle[matched])) ++matched;
    if (matched == needle.size()) return true;
  }
  return false;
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
  const std::string_view needle = text_of(arguments[0]);
  for (int i = 1; i < argument_count; ++i) {
    if (sqlite3_value_type(arguments[i]) != SQLITE_NULL && holds_folded(text_of(arguments[i]), needle)) {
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
