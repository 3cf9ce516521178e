#include "database/integrity_pass.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "database/connection.h"
#include "database/index_content_check.h"
#include "util/thread_priority.h"

namespace tolvane::database {
namespace {

// One checker per core, up to eight: the backup compresses meanwhile, but the
// check is what its archive waits for.
constexpr unsigned kMostIntegrityCheckers = 8;

// The main schema's tables whose rows SQLite stores (virtual tables keep
// theirs in shadow tables, which are listed), with their rowid count, their
// index count and their foreign-key count.
constexpr std::string_view kTables =
    "SELECT t.name, t.wr, (SELECT count(*) FROM pragma_index_list(t.name)), "
    "(SELECT count(*) FROM pragma_foreign_key_list(t.name)) "
    "FROM pragma_table_list AS t WHERE t.schema = 'main' AND t.type IN ('table', 'shadow')";

// One piece of the check, answered by its first row: "ok" for integrity
// checks; none at all for a foreign-key check.
struct CheckPart {
  std::string sql;
  std::string name;  // of the table or index, bound as ?1 when not empty
  bool answers_ok = true;
  std::int64_t cost = 0;
};

Connection open_plain_reader(const std::filesystem::path& path) {
  return open_plain_connection(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX);
}

Connection open_checker(const std::filesystem::path& path, const CheckerOpener& open) {
  Connection connection = open(path);
  read_in_bulk(connection);
  return connection;
}

// A table's indexes: one part per index when they are plain enough for
// index_content_checks, else the table's own integrity check, which looks
// each row up in all of them.
void add_index_parts(Connection& connection, const std::string& table, std::int64_t rows, std::int64_t indexes,
                     std::vector<CheckPart>& parts) {
  if (auto checks = index_content_checks(connection, table)) {
    for (IndexContentCheck& check : *checks)
      parts.push_back({std::move(check.sql), std::move(check.index), true, rows});
  } else {
    parts.push_back({"SELECT * FROM pragma_integrity_check(?1)", table, true, rows * (1 + indexes)});
  }
}

// The tables' and indexes' parts, largest first, so that no long part starts
// late. A table without rowids has no cheap size and goes last.
std::vector<CheckPart> parts_longest_first(Connection& connection) {
  std::vector<CheckPart> parts;
  Statement listed = connection.prepare(kTables);
  while (listed.step()) {
    const std::string table = listed.column_text(0);
    std::int64_t rows = 0;
    if (listed.column_int64(1) == 0) {
      Statement counted = connection.prepare("SELECT max(rowid) FROM " + quoted_identifier(table));
      if (counted.step()) rows = counted.column_int64(0);
    }
    add_index_parts(connection, table, rows, listed.column_int64(2), parts);
    if (listed.column_int64(3) > 0)
      parts.push_back(
          {"SELECT 1 FROM pragma_foreign_key_check(?1) LIMIT 1", table, false, rows * listed.column_int64(3)});
  }
  std::ranges::stable_sort(parts, std::ranges::greater{}, &CheckPart::cost);
  return parts;
}

bool part_passes(Connection& connection, const CheckPart& part) {
  Statement check = connection.prepare(part.sql);
  if (!part.name.empty()) check.bind_all(part.name);
  if (!check.step()) return !part.answers_ok;
  return part.answers_ok && check.column_text(0) == "ok" && !check.step();
}

// Takes parts off the shared list until none is left; a part that does not
// pass, or cannot run, clears `clean`, which stops every checker.
void check_share(const std::filesystem::path& path, const CheckerOpener& open, const std::vector<CheckPart>& parts,
                 std::atomic<std::size_t>& next, std::atomic<bool>& clean) {
  try {
    Connection checker = open_checker(path, open);
    for (std::size_t index = next++; index < parts.size() && clean; index = next++)
      if (!part_passes(checker, parts[index])) clean = false;
  } catch (const SqliteError&) {
    clean = false;
  }
}

}  // namespace

bool checks_pass_side_by_side(Connection& constrained, const std::filesystem::path& path) {
  return checks_pass_side_by_side(constrained, path, open_plain_reader);
}

bool checks_pass_side_by_side(const std::filesystem::path& path) {
  try {
    Connection constrained = open_constraint_checker(path);
    return checks_pass_side_by_side(constrained, path);
  } catch (const SqliteError&) {
    return false;
  }
}

bool checks_pass_side_by_side(Connection& constrained, const std::filesystem::path& path, const CheckerOpener& open) {
  std::vector<CheckPart> parts;
  try {
    Connection lister = open_checker(path, open);
    parts = parts_longest_first(lister);
  } catch (const SqliteError&) {
    return false;
  }
  std::atomic<std::size_t> next{0};
  std::atomic<bool> clean{true};
  const unsigned checkers =
      std::clamp(long_work_threads(kMostIntegrityCheckers), 1U, static_cast<unsigned>(parts.size() + 1));
  std::vector<std::jthread> helpers;
  try {
    for (unsigned helper = 1; helper < checkers; ++helper)
      helpers.emplace_back([&] { check_share(path, open, parts, next, clean); });
  } catch (const std::system_error&) {
    // Fewer checkers than wished for: those there are share every part.
  }
  // The longest part, on this thread, which then shares the rest.
  try {
    if (!part_passes(constrained, CheckPart{"PRAGMA quick_check", {}, true, 0})) clean = false;
  } catch (const SqliteError&) {
    clean = false;
  }
  if (clean) check_share(path, open, parts, next, clean);
  helpers.clear();  // joins them
  return clean;
}

}  // namespace tolvane::database
