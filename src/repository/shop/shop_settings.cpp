/*
 * Loads the shop's settings from several tables and keyed settings into one record, turns that
 * record into JSON, and applies partial updates to it. A get request opens a connection, loads and
 * converts. An update request decodes its input first, then checks and writes the given fields in
 * one transaction, adds an audit entry and loads the record again for the answer. Failures travel
 * back as results rather than exceptions, and an error result from inside the transaction is what
 * keeps fields already written from being stored.
 */
#include "repository/shop/shop_settings.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "backup/backup_schedule.h"
#include "database/connection.h"
#include "repository/clients/phones.h"
#include "repository/core/audit.h"
#include "repository/core/repository_connection.h"
#include "repository/core/settings_store.h"
#include "repository/core/time.h"
#include "repository/core/validators.h"
#include "repository/staff/credentialed_manager.h"
#include "util/clock.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

constexpr std::size_t kLongestShopName = 200;  // characters, as sent
// In basis points, hundredths of a percent: 825 is 8.25% and 10,000 is 100%.
constexpr std::uint32_t kLargestTaxRate = 10'000;
// The decoder lets weekday numbers up to 255 through; this tighter limit is applied when an update
// validates the hours.
constexpr std::uint8_t kLastWeekday = 6;

constexpr std::array<std::string_view, 3> kAppearances = {"light", "dark", "system"};
constexpr std::array<std::string_view, 4> kBackupSchedules = {"daily", "on_exit", "disabled", "daily_and_on_exit"};

// load_shop_settings reads these columns by position, 0 to 8, so a column added or moved here
// shifts the numbers there.
constexpr std::string_view kSelectProfile =
    "SELECT shop_name,street_address,city,state_region,postal_code,phone,email,demo_mode,setup_completed_at "
    "FROM shop_profile WHERE id=1";
constexpr std::string_view kSelectHours =
    "SELECT weekday,is_open,opens_at_local,closes_at_local FROM shop_business_hours ORDER BY weekday";
// The inner select gives NULL when no default active rate exists and coalesce turns that into 0,
// so the query yields one row either way.
constexpr std::string_view kSelectTaxRate =
    "SELECT coalesce((SELECT rate_basis_points FROM tax_rates WHERE is_default=1 AND is_active=1 LIMIT 1),0)";

// ON CONFLICT(weekday) needs a unique key on weekday. "excluded" is the row that failed to insert,
// so NULL times for a closed day also overwrite times stored earlier.
constexpr std::string_view kUpsertHours =
    "INSERT INTO shop_business_hours(weekday,is_open,opens_at_local,closes_at_local) VALUES (?1,?2,?3,?4)\n"
    "ON CONFLICT(weekday) DO UPDATE SET is_open=excluded.is_open,opens_at_local=excluded.opens_at_local,"
    "closes_at_local=excluded.closes_at_local";
constexpr std::string_view kUpdateTaxRate =
    "UPDATE tax_rates SET rate_basis_points=?1,updated_at=?2 WHERE is_default=1 AND is_active=1";
// Sets both flags that the select and the update look for, so a later change finds this row and
// updates it instead of inserting another.
constexpr std::string_view kInsertTaxRate =
    "INSERT INTO tax_rates(name,rate_basis_points,is_default,is_active,created_at,updated_at)\n"
    "VALUES ('Sales Tax',?1,1,1,?2,?2)";

RepositoryError refuse(std::string_view sentence) { return RepositoryError::validation(std::string(sentence)); }

// Compares byte for byte with no trimming or case folding: "dark" is accepted, "Dark" and " dark"
// are not.
template <std::size_t N>
bool is_one_of(std::string_view value, const std::array<std::string_view, N>& allowed) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// Tests the ASCII range directly, which does not depend on the locale and is well defined for
// negative char values, unlike std::isdigit.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Every entry in weekday order: weekdays 0 to 6 only, and each open day's
// trimmed times in HH:MM form with close after open.
RepositoryResult<void> validate_business_hours(const BusinessHoursMap& hours) {
  for (const auto& [weekday, day] : hours) {
    // Checked before the closed test, so weekday 7 is refused even when it is marked closed.
    if (weekday > kLastWeekday) return Unexpected(refuse("Choose a valid weekday for business hours."));
    // The times of a closed day are not looked at; write_business_hours stores NULL in their
    // place.
    if (day.closed) continue;
    const std::string_view open = trim_white_space(day.open);
    const std::string_view close = trim_white_space(day.close);
    // The order is tested on the text, which works because HH:MM has a fixed width with the hour
    // first: "09:00" < "17:30". Equal times are refused, and so is "22:00" to "02:00", so a day's
    // hours cannot run past midnight.
    if (!is_clock_time(open) || !is_clock_time(close) || !(open < close))
      return Unexpected(refuse("Enter open and close times in HH:MM format with close after open."));
  }
  return {};
}

void write_tax_rate(database::Connection& connection, std::uint32_t basis_points, std::int64_t now) {
  connection.prepare(kUpdateTaxRate).bind_all(basis_points, now).run();
  // changes() reports on the latest write of this connection, so nothing may run between the
  // update and this test. SQLite counts matched rows even when the value stays the same; saving an
  // unchanged rate therefore does not insert a second row.
  if (connection.changes() == 0) connection.prepare(kInsertTaxRate).bind_all(basis_points, now).run();
}

// Steps 2 to 12 of an update, in the record's order, on the open transaction.
RepositoryResult<void> apply_update(database::Connection& connection, const ShopSettingsUpdateInput& input,
                                    const std::optional<BusinessHoursMap>& hours, std::int64_t now) {
  // Each block below skips a field that was not given. Checks and writes alternate, so a refusal
  // further down can follow writes already run; the caller must return the error out of its
  // transaction to undo them.
  if (input.shop_name) {
    if (auto named = required_text(*input.shop_name, "Shop name"); !named) return named;
    // Counts the text before trimming: 198 letters with two spaces on either side make 202 and are
    // refused, although the trimmed name would fit.
    if (character_count(*input.shop_name) > kLongestShopName)
      return Unexpected(refuse("Shop name must be 200 characters or fewer."));
    connection.prepare("UPDATE shop_profile SET shop_name=?1,updated_at=?2 WHERE id=1")
        .bind_all(trim_white_space(*input.shop_name), now)
        .run();
  }
  // The address is replaced as a whole: a part sent empty overwrites the stored one instead of
  // leaving it alone.
  if (input.address) {
    const Address& address = *input.address;
    connection
        .prepare(
            "UPDATE shop_profile SET street_address=?1,city=?2,state_region=?3,postal_code=?4,updated_at=?5 "
            "WHERE id=1")
        .bind_all(trim_white_space(address.street), trim_white_space(address.city), trim_white_space(address.state),
                  trim_white_space(address.postal_code), now)
        .run();
  }
  if (input.phone) {
    if (auto valid = validate_phone(*input.phone, PhoneRequirement::optional); !valid) return valid;
    // The typed text and its digits are written together so the two columns cannot drift apart.
    // Temporaries made for binding live until the end of the full statement, which includes run().
    connection.prepare("UPDATE shop_profile SET phone=?1,normalized_phone=?2,updated_at=?3 WHERE id=1")
        .bind_all(trim_white_space(*input.phone), phone_digits(*input.phone), now)
        .run();
  }
  if (input.email) {
    if (auto valid = validate_email(*input.email); !valid) return valid;
    // A view into the input, used for both columns, so the normalized form is the lower case of
    // exactly the text that is stored.
    const std::string_view email = trim_white_space(*input.email);
    connection.prepare("UPDATE shop_profile SET email=?1,normalized_email=?2,updated_at=?3 WHERE id=1")
        .bind_all(email, lower_case(email), now)
        .run();
  }
  // Takes the decoded map, not input.business_hours: a caller that fills just the latter changes
  // no hours. The whole map is validated before its first row is written.
  if (hours) {
    if (auto valid = validate_business_hours(*hours); !valid) return valid;
    write_business_hours(connection, *hours);
  }
  if (input.appearance) {
    if (!is_one_of(*input.appearance, kAppearances))
      return Unexpected(refuse("Choose a light, dark, or system appearance."));
    if (auto saved = save_application_setting(connection, kAppearanceModeKey, *input.appearance); !saved) return saved;
  }
  if (input.login_enabled) {
    // Turning sign-in on must pass the check, made on the same connection and so within the open
    // transaction; turning it off needs none.
    if (*input.login_enabled) {
      if (auto allowed = check_sign_in_can_be_required(connection); !allowed) return allowed;
    }
    if (auto saved = save_login_enabled(connection, *input.login_enabled); !saved) return saved;
  }
  if (input.backup_schedule) {
    if (!is_one_of(*input.backup_schedule, kBackupSchedules))
      return Unexpected(refuse("Choose a valid backup schedule."));
    if (auto saved = save_application_setting(connection, kBackupScheduleKey, *input.backup_schedule); !saved)
      return saved;
  }
  if (input.backup_retention) {
    // Both ends are allowed: 1 and 365 pass, 0 and 366 do not.
    if (*input.backup_retention < 1 || *input.backup_retention > 365)
      return Unexpected(refuse("Backup retention must be between 1 and 365 days."));
    if (auto saved = save_backup_retention(connection, *input.backup_retention); !saved) return saved;
  }
  if (input.tax_rate_basis_points) {
    // The type is unsigned, so the upper bound is the one to test: 10,000 passes and 10,001 is
    // refused.
    if (*input.tax_rate_basis_points > kLargestTaxRate)
      return Unexpected(refuse("Tax rate must be between 0 and 100%."));
    write_tax_rate(connection, *input.tax_rate_basis_points, now);
  }
  // False is treated like a missing field, so this operation cannot undo a finished setup. The
  // coalesce keeps the first completion time when true is sent again, while updated_at still
  // moves.
  if (input.first_run_complete.value_or(false)) {
    connection
        .prepare("UPDATE shop_profile SET setup_completed_at=coalesce(setup_completed_at,?1),updated_at=?1 WHERE id=1")
        .bind_all(now)
        .run();
  }
  return {};
}

// A weekday member name: decimal digits worth 0 to 255, without a leading zero.
std::optional<std::uint8_t> weekday_of(std::string_view name) {
  // Refusing "07" leaves each weekday a single spelling; "0" itself passes because the rule needs
  // a second character.
  if (name.empty() || (name.size() > 1 && name.front() == '0')) return std::nullopt;
  unsigned value = 0;
  for (const char c : name) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    // Tested after every digit, so a long run of digits cannot overflow: "256" goes 2, 25, 256 and
    // stops there.
    if (value > 255) return std::nullopt;
  }
  return static_cast<std::uint8_t>(value);
}

}  // namespace

void write_business_hours(database::Connection& connection, const BusinessHoursMap& hours) {
  auto upsert = connection.prepare(kUpsertHours);
  for (const auto& [weekday, day] : hours) {
    // SQLite does not accept new bindings on a statement that has been stepped until it is reset,
    // and this one is reused for every day.
    upsert.reset();
    if (day.closed) {
      upsert.bind_all(weekday, 0, nullptr, nullptr);
    } else {
      upsert.bind_all(weekday, 1, trim_white_space(day.open), trim_white_space(day.close));
    }
    upsert.run();
  }
}

RepositoryResult<BusinessHoursMap> decode_business_hours(const Json& value) {
  constexpr std::string_view kKey = "businessHours";
  // Arrays, null and plain values are turned away here, since the loop relies on members that have
  // names.
  if (!value.is_object()) return Unexpected(RepositoryError::decode_invalid_type(kKey, "a map"));
  BusinessHoursMap hours;
  for (auto member = value.begin(); member != value.end(); ++member) {
    const auto weekday = weekday_of(member.key());
    if (!weekday) return Unexpected(RepositoryError::decode_invalid_value(kKey, "u8"));
    // The first bad member ends the decoding and the days read so far are dropped with the map.
    auto day = decode_record<BusinessHours>(member.value());
    if (!day) return Unexpected(std::move(day).error());
    hours[*weekday] = std::move(*day);
  }
  return hours;
}

// The key is ignored, so errors raised for the map or its weekday names say "businessHours"
// whatever the field is called. `out` is assigned on success alone.
RepositoryResult<void> InputValue<BusinessHoursMap>::decode(const Json& value, std::string_view,
                                                            BusinessHoursMap& out) {
  auto hours = decode_business_hours(value);
  if (!hours) return Unexpected(std::move(hours).error());
  out = std::move(*hours);
  return {};
}

void to_json(Json& json, const ShopSettings& settings) {
  json = Json::object();
  json["shopName"] = settings.shop_name;
  address_to_json(json, settings.address);
  json["phone"] = settings.phone;
  json["email"] = settings.email;
  // Starts as an object so that a shop without stored hours answers {} and not null. The weekday
  // numbers become text names, the form decode_business_hours reads.
  Json hours = Json::object();
  for (const auto& [weekday, day] : settings.business_hours) {
    Json entry = Json::object();
    entry["open"] = day.open;
    entry["close"] = day.close;
    entry["closed"] = day.closed;
    hours[std::to_string(weekday)] = std::move(entry);
  }
  json["businessHours"] = std::move(hours);
  // Left out altogether when there is no logo, rather than written as null.
  if (settings.logo_path) json["logoPath"] = *settings.logo_path;
  json["appearance"] = settings.appearance;
  json["loginEnabled"] = settings.login_enabled;
  json["demoMode"] = settings.demo_mode;
  json["backupSchedule"] = settings.backup_schedule;
  json["backupRetention"] = settings.backup_retention;
  json["taxRateBasisPoints"] = settings.tax_rate_basis_points;
  json["firstRunComplete"] = settings.first_run_complete;
}

RepositoryResult<ShopSettings> load_shop_settings(database::Connection& connection) {
  return returning_repository_errors([&]() -> RepositoryResult<ShopSettings> {
    ShopSettings settings;
    auto profile = connection.prepare(kSelectProfile);
    // Thrown so that it takes the same way out as a failing statement: the surrounding wrapper
    // turns it into an error result.
    if (!profile.step()) throw database::SqliteError(SQLITE_NOTFOUND, "the shop profile row 1 is missing");
    settings.shop_name = profile.column_text(0);
    settings.address =
        Address{profile.column_text(1), profile.column_text(2), profile.column_text(3), profile.column_text(4)};
    settings.phone = profile.column_text(5);
    settings.email = profile.column_text(6);
    settings.demo_mode = profile.column_int64(7) != 0;
    settings.first_run_complete = !profile.column_is_null(8);

    auto hours = connection.prepare(kSelectHours);
    // A weekday without a row stays absent from the map; no default day is made up. The stored
    // is_open flag is inverted into `closed`.
    while (hours.step()) {
      settings.business_hours[static_cast<std::uint8_t>(hours.column_int64(0))] =
          BusinessHours{hours.column_text(2), hours.column_text(3), hours.column_int64(1) == 0};
    }

    const std::int64_t tax_rate = connection.query_int64(kSelectTaxRate);
    // A stored value outside the 32-bit unsigned range loads as 0; a bare cast would turn -1 into
    // 4,294,967,295.
    settings.tax_rate_basis_points = std::in_range<std::uint32_t>(tax_rate) ? static_cast<std::uint32_t>(tax_rate) : 0;

    // These reads have two layers: the outer result carries a failure, which ends the load, and
    // the inner optional is empty when nothing is stored, which the value_or defaults below cover.
    auto logo_path = read_setting_json(connection, kShopLogoPathKey);
    if (!logo_path) return Unexpected(std::move(logo_path).error());
    settings.logo_path = std::move(*logo_path);
    auto appearance = read_setting_json(connection, kAppearanceModeKey);
    if (!appearance) return Unexpected(std::move(appearance).error());
    settings.appearance = appearance->value_or("system");
    auto login_enabled = read_login_enabled(connection);
    if (!login_enabled) return Unexpected(std::move(login_enabled).error());
    settings.login_enabled = login_enabled->value_or(false);
    auto schedule = read_setting_json(connection, kBackupScheduleKey);
    if (!schedule) return Unexpected(std::move(schedule).error());
    settings.backup_schedule = schedule->value_or(std::string(backup::kUnstoredBackupSchedule));
    auto retention = read_backup_retention(connection);
    if (!retention) return Unexpected(std::move(retention).error());
    // The same 14 as the member's initial value in ShopSettings; change the two together.
    settings.backup_retention = retention->value_or(14);
    return settings;
  });
}

RepositoryResult<ShopSettings> update_shop_settings(const std::filesystem::path& database_path,
                                                    const ShopSettingsUpdateInput& input,
                                                    const std::optional<BusinessHoursMap>& hours) {
  return write_in_transaction(database_path, [&](database::Connection& connection) -> RepositoryResult<ShopSettings> {
    // Taken once, so every shop_profile and tax rate change of this update carries the same time.
    const std::int64_t now = now_unix_ms();
    if (auto applied = apply_update(connection, input, hours, now); !applied)
      return Unexpected(std::move(applied).error());
    if (auto audited = insert_audit_log_entry(connection,
                                              {"settings.updated", "shop_profile", 1, "shop", "Shop settings updated"});
        !audited)
      return Unexpected(std::move(audited).error());
    // Read on the transaction's own connection, so the answer includes the changes not yet
    // committed. A failure here is returned as an error too and fails the whole update.
    auto settings = load_shop_settings(connection);
    if (!settings) return Unexpected(std::move(settings).error());
    return settings;
  });
}

RepositoryResult<Json> handle_get_shop_settings(const RepositoryContext& context, const OperationArguments&) {
  auto opened = database::open_kept_connection(context.database_file);
  if (!opened) return Unexpected(RepositoryError(opened.error()));
  auto settings = load_shop_settings(*opened);
  if (!settings) return Unexpected(std::move(settings).error());
  return Json(*settings);
}

RepositoryResult<Json> handle_update_shop_settings(const RepositoryContext& context,
                                                   const OperationArguments& arguments) {
  auto input = arguments.record<ShopSettingsUpdateInput>(0);
  if (!input) return Unexpected(std::move(input).error());
  std::optional<BusinessHoursMap> hours;
  if (input->business_hours) {
    // Decoded before the transaction opens, so malformed hours are reported ahead of a validation
    // error in another field, such as a blank shop name.
    auto decoded = decode_business_hours(*input->business_hours);
    if (!decoded) return Unexpected(std::move(decoded).error());
    hours = std::move(*decoded);
  }
  auto settings = update_shop_settings(context.database_file, *input, hours);
  if (!settings) return Unexpected(std::move(settings).error());
  return Json(*settings);
}

}  // namespace tolvane::repository
