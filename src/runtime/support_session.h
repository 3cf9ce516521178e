#pragma once
// A one-time support session still open when the program leaves, or left
// open by a process that ended without leaving (a crash, a kill): the exit
// handler ends it, and so does the next start before any command is served.
// Ending it gives the remote-support client its usual password back (see
// service/remote_support_session.h).
//
//   end_support_session_left_open(*application, *service);
//
// Runs the client on the calling thread when a session is open (up to 20 s);
// does nothing otherwise.

#include "runtime/state.h"

namespace tolvane::runtime {

// A failure is logged at warn level (target `tolvane_lib::runtime`) and stops
// nothing: the session stays recorded, so the next exit or start tries again.
void end_support_session_left_open(const ApplicationState& application, const ServiceState& service);

}  // namespace tolvane::runtime
