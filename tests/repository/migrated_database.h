#pragma once
// A shop database in a temporary data directory, migrated to the newest
// generation, for tests of the repository's helpers.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <utility>

#include "database/connection.h"
#include "database/migrations.h"
#include "support/temp_dir.h"

namespace tolvane::repository::testing {

class MigratedDatabase {
 public:
  MigratedDatabase() : path_(directory_ / "tolvane.sqlite3") {
    const auto migrated = database::open_and_migrate_database(path_);
    EXPECT_TRUE(migrated.has_value()) << migrated.error().technical_text();
  }

  const std::filesystem::path& path() const { return path_; }

  database::Connection connect() const {
    auto opened = database::open_connection(path_);
    if (!opened) throw std::runtime_error(opened.error().technical_text());
    return std::move(*opened);
  }

 private:
  tolvane::testing::TempDir directory_;
  std::filesystem::path path_;
};

}  // namespace tolvane::repository::testing
