#pragma once
// Small shell scripts that stand in for outside programs (the remote-support
// client, PowerShell) in a test's temporary directory. Each run appends its
// argument vector to a log, one line per run with every argument in brackets
// ("[--password][Hx7…]"), and then does what the test's body says.
//
//   StandInProgram client(dir_ / "rustdesk");
//   client.behave("echo 'ID: 123456789'");
//   ... run it ...
//   EXPECT_EQ(client.runs(), (std::vector<std::string>{"[--get-id]"}));

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::testing {

// Writes `script` to `path` as an executable file, making its folder when missing.
inline void write_executable(const std::filesystem::path& path, std::string_view script) {
  std::filesystem::create_directories(path.parent_path());
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << script;
  }
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

class StandInProgram {
 public:
  explicit StandInProgram(std::filesystem::path path) : path_(std::move(path)), log_(path_.string() + ".runs") {
    behave("");
  }

  // What every later run does after logging its arguments (shell commands).
  void behave(std::string_view body) const {
    write_executable(path_, "#!/bin/sh\nfor argument in \"$@\"; do printf '[%s]' \"$argument\"; done >> '" +
                                log_.string() + "'\necho >> '" + log_.string() + "'\n" + std::string(body) + "\n");
  }

  // The runs so far, oldest first.
  std::vector<std::string> runs() const {
    std::ifstream in(log_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path log_;
};

}  // namespace tolvane::testing
