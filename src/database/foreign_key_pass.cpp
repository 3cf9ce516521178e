#include "database/foreign_key_pass.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "database/connection.h"

namespace tolvane::database {
namespace {

// Enough to bring a large shop's check down to its largest table; never
// more than half the processors, which the window that opens meanwhile and
// its page need.
constexpr unsigned kMostCheckers = 4;

// The tables pragma_foreign_key_check looks at when named none: the ordinary
// tables of the main schema that declare foreign keys, with how many.
constexpr std::string_view kTablesWithForeignKeys =
    "SELECT t.name, t.wr, (SELECT count(*) FROM pragma_foreign_key_list(t.name)) AS keys "
    "FROM pragma_table_list AS t WHERE t.schema = 'main' AND t.type = 'table' AND keys > 0";

constexpr std::string_view kViolationInTable = "SELECT 1 FROM pragma_foreign_key_check(?1) LIMIT 1";

struct TableToCheck {
  std::string name;
  // Rows times keys: how long its check takes, roughly.
  std::int64_t lookups = 0;
};

// The largest first, so that no large table starts late. A table without
// rowids has no cheap row count and goes last.
std::vector<TableToCheck> tables_largest_first(Connection& connection) {
  std::vector<TableToCheck> tables;
  Statement listed = connection.prepare(kTablesWithForeignKeys);
  while (listed.step()) {
    TableToCheck table{listed.column_text(0)};
    if (listed.column_int64(1) == 0) {
      Statement rows = connection.prepare("SELECT max(rowid) FROM " + quoted_identifier(table.name));
      if (rows.step()) table.lookups = rows.column_int64(0) * listed.column_int64(2);
    }
    tables.push_back(std::move(table));
  }
  std::ranges::stable_sort(tables, std::ranges::greater{}, &TableToCheck::lookups);
  return tables;
}

// Checks tables off the shared list until none is left. A table holding a
// violation, or a check that cannot run, clears `clean`, which stops every
// checker.
void check_tables(const std::filesystem::path& path, const CheckerOpener& open, const std::vector<TableToCheck>& tables,
                  std::atomic<std::size_t>& next, std::atomic<bool>& clean) {
  try {
    Connection reader = open(path);
    read_in_bulk(reader);
    for (std::size_t index = next++; index < tables.size() && clean; index = next++) {
      Statement check = reader.prepare(kViolationInTable);
      check.bind_all(tables[index].name);
      if (check.step()) clean = false;
    }
  } catch (const SqliteError&) {
    clean = false;
  }
}

// The first row of "PRAGMA quick_check" on `connection` other than "ok".
std::optional<std::string> first_quick_check_fault(Connection& connection) {
  Statement check = connection.prepare("PRAGMA quick_check");
  if (!check.step()) return std::nullopt;
  std::string first = check.column_text(0);
  if (first == "ok" && !check.step()) return std::nullopt;
  return first;
}

// Whether every table is clean, and, when `connection`'s quick check finds a
// fault, the fault. The quick check runs on this thread while the helpers
// begin on the tables, which it then shares.
bool every_table_clean(Connection& connection, const std::filesystem::path& path, const CheckerOpener& open,
                       std::optional<std::string>& quick_check_fault) {
  std::vector<TableToCheck> tables;
  try {
    tables = tables_largest_first(connection);
  } catch (const SqliteError&) {
    return false;
  }
  std::atomic<std::size_t> next{0};
  std::atomic<bool> clean{true};
  const unsigned checkers = std::clamp(std::min(kMostCheckers, std::thread::hardware_concurrency() / 2), 1U,
                                       static_cast<unsigned>(std::max<std::size_t>(tables.size(), 1)));
  std::vector<std::jthread> helpers;
  try {
    for (unsigned helper = 0; helper < checkers; ++helper)
      helpers.emplace_back([&] { check_tables(path, open, tables, next, clean); });
  } catch (const std::system_error&) {
    // Fewer checkers than wished for: those there are share every table.
  }
  try {
    quick_check_fault = first_quick_check_fault(connection);
    if (quick_check_fault) clean = false;
  } catch (const SqliteError&) {
    clean = false;
  }
  check_tables(path, open, tables, next, clean);
  helpers.clear();  // joins them
  return clean;
}

}  // namespace

DatabaseResult<void> check_rows_side_by_side(Connection& connection, const std::filesystem::path& path) {
  return check_rows_side_by_side(connection, path, [](const std::filesystem::path& file) {
    auto reader = open_read_only_connection(file);
    if (!reader) throw SqliteError(SQLITE_CANTOPEN, reader.error().technical_text());
    return std::move(*reader);
  });
}

DatabaseResult<void> check_rows_side_by_side(Connection& connection, const std::filesystem::path& path,
                                             const CheckerOpener& open) {
  std::optional<std::string> quick_check_fault;
  if (every_table_clean(connection, path, open, quick_check_fault)) return {};
  if (quick_check_fault)
    return Unexpected(DatabaseError(
        DatabaseError::IntegrityCheckFailed{std::move(*quick_check_fault), DatabaseError::IntegrityCheck::contents}));
  return check_foreign_keys(connection);
}

}  // namespace tolvane::database
