/*
 * Starts a program with its output and error on two pipes and reports what it writes and how it
 * ends. read_line collects output in buffered_, and remaining_output joins what is left there with
 * the rest of the pipe. wait reaps the child and resets pid_, so the destructor kills only a child
 * not yet reaped. The draining calls block until the write end closes, so they belong after wait
 * or stop.
 */
#include "testhost/host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

extern char** environ;

namespace tolvane::testing {
namespace {

std::system_error os_error(const char* what) { return {errno, std::generic_category(), what}; }

std::array<int, 2> make_pipe() {
  std::array<int, 2> ends{};
  // Close-on-exec keeps the original pipe ends out of the started program; the copies that dup2
  // makes on descriptors 1 and 2 lack the flag and survive.
  if (pipe2(ends.data(), O_CLOEXEC) != 0) throw os_error("pipe2");
  return ends;
}

// Reads what `fd` holds until its writer closes it.
std::string drain(int fd) {
  std::string text;
  std::array<char, 4096> chunk{};
  for (ssize_t n; (n = read(fd, chunk.data(), chunk.size())) > 0;) text.append(chunk.data(), static_cast<size_t>(n));
  return text;
}

}  // namespace

HostProcess::HostProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  const auto output = make_pipe();
  const auto errors = make_pipe();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);

  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings in `words`, so `words` must not change from here until the spawn.
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const int spawned = posix_spawn(&pid_, words.front().c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held a write end open, reading the pipe would never reach its end, even after
  // the child had gone.
  close(output[1]);
  close(errors[1]);
  output_ = output[0];
  errors_ = errors[0];
  if (spawned != 0) {
    pid_ = -1;
    throw std::system_error(spawned, std::generic_category(), "posix_spawn " + program.string());
  }
}

HostProcess::~HostProcess() {
  // The check matters because kill with -1 would signal every process this user may signal.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(output_);
  close(errors_);
}

std::string HostProcess::read_line(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Buffered lines go first: after a chunk "a\nb\nc", two calls return "a" and "b" without
    // reading, and "c" waits for its newline.
    if (const auto end = buffered_.find('\n'); end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{output_, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) == 0)
      throw std::runtime_error("no line on standard output in time");
    std::array<char, 4096> chunk{};
    const ssize_t n = read(output_, chunk.data(), chunk.size());
    if (n <= 0) throw std::runtime_error("standard output ended before a line; errors: " + error_output());
    buffered_.append(chunk.data(), static_cast<size_t>(n));
  }
}

ExitStatus HostProcess::wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the process did not end in time");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
  if (WIFSIGNALED(status)) return {-1, WTERMSIG(status)};
  return {WEXITSTATUS(status), 0};
}

ExitStatus HostProcess::stop(int signal) {
  if (kill(pid_, signal) != 0) throw os_error("kill");
  return wait();
}

std::string HostProcess::remaining_output() { return std::exchange(buffered_, {}) + drain(output_); }

std::string HostProcess::error_output() { return drain(errors_); }

}  // namespace tolvane::testing
