// The dry run the wizard asks for at Validate, before any backup: the same
// rows through the same writers, every refusal listed, nothing kept.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "database/live_data_gate.h"
#include "util/thread_priority.h"
#include "repository/core/decode.h"
#include "repository/fixtures/import_shop.h"
#include "repository/imports/import_claim.h"
#include "util/clock.h"

namespace tolvane::repository::testing {
namespace {

constexpr std::string_view kNoOwner =
    "No existing client matches this pet's owner phone or email. Import clients first.";

// Every stored record a pets or services import could touch, with the search index.
constexpr const char* kShopContents =
    "SELECT json_array((SELECT group_concat(name||':'||species||':'||coalesce(weight_grams,''),',') FROM pets),"
    "(SELECT group_concat(name,',') FROM services),(SELECT count(*) FROM service_categories),"
    "(SELECT count(*) FROM search_documents),(SELECT count(*) FROM import_runs),"
    "(SELECT count(*) FROM pet_external_ids))";

class ImportDryRunTest : public ImportShop {
 protected:
  void SetUp() override {
    ImportShop::SetUp();
    import_rows("clients", {{{"client.first_name", "Ada"}, {"client.primary_phone", "555-010-0123"}}});
  }

  // A pets file whose rows 3 and 5 cannot be imported.
  static std::vector<Json> pets_file() {
    return {{{"pet.name", "Rex"}, {"owner.phone", "555-010-0123"}, {"pet.external_id", "P-1"}},
            {{"pet.name", "Ghost"}, {"owner.phone", "555-999-0000"}},
            {{"pet.name", "Fig"}, {"owner.phone", "555-010-0123"}, {"pet.species", "Feline"}},
            {{"pet.name", "Ivy"}, {"owner.phone", "555-010-0123"}, {"pet.weight", "lb"}}};
  }

  std::int64_t data_version(database::Connection& watcher) const { return watcher.query_int64("PRAGMA data_version"); }

  // The dry run of `rows`, with `progress` told after each row; the clients
  // rows whose people the shop already holds skipped or added.
  RepositoryResult<Json> dry_run_telling(std::string_view type, const std::vector<Json>& rows,
                                         const DryRunProgress& progress,
                                         std::string_view existing_records = "skip") const {
    Json input = request(type, rows);
    input["existingRecords"] = existing_records;
    input.erase("backupHistoryId");
    input["dryRun"] = true;
    auto decoded = decode_record<ExecuteImportInput>(input);
    if (!decoded) return Unexpected(std::move(decoded).error());
    return execute_import(context_.database_file, *decoded, progress);
  }

  // A client saved at the desk, as the page saves one, on a thread of its
  // own whose change has begun (its pass taken) before this returns: the dry
  // run lets its batch go after the row under way and waits for the save.
  std::jthread save_at_the_desk(std::optional<RepositoryResult<Json>>& walk_in) const {
    std::atomic<bool> begun = false;
    std::jthread desk([&, this] {
      auto pass = database::LiveDataGate::instance().enter_write(context_.database_file, std::chrono::seconds(5));
      begun = true;
      walk_in = dispatch_repository_operation(
          context_, "createClient",
          Json::array(
              {{{"firstName", "Walk"},
                {"lastName", "In"},
                {"primaryPhone", "(555) 010-0177"},
                {"address", {{"street", "1 Main St"}, {"city", "Dayton"}, {"state", "OH"}, {"postalCode", "45402"}}},
                {"preferredContactMethod", "phone"}}}));
    });
    while (!begun) std::this_thread::yield();
    return desk;
  }

  std::set<std::filesystem::path> files_of_the_data_directory() const {
    std::set<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory_.path()))
      files.insert(entry.path());
    return files;
  }
};

// How many times the statements prepared on `connection` were prepared again,
// as SQLite does after the schema they were made for was loaded anew.
std::int64_t statements_prepared_again(database::Connection& connection) {
  std::int64_t total = 0;
  for (sqlite3_stmt* statement = sqlite3_next_stmt(connection.handle(), nullptr); statement != nullptr;
       statement = sqlite3_next_stmt(connection.handle(), statement))
    total += sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, 0);
  return total;
}

TEST_F(ImportDryRunTest, ListsEveryRefusedRowAndTheRealRunStopsAtTheSameRowsWithTheSameSentences) {
  auto watcher = connect();
  const std::int64_t version_before = data_version(watcher);
  const std::string contents_before = text(kShopContents);

  const Json answer = dry_run("pets", pets_file());
  EXPECT_EQ(
      answer.dump(),
      Json({{"committed", false},
            {"dryRun", true},
            {"runPublicId", nullptr},
            {"imported", 2},
            {"rejected", 2},
            {"ignored", 0},
            {"warnings", Json::array()},
            {"errors",
             Json::array({{{"sourceRow", 3}, {"severity", "error"}, {"code", "row_failed"}, {"message", kNoOwner}},
                          {{"sourceRow", 5},
                           {"severity", "error"},
                           {"code", "row_failed"},
                           {"message", "Enter a valid weight."}}})},
            {"heldRecords", Json::array()},
            {"message", "2 records would be imported and 2 records would be refused."},
            {"previousImport", nullptr}})
          .dump());
  // Nothing was kept, and no other connection saw a change.
  EXPECT_EQ(data_version(watcher), version_before);
  EXPECT_EQ(text(kShopContents), contents_before);

  // The real run after the backup stops at the first of those rows with its sentence, and once
  // that row is mended, at the second.
  std::vector<Json> rows = pets_file();
  EXPECT_EQ(refusal_of("pets", rows), rolled_back(3, kNoOwner));
  rows[1]["owner.phone"] = "555-010-0123";
  EXPECT_EQ(refusal_of("pets", rows), rolled_back(5, "Enter a valid weight."));
  EXPECT_EQ(text(kShopContents), contents_before);
  rows[3].erase("pet.weight");
  EXPECT_TRUE(refused_rows(dry_run("pets", rows)).empty());
  EXPECT_EQ(import_rows("pets", rows)["imported"], 4);
}

TEST_F(ImportDryRunTest, ASaveAtTheDeskIsLetInBetweenTwoRowsOfADryRun) {
  const auto files_before = files_of_the_data_directory();
  std::vector<std::int64_t> walk_ins;  // after each row checked: the desk's clients the shop holds
  std::optional<RepositoryResult<Json>> walk_in;
  std::jthread desk;
  const auto checked =
      dry_run_telling("pets", pets_file(), [&](database::Connection& shop, std::size_t rows_checked, bool) {
        walk_ins.push_back(shop.query_int64("SELECT count(*) FROM clients WHERE first_name='Walk'"));
        if (rows_checked == 2) desk = save_at_the_desk(walk_in);
      });
  desk.join();
  ASSERT_TRUE(checked) << repository_error_display(checked.error());
  EXPECT_EQ(refused_rows(*checked),
            (std::vector<std::string>{"3: " + std::string(kNoOwner), "5: Enter a valid weight."}));
  // Saved after the second row, before the third was checked.
  EXPECT_EQ(walk_ins, (std::vector<std::int64_t>{0, 0, 1, 1}));
  ASSERT_TRUE(walk_in && *walk_in) << (walk_in ? repository_error_display(walk_in->error()) : "never saved");
  // The desk's client is kept; nothing of the file is, and no file was left beside the shop.
  EXPECT_EQ(text("SELECT group_concat(first_name||' '||last_name,',') FROM clients"), "Ada ,Walk In");
  EXPECT_EQ(count("SELECT count(*) FROM pets"), 0);
  EXPECT_EQ(files_of_the_data_directory(), files_before);
}

// The check of a file is the shop's long work: the desk's keys come first.
TEST_F(ImportDryRunTest, TheFileIsCheckedAtTheLowerPriorityOfTheShopsLongWork) {
  std::set<int> nice_values;
  const auto checked = dry_run_telling("pets", pets_file(), [&](database::Connection&, std::size_t, bool) {
    nice_values.insert(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())));
  });
  ASSERT_TRUE(checked) << repository_error_display(checked.error());
  EXPECT_EQ(nice_values, std::set<int>{kBesideTheDeskNice});
  EXPECT_LT(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), kBesideTheDeskNice);
}

// Each row checked against the good rows before it, also those of a batch the
// dry run has let go (a save at the desk ends the batch after the first row):
// the same refusals, warnings and clients already held as the real run.
TEST_F(ImportDryRunTest, RowsAfterALetGoBatchStillSeeTheGoodRowsBeforeThem) {
  import_rows("clients", {{{"client.first_name", "Bo"}, {"client.last_name", "Lee"}, {"client.email", "bo@x.com"}}});
  const std::string second_max =
      "Bo Lee already has an active pet named Max, so this row adds a second one. Later appointment and grooming "
      "history rows for either pet need the pet ID the old system gave them to tell which one they mean.";
  struct Case {
    std::string_view type;
    std::vector<Json> rows;
    std::vector<std::string> refused;
    std::vector<std::string> warned;
    Json held = Json::array();
  };
  const std::vector<Case> cases = {
      {"services",
       {{{"service.name", "Bath"}}, {{"service.name", "BATH"}}},
       {"3: A service named \u201cBATH\u201d already exists."},
       {}},
      {"staff",
       {{{"staff.first_name", "Jo"}, {"staff.email", "jo@x.com"}},
        {{"staff.first_name", "Joanne"}, {"staff.email", "JO@x.com"}}},
       {"3: Another staff member already uses that email address."},
       {}},
      {"pets",
       {{{"pet.name", "Max"}, {"owner.email", "bo@x.com"}},
        {{"pet.name", "max"}, {"owner.email", "bo@x.com"}},
        {{"pet.name", " MAX "}, {"owner.email", "bo@x.com"}}},
       {},
       {"3: " + second_max, "4: " + second_max}},
      {"clients",
       {{{"client.first_name", "Ann"}, {"client.last_name", "Lee"}, {"client.primary_phone", "555-030-0300"}},
        {{"client.first_name", "ANN"}, {"client.last_name", "lee"}, {"client.primary_phone", "5550300300"}}},
       {},
       {},
       Json::array({{{"sourceRow", 3},
                     {"message", "Row 2 of this file is the same client: Ann Lee, with the same name and phone."},
                     {"sameAsRow", 2}}})},
  };
  for (const Case& file : cases) {
    SCOPED_TRACE(file.type);
    std::optional<RepositoryResult<Json>> walk_in;
    std::jthread desk;
    const auto checked =
        dry_run_telling(file.type, file.rows, [&](database::Connection&, std::size_t rows_checked, bool) {
          if (rows_checked == 1) desk = save_at_the_desk(walk_in);
        });
    desk.join();
    ASSERT_TRUE(checked) << repository_error_display(checked.error());
    ASSERT_TRUE(walk_in && *walk_in);
    EXPECT_EQ(refused_rows(*checked), file.refused);
    std::vector<std::string> warned;
    for (const Json& warning : (*checked)["warnings"])
      warned.push_back(fmt::format("{}: {}", warning["sourceRow"].get<int>(), warning["message"].get<std::string>()));
    EXPECT_EQ(warned, file.warned);
    EXPECT_EQ(checked->value("heldRecords", Json()), file.held);
    if (!file.refused.empty()) {
      EXPECT_EQ(refusal_of(file.type, file.rows), std::string(kImportRolledBackSentence) + " Row " + file.refused[0]);
    } else {
      Json imported = import_rows(file.type, file.rows);
      EXPECT_EQ(imported["warnings"], (*checked)["warnings"]);
      EXPECT_EQ(imported["heldRecords"], file.held);
    }
  }
}

TEST_F(ImportDryRunTest, RefusedRowsLoadNoSchemaAndPrepareNoStatementAgain) {
  std::vector<Json> held_ids;
  std::vector<Json> no_owners;
  for (int i = 1; i <= 6; ++i) {
    held_ids.push_back({{"client.first_name", "Bo"}, {"client.external_id", fmt::format("C-{}", i)}});
    no_owners.push_back({{"pet.name", "Ghost"}, {"owner.phone", fmt::format("555-999-000{}", i)}});
  }
  std::vector<Json> holders = held_ids;
  for (Json& holder : holders) holder["client.first_name"] = "Zed";
  import_rows("clients", holders);
  // A pet row is refused before it writes anything, a client row after its insert.
  for (const auto& [type, rows] : {std::pair{"pets", no_owners}, std::pair{"clients", held_ids}}) {
    SCOPED_TRACE(type);
    // Statements in use are prepared again once at each batch's start; a
    // busy machine may begin a batch at any row, but no row within one may.
    std::int64_t prepared_before = 0;
    std::vector<std::int64_t> prepared_within_batch;
    const auto checked = dry_run_telling(
        type, rows,
        [&](database::Connection& copy, std::size_t, bool began_batch) {
          const std::int64_t prepared = statements_prepared_again(copy);
          if (!began_batch) prepared_within_batch.push_back(prepared - prepared_before);
          prepared_before = prepared;
        },
        "add");
    ASSERT_TRUE(checked) << repository_error_display(checked.error());
    EXPECT_EQ((*checked)["rejected"], rows.size());
    EXPECT_EQ(prepared_within_batch, std::vector<std::int64_t>(prepared_within_batch.size(), 0));
  }
}

TEST_F(ImportDryRunTest, ASexWordTheWriterDoesNotKnowIsAWarningOnItsRowInTheDryRunAndTheRealRun) {
  const std::vector<Json> rows = {{{"pet.name", "Rex"}, {"owner.phone", "555-010-0123"}, {"pet.sex", "Hermaphrodite"}},
                                  {{"pet.name", "Fig"}, {"owner.phone", "555-010-0123"}, {"pet.sex", "F"}},
                                  {{"pet.name", "Ivy"}, {"owner.phone", "555-010-0123"}, {"pet.sex", "?"}}};
  const Json warnings = Json::array(
      {{{"sourceRow", 2},
        {"severity", "warning"},
        {"code", "row_warning"},
        {"message", "\u201cHermaphrodite\u201d is not a sex Tolvane knows; the pet is saved with sex Unknown."}},
       {{"sourceRow", 4},
        {"severity", "warning"},
        {"code", "row_warning"},
        {"message", "\u201c?\u201d is not a sex Tolvane knows; the pet is saved with sex Unknown."}}});
  // A refused row tells only why it stops, not what it would have stored.
  std::vector<Json> with_refused = rows;
  with_refused.push_back({{"pet.name", "Ghost"}, {"owner.phone", "555-999-0000"}, {"pet.sex", "Hermaphrodite"}});
  const Json checked = dry_run("pets", with_refused);
  EXPECT_EQ(checked["warnings"].dump(), warnings.dump());
  EXPECT_EQ(refused_rows(checked), (std::vector<std::string>{"5: " + std::string(kNoOwner)}));

  const Json imported = import_rows("pets", rows);
  EXPECT_EQ(imported["warnings"].dump(), warnings.dump());
  EXPECT_EQ(imported["errors"], Json::array());
  EXPECT_EQ(text("SELECT group_concat(name||':'||sex||':'||reproductive_status,',') FROM pets"),
            "Rex:unknown:unknown,Fig:female:unknown,Ivy:unknown:unknown");
  // The run keeps its warnings with it.
  EXPECT_EQ(text("SELECT json_group_array(json_array(r.warning_count,i.source_row_number,i.severity,i.code,i.message)) "
                 "FROM import_row_issues i JOIN import_runs r ON r.id=i.import_run_id ORDER BY i.id"),
            Json::array({Json::array({2, 2, "warning", "row_warning", warnings[0]["message"]}),
                         Json::array({2, 4, "warning", "row_warning", warnings[1]["message"]})})
                .dump());
}

TEST_F(ImportDryRunTest, LaterRowsSeeTheGoodRowsBeforeThemAndNotTheRefusedOnes) {
  const Json answer =
      dry_run("services", {{{"service.name", "Bath"}, {"service.category", "Spa"}},
                           {{"service.name", "bath"}},
                           {{"service.name", "Trim"}, {"service.category", "Cuts"}, {"service.price", "-5"}},
                           {{"service.name", "Trim"}, {"service.category", "Cuts"}}});
  EXPECT_EQ(refused_rows(answer), (std::vector<std::string>{
                                      "3: A service named \u201c"
                                      "bath\u201d already exists.",
                                      "4: Service price cannot be negative.",
                                  }));
  EXPECT_EQ(answer["imported"], 2);
  // A client row refused after its insert (its customer ID is Zed's, and
  // such rows are added) leaves no client behind.
  import_rows("clients", {{{"client.first_name", "Zed"}, {"client.external_id", "C-7"}}});
  const Json clients = dry_run_of(adding_held_records(request(
      "clients", {{{"client.first_name", "Bo"}, {"client.external_id", "C-7"}}, {{"client.first_name", "Cy"}}})));
  EXPECT_EQ(refused_rows(clients), (std::vector<std::string>{"2: Customer ID \u201cC-7\u201d already belongs to Zed; "
                                                             "each client needs an ID of their own."}));
  EXPECT_EQ(text("SELECT group_concat(first_name) FROM clients"), "Ada,Zed");
  EXPECT_EQ(count("SELECT count(*) FROM service_categories"), 0);
}

TEST_F(ImportDryRunTest, TheRequestIsCheckedAsForTheRealRun) {
  Json input = request("Clients", {});
  input["dryRun"] = true;
  EXPECT_EQ(refusal(input), "Choose a valid import type.");
  input = request("clients", {});
  input["dryRun"] = true;
  input["sourceSha256"] = "x";
  EXPECT_EQ(refusal(input), "The source file fingerprint is invalid.");
  input = request("clients", {{{"client.first_name", "Bo"}}});
  input["dryRun"] = "yes";
  EXPECT_FALSE(run(input));
}

TEST_F(ImportDryRunTest, AnswersNameTheLastImportOfTheSameFileAndCountTheirNoun) {
  set_now_unix_ms_for_testing(1'740'816'000'000);  // 2025-03-01T08:00:00Z
  const Json first = import_rows("pets", {pets_file().front()});
  set_now_unix_ms_for_testing(std::nullopt);
  EXPECT_EQ(first["message"], "Imported 1 record safely.");
  EXPECT_EQ(first["previousImport"], nullptr);
  const Json previous = {
      {"completedAt", "2025-03-01T08:00:00Z"}, {"importedRowCount", 1}, {"sourceFilename", "old-system.csv"}};

  // The same fingerprint in capitals and the same type: named, by the dry run and the real run.
  Json again = request("pets", {{{"pet.name", "Rex"}, {"owner.phone", "555-010-0123"}}});
  again["sourceSha256"] = "9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08";
  again["dryRun"] = true;
  const auto checked = run(again);
  ASSERT_TRUE(checked) << repository_error_display(checked.error());
  EXPECT_EQ((*checked)["previousImport"], previous);
  // The shop holds Rex now, so the same row is skipped.
  EXPECT_EQ((*checked)["message"], "0 records would be imported. Would skip 1 pet the shop already holds.");
  again.erase("dryRun");
  const auto imported = run(again);
  ASSERT_TRUE(imported) << repository_error_display(imported.error());
  EXPECT_EQ((*imported)["previousImport"], previous);
  // Another import type of the same file is another import.
  EXPECT_EQ(dry_run("services", {{{"service.name", "Bath"}}})["previousImport"], nullptr);
}

TEST_F(ImportDryRunTest, GetLastImportAnswersTheNewestRun) {
  connect().exec("DELETE FROM import_column_mappings; DELETE FROM import_runs");
  EXPECT_EQ(succeed("getLastImport"), nullptr);
  set_now_unix_ms_for_testing(1'740'816'000'000);
  import_rows("pets", {pets_file().front()});
  set_now_unix_ms_for_testing(std::nullopt);
  dry_run("clients", {{{"client.first_name", "Bo"}}});  // a dry run is no import
  EXPECT_EQ(succeed("getLastImport"), Json({{"importType", "pets"},
                                            {"sourceFilename", "old-system.csv"},
                                            {"importedRowCount", 1},
                                            {"completedAt", "2025-03-01T08:00:00Z"},
                                            {"status", "completed"},
                                            {"backupCreatedAt", nullptr}}));
}

TEST_F(ImportDryRunTest, ASecondImportWhileOneRunsIsToldSoAtOnce) {
  // Another window's import holds the shop's write lock: here a transaction the test keeps open.
  auto other_writer = connect();
  other_writer.exec("BEGIN IMMEDIATE");
  std::optional<RepositoryResult<Json>> first;
  std::atomic<bool> first_answered = false;
  std::thread first_import([&] {
    first = run(request("clients", {{{"client.first_name", "Bo"}}}));
    first_answered = true;
  });
  while (!ImportClaim::held(context_.database_file) && !first_answered) std::this_thread::yield();

  for (const bool dry : {false, true}) {
    Json second = request("clients", {{{"client.first_name", "Cy"}}});
    if (dry) second["dryRun"] = true;
    EXPECT_EQ(refusal(second), kImportRunningSentence);
  }
  other_writer.exec("COMMIT");
  first_import.join();
  ASSERT_TRUE(first && *first) << (first ? repository_error_display(first->error()) : "no answer");
  EXPECT_EQ(text("SELECT group_concat(first_name) FROM clients"), "Ada,Bo");
  EXPECT_FALSE(ImportClaim::held(context_.database_file));
}

}  // namespace
}  // namespace tolvane::repository::testing
