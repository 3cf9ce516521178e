/*
 * Finds a command by name, prepares it and runs it in the mode its table row gives. Preparation
 * happens on the calling thread and can refuse the request; the job it yields then runs either at
 * once or on the pool, in both cases through run_guarded. The reply function is handed along that
 * path, so it may be called from a worker thread after dispatch has returned.
 */
#include "commands/router.h"

#include <algorithm>
#include <exception>

#include "commands/backup_commands.h"
#include "commands/global_search_command.h"
#include "commands/messaging_token_command.h"
#include "commands/remote_support_commands.h"
#include "commands/remote_support_install_command.h"
#include "commands/repository_batch_command.h"
#include "commands/repository_command.h"
#include "commands/runtime_commands.h"
#include "commands/service_admin_commands.h"
#include "commands/staff_session_commands.h"
#include "commands/support_diagnostics_commands.h"
#include "runtime/logging.h"

namespace tolvane::commands {
namespace {

// The mode decides which thread does the work: a sync row holds up the caller until its job is
// done, so long work belongs in an async row. Names must be unique, as the lookup takes the first
// match. They are literals, which lets a queued job keep a view of its name.
constexpr CommandSpec kCommands[] = {
    {"health_check", CommandMode::sync, prepare_health_check},
    {"runtime_information", CommandMode::sync, prepare_runtime_information},
    {"verify_database", CommandMode::sync, prepare_verify_database},
    {"remember_appearance", CommandMode::sync, prepare_remember_appearance},
    {"global_search", CommandMode::sync, prepare_global_search},
    {"tolvane_repository", CommandMode::async, prepare_tolvane_repository},
    {"tolvane_repository_batch", CommandMode::async, prepare_tolvane_repository_batch},
    {"create_backup", CommandMode::async, prepare_create_backup},
    {"list_backups", CommandMode::async, prepare_list_backups},
    {"restore_backup", CommandMode::async, prepare_restore_backup},
    {"backup_status", CommandMode::sync, prepare_backup_status},
    {"quick_login", CommandMode::sync, prepare_quick_login},
    {"staff_login", CommandMode::sync, prepare_staff_login},
    {"logout", CommandMode::sync, prepare_logout},
    {"session_status", CommandMode::sync, prepare_session_status},
    {"service_admin_status", CommandMode::sync, prepare_service_admin_status},
    {"service_admin_provision", CommandMode::sync, prepare_service_admin_provision},
    {"service_admin_login", CommandMode::sync, prepare_service_admin_login},
    {"service_admin_logout", CommandMode::sync, prepare_service_admin_logout},
    {"service_admin_rotate_password", CommandMode::sync, prepare_service_admin_rotate_password},
    {"service_diagnostics", CommandMode::sync, prepare_service_diagnostics},
    {"support_overview", CommandMode::sync, prepare_support_overview},
    {"remote_support_status", CommandMode::sync, prepare_remote_support_status},
    {"remote_support_save_server", CommandMode::sync, prepare_remote_support_save_server},
    {"remote_support_install", CommandMode::async, prepare_remote_support_install},
    {"remote_support_repair", CommandMode::sync, prepare_remote_support_repair},
    {"remote_support_enable_unattended", CommandMode::sync, prepare_remote_support_enable_unattended},
    {"remote_support_disable_unattended", CommandMode::sync, prepare_remote_support_disable_unattended},
    {"remote_support_reveal_unattended", CommandMode::sync, prepare_remote_support_reveal_unattended},
    {"remote_support_begin_session", CommandMode::sync, prepare_remote_support_begin_session},
    {"remote_support_end_session", CommandMode::sync, prepare_remote_support_end_session},
    {"messaging_set_auth_token", CommandMode::sync, prepare_messaging_set_auth_token},
};

}  // namespace

// The span refers to a constant array that lasts as long as the program, so callers may keep it.
std::span<const CommandSpec> command_table() { return kCommands; }

// A command that throws has failed in a way its own sentences do not cover;
// the page still gets one sentence and the log gets the detail.
CommandReply run_guarded(std::string_view name, const CommandJob& job) {
  try {
    // The job's own failure replies pass through unchanged; only an exception leads to the general
    // sentence below.
    return job();
  } catch (const std::exception& error) {
    runtime::log_for("tolvane_lib::commands")->error("command {} failed: {}", name, error.what());
  } catch (...) {
    runtime::log_for("tolvane_lib::commands")->error("command {} failed with an unknown error", name);
  }
  return CommandReply::failure(kCommandFailedSentence);
}

// True means that the reply was given or its job was handed to the pool, not that the command
// succeeded.
bool CommandRouter::dispatch(std::string_view name, const Json& args, ReplyFn reply) const {
  const auto* spec = std::find_if(std::begin(kCommands), std::end(kCommands),
                                  [name](const CommandSpec& command) { return command.name == name; });
  // The reply function has not been called at this point, so answering is left to the caller.
  if (spec == std::end(kCommands)) return false;

  CommandJob job;
  try {
    // The arguments object is a temporary that lives only for this call, so a prepare function
    // must copy or move what its job needs.
    job = spec->prepare(CommandArguments(spec->name, args, state_));
  } catch (const CommandRefused& refusal) {
    // A refusal is answered on the calling thread, for async commands too, and counts as handled.
    reply(CommandReply::failure(refusal.what()));
    return true;
  }

  if (spec->mode == CommandMode::sync) {
    reply(run_guarded(spec->name, job));
  } else {
    // Captures the table's name and not the parameter, whose text may be gone by the time a worker
    // runs the job. For example, create_backup can return true here before its reply is made,
    // whereas health_check has replied by then.
    pool_.post([name = spec->name, job = std::move(job), reply = std::move(reply)] {
      reply(run_guarded(name, job));
    });
  }
  return true;
}

}  // namespace tolvane::commands
