// The page's commands around start-up: what comes before start-up has ended
// waits, and runs in the order it came once it has; later commands run at once.

#include "app/startup_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane::app {
namespace {

TEST(StartupGate, CommandsBeforeStartUpEndsWaitAndRunInTheOrderTheyCame) {
  std::vector<std::string> ran;
  std::vector<std::string> answered;
  StartupGate gate([&](std::string_view command, const Json& args, commands::ReplyFn reply) {
    ran.push_back(std::string(command) + " " + args.dump());
    reply(commands::CommandReply::success(std::string(command)));
  });
  const auto answer = [&](commands::CommandReply reply) { answered.push_back(reply.value.get<std::string>()); };

  gate.invoke("tolvane_repository", {{"operation", "getShopSettings"}}, answer);
  gate.invoke("remember_appearance", {{"appearance", "dark"}}, answer);
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(answered.empty()) << "an early command was answered before start-up ended";

  gate.open();
  gate.invoke("session_status", Json::object(), answer);
  EXPECT_EQ(ran, (std::vector<std::string>{R"(tolvane_repository {"operation":"getShopSettings"})",
                                           R"(remember_appearance {"appearance":"dark"})", "session_status {}"}));
  EXPECT_EQ(answered, (std::vector<std::string>{"tolvane_repository", "remember_appearance", "session_status"}));
}

}  // namespace
}  // namespace tolvane::app
