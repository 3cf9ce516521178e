// A text that a spreadsheet would run as a formula, in every export kind: the
// file holds it behind an apostrophe, numbers and dates stay as they are, and
// importing the file into a new shop gives back what was stored.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "repository/fixtures/appointment_rows.h"
#include "repository/fixtures/import_shop.h"
#include "repository/fixtures/visit_rows.h"
#include "support/migrated_database_copy.h"
#include "support/temp_dir.h"
#include "util/clock.h"

namespace tolvane::repository::testing {
namespace {

// Runs real exports of a source shop, parses the files back into records and checks how
// formula-like text is written and how it returns. Both tests fill the source shop through
// source_connection(), then call exported(), which dispatches the export and hands the file to
// csv_records(). The first test compares cells with expected texts. The second turns records into
// import rows with import_cells(), imports clients and then pets into the fixture's own shop, and
// compares both databases through rows_of(). The clock is fixed for each test, so exports of one
// kind compete for the same file name.
constexpr std::int64_t kExportNow = 1'741'000'000'000;  // 2025-03-03T11:06:40Z

using Record = std::map<std::string, std::string>;  // a data row's fields by header

// The data rows of an export's text, every field quoted as the exports write them.
std::vector<Record> csv_records(std::string_view text) {
  // Starts with one open line, because a finished field goes to lines.back() before any line feed
  // has been seen.
  std::vector<std::vector<std::string>> lines(1);
  std::string field;
  bool quoted = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char character = text[at];
    // A doubled quote inside a quoted field stands for one quote. This must be tested before the
    // single quote below, which would otherwise close the field: "a""b" reads as a"b.
    if (quoted && character == '"' && at + 1 < text.size() && text[at + 1] == '"') {
      field.push_back('"');
      ++at;
    } else if (character == '"') {
      // Quotes only switch the state and are not stored, so an empty quoted field still yields an
      // empty string at the next comma or line feed.
      quoted = !quoted;
    } else if (!quoted && (character == ',' || character == '\n')) {
      // Commas and line feeds end a field only outside quotes, so a note holding either stays in
      // one piece. The clear() gives the moved-from string a known empty state before the next
      // field.
      lines.back().push_back(std::move(field));
      field.clear();
      if (character == '\n') lines.emplace_back();
    } else {
      field.push_back(character);
    }
  }
  // Each line feed opens a new line, so a text ending in one leaves an empty line here. A text
  // without that last line feed would lose its last row, and an empty text leaves no lines and
  // gives no records.
  lines.pop_back();  // after the last line feed
  std::vector<Record> records;
  for (std::size_t line = 1; line < lines.size(); ++line) {
    Record& record = records.emplace_back();
    for (std::size_t column = 0; column < lines[0].size(); ++column) record[lines[0][column]] = lines[line][column];
  }
  return records;
}

// The shop under test imports; the source shop beside it is the one exported.
class ExportFormulaGuardTest : public ImportShop {
 protected:
  void SetUp() override {
    ImportShop::SetUp();
    // The base class prepares the importing shop; the source shop needs its own migrated database
    // before any connection or export can use it.
    tolvane::testing::write_migrated_database(source_.database_file);
    set_now_unix_ms_for_testing(kExportNow);
  }
  void TearDown() override { set_now_unix_ms_for_testing(std::nullopt); }

  database::Connection source_connection() const {
    auto opened = database::open_connection(source_.database_file);
    // Throws because a gtest ASSERT needs a void function, and without a connection there is
    // nothing to return.
    if (!opened) throw std::runtime_error(opened.error().technical_text());
    return std::move(*opened);
  }

  std::vector<Record> exported(std::string_view kind) const {
    auto result = dispatch_repository_operation(source_, "exportRecords", Json::array({kind}));
    // The streamed text is evaluated only when the check fails, so error() is not read from a
    // successful result.
    EXPECT_TRUE(result) << repository_error_display(result.error());
    if (!result) return {};
    // Opened from the path in the answer, because the file name changes when an earlier export has
    // taken it. Binary mode keeps a carriage return and line feed inside a field exactly as
    // written.
    std::ifstream in(result->at("path").get<std::string>(), std::ios::binary);
    return csv_records(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }

  // The cells of an import row: `record`'s field under each header, keyed by the header's target field.
  static Json import_cells(const Record& record, const std::map<std::string_view, std::string_view>& targets) {
    Json cells = Json::object();
    // at() throws when the export lacks a header, so a renamed or dropped column fails the test
    // instead of passing as an empty cell.
    for (const auto& [header, target] : targets) cells[std::string(target)] = record.at(std::string(header));
    return cells;
  }

  // The one JSON text that `sql` answers in `database`.
  static std::string rows_of(const std::filesystem::path& database, std::string_view sql) {
    auto opened = database::open_connection(database);
    if (!opened) throw std::runtime_error(opened.error().technical_text());
    auto query = opened->prepare(sql);
    EXPECT_TRUE(query.step()) << sql;
    return query.column_text(0);
  }

  // Declared before source_, whose paths are built from it, and so destroyed after it.
  tolvane::testing::TempDir source_directory_;
  RepositoryContext source_{source_directory_ / "tolvane.sqlite3", source_directory_ / "attachments",
                            source_directory_ / "exports"};
};

TEST_F(ExportFormulaGuardTest, EveryKindGuardsTextFieldsThatStartLikeAFormulaAndNothingElse) {
  // One linked row per table, so that each kind exports exactly one record. The grooming record
  // and the sale get a completion time because unfinished ones are left out of their exports.
  auto db = source_connection();
  const auto ada = insert_client_row(db, "Ada");
  const auto rex = insert_pet_row(db, ada);
  const auto gina = insert_staff_row(db, "Gina");
  const auto visit = insert_appointment_row(db, {.client_id = ada, .pet_id = rex, .groomer_id = gina});
  const auto record = insert_grooming_record(
      db, {.appointment_id = visit, .pet_id = rex, .groomer_id = gina, .completed_at = kVisitEndsAt});
  insert_grooming_record_service(db, record, "Bath");
  const auto sale = insert_transaction(db, {.appointment_id = visit, .client_id = ada, .completed_at = kVisitEndsAt});
  insert_transaction_item(db, {.transaction_id = sale});
  // The warning, like the service and the item above, must exist already: the updates in the table
  // below change rows but insert none.
  db.prepare("INSERT INTO pet_warnings (pet_id,warning_code,title) VALUES (?1,'bite','Bites')").bind_all(rex).run();
  // Amounts the schema keeps positive, made negative to show a minus sign is never guarded.
  db.exec("PRAGMA ignore_check_constraints=ON");
  db.prepare("UPDATE transactions SET discount_minor=-250,total_minor=-1250").run();
  db.prepare("UPDATE appointments SET expected_price_minor=-300").run();
  db.prepare("UPDATE grooming_records SET total_price_minor=-4500").run();

  // Person-typed texts of each kind and where each is stored.
  const struct {
    std::string_view kind;
    std::string_view header;
    std::string_view update;
  } texts[] = {
      {"clients", "first_name", "UPDATE clients SET first_name=?1"},
      {"clients", "primary_phone", "UPDATE clients SET primary_phone=?1"},
      {"clients", "internal_notes", "UPDATE clients SET internal_notes=?1"},
      {"pets", "pet_name", "UPDATE pets SET name=?1"},
      {"pets", "breed", "UPDATE pets SET breed=?1"},
      {"pets", "active_warnings", "UPDATE pet_warnings SET title=?1"},
      {"appointments", "groomer", "UPDATE staff SET display_name=?1"},
      {"appointments", "services", "UPDATE appointments SET requested_services_summary=?1"},
      {"appointments", "notes", "UPDATE appointments SET internal_notes=?1"},
      {"grooming_history", "services", "UPDATE grooming_record_services SET service_name_snapshot=?1"},
      {"grooming_history", "grooming_notes", "UPDATE grooming_records SET grooming_notes=?1"},
      {"transactions", "receipt_number", "UPDATE transactions SET receipt_number=?1"},
      {"transactions", "items", "UPDATE transaction_items SET description=?1"},
      {"transactions", "owner_last_name", "UPDATE clients SET last_name=?1"},
  };
  // Numbers, dates and times, written as they always are.
  const struct {
    std::string_view kind;
    std::string_view header;
    std::string_view written;
  } figures[] = {
      {"clients", "lifetime_spend", "-1250"}, {"appointments", "expected_price", "-300"},
      {"appointments", "date", "2025-03-03"}, {"appointments", "time", "09:00"},
      {"grooming_history", "price", "-4500"}, {"transactions", "discount", "-250"},
      {"transactions", "total", "-1250"},     {"transactions", "completed_at", "2025-03-03T10:00:00Z"},
  };
  // The first six values start with =, +, -, @, a tab or a carriage return and gain one
  // apostrophe. The last holds five of these characters after its first letter and stays
  // unchanged, so only the start of a text decides.
  const struct {
    std::string stored;
    std::string written;
  } values[] = {
      {"=1+2", "'=1+2"},
      {"+1 555 010 0123", "'+1 555 010 0123"},
      {"-5 @home", "'-5 @home"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx=1", "'\tx=1"},
      {"\r\n-x", "'\r\n-x"},
      {"a=b+c-d@e\tf", "a=b+c-d@e\tf"},
  };
  const std::string_view kinds[] = {"clients", "pets", "appointments", "grooming_history", "transactions"};
  for (const auto& [stored, written] : values) {
    for (const auto& text : texts) db.prepare(text.update).bind_all(stored).run();
    for (const std::string_view kind : kinds) {
      // With the clock fixed, later rounds find this kind's name taken and get a numbered one;
      // exported() follows the path it is given.
      const std::vector<Record> records = exported(kind);
      // Stops the test here, since records[0] is read next.
      ASSERT_EQ(records.size(), 1u) << kind;
      for (const auto& text : texts) {
        if (text.kind != kind) continue;
        EXPECT_EQ(records[0].at(std::string(text.header)), written) << kind << " " << text.header;
      }
      // Checked again in each round, so a guarded text in the same row must not change how its
      // figures are written.
      for (const auto& figure : figures) {
        if (figure.kind != kind) continue;
        EXPECT_EQ(records[0].at(std::string(figure.header)), figure.written) << kind << " " << figure.header;
      }
    }
  }
}

TEST_F(ExportFormulaGuardTest, ClientsAndPetsExportedAndImportedIntoANewShopComeBackFieldByField) {
  auto db = source_connection();
  // The bound texts bring in double quotes, a leading tab and a leading carriage return. In SQL,
  // '''=TX' stores '=TX and '''Tis' stores 'Tis: texts that already begin with an apostrophe must
  // come back with exactly that one.
  db.prepare(
        "INSERT INTO clients (first_name,last_name,preferred_name,primary_phone,alternate_phone,email,"
        "street_address,city,state_region,postal_code,internal_notes) VALUES "
        "(?1,'+1-2','@Dot','+1 555 010 0123','-555-010-0199','-ada@example.com',?2,?3,'''=TX','''Tis',"
        "'pays at 2-3pm, @front desk'),"
        "('Bo','Moss','','(555) 010-0456','','bo@example.com','1 Elm St','Dayton','OH','45402','')")
      .bind_all("=HYPERLINK(\"http://example.invalid\",\"x\")", "\t12 Oak St", "\rAustin")
      .run();
  // The owner ids 1 and 2 rely on the source database starting without clients. Fig's birth date
  // is NULL while other fields are empty strings, and the comparison at the end tells the two
  // apart.
  db.prepare(
        "INSERT INTO pets (client_id,name,species,breed,sex,birth_date,allergies_summary,medical_notes,"
        "behavioral_notes,grooming_preferences) VALUES "
        "(1,'=Rex','dog','+Poodle','male','2020-05-01','-none','@vet only',?1,?2),"
        "(2,'Fig','cat','Tabby','female',NULL,'','','','')")
      .bind_all("\tcalm", "\rshort, -2 guard")
      .run();

  const std::map<std::string_view, std::string_view> client_targets = {
      {"first_name", "client.first_name"},
      {"last_name", "client.last_name"},
      {"preferred_name", "client.preferred_name"},
      {"primary_phone", "client.primary_phone"},
      {"alternate_phone", "client.alternate_phone"},
      {"email", "client.email"},
      {"street", "client.street"},
      {"city", "client.city"},
      {"state", "client.state"},
      {"postal_code", "client.postal_code"},
      {"internal_notes", "client.notes"},
  };
  // No owner id is among these cells; phone and email tie a pet to its client. Ada's are both
  // guarded in the file, so they must still match her after the import.
  const std::map<std::string_view, std::string_view> pet_targets = {
      {"owner_phone", "owner.phone"},
      {"owner_email", "owner.email"},
      {"pet_name", "pet.name"},
      {"species", "pet.species"},
      {"breed", "pet.breed"},
      {"sex", "pet.sex"},
      {"birthday", "pet.birthday"},
      {"weight_lbs", "pet.weight"},
      {"allergies", "pet.allergies"},
      {"medical_notes", "pet.medical_notes"},
      {"behavioral_notes", "pet.behavioral_notes"},
      {"grooming_preferences", "pet.grooming_preferences"},
  };
  std::vector<Json> clients;
  for (const Record& record : exported("clients")) clients.push_back(import_cells(record, client_targets));
  std::vector<Json> pets;
  for (const Record& record : exported("pets")) pets.push_back(import_cells(record, pet_targets));
  ASSERT_EQ(clients.size(), 2u);
  ASSERT_EQ(pets.size(), 2u);
  // Shows that the guard really was in the file; without this, an export and import that both
  // ignored formulas would also pass. Ada comes first because +1-2 sorts before Moss.
  EXPECT_EQ(clients[0]["client.first_name"], "'=HYPERLINK(\"http://example.invalid\",\"x\")");  // as the file holds it
  // Clients go in before pets, so the owners named in the pet rows exist by then.
  EXPECT_EQ(import_rows("clients", clients).at("imported"), 2);
  EXPECT_EQ(import_rows("pets", pets).at("imported"), 2);

  // Sorted by name and without ids, so the two shops may number their rows differently. json_array
  // writes NULL as null and an empty string as "", which makes a swap between them visible.
  const std::string_view client_fields =
      "SELECT json_group_array(json_array(first_name,last_name,preferred_name,primary_phone,alternate_phone,email,"
      "street_address,city,state_region,postal_code,internal_notes)) FROM (SELECT * FROM clients ORDER BY last_name)";
  // The owner's phone is part of the result, so a pet attached to the wrong client shows up as a
  // difference.
  const std::string_view pet_fields =
      "SELECT json_group_array(json_array(c.primary_phone,p.name,p.species,p.breed,p.sex,p.birth_date,"
      "p.allergies_summary,p.medical_notes,p.behavioral_notes,p.grooming_preferences)) "
      "FROM (SELECT * FROM pets ORDER BY name) p JOIN clients c ON c.id=p.client_id";
  EXPECT_EQ(rows_of(context_.database_file, client_fields), rows_of(source_.database_file, client_fields));
  EXPECT_EQ(rows_of(context_.database_file, pet_fields), rows_of(source_.database_file, pet_fields));
  // The search uses the unguarded last name, so a row that had kept its apostrophe there would not
  // be found.
  EXPECT_EQ(text("SELECT first_name FROM clients WHERE last_name='+1-2'"),
            "=HYPERLINK(\"http://example.invalid\",\"x\")");
}

}  // namespace
}  // namespace tolvane::repository::testing
