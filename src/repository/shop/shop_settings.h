// The shop settings: the one record that describes the shop itself (name,
// address and contacts, weekly business hours, tax rate, appearance, sign-in,
// backup schedule and retention, first-run state). It is gathered from the
// shop_profile row, the business-hours rows, the default tax rate and five
// settings keys, and changed through one operation that validates each field
// and writes all of them in one transaction.
//
//   auto settings = load_shop_settings(connection);  // inside or outside a transaction
//   if (!settings) return Unexpected(settings.error());
//   return Json(*settings);
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "database/sqlite.h"
#include "repository/clients/address.h"
#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

// The hours of one weekday; a closed day loads with empty texts.
struct BusinessHours {
  std::string open;   // "HH:MM"
  std::string close;  // "HH:MM"
  bool closed = false;
};

template <>
struct InputRecord<BusinessHours> {
  static constexpr auto layout =
      record_layout<BusinessHours>("BusinessHours", field("open", &BusinessHours::open),
                                   field("close", &BusinessHours::close), field("closed", &BusinessHours::closed));
};

// Hours by weekday, 0 for Sunday to 6 for Saturday (a request may name up to 255).
using BusinessHoursMap = std::map<std::uint8_t, BusinessHours>;

// An object whose member names are weekday numbers written in plain decimal
// (0 to 255, no sign, no leading zero but in "0") and whose values are
// BusinessHours; a later member with the same weekday replaces an earlier
// one. Anything else is Decode.
[[nodiscard]] RepositoryResult<BusinessHoursMap> decode_business_hours(const Json& value);

// Upserts the row of each weekday of `hours` on the caller's connection, the
// times trimmed and none for a closed day; other weekdays keep their rows.
// Checking the hours is the caller's business.
void write_business_hours(database::Connection& connection, const BusinessHoursMap& hours);

// So that a record can hold the weekday map as a field of its own.
template <>
struct InputValue<BusinessHoursMap> {
  static RepositoryResult<void> decode(const Json& value, std::string_view key, BusinessHoursMap& out);
};

struct ShopSettings {
  std::string shop_name;
  Address address;
  std::string phone;
  std::string email;
  BusinessHoursMap business_hours;
  std::optional<std::string> logo_path;
  std::string appearance;  // "light", "dark", "system"
  bool login_enabled = false;
  bool demo_mode = false;
  std::string backup_schedule;          // "daily", "on_exit", "disabled", "daily_and_on_exit"
  std::uint32_t backup_retention = 14;  // days
  std::uint32_t tax_rate_basis_points = 0;
  bool first_run_complete = false;
};

// {"shopName","address","phone","email","businessHours":{"0":{"open","close","closed"},...},
//  "logoPath"?,"appearance","loginEnabled","demoMode","backupSchedule","backupRetention",
//  "taxRateBasisPoints","firstRunComplete"}
void to_json(Json& json, const ShopSettings& settings);

// updateShopSettings' request (label "settings"); a field left out or null is not changed.
struct ShopSettingsUpdateInput {
  std::optional<std::string> shop_name;
  std::optional<Address> address;
  std::optional<std::string> phone;
  std::optional<std::string> email;
  std::optional<Json> business_hours;  // read with decode_business_hours
  std::optional<std::string> appearance;
  std::optional<bool> login_enabled;
  std::optional<std::string> backup_schedule;
  std::optional<std::uint32_t> backup_retention;
  std::optional<std::uint32_t> tax_rate_basis_points;
  std::optional<bool> first_run_complete;
};

template <>
struct InputRecord<ShopSettingsUpdateInput> {
  static constexpr auto layout = record_layout<ShopSettingsUpdateInput>(
      "ShopSettingsUpdateInput", field("shopName", &ShopSettingsUpdateInput::shop_name),
      field("address", &ShopSettingsUpdateInput::address), field("phone", &ShopSettingsUpdateInput::phone),
      field("email", &ShopSettingsUpdateInput::email), field("businessHours", &ShopSettingsUpdateInput::business_hours),
      field("appearance", &ShopSettingsUpdateInput::appearance),
      field("loginEnabled", &ShopSettingsUpdateInput::login_enabled),
      field("backupSchedule", &ShopSettingsUpdateInput::backup_schedule),
      field("backupRetention", &ShopSettingsUpdateInput::backup_retention),
      field("taxRateBasisPoints", &ShopSettingsUpdateInput::tax_rate_basis_points),
      field("firstRunComplete", &ShopSettingsUpdateInput::first_run_complete));
};

// The settings as stored, read on the caller's connection. Sqlite when the
// shop_profile row is missing; Decode when a stored setting has the wrong form.
[[nodiscard]] RepositoryResult<ShopSettings> load_shop_settings(database::Connection& connection);

// Validates and writes every given field in one transaction, with one
// settings.updated audit row (also when nothing was given); the first failing
// field, in the record's order, is the error and nothing is written. Sign-in
// is stored as required only while an owner/admin could sign in
// (credentialed_manager.h).
[[nodiscard]] RepositoryResult<ShopSettings> update_shop_settings(const std::filesystem::path& database_path,
                                                                  const ShopSettingsUpdateInput& input,
                                                                  const std::optional<BusinessHoursMap>& hours);

// getShopSettings (no arguments) → ShopSettings.
[[nodiscard]] RepositoryResult<Json> handle_get_shop_settings(const RepositoryContext& context,
                                                              const OperationArguments& arguments);
// updateShopSettings (0: ShopSettingsUpdateInput) → ShopSettings after the change.
[[nodiscard]] RepositoryResult<Json> handle_update_shop_settings(const RepositoryContext& context,
                                                                 const OperationArguments& arguments);

}  // namespace tolvane::repository
