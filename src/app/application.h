#pragma once
// The program's entry: assembles the desktop shell around the core and runs
// it. Reads no environment variable or file of its own (the platform folders
// follow the usual XDG variables); of the command line, only the switch a
// WebDriver test passes (kAutomationSwitch in app_context.h).

#include <span>

namespace tolvane::app {

// The exit status when the application context cannot be created.
inline constexpr int kContextFailureStatus = 101;

// The whole body of main; `arguments` are the command line after the
// program's name. Answers the process's exit status.
int run_application(std::span<const char* const> arguments);

}  // namespace tolvane::app
