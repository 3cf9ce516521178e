#include "database/foreign_key_check.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tolvane::database {
namespace {

constexpr const char* kTablesWithForeignKeys =
    "SELECT name FROM sqlite_schema AS s WHERE type = 'table' "
    "AND EXISTS (SELECT 1 FROM pragma_foreign_key_list(s.name)) ORDER BY name";

// As check_foreign_keys words it, for one table.
constexpr const char* kFirstViolationInTable =
    "SELECT printf('%s row %d references %s', \"table\", rowid, parent) FROM pragma_foreign_key_check(?1) LIMIT 1";

// Enough to cut the wait on a large shop to a fraction, few enough to leave
// the window's own start-up its share of the computer.
constexpr std::size_t kMostCheckers = 4;

std::vector<std::string> tables_with_foreign_keys(Connection& connection) {
  std::vector<std::string> tables;
  Statement listed = connection.prepare(kTablesWithForeignKeys);
  while (listed.step()) tables.push_back(listed.column_text(0));
  return tables;
}

// The first violation in `table`, or none.
DatabaseResult<std::optional<std::string>> first_violation_in(Connection& reader, const std::string& table) {
  return returning_sqlite_errors([&]() -> DatabaseResult<std::optional<std::string>> {
    Statement check = reader.prepare(kFirstViolationInTable);
    check.bind_all(table);
    if (!check.step()) return std::optional<std::string>();
    return std::optional<std::string>(check.column_text(0));
  });
}

}  // namespace

DatabaseResult<void> check_foreign_keys_side_by_side(Connection& connection, const std::filesystem::path& path) {
  auto listed = returning_sqlite_errors(
      [&]() -> DatabaseResult<std::vector<std::string>> { return tables_with_foreign_keys(connection); });
  if (!listed) return Unexpected(std::move(listed).error());
  const std::vector<std::string>& tables = *listed;

  // Each table's answer in its own place, so the report does not depend on
  // which checker finished first.
  std::vector<std::optional<DatabaseResult<std::optional<std::string>>>> answers(tables.size());
  std::atomic<std::size_t> next_table{0};
  const auto check_tables = [&] {
    auto reader = open_read_only_connection(path);
    for (std::size_t index = next_table++; index < tables.size(); index = next_table++) {
      if (!reader) {
        answers[index].emplace(Unexpected(reader.error()));
        continue;
      }
      answers[index].emplace(first_violation_in(*reader, tables[index]));
    }
  };
  const std::size_t checkers =
      std::clamp<std::size_t>(std::min<std::size_t>(kMostCheckers, std::thread::hardware_concurrency()), 1,
                              std::max<std::size_t>(tables.size(), 1));
  {
    std::vector<std::jthread> helpers;
    for (std::size_t helper = 1; helper < checkers; ++helper) helpers.emplace_back(check_tables);
    check_tables();
  }

  for (auto& answer : answers) {
    if (!*answer) return Unexpected(std::move(*answer).error());
    if (const auto& violation = **answer)
      return Unexpected(
          DatabaseError(DatabaseError::IntegrityCheckFailed{*violation, DatabaseError::IntegrityCheck::foreign_keys}));
  }
  return {};
}

}  // namespace tolvane::database
