#pragma once
// Reading and changing the single row (id 1) of the technician tables,
// `service_admin_credential` and `remote_support_config`, each on a
// connection of its own. Every failure, the missing row included, is a
// DatabaseError; each change is one BEGIN IMMEDIATE transaction.
//
//   auto state = read_single_row(database_file, "remote_support_config",
//                                "SELECT last_status FROM remote_support_config WHERE id = 1",
//                                [](database::Statement& row) { return row.column_text(0); });
//   auto saved = update_single_row(database_file, "remote_support_config", kSave,
//                                  [&](database::Statement& update) { update.bind_all(now_ms); });

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <type_traits>
#include <utility>

#include "database/connection.h"
#include "database/database_error.h"
#include "repository/core/repository_connection.h"

namespace tolvane::service {

// IntegrityCheckFailed "the {table} row is missing".
[[nodiscard]] database::DatabaseError missing_single_row(std::string_view table);

// The database's own error inside a failure of the repository's transaction helper.
[[nodiscard]] database::DatabaseError database_failure(const repository::RepositoryError& error);

// Runs `query` and answers `read(row)` for its first row.
template <typename Read>
[[nodiscard]] auto read_single_row(const std::filesystem::path& database_file, std::string_view table,
                                   std::string_view query, Read&& read)
    -> database::DatabaseResult<std::invoke_result_t<Read&, database::Statement&>> {
  using Result = database::DatabaseResult<std::invoke_result_t<Read&, database::Statement&>>;
  auto connection = database::open_connection(database_file);
  if (!connection) return Unexpected(std::move(connection).error());
  return database::returning_sqlite_errors([&]() -> Result {
    auto row = connection->prepare(query);
    if (!row.step()) return Unexpected(missing_single_row(table));
    return read(row);
  });
}

// Runs `statement`, bound by `bind`, in its own transaction; the number of
// rows it changed.
template <typename Bind>
[[nodiscard]] database::DatabaseResult<std::int64_t> update_single_row_counting(
    const std::filesystem::path& database_file, std::string_view statement, Bind&& bind) {
  auto changed = repository::write_in_transaction(
      database_file, [&](database::Connection& connection) -> repository::RepositoryResult<std::int64_t> {
        auto update = connection.prepare(statement);
        bind(update);
        update.run();
        return connection.changes();
      });
  if (!changed) return Unexpected(database_failure(changed.error()));
  return *changed;
}

// The same for a statement that must change the row: none changed is the missing row.
template <typename Bind>
[[nodiscard]] database::DatabaseResult<void> update_single_row(const std::filesystem::path& database_file,
                                                               std::string_view table, std::string_view statement,
                                                               Bind&& bind) {
  auto changed = update_single_row_counting(database_file, statement, bind);
  if (!changed) return Unexpected(std::move(changed).error());
  if (*changed == 0) return Unexpected(missing_single_row(table));
  return {};
}

}  // namespace tolvane::service
