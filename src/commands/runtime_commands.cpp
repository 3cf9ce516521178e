#include "commands/runtime_commands.h"

#include "database/connection.h"
#include "database/migrations.h"
#include "runtime/logging.h"
#include "util/text.h"

namespace tolvane::commands {

Json build_runtime_information(const runtime::RuntimePaths& paths) {
  return Json{{"version", kApplicationVersion},
              {"dataDirectory", path_text(paths.data_directory)},
              {"databasePath", path_text(paths.database_path)},
              {"attachmentsDirectory", path_text(paths.attachments_directory)},
              {"backupDirectory", path_text(paths.backup_directory)},
              {"exportDirectory", path_text(paths.export_directory)},
              {"importDirectory", path_text(paths.import_directory)},
              {"logsDirectory", path_text(paths.logs_directory)},
              {"schemaVersion", database::kNewestSchemaVersion}};
}

CommandJob prepare_health_check(const CommandArguments&) {
  return [] { return CommandReply::success("Tolvane is ready"); };
}

CommandJob prepare_runtime_information(const CommandArguments& arguments) {
  return [application = arguments.application()] {
    return CommandReply::success(build_runtime_information(application->paths));
  };
}

CommandJob prepare_verify_database(const CommandArguments& arguments) {
  return [application = arguments.application()] {
    auto verified = database::verify_database_integrity(application->database.path);
    if (verified) return CommandReply::success(nullptr);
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
