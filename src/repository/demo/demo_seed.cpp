/*
 * Loads a complete demo shop from one payload. In a single transaction it checks that seeding is
 * allowed, wipes the tables, writes the profile and settings, inserts the records, sets the demo
 * flag, adds an audit entry and reads the settings back as the answer. One time stamp is passed to
 * every insert step, and one set of id maps links the records. Each step returns a result, and the
 * first failure ends the run with that error.
 */
#include "repository/demo/demo_seed.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "repository/clients/phones.h"
#include "repository/core/audit.h"
#include "repository/core/repository_connection.h"
#include "repository/core/settings_store.h"
#include "repository/demo/demo_bookings.h"
#include "repository/demo/demo_ids.h"
#include "repository/demo/demo_people.h"
#include "repository/demo/demo_shop_state.h"
#include "repository/demo/demo_wipe.h"
#include "util/clock.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository::demo {
namespace {

// The demo shop keeps the time zone of the page's generated bookings.
constexpr std::string_view kUpdateProfile =
    "UPDATE shop_profile SET shop_name=?1,street_address=?2,city=?3,state_region=?4,postal_code=?5,phone=?6,"
    "normalized_phone=?7,email=?8,normalized_email=?9,timezone='America/Chicago',updated_at=?10 WHERE id=1";

// Run just before the insert below, so the new rate is the only one marked as default.
constexpr std::string_view kDeleteDefaultTaxRate = "DELETE FROM tax_rates WHERE is_default=1";

// The rate is in basis points, hundredths of a percent: 825 stands for 8.25 percent.
constexpr std::string_view kInsertDefaultTaxRate =
    "INSERT INTO tax_rates(name,rate_basis_points,is_default,is_active,created_at,updated_at) "
    "VALUES ('Sales Tax',?1,1,1,?2,?2)";

// coalesce keeps an earlier completion time: if setup was completed at 1000 and the seeding time
// is 5000, setup_completed_at stays 1000 and updated_at becomes 5000. A null one takes 5000.
constexpr std::string_view kEnterDemoMode =
    "UPDATE shop_profile SET demo_mode=1,setup_completed_at=coalesce(setup_completed_at,?1),updated_at=?1 WHERE id=1";

// These three defaults apply only where the payload leaves the setting out; a value that is
// present is passed on as it is.
constexpr std::string_view kDefaultAppearance = "system";
constexpr std::string_view kDefaultBackupSchedule = "daily_and_on_exit";
constexpr std::uint32_t kDefaultBackupRetention = 14;

RepositoryResult<void> write_demo_shop_profile(database::Connection& connection, const DemoSeedSettings& settings,
                                               std::int64_t seeded_at) {
  // A view into the settings, bound both as typed and in lower case, so the two email columns come
  // from the same trimmed text.
  const std::string_view email = trim_white_space(settings.email);
  connection.prepare(kUpdateProfile)
      .bind_all(trim_white_space(settings.shop_name), trim_white_space(settings.address.street),
                trim_white_space(settings.address.city), trim_white_space(settings.address.state),
                trim_white_space(settings.address.postal_code), trim_white_space(settings.phone),
                phone_digits(settings.phone), email, lower_case(email), seeded_at)
      .run();
  write_business_hours(connection, settings.business_hours);
  connection.prepare(kDeleteDefaultTaxRate).run();
  connection.prepare(kInsertDefaultTaxRate).bind_all(settings.tax_rate_basis_points, seeded_at).run();

  if (auto saved = save_application_setting(connection, kAppearanceModeKey,
                                            settings.appearance.value_or(std::string(kDefaultAppearance)));
      !saved)
    return saved;
  if (auto saved = save_application_setting(connection, kBackupScheduleKey,
                                            settings.backup_schedule.value_or(std::string(kDefaultBackupSchedule)));
      !saved)
    return saved;
  if (auto saved = save_backup_retention(connection, settings.backup_retention.value_or(kDefaultBackupRetention));
      !saved)
    return saved;
  // The demo staff have no PIN or password, so nobody could sign in.
  return save_login_enabled(connection, false);
}

// Runs `insert` on each record of `records`, stopping at the first failure.
template <typename Records, typename Insert>
RepositoryResult<void> insert_each(const Records& records, Insert&& insert) {
  // Records before the failing one have already been written; undoing them is left to the
  // transaction.
  for (const auto& record : records)
    if (auto inserted = insert(record); !inserted) return inserted;
  return {};
}

// The order of the calls carries the references: each step enters its new keys in the maps, and
// later steps look them up there. Moving pets ahead of clients, for instance, would make every pet
// fail on its missing client.
RepositoryResult<void> insert_demo_records(database::Connection& connection, const DemoSeedPayload& payload,
                                           std::int64_t seeded_at) {
  DemoIdMaps maps;
  // Fits insert functions that take connection, record, maps and seeding time, in that order. They
  // are passed by name, so overloading one of them would leave its type impossible to deduce here.
  const auto each = [&](const auto& records, auto insert) {
    return insert_each(records, [&](const auto& record) { return insert(connection, record, maps, seeded_at); });
  };
  if (auto done = each(payload.staff, insert_demo_staff); !done) return done;
  if (auto done = each(payload.services, insert_demo_service); !done) return done;
  if (auto done = each(payload.clients, insert_demo_client); !done) return done;
  if (auto done = each(payload.pets, insert_demo_pet); !done) return done;
  if (auto done = each(payload.recurrences, insert_demo_recurrence); !done) return done;

  // Appointments need a loop of their own because their insert also takes an occurrence index. The
  // counters live across the whole loop, and the appointments are visited in start order so that
  // the indexes of a series follow its dates.
  DemoOccurrenceCounters occurrences;
  for (const Appointment* appointment : demo_appointments_in_start_order(payload.appointments)) {
    const auto occurrence_index = next_demo_occurrence_index(appointment->recurrence_series_id, occurrences);
    if (auto done = insert_demo_appointment(connection, *appointment, maps, occurrence_index, seeded_at); !done)
      return done;
  }
  // These come after the appointments so that the maps are already filled when they run.
  if (auto done = each(payload.grooming_records, insert_demo_grooming_record); !done) return done;
  return each(payload.transactions, insert_demo_transaction);
}

}  // namespace

// The steps return results without a value while this function returns settings, so each error is
// moved into a new Unexpected instead of being returned directly.
RepositoryResult<ShopSettings> seed_demo_shop(const std::filesystem::path& database_path,
                                              const DemoSeedPayload& payload) {
  return write_in_transaction(database_path, [&](database::Connection& connection) -> RepositoryResult<ShopSettings> {
    // Must precede the wipe, so that a refused shop loses nothing.
    if (auto allowed = ensure_demo_seed_allowed(connection); !allowed) return Unexpected(std::move(allowed).error());
    if (auto wiped = wipe_demo_tables(connection); !wiped) return Unexpected(std::move(wiped).error());
    // Read once, so the profile, the records and the demo flag's update carry the same time even
    // if the inserts take a while.
    const std::int64_t seeded_at = now_unix_ms();
    if (auto written = write_demo_shop_profile(connection, payload.settings, seeded_at); !written)
      return Unexpected(std::move(written).error());
    if (auto inserted = insert_demo_records(connection, payload, seeded_at); !inserted)
      return Unexpected(std::move(inserted).error());
    connection.prepare(kEnterDemoMode).bind_all(seeded_at).run();
    if (auto audited =
            insert_audit_log_entry(connection, {"demo.seeded", "shop_profile", 1, "shop", "Demo shop data loaded"});
        !audited)
      return Unexpected(std::move(audited).error());
    // Loaded inside the transaction, so the answer reflects the values just written.
    return load_shop_settings(connection);
  });
}

// A payload that cannot be read from the first argument is returned as an error before the
// database is touched.
RepositoryResult<Json> handle_seed_demo_shop(const RepositoryContext& context, const OperationArguments& arguments) {
  auto payload = arguments.record<DemoSeedPayload>(0);
  if (!payload) return Unexpected(std::move(payload).error());
  auto settings = seed_demo_shop(context.database_file, *payload);
  if (!settings) return Unexpected(std::move(settings).error());
  return Json(*settings);
}

}  // namespace tolvane::repository::demo
