/*
 * Translates public ids to row ids and back for a fixed list of tables. Both directions look the
 * table up in kLookupTables first and refuse an unlisted one before any SQL is prepared. They then
 * select by the one id and report a missing row as NotFound with the table's entity word. The
 * optional variant adds only the case of an id left out and leaves the rest to
 * lookup_id_by_public_id.
 */
#include "repository/core/public_ids.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace tolvane::repository {

namespace {

struct LookupTable {
  std::string_view name;
  // The word of "That {entity} no longer exists."
  std::string_view entity;
  // Whether public_id_for_record serves the table too.
  bool reverse_lookup;
};

// The size is written out, so adding a table means raising it too. Too small a number does not
// compile; too large a one leaves entries with an empty name, which an empty table argument would
// match.
constexpr std::array<LookupTable, 18> kLookupTables{{
    {"pets", "pet", true},
    {"staff", "staff", true},
    {"clients", "client", true},
    {"client_phones", "phone number", false},
    {"services", "service", true},
    {"payments", "payment", true},
    {"recurring_appointments", "recurrence", true},
    {"grooming_records", "grooming record", true},
    {"appointments", "appointment", true},
    {"transactions", "transaction", true},
    {"pet_warnings", "pet warning", true},
    {"attachments", "attachment", true},
    {"schedule_blocks", "schedule block", true},
    {"waitlist_entries", "waitlist entry", true},
    {"messages", "message", true},
    {"import_runs", "import", true},
    {"service_pricing_rules", "pricing rule", false},
    {"staff_availability", "availability", false},
}};

// With reverse_lookup false every entry qualifies; with true only the flagged ones do.
// "staff_availability" is therefore found for the first and gives null for the second. The pointer
// leads into the constant array, so it stays valid.
const LookupTable* find_table(std::string_view name, bool reverse_lookup) {
  const auto* table = std::find_if(kLookupTables.begin(), kLookupTables.end(), [&](const LookupTable& candidate) {
    return candidate.name == name && (candidate.reverse_lookup || !reverse_lookup);
  });
  return table == kLookupTables.end() ? nullptr : table;
}

RepositoryError unsupported_record_type() { return RepositoryError::validation("Unsupported record type."); }

}  // namespace

RepositoryResult<std::int64_t> lookup_id_by_public_id(database::Connection& connection, std::string_view table,
                                                      std::string_view public_id) {
  const LookupTable* known = find_table(table, false);
  if (known == nullptr) return Unexpected(unsupported_record_type());
  return returning_repository_errors([&]() -> RepositoryResult<std::int64_t> {
    // SQL cannot bind a table name as a parameter, so it is formatted into the text, taken from
    // the list entry; the public id is bound.
    auto select = connection.prepare(fmt::format("SELECT id FROM {} WHERE public_id = ?1", known->name));
    select.bind_text(1, public_id);
    if (!select.step()) return Unexpected(RepositoryError::not_found(std::string(known->entity)));
    return select.column_int64(0);
  });
}

RepositoryResult<std::optional<std::int64_t>> lookup_optional_id_by_public_id(
    database::Connection& connection, std::string_view table, const std::optional<std::string>& public_id) {
  // No id is a success holding an empty optional, without a query. An id that is given but matches
  // no row remains an error, so callers can tell the two apart.
  if (!public_id) return std::optional<std::int64_t>();
  auto row_id = lookup_id_by_public_id(connection, table, *public_id);
  if (!row_id) return Unexpected(std::move(row_id).error());
  return std::optional<std::int64_t>(*row_id);
}

RepositoryResult<std::string> public_id_for_record(database::Connection& connection, std::string_view table,
                                                   std::int64_t row_id) {
  const LookupTable* known = find_table(table, true);
  if (known == nullptr) return Unexpected(unsupported_record_type());
  return returning_repository_errors([&]() -> RepositoryResult<std::string> {
    auto select = connection.prepare(fmt::format("SELECT public_id FROM {} WHERE id = ?1", known->name));
    select.bind_int64(1, row_id);
    if (!select.step()) return Unexpected(RepositoryError::not_found(std::string(known->entity)));
    return select.column_text(0);
  });
}

}  // namespace tolvane::repository
