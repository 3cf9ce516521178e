// An import whose window closed after its pre-import backup: the backup was
// made, the import request never came. The next start logs it and the page is
// told through getLastImport, until an import runs or the person dismisses it.

#include "repository/imports/unstarted_import.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "commands/started_application.h"
#include "database/connection.h"
#include "util/rfc3339.h"

namespace tolvane::commands {
namespace {

// Drives the started application through the requests the import wizard makes: a pre-import
// backup, then executeImport with that backup's history id. last_import shows after each step
// whether the backup still counts as an import that was not run.
class UnstartedImportTest : public testing::StartedApplication {
 protected:
  // The wizard's pre-import backup of `file`; its answer.
  Json pre_import_backup(std::string_view file = " customers.csv ") {
    // The default name is padded with blanks while not_run expects customers.csv, so these
    // comparisons also show that the name is trimmed.
    const auto reply = invoke("create_backup", {{"kind", "pre_import"}, {"sourceFilename", file}});
    // EXPECT rather than ASSERT in these helpers, because a failing ASSERT returns without a value
    // and needs a void function.
    EXPECT_TRUE(reply.ok) << reply.value;
    return reply.value;
  }

  // Gives the not-run answer, a recorded run or null when there is neither.
  Json last_import() {
    const auto reply = repository("getLastImport");
    EXPECT_TRUE(reply.ok) << reply.value;
    return reply.value;
  }

  // executeImport of one clients row named `first_name` (blank: a row the import refuses).
  CommandReply import_client(std::string_view first_name, const Json& backup, bool dry_run = false) {
    // One mapped column and one row, tied to the backup by its history id. The checksum is only a
    // filler of the 64 hex digits a SHA-256 has.
    Json input = {{"entityType", "clients"},
                  {"sourceFilename", "customers.csv"},
                  {"sourceSha256", std::string(64, 'a')},
                  {"columns", Json::array({{{"sourceColumn", "Name"}, {"targetField", "client.first_name"}}})},
                  {"rows", Json::array({{{"sourceRow", 2}, {"values", {{"client.first_name", first_name}}}}})},
                  {"backupHistoryId", backup["history_id"]}};
    // Set only for a dry run, so a real run is also a request that leaves the key out.
    if (dry_run) input["dryRun"] = true;
    return repository("executeImport", Json::array({input}));
  }

  // The not-run answer for the backup `backup`.
  static Json not_run(const Json& backup) {
    // The time comes from the backup's own manifest, in milliseconds, so the expected answer does
    // not depend on the clock at the time of the check.
    return {{"importType", nullptr},
            {"sourceFilename", "customers.csv"},
            {"importedRowCount", 0},
            {"completedAt", nullptr},
            {"status", "not_run"},
            {"backupCreatedAt", *format_rfc3339_ms(backup["manifest"]["created_at_unix_ms"].get<std::int64_t>())}};
  }
};

TEST_F(UnstartedImportTest, IsLoggedAtTheNextStartAndToldUntilARealRunEvenARefusedOne) {
  const Json backup = pre_import_backup();
  // Already answered before any restart: the backup alone is enough to leave the note.
  EXPECT_EQ(last_import(), not_run(backup));
  struct stat note {};
  ASSERT_EQ(::stat((database_file().parent_path() / std::string(repository::kUnstartedImportNoteName)).c_str(), &note),
            0);
  // The mask drops the file type bits. 0600 lets the owner alone read and write the note.
  EXPECT_EQ(note.st_mode & 0777, 0600u);

  // The window closed; the next start says so in the log.
  runtime::start_log(dir_ / "logs", "Tolvane", false);
  // A second state set up over the same data folder plays the next start; the test does not close
  // the first one.
  runtime::ManagedState restarted;
  const auto started = runtime::setup_runtime_on_app_start(restarted, {dir_ / "data", dir_ / "logs"}, pool_);
  runtime::stop_log();
  ASSERT_TRUE(started) << started.error();
  // Searched for after stop_log, once logging has ended. The name, history id and time must all be
  // those of this backup, and the closing newline pins the end of the entry.
  EXPECT_NE(log_text().find(fmt::format("[tolvane_lib::runtime][WARN] the import of customers.csv was not run: "
                                        "Tolvane closed after its pre-import backup (backup {}) at {}; the shop is as "
                                        "that backup left it\n",
                                        backup["history_id"].get<std::int64_t>(),
                                        not_run(backup)["backupCreatedAt"].get<std::string>())),
            std::string::npos)
      << log_text();

  // A dry run is no import.
  ASSERT_TRUE(import_client("Ada", backup, true).ok);
  EXPECT_EQ(last_import(), not_run(backup));

  // A refused run is: it told the person itself, and it leaves no run row behind.
  const auto refused = import_client("", backup);
  ASSERT_FALSE(refused.ok);
  // Null rather than an older run, since no import had been recorded before this one.
  EXPECT_EQ(last_import(), nullptr);
}

TEST_F(UnstartedImportTest, EndsWhenARealRunIsRefusedForThePersonsRoleButNotWhenADryRunOrTheDismissalIs) {
  const std::string owner = add_member("Olga", "owner_admin");
  const std::string groomer = add_member("Gus", "groomer");
  set_pin(owner, "1111");
  set_pin(groomer, "2222");
  // Login is switched on only after both members have their PINs, by writing the setting straight
  // into the database.
  database::open_connection(database_file())
      ->exec(
          "INSERT INTO settings (key, setting_group, value_json) VALUES ('security.login_enabled', 'security', "
          "'true')");
  ASSERT_TRUE(invoke("staff_login", {{"staffId", owner}, {"secret", "1111"}}).ok);
  const Json backup = pre_import_backup();
  // Between Review and the run, a groomer took the desk.
  ASSERT_TRUE(invoke("staff_login", {{"staffId", groomer}, {"secret", "2222"}}).ok);

  // Three requests get the same refusal, but only the last one, a real run, may end the note.
  // Their order matters: after the real run nothing would be left to show that the other two had
  // kept it.
  EXPECT_EQ(repository("dismissUnstartedImport").value, "Your role does not have the data.manage permission.");
  EXPECT_EQ(import_client("Ada", backup, true).value, "Your role does not have the data.manage permission.");
  EXPECT_EQ(last_import(), not_run(backup)) << "neither a dismissal nor a dry run ends it when refused";
  EXPECT_EQ(import_client("Ada", backup).value, "Your role does not have the data.manage permission.");
  EXPECT_EQ(last_import(), nullptr) << "the refusal was told at once; Tolvane did not close after the backup";
}

TEST_F(UnstartedImportTest, EndsWithACommittedRunOrTheDismissalAndIsNotedOnlyForAPreImportBackupOfAFile) {
  const Json first = pre_import_backup();
  ASSERT_TRUE(import_client("Ada", first).ok);
  // The committed run takes the place of the note left by its backup.
  EXPECT_EQ(last_import()["status"], "completed");

  const Json second = pre_import_backup();
  // A newer unstarted import is told ahead of the completed run, which is hidden but not lost:
  // once the note is dismissed, the completed run is the answer again.
  EXPECT_EQ(last_import(), not_run(second));
  const auto dismissed = repository("dismissUnstartedImport");
  ASSERT_TRUE(dismissed.ok) << dismissed.value;
  EXPECT_EQ(dismissed.value, nullptr);
  EXPECT_EQ(last_import()["status"], "completed");
  EXPECT_TRUE(repository("dismissUnstartedImport").ok);  // nothing left to dismiss

  // A manual backup with a file name, a pre-import one without a name, and one whose name is
  // blank. All three backups succeed but leave no note, so the completed run stays the answer.
  for (const Json& args : {Json{{"kind", "manual"}, {"sourceFilename", "customers.csv"}}, Json{{"kind", "pre_import"}},
                           Json{{"kind", "pre_import"}, {"sourceFilename", "  "}}}) {
    ASSERT_TRUE(invoke("create_backup", args).ok) << args;
    EXPECT_EQ(last_import()["status"], "completed") << args;
  }
}

// The note is kept as text, so the writer and the parser must agree, and a damaged note must read
// as no note instead of failing.
TEST(UnstartedImportNote, ReadsBackWhatItWroteAndNothingElse) {
  // The quotes in the name would end the JSON string early if the writer did not escape them.
  const repository::UnstartedImport import{"clients \"2026\".csv", 12, 1'740'816'000'000};
  EXPECT_EQ(repository::parse_unstarted_import_note(repository::unstarted_import_note_text(import)), import);
  // A backup without a history id is valid too and must come back as nullopt, not as some number.
  const repository::UnstartedImport without_history{"pets.csv", std::nullopt, 1'740'816'000'000};
  EXPECT_EQ(repository::parse_unstarted_import_note(repository::unstarted_import_note_text(without_history)),
            without_history);
  // In turn: no text, an array instead of an object, a missing time, a blank name, an id given as
  // a string, a time that is not RFC 3339, and an object without its closing brace.
  for (const char* text : {
           "",
           "[]",
           R"({"sourceFilename":"a.csv","backupHistoryId":1})",
           R"({"sourceFilename":" ","backupHistoryId":1,"backupCreatedAt":"2025-03-01T08:00:00Z"})",
           R"({"sourceFilename":"a.csv","backupHistoryId":"1","backupCreatedAt":"2025-03-01T08:00:00Z"})",
           R"({"sourceFilename":"a.csv","backupHistoryId":1,"backupCreatedAt":"yesterday"})",
           R"({"sourceFilename":"a.csv","backupHistoryId":1,"backupCreatedAt":"2025-03-01T08:00:00Z")",
       })
    EXPECT_EQ(repository::parse_unstarted_import_note(text), std::nullopt) << text;
}

}  // namespace
}  // namespace tolvane::commands
