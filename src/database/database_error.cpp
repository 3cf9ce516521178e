/*
 * Turns each kind of database failure into one line of English as the error is constructed. The
 * constructor stores the variant, then visits it with TechnicalText, whose overload for the held
 * alternative formats that struct's fields. The finished string stays beside the variant, so
 * technical_text() just returns a reference.
 */
#include "database/database_error.h"

#include <fmt/format.h>

#include "util/text.h"

namespace tolvane::database {

namespace {

// No catch-all overload: an alternative added to Variant without one here stops std::visit from
// compiling.
struct TechnicalText {
  std::string operator()(const DatabaseError::CreateDataDirectory& e) const {
    return fmt::format("could not create the Tolvane data directory at {}: {}", path_text(e.path), e.source.message());
  }
  std::string operator()(const DatabaseError::DatabasePathIsDirectory& e) const {
    return fmt::format("the database path points to a directory: {}", path_text(e.path));
  }
  std::string operator()(const DatabaseError::ForeignApplicationDatabase& e) const {
    return fmt::format("the selected SQLite file belongs to another application (application id {})", e.found);
  }
  std::string operator()(const DatabaseError::Sqlite& e) const {
    return fmt::format("database error: {}", e.error.what());
  }
  // SchemaTooNew{6, 5} ends in "(schema 6, supported 5)".
  std::string operator()(const DatabaseError::SchemaTooNew& e) const {
    return fmt::format("this database was created by a newer Tolvane version (schema {}, supported {})", e.found,
                       e.supported);
  }
  std::string operator()(const DatabaseError::MissingSchemaVersion&) const {
    return "the Tolvane database has no schema version";
  }
  std::string operator()(const DatabaseError::UnexpectedSchemaVersion& e) const {
    return fmt::format("the database is schema {}, but schema {} was expected", e.found, e.expected);
  }
  std::string operator()(const DatabaseError::MigrationChecksumMismatch& e) const {
    return fmt::format("database migration {} ({}) no longer matches its recorded checksum", e.version, e.name);
  }
  std::string operator()(const DatabaseError::InvalidMigrationHistory& e) const {
    return fmt::format("database migration history is invalid: {}", e.text);
  }
  // Leaves out e.check, so a caller that must tell a foreign-key violation from other faults has
  // to read the variant.
  std::string operator()(const DatabaseError::IntegrityCheckFailed& e) const {
    return fmt::format("database integrity check failed: {}", e.text);
  }
  std::string operator()(const DatabaseError::InvalidSearchQuery& e) const {
    return fmt::format("invalid search query: {}", e.text);
  }
  std::string operator()(const DatabaseError::RestoreInProgress&) const {
    return "the shop data is being replaced by a restore";
  }
  std::string operator()(const DatabaseError::SchemaMismatch& e) const {
    return fmt::format("the database schema is not the one of generation {}: {}", e.generation, e.difference);
  }
};

}  // namespace

// The visit reads the member variant_, since the parameter has been moved from by then. This
// relies on variant_ being declared before technical_text_: members are initialised in declaration
// order, whatever the order written here.
DatabaseError::DatabaseError(Variant variant)
    : variant_(std::move(variant)), technical_text_(std::visit(TechnicalText{}, variant_)) {}

}  // namespace tolvane::database
