#pragma once
// Reading and changing the single row (id 1) of the technician tables,
// `service_admin_credential` and `remote_support_config`, each on a
// connection of its own. Every failure, the missing row included, is a
// DatabaseError; each change is one BEGIN IMMEDIATE transaction, made with a
// pass of the live data gate like every change of the shop's data.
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
#include "database/live_data_change.h"
#include "database/sqlite.h"

namespace tolvane::service {

// IntegrityCheckFailed "the {table} row is missing".
[[nodiscard]] database::DatabaseError missing_single_row(std::string_view table);

// IntegrityCheckFailed with kRestoreInProgressSentence: a change that waited
// in vain while a restore replaced the data.
[[nodiscard]] database::DatabaseError restore_in_progress();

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
// rows it changed. A failed BEGIN, statement or COMMIT rolls back and is Sqlite.
template <typename Bind>
[[nodiscard]] database::DatabaseResult<std::int64_t> update_single_row_counting(
    const std::filesystem::path& database_file, std::string_view statement, Bind&& bind) {
  auto pass = database::enter_live_data_change(database_file);
  if (!pass) return Unexpected(restore_in_progress());
  auto connection = database::open_connection(database_file);
  if (!connection) return Unexpected(std::move(connection).error());
  return database::returning_sqlite_errors([&]() -> database::DatabaseResult<std::int64_t> {
    database::Transaction transaction(*connection);
    {
      auto update = connection->prepare(statement);
      bind(update);
      update.run();
    }
    const std::int64_t changed = connection->changes();
    transaction.commit();
    return changed;
  });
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
