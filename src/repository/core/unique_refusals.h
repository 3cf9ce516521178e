// What a write refused by one of the shop's UNIQUE indexes tells the person at
// the counter. RepositoryError's conversion from SqliteError asks here, so every
// operation that meets one of these indexes answers its sentence as a Conflict:
//
//   "UNIQUE constraint failed: staff.normalized_email"
//     -> Conflict "Another staff member already uses that email address."
//
// Only indexes that a request can meet are listed. Public ids, the rows that
// the writers upsert, generate or check before writing, and Tolvane's own
// bookkeeping keep the save-failure sentence: meeting one of those is a fault
// of Tolvane's, not something the user can put right.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "database/sqlite.h"

namespace tolvane::repository {

inline constexpr std::string_view kStaffEmailTakenSentence = "Another staff member already uses that email address.";

struct UniqueRefusal {
  // The index's columns as SQLite's refusal names them: "table.column",
  // several joined by ", " in index order.
  std::string_view columns;
  std::string_view sentence;
};

// Every refusal with its sentence, one per index.
[[nodiscard]] std::span<const UniqueRefusal> unique_refusals() noexcept;

// The sentence for `error` when it is a UNIQUE (or primary key) refusal of a
// listed index; nothing for any other failure.
[[nodiscard]] std::optional<std::string_view> unique_refusal_sentence(const database::SqliteError& error);

}  // namespace tolvane::repository
