#include "checks_floor.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bare_database.h"

namespace tolvane::bench {
namespace {

constexpr const char* kBulkRead = "PRAGMA cache_size = -32768; PRAGMA mmap_size = 1073741824";

// The main schema's tables whose rows SQLite stores, with their index and
// foreign-key counts.
constexpr const char* kTables =
    "SELECT t.name, t.wr, (SELECT count(*) FROM pragma_index_list(t.name)), "
    "(SELECT count(*) FROM pragma_foreign_key_list(t.name)) "
    "FROM pragma_table_list AS t WHERE t.schema = 'main' AND t.type IN ('table', 'shadow')";

// One piece of the check, answered by its first row: "ok" alone, or no row
// at all for a foreign-key check.
struct Part {
  std::string sql;
  std::string name;  // bound as ?1
  bool answers_ok = true;
  std::int64_t cost = 0;
};

std::string quoted(const std::string& name) {
  std::string text = "\"";
  for (const char c : name) text += c == '"' ? std::string("\"\"") : std::string(1, c);
  return text + "\"";
}

// The key columns of `index` when each is a visible column of `table` in the
// column's own collation.
std::optional<std::vector<std::string>> own_key_columns(const BareDatabase& database, const std::string& table,
                                                        const std::string& index) {
  BareStatement columns(database,
                        "SELECT x.name, x.coll, x.cid >= 0 AND c.hidden = 0 FROM pragma_index_xinfo(?1) AS x "
                        "LEFT JOIN pragma_table_xinfo(?2) AS c ON c.cid = x.cid WHERE x.key ORDER BY x.seqno");
  columns.bind(1, index).bind(2, table);
  std::vector<std::string> key;
  while (columns.step()) {
    const std::string column = columns.text(0);
    const char* declared = nullptr;
    if (columns.integer(2) == 0 ||
        sqlite3_table_column_metadata(database.handle(), "main", table.c_str(), column.c_str(), nullptr, &declared,
                                      nullptr, nullptr, nullptr) != SQLITE_OK ||
        declared == nullptr || sqlite3_stricmp(declared, columns.text(1).c_str()) != 0)
      return std::nullopt;
    key.push_back(column);
  }
  if (key.empty()) return std::nullopt;
  return key;
}

// Answers "ok" when `index` holds exactly the rows of `table` that its
// `condition` ("" for all) takes: as many entries (cells of its tree) as such
// rows, each row's entry found by its key and rowid, and in a UNIQUE index no
// whole key twice.
std::string index_content_sql(const std::string& table, const std::string& index, bool unique,
                              const std::vector<std::string>& key, const std::string& condition) {
  const std::string entries = quoted(table) + " AS entry INDEXED BY " + quoted(index);
  const std::string within = condition.empty() ? "" : " AND " + condition;
  std::string same_entry;
  std::string whole_key;
  std::string key_list;
  for (const std::string& column : key) {
    same_entry += "entry." + quoted(column) + " IS stored." + quoted(column) + " AND ";
    whole_key += (whole_key.empty() ? "" : " AND ") + ("entry." + quoted(column) + " IS NOT NULL");
    key_list += (key_list.empty() ? "" : ", ") + ("entry." + quoted(column));
  }
  std::string sql =
      "SELECT iif(count(*) = (SELECT ncell FROM dbstat WHERE name = ?1 AND aggregate = TRUE) AND "
      "count(*) FILTER (WHERE NOT EXISTS (SELECT 1 FROM " +
      entries + " WHERE " + same_entry + "entry.rowid = stored.rowid" + within + ")) = 0";
  if (unique)
    sql += " AND NOT EXISTS (SELECT 1 FROM " + entries + " WHERE " + whole_key + within + " GROUP BY " + key_list +
           " HAVING count(*) > 1)";
  sql += ", 'ok', 'not exactly its table''s rows') FROM " + quoted(table) + " AS stored NOT INDEXED";
  if (!condition.empty()) sql += " WHERE " + condition;
  return sql;
}

// One part per index of `table`, or none when an index keys on anything but
// the table's own columns in their own collation.
std::optional<std::vector<Part>> index_parts(const BareDatabase& database, const std::string& table,
                                             std::int64_t rows) {
  BareStatement listed(database,
                       "SELECT l.name, l.\"unique\", l.partial, s.sql FROM pragma_index_list(?1) AS l "
                       "LEFT JOIN sqlite_schema AS s ON s.type = 'index' AND s.name = l.name");
  listed.bind(1, table);
  std::vector<Part> parts;
  while (listed.step()) {
    const std::string index = listed.text(0);
    const auto key = own_key_columns(database, table, index);
    if (!key) return std::nullopt;
    std::string condition;
    if (listed.integer(2) != 0) {
      const std::string created = listed.text(3);
      const std::size_t where = created.find(" WHERE ");
      if (where == std::string::npos) return std::nullopt;
      condition = "(" + created.substr(where + 7) + ")";
    }
    parts.push_back({index_content_sql(table, index, listed.integer(1) != 0, *key, condition), index, true, rows});
  }
  return parts;
}

std::vector<Part> parts_longest_first(const BareDatabase& database) {
  std::vector<Part> parts;
  BareStatement listed(database, kTables);
  while (listed.step()) {
    const std::string table = listed.text(0);
    const bool without_rowid = listed.integer(1) != 0;
    const std::int64_t indexes = listed.integer(2);
    const std::int64_t foreign_keys = listed.integer(3);
    std::int64_t rows = 0;
    if (!without_rowid) {
      BareStatement counted(database, "SELECT max(rowid) FROM " + quoted(table));
      if (counted.step()) rows = counted.integer(0);
    }
    if (indexes > 0) {
      auto per_index = without_rowid ? std::nullopt : index_parts(database, table, rows);
      if (per_index)
        parts.insert(parts.end(), per_index->begin(), per_index->end());
      else
        parts.push_back({"SELECT * FROM pragma_integrity_check(?1)", table, true, rows * (1 + indexes)});
    }
    if (foreign_keys > 0)
      parts.push_back({"SELECT 1 FROM pragma_foreign_key_check(?1) LIMIT 1", table, false, rows * foreign_keys});
  }
  std::ranges::stable_sort(parts, std::ranges::greater{}, &Part::cost);
  return parts;
}

bool passes(const BareDatabase& database, const Part& part) {
  BareStatement check(database, part.sql);
  if (!part.name.empty()) check.bind(1, part.name);
  if (!check.step()) return !part.answers_ok;
  return part.answers_ok && check.text(0) == "ok" && !check.step();
}

// The first fault any checker found; once there is one, the others stop.
class Verdict {
 public:
  bool clean() const { return clean_; }
  void fault(const std::string& what) {
    std::lock_guard lock(mutex_);
    if (clean_.exchange(false)) first_ = what;
  }
  // Runs `check`, taking what it throws as a fault.
  void run(const std::function<void()>& check) {
    try {
      check();
    } catch (const std::exception& error) {
      fault(error.what());
    }
  }
  void throw_if_faulty() const {
    if (!clean_) throw std::runtime_error("the floor's check of the copy: " + first_);
  }

 private:
  std::atomic<bool> clean_{true};
  std::mutex mutex_;
  std::string first_;
};

}  // namespace

void check_copy_side_by_side(const std::filesystem::path& copy, unsigned threads) {
  std::vector<Part> parts;
  {
    const BareDatabase lister(copy, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    lister.exec(kBulkRead);
    parts = parts_longest_first(lister);
  }
  std::atomic<std::size_t> next{0};
  Verdict verdict;
  const auto share = [&] {
    const BareDatabase reader(copy, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    reader.exec(kBulkRead);
    for (std::size_t index = next++; index < parts.size() && verdict.clean(); index = next++)
      if (!passes(reader, parts[index])) verdict.fault(parts[index].name);
  };
  const unsigned checkers = std::clamp(threads, 1U, static_cast<unsigned>(parts.size() + 1));
  {
    std::vector<std::jthread> helpers;
    for (unsigned helper = 1; helper < checkers; ++helper) helpers.emplace_back([&] { verdict.run(share); });
    // The longest part on this thread, which then shares the rest.
    verdict.run([&] {
      const BareDatabase constrained(copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
      constrained.exec("PRAGMA query_only = ON");
      constrained.exec(kBulkRead);
      if (!passes(constrained, Part{"PRAGMA quick_check", {}, true, 0})) verdict.fault("quick_check");
    });
    verdict.run(share);
  }
  verdict.throw_if_faulty();
}

}  // namespace tolvane::bench
