#pragma once
// An empty shop database at the newest generation, migrated once per test
// program and copied for each test that starts from one: migrating a new
// file was most of the set-up, and of the CPU time, of every such test.
//
//   tolvane::testing::write_migrated_database(directory_ / "tolvane.sqlite3");

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "database/migrations.h"
#include "support/temp_dir.h"

namespace tolvane::testing {

// The file open_and_migrate_database leaves when it creates a database.
class MigratedTemplate {
 public:
  MigratedTemplate() : file_(directory_ / "tolvane.sqlite3") {
    auto migrated = database::open_and_migrate_database(file_);
    if (!migrated) throw std::runtime_error(migrated.error().technical_text());
    // Closed, the database is the one file: nothing beside it to copy.
    for (const char* sidecar : {"-wal", "-journal"})
      if (std::filesystem::exists(file_.string() + sidecar))
        throw std::runtime_error("the migrated template left " + file_.string() + sidecar);
  }
  MigratedTemplate(const MigratedTemplate&) = delete;
  MigratedTemplate& operator=(const MigratedTemplate&) = delete;
  // A child forked by a test that ends through exit() leaves the template
  // to the process that made it.
  ~MigratedTemplate() {
    if (::getpid() != maker_) directory_.keep();
  }

  const std::filesystem::path& file() const { return file_; }

 private:
  const pid_t maker_ = ::getpid();
  TempDir directory_;
  std::filesystem::path file_;
};

// Writes an empty shop database at the newest generation to `path`, creating
// its folder, as open_and_migrate_database would have made it.
inline void write_migrated_database(const std::filesystem::path& path) {
  static const MigratedTemplate migrated;
  std::filesystem::create_directories(path.parent_path());
  std::filesystem::copy_file(migrated.file(), path, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace tolvane::testing
