#pragma once
// An installation started the way the program starts (data directory, shop
// database, managed state with the operating system's secret store, log
// file), and the native commands invoked by name as the page invokes them.

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <sstream>
#include <string>

#include "commands/router.h"
#include "runtime/logging.h"
#include "runtime/startup.h"
#include "support/temp_dir.h"

namespace tolvane::commands::testing {

class ServiceCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto ready = runtime::setup_runtime_on_app_start(state_, {dir_ / "data", dir_ / "logs"}, pool_);
    ASSERT_TRUE(ready) << ready.error();
    runtime::start_log(dir_ / "logs", "Tolvane", false);
  }
  void TearDown() override { runtime::stop_log(); }

  CommandReply invoke(std::string_view command, const Json& args = Json::object()) {
    std::promise<CommandReply> answered;
    auto answer = answered.get_future();
    const bool found =
        router_.dispatch(command, args, [&answered](CommandReply reply) { answered.set_value(std::move(reply)); });
    EXPECT_TRUE(found) << command;
    return found ? answer.get() : CommandReply::failure("no such command");
  }

  // The sentence of a command that must be refused.
  std::string refusal(std::string_view command, const Json& args = Json::object()) {
    const CommandReply reply = invoke(command, args);
    EXPECT_FALSE(reply.ok) << command << " answered " << reply.value.dump();
    return reply.value.is_string() ? reply.value.get<std::string>() : reply.value.dump();
  }

  runtime::ServiceState& service() { return *state_.service(); }
  const std::filesystem::path& database_file() { return state_.application()->database.path; }

  // Ends the log and answers everything it wrote.
  std::string finished_log() {
    runtime::stop_log();
    return file_bytes(runtime::log_file_path(dir_ / "logs", "Tolvane"));
  }

  // The database file with its write-ahead log, as stored on disk.
  std::string database_bytes() { return file_bytes(database_file()) + file_bytes(database_file().string() + "-wal"); }

  static std::string file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  tolvane::testing::TempDir dir_;
  runtime::ManagedState state_;
  runtime::TaskPool pool_{1};
  CommandRouter router_{state_, pool_};
};

}  // namespace tolvane::commands::testing
