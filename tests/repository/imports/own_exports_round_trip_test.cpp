// The shop's own exports come back whole: a small shop is exported with the
// real export code, each file is imported into a new shop with the fields
// the page's column matching gives the export's headings
// (tests/shared_cases/own_exports.json), and every field read back is equal.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "repository/fixtures/import_shop.h"
#include "repository/reports/export_columns.h"
#include "support/migrated_database_copy.h"
#include "support/temp_dir.h"

namespace tolvane::repository::testing {
namespace {

// A file that can't be opened leaves the text empty, which Json::parse rejects by throwing, and a
// missing "kinds" throws too, so the test stops here instead of going on with no cases.
Json own_exports() {
  std::ifstream file(TOLVANE_OWN_EXPORTS_FILE);
  std::stringstream text;
  text << file.rdbuf();
  return Json::parse(text.str()).at("kinds");
}

// The records of an export's CSV text: every field quoted, "" for a quote, LF line ends.
std::vector<std::vector<std::string>> csv_records(std::string_view csv) {
  // One empty record is there from the start, so that records.back() is valid when the first field
  // ends.
  std::vector<std::vector<std::string>> records(1);
  std::string field;
  bool quoted = false;
  for (std::size_t at = 0; at < csv.size(); ++at) {
    const char character = csv[at];
    // The doubled quote has to be tried before the single one, which would otherwise close the
    // field. "a ""b""" reads as a "b": the pairs each add one quote and the last quote ends the
    // field. An empty field "" still comes out empty, because its second quote is followed by a
    // comma or LF and just switches quoting off.
    if (quoted && character == '"' && at + 1 < csv.size() && csv[at + 1] == '"') {
      field += '"';
      ++at;
    } else if (character == '"') {
      quoted = !quoted;
    } else if (!quoted && (character == ',' || character == '\n')) {
      // Only outside quotes do a comma and an LF end a field; inside them they are text, so "Bath
      // & Brush, Nail Trim" stays one field. The clear() gives the moved-from string a known,
      // empty state before the next field is added to it.
      records.back().push_back(std::move(field));
      field.clear();
      if (character == '\n') records.emplace_back();
    } else {
      field += character;
    }
  }
  // Each LF opens a new record, so a text that ends in LF has an empty one left over. The text
  // must end that way, since the last record is dropped without a look at it.
  records.pop_back();  // after the last line's LF
  return records;
}

// Whole cents as the decimal dollars the page sends ("4500" → "45.00").
std::string dollars(const std::string& cents) {
  // std::stoll throws on an empty cell, so each column treated as cents must have a number in
  // every row. The padding to two digits keeps small remainders right: 1005 splits into 10 and 5
  // and becomes "10.05", not "10.5".
  const long long value = std::stoll(cents);
  return fmt::format("{}.{:02}", value / 100, value % 100);
}

// Fills the old shop, turns an export's text into an import request, and reads either shop back as
// JSON text. The two shops are compared only through shop_records, so a column that its queries
// leave out is not checked by this test.
class OwnExportsRoundTripTest : public ImportShop {
 protected:
  // The old shop: the fixture's database.
  void build_old_shop() const {
    auto connection = connect();
    // The rows cover both full and sparse records: Ada has three phones and every contact field,
    // Bo has mostly empty texts, Old Tom is archived without birth date or weight, and the second
    // visit has no groomer. The first visit's numbers agree with each other: 60 + 15 minutes is
    // the 4,500,000 ms between start and end, and 4000 + 1000 cents, with the nail trim lowered
    // from 1200, is its price of 5000.
    connection.exec(R"sql(
      INSERT INTO staff(id,first_name,last_name,display_name) VALUES (1,'Gina','Lo','Gina');
      INSERT INTO services(id,name,default_duration_minutes,default_price_minor) VALUES
        (1,'Bath & Brush',60,4000),(2,'Nail Trim',15,1200);
      INSERT INTO clients(id,first_name,last_name,primary_phone,normalized_primary_phone,alternate_phone,
        normalized_alternate_phone,email,normalized_email,street_address,city,state_region,postal_code,
        preferred_contact_method,internal_notes,account_status)
      VALUES (1,'Ada','Moss','(555) 010-0123','5550100123','(555) 010-0456','5550100456','ada@example.com',
        'ada@example.com','1 Elm St','Dayton','OH','45402','text','Pays by card','on_hold'),
        (2,'Bo','Reed','555-010-0999','5550100999','','','','','','','','','phone','','active');
      INSERT INTO client_phones(client_id,label,phone,normalized_phone,is_primary,sort_order) VALUES
        (1,'Mobile','(555) 010-0123','5550100123',1,0),(1,'Alternate','(555) 010-0456','5550100456',0,1),
        (1,'Work','(555) 010-0789','5550100789',0,2),(2,'Mobile','555-010-0999','5550100999',1,0);
      -- Rex weighs 5,400 g: 11.9 lb to the tenth, which alone would come back as 5,398 g.
      INSERT INTO pets(id,client_id,name,species,breed,is_mixed_breed,sex,reproductive_status,birth_date,
        weight_grams,coat_type,coat_condition,allergies_summary,medications_summary,medical_notes,behavioral_notes,
        handling_instructions,grooming_preferences,haircut_style,blade_information,guard_information,
        shampoo_preference,special_instructions,status,archived_at)
      VALUES (1,1,'Rex','dog','Poodle',1,'male','neutered','2020-02-29',5400,'Curly','Matted','Chicken',
        'Apoquel','Hip','Nips','Muzzle for nails','Short','Teddy','#10','1/2 inch','Oatmeal','Bandana','active',NULL),
        (2,1,'Old Tom','cat','Tabby',0,'female','spayed',NULL,NULL,'','','','','','','','','','','','','',
        'archived',1700000000000),
        (3,2,'Fig','other','Rabbit',0,'unknown','unknown',NULL,NULL,'','','','','','','','','','','','','',
        'active',NULL);
      INSERT INTO pet_warnings(pet_id,warning_code,title,category) VALUES
        (1,'bite_warning','Bite warning','bite'),(1,'senior_pet','Senior pet','medical');
      INSERT INTO appointments(id,client_id,pet_id,groomer_id,scheduled_date_local,starts_at,ends_at,timezone,
        status,requested_services_summary,expected_price_minor,internal_notes,completed_at)
      VALUES (1,1,1,1,'2024-03-05',1709629200000,1709633700000,'UTC','completed','Bath & Brush, Nail Trim',5000,
        'Side gate',1709633700000),
        (2,2,3,NULL,'2030-06-01',1906959600000,1906963200000,'UTC','scheduled','Bath & Brush',4000,'',NULL);
      INSERT INTO appointment_services(appointment_id,service_id,service_name_snapshot,duration_minutes,
        original_unit_price_minor,adjusted_unit_price_minor,adjustment_reason,taxable_snapshot,sort_order)
      VALUES (1,1,'Bath & Brush',60,4000,4000,'',1,0),(1,2,'Nail Trim',15,1200,1000,'Loyal client',1,1),
        (2,1,'Bath & Brush',60,4000,4000,'',1,0);
      INSERT INTO grooming_records(id,appointment_id,pet_id,groomer_id,groomed_at,completed_at,total_price_minor,
        haircut_style,blade_information,guard_information,shampoo,coat_condition,behavior,grooming_notes)
      VALUES (1,1,1,1,1709629200000,1709633700000,5000,'Teddy','#10','1/2 inch','Oatmeal','Matted','Calm',
        'Ears cleaned');
      INSERT INTO grooming_record_services(grooming_record_id,service_name_snapshot,price_minor) VALUES
        (1,'Bath & Brush',4000),(1,'Nail Trim',1000);
    )sql");
  }

  // What the new shop must hold as the old one does, one JSON text per kind.
  static std::vector<std::string> shop_records(database::Connection& connection) {
    // Records are tied together by names and start times and never by id, because the new shop
    // numbers its own rows. Phones and warning titles are sorted by their text, so their stored
    // order does not count. The LEFT JOIN keeps the visit without a groomer, which a plain JOIN
    // would drop from both sides unnoticed. A grooming record is compared by its day alone:
    // 1709629200000 ms reads as 2024-03-05.
    const std::vector<std::string_view> queries = {
        "SELECT json_group_array(json_array(first_name,last_name,preferred_name,primary_phone,alternate_phone,email,"
        "street_address,city,state_region,postal_code,account_status,internal_notes,preferred_contact_method,"
        "(SELECT group_concat(phone,' | ') FROM (SELECT phone FROM client_phones p WHERE p.client_id=c.id "
        "ORDER BY phone)))) FROM (SELECT * FROM clients ORDER BY last_name) c",
        "SELECT json_group_array(json_array(c.first_name,p.name,p.species,p.breed,p.is_mixed_breed,p.sex,"
        "p.reproductive_status,p.birth_date,p.weight_grams,p.coat_type,p.coat_condition,p.allergies_summary,"
        "p.medications_summary,p.medical_notes,p.behavioral_notes,p.handling_instructions,p.grooming_preferences,"
        "p.haircut_style,p.blade_information,p.guard_information,p.shampoo_preference,p.special_instructions,"
        "p.status,(SELECT group_concat(title,'; ') FROM (SELECT title FROM pet_warnings w WHERE w.pet_id=p.id "
        "AND w.is_active=1 ORDER BY title)))) FROM (SELECT * FROM pets ORDER BY name) p "
        "JOIN clients c ON c.id=p.client_id",
        "SELECT json_group_array(json_array(p.name,s.display_name,a.starts_at,a.ends_at,a.status,"
        "a.requested_services_summary,a.expected_price_minor,a.internal_notes,(SELECT json_group_array(json_array("
        "service_name_snapshot,duration_minutes,original_unit_price_minor,adjusted_unit_price_minor,"
        "adjustment_reason)) FROM (SELECT * FROM appointment_services l WHERE l.appointment_id=a.id ORDER BY "
        "sort_order)))) FROM (SELECT * FROM appointments ORDER BY starts_at) a JOIN pets p ON p.id=a.pet_id "
        "LEFT JOIN staff s ON s.id=a.groomer_id",
        "SELECT json_group_array(json_array(a.starts_at,p.name,date(g.groomed_at/1000,'unixepoch'),"
        "g.total_price_minor,g.haircut_style,g.blade_information,g.guard_information,g.shampoo,g.coat_condition,"
        "g.behavior,g.grooming_notes,(SELECT group_concat(service_name_snapshot,', ') FROM "
        "grooming_record_services gs WHERE gs.grooming_record_id=g.id))) FROM grooming_records g "
        "JOIN appointments a ON a.id=g.appointment_id JOIN pets p ON p.id=g.pet_id",
    };
    std::vector<std::string> records;
    for (const std::string_view sql : queries) {
      auto query = connection.prepare(sql);
      // An aggregate without GROUP BY gives one row even for an empty table, so a failed step
      // means trouble with the query and not a lack of records.
      EXPECT_TRUE(query.step());
      records.push_back(query.column_text(0));
    }
    return records;
  }

  // The executeImport request the page sends for `kind`'s export text.
  static Json import_request(const std::string& kind, const Json& spec, const std::string& csv,
                             std::int64_t backup_id) {
    const auto records = csv_records(csv);
    // The headings must match the shared case file in text and order. If an export column is
    // renamed, added or moved, this fails first and names the kind, before the import has a chance
    // to lose the field.
    EXPECT_EQ(Json(records.at(0)), spec.at("headers")) << kind;
    const std::vector<std::string> cents = spec.at("centColumns").get<std::vector<std::string>>();
    Json columns = Json::array();
    for (const std::string& heading : records[0]) {
      Json column = {{"sourceColumn", heading}};
      // A heading without a field is still listed, with its sourceColumn alone, so the request
      // names every column of the file.
      if (spec.at("fields").contains(heading)) column["targetField"] = spec.at("fields").at(heading);
      columns.push_back(column);
    }
    Json rows = Json::array();
    // Record 0 holds the headings, so the data starts at 1.
    for (std::size_t line = 1; line < records.size(); ++line) {
      Json values = Json::object();
      for (std::size_t column = 0; column < records[0].size(); ++column) {
        const std::string& heading = records[0][column];
        if (!spec.at("fields").contains(heading)) continue;
        // Cells are found by their heading's position, so each line must have at least as many
        // fields as the heading line.
        const std::string& cell = records[line][column];
        const bool in_cents = std::find(cents.begin(), cents.end(), heading) != cents.end();
        // Only the columns listed as cents are rewritten, so a total of "5000" goes out as
        // "50.00". Every other cell is sent exactly as the export wrote it.
        values[spec.at("fields").at(heading).get<std::string>()] = in_cents ? dollars(cell) : cell;
      }
      // Row numbers count from 1 with the headings as row 1, so the first data record, at index 1,
      // is row 2.
      rows.push_back({{"sourceRow", line + 1}, {"values", values}});
    }
    return {{"entityType", kind},
            {"sourceFilename", "tolvane-" + kind + ".csv"},
            {"sourceSha256", kSourceSha256},
            {"columns", columns},
            {"rows", rows},
            {"backupHistoryId", backup_id}};
  }
};

// Goes from the old shop to CSV texts, from those to import requests, and from the new shop back
// to JSON. All four exports are taken before the new shop exists, so nothing imported can find its
// way into them.
TEST_F(OwnExportsRoundTripTest, EveryFieldTheExportsCarryComesBackInANewShop) {
  build_old_shop();
  auto old_shop = connect();
  const Json kinds = own_exports();
  std::vector<std::pair<std::string, std::string>> files;
  // The order matters at import: pets belong to clients, appointments to pets, and grooming
  // records to appointments, so each kind finds the records it refers to already there.
  for (const std::string kind : {"clients", "pets", "appointments", "grooming_history"}) {
    auto table = read_export_table(old_shop, *parse_export_kind(kind), std::nullopt, std::nullopt);
    ASSERT_TRUE(table) << kind;
    files.emplace_back(kind, table->csv);
  }

  // Declared before the connection to the database inside it, so the connection is destroyed first
  // when the test ends.
  tolvane::testing::TempDir new_directory;
  const RepositoryContext new_shop{new_directory / "tolvane.sqlite3", new_directory / "attachments",
                                   new_directory / "exports"};
  // The tables have to be in place before the staff and services below can be inserted.
  tolvane::testing::write_migrated_database(new_shop.database_file);
  auto opened = database::open_connection(new_shop.database_file);
  ASSERT_TRUE(opened);
  // The new shop's menu and team are set up before its records come in.
  opened->exec(
      "INSERT INTO staff(first_name,last_name,display_name) VALUES ('Gina','Lo','Gina');"
      "INSERT INTO services(name,default_duration_minutes,default_price_minor) VALUES "
      "('Bath & Brush',60,4000),('Nail Trim',15,1200);");
  // All four requests carry the id of this one backup row.
  const std::int64_t backup_id = insert_backup_row(*opened, "completed");
  for (const auto& [kind, csv] : files) {
    auto answer = dispatch_repository_operation(new_shop, "executeImport",
                                                Json::array({import_request(kind, kinds.at(kind), csv, backup_id)}));
    // Stops at the first kind that fails, since the later kinds build on it and their errors would
    // only hide the cause.
    ASSERT_TRUE(answer) << kind << ": " << repository_error_display(answer.error());
  }
  const std::vector<std::string> before = shop_records(old_shop);
  const std::vector<std::string> after = shop_records(*opened);
  // Both lists come from the same queries in the same order, so equal positions hold the same
  // kind. A separate check for each kind shows every one that differs, not just the first.
  for (std::size_t kind = 0; kind < before.size(); ++kind) EXPECT_EQ(after[kind], before[kind]);
  // The groomed visit came in once, from the appointments file, with its grooming record.
  EXPECT_EQ(opened->query_int64("SELECT count(*) FROM appointments"), 2);
}

}  // namespace
}  // namespace tolvane::repository::testing
