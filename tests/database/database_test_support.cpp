/*
 * Prepares the SQLite files that the database tests start from, sound or deliberately damaged, and
 * turns setup failures into exceptions so that a test stops at once. The functions that write
 * damaged files let their connections end before returning, so the caller gets a closed file to
 * copy, check or reopen. Their damage rewrites an index's definition in sqlite_schema while its
 * stored entries stay as they were.
 */
#include "database/database_test_support.h"

#include <stdlib.h>

#include <chrono>
#include <stdexcept>

#include "database/connection.h"
#include "database/migrations.h"

namespace tolvane::database::testing {

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-database-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real directory name only after this
  // call succeeds.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("could not create a temporary directory");
  }
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

Connection connect(const std::filesystem::path& path) {
  DatabaseResult<Connection> opened = open_connection(path);
  if (!opened) {
    throw std::runtime_error(opened.error().technical_text());
  }
  return std::move(*opened);
}

Connection migrated_connection(const std::filesystem::path& path) {
  DatabaseResult<DatabaseHandle> migrated = open_and_migrate_database(path);
  if (!migrated) {
    throw std::runtime_error(migrated.error().technical_text());
  }
  return connect(path);
}

std::string query_text(Connection& connection, std::string_view sql) {
  Statement statement = connection.prepare(sql);
  if (!statement.step()) {
    throw std::runtime_error("query returned no rows: " + std::string(sql));
  }
  return statement.column_text(0);
}

void insert_orphan_pet(Connection& connection) {
  connection.exec("PRAGMA foreign_keys = OFF");
  connection.exec("INSERT INTO pets (id, client_id, name) VALUES (12, 99, 'Biscuit')");
  connection.exec("PRAGMA foreign_keys = ON");
}

void write_corrupt_database(const std::filesystem::path& path) {
  Connection connection = connect(path);
  // The index is filled from column a (1, 2, 3), but its stored definition then names column b
  // (10, 20, 30).
  connection.exec(
      "CREATE TABLE t (a INTEGER, b INTEGER); CREATE INDEX t_a ON t(a);"
      "INSERT INTO t VALUES (1, 10), (2, 20), (3, 30);"
      "PRAGMA writable_schema = ON;"
      "UPDATE sqlite_schema SET sql = 'CREATE INDEX t_a ON t(b)' WHERE name = 't_a';"
      "PRAGMA writable_schema = OFF;"
      "PRAGMA application_id = 1414483030; PRAGMA user_version = 5;");
}

void write_shop_with_a_wrong_index(const std::filesystem::path& path) {
  std::string index_sql;
  {
    Connection connection = migrated_connection(path);
    index_sql = query_text(connection, "SELECT sql FROM sqlite_schema WHERE name = 'idx_clients_active_name'");
    connection.exec(
        "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = 'CREATE INDEX idx_clients_active_name ON "
        "clients(first_name)' WHERE name = 'idx_clients_active_name'");
  }
  // A new connection parses the edited definition, so Maple's entry is written under the first
  // name. The original text is put back afterwards, leaving that entry wrong.
  connect(path).exec("INSERT INTO clients (first_name, last_name) VALUES ('Maple', 'Tester')");
  Connection connection = connect(path);
  connection.exec("PRAGMA writable_schema = ON");
  connection.prepare("UPDATE sqlite_schema SET sql = ?1 WHERE name = 'idx_clients_active_name'")
      .bind_all(index_sql)
      .run();
}

std::filesystem::path detached_copy(const std::filesystem::path& path) {
  std::filesystem::path copy = path;
  copy += ".copy";
  // Only the main file is copied, so changes still in a WAL file would be missing.
  std::filesystem::copy_file(path, copy);
  return copy;
}

std::string first_integrity_row(const std::filesystem::path& path) {
  Connection connection = connect(path);
  return query_text(connection, "PRAGMA integrity_check");
}

std::int64_t now_epoch_milliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace tolvane::database::testing
