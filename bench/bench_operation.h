#pragma once
// One repository operation as the benchmark runs it: the request, the
// statements one run of it executed (for the bare replay), and what puts the
// shop back between runs of a write.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "util/json.h"

namespace tolvane::bench {

struct BenchOperation {
  std::string label;      // "searchGlobal/name"
  std::string operation;  // "searchGlobal"
  Json arguments;
  std::vector<std::string> statements = {};  // recorded from one run of the operation
  // Run untimed before each bare replay of a write, so that the replay does
  // not clash with the rows the recorded run (or the previous replay) left.
  std::vector<std::string> undo_before_replay = {};
  // Run untimed after the recorded run and after each of our runs of a write
  // that must find the shop as it was (a booking needs its slot free again),
  // on the connection our runs use.
  std::vector<std::string> undo_after_ours = {};
  // Whether to print the query plans of the recorded statements.
  bool show_query_plans = false;
};

// Runs `statements` on the connection the repository operations borrow
// (database/kept_connections.h): putting the shop back between two of our runs
// of a write must not be another connection's change, as SQLite then empties
// the page cache and drops the memory map of the operations' connection, and
// every run would start cold (the bare side puts its shop back on its own
// connection). Throws std::runtime_error when a statement fails.
void run_on_kept_connection(const std::filesystem::path& database_file, const std::vector<std::string>& statements);

// The first column of the first row of `sql` on `database_file`, as text.
// Throws std::runtime_error when there is no row.
std::string first_text(const std::filesystem::path& database_file, std::string_view sql);

}  // namespace tolvane::bench
