#pragma once
// A started application in a temporary data directory, reached the way the
// page reaches it: native commands by name through the router. Staff members
// are made through the staff operations and signed in through the sign-in
// commands, so every session a test holds is one the program itself made.

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <string_view>

#include "commands/router.h"
#include "database/connection.h"
#include "repository/staff/staff_credentials.h"
#include "repository/staff/staff_records.h"
#include "runtime/logging.h"
#include "runtime/startup.h"
#include "support/temp_dir.h"

namespace tolvane::commands::testing {

class StartedApplication : public ::testing::Test {
 protected:
  void SetUp() override {
    auto ready = runtime::setup_runtime_on_app_start(state_, {dir_ / "data", dir_ / "logs"}, pool_);
    ASSERT_TRUE(ready) << ready.error();
  }

  // Runs `command` and waits for its one reply, synchronous or not.
  CommandReply invoke(std::string_view command, const Json& args = Json::object()) {
    std::promise<CommandReply> answered;
    auto answer = answered.get_future();
    const bool handled =
        router_.dispatch(command, args, [&answered](CommandReply reply) { answered.set_value(std::move(reply)); });
    EXPECT_TRUE(handled) << command;
    return handled ? answer.get() : CommandReply::failure("no such command");
  }

  CommandReply repository(std::string_view operation, Json args = Json::array()) {
    return invoke("tolvane_repository", Json{{"operation", operation}, {"args", std::move(args)}});
  }

  // A new active member with `role`, made past the repository command's
  // rules; answers the member's public id.
  std::string add_member(std::string_view first_name, std::string_view role) {
    repository::StaffWriteInput input;
    input.first_name = first_name;
    input.role = role;
    auto member = repository::create_staff(database_file(), input);
    EXPECT_TRUE(member) << repository::repository_error_display(member.error());
    return member ? member->id : std::string();
  }

  void set_pin(const std::string& staff_id, std::string_view pin) {
    auto pinned = repository::set_staff_pin(database_file(), staff_id, pin);
    EXPECT_TRUE(pinned) << repository::repository_error_display(pinned.error());
  }

  // The signed-in member's public id, or "" when nobody is signed in.
  std::string signed_in() const {
    const auto session = state_.session()->current();
    return session ? session->staffId : std::string();
  }

  const std::filesystem::path& database_file() const { return state_.application()->database.path; }

  // Runs `sql` on the shop past every command, as another program could.
  void execute(const char* sql) const {
    auto connection = database::open_connection(database_file());
    ASSERT_TRUE(connection) << connection.error().technical_text();
    connection->exec(sql);
  }

  std::string log_text() const {
    std::ifstream in(runtime::log_file_path(dir_ / "logs", "Tolvane"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  tolvane::testing::TempDir dir_;
  runtime::ManagedState state_;
  runtime::TaskPool pool_{2};
  CommandRouter router_{state_, pool_};
};

}  // namespace tolvane::commands::testing
