#pragma once
// tolvane_repository {operation, args}: the one command through which shop
// data reaches the page, and the one place where access to it is decided.
// In this order: the two messaging-configuration operations need an active
// Service Admin session; when the shop has switched sign-in on (setting
// `security.login_enabled`, read afresh for every request) every operation
// but the reads needs a signed-in staff member; the permission-gated
// operations also need that member to hold their permission. A refusal
// answers its sentence and dispatches nothing. A session counts only while
// its member is stored and active (a restore or a change made below this
// command may have taken them away); one that does not is ended and the
// change refused as if nobody were signed in. Otherwise the dispatcher runs
// the operation; a failure is logged (target `tolvane_lib::commands`) with its
// technical text and the page gets only its sentence. A member deactivated by
// setStaffActive is signed out if they hold the session, and a demo reset or
// reload (resetDemoData, seedDemoShop), which replaces every member, ends
// whatever session is held.
//
// Asynchronous: prepared on the calling thread, run on the worker pool.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "commands/router.h"
#include "repository/core/dispatcher.h"
#include "runtime/state.h"
#include "util/json.h"

namespace tolvane::commands {

// Reads `operation` (text) and `args` (array), then the application, session
// and service state.
CommandJob prepare_tolvane_repository(const CommandArguments& arguments);

// The command's body. Blocks on the database; keep it off the event loop.
CommandReply run_repository_command(const std::string& operation, const Json& args,
                                    const runtime::ApplicationState& application, runtime::SessionState& session,
                                    runtime::ServiceState& service);

// The reply carrying a repository operation's answer; an answer the operation
// wrote as text travels as it was written.
CommandReply reply_for_answer(repository::OperationAnswer answer);

// The sign-in and permission rule for a change, shared by the commands that
// change the shop's data: while the setting `security.login_enabled` holds
// (read afresh), a signed-in staff member who is still stored and active is
// needed ("Please sign in before making changes."; a session whose member is
// gone or deactivated is ended), and when `permission` is given that member
// must hold it ("Your role does not have the {} permission."; a failed lookup
// counts as no). None when the change may go on.
std::optional<std::string> staff_rule_refusal(const std::filesystem::path& database_file,
                                              runtime::SessionState& session,
                                              std::optional<std::string_view> permission);

}  // namespace tolvane::commands
