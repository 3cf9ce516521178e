/*
 * Reads and updates the row with id 1 of one table, using a fixed SQL statement for each
 * operation. Reads pass a lambda that turns the columns into a struct, changes pass one that binds
 * the values. Both work by position, so a statement and its lambda must be changed together. Apart
 * from updated_at, the three updates write separate columns, so saving settings, storing a probe
 * and switching unattended access leave each other's values alone.
 */
#include "service/remote_support_store.h"

#include "service/single_row_table.h"

namespace tolvane::service {
namespace {

constexpr std::string_view kTable = "remote_support_config";

constexpr std::string_view kReadConfig =
    "SELECT id_server, relay_server, server_key FROM remote_support_config WHERE id = 1";
constexpr std::string_view kReadRecord =
    "SELECT device_id, unattended_enabled, unattended_password_set, unattended_rotated_at, last_status "
    "FROM remote_support_config WHERE id = 1";
constexpr std::string_view kSaveConfig =
    "UPDATE remote_support_config SET id_server = ?1, relay_server = ?2, server_key = ?3, updated_at = ?4 "
    "WHERE id = 1";
// ?4 is bound once and fills both time columns, so they are equal after a probe was stored.
constexpr std::string_view kRecordState =
    "UPDATE remote_support_config SET last_status = ?1, last_detail = ?2, device_id = ?3, last_checked_at = ?4, "
    "updated_at = ?4 WHERE id = 1";
// ?1 sets both flags together. Turning access off at 5000 writes 0, 0, 5000, 5000: the rotation
// time moves on switching off as well.
constexpr std::string_view kRecordUnattended =
    "UPDATE remote_support_config SET unattended_enabled = ?1, unattended_password_set = ?1, "
    "unattended_rotated_at = ?2, updated_at = ?2 WHERE id = 1";

}  // namespace

database::DatabaseResult<ServerConfig> read_remote_support_config(const std::filesystem::path& database_file) {
  return read_single_row(database_file, kTable, kReadConfig, [](database::Statement& row) {
    return ServerConfig{row.column_text(0), row.column_text(1), row.column_text(2)};
  });
}

database::DatabaseResult<RemoteSupportRecord> read_remote_support_record(const std::filesystem::path& database_file) {
  return read_single_row(database_file, kTable, kReadRecord, [](database::Statement& row) {
    // A flag counts as true when the column is exactly 1. The rotation time is read as an
    // optional, which keeps "not set" apart from the instant 0.
    return RemoteSupportRecord{row.column_text(0), row.column_int64(1) == 1, row.column_int64(2) == 1,
                               row.column_optional_int64(3), row.column_text(4)};
  });
}

database::DatabaseResult<void> save_remote_support_config(const std::filesystem::path& database_file,
                                                          const ServerConfig& config, std::int64_t now_ms) {
  return update_single_row(database_file, kTable, kSaveConfig, [&](database::Statement& update) {
    update.bind_all(config.id_server, config.relay_server, config.server_key, now_ms);
  });
}

database::DatabaseResult<void> record_remote_support_state(const std::filesystem::path& database_file,
                                                           std::string_view state, std::string_view detail,
                                                           std::string_view device_id, std::int64_t now_ms) {
  return update_single_row(database_file, kTable, kRecordState,
                           [&](database::Statement& update) { update.bind_all(state, detail, device_id, now_ms); });
}

// Changes the row alone; putting the password into the secret store or removing it is up to the
// caller.
database::DatabaseResult<void> record_unattended_access(const std::filesystem::path& database_file, bool enabled,
                                                        std::int64_t now_ms) {
  return update_single_row(database_file, kTable, kRecordUnattended,
                           [&](database::Statement& update) { update.bind_all(enabled, now_ms); });
}

}  // namespace tolvane::service
