// What each CSV export holds: for every ExportKind the rows it takes, its date
// filter, its order and its columns with how each is written. The rows come
// out already as CSV lines (csv_text.h), header first, so that a whole export
// is held in memory as its text and not as millions of separate fields. A
// text field that a spreadsheet would read as a formula is written with a
// leading apostrophe (util/formula_text.h); numbers, dates and times never are.
//
//   auto kind = parse_export_kind("appointments");          // none for any other text
//   auto table = read_export_table(connection, *kind, start, end);
//   if (!table) return Unexpected(table.error());           // Sqlite, InvalidDateTime
//   write(table->csv); table->row_count;                    // data rows, the header not counted
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"

namespace tolvane::repository {

enum class ExportKind { clients, pets, appointments, grooming_history, transactions };

// The kind named exactly `text` ("clients", "pets", "appointments",
// "grooming_history", "transactions"), case and spaces included; none otherwise.
[[nodiscard]] std::optional<ExportKind> parse_export_kind(std::string_view text);

[[nodiscard]] std::string_view export_kind_name(ExportKind kind);

struct ExportTable {
  std::string csv;  // the header line, then one line per row
  std::uint64_t row_count = 0;
};

// Reads every row of `kind` outside any transaction. Appointments, grooming
// history and transactions keep the rows whose time lies in [start, end), a
// bound left out not filtering; clients and pets take every row whatever the
// bounds. The clients' next appointment is counted from now_unix_ms().
// A date or time that cannot be written as a UTC date or HH:MM ends the read
// with InvalidDateTime; an instant that cannot be written leaves its field empty.
[[nodiscard]] RepositoryResult<ExportTable> read_export_table(database::Connection& connection, ExportKind kind,
                                                              std::optional<std::int64_t> start,
                                                              std::optional<std::int64_t> end);

}  // namespace tolvane::repository
