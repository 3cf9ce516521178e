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

// A pet whose client does not exist (pets row 12, client 99), written past the
// foreign-key check.
void insert_orphan_pet(Connection& connection);

// A Tolvane-looking file (application id and schema version set) whose index
// disagrees with its table: SQLite's integrity check reports several rows about it.
void write_corrupt_database(const std::filesystem::path& path);

// A migrated shop at `path` whose schema is its generation's but whose index
// of client names was filled by another definition: only the integrity check
// finds it.
void write_shop_with_a_wrong_index(const std::filesystem::path& path);

// A copy of the closed database file at `path` under a new name beside it, the
// way a backup snapshot is a copy: a file never opened as live data, which
// open_plain_connection and the inspection accept.
std::filesystem::path detached_copy(const std::filesystem::path& path);

// The first row of SQLite's integrity check of the file at `path`.
std::string first_integrity_row(const std::filesystem::path& path);

// The wall clock in UTC epoch milliseconds.
std::int64_t now_epoch_milliseconds();

}  // namespace tolvane::database::testing
