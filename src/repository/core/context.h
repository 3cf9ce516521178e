#pragma once
// What a repository request may touch on disk: the request's own copy of the
// installation's paths, taken from the managed state for every request and
// dropped with it. Most operations use only the database file; those that
// copy attachments or write exports use the folders as well.

#include <filesystem>

namespace tolvane::repository {

struct RepositoryContext {
  std::filesystem::path database_file;          // tolvane.sqlite3
  std::filesystem::path attachments_directory;  // attachments/
  std::filesystem::path exports_directory;      // exports/
};

}  // namespace tolvane::repository
