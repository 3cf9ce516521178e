#include "repository/imports/import_external_ids.h"

namespace tolvane::repository {
namespace {

std::optional<std::int64_t> newest_kept_id(database::Statement&& query) {
  if (query.step()) return query.column_int64(0);
  return std::nullopt;
}

}  // namespace

void keep_client_external_id(database::Connection& connection, std::int64_t client_id,
                             std::optional<std::string_view> external_id) {
  if (!external_id) return;
  connection.prepare("INSERT INTO client_external_ids(client_id,external_id) VALUES (?1,?2)")
      .bind_all(client_id, *external_id)
      .run();
}

void keep_pet_external_id(database::Connection& connection, std::int64_t pet_id,
                          std::optional<std::string_view> external_id) {
  if (!external_id) return;
  connection.prepare("INSERT INTO pet_external_ids(pet_id,external_id) VALUES (?1,?2)")
      .bind_all(pet_id, *external_id)
      .run();
}

std::optional<std::int64_t> client_by_external_id(database::Connection& connection, std::string_view external_id) {
  return newest_kept_id(std::move(
      connection.prepare("SELECT client_id FROM client_external_ids WHERE external_id=?1 ORDER BY id DESC LIMIT 1")
          .bind_all(external_id)));
}

std::optional<std::int64_t> active_pet_by_external_id(database::Connection& connection,
                                                      std::string_view external_id) {
  return newest_kept_id(std::move(connection
                                .prepare("SELECT k.pet_id FROM pet_external_ids k JOIN pets p ON p.id=k.pet_id "
                                         "WHERE k.external_id=?1 AND p.status='active' ORDER BY k.id DESC LIMIT 1")
                                .bind_all(external_id)));
}

}  // namespace tolvane::repository
