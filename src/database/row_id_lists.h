#pragma once
// A list of row ids handed to a statement as one value, and the SQL function
// every connection of the shop database has to look one up in it.
//
//   in_row_ids(list, id)  1 when `list`, a blob made by row_id_list, holds
//                         `id`; 0 when it does not; NULL for a NULL id.
//
// A search that first finds a set of rows (the owners whose name holds a
// word) and then tests every pet against it binds the set once: looking an id
// up here is a binary search in memory, where `id IN (SELECT ...)` seeks in a
// temporary b-tree for every row tested.
//
//   auto owners = connection.prepare("SELECT count(*) FROM pets p WHERE in_row_ids(?1, p.client_id)");
//   owners.bind_blob(1, row_id_list(std::move(ids)));

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolvane::database {

// The ids as the blob in_row_ids reads, in the order it searches them.
[[nodiscard]] std::vector<std::byte> row_id_list(std::vector<std::int64_t> ids);

// Adds in_row_ids to `connection`. Throws SqliteError when SQLite refuses it.
void define_row_id_functions(sqlite3* connection);

}  // namespace tolvane::database
