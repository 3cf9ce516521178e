#include "database/index_content_check.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

namespace tolvane::database {
namespace {

struct KeyColumn {
  std::string name;
  bool descending = false;
};

struct ListedIndex {
  std::string name;
  bool unique = false;
  bool partial = false;
  std::optional<std::string> sql;  // none for an automatic index
};

struct PlainIndex {
  std::string name;
  bool unique = false;
  std::vector<KeyColumn> key;
  std::optional<std::string> condition;  // a partial index's WHERE text, as stored
};

// A name as a CREATE statement written by hand spells it: bare when it can be,
// in double quotes otherwise.
std::string name_as_written(std::string_view name) {
  const bool bare =
      !name.empty() && std::isdigit(static_cast<unsigned char>(name.front())) == 0 &&
      std::ranges::all_of(name, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
  return bare ? std::string(name) : quoted_identifier(name);
}

std::string create_index_text(std::string_view table, const PlainIndex& index) {
  std::string text = std::string("CREATE ") + (index.unique ? "UNIQUE " : "") + "INDEX " + name_as_written(index.name) +
                     " ON " + name_as_written(table) + "(";
  for (std::size_t at = 0; at < index.key.size(); ++at) {
    if (at > 0) text += ", ";
    text += name_as_written(index.key[at].name) + (index.key[at].descending ? " DESC" : "");
  }
  return text + ")";
}

bool has_own_collation(Connection& connection, std::string_view table, const std::string& column,
                       const std::string& index_collation) {
  const char* declared = nullptr;
  const int result = sqlite3_table_column_metadata(connection.handle(), "main", std::string(table).c_str(),
                                                   column.c_str(), nullptr, &declared, nullptr, nullptr, nullptr);
  return result == SQLITE_OK && declared != nullptr && sqlite3_stricmp(declared, index_collation.c_str()) == 0;
}

// The index's key when every key column is an ordinary column of the table in
// the column's own collation.
std::optional<std::vector<KeyColumn>> plain_key(Connection& connection, std::string_view table,
                                                const std::string& index) {
  Statement columns = connection.prepare(
      "SELECT x.name, x.desc, x.coll, x.cid >= 0 AND c.hidden = 0 FROM pragma_index_xinfo(?1) AS x "
      "LEFT JOIN pragma_table_xinfo(?2) AS c ON c.cid = x.cid WHERE x.key ORDER BY x.seqno");
  columns.bind_all(index, table);
  std::vector<KeyColumn> key;
  while (columns.step()) {
    KeyColumn column{columns.column_text(0), columns.column_int64(1) != 0};
    if (columns.column_int64(3) == 0 || !has_own_collation(connection, table, column.name, columns.column_text(2)))
      return std::nullopt;
    key.push_back(std::move(column));
  }
  return key;
}

// The index when it is plain: its stored text is exactly what its key and
// partial condition rebuild, or it is an automatic index, which has none.
std::optional<PlainIndex> plain_index(Connection& connection, std::string_view table, const ListedIndex& listed) {
  auto key = plain_key(connection, table, listed.name);
  if (!key || key->empty()) return std::nullopt;
  PlainIndex index{listed.name, listed.unique, std::move(*key), std::nullopt};
  if (!listed.sql) return listed.partial ? std::nullopt : std::optional(index);
  const std::string rebuilt = create_index_text(table, index);
  if (!listed.partial) return *listed.sql == rebuilt ? std::optional(index) : std::nullopt;
  const std::string where = rebuilt + " WHERE ";
  if (listed.sql->size() <= where.size() || !listed.sql->starts_with(where)) return std::nullopt;
  index.condition = listed.sql->substr(where.size());
  return index;
}

// The newline ends a "--" comment the condition may close with.
std::string where_text(const PlainIndex& index) { return "(" + *index.condition + ")\n"; }

std::string content_check_sql(std::string_view table, const PlainIndex& index) {
  const std::string entries = quoted_identifier(table) + " AS entry INDEXED BY " + quoted_identifier(index.name);
  const std::string within_index = index.condition ? " AND " + where_text(index) : "";
  std::string same_entry;
  std::string whole_key;
  std::string key_list;
  for (const KeyColumn& column : index.key) {
    const std::string quoted = quoted_identifier(column.name);
    same_entry += "entry." + quoted + " IS stored." + quoted + " AND ";
    whole_key += (whole_key.empty() ? "" : " AND ") + ("entry." + quoted + " IS NOT NULL");
    key_list += (key_list.empty() ? "" : ", ") + ("entry." + quoted);
  }
  std::string sql =
      "SELECT iif(count(*) = (SELECT ncell FROM dbstat WHERE name = ?1 AND aggregate = TRUE) AND "
      "count(*) FILTER (WHERE NOT EXISTS (SELECT 1 FROM " +
      entries + " WHERE " + same_entry + "entry.rowid = stored.rowid" + within_index + ")) = 0";
  if (index.unique)
    sql += " AND NOT EXISTS (SELECT 1 FROM " + entries + " WHERE " + whole_key + within_index + " GROUP BY " +
           key_list + " HAVING count(*) > 1)";
  sql += ", 'ok', 'the index does not hold exactly its table''s rows') FROM " + quoted_identifier(table) +
         " AS stored NOT INDEXED";
  if (index.condition) sql += " WHERE " + where_text(index);
  return sql;
}

// Whether SQLite plans to look each row's entry up by its whole key and rowid,
// as the check relies on. A statement that does not compile (a condition
// that only parses inside CREATE INDEX) does not qualify either.
bool seeks_whole_key(Connection& connection, const std::string& sql, const PlainIndex& index) {
  std::string seek = "INDEX " + index.name + " (";
  for (const KeyColumn& column : index.key) seek += column.name + "=? AND ";
  seek += "rowid=?)";
  try {
    Statement plan = connection.prepare("EXPLAIN QUERY PLAN " + sql);
    while (plan.step()) {
      const std::string detail = plan.column_text(3);
      if (detail == "SEARCH entry USING COVERING " + seek || detail == "SEARCH entry USING " + seek) return true;
    }
  } catch (const SqliteError&) {
  }
  return false;
}

}  // namespace

std::optional<std::vector<IndexContentCheck>> index_content_checks(Connection& connection, std::string_view table) {
  // A column named rowid would be what "entry.rowid" names.
  Statement rowid_table = connection.prepare(
      "SELECT NOT t.wr AND NOT EXISTS (SELECT 1 FROM pragma_table_xinfo(?1) WHERE name = 'rowid' COLLATE NOCASE) "
      "FROM pragma_table_list(?1) AS t WHERE t.schema = 'main'");
  if (!rowid_table.bind_all(table).step() || rowid_table.column_int64(0) == 0) return std::nullopt;
  Statement listed = connection.prepare(
      "SELECT l.name, l.\"unique\", l.partial, s.sql FROM pragma_index_list(?1) AS l "
      "LEFT JOIN sqlite_schema AS s ON s.type = 'index' AND s.name = l.name");
  listed.bind_all(table);
  std::vector<IndexContentCheck> checks;
  while (listed.step()) {
    const ListedIndex listed_index{listed.column_text(0), listed.column_int64(1) != 0, listed.column_int64(2) != 0,
                                   listed.column_optional_text(3)};
    const auto index = plain_index(connection, table, listed_index);
    if (!index) return std::nullopt;
    std::string sql = content_check_sql(table, *index);
    if (!seeks_whole_key(connection, sql, *index)) return std::nullopt;
    checks.push_back({index->name, std::move(sql)});
  }
  return checks;
}

}  // namespace tolvane::database
