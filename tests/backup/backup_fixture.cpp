/*
 * Builds a real shop folder on disk and gives tests the means to fill it, change it and compare
 * it. The constructor lays out the database and folders, and each helper that touches the database
 * opens its own connection and closes it on return. Comparisons go through maps of relative path
 * to hash, so two snapshots are equal exactly when the same files hold the same bytes. Set-up
 * failures of opening or backing up are thrown, which ends the test at once.
 */
#include "backup/backup_fixture.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "backup/backup_writer.h"
#include "support/migrated_database_copy.h"
#include "util/sha256.h"

namespace tolvane::backup::testing {

// In one read: a character at a time, a database file took most of a restore story's time.
std::string read_file(const std::filesystem::path& path) {
  // A file that cannot be opened gives an empty string, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  // Replaces a file that is already there. The stream is a temporary, so it is flushed and closed
  // by the end of this statement and the bytes can be read back straight away.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string mixed_bytes(std::size_t size) {
  // The seed is fixed, so the same size gives the same bytes on every run.
  std::mt19937 random(71);
  std::string bytes;
  bytes.reserve(size);
  while (bytes.size() < size) {
    // The length so far picks the block: 102,399 / 102,400 is 0, so text; at 102,400 it is 1, so
    // noise, one byte at a time.
    const bool text = (bytes.size() / (100 * 1024)) % 2 == 0;
    bytes += text ? std::string("rabies certificate poodle nails ") : std::string(1, static_cast<char>(random()));
  }
  // Text is added 32 bytes at a time and can overshoot: a size of 40 grows to 64 and is cut back
  // here.
  bytes.resize(size);
  return bytes;
}

FolderContents folder_contents(const std::filesystem::path& folder) {
  FolderContents contents;
  if (!std::filesystem::exists(folder)) return contents;
  // Only regular files are recorded, so an empty folder that appears or vanishes does not change
  // the result.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      contents[entry.path().lexically_relative(folder).string()] = sha256_hex_of_bytes(read_file(entry.path()));
  return contents;
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // Directory iteration has no set order, so tests could not compare the list without sorting it.
  std::sort(names.begin(), names.end());
  return names;
}

ShopDirectory::ShopDirectory() {
  const auto data = directory_ / "data";
  paths_ = {data / "tolvane.sqlite3", data, data / "tolvane.sqlite3", data / "attachments", data / "backups"};
  tolvane::testing::write_migrated_database(paths_.database_path);
  std::filesystem::create_directories(paths_.attachments_directory);
  std::filesystem::create_directories(paths_.backup_directory);
}

database::Connection ShopDirectory::connect() const {
  auto opened = database::open_connection(paths_.database_file);
  if (!opened) throw std::runtime_error(opened.error().technical_text());
  return std::move(*opened);
}

// The row's size and hash come from the same bytes as the file, so the two agree. Passing false
// leaves a file the database does not know about.
void ShopDirectory::add_attachment(const std::string& relative_path, std::string_view bytes, bool with_row) {
  write_file(paths_.attachments_directory / relative_path, bytes);
  if (!with_row) return;
  auto connection = connect();
  connection
      .prepare("INSERT INTO attachments (relative_path, original_filename, byte_size, sha256) VALUES (?1, ?2, ?3, ?4)")
      .bind_all(relative_path, std::filesystem::path(relative_path).filename().string(),
                static_cast<std::int64_t>(bytes.size()), sha256_hex_of_bytes(bytes))
      .run();
}

void ShopDirectory::add_client(const std::string& first_name) {
  auto connection = connect();
  connection.prepare("INSERT INTO clients (first_name, last_name) VALUES (?1, 'Tester')").bind_all(first_name).run();
}

std::vector<std::string> ShopDirectory::client_names() const {
  auto connection = connect();
  auto query = connection.prepare("SELECT first_name FROM clients ORDER BY id");
  std::vector<std::string> names;
  while (query.step()) names.push_back(query.column_text(0));
  return names;
}

// A second call for the same key changes only its value. The value must be JSON text, so a string
// needs its own quotes.
void ShopDirectory::store_setting(const std::string& key, const std::string& value_json) {
  auto connection = connect();
  connection
      .prepare(
          "INSERT INTO settings (key, setting_group, value_json) VALUES (?1, 'application', ?2) "
          "ON CONFLICT(key) DO UPDATE SET value_json = excluded.value_json")
      .bind_all(key, value_json)
      .run();
}

std::filesystem::path ShopDirectory::back_up_then_change() {
  add_client("Before");
  add_attachment("pet/1/photo.jpg", "the restored photo");
  // Taken between the two sets of changes, so the archive knows "Before" and its photo but nothing
  // of "Current".
  auto created = run_backup_under_lock(paths_, BackupKind::manual);
  if (!created) throw std::runtime_error(created.error().technical_text());
  const std::filesystem::path archive = directory_ / "restore-me.tolvane-backup";
  std::filesystem::rename(created->path, archive);
  add_client("Current");
  add_attachment("pet/2/current.jpg", "the current photo");
  return archive;
}

FolderContents ShopDirectory::live_data() const {
  {
    // The inner block closes this connection before the file is hashed. Without the checkpoint,
    // committed rows could still sit in the write-ahead log and be missing from the hash.
    auto connection = connect();
    connection.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  FolderContents contents = folder_contents(paths_.attachments_directory);
  contents["tolvane.sqlite3"] = sha256_hex_of_bytes(read_file(paths_.database_path));
  return contents;
}

}  // namespace tolvane::backup::testing
