#pragma once
// A shop data directory in a temporary folder, laid out as start-up lays it
// out (database, attachments, backups), for the backup and restore tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "database/connection.h"
#include "runtime/state.h"
#include "support/temp_dir.h"

namespace tolvane::backup::testing {

// Every file below `folder` with the SHA-256 of its bytes, by path relative to it.
using FolderContents = std::map<std::string, std::string>;

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view bytes);
FolderContents folder_contents(const std::filesystem::path& folder);
// The names directly inside `folder`, sorted.
std::vector<std::string> names_in(const std::filesystem::path& folder);
// Text that deflates well, then noise that does not, in turns of 100 KiB.
std::string mixed_bytes(std::size_t size);

// A shop's data directory with a migrated database and empty attachments and
// backups folders.
class ShopDirectory {
 public:
  ShopDirectory();

  database::Connection connect() const;
  // Writes `bytes` to attachments/`relative_path`, and its attachments row
  // unless `with_row` is false.
  void add_attachment(const std::string& relative_path, std::string_view bytes, bool with_row = true);
  void add_client(const std::string& first_name);
  std::vector<std::string> client_names() const;
  void store_setting(const std::string& key, const std::string& value_json);

  // The shop a restore story replaces: "Before" with one photo, backed up
  // into an archive outside the data directory, then "Current" with another
  // photo. Answers the archive.
  std::filesystem::path back_up_then_change();

  // The database and the attachments folder as they are now (the database
  // checkpointed first, so its file holds everything committed).
  FolderContents live_data() const;

  tolvane::testing::TempDir directory_;
  runtime::BackupPaths paths_;
};

class BackupFixture : public ::testing::Test, public ShopDirectory {};

}  // namespace tolvane::backup::testing
