// The shop schema as the generations leave it: seed rows, "now" defaults, and the
// constraints that guard the data.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "database/database_test_support.h"
#include "database/migrations.h"

namespace tolvane::database {
namespace {

using testing::migrated_connection;
using testing::now_epoch_milliseconds;
using testing::query_text;
using testing::TemporaryDirectory;

// Julian day 2440587.5 is the start of 1970 in UTC and a day has 86400000 milliseconds, so Julian
// day 2440588.5 gives 86400000. The value is rounded first because CAST to INTEGER would cut off
// the fraction. The test below compares this string with the default's text in the schema, so a
// change of spacing alone makes it fail.
constexpr const char* kNowDefault = "CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)";

// Google Test builds a new fixture object for each test, so each one starts from its own migrated
// database and no test sees another's rows.
class MigratedSchemaTest : public ::testing::Test {
 protected:
  // The queries glue columns together with || so that one comparison covers a whole row or table.
  // A NULL operand makes the whole concatenation NULL, so columns that may be NULL need quote() or
  // coalesce() in the query.
  std::string text(const char* sql) { return query_text(connection_, sql); }

  // Declared before the connection because members are destroyed in reverse order: the connection
  // is gone before the directory that holds its file.
  TemporaryDirectory directory_;
  // Members are initialised in the order of their declaration, so this time is taken before the
  // migrations run and after_ once they are done. Moving either line breaks the time window that
  // the "now" test relies on.
  std::int64_t before_ = now_epoch_milliseconds();
  Connection connection_ = migrated_connection(directory_ / "tolvane.sqlite3");
  std::int64_t after_ = now_epoch_milliseconds();
};

TEST_F(MigratedSchemaTest, HoldsTheSeedRows) {
  // There is no WHERE clause, so the text describes the one profile row. quote() writes the unset
  // completion time as the word NULL and keeps the rest of the row readable.
  EXPECT_EQ(text("SELECT id || '|' || shop_name || '|' || tagline || '|' || country_code || '|' || timezone || '|' || "
                 "currency_code || '|' || demo_mode || '|' || quote(setup_completed_at) FROM shop_profile"),
            "1||Grooming shop management made simple.|US|America/Chicago|USD|0|NULL");
  // Checks the form of public_id instead of a fixed value. The length must be 32 and the negated
  // pattern rules out any character outside 0-9 and a-f; GLOB is case-sensitive, so capitals fail
  // too.
  EXPECT_EQ(text("SELECT count(*) FROM shop_profile WHERE public_id GLOB "
                 "'[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]*' AND length(public_id) = 32 "
                 "AND public_id NOT GLOB '*[^0-9a-f]*'"),
            "1");
  // group_concat joins rows in the order they reach it, hence the sorted inner query. Weekday 0 is
  // closed and reads 0:0:--- because both missing times become a dash on either side of the
  // separating dash; weekday 1 is open and reads 1:1:08:00-17:00.
  EXPECT_EQ(text("SELECT group_concat(weekday || ':' || is_open || ':' || coalesce(opens_at_local, '-') || '-' || "
                 "coalesce(closes_at_local, '-'), ' ') FROM (SELECT * FROM shop_business_hours ORDER BY weekday)"),
            "0:0:--- 1:1:08:00-17:00 2:1:08:00-17:00 3:1:08:00-17:00 4:1:08:00-17:00 5:1:08:00-17:00 "
            "6:1:08:00-15:00");
  // The ids are part of what is checked: the grants below and the constraint fixture refer to
  // roles by number, such as 3 for groomer.
  EXPECT_EQ(text("SELECT group_concat(id || ':' || code || ':' || display_name || ':' || is_system || ':' || "
                 "is_active, ' | ') FROM (SELECT * FROM roles ORDER BY id)"),
            "1:owner_admin:Owner / Admin:1:1 | 2:receptionist:Receptionist:1:1 | 3:groomer:Groomer:1:1");
  // Sorted by id, not by code, so this fixes the order of the 17 permissions as well as their
  // names. The grants below are listed in the same order.
  EXPECT_EQ(text("SELECT group_concat(code, ' ') FROM (SELECT code FROM permissions ORDER BY id)"),
            "clients.read clients.write pets.read pets.write schedule.read schedule.write check_in.write "
            "grooming.own grooming.all checkout.write messages.write reports.read staff.manage services.manage "
            "settings.manage data.manage audit.read");
  // Built from the inside out: the innermost query sorts the grants by role and permission, the
  // middle one joins the codes of each role with commas, and the outer one puts the roles side by
  // side. Role 1 is left out and checked by its count instead.
  EXPECT_EQ(text("SELECT group_concat(role_id || ':' || permissions, ' ') FROM (SELECT role_id, "
                 "group_concat(code, ',') AS permissions FROM (SELECT role_id, code FROM role_permissions "
                 "JOIN permissions ON permissions.id = permission_id ORDER BY role_id, permission_id) "
                 "GROUP BY role_id) WHERE role_id > 1"),
            "2:clients.read,clients.write,pets.read,pets.write,schedule.read,schedule.write,check_in.write,"
            "grooming.all,checkout.write,messages.write 3:clients.read,pets.read,schedule.read,grooming.own");
  // Equals the number of permission codes above, so the owner role holds each of them as long as
  // no pair is stored twice. A new permission has to be granted to this role for the two numbers
  // to stay equal.
  EXPECT_EQ(text("SELECT count(*) FROM role_permissions WHERE role_id = 1"), "17");
  // The owner's 17 grants, the receptionist's 10 and the groomer's 4 make 31. A grant to a
  // permission that does not exist would be dropped by the join above but still counted here.
  EXPECT_EQ(text("SELECT count(*) FROM role_permissions"), "31");
  // With no filter, a second integration would appear in the joined text, so this also shows that
  // one row is seeded. It starts disabled, with an empty JSON object as its configuration.
  EXPECT_EQ(text("SELECT group_concat(provider || '|' || display_name || '|' || secret_reference || '|' || "
                 "configuration_json || '|' || is_enabled, ' ') FROM integration_credentials"),
            "twilio|Twilio SMS|TOLVANE_TWILIO_AUTH_TOKEN|{}|0");
  // quote() is needed for locked_until: without it, the NULL would swallow the row, and
  // group_concat skips NULL values.
  EXPECT_EQ(text("SELECT group_concat(id || '|' || password_hash || '|' || failed_attempts || '|' || "
                 "quote(locked_until), ' ') FROM service_admin_credential"),
            "1||0|NULL");
  // The columns are joined without coalesce(), so a NULL in any of them would make the row vanish
  // from the result and fail the comparison.
  EXPECT_EQ(text("SELECT group_concat(id || '|' || id_server || '|' || relay_server || '|' || server_key || '|' || "
                 "device_id || '|' || unattended_enabled || '|' || unattended_password_set || '|' || last_status, "
                 "' ') FROM remote_support_config"),
            "1|||||0|0|unknown");
  // The seed rows above must not produce any search documents of their own.
  EXPECT_EQ(text("SELECT count(*) FROM search_documents"), "0");
}

// Every column whose default is "now" uses the same expression, and every such
// value in the seeded rows is the epoch milliseconds of the migration.
TEST_F(MigratedSchemaTest, NowDefaultsAreEpochMillisecondsOfTheInsert) {
  // Collects the columns for which at least one stored value was examined. A column of an empty
  // table has its default expression checked but does not enter the set.
  std::set<std::string> checked;
  Statement columns = connection_.prepare(
      "SELECT m.name, c.name, c.dflt_value FROM sqlite_schema AS m, pragma_table_info(m.name) AS c "
      "WHERE m.type = 'table' AND (c.dflt_value LIKE '%''now''%' OR c.dflt_value LIKE '%subsec%')");
  while (columns.step()) {
    const std::string table = columns.column_text(0);
    const std::string column = columns.column_text(1);
    EXPECT_EQ(columns.column_text(2), kNowDefault) << table << "." << column;
    // Table and column names cannot be bound as parameters, so they are put into the text in
    // double quotes. This statement runs on the same connection while the outer one is still being
    // stepped, which SQLite allows for reads.
    Statement values = connection_.prepare("SELECT \"" + column + "\" FROM \"" + table + "\"");
    while (values.step()) {
      // Ends the test at a NULL, since comparing it as a number would say nothing about the time.
      ASSERT_FALSE(values.column_is_null(0)) << table << "." << column;
      // The margin of 5 milliseconds allows for the program and SQLite reading and rounding the
      // clock separately. With before_ at 1000, a value of 995 still passes and 994 fails.
      EXPECT_GE(values.column_int64(0), before_ - 5) << table << "." << column;
      EXPECT_LE(values.column_int64(0), after_ + 5) << table << "." << column;
      // Placed inside the row loop so that only columns with data are recorded; the set keeps one
      // entry for roles.created_at although three roles are seeded.
      checked.insert(table + "." + column);
    }
  }
  // The equality works both ways: a newly seeded table with such a default must be added here, and
  // a seed row that disappears is noticed. The permissions and shop_business_hours tables hold
  // seed rows but are not listed, so they have no column with a "now" default.
  const std::set<std::string> seeded{"integration_credentials.updated_at",
                                     "remote_support_config.created_at",
                                     "remote_support_config.updated_at",
                                     "roles.created_at",
                                     "roles.updated_at",
                                     "schema_migrations.applied_at",
                                     "service_admin_credential.created_at",
                                     "service_admin_credential.updated_at",
                                     "shop_profile.created_at",
                                     "shop_profile.updated_at"};
  EXPECT_EQ(checked, seeded);
}

// The test never writes to appointment_status_history itself; the rows it reads there come from
// the schema's reaction to the insert and the updates on appointments.
TEST_F(MigratedSchemaTest, AppointmentStatusHistoryFollowsStatusChanges) {
  // Four writes touch the appointment but only two may leave history: the insert and the first
  // update. The second update sets the status it already has, and the third changes only a note.
  // The distinct times 111, 222, 333 and 444 show which write a history row came from.
  connection_.exec(R"sql(
    INSERT INTO staff (id, first_name, display_name) VALUES (1, 'Sam', 'Sam');
    INSERT INTO clients (id, first_name) VALUES (1, 'Ada');
    INSERT INTO pets (id, client_id, name) VALUES (1, 1, 'Rex');
    INSERT INTO appointments (id, client_id, pet_id, scheduled_date_local, starts_at, ends_at, timezone,
                              created_by_staff_id, created_at, updated_at)
    VALUES (1, 1, 1, '2025-03-14', 1000, 2000, 'America/Chicago', 1, 111, 111);
    UPDATE appointments SET status = 'confirmed', updated_by_staff_id = 1, updated_at = 222 WHERE id = 1;
    UPDATE appointments SET status = 'confirmed', updated_at = 333 WHERE id = 1;
    UPDATE appointments SET internal_notes = 'Side gate', updated_at = 444 WHERE id = 1;
  )sql");
  // The first entry is the insert: the missing previous status becomes a dash, giving
  // "->scheduled", with staff 1 from created_by_staff_id and time 111. The second is the change to
  // confirmed, with staff 1 from updated_by_staff_id and the row's updated_at of 222. A third
  // entry would mean that 333 or 444 had been recorded.
  EXPECT_EQ(text("SELECT group_concat(coalesce(previous_status, '-') || '>' || new_status || '|' || "
                 "quote(changed_by_staff_id) || '|' || reason || '|' || changed_at, ' ') FROM "
                 "(SELECT * FROM appointment_status_history ORDER BY id)"),
            "->scheduled|1|Appointment created|111 scheduled>confirmed|1||222");
}

// One attempt against the schema together with the verdict it should get.
struct ConstraintCase {
  // Serves only as the label in a failure message, so it should tell the case apart from its
  // neighbours.
  const char* rule;
  // May hold several statements; the case counts as refused if one of them fails. Preparatory
  // statements therefore have to be valid on their own.
  const char* sql;
  // False is met by any SqliteError, whichever constraint raised it. Keep everything else in the
  // statement valid, so that the named rule is the one that refuses it.
  bool accepted;
};

// Rows that every constraint case may refer to.
constexpr const char* kConstraintFixture = R"sql(
  INSERT INTO staff (id, first_name, display_name, normalized_email) VALUES (1, 'Sam', 'Sam', 'sam@shop.test');
  INSERT INTO staff_roles (staff_id, role_id) VALUES (1, 3);
  INSERT INTO clients (id, first_name) VALUES (1, 'Ada');
  INSERT INTO pets (id, client_id, name) VALUES (1, 1, 'Rex');
  INSERT INTO pet_warnings (id, pet_id, warning_code, title) VALUES (1, 1, 'bites', 'Bites');
  INSERT INTO services (id, name, default_duration_minutes) VALUES (1, 'Bath', 60);
  INSERT INTO appointments (id, client_id, pet_id, scheduled_date_local, starts_at, ends_at, timezone)
  VALUES (1, 1, 1, '2025-03-14', 1000, 2000, 'America/Chicago');
  INSERT INTO appointment_check_ins (id, appointment_id) VALUES (1, 1);
  INSERT INTO attachments (id, relative_path, original_filename, byte_size, sha256)
  VALUES (1, 'pets/a.jpg', 'a.jpg', 1, printf('%064d', 0)), (2, 'pets/b.jpg', 'b.jpg', 1, printf('%064d', 0));
  INSERT INTO transactions (id, client_id, appointment_id) VALUES (1, 1, 1);
  INSERT INTO payments (id, transaction_id, method, amount_minor) VALUES (1, 1, 'cash', 500);
  INSERT INTO backup_history (id, backup_type, status, schema_version) VALUES (1, 'manual', 'creating', 5);
  INSERT INTO client_phones (id, client_id, phone, normalized_phone) VALUES (1, 1, '555 201 3344', '5552013344');
)sql";

// Cases may use the rows of kConstraintFixture, mostly by id 1, but not those of another case.
// Many sit right at a limit: a rule shortening by 1439 minutes is accepted and one by 1440
// refused, and a tip of 501 exceeds the fixture's payment of 500. In SQLite, printf('%.161c', 'k')
// repeats the letter 161 times, and printf('%064d', 0) gives 64 zeros, which pass as a digest. An
// UPDATE without WHERE reaches each row of its table, which is the single fixture row for tables
// such as pets or payments.
const ConstraintCase kConstraintCases[] = {
    // Shop, settings, staff and access.
    {"single shop profile row", "INSERT INTO shop_profile (id) VALUES (2)", false},
    {"weekday 7", "INSERT INTO shop_business_hours (weekday, is_open) VALUES (7, 0)", false},
    {"open day closing before opening",
     "UPDATE shop_business_hours SET opens_at_local = '17:00', closes_at_local = '08:00' WHERE weekday = 1", false},
    {"closed day with times",
     "UPDATE shop_business_hours SET opens_at_local = '08:00', closes_at_local = '09:00' WHERE weekday = 0", false},
    {"setting", "INSERT INTO settings (key, setting_group, value_json) VALUES ('appearance.mode', 'ui', '\"dark\"')",
     true},
    {"blank setting key", "INSERT INTO settings (key, setting_group, value_json) VALUES ('  ', 'ui', '1')", false},
    {"setting key of 161 characters",
     "INSERT INTO settings (key, setting_group, value_json) VALUES (printf('%.161c', 'k'), 'ui', '1')", false},
    {"setting value that is not JSON",
     "INSERT INTO settings (key, setting_group, value_json) VALUES ('k', 'ui', '{oops')", false},
    {"staff e-mail taken",
     "INSERT INTO staff (first_name, display_name, normalized_email) VALUES ('Al', 'Al', 'sam@shop.test')", false},
    {"staff without e-mail twice", "INSERT INTO staff (first_name, display_name) VALUES ('Al', 'Al'), ('Bo', 'Bo')",
     true},
    {"active staff with deactivation time", "UPDATE staff SET deactivated_at = 5 WHERE id = 1", false},
    {"inactive staff with deactivation time", "UPDATE staff SET status = 'inactive', deactivated_at = 5", true},
    {"password hash under 40 characters",
     "INSERT INTO staff_credentials (staff_id, password_hash, password_algorithm) VALUES (1, 'short', 'argon2id')",
     false},
    {"password hash without algorithm",
     "INSERT INTO staff_credentials (staff_id, password_hash) VALUES (1, printf('%.40c', 'h'))", false},
    {"algorithm other than argon2id",
     "INSERT INTO staff_credentials (staff_id, pin_hash, pin_algorithm) VALUES (1, printf('%.40c', 'h'), 'bcrypt')",
     false},
    {"availability ending when it starts",
     "INSERT INTO staff_availability (staff_id, availability_type, weekday, starts_at_local, ends_at_local) "
     "VALUES (1, 'working_hours', 1, '09:00', '09:00')",
     false},
    {"availability ending before its start date",
     "INSERT INTO staff_availability (staff_id, availability_type, weekday, starts_at_local, ends_at_local, "
     "effective_from, effective_until) VALUES (1, 'break', 1, '09:00', '10:00', '2025-02-01', '2025-01-01')",
     false},
    {"two active default tax rates",
     "INSERT INTO tax_rates (name, rate_basis_points, is_default) VALUES ('A', 800, 1), ('B', 900, 1)", false},
    {"inactive default beside an active one",
     "INSERT INTO tax_rates (name, rate_basis_points, is_default, is_active) VALUES ('A', 800, 1, 1), "
     "('B', 900, 1, 0)",
     true},
    {"deleting a role a staff member holds", "DELETE FROM roles WHERE id = 3", false},
    {"deleting staff removes roles, keeps settings",
     "INSERT INTO settings (key, setting_group, value_json, updated_by_staff_id) VALUES ('k', 'g', '1', 1); "
     "DELETE FROM staff WHERE id = 1",
     true},
    // Clients, pets, services and pricing.
    {"client without any name", "INSERT INTO clients (first_name, last_name) VALUES (' ', '')", false},
    {"archived client without time", "UPDATE clients SET account_status = 'archived' WHERE id = 1", false},
    {"client on hold", "UPDATE clients SET account_status = 'on_hold' WHERE id = 1", true},
    {"normalised phone with a dash", "UPDATE clients SET normalized_primary_phone = '555-1234'", false},
    {"normalised e-mail in capitals", "UPDATE clients SET normalized_email = 'Ada@x.test'", false},
    {"service names ignore case", "INSERT INTO services (name, default_duration_minutes) VALUES ('bath', 30)", false},
    {"category names ignore case", "INSERT INTO service_categories (name) VALUES ('Dogs'), ('DOGS')", false},
    {"service of 1441 minutes", "INSERT INTO services (name, default_duration_minutes) VALUES ('Long', 1441)", false},
    {"active service with archive time", "UPDATE services SET archived_at = 5", false},
    {"deceased pet without time", "UPDATE pets SET status = 'deceased'", false},
    {"pet over 500 kg", "UPDATE pets SET weight_grams = 500001", false},
    {"second active warning with the same code",
     "INSERT INTO pet_warnings (pet_id, warning_code, title) VALUES (1, 'bites', 'Bites again')", false},
    {"code reused after the first warning is resolved",
     "UPDATE pet_warnings SET is_active = 0, resolved_at = 5; "
     "INSERT INTO pet_warnings (pet_id, warning_code, title) VALUES (1, 'bites', 'Bites again')",
     true},
    {"deleting a client with pets", "DELETE FROM clients WHERE id = 1", false},
    {"deleting a pet with warnings", "DELETE FROM pets WHERE id = 1", false},
    {"pricing rule shortening by 1439 minutes",
     "INSERT INTO service_pricing_rules (service_id, name, duration_delta_minutes, price_delta_minor) "
     "VALUES (1, 'Tiny', -1439, -500)",
     true},
    {"pricing rule shortening by 1440 minutes",
     "INSERT INTO service_pricing_rules (service_id, name, duration_delta_minutes) VALUES (1, 'Tiny', -1440)", false},
    {"fixed coupon without amount",
     "INSERT INTO coupons (code, name, discount_type, percentage_basis_points) VALUES ('X', 'X', 'fixed', 100)", false},
    {"coupon ending when it starts",
     "INSERT INTO coupons (code, name, discount_type, amount_minor, starts_at, ends_at) "
     "VALUES ('X', 'X', 'fixed', 100, 5, 5)",
     false},
    {"coupon codes ignore case",
     "INSERT INTO coupons (code, name, discount_type, amount_minor) VALUES ('spring', 'S', 'fixed', 1), "
     "('SPRING', 'S', 'fixed', 1)",
     false},
    // Scheduling.
    {"cancelled appointment without time", "UPDATE appointments SET status = 'cancelled'", false},
    {"appointment ending when it starts", "UPDATE appointments SET ends_at = starts_at", false},
    {"series occurrence without index",
     "INSERT INTO recurring_appointments (id, client_id, pet_id, interval_count, first_local_date, "
     "local_start_time, timezone, duration_minutes) VALUES (1, 1, 1, 4, '2025-03-14', '09:00', 'UTC', 60); "
     "UPDATE appointments SET recurring_appointment_id = 1",
     false},
    {"series every 366 weeks",
     "INSERT INTO recurring_appointments (client_id, pet_id, interval_count, first_local_date, local_start_time, "
     "timezone, duration_minutes) VALUES (1, 1, 366, '2025-03-14', '09:00', 'UTC', 60)",
     false},
    {"shop closure for one groomer",
     "INSERT INTO schedule_blocks (staff_id, block_type, title, starts_at, ends_at, timezone) "
     "VALUES (1, 'shop_closure', 'Closed', 0, 10, 'UTC')",
     false},
    {"waitlist priority 101", "INSERT INTO waitlist_entries (client_id, pet_id, priority) VALUES (1, 1, 101)", false},
    {"waitlist status closed", "INSERT INTO waitlist_entries (client_id, pet_id, status) VALUES (1, 1, 'closed')",
     false},
    {"second check-in", "INSERT INTO appointment_check_ins (appointment_id) VALUES (1)", false},
    {"deleting an appointment with status history",
     "INSERT INTO appointments (id, client_id, pet_id, scheduled_date_local, starts_at, ends_at, timezone) "
     "VALUES (2, 1, 1, '2025-03-15', 1000, 2000, 'UTC'); DELETE FROM appointments WHERE id = 2",
     false},
    // Grooming, attachments and checkout.
    {"attachment path with a backslash climb",
     "INSERT INTO attachments (relative_path, original_filename, byte_size, sha256) "
     "VALUES ('a\\..\\b', 'b', 1, printf('%064d', 0))",
     false},
    {"attachment path with a colon",
     "INSERT INTO attachments (relative_path, original_filename, byte_size, sha256) "
     "VALUES ('C:pets', 'b', 1, printf('%064d', 0))",
     false},
    {"attachment path from the root",
     "INSERT INTO attachments (relative_path, original_filename, byte_size, sha256) "
     "VALUES ('/pets/c.jpg', 'c', 1, printf('%064d', 0))",
     false},
    {"attachment digest in capitals",
     "INSERT INTO attachments (relative_path, original_filename, byte_size, sha256) "
     "VALUES ('pets/c.jpg', 'c', 1, printf('%064d', 0) || 'A')",
     false},
    {"primary pet photo",
     "INSERT INTO pet_attachments (pet_id, attachment_id, attachment_role, is_primary) "
     "VALUES (1, 1, 'profile_photo', 1)",
     true},
    {"primary document",
     "INSERT INTO pet_attachments (pet_id, attachment_id, attachment_role, is_primary) VALUES (1, 1, 'document', 1)",
     false},
    {"two primary photos",
     "INSERT INTO pet_attachments (pet_id, attachment_id, attachment_role, is_primary) "
     "VALUES (1, 1, 'profile_photo', 1), (1, 2, 'profile_photo', 1)",
     false},
    {"second live transaction for an appointment", "INSERT INTO transactions (client_id, appointment_id) VALUES (1, 1)",
     false},
    {"voided transaction beside a live one",
     "INSERT INTO transactions (client_id, appointment_id, status, voided_at, void_reason) "
     "VALUES (1, 1, 'voided', 5, 'Duplicate')",
     true},
    {"tip larger than the payment", "UPDATE payments SET tip_amount_minor = 501", false},
    {"card digits that are not four digits", "UPDATE payments SET card_last_four = '12a4'", false},
    {"deleting a transaction with payments", "DELETE FROM transactions", false},
    // Notes, messaging, operations records and audit log.
    {"note on two records", "INSERT INTO notes (client_id, pet_id, body) VALUES (1, 1, 'Hi')", false},
    {"resolved internal note", "INSERT INTO notes (client_id, body, resolved_at) VALUES (1, 'Hi', 5)", false},
    {"sent message without time",
     "INSERT INTO messages (client_id, message_type, channel, recipient, body, status) "
     "VALUES (1, 'custom', 'sms', '5552013344', 'Hi', 'sent')",
     false},
    {"enabled integration without secret",
     "INSERT INTO integration_credentials (provider, display_name, is_enabled) VALUES ('mail', 'Mail', 1)", false},
    {"completed backup without digest",
     "UPDATE backup_history SET status = 'completed', completed_at = 5, archive_relative_path = 'a.zip'", false},
    {"completed import without backup",
     "INSERT INTO import_runs (import_type, source_filename, source_sha256, status, completed_at) "
     "VALUES ('clients', 'c.csv', printf('%064d', 0), 'completed', 5)",
     false},
    {"audit row without action", "INSERT INTO audit_log (action, entity_type) VALUES (' ', 'client')", false},
    // Client phones and the technician tables.
    {"pickup notifications without SMS", "UPDATE client_phones SET sms_enabled = 0, pickup_notifications = 1", false},
    {"opted out without time", "UPDATE client_phones SET opted_out = 1", false},
    {"phone label of 41 characters", "UPDATE client_phones SET label = printf('%.41c', 'L')", false},
    {"phone of 6 digits", "UPDATE client_phones SET normalized_phone = '555201'", false},
    {"same digits twice for a client",
     "INSERT INTO client_phones (client_id, phone, normalized_phone) VALUES (1, '(555) 201-3344', '5552013344')",
     false},
    {"deleting a client removes its phones",
     "INSERT INTO clients (id, first_name) VALUES (2, 'Bo'); "
     "INSERT INTO client_phones (client_id, phone, normalized_phone) VALUES (2, '201-3345', '2013345'); "
     "DELETE FROM clients WHERE id = 2",
     true},
    {"second Service Admin credential", "INSERT INTO service_admin_credential (id) VALUES (2)", false},
    {"second remote-support row", "INSERT INTO remote_support_config (id) VALUES (2)", false},
};

// Runs the cases one after another on a single connection, each in its own transaction, and
// compares whether SQLite took the statements with what the table expects.
TEST_F(MigratedSchemaTest, ConstraintsAcceptAndRefuseAsDesigned) {
  // Runs before any case opens its transaction, so the rows stay in place for the whole loop. An
  // error here is not caught and fails the test at once, before any case is tried.
  connection_.exec(kConstraintFixture);
  for (const ConstraintCase& c : kConstraintCases) {
    // No case commits; the loop relies on the transaction undoing the changes when it goes out of
    // scope at the end of each round. Otherwise the case that deletes staff 1 would take that row
    // away from the later ones. Without a commit, a rule also has to refuse at the statement
    // itself, as one checked only at commit would never be reached.
    Transaction transaction(connection_);
    // Stays true unless exec throws, so an UPDATE or DELETE that matches no row also counts as
    // accepted.
    bool accepted = true;
    std::string error;
    try {
      // Only SqliteError counts as a refusal; an exception of another type leaves the loop and
      // fails the test.
      connection_.exec(c.sql);
    } catch (const SqliteError& failure) {
      accepted = false;
      // The text is copied because failure ends with the catch block, while the message is needed
      // below.
      error = failure.what();
    }
    // EXPECT, not ASSERT, lets the remaining cases run after a mismatch. A case refused against
    // expectation also prints SQLite's message; one accepted against expectation prints only its
    // rule, as there is no error to show.
    EXPECT_EQ(accepted, c.accepted) << c.rule << (error.empty() ? "" : ": " + error);
  }
}

}  // namespace
}  // namespace tolvane::database
