/*
 * Carries one shop-data request from the page to the repository and back. A prepared job calls
 * run_repository_command, which asks refusal whether the request may go on and, if so, hands it to
 * dispatch, which turns a result, an error or an exception into a reply. The staff session is
 * shared state: the sign-in rule can end it before an operation runs, and certain successful
 * changes end it afterwards. The access lists match operation names exactly, so a renamed
 * operation silently changes its class unless its entry is renamed too.
 */
#include "commands/repository_command.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "commands/staff_session_commands.h"
#include "database/sign_in_setting.h"
#include "repository/core/arguments.h"
#include "repository/core/dispatcher.h"
#include "repository/core/permissions.h"
#include "repository/imports/unstarted_import.h"
#include "runtime/logging.h"
#include "service/service_admin_error.h"
#include "service/service_admin_session.h"
#include "util/clock.h"

namespace tolvane::commands {
namespace {

// Need an active Service Admin session, whoever is signed in.
constexpr std::array<std::string_view, 2> kServiceAdminOperations = {"getMessagingStatus", "saveTwilioConfiguration"};

// Free of the sign-in rule.
constexpr std::array<std::string_view, 31> kReadOnlyOperations = {
    "getShopSettings",
    "getClient",
    "searchClients",
    "getPet",
    "searchPets",
    "getService",
    "listServices",
    "listStaff",
    "getAppointment",
    "listAppointments",
    "findAppointmentConflicts",
    "getGroomingDraft",
    "getLastGroomingRecord",
    "listGroomingRecords",
    "getTransaction",
    "getTransactionForAppointment",
    "listTransactions",
    "getSnapshot",
    "searchGlobal",
    "getReports",
    "getLastImport",
    "listAuditLog",
    "listMessageTemplates",
    "listMessages",
    "listClientPhones",
    "getMessagingReadiness",
    "listPricingRules",
    "quoteServicePrice",
    "listScheduleBlocks",
    "listWaitlistEntries",
    "listStaffAvailability",
};

// One row of the table that permission_for searches. The search stops at the first match, so an
// operation needs a single row; a second one with another permission would have no effect.
struct OperationPermission {
  std::string_view operation;
  std::string_view permission;
};

// Need, when sign-in is on, a signed-in member who holds the permission.
constexpr std::array<OperationPermission, 21> kOperationPermissions = {{
    {"createStaff", "staff.manage"},
    {"updateStaff", "staff.manage"},
    {"setStaffActive", "staff.manage"},
    {"setStaffPin", "staff.manage"},
    {"setStaffPassword", "staff.manage"},
    {"saveStaffAvailability", "staff.manage"},
    {"deleteStaffAvailability", "staff.manage"},
    {"updateShopSettings", "settings.manage"},
    {"createService", "services.manage"},
    {"updateService", "services.manage"},
    {"deactivateService", "services.manage"},
    {"savePricingRule", "services.manage"},
    {"deletePricingRule", "services.manage"},
    {"executeImport", "data.manage"},
    {"dismissUnstartedImport", "data.manage"},
    {"exportRecords", "data.manage"},
    {"seedDemoShop", "data.manage"},
    {"resetDemoData", "data.manage"},
    {"recordMessage", "messages.write"},
    {"sendSms", "messages.write"},
    {"saveTwilioConfiguration", "settings.manage"},
}};

bool is_service_admin_operation(std::string_view operation) {
  return std::find(kServiceAdminOperations.begin(), kServiceAdminOperations.end(), operation) !=
         kServiceAdminOperations.end();
}

// An operation absent from the list counts as a change. A new read that is not added here needs a
// signed-in member once sign-in is on.
bool is_read_only_operation(std::string_view operation) {
  return std::find(kReadOnlyOperations.begin(), kReadOnlyOperations.end(), operation) != kReadOnlyOperations.end();
}

// Nothing means that no particular permission is asked for, not that the operation is refused. The
// returned view points into the constant table, so it stays valid after the call.
std::optional<std::string_view> permission_for(std::string_view operation) {
  const auto* found =
      std::find_if(kOperationPermissions.begin(), kOperationPermissions.end(),
                   [operation](const OperationPermission& entry) { return entry.operation == operation; });
  if (found == kOperationPermissions.end()) return std::nullopt;
  return found->permission;
}

// Why the request may not go on, or nothing when it may.
std::optional<std::string> refusal(const std::string& operation, const std::filesystem::path& database_file,
                                   runtime::SessionState& session, runtime::ServiceState& service) {
  const bool service_admin_operation = is_service_admin_operation(operation);
  // Tested before the staff rule, so a signed-in staff member gets no further here without the
  // technician's session, whatever permissions they hold.
  if (service_admin_operation && !service::service_admin_session_active(service.admin_session, now_unix_ms()))
    return service::ServiceAdminError(service::ServiceAdminError::AuthorizationRequired{}).user_sentence();
  // A technician's Service Admin work is not staff work.
  if (service_admin_operation && service::service_admin_session_active(service.admin_session, now_unix_ms()))
    return std::nullopt;
  // Reads leave before the staff rule, so they neither look up the sign-in setting nor end a stale
  // session.
  if (is_read_only_operation(operation)) return std::nullopt;
  // For example, createStaff passes on staff.manage, while an operation in neither list passes no
  // permission and needs only a signed-in member when sign-in is on.
  return staff_rule_refusal(database_file, session, permission_for(operation));
}

// Catches what the operation throws as well as the errors it returns, so the caller still gets a
// reply and the log line names the operation, which the router's own guard could not do: it knows
// only the command.
CommandReply dispatch(const repository::RepositoryContext& context, const std::string& operation, const Json& args) {
  const auto log = runtime::log_for("tolvane_lib::commands");
  try {
    auto result = repository::answer_repository_operation(context, operation, args);
    if (result) return reply_for_answer(std::move(*result));
    // The technical text goes to the log and the user's sentence to the page; keep the two apart.
    log->error("repository operation {} failed: {}", operation, repository::repository_error_display(result.error()));
    return CommandReply::failure(repository::repository_error_user_message(result.error()));
  } catch (const std::exception& error) {
    log->error("repository operation {} could not be joined: {}", operation, error.what());
  } catch (...) {
    log->error("repository operation {} could not be joined: unknown failure", operation);
  }
  // Both catch blocks end here, so an exception's text stays in the log.
  return CommandReply::failure("Tolvane could not complete that operation. Please try again.");
}

// An import that would write the shop's records (not a dry run). Refused
// here, it never runs and the person is told so at once: the note of its
// pre-import backup must not later say that Tolvane closed before it.
bool is_real_import_run(const std::string& operation, const Json& args) {
  // A missing or malformed input, or a dryRun that is not the boolean true, counts as a real run.
  // So [{"dryRun": true}] gives false, while [{}], [{"dryRun": "true"}] and an empty array give
  // true.
  if (operation != "executeImport") return false;
  const Json* input = repository::argument_at(args, 0);
  if (input == nullptr || !input->is_object()) return true;
  const auto dry_run = input->find("dryRun");
  return dry_run == input->end() || *dry_run != true;
}

// A change that takes the signed-in member away ends the session at once: a
// demo reset or reload replaces every member (and switches sign-in off), and
// deactivating the member ends their place on the staff, whoever did it.
void end_session_the_change_ended(const std::string& operation, const Json& args, runtime::SessionState& session) {
  // Neither operation names a member, so the session is cleared whoever holds it.
  if (operation == "resetDemoData" || operation == "seedDemoShop") return end_staff_session(session);
  if (operation != "setStaffActive") return;
  const Json* staff_id = repository::argument_at(args, 0);
  const Json* active = repository::argument_at(args, 1);
  // Needs a text id followed by exactly false: ["s1", false] ends the session of s1, while ["s1",
  // true] or a missing second argument leaves it alone.
  if (staff_id != nullptr && staff_id->is_string() && active != nullptr && *active == false)
    session.end_session_of(staff_id->get<std::string>());
}

}  // namespace

// Takes the answer by value so that its text or JSON can be moved into the reply. Text is passed
// on without being parsed.
CommandReply reply_for_answer(repository::OperationAnswer answer) {
  if (auto* text = std::get_if<repository::JsonText>(&answer)) return CommandReply::success_text(std::move(text->text));
  return CommandReply::success(std::get<Json>(std::move(answer)));
}

std::optional<std::string> staff_rule_refusal(const std::filesystem::path& database_file,
                                              runtime::SessionState& session,
                                              std::optional<std::string_view> permission) {
  constexpr std::string_view kSignInFirst = "Please sign in before making changes.";
  // With sign-in off nothing further is checked, not even a given permission.
  if (!database::sign_in_required(database_file)) return std::nullopt;
  const auto signed_in = session.current();
  if (!signed_in) return std::string(kSignInFirst);
  // The session counts only while its member is stored and active. A look
  // that fails proves nothing: the session stands, and the permission check
  // (or the change itself) meets the same fault.
  if (const auto active = repository::staff_member_active(database_file, signed_in->staffId); active && !*active) {
    // Ends the session by member id. end_staff_session would clear whatever session is held, even
    // one another member has opened since it was read above.
    session.end_session_of(signed_in->staffId);
    return std::string(kSignInFirst);
  }
  if (!permission) return std::nullopt;
  // Asks the database by member id instead of trusting the role kept in the session, which may be
  // older than the stored one.
  const auto allowed = repository::staff_has_permission(database_file, signed_in->staffId, *permission);
  // The first test is for a lookup that worked, the second for its answer; a failed lookup falls
  // through to the refusal.
  if (allowed && *allowed) return std::nullopt;
  return fmt::format("Your role does not have the {} permission.", *permission);
}

CommandReply run_repository_command(const std::string& operation, const Json& args,
                                    const runtime::ApplicationState& application, runtime::SessionState& session,
                                    runtime::ServiceState& service) {
  const repository::RepositoryContext context{application.database.path, application.paths.attachments_directory,
                                              application.paths.export_directory};
  // Must come before dispatch, since a refused operation may not touch the shop's records.
  if (auto refused = refusal(operation, context.database_file, session, service)) {
    if (is_real_import_run(operation, args)) (void)repository::forget_unstarted_import(context.database_file);
    return CommandReply::failure(std::move(*refused));
  }
  CommandReply reply = dispatch(context, operation, args);
  // Only a change that succeeded can have removed the member; after a failed one the session
  // stays.
  if (reply.ok) end_session_the_change_ended(operation, args, session);
  return reply;
}

// Both arguments are read before the job exists, so a refusal thrown here reaches the router and
// nothing is queued. The job runs later on a worker and therefore owns all it needs; it must not
// refer to the arguments object, which is gone once preparation ends.
CommandJob prepare_tolvane_repository(const CommandArguments& arguments) {
  std::string operation = arguments.required_text("operation");
  Json args = arguments.required_array("args");
  auto application = arguments.application();
  auto session = arguments.session();
  auto service = arguments.service();
  return [operation = std::move(operation), args = std::move(args), application = std::move(application),
          session = std::move(session), service = std::move(service)] {
    return run_repository_command(operation, args, *application, *session, *service);
  };
}

}  // namespace tolvane::commands
