// The connection a repository operation works on, and the one way a write
// begins: a pass of the live data gate, a kept connection, one BEGIN IMMEDIATE
// transaction, committed when the work succeeds and rolled back otherwise.
//
//   auto connection = open_repository_connection(context.database_file);
//   if (!connection) return Unexpected(std::move(connection).error());
//
//   return write_record_in_transaction(database_file, "pets", pet_id,
//                                      [&](database::Connection& connection, std::int64_t pet_row_id)
//                                          -> RepositoryResult<Pet> { ... });
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "database/connection.h"
#include "database/live_data_change.h"
#include "database/live_data_gate.h"
#include "database/sqlite.h"
#include "repository/core/public_ids.h"
#include "repository/core/repository_error.h"

namespace tolvane::repository {

// A connection to `database_file`, borrowed from those kept open between
// operations (database/kept_connections.h) and given back when it is let go;
// failing to open it is the repository's Database error.
[[nodiscard]] inline RepositoryResult<database::Connection> open_repository_connection(
    const std::filesystem::path& database_file) {
  auto opened = database::open_kept_connection(database_file);
  if (!opened) return Unexpected(RepositoryError(opened.error()));
  return std::move(*opened);
}

// The pass that every change of the shop's data holds from its first step to
// its last (see database/live_data_change.h); a change that waited in vain
// while a restore replaced the data is refused with kRestoreInProgressSentence
// (InvalidState).
[[nodiscard]] inline RepositoryResult<database::LiveDataGate::Pass> begin_live_data_change(
    const std::filesystem::path& database_file) {
  auto pass = database::enter_live_data_change(database_file);
  if (!pass) return Unexpected(RepositoryError::invalid_state(std::string(database::kRestoreInProgressSentence)));
  return std::move(*pass);
}

// Runs `work(connection)` (→ RepositoryResult<T>) on a kept connection inside
// one BEGIN IMMEDIATE transaction, holding the live data change pass. The
// transaction is committed when `work` returns a value and rolled back when it
// returns an error or throws SqliteError; a thrown SqliteError, a failed BEGIN
// or a failed COMMIT is the repository's Database error. Nothing is written
// unless everything is.
template <typename Work>
[[nodiscard]] auto write_in_transaction(const std::filesystem::path& database_file, Work&& work)
    -> std::invoke_result_t<Work&, database::Connection&> {
  using Result = std::invoke_result_t<Work&, database::Connection&>;
  auto pass = begin_live_data_change(database_file);
  if (!pass) return Unexpected(std::move(pass).error());
  auto connection = open_repository_connection(database_file);
  if (!connection) return Unexpected(std::move(connection).error());
  return returning_repository_errors([&]() -> Result {
    database::Transaction transaction(*connection);
    Result result = work(*connection);
    if (result) transaction.commit();
    return result;
  });
}

// write_in_transaction for a change to one stored record: inside the
// transaction, the row of `table` whose public id is `public_id` is looked up
// first (NotFound with the record's word when there is none), and
// `work(connection, row_id)` does the rest.
template <typename Work>
[[nodiscard]] auto write_record_in_transaction(const std::filesystem::path& database_file, std::string_view table,
                                               std::string_view public_id, Work&& work)
    -> std::invoke_result_t<Work&, database::Connection&, std::int64_t> {
  using Result = std::invoke_result_t<Work&, database::Connection&, std::int64_t>;
  return write_in_transaction(database_file, [&](database::Connection& connection) -> Result {
    auto row_id = lookup_id_by_public_id(connection, table, public_id);
    if (!row_id) return Unexpected(std::move(row_id).error());
    return work(connection, *row_id);
  });
}

}  // namespace tolvane::repository
