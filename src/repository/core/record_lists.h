// Lists of records loaded the way every list of the repository is: select the
// row ids first (filter, order, limit), then load the records of those ids,
// each with its own loader or, for long lists, all at once: one statement per
// table over the whole key list, its rows filed by key.
//
//   auto ids = select_row_ids(connection, "SELECT id FROM appointments WHERE ... LIMIT ?1", limit);
//   return load_each<Appointment>(std::span<const std::int64_t>(ids), "appointment",
//                                 [&](std::int64_t id) { return load_appointment(connection, id); });
//
//   auto rows = connection.prepare("SELECT ... FROM appointments a WHERE a.id IN " + std::string(kKeyListSet));
//   rows.bind_text(1, key_list_json(ids));
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"

namespace tolvane::repository {

// The first column of every row of `sql` with `values` bound, in row order.
// Throws SqliteError like any statement.
template <typename... Values>
[[nodiscard]] std::vector<std::int64_t> select_row_ids(database::Connection& connection, std::string_view sql,
                                                       const Values&... values) {
  auto select = connection.prepare(sql);
  select.bind_all(values...);
  std::vector<std::int64_t> ids;
  while (select.step()) ids.push_back(select.column_int64(0));
  return ids;
}

// For a row that must be there, because the caller has just written or listed
// it: its absence is a failed statement (Sqlite), as SQLite itself would report.
[[noreturn]] inline void throw_missing_row() { throw database::SqliteError(SQLITE_ERROR, "query returned no rows"); }

// Each key loaded in order by `load_one` (key → RepositoryResult<std::optional<Record>>).
// A key that loads as none — its row vanished since the keys were selected —
// is NotFound for `entity`; the first failure ends the loading.
template <typename Record, typename Key, typename LoadOne>
[[nodiscard]] RepositoryResult<std::vector<Record>> load_each(std::span<const Key> keys, std::string_view entity,
                                                              LoadOne&& load_one) {
  std::vector<Record> records;
  records.reserve(keys.size());
  for (const Key& key : keys) {
    auto record = load_one(key);
    if (!record) return Unexpected(std::move(record).error());
    if (!*record) return Unexpected(RepositoryError::not_found(std::string(entity)));
    records.push_back(std::move(**record));
  }
  return records;
}

// The set of the keys bound as ?1 by key_list_json, for "WHERE x.id IN ...".
inline constexpr std::string_view kKeyListSet = "(SELECT value FROM json_each(?1))";

// The same set read from the parameter ?`index`, for a statement that binds other values first.
[[nodiscard]] inline std::string key_list_set_at(int index) {
  return "(SELECT value FROM json_each(?" + std::to_string(index) + "))";
}

// The keys as the JSON array text that kKeyListSet reads: "[4,17,9]".
[[nodiscard]] inline std::string key_list_json(std::span<const std::int64_t> keys) {
  std::string text = "[";
  for (const std::int64_t key : keys) {
    if (text.size() > 1) text += ',';
    text += std::to_string(key);
  }
  return text + "]";
}

// The record of each row that `sql` reads for `keys` (bound as ?1, see
// kKeyListSet; `more` as ?2 onwards), made by `from_row` (row →
// RepositoryResult<Record>) and filed by the row id in column `key_column`.
// Throws SqliteError like any statement.
template <typename Record, typename FromRow, typename... More>
[[nodiscard]] RepositoryResult<std::unordered_map<std::int64_t, Record>> read_by_key(database::Connection& connection,
                                                                                     std::string_view sql,
                                                                                     std::span<const std::int64_t> keys,
                                                                                     int key_column, FromRow&& from_row,
                                                                                     const More&... more) {
  std::unordered_map<std::int64_t, Record> records;
  records.reserve(keys.size());
  auto select = connection.prepare(sql);
  select.bind_all(key_list_json(keys), more...);
  while (select.step()) {
    RepositoryResult<Record> record = from_row(select);
    if (!record) return Unexpected(std::move(record).error());
    records.emplace(select.column_int64(key_column), std::move(*record));
  }
  return records;
}

// The same for rows that belong to a keyed record: a list per key, in the
// order `sql` reads the rows; a key without rows has no entry.
template <typename Record, typename FromRow>
[[nodiscard]] RepositoryResult<std::unordered_map<std::int64_t, std::vector<Record>>> read_lists_by_key(
    database::Connection& connection, std::string_view sql, std::span<const std::int64_t> keys, int key_column,
    FromRow&& from_row) {
  std::unordered_map<std::int64_t, std::vector<Record>> lists;
  auto select = connection.prepare(sql);
  select.bind_text(1, key_list_json(keys));
  while (select.step()) {
    RepositoryResult<Record> record = from_row(select);
    if (!record) return Unexpected(std::move(record).error());
    lists[select.column_int64(key_column)].push_back(std::move(*record));
  }
  return lists;
}

// Each list moved into `member` of the record with its key.
template <typename Record, typename Child>
void attach_lists(std::unordered_map<std::int64_t, Record>& records,
                  std::unordered_map<std::int64_t, std::vector<Child>>& lists, std::vector<Child> Record::*member) {
  for (auto& [key, list] : lists)
    if (auto owner = records.find(key); owner != records.end()) owner->second.*member = std::move(list);
}

// The records filed by key, moved out in the order of `keys` (distinct row
// ids). A key without a record (its row vanished or no longer qualifies) is
// NotFound for `entity`.
template <typename Record>
[[nodiscard]] RepositoryResult<std::vector<Record>> in_key_order(std::span<const std::int64_t> keys,
                                                                 std::unordered_map<std::int64_t, Record>& by_key,
                                                                 std::string_view entity) {
  std::vector<Record> records;
  records.reserve(keys.size());
  for (const std::int64_t key : keys) {
    const auto found = by_key.find(key);
    if (found == by_key.end()) return Unexpected(RepositoryError::not_found(std::string(entity)));
    records.push_back(std::move(found->second));
  }
  return records;
}

}  // namespace tolvane::repository
