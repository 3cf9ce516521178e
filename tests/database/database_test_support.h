// Helpers of the database tests: a temporary data directory that removes itself,
// and small query shorthands over a real SQLite file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "database/sqlite.h"

namespace tolvane::database::testing {

class TemporaryDirectory {
 public:
  TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  ~TemporaryDirectory();

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A fully migrated shop database at `path`, opened with open_connection.
Connection migrated_connection(const std::filesystem::path& path);

// A connection with the program's settings on an existing or new file.
Connection connect(const std::filesystem::path& path);

std::string query_text(Connection& connection, std::string_view sql);

// The wall clock in UTC epoch milliseconds.
std::int64_t now_epoch_milliseconds();

}  // namespace tolvane::database::testing
