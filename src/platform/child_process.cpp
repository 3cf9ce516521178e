#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include "util/files.h"

extern char** environ;

namespace tolvane::platform {
namespace {

using Clock = std::chrono::steady_clock;

// How long one wait for output lasts before the program is asked again whether it has ended.
constexpr std::chrono::milliseconds kPollInterval{50};

std::string system_text(int error_number) { return std::system_category().message(error_number); }

class PipeEnd {
 public:
  PipeEnd() = default;
  explicit PipeEnd(int fd) : fd_(fd) {}
  PipeEnd(PipeEnd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  PipeEnd& operator=(PipeEnd&&) = delete;
  PipeEnd(const PipeEnd&) = delete;
  PipeEnd& operator=(const PipeEnd&) = delete;
  ~PipeEnd() { close(); }

  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  PipeEnd read_end;
  PipeEnd write_end;
};

// A pipe whose ends close on exec; the reading end does not block.
Expected<Pipe, int> open_pipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return Unexpected(errno);
  Pipe pipe{PipeEnd(ends[0]), PipeEnd(ends[1])};
  const int flags = ::fcntl(ends[0], F_GETFL);
  if (flags < 0 || ::fcntl(ends[0], F_SETFL, flags | O_NONBLOCK) != 0) return Unexpected(errno);
  return pipe;
}

// Reads what `source` holds now into `sink`; closes `source` at its end.
void read_available(PipeEnd& source, std::string& sink) {
  std::array<char, 65536> buffer;
  while (source.is_open()) {
    const ssize_t count = ::read(source.get(), buffer.data(), buffer.size());
    if (count > 0) {
      sink.append(buffer.data(), static_cast<std::size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return;
    } else {
      source.close();  // the end of the stream, or a stream that cannot be read further
    }
  }
}

// Waits until one of the open pipes has something to read, at most `timeout`.
void wait_for_output(PipeEnd& output, PipeEnd& error, std::chrono::milliseconds timeout) {
  std::vector<pollfd> watched;
  for (const PipeEnd* pipe : {&output, &error})
    if (pipe->is_open()) watched.push_back(pollfd{pipe->get(), POLLIN, 0});
  (void)::poll(watched.data(), watched.size(), static_cast<int>(timeout.count()));
}

class SpawnSettings {
 public:
  SpawnSettings() {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawnattr_init(&attributes_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
  ~SpawnSettings() {
    ::posix_spawn_file_actions_destroy(&actions_);
    ::posix_spawnattr_destroy(&attributes_);
  }

  // Standard input from the null device, output and error into the pipes;
  // a process group of its own, so that a kill reaches what it started; no
  // signal blocked and a broken pipe ending it as usual.
  int prepare(const Pipe& output, const Pipe& error) {
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    for (int result : {::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0),
                       ::posix_spawn_file_actions_adddup2(&actions_, output.write_end.get(), STDOUT_FILENO),
                       ::posix_spawn_file_actions_adddup2(&actions_, error.write_end.get(), STDERR_FILENO),
                       ::posix_spawnattr_setpgroup(&attributes_, 0), ::posix_spawnattr_setsigmask(&attributes_, &none),
                       ::posix_spawnattr_setsigdefault(&attributes_, &defaults),
                       ::posix_spawnattr_setflags(
                           &attributes_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF)})
      if (result != 0) return result;
    return 0;
  }

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

Expected<pid_t, ChildProcessFailure> start(const std::filesystem::path& program, std::span<const std::string> arguments,
                                           const Pipe& output, const Pipe& error) {
  SpawnSettings settings;
  if (const int failed = settings.prepare(output, error); failed != 0)
    return Unexpected(ChildProcessFailure{ChildProcessFailure::Kind::not_started, system_text(failed)});

  std::string program_text = program.string();
  std::vector<char*> argv;
  argv.push_back(program_text.data());
  std::vector<std::string> owned(arguments.begin(), arguments.end());
  for (std::string& argument : owned) argv.push_back(argument.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  if (const int failed =
          ::posix_spawn(&pid, program_text.c_str(), settings.actions(), settings.attributes(), argv.data(), environ);
      failed != 0)
    return Unexpected(ChildProcessFailure{ChildProcessFailure::Kind::not_started, system_text(failed)});
  return pid;
}

// waitpid, repeated when a signal interrupts it.
pid_t wait_for(pid_t pid, int& status, int options) {
  pid_t ended = 0;
  do {
    ended = ::waitpid(pid, &status, options);
  } while (ended == -1 && errno == EINTR);
  return ended;
}

}  // namespace

Expected<ChildProcessOutput, ChildProcessFailure> run_child_process(const std::filesystem::path& program,
                                                                    std::span<const std::string> arguments,
                                                                    std::optional<std::chrono::milliseconds> deadline) {
  auto output_pipe = open_pipe();
  if (!output_pipe)
    return Unexpected(ChildProcessFailure{ChildProcessFailure::Kind::not_started, system_text(output_pipe.error())});
  auto error_pipe = open_pipe();
  if (!error_pipe)
    return Unexpected(ChildProcessFailure{ChildProcessFailure::Kind::not_started, system_text(error_pipe.error())});

  const auto started_at = Clock::now();
  auto pid = start(program, arguments, *output_pipe, *error_pipe);
  if (!pid) return Unexpected(std::move(pid).error());
  // Only the program writes now, so the pipes end when it and its children have closed them.
  output_pipe->write_end.close();
  error_pipe->write_end.close();

  ChildProcessOutput collected;
  for (;;) {
    read_available(output_pipe->read_end, collected.standard_output);
    read_available(error_pipe->read_end, collected.standard_error);

    int status = 0;
    const pid_t ended = wait_for(*pid, status, WNOHANG);
    if (ended == -1) return Unexpected(ChildProcessFailure{ChildProcessFailure::Kind::wait_failed, system_text(errno)});
    if (ended == *pid) {
      // What it wrote last; a process it left behind may hold the pipes open, so take only what is there.
      read_available(output_pipe->read_end, collected.standard_output);
      read_available(error_pipe->read_end, collected.standard_error);
      if (WIFEXITED(status)) collected.exit_status = WEXITSTATUS(status);
      return collected;
    }

    auto wait = kPollInterval;
    if (deadline) {
      const auto left = started_at + *deadline - Clock::now();
      if (left <= Clock::duration::zero()) {
        ::kill(-*pid, SIGKILL);
        (void)wait_for(*pid, status, 0);
        return Unexpected(ChildProcessFailure{ChildProcessFailure::Kind::timed_out, "the program was still running"});
      }
      // Rounded up, so that the program is never killed before its time.
      wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(left));
    }
    wait_for_output(output_pipe->read_end, error_pipe->read_end, wait);
  }
}

std::optional<std::filesystem::path> find_on_search_path(std::string_view name) {
  const char* search_path = std::getenv("PATH");
  if (search_path == nullptr) return std::nullopt;
  std::string_view rest(search_path);
  while (!rest.empty()) {
    const std::size_t separator = rest.find(':');
    const std::string_view directory = rest.substr(0, separator);
    rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
    if (directory.empty()) continue;
    std::filesystem::path candidate = std::filesystem::path(directory) / name;
    if (path_exists(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace tolvane::platform
