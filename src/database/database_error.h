// DatabaseError: the error of the database layer (connection, checks, schema
// migration, search queries). Its technical text goes to the log and, at
// start-up, into the start-up failure message; it never reaches the page as is.
//
//   DatabaseResult<void> verified = verify_database_integrity(path);
//   if (!verified) {
//     if (verified.error().is<DatabaseError::IntegrityCheckFailed>()) { ... }
//     log(verified.error().technical_text());
//   }
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

#include "database/sqlite.h"
#include "util/expected.h"
#include "util/variant_access.h"

namespace tolvane::database {

class DatabaseError : public util::VariantAccess<DatabaseError> {
 public:
  struct CreateDataDirectory {
    std::filesystem::path path;
    std::error_code source;
  };
  struct DatabasePathIsDirectory {
    std::filesystem::path path;
  };
  struct ForeignApplicationDatabase {
    std::int64_t found;
  };
  struct Sqlite {
    SqliteError error;
  };
  struct SchemaTooNew {
    std::int64_t found;
    std::int64_t supported;
  };
  // A Tolvane database without a schema version (user_version 0).
  struct MissingSchemaVersion {};
  // A schema version other than the one the caller expected.
  struct UnexpectedSchemaVersion {
    std::int64_t found;
    std::int64_t expected;
  };
  struct MigrationChecksumMismatch {
    std::int64_t version;
    std::string name;
  };
  struct InvalidMigrationHistory {
    std::string text;
  };
  // Which check found a fault: the foreign-key check, or any other look at
  // the contents (SQLite's integrity check, a missing file or row).
  enum class IntegrityCheck { contents, foreign_keys };
  struct IntegrityCheckFailed {
    std::string text;
    IntegrityCheck check = IntegrityCheck::contents;
  };
  struct InvalidSearchQuery {
    std::string text;
  };
  // A restore held the live data for longer than the caller would wait.
  struct RestoreInProgress {};
  // A database whose tables, indexes, triggers or views are not exactly the
  // ones its schema generation's migrations create.
  struct SchemaMismatch {
    std::int64_t generation;
    std::string difference;  // the first one, e.g. "unexpected trigger audit_rewrite"
  };

  using Variant =
      std::variant<CreateDataDirectory, DatabasePathIsDirectory, ForeignApplicationDatabase, Sqlite, SchemaTooNew,
                   MissingSchemaVersion, UnexpectedSchemaVersion, MigrationChecksumMismatch, InvalidMigrationHistory,
                   IntegrityCheckFailed, InvalidSearchQuery, RestoreInProgress, SchemaMismatch>;

  // Implicit on purpose, so that a variant or a SQLite error is returned as is:
  //   return Unexpected(DatabaseError(DatabaseError::SchemaTooNew{6, 5}));
  DatabaseError(Variant variant);
  DatabaseError(const SqliteError& error) : DatabaseError(Sqlite{error}) {}

  [[nodiscard]] const Variant& variant() const noexcept { return variant_; }

  // The display text, for instance "database integrity check failed: ...".
  [[nodiscard]] const std::string& technical_text() const noexcept { return technical_text_; }

 private:
  Variant variant_;
  std::string technical_text_;
};

template <typename T>
using DatabaseResult = Expected<T, DatabaseError>;

// Runs `operation` (which returns a DatabaseResult), turning a SqliteError that
// it throws into the failure DatabaseError `Sqlite`.
template <typename Operation>
auto returning_sqlite_errors(Operation&& operation) -> decltype(std::forward<Operation>(operation)()) {
  try {
    return std::forward<Operation>(operation)();
  } catch (const SqliteError& error) {
    return Unexpected(DatabaseError(error));
  }
}

}  // namespace tolvane::database
