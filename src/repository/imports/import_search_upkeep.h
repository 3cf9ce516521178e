// The search projection's upkeep during an import, done once for the whole
// run instead of once per row. Inserting a client or a pet fires triggers that
// write its search document (and, for a pet, rewrite its owner's); over tens
// of thousands of rows that upkeep costs more than the rows themselves. For
// the import types whose documents are written by insert triggers alone, the
// run suspends those triggers, writes its rows, then writes the documents of
// exactly the rows it added, with the triggers' own expressions, and puts the
// triggers back, all inside the import's transaction:
//
//   auto upkeep = DeferredSearchUpkeep::begin(connection, "pets");  // triggers suspended
//   ... every row written ...
//   upkeep.finish(connection);                                        // documents written, triggers back
//
// The index's automatic merging pauses for the run as well: the run's
// documents reach the index as many small segments, and merging them as each
// was written rewrote the same entries again and again (a fifth of a pet
// import). FTS5's crisis merge still bounds the segments of each level, and
// the next writes after the run merge as before, the setting being put back
// as it was stored.
//
// The documents come out as the triggers would have left them; a run that
// fails rolls back, and the triggers, the setting and the index with it.
// Import types without a deferred form (appointments, grooming history,
// services, staff) keep their triggers, and begin() answers an upkeep that
// does nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/sqlite.h"

namespace tolvane::repository {

class DeferredSearchUpkeep {
 public:
  // Suspends the search triggers of `entity_type` on `connection`, which must
  // be inside the import's transaction. Throws SqliteError.
  [[nodiscard]] static DeferredSearchUpkeep begin(database::Connection& connection, std::string_view entity_type);

  // Writes the search documents of the rows added since begin() and restores
  // the suspended triggers. Throws SqliteError.
  void finish(database::Connection& connection);

 private:
  struct SuspendedTrigger {
    std::string name;
    std::string sql;
  };

  std::vector<std::string_view> rebuild_statements_;
  std::vector<SuspendedTrigger> suspended_;
  std::int64_t last_row_before_ = 0;              // rows of the run have greater ids
  std::optional<std::int64_t> automerge_before_;  // the index's merge setting before the run, while paused
};

}  // namespace tolvane::repository
