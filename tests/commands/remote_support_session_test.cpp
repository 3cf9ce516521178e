#include "service/remote_support_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>

#include "commands/remote_support_commands_fixture.h"
#include "runtime/exit.h"

namespace tolvane::commands {
namespace {

using testing::kServerKey;

constexpr const char* kUnattendedPassword = "Hx7kPq2mZrTb4Wc9Yd3Fg6Jn";

std::string password_run(std::string_view password) { return "[--password][" + std::string(password) + "]"; }

// The unattended password comes from the environment: with no keyring, no
// other suite's stored password can stand in for it.
class RemoteSupportSessionWithoutKeyring : public testing::RemoteSupportCommandsTest {
 protected:
  void SetUp() override {
    RemoteSupportCommandsTest::SetUp();
    store_settings("support.example.com", "", kServerKey);
    client_reports("555123456");
  }

  // Unattended access on, its password supplied by the environment as on a
  // terminal provisioned by script.
  void turn_unattended_access_on() {
    unattended_password_.set(kUnattendedPassword);
    connect().exec("UPDATE remote_support_config SET unattended_enabled = 1, unattended_password_set = 1");
  }

  // The one-time code the session answered.
  std::string begin_session() {
    const CommandReply session = invoke("remote_support_begin_session");
    EXPECT_TRUE(session.ok) << session.value.dump();
    return session.ok ? session.value["oneTimePassword"].get<std::string>() : std::string();
  }

  // The remote-support status as Service Admin reads it.
  Json status() {
    sign_in_service_admin();
    const CommandReply status = invoke("remote_support_status");
    EXPECT_TRUE(status.ok) << status.value.dump();
    return status.value;
  }

  // The ways a session ends, public for the parameterised test to name them.
 public:
  // "Done" on the Support screen.
  void press_done() {
    const CommandReply ended = invoke("remote_support_end_session");
    EXPECT_TRUE(ended.ok) << ended.value.dump();
  }

  // The first exit request, as the shell sends it when the window closes;
  // waits for an on-exit backup it is held for.
  void exit_cleanly() {
    std::promise<int> exited;
    const auto decision =
        runtime::handle_exit_requested(state_, runtime::ExitRequest{}, pool_, [&](int code) { exited.set_value(code); });
    if (decision == runtime::ExitDecision::hold) exited.get_future().wait();
  }

  // The program started again on the same data, the process before it gone
  // without its exit path (killed, crashed).
  void start_after_a_kill() {
    runtime::ManagedState again;
    runtime::TaskPool pool(1);
    ASSERT_TRUE(runtime::setup_runtime_on_app_start(again, {dir_ / "data", dir_ / "logs"}, pool));
    pool.join();
  }
};

TEST_F(RemoteSupportSessionWithoutKeyring, WithoutUnattendedAccessDoneTurnsAccessOffAndTheStatusFollowsEachStep) {
  EXPECT_EQ(status()["supportSessionOpen"], false);
  const std::string code = begin_session();
  EXPECT_EQ(status()["supportSessionOpen"], true);
  EXPECT_EQ(status()["unattendedEnabled"], false);

  const CommandReply ended = invoke("remote_support_end_session");
  ASSERT_TRUE(ended.ok) << ended.value.dump();
  EXPECT_EQ(ended.value, nullptr);
  EXPECT_EQ(password_runs(), (std::vector<std::string>{password_run(code), password_run("")}));
  EXPECT_EQ(status()["supportSessionOpen"], false);

  // Nothing is left to end: "Done" again, an exit and a start run the client no more.
  ASSERT_TRUE(invoke("remote_support_end_session").ok);
  exit_cleanly();
  start_after_a_kill();
  EXPECT_EQ(password_runs().size(), 2u);
  EXPECT_EQ(database_bytes().find(code), std::string::npos);
  EXPECT_EQ(finished_log().find(code), std::string::npos);
}

// Each way a session ends gives unattended access its password back.
class WaysOutOfASession : public RemoteSupportSessionWithoutKeyring,
                          public ::testing::WithParamInterface<void (RemoteSupportSessionWithoutKeyring::*)()> {};

TEST_P(WaysOutOfASession, GiveTheClientTheUnattendedPasswordBack) {
  turn_unattended_access_on();
  const std::string code = begin_session();
  EXPECT_EQ(status()["supportSessionOpen"], true);

  (this->*GetParam())();
  EXPECT_EQ(password_runs(), (std::vector<std::string>{password_run(code), password_run(kUnattendedPassword)}));
  Json after = status();
  EXPECT_EQ(after["supportSessionOpen"], false);
  EXPECT_EQ(after["unattendedEnabled"], true);
  EXPECT_EQ(after["unattendedPasswordSet"], true);
  EXPECT_EQ(invoke("remote_support_reveal_unattended").value, kUnattendedPassword);

  const std::string log = finished_log();
  EXPECT_EQ(log.find(code), std::string::npos);
  EXPECT_EQ(log.find(kUnattendedPassword), std::string::npos);
}

std::string way_name(const ::testing::TestParamInfo<WaysOutOfASession::ParamType>& way) {
  constexpr const char* kNames[] = {"Done", "CleanExit", "StartAfterAKill"};
  return kNames[way.index];
}

INSTANTIATE_TEST_SUITE_P(DoneCleanExitAndTheStartAfterAKill, WaysOutOfASession,
                         ::testing::Values(&RemoteSupportSessionWithoutKeyring::press_done,
                                           &RemoteSupportSessionWithoutKeyring::exit_cleanly,
                                           &RemoteSupportSessionWithoutKeyring::start_after_a_kill),
                         way_name);

TEST_F(RemoteSupportSessionWithoutKeyring, ASessionThatCannotBeEndedStaysOpenUntilTheClientTakesItsPasswordBack) {
  turn_unattended_access_on();
  const std::string code = begin_session();
  client_.behave("echo 'the settings are locked' >&2; exit 1");

  EXPECT_EQ(refusal("remote_support_end_session"), "Remote Support could not complete that step: the settings are locked");
  exit_cleanly();
  EXPECT_EQ(status()["supportSessionOpen"], true);

  client_reports("555123456");
  start_after_a_kill();
  EXPECT_EQ(password_runs(), (std::vector<std::string>{password_run(code), password_run(kUnattendedPassword),
                                                       password_run(kUnattendedPassword),
                                                       password_run(kUnattendedPassword)}));
  EXPECT_EQ(status()["supportSessionOpen"], false);
  const std::string log = finished_log();
  EXPECT_NE(log.find("[WARN] a support session could not be ended; its one-time code may still work: the remote "
                     "support component did not respond: the settings are locked"),
            std::string::npos);
  EXPECT_NE(log.find("a support session was ended; the remote support client has its usual password back"),
            std::string::npos);
}

TEST_F(RemoteSupportSessionWithoutKeyring, ASessionWhoseCodeMayHaveReachedTheClientIsOpenEvenWhenItsStartFailed) {
  client_.behave("if [ \"$1\" = --get-id ]; then echo 'not registered yet'; fi");
  EXPECT_EQ(refusal("remote_support_begin_session"),
            "Remote Support could not complete that step: no device ID was reported");
  EXPECT_EQ(status()["supportSessionOpen"], true);
  ASSERT_TRUE(invoke("remote_support_end_session").ok);
  ASSERT_EQ(password_runs().size(), 2u);
  EXPECT_EQ(password_runs()[1], password_run(""));
  EXPECT_EQ(status()["supportSessionOpen"], false);

  // Refused before the client is touched: nothing to end.
  client_.uninstall();
  EXPECT_EQ(refusal("remote_support_begin_session"),
            "Remote Support is not installed on this computer yet. Service Admin can install it.");
  EXPECT_EQ(status()["supportSessionOpen"], false);
}

}  // namespace
}  // namespace tolvane::commands
