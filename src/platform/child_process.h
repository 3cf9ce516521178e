#pragma once
// Running an outside program and collecting what it writes: the program is
// started directly (no shell) with each argument passed as one argument,
// standard input reads the null device, and standard output and standard
// error are captured through pipes.
//
//   auto ran = run_child_process(client, {"--get-id"}, std::chrono::seconds(20));
//   if (!ran) log(ran.error().text);                      // not started, or killed at the deadline
//   else if (ran->succeeded()) parse(ran->standard_output);
//
// Both pipes are drained while the program runs, so a program that writes
// more than a pipe holds is never stalled by its reader. A program still
// running at the deadline is killed, together with the processes it started
// in its own process group, and waited for. Blocks the calling thread until
// the program has ended; any thread may call.

#include <chrono>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "util/expected.h"

namespace tolvane::platform {

struct ChildProcessOutput {
  // The exit status; none when the program was ended by a signal.
  std::optional<int> exit_status;
  std::string standard_output;  // the bytes as written
  std::string standard_error;

  [[nodiscard]] bool succeeded() const { return exit_status == 0; }
};

struct ChildProcessFailure {
  enum class Kind {
    not_started,  // the program could not be started; text is the system's
    wait_failed,  // asking whether it had ended failed; text is the system's
    timed_out,    // still running at the deadline, so it was killed
  };
  Kind kind;
  std::string text;
};

// Runs `program` with `arguments` and waits for it to end, at most until
// `deadline` after the start when one is given (measured on the monotonic clock).
[[nodiscard]] Expected<ChildProcessOutput, ChildProcessFailure> run_child_process(
    const std::filesystem::path& program, std::span<const std::string> arguments,
    std::optional<std::chrono::milliseconds> deadline);

// The first directory of the PATH variable, in order, that holds an entry
// named exactly `name`, joined with it; none when no directory does. Empty
// entries of PATH are skipped.
[[nodiscard]] std::optional<std::filesystem::path> find_on_search_path(std::string_view name);

}  // namespace tolvane::platform
