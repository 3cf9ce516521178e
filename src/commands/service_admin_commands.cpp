/*
 * Links the page's technician sign-in commands to the service layer, which does the password work.
 * Arguments are read while the job is being made, inside the lambda captures, so a missing one is
 * refused before any job runs. Login, logout, status and password change work on the same admin
 * session in the service state, while provisioning looks at the staff session instead.
 */
#include "commands/service_admin_commands.h"

#include <optional>
#include <string>
#include <utility>

#include "service/service_admin_credential.h"
#include "service/service_admin_setup.h"
#include "service/service_admin_status.h"
#include "util/clock.h"

namespace tolvane::commands {
namespace {

CommandReply refused(const service::ServiceAdminError& error) {
  return CommandReply::failure(service::service_admin_error_to_message(error));
}

// null on success, else the error's sentence.
CommandReply null_or_refusal(const service::ServiceAdminResult<void>& done) {
  if (!done) return refused(done.error());
  return CommandReply::success(nullptr);
}

// Shared by status and login, so both answer with the same record.
CommandReply admin_status_reply(const runtime::ApplicationState& application, runtime::ServiceState& service) {
  auto status = service::build_service_admin_status(application.database.path, service.admin_session);
  if (!status) return refused(status.error());
  return CommandReply::success(service::service_admin_status_json(*status));
}

}  // namespace

CommandJob prepare_service_admin_status(const CommandArguments& arguments) {
  return [application = arguments.application(), service = arguments.service()] {
    return admin_status_reply(*application, *service);
  };
}

CommandJob prepare_service_admin_provision(const CommandArguments& arguments) {
  return [password = arguments.required_text("password"), application = arguments.application(),
          session = arguments.session()] {
    // Read when the job runs, so it reflects who is signed in at that moment.
    const auto signed_in = session->current();
    std::optional<std::string_view> staff_id;
    // The view borrows text from signed_in, which must therefore stay in scope until the call
    // below returns.
    if (signed_in) staff_id = signed_in->staffId;
    return null_or_refusal(service::provision_service_admin(application->database.path, password, staff_id));
  };
}

CommandJob prepare_service_admin_login(const CommandArguments& arguments) {
  return [password = arguments.required_text("password"), application = arguments.application(),
          service = arguments.service()] {
    // Nothing is opened until the password is verified; a failed attempt returns here and leaves
    // the session state to the service layer.
    if (auto verified = service::verify_service_admin_password(application->database.path, password); !verified)
      return refused(verified.error());
    // Opened before the status is built, so that the record describes the new session.
    service::open_service_admin_session(service->admin_session, now_unix_ms());
    return admin_status_reply(*application, *service);
  };
}

CommandJob prepare_service_admin_logout(const CommandArguments& arguments) {
  return [service = arguments.service()] {
    service::end_service_admin_session(service->admin_session);
    return CommandReply::success(nullptr);
  };
}

CommandJob prepare_service_admin_rotate_password(const CommandArguments& arguments) {
  return [current = arguments.required_text("currentPassword"), replacement = arguments.required_text("newPassword"),
          application = arguments.application(), service = arguments.service()] {
    // No session check is made here; the session is handed to the service call along with both
    // passwords.
    return null_or_refusal(service::rotate_service_admin_password(current, replacement, application->database.path,
                                                                  service->admin_session));
  };
}

}  // namespace tolvane::commands
