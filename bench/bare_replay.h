#pragma once
// The bare baseline of a benchmark: the exact statements one of our operations
// ran (its connection's pragmas included), recorded from SQLite itself and
// replayed through the plain C API. What an operation costs beyond its replay
// is our own overhead: argument decoding, the records, JSON and the dispatcher.
//
//   install_statement_recorder();                               // once, before any connection opens
//   auto statements = record_statements([&] { dispatch_repository_operation(...); });
//   replay_bare(database_file, statements);                      // in the benchmark loop

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tolvane::bench {

// Makes every connection opened from now on report the statements it
// executes while record_statements runs, its set-up pragmas included when it
// opens then; the statements of trigger bodies are not recorded (replaying
// their statement runs them).
void install_statement_recorder();

// The statements `run` executed, in order, with their bound values written in.
std::vector<std::string> record_statements(const std::function<void()>& run);

// Prepares and steps each statement through the C API, reading every column
// of every row, on a connection to `database_file` opened as open_connection
// opens one (the operations' pragmas) that stays open from the first replay to
// the end of the program (the baseline of an operation is its statements on a
// connection already open). Throws std::runtime_error when a
// statement fails.
void replay_bare(const std::filesystem::path& database_file, const std::vector<std::string>& statements);

}  // namespace tolvane::bench
