/*
 * Compares a database's schema with the one the migrations produce and reports the first
 * difference as text. Both sides take the same path: read_schema_objects reads and sorts the rows,
 * SQLite's own tables are dropped, and first_difference walks the two lists in parallel. The
 * expected side comes from replaying the migrations in memory and is cached per generation behind
 * a mutex.
 */
#include "database/schema_reference.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <utility>

#include "database/connection.h"
#include "database/migrations.h"
#include "database/schema.h"

namespace tolvane::database {
namespace {

// Sorting and the walk in first_difference must share this order; if they differed, objects
// present on both sides could be reported as missing or unexpected.
bool comes_before(const SchemaObject& left, const SchemaObject& right) {
  return std::tie(left.type, left.name) < std::tie(right.type, right.name);
}

// The tables SQLite keeps for itself, in the one form SQLite gives each: the
// statistics ANALYZE and PRAGMA optimize write, and AUTOINCREMENT's counters.
// They hold no shop data and run nothing, so a file may have them or not.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kSqliteOwnTables = {{
    {"sqlite_stat1", "CREATE TABLE sqlite_stat1(tbl,idx,stat)"},
    {"sqlite_stat4", "CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample)"},
    {"sqlite_sequence", "CREATE TABLE sqlite_sequence(name,seq)"},
}};

// The name alone is not enough: the stored SQL must match character for character, so a
// sqlite_stat1 with an extra column stays in the list and is reported as unexpected.
bool is_sqlite_own_table(const SchemaObject& object) {
  if (object.type != "table" || object.table_name != object.name || !object.sql) return false;
  return std::any_of(kSqliteOwnTables.begin(), kSqliteOwnTables.end(),
                     [&](const auto& own) { return object.name == own.first && *object.sql == own.second; });
}

std::vector<SchemaObject> without_sqlite_own_tables(std::vector<SchemaObject> objects) {
  std::erase_if(objects, is_sqlite_own_table);
  return objects;
}

std::vector<SchemaObject> build_reference(std::int64_t generation) {
  Connection connection = open_memory_database();
  // Relies on the table running from generation 1 without gaps: generation 3 takes its first three
  // entries.
  const auto migrations = migration_table().first(static_cast<std::size_t>(generation));
  if (auto migrated = apply_migrations(connection, migrations); !migrated) {
    throw std::logic_error("the migrations do not build their own schema: " + migrated.error().technical_text());
  }
  return without_sqlite_own_tables(read_schema_objects(connection));
}

// The first difference between two lists ordered by comes_before.
std::optional<std::string> first_difference(const std::vector<SchemaObject>& found,
                                            const std::vector<SchemaObject>& expected, std::int64_t generation) {
  // With indexes a and c found but a and b expected, the two a's match and both sides advance;
  // then b sorts before c, so the answer is "missing index b".
  auto in_found = found.begin();
  auto in_expected = expected.begin();
  while (in_found != found.end() || in_expected != expected.end()) {
    if (in_expected == expected.end() || (in_found != found.end() && comes_before(*in_found, *in_expected))) {
      return fmt::format("unexpected {} {}", in_found->type, in_found->name);
    }
    if (in_found == found.end() || comes_before(*in_expected, *in_found)) {
      return fmt::format("missing {} {}", in_expected->type, in_expected->name);
    }
    // Type and name agree by now, so what differs is the table name or the SQL text.
    if (*in_found != *in_expected) {
      return fmt::format("{} {} is not as generation {} creates it", in_found->type, in_found->name, generation);
    }
    ++in_found;
    ++in_expected;
  }
  return std::nullopt;
}

}  // namespace

std::vector<SchemaObject> read_schema_objects(Connection& connection) {
  std::vector<SchemaObject> objects;
  Statement rows = connection.prepare("SELECT type, name, tbl_name, sql FROM main.sqlite_schema");
  while (rows.step()) {
    objects.push_back({rows.column_text(0), rows.column_text(1), rows.column_text(2), rows.column_optional_text(3)});
  }
  std::sort(objects.begin(), objects.end(), comes_before);
  return objects;
}

const std::vector<SchemaObject>& reference_schema(std::int64_t generation) {
  if (generation < 1 || generation > kNewestSchemaVersion) {
    throw std::out_of_range(fmt::format("there is no schema generation {}", generation));
  }
  static std::mutex building;
  // One slot more than there are generations, so that the generation itself is the index; slot 0
  // stays empty.
  static std::array<std::optional<std::vector<SchemaObject>>, kNewestSchemaVersion + 1> references;
  std::lock_guard lock(building);
  auto& reference = references[static_cast<std::size_t>(generation)];
  // A filled slot is not changed again, so the returned reference stays valid after the lock is
  // released. If building throws, the slot stays empty and the next call tries again.
  if (!reference) reference = build_reference(generation);
  return *reference;
}

DatabaseResult<void> check_schema_of_generation(Connection& connection, std::int64_t generation) {
  return returning_sqlite_errors([&]() -> DatabaseResult<void> {
    if (auto difference = first_difference(without_sqlite_own_tables(read_schema_objects(connection)),
                                           reference_schema(generation), generation)) {
      return Unexpected(DatabaseError(DatabaseError::SchemaMismatch{generation, std::move(*difference)}));
    }
    return {};
  });
}

}  // namespace tolvane::database
