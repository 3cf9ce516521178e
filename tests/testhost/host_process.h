#pragma once
// A child process with its standard output and error piped back to the test.
//
//   HostProcess host(path, {"--data-dir", dir});
//   std::string line = host.read_line();
//   EXPECT_EQ(host.stop(SIGTERM), ExitStatus{0, 0});
//
// The destructor kills and reaps a child that is still running.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace tolvane::testing {

struct ExitStatus {
  int code = -1;   // the exit code, -1 when ended by a signal
  int signal = 0;  // the signal that ended it, 0 when it exited
  bool operator==(const ExitStatus&) const = default;
};

// How a failed expectation shows an ExitStatus.
inline void PrintTo(const ExitStatus& status, std::ostream* out) {
  *out << "{code " << status.code << ", signal " << status.signal << "}";
}

class HostProcess {
 public:
  HostProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments);
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;
  ~HostProcess();

  // The next line on standard output without its newline; throws when none
  // arrives in time or the output ends first.
  std::string read_line(std::chrono::milliseconds timeout = std::chrono::seconds(20));

  // Waits for the child to end; throws when it does not in time.
  ExitStatus wait(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Sends `signal`, then waits.
  ExitStatus stop(int signal);

  // What the child wrote and the test has not read yet; call once it has ended.
  std::string remaining_output();
  std::string error_output();

 private:
  pid_t pid_ = -1;
  int output_ = -1;  // read ends of the pipes
  int errors_ = -1;
  std::string buffered_;  // output read past the last line handed out
};

}  // namespace tolvane::testing
