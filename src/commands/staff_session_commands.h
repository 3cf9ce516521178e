#pragma once
// The staff sign-in commands: quick_login {pin}, staff_login {staffId,
// secret}, logout and session_status. A successful sign-in becomes the
// process's one StaffSession in SessionState, replacing any earlier one; it
// lives in memory only. Synchronous: they run on the event-loop thread.
//
//   invoke("quick_login", {"pin": "4821"})
//   -> {"staffId":"…","displayName":"Mia","role":"groomer","signedInAt":"2024-03-05T14:30:00.25Z",
//       "permissions":["clients.read","pets.read","schedule.read","grooming.own"]}
//
// Each session answer lists the permission codes its member's roles hold at
// that moment (left out when the shop cannot be read), so the page can offer
// only what the member may do; the commands check the permission themselves.
// Quick login is also throttled at the terminal: after five attempts in a row
// that matched nobody it is paused for five minutes, and once more after
// every further miss, until a quick login succeeds. The pause locks no member:
// its answer sends staff to sign in by name. No secret is ever logged.

#include <string_view>

#include "commands/router.h"
#include "repository/staff/staff_list.h"
#include "runtime/state.h"
#include "util/json.h"

namespace tolvane::commands {

CommandJob prepare_quick_login(const CommandArguments& arguments);
CommandJob prepare_staff_login(const CommandArguments& arguments);
CommandJob prepare_logout(const CommandArguments& arguments);
CommandJob prepare_session_status(const CommandArguments& arguments);

// The commands' bodies. The two sign-ins block on Argon2id and the database.
CommandReply run_quick_login(std::string_view pin, const runtime::ApplicationState& application,
                             runtime::SessionState& session);
CommandReply run_staff_login(std::string_view staff_id, std::string_view secret,
                             const runtime::ApplicationState& application, runtime::SessionState& session);
CommandReply run_logout(runtime::SessionState& session);
// Signs out whoever holds `session`: a logout, or a change that replaced the
// shop the session was granted in.
void end_staff_session(runtime::SessionState& session);
// The session as its member stands now: null, and ended, when the member is
// no longer stored or active; otherwise with the stored name, role and
// permissions. A shop
// that cannot be read leaves the session as it is.
CommandReply run_session_status(const runtime::ApplicationState& application, runtime::SessionState& session);

// The session of `staff` signed in now; `signedInAt` is empty when the time cannot be written.
runtime::StaffSession build_staff_session(const repository::Staff& staff);

// {"staffId","displayName","role","signedInAt"}, the session as it is kept
Json staff_session_json(const runtime::StaffSession& session);

}  // namespace tolvane::commands
