#include "database/migrations.h"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "database/connection.h"
#include "database/foreign_key_pass.h"
#include "database/migrations/scripts.h"
#include "util/private_files.h"

namespace tolvane::database {

namespace {

constexpr const char* kCreateHistoryTable = R"sql(CREATE TABLE schema_migrations (
    version INTEGER PRIMARY KEY CHECK (version > 0),
    name TEXT NOT NULL UNIQUE CHECK (length(trim(name)) > 0),
    checksum TEXT NOT NULL CHECK (length(checksum) = 64),
    applied_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER))
) STRICT)sql";

DatabaseError invalid_history(std::string text) {
  return DatabaseError(DatabaseError::InvalidMigrationHistory{std::move(text)});
}

bool is_blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// The table itself must be generations 1, 2, 3 ... in order, none of them empty.
DatabaseResult<void> check_migration_table(std::span<const Migration> table) {
  for (std::size_t position = 1; position <= table.size(); ++position) {
    const Migration& migration = table[position - 1];
    if (migration.version != static_cast<std::int64_t>(position)) {
      return Unexpected(invalid_history(fmt::format("embedded migration {} is version {}, expected {}", migration.name,
                                                    migration.version, position)));
    }
    if (is_blank(migration.name) || is_blank(migration.sql)) {
      return Unexpected(invalid_history(fmt::format("embedded migration {} is empty", position)));
    }
  }
  return {};
}

std::int64_t newest_version(std::span<const Migration> table) { return table.empty() ? 0 : table.back().version; }

DatabaseResult<std::int64_t> schema_generation(Connection& connection) {
  return returning_sqlite_errors(
      [&]() -> DatabaseResult<std::int64_t> { return connection.query_int64("PRAGMA user_version"); });
}

// Applies one generation in its own transaction; a failure before the commit
// rolls the whole generation back (the Transaction guard).
DatabaseResult<void> apply_generation(Connection& connection, const Migration& migration) {
  const std::string checksum = migration_checksum(migration.sql);
  Transaction transaction(connection);
  connection.exec(std::string(migration.sql));
  connection.prepare("INSERT INTO schema_migrations (version, name, checksum) VALUES (?1, ?2, ?3)")
      .bind_all(migration.version, migration.name, checksum)
      .run();
  connection.exec(fmt::format("PRAGMA user_version = {}", migration.version));
  if (migration.version == 1) {
    connection.exec(fmt::format("PRAGMA application_id = {}", kApplicationId));
  }
  return commit_migration(connection);
}

}  // namespace

std::span<const Migration> migration_table() {
  static const std::array<Migration, 15> table{{
      {1, "core_records", scripts::core_records},
      {2, "shop_workflows", scripts::shop_workflows},
      {3, "search_index", scripts::search_index},
      {4, "client_sms", scripts::client_sms},
      {5, "managed_service", scripts::managed_service},
      {6, "schedule_overlap", scripts::schedule_overlap},
      {7, "recent_grooming", scripts::recent_grooming},
      {8, "client_lists", scripts::client_lists},
      {9, "appointment_book_order", scripts::appointment_book_order},
      {10, "search_prefixes", scripts::search_prefixes},
      {11, "imported_client_phones", scripts::imported_client_phones},
      {12, "import_external_ids", scripts::import_external_ids},
      {13, "report_completions", scripts::report_completions},
      {14, "report_figures", scripts::report_figures},
      {15, "report_sales", scripts::report_sales},
  }};
  return table;
}

static_assert(kNewestSchemaVersion == 15, "the migration table ends at the newest schema generation");

DatabaseResult<DatabaseHandle> open_and_migrate_database(const std::filesystem::path& path,
                                                         ForeignKeyPass foreign_keys) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    return Unexpected(DatabaseError(DatabaseError::DatabasePathIsDirectory{path}));
  }
  if (const std::filesystem::path parent = path.parent_path(); !parent.empty()) {
    error = create_private_directories(parent);
    if (error) {
      return Unexpected(DatabaseError(DatabaseError::CreateDataDirectory{parent, error}));
    }
  }
  // A new database is made owner-only before SQLite opens it, and its WAL and
  // shared-memory files take its mode. A failure here is left to the open.
  (void)create_private_file(path);
  DatabaseResult<Connection> opened = open_connection(path);
  if (!opened) {
    return Unexpected(opened.error());
  }
  Connection connection = std::move(*opened);
  const DatabaseResult<std::int64_t> generation_before = schema_generation(connection);
  if (!generation_before) {
    return Unexpected(generation_before.error());
  }
  if (DatabaseResult<void> migrated = apply_migrations(connection); !migrated) {
    return Unexpected(migrated.error());
  }
  if (foreign_keys == ForeignKeyPass::after_a_migration_only &&
      *generation_before == newest_version(migration_table())) {
    return DatabaseHandle{path};
  }
  DatabaseResult<void> checked = foreign_keys == ForeignKeyPass::on_this_connection
                                     ? check_foreign_keys(connection)
                                     : check_rows_side_by_side(connection, path);
  if (!checked) {
    return Unexpected(checked.error());
  }
  return DatabaseHandle{path};
}

DatabaseResult<void> apply_migrations(Connection& connection, std::span<const Migration> table) {
  if (DatabaseResult<void> checked = check_migration_table(table); !checked) {
    return checked;
  }
  return returning_sqlite_errors([&]() -> DatabaseResult<void> {
    const std::int64_t supported = newest_version(table);
    const std::int64_t current = connection.query_int64("PRAGMA user_version");
    if (current > supported) {
      return Unexpected(DatabaseError(DatabaseError::SchemaTooNew{current, supported}));
    }
    const std::int64_t application_id = connection.query_int64("PRAGMA application_id");
    if (application_id != 0 && application_id != kApplicationId) {
      return Unexpected(DatabaseError(DatabaseError::ForeignApplicationDatabase{application_id}));
    }
    DatabaseResult<bool> history_exists = migration_history_exists(connection);
    if (!history_exists) {
      return Unexpected(history_exists.error());
    }
    if (!*history_exists) {
      if (current >= 1) {
        return Unexpected(invalid_history(fmt::format("schema version {} has no migration history", current)));
      }
      connection.exec(kCreateHistoryTable);
    }
    if (DatabaseResult<void> verified = verify_migration_history(connection, current, table); !verified) {
      return verified;
    }
    for (const Migration& migration : table) {
      if (migration.version <= current) {
        continue;
      }
      if (DatabaseResult<void> applied = apply_generation(connection, migration); !applied) {
        return applied;
      }
    }
    return {};
  });
}

DatabaseResult<bool> migration_history_exists(Connection& connection) {
  return returning_sqlite_errors([&]() -> DatabaseResult<bool> {
    return connection.query_int64(
               "SELECT EXISTS(SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'schema_migrations')") != 0;
  });
}

DatabaseResult<void> verify_migration_history(Connection& connection, std::int64_t current,
                                              std::span<const Migration> table) {
  return returning_sqlite_errors([&]() -> DatabaseResult<void> {
    Statement rows = connection.prepare("SELECT version, name, checksum FROM schema_migrations ORDER BY version ASC");
    std::int64_t count = 0;
    while (rows.step()) {
      ++count;
      const std::int64_t version = rows.column_int64(0);
      const auto entry = std::find_if(table.begin(), table.end(),
                                      [&](const Migration& migration) { return migration.version == version; });
      if (entry == table.end()) {
        return Unexpected(DatabaseError(DatabaseError::SchemaTooNew{version, newest_version(table)}));
      }
      if (rows.column_text(1) != entry->name || rows.column_text(2) != migration_checksum(entry->sql)) {
        return Unexpected(DatabaseError(DatabaseError::MigrationChecksumMismatch{version, std::string(entry->name)}));
      }
    }
    const std::int64_t maximum = connection.query_int64("SELECT coalesce(MAX(version), 0) FROM schema_migrations");
    if (current != count || current != maximum) {
      return Unexpected(invalid_history(
          fmt::format("PRAGMA user_version is {}, but migration history contains {} contiguous entries through {}",
                      current, count, maximum)));
    }
    return {};
  });
}

std::string migration_checksum(std::string_view sql) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(sql.data(), sql.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 is not available from the crypto library");
  }
  std::string hex;
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    fmt::format_to(std::back_inserter(hex), "{:02x}", digest[i]);
  }
  return hex;
}

DatabaseResult<void> commit_migration(Connection& connection) {
  return returning_sqlite_errors([&]() -> DatabaseResult<void> {
    commit_or_roll_back(connection);
    return {};
  });
}

}  // namespace tolvane::database
