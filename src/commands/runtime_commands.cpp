/*
 * Prepares the jobs that report on the installation, remember the page's appearance and check the
 * database. Each job holds the application state it needs and reads it when it runs. Where a step
 * fails, the page gets a plain sentence and the technical detail goes to the log.
 */
#include "commands/runtime_commands.h"

#include "database/connection.h"
#include "database/migrations.h"
#include "runtime/logging.h"
#include "runtime/startup.h"
#include "runtime/stored_appearance.h"
#include "util/text.h"

namespace tolvane::commands {

// The schema version is the newest this build knows, not one read from the shop's file. At most
// one of the two restore flags is true, since each compares the same value with a different
// outcome; any other outcome leaves both false.
Json build_runtime_information(const runtime::RuntimePaths& paths, backup::InterruptedRestore restore) {
  return Json{{"version", kApplicationVersion},
              {"dataDirectory", path_text(paths.data_directory)},
              {"databasePath", path_text(paths.database_path)},
              {"attachmentsDirectory", path_text(paths.attachments_directory)},
              {"backupDirectory", path_text(paths.backup_directory)},
              {"exportDirectory", path_text(paths.export_directory)},
              {"importDirectory", path_text(paths.import_directory)},
              {"logsDirectory", path_text(paths.logs_directory)},
              {"schemaVersion", database::kNewestSchemaVersion},
              {"restoreRolledBack", restore == backup::InterruptedRestore::rolled_back},
              {"restoreStoppedBeforeSwap", restore == backup::InterruptedRestore::stopped_before_swap}};
}

CommandJob prepare_health_check(const CommandArguments&) {
  return [] { return CommandReply::success("Tolvane is ready"); };
}

CommandJob prepare_runtime_information(const CommandArguments& arguments) {
  return [application = arguments.application()] {
    return CommandReply::success(
        build_runtime_information(application->paths, runtime::restore_cut_short_at_start()));
  };
}

CommandJob prepare_remember_appearance(const CommandArguments& arguments) {
  const std::string word = arguments.required_text("appearance");
  return [application = arguments.application(), word] {
    // The match is case-sensitive, so "Dark" is refused. Once past this check, a word other than
    // dark can only be light, which the choice below relies on.
    if (word != "light" && word != "dark") return CommandReply::failure("Choose a light or dark appearance.");
    const auto shown = word == "dark" ? runtime::AppearanceMode::dark : runtime::AppearanceMode::light;
    // An error code tests true when it holds an error, so this branch is the failure path.
    if (const std::error_code error = runtime::remember_shown_appearance(application->paths.data_directory, shown)) {
      runtime::log_for("tolvane_lib::runtime")->warn("could not remember the {} appearance: {}", word, error.message());
      return CommandReply::failure("Tolvane could not remember the appearance.");
    }
    return CommandReply::success(nullptr);
  };
}

CommandJob prepare_verify_database(const CommandArguments& arguments) {
  return [application = arguments.application()] {
    auto verified = database::verify_database_integrity(application->database.path);
    if (verified) return CommandReply::success(nullptr);
    // Tested before the general failure, because a check that could not run says nothing about the
    // database; without this branch the page would be told that a problem was found.
    if (verified.error().is<database::DatabaseError::RestoreInProgress>()) {
      return CommandReply::failure(std::string(kVerifyDuringRestoreSentence));
    }
    runtime::log_for("tolvane_lib::runtime")
        ->error("database integrity verification failed: {}", verified.error().technical_text());
    return CommandReply::failure(
        "Tolvane found a problem while checking the database. No data was changed. Open the logs folder for "
        "technical details.");
  };
}

}  // namespace tolvane::commands
