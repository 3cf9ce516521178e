#pragma once
// The query plans of an operation's statements, to see that every hot query
// is served by an index:
//
//   for (const std::string& plan : query_plans(database_file, statements)) std::cout << plan;
//
// Each distinct plan is given once, headed by the start of its statement:
//
//   SELECT EXISTS(SELECT 1 FROM appointments WHERE groomer_id=5 AND starts_at<…
//     SEARCH appointments USING INDEX idx_appointments_groomer_time (groomer_id=? AND starts_at<?)

#include <filesystem>
#include <string>
#include <vector>

namespace tolvane::bench {

// The plans SQLite chooses for the statements that read or write tables
// (SELECT, INSERT, UPDATE, DELETE), in the order first met. Throws
// std::runtime_error when a statement cannot be explained.
std::vector<std::string> query_plans(const std::filesystem::path& database_file,
                                     const std::vector<std::string>& statements);

}  // namespace tolvane::bench
