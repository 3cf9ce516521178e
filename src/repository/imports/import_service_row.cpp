/*
 * Writes one CSV row as a service. The cells are parsed first, then the category is resolved and
 * the name checked against the shop and the file's earlier rows, and only then is the service
 * inserted and its name noted. A refusal returns the row's own sentence, and the caller does the
 * rolling back.
 */
#include <fmt/format.h>

#include "repository/imports/import_row_writers.h"
#include "repository/imports/import_values.h"
#include "repository/scheduling/services.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

constexpr std::string_view kInsertService =
    "INSERT INTO services(category_id,name,description,default_duration_minutes,default_price_minor,taxable,"
    "is_active,created_at,updated_at) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?8)";
constexpr std::uint32_t kDefaultDurationMinutes = 60;

// Any service of that name in the shop, active or not, in any letter case.
bool service_name_taken(database::Connection& connection, std::string_view name) {
  // NOCASE folds the ASCII letters, so "BATH" finds "Bath". SELECT EXISTS answers one row, holding
  // 0 or 1.
  auto exists = connection.prepare("SELECT EXISTS(SELECT 1 FROM services WHERE name=?1 COLLATE NOCASE)");
  exists.bind_all(name);
  return exists.step() && exists.column_int64(0) != 0;
}

}  // namespace

RepositoryResult<void> import_service_row(database::Connection& connection, const ImportRow& row,
                                          ImportEarlierRows& earlier, ImportRowWarnings& /*warnings*/) {
  const auto name = import_row_value(row, "service.name");
  if (!name) return Unexpected(RepositoryError::validation("Service name is required."));
  auto duration = parse_import_duration(import_row_value(row, "service.duration_minutes"));
  if (!duration) return Unexpected(std::move(duration).error());
  auto price = parse_import_price(import_row_value(row, "service.price"));
  if (!price) return Unexpected(std::move(price).error());
  // parse_import_price accepts a minus sign, so the sign is refused here; an absent price counts
  // as 0.
  if (price->value_or(0) < 0) return Unexpected(RepositoryError::validation("Service price cannot be negative."));
  std::optional<std::int64_t> category_id;
  if (const auto category = import_row_value(row, "service.category")) {
    // May add a category before the name is checked, so a row refused below relies on the caller's
    // rollback to remove it.
    auto found = find_or_create_service_category(connection, *category);
    if (!found) return Unexpected(std::move(found).error());
    category_id = *found;
  }
  // The query sees rows still in the current transaction; `earlier` also knows those a dry run has
  // already rolled back with their batch.
  if (service_name_taken(connection, *name) || earlier.has_service(*name))
    return Unexpected(RepositoryError::conflict(fmt::format("A service named \u201c{}\u201d already exists.", *name)));
  // An absent flag is stored as true, but a written word parse_import_flag does not know, such as
  // "no", is stored as false.
  connection.prepare(kInsertService)
      .bind_all(category_id, *name, import_row_value(row, "service.description").value_or(""),
                duration->value_or(kDefaultDurationMinutes), price->value_or(0),
                parse_import_flag(import_row_value(row, "service.taxable")).value_or(true),
                parse_import_flag(import_row_value(row, "service.active")).value_or(true), now_unix_ms())
      .run();
  earlier.note_service(*name);
  return {};
}

}  // namespace tolvane::repository
