#pragma once
// The single row of `remote_support_config`: the support server settings, the
// last state the probe found with the device ID, and whether unattended
// access is on. The unattended password itself lives in the secret store;
// the row holds only the flag that one was set.
//
//   auto config = read_remote_support_config(database_file);
//   if (!config) return Unexpected(RemoteSupportError(config.error()));
//
// Each read and each change opens its own connection; each change is one
// BEGIN IMMEDIATE transaction without an audit row. A missing row is a
// DatabaseError like any other failure.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "database/database_error.h"
#include "service/remote_support_server_settings.h"

namespace tolvane::service {

// What the probe reads of the row besides the settings.
struct RemoteSupportRecord {
  std::string device_id;
  bool unattended_enabled = false;
  bool unattended_password_set = false;
  std::optional<std::int64_t> unattended_rotated_at;  // epoch ms
  std::string last_status;                            // as stored; 'unknown' in a new row
};

[[nodiscard]] database::DatabaseResult<ServerConfig> read_remote_support_config(
    const std::filesystem::path& database_file);

[[nodiscard]] database::DatabaseResult<RemoteSupportRecord> read_remote_support_record(
    const std::filesystem::path& database_file);

// Replaces the three settings with `config` as given (callers trim and check it).
[[nodiscard]] database::DatabaseResult<void> save_remote_support_config(const std::filesystem::path& database_file,
                                                                        const ServerConfig& config,
                                                                        std::int64_t now_ms);

// Stores the state the probe found, its detail sentence and the device ID,
// with last_checked_at = `now_ms`.
[[nodiscard]] database::DatabaseResult<void> record_remote_support_state(const std::filesystem::path& database_file,
                                                                         std::string_view state,
                                                                         std::string_view detail,
                                                                         std::string_view device_id,
                                                                         std::int64_t now_ms);

// Unattended access on (with a password set) or off (without one), changed at `now_ms`.
[[nodiscard]] database::DatabaseResult<void> record_unattended_access(const std::filesystem::path& database_file,
                                                                      bool enabled, std::int64_t now_ms);

}  // namespace tolvane::service
