/*
 * Writes rows to the audit_log table and reads them back as entries for display. Both insert
 * overloads end in insert_row and differ only in whether an after-image is stored. Reading goes
 * through load_audit_entry, which turns one row into an AuditEntry; the list operation first picks
 * a page of public ids and then loads each entry that way. Statements run inside
 * returning_repository_errors, so database failures reach the caller as results.
 */
#include "repository/core/audit.h"

#include "database/connection.h"
#include "repository/core/record_lists.h"
#include "repository/core/time.h"
#include "repository/core/validators.h"
#include "util/request_text.h"

namespace tolvane::repository {

namespace {

// Only these six columns are written; the public id and time that the readers select are left to
// the database to fill in.
constexpr std::string_view kInsertAuditRow =
    "INSERT INTO audit_log (action, entity_type, entity_id, entity_public_id, summary, after_json)\n"
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6)";

// The LEFT JOIN keeps entries that have no matching staff row; their staff id then reads as null.
// load_audit_entry reads these columns by position, so a change in their order must be made in
// both places.
constexpr std::string_view kSelectAuditEntry =
    "SELECT a.public_id,a.occurred_at,s.public_id,a.action,a.entity_type,a.entity_public_id,a.summary,"
    "a.metadata_json FROM audit_log a LEFT JOIN staff s ON s.id=a.staff_id WHERE a.public_id=?1";

RepositoryResult<void> insert_row(database::Connection& connection, const AuditChange& change,
                                  const std::optional<std::string>& after_json) {
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    connection.prepare(kInsertAuditRow)
        .bind_all(change.action, change.entity_type, change.entity_id, change.entity_public_id, change.summary,
                  after_json)
        .run();
    return {};
  });
}

// The metadata worth showing: a stored text that parses to something other
// than null or an empty object. A restored database is outside input too, so
// the text is read within the request limits: a deeper value would overflow
// the stack of whatever writes the answer.
std::optional<Json> shown_metadata(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  auto parsed = parse_request_text(*text);
  // Text that cannot be parsed is treated like no metadata, so one bad value does not stop the
  // entry from being shown. "null" and "{}" are hidden too, but an empty array "[]" is kept.
  if (!parsed || parsed->is_null() || (parsed->is_object() && parsed->empty())) return std::nullopt;
  return std::move(*parsed);
}

}  // namespace

RepositoryResult<void> insert_audit_log_entry(database::Connection& connection, const AuditChange& change,
                                              const Json& after) {
  std::string after_json;
  // dump throws when a string is not valid UTF-8. It runs before the insert and outside its error
  // wrapper, so the exception is turned into a result here and no row is written.
  try {
    after_json = after.dump();
  } catch (const Json::exception& error) {
    return Unexpected(RepositoryError::decode_json_library_error(error.id));
  }
  return insert_row(connection, change, after_json);
}

RepositoryResult<void> insert_audit_log_entry(database::Connection& connection, const AuditChange& change) {
  // Without an after-image the column is bound to SQL NULL, not to the JSON text "null".
  return insert_row(connection, change, std::nullopt);
}

void to_json(Json& json, const AuditEntry& entry) {
  json = Json::object();
  json["id"] = entry.id;
  json["occurredAt"] = entry.occurred_at;
  // Optional members are left out when absent, not written as null.
  if (entry.staff_id) json["staffId"] = *entry.staff_id;
  json["action"] = entry.action;
  json["entityType"] = entry.entity_type;
  if (entry.entity_id) json["entityId"] = *entry.entity_id;
  json["summary"] = entry.summary;
  if (entry.metadata) json["metadata"] = *entry.metadata;
}

RepositoryResult<std::optional<AuditEntry>> load_audit_entry(database::Connection& connection,
                                                             std::string_view public_id) {
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<AuditEntry>> {
    auto select = connection.prepare(kSelectAuditEntry);
    select.bind_text(1, public_id);
    // No row is a success holding no entry; only a database or time conversion failure is an
    // error.
    if (!select.step()) return std::optional<AuditEntry>();
    // The time is converted before the entry is built, so a stored instant that cannot be
    // formatted fails the whole load.
    auto occurred_at = format_rfc3339_ms(select.column_int64(1));
    if (!occurred_at) return Unexpected(occurred_at.error());
    return std::optional<AuditEntry>(AuditEntry{
        .id = select.column_text(0),
        .occurred_at = std::move(*occurred_at),
        .staff_id = select.column_optional_text(2),
        .action = select.column_text(3),
        .entity_type = select.column_text(4),
        .entity_id = non_blank(select.column_text(5)),
        .summary = select.column_text(6),
        .metadata = shown_metadata(select.column_optional_text(7)),
    });
  });
}

RepositoryResult<std::vector<AuditEntry>> load_audit_entries(database::Connection& connection,
                                                             const std::vector<std::string>& public_ids) {
  // Each call of the lambda runs its own SELECT, so the cost grows with the number of ids.
  return load_each<AuditEntry>(std::span<const std::string>(public_ids), "audit entry",
                               [&](const std::string& public_id) { return load_audit_entry(connection, public_id); });
}

RepositoryResult<Json> list_audit_log(const std::filesystem::path& database_path, const PageRequest& request) {
  auto opened = database::open_kept_connection(database_path);
  if (!opened) return Unexpected(RepositoryError(opened.error()));
  database::Connection connection = std::move(*opened);
  // The window sets which rows are fetched, and the same request is used again below to describe
  // the page, so the two must not come from different requests.
  const PageWindow window = page_window(request);
  return returning_repository_errors([&]() -> RepositoryResult<Json> {
    // Counts the whole table, not the page, since the page's figures need the full total.
    const std::int64_t total = connection.query_int64("SELECT count(*) FROM audit_log");
    std::vector<std::string> public_ids;
    auto select =
        connection.prepare("SELECT public_id FROM audit_log ORDER BY occurred_at DESC, id DESC LIMIT ?1 OFFSET ?2");
    select.bind_all(window.limit, window.offset);
    while (select.step()) public_ids.push_back(select.column_text(0));
    auto entries = load_audit_entries(connection, public_ids);
    // A single entry that fails to load fails the whole page.
    if (!entries) return Unexpected(entries.error());
    return page_json(normalize_page_request(std::move(*entries), request, total));
  });
}

}  // namespace tolvane::repository
