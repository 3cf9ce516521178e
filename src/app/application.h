#pragma once
// The program's entry: assembles the desktop shell around the core and runs
// it. Reads no command line, environment variable or file of its own (the
// platform folders follow the usual XDG variables).

namespace tolvane::app {

// The exit status when the application context cannot be created.
inline constexpr int kContextFailureStatus = 101;

// The whole body of main; answers the process's exit status.
int run_application();

}  // namespace tolvane::app
