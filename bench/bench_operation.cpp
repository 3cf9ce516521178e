/*
 * Runs SQL for the benchmark at its two ends, a batch on the connection the operations share and a
 * one-value lookup on its own, turning a failed open into an exception.
 */
#include "bench_operation.h"

#include <fmt/format.h>

#include <stdexcept>

#include "database/connection.h"

namespace tolvane::bench {

void run_on_kept_connection(const std::filesystem::path& database_file, const std::vector<std::string>& statements) {
  auto connection = database::open_kept_connection(database_file);
  if (!connection) throw std::runtime_error(connection.error().technical_text());
  for (const std::string& sql : statements) connection->exec(sql);
}

std::string first_text(const std::filesystem::path& database_file, std::string_view sql) {
  auto connection = database::open_connection(database_file);
  if (!connection) throw std::runtime_error(connection.error().technical_text());
  // Declared after the connection, so it is destroyed before the connection is.
  auto select = connection->prepare(sql);
  if (!select.step()) throw std::runtime_error(fmt::format("no row for {}", sql));
  return select.column_text(0);
}

}  // namespace tolvane::bench
