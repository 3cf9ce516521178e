/*
 * Checks an import as one transaction: the records, the run that describes them and its column
 * mappings are stored together or not at all. The tests take a valid request from the fixture,
 * change one part and compare either the answer or the refusal sentence. Stored counts are then
 * read back to show that a refusal left nothing behind. They also pin the order of the checks,
 * with a bad row reported ahead of a missing backup, and how strictly the request itself is
 * decoded.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "database/schema.h"
#include "repository/fixtures/import_shop.h"

namespace tolvane::repository::testing {
namespace {

// Packs three counts into one number: clients in the millions, runs in the thousands, mappings in
// the units. One of each gives 1,001,001, and 0 means that all three tables are empty. The parts
// stay apart only while runs and mappings are each below 1,000.
constexpr const char* kRecordCounts =
    "SELECT (SELECT count(*) FROM clients)*1000000+(SELECT count(*) FROM import_runs)*1000+"
    "(SELECT count(*) FROM import_column_mappings)";

class ExecuteImportTest : public ImportShop {};

TEST_F(ExecuteImportTest, CommitsTheRowsWithTheRunAndItsColumnMappings) {
  Json input = request("clients", {{{"client.first_name", "Ada"}}, {{"client.first_name", "Bo"}}});
  input["sourceFilename"] = "  old system.csv ";
  input["sourceSha256"] = "9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08";
  // The first column has spaces around its names and is not confirmed; the second is mapped to no
  // field and leaves its other settings out. The checks below show how the two places that store
  // them differ.
  input["columns"] = Json::array({{{"sourceColumn", " First "},
                                   {"targetField", " client.first_name "},
                                   {"confidenceBasisPoints", 9500},
                                   {"confirmed", false}},
                                  {{"sourceColumn", "Legacy id"}, {"targetField", nullptr}}});
  // The run is stored with {} as its options even though an array is sent here.
  input["optionsJson"] = Json::array({1, 2});
  const auto answer = run(input);
  ASSERT_TRUE(answer) << repository_error_display(answer.error());
  // The id is made during the import, so it is taken from the answer and then looked for in the
  // stored run.
  const std::string run_id = (*answer)["runPublicId"];
  // Comparing the whole text makes an added or missing field fail as well as a wrong value.
  EXPECT_EQ(answer->dump(), Json({{"committed", true},
                                  {"dryRun", false},
                                  {"runPublicId", run_id},
                                  {"imported", 2},
                                  {"rejected", 0},
                                  {"ignored", 0},
                                  {"warnings", Json::array()},
                                  {"errors", Json::array()},
                                  {"heldRecords", Json::array()},
                                  {"message", "Imported 2 records safely."},
                                  {"previousImport", nullptr}})
                                .dump());
  EXPECT_EQ(count("SELECT count(*) FROM clients WHERE first_name IN ('Ada','Bo')"), 2);
  // The time comparison yields 1 when the run starts and completes at the same stamp.
  EXPECT_EQ(
      text("SELECT json_array(import_type,source_filename,source_sha256,status,source_row_count,"
           "imported_row_count,skipped_row_count,warning_count,error_count,backup_id,started_at=completed_at,"
           "options_json,public_id) FROM import_runs"),
      Json::array({"clients", "old system.csv", kSourceSha256, "completed", 2, 2, 0, 0, 0, backup_id_, 1, "{}", run_id})
          .dump());
  // This copy keeps the columns as they were sent, spaces included, with null for what was left
  // out.
  EXPECT_EQ(text("SELECT mapping_json FROM import_runs"),
            R"([{"sourceColumn":" First ","targetField":" client.first_name ","confidenceBasisPoints":9500,)"
            R"("confirmed":false},{"sourceColumn":"Legacy id","targetField":null,"confidenceBasisPoints":null,)"
            R"("confirmed":null}])");
  // The mapping rows are trimmed instead, and a column that does not say whether it is confirmed
  // counts as confirmed.
  EXPECT_EQ(text("SELECT json_group_array(json_array(source_column,target_field,confidence_basis_points,"
                 "is_confirmed,transform_code)) FROM (SELECT * FROM import_column_mappings ORDER BY id)"),
            R"([["First","client.first_name",9500,0,""],["Legacy id",null,null,1,""]])");
  EXPECT_EQ(count("SELECT count(*) FROM import_row_issues"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM audit_log WHERE entity_type LIKE 'import%'"), 0);
}

TEST_F(ExecuteImportTest, AnEmptyFileCommitsARunOfNoRecords) {
  // No rows is not an error: the run is still recorded, with a row count of 0.
  const Json answer = import_rows("pets", {});
  EXPECT_EQ(answer["imported"], 0);
  EXPECT_EQ(answer["message"], "Imported 0 records safely.");
  EXPECT_EQ(count("SELECT source_row_count FROM import_runs WHERE import_type='pets'"), 0);
  EXPECT_EQ(import_rows("clients", {{{"client.last_name", "Moss"}}})["message"], "Imported 1 record safely.");
}

TEST_F(ExecuteImportTest, TheFirstFailingRowRollsEverythingBackAndIsNamedInTheAnswer) {
  // Cy's phone and Di's e-mail are both bad, but only the first is reported.
  Json input = request("clients", {{{"client.first_name", "Ada"}},
                                   {{"client.first_name", "Bo"}},
                                   {{"client.first_name", "Cy"}, {"client.primary_phone", "555-12"}},
                                   {{"client.first_name", "Di"}, {"client.email", "not an address"}},
                                   {{"client.first_name", "Ed"}}});
  input["rows"][2]["sourceRow"] = 7;  // the page numbers rows by their line in the file
  EXPECT_EQ(refusal(input), rolled_back(7, "Enter a phone number with at least 7 digits."));
  // Ada and Bo came before the failure and are gone too, along with the run.
  EXPECT_EQ(count(kRecordCounts), 0);
}

TEST_F(ExecuteImportTest, OnlyACompletedBackupLetsTheRecordsIn) {
  const std::vector<Json> ada = {{{"client.first_name", "Ada"}}};
  Json input = request("clients", ada);
  input.erase("backupHistoryId");
  EXPECT_EQ(refusal(input), kPreImportBackupSentence);
  // A failed backup, an unfinished one and an id that does not exist are refused alike.
  for (const std::int64_t id : {insert_backup("failed"), insert_backup("creating"), std::int64_t{999}}) {
    input["backupHistoryId"] = id;
    EXPECT_EQ(refusal(input), kPreImportBackupSentence) << id;
  }
  EXPECT_EQ(count(kRecordCounts), 0);
  // A failing row is reported before a missing backup.
  input.erase("backupHistoryId");
  input["rows"][0]["values"] = Json::object();
  EXPECT_EQ(refusal(input), rolled_back(2, "Client first name, last name, or preferred name is required."));
}

TEST_F(ExecuteImportTest, RefusesTheRequestBeforeOpeningTheDatabase) {
  // Changes one field of a valid request without rows, so no row can be the cause of the refusal.
  const auto refused_with = [&](const char* key, const Json& value) {
    Json input = request("clients", {});
    input[key] = value;
    return refusal(input);
  };
  // The type must match exactly, in case and spacing; it is not trimmed as the filename is.
  for (const char* type : {"Clients", " clients", "invoices", ""})
    EXPECT_EQ(refused_with("entityType", type), "Choose a valid import type.") << type;
  EXPECT_EQ(refused_with("sourceFilename", "   "), "Source filename is required.");
  // One character short, one too many, a letter that is not hexadecimal, and a leading space that
  // keeps the length at 64.
  for (const std::string& sha :
       {std::string(kSourceSha256).substr(1), std::string(kSourceSha256) + "0",
        std::string(kSourceSha256).replace(0, 1, "g"), " " + std::string(kSourceSha256).substr(1)})
    EXPECT_EQ(refused_with("sourceSha256", sha), "The source file fingerprint is invalid.") << sha;
  EXPECT_EQ(count(kRecordCounts), 0);
}

TEST_F(ExecuteImportTest, AMappingTheTableRefusesFailsTheWholeImport) {
  const std::string save_failed = "Tolvane could not save that change. No partial change was kept. Please try again.";
  // The blank heading is empty once trimmed, and "Name" and " Name" become the same heading. 10001
  // basis points is just over 100%.
  const std::pair<Json, std::string> cases[] = {
      {Json::array({{{"sourceColumn", "  "}}}), save_failed},
      {Json::array({{{"sourceColumn", "Name"}}, {{"sourceColumn", " Name"}}}), "The CSV has duplicate column names."},
      {Json::array({{{"sourceColumn", "Name"}, {"confidenceBasisPoints", 10001}}}), save_failed},
  };
  for (const auto& [columns, sentence] : cases) {
    // Ada's row is valid, so the mapping alone fails the import, and the final count shows that
    // she was not kept.
    Json input = request("clients", {{{"client.first_name", "Ada"}}});
    input["columns"] = columns;
    EXPECT_EQ(refusal(input), sentence) << columns.dump();
  }
  EXPECT_EQ(count(kRecordCounts), 0);
}

TEST_F(ExecuteImportTest, DecodesTheRequestStrictly) {
  EXPECT_EQ(refusal(Json()), "The import is required.");
  // Returns an empty string if the request is accepted, so the search for the message fails too.
  const auto decode_failure = [&](const Json& input) {
    const auto answer = run(input);
    EXPECT_FALSE(answer) << input.dump();
    return answer ? std::string() : repository_error_display(answer.error());
  };
  Json input = request("clients", {{{"client.first_name", "Ada"}}});
  Json changed = input;
  changed.erase("rows");
  EXPECT_NE(decode_failure(changed).find("missing field `rows`"), std::string::npos);
  changed = input;
  // The spelling differs in one capital letter, and that is enough for the field to count as
  // missing.
  changed["sourceFileName"] = changed["sourceFilename"];
  changed.erase("sourceFilename");
  EXPECT_NE(decode_failure(changed).find("missing field `sourceFilename`"), std::string::npos);
  // A number, a boolean or a null in a cell is refused, not turned into text.
  for (const Json& cell : {Json(12), Json(true), Json()}) {
    changed = input;
    changed["rows"][0]["values"]["client.first_name"] = cell;
    EXPECT_NE(decode_failure(changed).find("invalid type for `values`, expected a string"), std::string::npos);
  }
  changed = input;
  changed["rows"][0]["values"] = Json::array({"Ada"});
  EXPECT_NE(decode_failure(changed).find("expected a map"), std::string::npos);
  changed = input;
  changed["rows"][0]["sourceRow"] = -1;
  EXPECT_NE(decode_failure(changed).find("invalid value for `sourceRow`, expected u32"), std::string::npos);
  changed = input;
  // The id is right but sent as text, which is not read as a number.
  changed["backupHistoryId"] = std::to_string(backup_id_);
  EXPECT_NE(decode_failure(changed).find("expected i64"), std::string::npos);
  // The array form, optional fields as null.
  const Json array_form =
      Json::array({"clients", "old.csv", kSourceSha256, Json::array({Json::array({"Name", nullptr, nullptr, nullptr})}),
                   Json::array({Json::array({0, {{"client.first_name", "Ada"}}})}), backup_id_, false});
  // Here the fields go by position: type, filename, fingerprint, columns, rows, backup and dry
  // run. The columns and rows inside are arrays as well, and a source row of 0 is accepted.
  const auto answer = run(array_form);
  ASSERT_TRUE(answer) << repository_error_display(answer.error());
  EXPECT_EQ((*answer)["imported"], 1);
  EXPECT_EQ(count(kRecordCounts), 1'001'001);
}

}  // namespace
}  // namespace tolvane::repository::testing
