// exportRecords over a small shop: the file of each kind (header, quoting,
// renderings, filters and order), the run row, the refusals, and a name that
// is already taken.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "repository/fixtures/appointment_rows.h"
#include "repository/fixtures/shop_database.h"
#include "repository/fixtures/visit_rows.h"
#include "repository/reports/csv_text.h"
#include "util/clock.h"

namespace tolvane::repository::testing {
namespace {

// Seeds a shop with rows, runs exportRecords through the dispatcher and compares the answer, the
// written file and the export_runs table with exact expectations. The fixture fixes the clock at
// kNow, which decides file names, run times and which appointments still lie ahead. exported()
// calls the operation and reads the file it names; csv() builds the expected lines with the same
// append_csv_line the first test checks against literal text. The last tests prepare the exports
// folder by hand to see how names, part files and failures are handled.
constexpr std::int64_t kHour = 3'600'000;
// kNow is kMonday plus 40'000'000 ms, that is 11 h 6 min 40 s into the same day.
constexpr std::int64_t kNow = 1'741'000'000'000;     // 2025-03-03T11:06:40Z
constexpr std::int64_t kMonday = 1'740'960'000'000;  // 2025-03-03T00:00:00Z

std::string file_text(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as written, which matters where a field holds a line break. A file
  // that cannot be opened reads as an empty string, so the caller's comparison fails.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string csv(std::initializer_list<std::string_view> fields) {
  std::string line;
  // The line includes its closing line feed, so expected rows can be joined with +.
  append_csv_line(line, fields);
  return line;
}

class ExportRecordsTest : public ShopDatabase {
 protected:
  void SetUp() override {
    ShopDatabase::SetUp();
    // Must be set before a test exports anything, as the tests work out file names and times from
    // kNow.
    set_now_unix_ms_for_testing(kNow);
  }
  // The fixed time lives outside the fixture, so it is cleared here to keep it from reaching the
  // next test in the same process.
  void TearDown() override { set_now_unix_ms_for_testing(std::nullopt); }

  // Exports `kind` (with the optional bounds) and answers the file's text.
  std::string exported(const std::string& arguments) {
    // `arguments` is the whole JSON array as text: the kind, then an optional start and end, where
    // null leaves a bound open.
    const Json result = succeed("exportRecords", arguments);
    // An answer without a path gives an empty text, so the caller's comparison fails instead of
    // at() throwing. Callers cutting off the header cope with it: npos + 1 is 0, and the rest is
    // empty too.
    if (!result.contains("path")) return {};
    return file_text(result.at("path").get<std::string>());
  }

  std::vector<std::string> export_files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(context_.exports_directory))
      names.push_back(entry.path().filename().string());
    // Directory iteration has no set order, so the names are sorted before a test compares them as
    // a list.
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Expected lines are spelled out here without csv(), because the other tests build theirs with the
// function under test. A field of two quotes becomes six: each is doubled to make four, and the
// enclosing pair adds two. Commas, line breaks and UTF-8 text pass through unchanged.
TEST(CsvTextTest, EveryFieldIsQuotedAndOnlyQuotesAreDoubled) {
  const struct {
    std::vector<std::string> fields;
    std::string line;
  } cases[] = {
      {{"a", ""}, "\"a\",\"\"\n"},  {{"say \"hi\""}, "\"say \"\"hi\"\"\"\n"},
      {{"\"\""}, "\"\"\"\"\"\"\n"}, {{"1,2", "two\r\nlines"}, "\"1,2\",\"two\r\nlines\"\n"},
      {{"Zoë 🐕"}, "\"Zoë 🐕\"\n"},
  };
  for (const auto& [fields, line] : cases) {
    std::string out;
    append_csv_line(out, fields);
    EXPECT_EQ(out, line);
  }
}

TEST_F(ExportRecordsTest, AnEmptyShopGivesEachKindItsHeaderAloneAndARunRow) {
  // The whole file is compared with the header line, so names, their order and the absence of data
  // rows are checked together.
  const struct {
    const char* kind;
    std::string header;
  } kinds[] = {
      {"clients",
       csv({"first_name", "last_name", "preferred_name", "primary_phone", "alternate_phone", "email", "street", "city",
            "state", "postal_code", "account_status", "internal_notes", "total_visits", "lifetime_spend",
            "last_visit_at", "next_appointment_at", "created_at", "preferred_contact_method", "third_phone"})},
      {"pets", csv({"owner_first_name",
                    "owner_last_name",
                    "owner_phone",
                    "owner_email",
                    "pet_name",
                    "species",
                    "breed",
                    "mixed_breed",
                    "sex",
                    "birthday",
                    "weight_lbs",
                    "coat_type",
                    "coat_condition",
                    "allergies",
                    "medications",
                    "medical_notes",
                    "behavioral_notes",
                    "handling_instructions",
                    "grooming_preferences",
                    "haircut_style",
                    "blade_information",
                    "guard_information",
                    "shampoo_preference",
                    "special_instructions",
                    "status",
                    "active_warnings",
                    "created_at",
                    "reproductive_status",
                    "weight_grams"})},
      {"appointments", csv({"date", "time", "owner_first_name", "owner_last_name", "owner_phone", "pet_name", "groomer",
                            "services", "status", "source", "expected_price", "notes", "created_at", "appointment_id",
                            "duration_minutes", "price_override_reason"})},
      {"grooming_history", csv({"date", "owner_first_name", "owner_last_name", "owner_phone", "pet_name", "groomer",
                                "services", "haircut_style", "blade", "guard", "shampoo", "coat_condition", "behavior",
                                "grooming_notes", "price", "appointment_id"})},
      {"transactions", csv({"completed_at", "receipt_number", "owner_first_name", "owner_last_name", "owner_phone",
                            "pet_name", "items", "subtotal", "discount", "tax", "tip", "total", "payment_methods"})},
  };
  for (const auto& [kind, header] : kinds) {
    const Json result = succeed("exportRecords", Json::array({kind}).dump());
    // For pets this gives tolvane-pets-1741000000000.csv: the kind and the fixed time in
    // milliseconds.
    const std::string name = "tolvane-" + std::string(kind) + "-" + std::to_string(kNow) + ".csv";
    // Compares the complete object, so an extra key in the answer fails as well.
    EXPECT_EQ(result, Json({{"kind", kind}, {"path", (context_.exports_directory / name).string()}, {"rowCount", 0}}));
    EXPECT_EQ(file_text(context_.exports_directory / name), header) << kind;

    // Opens a connection of its own after the export, so it sees the run row as stored in the
    // database.
    auto connection = connect();
    auto run = connection.prepare(
        "SELECT format,relative_path,status,row_count,started_at,completed_at,created_by_staff_id IS NULL,"
        "failure_message FROM export_runs WHERE export_type=?1");
    run.bind_text(1, kind);
    ASSERT_TRUE(run.step()) << kind;
    EXPECT_EQ(run.column_text(0), "csv");
    // The run row keeps only the file name, while the answer above carries the full path.
    EXPECT_EQ(run.column_text(1), name);
    EXPECT_EQ(run.column_text(2), "completed");
    EXPECT_EQ(run.column_int64(3), 0);
    // Start and completion are equal only because the clock does not move during the export.
    EXPECT_EQ(run.column_int64(4), kNow);
    EXPECT_EQ(run.column_int64(5), kNow);
    // IS NULL answers 1 here: the run names no staff member.
    EXPECT_EQ(run.column_int64(6), 1);
    EXPECT_EQ(run.column_text(7), "");
  }
  // Checked after the loop, so it covers the exports of all the kinds: they leave a run row but no
  // audit entry.
  EXPECT_EQ(count("SELECT count(*) FROM audit_log"), 0);
}

TEST_F(ExportRecordsTest, ClientsCarryTheirVisitFiguresWhateverTheRange) {
  auto db = connect();
  // Unit 4 is stored but has no column in the file, where street shows 12 Oak St alone. The
  // creation time is kNow plus 500 ms and appears as 11:06:40.5Z; Bo's whole second is written
  // without a fraction.
  db.prepare(
        "INSERT INTO clients (first_name,last_name,primary_phone,email,street_address,address_line_2,city,"
        "state_region,postal_code,internal_notes,created_at) VALUES ('Ada','moss','(512) 555-0142','ada@example.com',"
        "'12 Oak St','Unit 4','Austin','TX','78701','Says \"hi\", then\nleaves',1741000000500)")
      .run();
  // Read before the next insert on this connection, which would replace the id.
  const auto ada = db.last_insert_rowid();
  const auto bo = insert_client_row(db, "Bo");  // "Moss" equals "moss" without regard to case: first names decide
  const auto rex = insert_pet_row(db, ada);
  // The one visit that counts. last_visit_at shows 47 hours before kNow, when it was completed,
  // and not its start an hour earlier.
  insert_appointment_row(db, {.client_id = ada,
                              .pet_id = rex,
                              .starts_at = kNow - 48 * kHour,
                              .ends_at = kNow - 47 * kHour,
                              .status = "completed",
                              .completed_at = kNow - 47 * kHour});
  // Started an hour ago and not completed, so it is neither a past visit nor the next appointment.
  insert_appointment_row(db, {.client_id = ada, .pet_id = rex, .starts_at = kNow - kHour, .ends_at = kNow});
  // The nearest future appointment, but cancelled, so next_appointment_at has to pass over it to
  // the confirmed one a day later, on 2025-03-05.
  insert_appointment_row(db, {.client_id = ada,
                              .pet_id = rex,
                              .starts_at = kNow + 24 * kHour,
                              .ends_at = kNow + 25 * kHour,
                              .status = "cancelled"});
  insert_appointment_row(db, {.client_id = ada,
                              .pet_id = rex,
                              .starts_at = kNow + 48 * kHour,
                              .ends_at = kNow + 49 * kHour,
                              .status = "confirmed"});
  insert_transaction(db, {.client_id = ada, .total_minor = 12500, .completed_at = kNow - 47 * kHour});
  // An open sale adds nothing: lifetime spend stays at 12500 and does not become 13499.
  insert_transaction(db, {.client_id = ada, .status = "open", .total_minor = 999});
  db.prepare("UPDATE clients SET created_at=?1 WHERE id=?2").bind_all(kNow, bo).run();

  // The range lies years after every row here, yet both clients and their figures are expected:
  // for this kind the bounds drop no rows.
  const std::string text = exported(R"(["clients", "2030-01-01T00:00:00Z", "2030-01-02T00:00:00Z"])");
  // The first line feed ends the header, since no header name contains one. The line feed inside
  // Ada's note comes later and stays in the compared text.
  const std::string rows = text.substr(text.find('\n') + 1);
  EXPECT_EQ(rows, csv({"Ada", "moss", "", "(512) 555-0142", "", "ada@example.com", "12 Oak St", "Austin", "TX", "78701",
                       "active", "Says \"hi\", then\nleaves", "1", "12500", "2025-03-01T12:06:40Z",
                       "2025-03-05T11:06:40Z", "2025-03-03T11:06:40.5Z", "phone", ""}) +
                      csv({"Bo", "Moss", "", "", "", "", "", "", "", "", "active", "", "0", "0", "", "",
                           "2025-03-03T11:06:40Z", "phone", ""}));
}

TEST_F(ExportRecordsTest, PetsShowWeightInPoundsFlagsAndTheirActiveWarnings) {
  auto db = connect();
  const auto ada = insert_client_row(db, "Ada");
  // 4536 g divided by about 453.59 g per pound is 10.0002, which the file shows as 10.0. Bea,
  // added below without a weight, gets empty cells for both pounds and grams.
  db.prepare(
        "INSERT INTO pets (client_id,name,breed,is_mixed_breed,sex,birth_date,weight_grams,created_at) "
        "VALUES (?1,'rex','Poodle',1,'male','2020-05-01',4536,?2)")
      .bind_all(ada, kNow)
      .run();
  const auto rex = db.last_insert_rowid();
  insert_pet_row(db, ada, "Bea");  // before "rex" without regard to case
  db.prepare("UPDATE pets SET created_at=?1").bind_all(kNow).run();
  // Only the two active titles may appear, joined by a semicolon and a space; Old limp is resolved
  // and must be missing.
  db.prepare(
        "INSERT INTO pet_warnings (pet_id,warning_code,title,is_active,resolved_at) VALUES "
        "(?1,'bite','Bites',1,NULL),(?1,'ears','Sensitive ears',1,NULL),(?1,'old','Old limp',0,1)")
      .bind_all(rex)
      .run();

  const std::string text = exported(R"(["pets"])");
  std::vector<std::string> lines;
  // Splits at every line feed and keeps it on the line. This works only because no field in this
  // test contains a line break.
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start + 1));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], csv({"Ada",    "Moss", "", "", "Bea", "dog", "",       "no", "unknown",
                           "",       "",     "", "", "",    "",    "",       "",   "",
                           "",       "",     "", "", "",    "",    "active", "",   "2025-03-03T11:06:40Z",
                           "unknown", ""}));
  // The two titles in either order.
  const std::string before =
      csv({"Ada", "Moss", "", "", "rex", "dog", "Poodle", "yes", "male", "2020-05-01", "10.0", "",      "",
           "",    "",     "", "", "",    "",    "",       "",    "",     "",           "",     "active"});
  // csv() ends `before` with a line feed, while in the file a comma and more fields follow.
  // Replacing that last character with a comma gives the true start of the row.
  ASSERT_TRUE(lines[2].starts_with(before.substr(0, before.size() - 1) + ",")) << lines[2];
  // The comma took the place of the line feed, so `before` has the same length as the matched
  // prefix and the rest begins exactly at the warnings field.
  const std::string warnings = lines[2].substr(before.size());
  // Pounds to the tenth beside the exact grams.
  EXPECT_TRUE(warnings == "\"Bites; Sensitive ears\",\"2025-03-03T11:06:40Z\",\"unknown\",\"4536\"\n" ||
              warnings == "\"Sensitive ears; Bites\",\"2025-03-03T11:06:40Z\",\"unknown\",\"4536\"\n")
      << warnings;
}

TEST_F(ExportRecordsTest, AppointmentsKeepTheirStartWindowAndShowUtcDateAndTime) {
  auto db = connect();
  const auto ada = insert_client_row(db, "Ada");
  const auto rex = insert_pet_row(db, ada);
  const auto gina = insert_staff_row(db, "Gina");
  const std::int64_t late = kMonday + 23 * kHour + 30 * 60'000;  // 23:30 UTC
  // Inserted before the earlier visit, so the expected order must come from the export and not
  // from the insert order. It ends at 00:30 on Tuesday but is listed under Monday, the day it
  // starts.
  insert_appointment_row(db, {.client_id = ada,
                              .pet_id = rex,
                              .groomer_id = gina,
                              .starts_at = late,
                              .ends_at = late + kHour,
                              .internal_notes = "gate code 12"});
  insert_appointment_row(db, {.client_id = ada,
                              .pet_id = rex,
                              .starts_at = kMonday,
                              .ends_at = kMonday + kHour,
                              .status = "ready_for_pickup"});
  insert_appointment_row(
      db, {.client_id = ada, .pet_id = rex, .starts_at = kMonday + 48 * kHour, .ends_at = kMonday + 49 * kHour});
  db.prepare("UPDATE appointments SET expected_price_minor=12500,requested_services_summary='Bath, Nails'").run();
  // Each visit's id named by its start, so the lines below can name it.
  db.prepare("UPDATE appointments SET public_id=printf('%032d',starts_at/1000)").run();
  // Must stay in step with the SQL above: the same whole-second division and the same padding.
  const auto visit_id = [](std::int64_t starts_at) { return fmt::format("{:032}", starts_at / 1000); };

  // [Monday 00:00, Wednesday 00:00): the first two, earliest first; the third starts on the end.
  const std::string text = exported(R"(["appointments", "2025-03-03T00:00:00Z", "2025-03-05T00:00:00Z"])");
  // The duration of 60 is in minutes, matching visits that end an hour after they start. The
  // missing groomer of the first visit gives an empty cell, not a dropped row.
  EXPECT_EQ(text.substr(text.find('\n') + 1),
            csv({"2025-03-03", "00:00", "Ada", "Moss", "", "Rex", "", "Bath, Nails", "ready_for_pickup", "staff",
                 "12500", "", "2025-03-01T08:00:00Z", visit_id(kMonday), "60", ""}) +
                csv({"2025-03-03", "23:30", "Ada", "Moss", "", "Rex", "Gina", "Bath, Nails", "scheduled", "staff",
                     "12500", "gate code 12", "2025-03-01T08:00:00Z", visit_id(late), "60", ""}));
  // A start alone keeps the later ones; an end alone the earlier ones.
  EXPECT_EQ(succeed("exportRecords", R"(["appointments", "2025-03-03T23:30:00Z"])").at("rowCount"), 2);
  // The end bound is exclusive: the 23:30 visit drops out and only Monday's 00:00 visit remains.
  EXPECT_EQ(succeed("exportRecords", R"(["appointments", null, "2025-03-03T23:30:00Z"])").at("rowCount"), 1);
}

TEST_F(ExportRecordsTest, GroomingHistoryHoldsFinishedRecordsNewestFirst) {
  auto db = connect();
  const auto ada = insert_client_row(db, "Ada");
  const auto rex = insert_pet_row(db, ada);
  const auto gina = insert_staff_row(db, "Gina");
  const auto first = insert_appointment_row(db, {.client_id = ada, .pet_id = rex});
  const auto second = insert_appointment_row(
      db, {.client_id = ada, .pet_id = rex, .starts_at = kMonday + 48 * kHour, .ends_at = kMonday + 49 * kHour});
  const auto draft = insert_appointment_row(
      db, {.client_id = ada, .pet_id = rex, .starts_at = kMonday + 72 * kHour, .ends_at = kMonday + 73 * kHour});
  // The only record here with a groomer, a service and style details; its row shows which column
  // each value lands in. The date comes from groomed_at.
  const auto older = insert_grooming_record(db, {.appointment_id = first,
                                                 .pet_id = rex,
                                                 .groomer_id = gina,
                                                 .groomed_at = kMonday,
                                                 .completed_at = kMonday + kHour,
                                                 .total_price_minor = 6000,
                                                 .haircut_style = "Teddy",
                                                 .blade_information = "#7",
                                                 .grooming_notes = "calm"});
  insert_grooming_record_service(db, older, "Bath");
  insert_grooming_record(db, {.appointment_id = second,
                              .pet_id = rex,
                              .groomed_at = kMonday + 48 * kHour,
                              .completed_at = kMonday + 49 * kHour,
                              .total_price_minor = 4500});
  // Has no completion time, so it is left out although it is the newest of the three.
  insert_grooming_record(db, {.appointment_id = draft, .pet_id = rex, .groomed_at = kMonday + 72 * kHour});

  // The appointment_id column shows the visit's public_id, not its row id. Padding the row id to
  // 32 digits makes that value predictable.
  db.prepare("UPDATE appointments SET public_id=printf('%032d',id)").run();
  const auto visit_id = [](std::int64_t id) { return fmt::format("{:032}", id); };
  const std::string text = exported(R"(["grooming_history"])");
  // Wednesday's record comes before Monday's, the reverse of the insert order. With no groomer or
  // service its cells are empty, but the row is still listed.
  EXPECT_EQ(text.substr(text.find('\n') + 1), csv({"2025-03-05", "Ada", "Moss", "", "Rex", "", "", "", "", "", "", "",
                                                   "", "", "4500", visit_id(second)}) +
                                                  csv({"2025-03-03", "Ada", "Moss", "", "Rex", "Gina", "Bath", "Teddy",
                                                       "#7", "", "", "", "", "calm", "6000", visit_id(first)}));
}

TEST_F(ExportRecordsTest, TransactionsListCompletedSalesWithTheirCompletedPayments) {
  auto db = connect();
  const auto ada = insert_client_row(db, "Ada");
  const auto rex = insert_pet_row(db, ada);
  const auto visit = insert_appointment_row(db, {.client_id = ada, .pet_id = rex});
  // The amounts agree with each other: 12000 - 500 + 300 + 700 = 12500.
  const auto with_pet = insert_transaction(db, {.appointment_id = visit,
                                                .client_id = ada,
                                                .subtotal_minor = 12000,
                                                .discount_minor = 500,
                                                .tax_minor = 300,
                                                .tip_minor = 700,
                                                .total_minor = 12500,
                                                .completed_at = kMonday + kHour});
  db.prepare("UPDATE transactions SET receipt_number='R-0001' WHERE id=?1").bind_all(with_pet).run();
  insert_transaction_item(db, {.transaction_id = with_pet, .description = "Full groom"});
  // The voided card payment must not show up, so payment_methods holds only cash.
  insert_payment(db, {.transaction_id = with_pet,
                      .method = "credit_card",
                      .status = "voided",
                      .voided_at = kMonday,
                      .void_reason = "Declined"});
  insert_payment(db, {.transaction_id = with_pet, .method = "cash"});
  // A sale without an appointment, items or payments still names its owner through the client, and
  // leaves pet, items and payment methods empty. Its subtotal of 0 beside a total of 100 shows
  // that the stored amounts are written as they are, without adding them up.
  insert_transaction(db, {.client_id = ada, .total_minor = 100, .completed_at = kMonday + 2 * kHour});
  // Left out because the sale is still open.
  insert_transaction(db, {.client_id = ada, .status = "open", .total_minor = 100});

  const std::string text = exported(R"(["transactions"])");
  // Newest completion first: the 02:00 sale stands above the 01:00 one although it was inserted
  // later.
  EXPECT_EQ(text.substr(text.find('\n') + 1),
            csv({"2025-03-03T02:00:00Z", "", "Ada", "Moss", "", "", "", "0", "0", "0", "0", "100", ""}) +
                csv({"2025-03-03T01:00:00Z", "R-0001", "Ada", "Moss", "", "Rex", "Full groom", "12000", "500", "300",
                     "700", "12500", "cash"}));
}

TEST_F(ExportRecordsTest, RefusalsWriteNothing) {
  // Kinds must match exactly, without trimming or case folding. Equal bounds are refused like
  // reversed ones, so the end must be strictly later, and this holds for clients too, although
  // their rows ignore the range.
  const struct {
    const char* arguments;
    std::string sentence;
  } cases[] = {
      {R"([])", "The export type is required."},
      {R"([null])", "The export type is required."},
      {R"(["Clients"])", "Choose a valid export type."},
      {R"([" clients"])", "Choose a valid export type."},
      {R"(["clients "])", "Choose a valid export type."},
      {R"(["services"])", "Choose a valid export type."},
      {R"(["complete"])", "Choose a valid export type."},
      {R"(["appointments", "2025-03-03T00:00:00Z", "2025-03-03T00:00:00Z"])",
       "Export end date must be after its start date."},
      {R"(["clients", "2025-03-04T00:00:00Z", "2025-03-03T00:00:00Z"])",
       "Export end date must be after its start date."},
      {R"([7])", "Tolvane could not understand that request. Please try again."},
  };
  for (const auto& [arguments, sentence] : cases) EXPECT_EQ(refusal("exportRecords", arguments), sentence) << arguments;
  // A bound that cannot be read as a time is refused by error kind, before any file or run row
  // exists.
  auto unreadable = dispatch("exportRecords", R"(["clients", "yesterday"])");
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error().kind(), RepositoryErrorKind::InvalidDateTime);
  // The folder itself must be missing, so a refused request must not get as far as creating it.
  EXPECT_FALSE(std::filesystem::exists(context_.exports_directory));
  EXPECT_EQ(count("SELECT count(*) FROM export_runs"), 0);
}

TEST_F(ExportRecordsTest, AnExportInTheSameMillisecondTakesTheNextFreeNameAndReplacesNothing) {
  // The fixture leaves this folder out, so the test makes it to place a file there before the
  // first export.
  std::filesystem::create_directories(context_.exports_directory);
  const std::string taken = "tolvane-clients-" + std::to_string(kNow) + ".csv";
  { std::ofstream(context_.exports_directory / taken) << "the accountant's copy"; }

  // The clock stands still, so both exports first want the taken name. The second export file gets
  // -2; the next call finds that one used as well and gets -3.
  const Json second = succeed("exportRecords", R"(["clients"])");
  const Json third = succeed("exportRecords", R"(["clients"])");
  EXPECT_EQ(second.at("path"),
            (context_.exports_directory / ("tolvane-clients-" + std::to_string(kNow) + "-2.csv")).string());
  EXPECT_EQ(third.at("path"),
            (context_.exports_directory / ("tolvane-clients-" + std::to_string(kNow) + "-3.csv")).string());
  EXPECT_EQ(file_text(context_.exports_directory / taken), "the accountant's copy");
  // The three are the earlier copy and the two new exports.
  EXPECT_EQ(export_files().size(), 3u);  // no .part file left behind
  // Both exports record the numbered name they really used, so the run rows lead to the right
  // files.
  EXPECT_EQ(count("SELECT count(*) FROM export_runs WHERE relative_path LIKE '%-2.csv' OR relative_path LIKE "
                  "'%-3.csv'"),
            2);
}

TEST_F(ExportRecordsTest, AnExportStillBeingWrittenUnderANameKeepsItsPartFile) {
  std::filesystem::create_directories(context_.exports_directory);
  const std::string first = "tolvane-pets-" + std::to_string(kNow);
  { std::ofstream(context_.exports_directory / (first + ".csv.part")) << "half of another export"; }

  // No finished file has the plain name yet; its part file alone is enough to make this export
  // move on to -2.
  const Json result = succeed("exportRecords", R"(["pets"])");
  EXPECT_EQ(result.at("path"), (context_.exports_directory / (first + "-2.csv")).string());
  EXPECT_EQ(file_text(context_.exports_directory / (first + ".csv.part")), "half of another export");
  // The numbered name sorts first because '-' comes before '.' in ASCII. The list also shows that
  // no file was finished under the plain name and that this export left no part file of its own.
  EXPECT_EQ(export_files(), (std::vector<std::string>{first + "-2.csv", first + ".csv.part"}));
}

TEST_F(ExportRecordsTest, AnExportsFolderThatCannotBeMadeLeavesNoRunRow) {
  { std::ofstream(context_.exports_directory) << "a file where the folder belongs"; }
  // A regular file at that path keeps the directory from being created, so the export fails before
  // it can write.
  auto result = dispatch("exportRecords", R"(["clients"])");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), RepositoryErrorKind::AttachmentUnavailable);
  // A failure this early leaves no trace in the table, not even a row marked as failed.
  EXPECT_EQ(count("SELECT count(*) FROM export_runs"), 0);
}

}  // namespace
}  // namespace tolvane::repository::testing
