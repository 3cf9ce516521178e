#include "database/row_id_lists.h"

#include <algorithm>
#include <cstring>

#include "database/sqlite.h"

namespace tolvane::database {
namespace {

// The blob holds the ids sorted, each in the machine's own byte order: it
// lives only as long as the statement it is bound to.
bool holds(const std::byte* list, std::size_t count, std::int64_t id) {
  std::size_t low = 0;
  std::size_t high = count;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    std::int64_t value = 0;
    std::memcpy(&value, list + middle * sizeof value, sizeof value);  // a blob need not be aligned
    if (value == id) return true;
    if (value < id) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return false;
}

void in_row_ids(sqlite3_context* context, int /*argument_count*/, sqlite3_value** arguments) {
  if (sqlite3_value_type(arguments[1]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const auto* list = static_cast<const std::byte*>(sqlite3_value_blob(arguments[0]));
  const auto count = static_cast<std::size_t>(sqlite3_value_bytes(arguments[0])) / sizeof(std::int64_t);
  sqlite3_result_int(context, list != nullptr && holds(list, count, sqlite3_value_int64(arguments[1])) ? 1 : 0);
}

}  // namespace

std::vector<std::byte> row_id_list(std::vector<std::int64_t> ids) {
  std::ranges::sort(ids);
  std::vector<std::byte> list(ids.size() * sizeof(std::int64_t));
  if (!ids.empty()) std::memcpy(list.data(), ids.data(), list.size());
  return list;
}

void define_row_id_functions(sqlite3* connection) {
  const int defined =
      sqlite3_create_function_v2(connection, "in_row_ids", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                 nullptr, in_row_ids, nullptr, nullptr, nullptr);
  if (defined != SQLITE_OK) throw SqliteError(defined, sqlite3_errmsg(connection));
}

}  // namespace tolvane::database
