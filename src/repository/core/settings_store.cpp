/*
 * Stores each setting as JSON text and checks its type when it is read back. The readers share
 * read_value, which fetches and parses the row, and then each accepts one JSON type; the writers
 * wrap their argument in a Json and pass it to upsert. A read has two layers to test in order: the
 * outer result carries a failure, the inner optional tells whether a row exists.
 */
#include "repository/core/settings_store.h"

#include <limits>

#include "database/sign_in_setting.h"
#include "util/clock.h"
#include "util/json.h"

namespace tolvane::repository {

namespace {

constexpr std::string_view kSelectValue = "SELECT value_json FROM settings WHERE key=?1";

// setting_group is missing from the update list, so saving an existing key leaves its group as it
// was.
constexpr std::string_view kUpsertSetting =
    "INSERT INTO settings(key,setting_group,value_json,is_sensitive,updated_at) VALUES (?1,'application',?2,?3,?4)\n"
    "ON CONFLICT(key) DO UPDATE SET value_json=excluded.value_json,is_sensitive=excluded.is_sensitive,"
    "updated_at=excluded.updated_at";

// The stored value of `key`, parsed strictly (surrounding white space only).
RepositoryResult<std::optional<Json>> read_value(database::Connection& connection, std::string_view key) {
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<Json>> {
    auto select = connection.prepare(kSelectValue);
    select.bind_text(1, key);
    if (!select.step()) return std::optional<Json>();
    // The false argument makes the parser return a discarded value for bad text instead of
    // throwing; the runner around this code catches SqliteError alone.
    Json value = Json::parse(select.column_text(0), nullptr, false);
    if (value.is_discarded()) return Unexpected(RepositoryError::decode_invalid_value(key, "JSON text"));
    return std::optional<Json>(std::move(value));
  });
}

RepositoryResult<void> upsert(database::Connection& connection, std::string_view key, const Json& value) {
  std::string value_json;
  // dump() throws on text that is not UTF-8. Catching that here returns Decode before a statement
  // is prepared, so the old value stays.
  try {
    value_json = value.dump();
  } catch (const Json::exception& error) {
    return Unexpected(RepositoryError::decode_json_library_error(error.id));
  }
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    connection.prepare(kUpsertSetting).bind_all(key, value_json, 0, now_unix_ms()).run();
    return {};
  });
}

}  // namespace

RepositoryResult<std::optional<std::string>> read_setting_json(database::Connection& connection, std::string_view key) {
  auto value = read_value(connection, key);
  if (!value) return Unexpected(value.error());
  if (!*value) return std::optional<std::string>();
  // A stored JSON null also ends here as a Decode error; only an absent row reads as none.
  if (!(*value)->is_string()) return Unexpected(RepositoryError::decode_invalid_type(key, "a string"));
  return std::optional<std::string>((*value)->get<std::string>());
}

RepositoryResult<std::optional<bool>> read_login_enabled(database::Connection& connection) {
  auto value = read_value(connection, database::kLoginEnabledKey);
  if (!value) return Unexpected(value.error());
  if (!*value) return std::optional<bool>();
  if (!(*value)->is_boolean())
    return Unexpected(RepositoryError::decode_invalid_type(database::kLoginEnabledKey, "a boolean"));
  return std::optional<bool>((*value)->get<bool>());
}

RepositoryResult<std::optional<std::uint32_t>> read_backup_retention(database::Connection& connection) {
  auto value = read_value(connection, kBackupRetentionKey);
  if (!value) return Unexpected(value.error());
  if (!*value) return std::optional<std::uint32_t>();
  const Json& number = **value;
  // The parser marks non-negative whole numbers as unsigned. So 14 is accepted, -1 and 4294967296
  // are invalid values, and 14.0, a floating-point number, is an invalid type.
  if (number.is_number_integer()) {
    // Whole numbers: the unsigned ones that fit are days, the rest are out of range.
    if (number.is_number_unsigned() && number.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()) {
      return std::optional<std::uint32_t>(static_cast<std::uint32_t>(number.get<std::uint64_t>()));
    }
    return Unexpected(RepositoryError::decode_invalid_value(kBackupRetentionKey, "u32"));
  }
  return Unexpected(RepositoryError::decode_invalid_type(kBackupRetentionKey, "u32"));
}

RepositoryResult<void> save_application_setting(database::Connection& connection, std::string_view key,
                                                std::string_view text) {
  // The text is wrapped, not parsed: dark is stored with its JSON quotes, and the text true stays
  // a string rather than becoming a boolean.
  return upsert(connection, key, Json(text));
}

RepositoryResult<void> save_login_enabled(database::Connection& connection, bool enabled) {
  return upsert(connection, database::kLoginEnabledKey, Json(enabled));
}

RepositoryResult<void> save_backup_retention(database::Connection& connection, std::uint32_t days) {
  return upsert(connection, kBackupRetentionKey, Json(days));
}

}  // namespace tolvane::repository
