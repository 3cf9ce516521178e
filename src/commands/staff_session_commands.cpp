#include "commands/staff_session_commands.h"

#include <mutex>
#include <string>
#include <utility>

#include "repository/core/permissions.h"
#include "repository/core/time.h"
#include "repository/staff/staff_sign_in.h"
#include "runtime/logging.h"
#include "util/clock.h"

namespace tolvane::commands {
namespace {

// The sentences of a refused sign-in are the answer; anything else is also a
// fault worth a log line (never with the secret, which no error carries).
CommandReply sign_in_failure(const repository::RepositoryError& error) {
  using Kind = repository::RepositoryErrorKind;
  if (error.kind() != Kind::Validation && error.kind() != Kind::Conflict && error.kind() != Kind::NotFound) {
    runtime::log_for("tolvane_lib::commands")
        ->error("staff sign-in failed: {}", repository::repository_error_display(error));
  }
  return CommandReply::failure(repository::repository_error_user_message(error));
}

// The session as the page gets it, with the permissions its member holds now,
// so that it offers only what the member may do; left out when they cannot be
// read, and the commands decide as always.
Json session_answer(const runtime::ApplicationState& application, const runtime::StaffSession& session) {
  Json answer = staff_session_json(session);
  if (auto held = repository::staff_permissions(application.database.path, session.staffId))
    answer["permissions"] = std::move(*held);
  return answer;
}

CommandReply record_session(const runtime::ApplicationState& application, runtime::SessionState& session,
                            const repository::Staff& staff) {
  runtime::StaffSession signed_in = build_staff_session(staff);
  Json answer = session_answer(application, signed_in);
  std::lock_guard lock(session.mutex);
  session.session = std::move(signed_in);
  return CommandReply::success(std::move(answer));
}

// No member is locked by the pause, so the answer says what is true and
// where to turn: signing in by name goes on as before.
constexpr std::string_view kQuickLoginPaused =
    "Quick sign-in is paused for a few minutes after repeated wrong PINs. Choose Staff login and your name to sign in.";

// A pause set while the clock ran ahead is over once the clock is right.
bool quick_login_refused(const runtime::SessionState& session, std::int64_t now) {
  std::lock_guard lock(session.mutex);
  const std::int64_t until = session.quick_login.refused_until_ms;
  return until > now && !stamped_beyond_its_length(until, now, repository::kStaffLockMs);
}

// Like a member's lock after failed staff logins: a fifth miss in a row
// refuses quick login for five minutes, and so does every miss after it.
void count_quick_login_miss(runtime::SessionState& session, std::int64_t now) {
  std::lock_guard lock(session.mutex);
  auto& throttle = session.quick_login;
  if (++throttle.misses_in_a_row >= repository::kStaffLockFailures)
    throttle.refused_until_ms = now + repository::kStaffLockMs;
}

void clear_quick_login_misses(runtime::SessionState& session) {
  std::lock_guard lock(session.mutex);
  session.quick_login = {};
}

// The session, with the stored name and role of `member` when they hold it.
std::optional<runtime::StaffSession> follow_member(runtime::SessionState& session, const repository::Staff& member) {
  std::lock_guard lock(session.mutex);
  if (session.session && session.session->staffId == member.id) {
    session.session->displayName = member.display_name;
    session.session->role = member.role;
  }
  return session.session;
}

}  // namespace

runtime::StaffSession build_staff_session(const repository::Staff& staff) {
  auto signed_in_at = repository::format_rfc3339_ms(now_unix_ms());
  return {staff.id, staff.display_name, staff.role, signed_in_at ? std::move(*signed_in_at) : std::string()};
}

Json staff_session_json(const runtime::StaffSession& session) {
  Json json = Json::object();
  json["staffId"] = session.staffId;
  json["displayName"] = session.displayName;
  json["role"] = session.role;
  json["signedInAt"] = session.signedInAt;
  return json;
}

CommandReply run_quick_login(std::string_view pin, const runtime::ApplicationState& application,
                             runtime::SessionState& session) {
  if (quick_login_refused(session, now_unix_ms())) return CommandReply::failure(std::string(kQuickLoginPaused));
  auto member = repository::quick_login(application.database.path, pin);
  if (!member) return sign_in_failure(member.error());
  if (!*member) {
    count_quick_login_miss(session, now_unix_ms());
    return CommandReply::failure(std::string(repository::kQuickLoginMismatch));
  }
  clear_quick_login_misses(session);
  return record_session(application, session, **member);
}

CommandReply run_staff_login(std::string_view staff_id, std::string_view secret,
                             const runtime::ApplicationState& application, runtime::SessionState& session) {
  auto member = repository::staff_login(application.database.path, staff_id, secret);
  if (!member) return sign_in_failure(member.error());
  return record_session(application, session, *member);
}

void end_staff_session(runtime::SessionState& session) {
  std::lock_guard lock(session.mutex);
  session.session.reset();
}

CommandReply run_logout(runtime::SessionState& session) {
  end_staff_session(session);
  return CommandReply::success(Json());
}

CommandReply run_session_status(const runtime::ApplicationState& application, runtime::SessionState& session) {
  const auto current = session.current();
  if (!current) return CommandReply::success(Json());
  const auto member = repository::find_staff(application.database.path, current->staffId);
  if (!member) return CommandReply::success(session_answer(application, *current));
  if (!*member || !(*member)->active) {
    session.end_session_of(current->staffId);
    return CommandReply::success(Json());
  }
  const auto followed = follow_member(session, **member);
  return CommandReply::success(followed ? session_answer(application, *followed) : Json());
}

CommandJob prepare_quick_login(const CommandArguments& arguments) {
  std::string pin = arguments.required_text("pin");
  return [pin = std::move(pin), application = arguments.application(), session = arguments.session()] {
    return run_quick_login(pin, *application, *session);
  };
}

CommandJob prepare_staff_login(const CommandArguments& arguments) {
  std::string staff_id = arguments.required_text("staffId");
  std::string secret = arguments.required_text("secret");
  return [staff_id = std::move(staff_id), secret = std::move(secret), application = arguments.application(),
          session = arguments.session()] { return run_staff_login(staff_id, secret, *application, *session); };
}

CommandJob prepare_logout(const CommandArguments& arguments) {
  return [session = arguments.session()] { return run_logout(*session); };
}

CommandJob prepare_session_status(const CommandArguments& arguments) {
  return [application = arguments.application(), session = arguments.session()] {
    return run_session_status(*application, *session);
  };
}

}  // namespace tolvane::commands
