// The schema a shop database of a given generation must have: every table,
// index, trigger and view that the migrations of generations 1 to N create,
// with the SQL text SQLite keeps for it in `sqlite_schema`. A database from
// outside (the staged database of a restore) is held against it, so that an
// archive cannot bring in a trigger or a view that would then run on every
// change of the live shop, nor a table, column type or index of its own.
// SQLite's own tables (the statistics of ANALYZE, AUTOINCREMENT's counters)
// are no part of a generation: a file may hold them or not, in SQLite's form.
//
//   auto checked = check_schema_of_generation(connection, inspection.schema_version);
//   if (!checked) ...  // SchemaMismatch naming the first difference
//
// The reference of each generation is built once per process, by running the
// migrations into an in-memory database. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/database_error.h"
#include "database/sqlite.h"

namespace tolvane::database {

// One row of `sqlite_schema`.
struct SchemaObject {
  std::string type;  // table, index, trigger or view
  std::string name;
  std::string table_name;
  std::optional<std::string> sql;  // none for the indexes SQLite makes for UNIQUE and PRIMARY KEY

  bool operator==(const SchemaObject&) const = default;
};

// Every row of the main database's `sqlite_schema`, by type and then name.
// Reads the rows only: nothing of the schema runs.
[[nodiscard]] std::vector<SchemaObject> read_schema_objects(Connection& connection);

// What the migrations of generations 1 to `generation` create, by type and
// then name, without SQLite's own tables. `generation` lies in 1 .. kNewestSchemaVersion.
[[nodiscard]] const std::vector<SchemaObject>& reference_schema(std::int64_t generation);

// Success when the schema of the database on `connection`, SQLite's own
// tables aside, is exactly the reference of `generation`; else SchemaMismatch with the first difference,
// such as "unexpected trigger rewrite_totals", "missing index clients_by_name"
// or "table transactions is not as generation 8 creates it".
[[nodiscard]] DatabaseResult<void> check_schema_of_generation(Connection& connection, std::int64_t generation);

}  // namespace tolvane::database
