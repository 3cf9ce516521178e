// The audit log: one row per recorded change, written inside the transaction
// of the change, and the listAuditLog operation that pages through it.
//
//   database::Transaction transaction(connection);
//   ... change the client ...
//   auto audited = insert_audit_log_entry(
//       connection, {"client.archived", "client", row_id, public_id, "Client archived"}, client_json);
//   if (!audited) return Unexpected(audited.error());  // the transaction rolls back
//   transaction.commit();
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/paging.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

// What one audit row records about a change; the staff member is not recorded.
struct AuditChange {
  std::string_view action;       // "client.archived"
  std::string_view entity_type;  // "client", "shop_profile"
  std::int64_t entity_id = 0;
  std::string_view entity_public_id;  // or a fixed word, such as "shop"
  std::string_view summary;           // "Client archived"
};

// Inserts the audit row of `change` on the caller's connection, inside the
// caller's open transaction, with `after` (the record as the operation returns
// it) as compact JSON text, or no after record. Failures are Sqlite, or Decode
// when `after` cannot be written as JSON; the caller's transaction then rolls back.
[[nodiscard]] RepositoryResult<void> insert_audit_log_entry(database::Connection& connection, const AuditChange& change,
                                                            const Json& after);
[[nodiscard]] RepositoryResult<void> insert_audit_log_entry(database::Connection& connection,
                                                            const AuditChange& change);

// One audit row as the page sees it.
struct AuditEntry {
  std::string id;
  std::string occurred_at;
  std::optional<std::string> staff_id;
  std::string action;
  std::string entity_type;
  std::optional<std::string> entity_id;
  std::string summary;
  std::optional<Json> metadata;
};

// {"id","occurredAt","staffId"?,"action","entityType","entityId"?,"summary","metadata"?}
void to_json(Json& json, const AuditEntry& entry);

// The entry with public id `public_id`, or none.
[[nodiscard]] RepositoryResult<std::optional<AuditEntry>> load_audit_entry(database::Connection& connection,
                                                                           std::string_view public_id);

// The entries of `public_ids` in that order; a missing one is NotFound "audit entry".
[[nodiscard]] RepositoryResult<std::vector<AuditEntry>> load_audit_entries(database::Connection& connection,
                                                                           const std::vector<std::string>& public_ids);

// listAuditLog: a page of entries, newest first (a later insert first within a millisecond).
[[nodiscard]] RepositoryResult<Json> list_audit_log(const std::filesystem::path& database_path,
                                                    const PageRequest& request);

}  // namespace tolvane::repository
