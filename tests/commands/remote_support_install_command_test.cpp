#include "commands/remote_support_install_command.h"

#include <gtest/gtest.h>

#include "commands/remote_support_commands_fixture.h"
#include "platform/directories.h"

namespace tolvane::commands {
namespace {

using testing::kServerKey;

class RemoteSupportInstallWithoutKeyring : public testing::RemoteSupportCommandsTest {
 protected:
  void SetUp() override {
    RemoteSupportCommandsTest::SetUp();
    powershell_.behave("echo 'Remote Support points at support.example.com.'");
    sign_in_service_admin();
  }

  // Calls the install directly with a chosen resource directory, or with an error in place of one,
  // which invoke() offers no way to do.
  CommandReply install_from(const Expected<std::filesystem::path, std::string>& resource_directory) {
    return run_remote_support_install(*state_.application(), service(), resource_directory);
  }

  std::filesystem::path powershell_dir_ = dir_ / "powershell-home";
  tolvane::testing::StandInProgram powershell_{powershell_dir_ / "powershell"};
  tolvane::testing::ScopedEnvironment search_path_with_powershell_{"PATH", powershell_dir_.string() + ":/usr/bin:/bin"};
};

TEST_F(RemoteSupportInstallWithoutKeyring, RunsTheShippedScriptElevatedAndAnswersTheStatusAfterwards) {
  store_settings("support.example.com", "", kServerKey);
  client_reports("123456789");

  const CommandReply installed = invoke("remote_support_install");
  ASSERT_TRUE(installed.ok) << installed.value.dump();
  EXPECT_EQ(installed.value["state"], "ready");
  EXPECT_EQ(installed.value["deviceId"], "123456789");
  EXPECT_EQ(client_.runs(), (std::vector<std::string>{"[--get-id]"}));

  // The script that ships beside the program, with the stored settings.
  const auto script =
      platform::application_resource_directory().value() / "scripts" / "remote-support" / "install-remote-support.ps1";
  // The names passed on the command line must exist in the script: -IdServer binds to $IdServer,
  // and so on.
  const std::string shipped = file_bytes(script);
  for (const char* parameter : {"$IdServer", "$Relay", "$Key"})
    EXPECT_NE(shipped.find(parameter), std::string::npos) << parameter;
  ASSERT_EQ(powershell_.runs().size(), 1u);
  // Start-Process joins its argument list with spaces, hence the double quotes inside the single
  // ones: a path with a space stays whole, and the blank relay still arrives as an argument. -Wait
  // holds the status probe back until the script has ended.
  EXPECT_EQ(powershell_.runs()[0],
            "[-NoProfile][-ExecutionPolicy][Bypass][-Command][Start-Process powershell -Verb RunAs -Wait -ArgumentList "
            "'-NoProfile','-ExecutionPolicy','Bypass','-File','\"" +
                script.string() + "\"','-IdServer','\"support.example.com\"','-Relay','\"\"','-Key','\"" + kServerKey +
                "\"']");
  EXPECT_NE(finished_log().find("remote support provisioning finished: Remote Support points at support.example.com."),
            std::string::npos);
}

TEST_F(RemoteSupportInstallWithoutKeyring, AnswersWhyItCouldNotInstall) {
  EXPECT_EQ(install_from(Unexpected(std::string("no executable"))).value,
            "Tolvane could not find its Remote Support installer.");
  tolvane::testing::TempDir empty_resources;
  // A copy at this system path would be found despite the empty directory, so the check is skipped
  // there.
  if (!std::filesystem::exists("/usr/share/tolvane/remote-support/install-remote-support.ps1")) {
    EXPECT_EQ(install_from(empty_resources.path()).value,
              "The Remote Support installer that ships with Tolvane was not found.");
  }

  std::ofstream(empty_resources / "install-remote-support.ps1") << "";
  EXPECT_EQ(install_from(empty_resources.path()).value,
            "Remote Support has not been pointed at the Tolvane support server yet.");
  EXPECT_TRUE(powershell_.runs().empty());

  store_settings("support.example.com", "", kServerKey);
  powershell_.behave("exit 1");
  const CommandReply refused = install_from(empty_resources.path());
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.value, "Remote Support could not complete that step: the installer was cancelled or could not run");
  EXPECT_TRUE(client_.runs().empty()) << "no probe after a failed install";

  const std::string log = finished_log();
  // The cause, "no executable", goes to the log; the page's sentence leaves it out.
  EXPECT_NE(log.find("[tolvane_lib::commands::service][ERROR] resource directory could not be resolved: no executable"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("remote support request failed: the remote support component did not respond: the installer "
                     "was cancelled or could not run"),
            std::string::npos);
}

}  // namespace
}  // namespace tolvane::commands
