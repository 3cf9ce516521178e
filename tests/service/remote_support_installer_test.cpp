#include "service/remote_support_installer.h"

#include <gtest/gtest.h>

#include "service/remote_support_fixture.h"
#include "util/files.h"

namespace tolvane::service {
namespace {

using tolvane::testing::ScopedEnvironment;
using tolvane::testing::StandInProgram;

constexpr const char* kInstallerKey = "OeVuKk5nlHiXp+APNn0Y3pC1Iwpwn44JGqrQCsWqmBw=";

// PowerShell also accepts U+2018 to U+201B as single quotes, so each of them is doubled as itself.
// Without that, the text "x'; Start-Process calc; '" would end the string after x and the rest
// would run as a command. Double quotes have no meaning inside such a string and stay single.
TEST(RemoteSupportInstallerQuotingTest, DoublesEveryQuoteThatEndsAPowerShellSingleQuotedString) {
  struct Case {
    const char* text;
    const char* quoted;
  };
  const Case cases[] = {
      {"support.example.com", "support.example.com"},
      {"it's", "it''s"},
      {"'", "''"},
      {"a\xE2\x80\x98"
       "b\xE2\x80\x99"
       "c\xE2\x80\x9A"
       "d\xE2\x80\x9B"
       "e",  // U+2018 to U+201B
       "a\xE2\x80\x98\xE2\x80\x98"
       "b\xE2\x80\x99\xE2\x80\x99"
       "c\xE2\x80\x9A\xE2\x80\x9A"
       "d\xE2\x80\x9B\xE2\x80\x9B"
       "e"},
      {"\xE2\x80\x9C"
       "double\xE2\x80\x9D \"quotes\"",
       "\xE2\x80\x9C"
       "double\xE2\x80\x9D \"quotes\""},  // stay as they are
      {"x'; Start-Process calc; '", "x''; Start-Process calc; ''"},
      {"\xFF'", "\xFF''"},  // a byte that is no UTF-8 is kept
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(powershell_single_quoted_content(text), quoted) << text;
}

TEST(RemoteSupportInstallerQuotingTest, KeepsEachValueOneArgumentOfTheElevatedCommandLine) {
  struct Case {
    const char* text;
    const char* argument;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"support.example.com", R"("support.example.com")"},
      {R"(C:\Program Files\Tolvane\install-remote-support.ps1)",
       R"("C:\Program Files\Tolvane\install-remote-support.ps1")"},
      {R"(say "hi")", R"("say \"hi\"")"},
      {R"(a\"b)", R"("a\\\"b")"},
      {R"(folder\)", R"("folder\\")"},
      {R"(a\\b)", R"("a\\b")"},
  };
  for (const auto& [text, argument] : cases) EXPECT_EQ(command_line_argument(text), argument) << text;
}

TEST(RemoteSupportInstallerQuotingTest, BuildsTheOuterPowerShellsArguments) {
  // The path needs both steps, in this order: the command-line step adds the outer double quotes
  // and turns "Tools" into \"Tools\", then the PowerShell step doubles the apostrophe.
  // Start-Process joins its argument list with spaces and adds no quotes, so they have to be part
  // of each value. The empty relay is sent as "" so that -Key is not taken for its value.
  const auto arguments = installer_powershell_args(R"(/opt/Tolvane's "Tools"/install-remote-support.ps1)",
                                                   {"support.example.com", "", kInstallerKey});
  EXPECT_EQ(
      arguments,
      (std::vector<std::string>{
          "-NoProfile", "-ExecutionPolicy", "Bypass", "-Command",
          std::string(R"(Start-Process powershell -Verb RunAs -Wait -ArgumentList '-NoProfile',)"
                      R"('-ExecutionPolicy','Bypass','-File','"/opt/Tolvane''s \"Tools\"/install-remote-support.ps1"',)"
                      R"('-IdServer','"support.example.com"','-Relay','""','-Key','")") +
              kInstallerKey + R"("')"}));
}

class RemoteSupportInstallerTest : public testing::RemoteSupportFixture {
 protected:
  RemoteSupportInstallerTest() { std::ofstream(script_) << "param($IdServer, $Relay, $Key)\n"; }

  // Answers the sentence of a run that is expected to fail. A success is recorded as a test
  // failure and gives an empty text.
  std::string failure() const {
    auto installed = run_remote_support_installer(database_file(), script_);
    EXPECT_FALSE(installed);
    return installed ? std::string() : installed.error().user_sentence();
  }

  std::filesystem::path powershell_dir_ = dir_ / "powershell-home";
  std::filesystem::path script_ = dir_ / "install-remote-support.ps1";
  StandInProgram powershell_{powershell_dir_ / "powershell"};
  ScopedEnvironment search_path_with_powershell_{"PATH", powershell_dir_.string() + ":/usr/bin:/bin"};
};

TEST_F(RemoteSupportInstallerTest, RunsPowerShellWithTheStoredSettingsAndAnswersItsOutput) {
  // Stored with blanks around the host; the arguments expected below have none, so the settings
  // are trimmed before they are used.
  store_settings(" support.example.com ", "relay.example.com", kInstallerKey);
  powershell_.behave("echo '  Remote Support points at support.example.com.  '");
  auto installed = run_remote_support_installer(database_file(), script_);
  ASSERT_TRUE(installed) << installed.error().technical_text();
  EXPECT_EQ(*installed, "Remote Support points at support.example.com.");

  std::string expected;
  for (const auto& argument :
       installer_powershell_args(script_, {"support.example.com", "relay.example.com", kInstallerKey}))
    expected += "[" + argument + "]";
  EXPECT_EQ(powershell_.runs(), std::vector<std::string>{expected});
}

TEST_F(RemoteSupportInstallerTest, AnswersWhyItDidNotInstall) {
  // A freshly migrated database has no server settings, which is reported before anything is
  // started.
  EXPECT_EQ(failure(), "Remote Support has not been pointed at the Tolvane support server yet.");

  // A stored value that could break out of its quotes is refused before PowerShell starts.
  store_settings("support.example.com", "", "QUJD\xE2\x80\x99;Start-Process calc;\xE2\x80\x98");
  EXPECT_EQ(failure(), "Enter the server key exactly as the support server shows it.");
  EXPECT_TRUE(powershell_.runs().empty());

  store_settings("support.example.com", "", kInstallerKey);
  powershell_.behave("exit 1");  // the elevation prompt was refused
  EXPECT_EQ(failure(), "Remote Support could not complete that step: the installer was cancelled or could not run");
  powershell_.behave("printf '\\n  The operation was canceled by the user.\\n' >&2; exit 1");
  EXPECT_EQ(failure(), "Remote Support could not complete that step: The operation was canceled by the user.");
  // Only the two failing runs count; the refusals above started nothing.
  EXPECT_EQ(powershell_.runs().size(), 2u);

  // With powershell gone from the search path, pwsh is used in its place.
  std::filesystem::remove(powershell_.path());
  StandInProgram pwsh(powershell_dir_ / "pwsh");
  pwsh.behave("echo installed");
  EXPECT_EQ(run_remote_support_installer(database_file(), script_).value(), "installed");
  EXPECT_EQ(pwsh.runs().size(), 1u);
  std::filesystem::remove(pwsh.path());
  EXPECT_EQ(failure(), "Automatic Remote Support setup is not available for this operating system.")
      << "a computer without PowerShell is told so, not shown a missing file";

  // Both PowerShell and the script are missing now, and the answer names the script: it is checked
  // before PowerShell is looked for.
  std::filesystem::remove(script_);
  EXPECT_EQ(failure(),
            "Remote Support could not complete that step: the Remote Support installer that ships with Tolvane is "
            "missing");
}

TEST(RemoteSupportInstallerScriptTest, IsLookedForUnderScriptsThenInTheResourceDirectory) {
  tolvane::testing::TempDir resources;
  // This place is on the real machine and may hold an installed copy, so the expected answer
  // depends on it. Either way, a copy in the resource directory must win in the steps below.
  const std::filesystem::path shared = "/usr/share/tolvane/remote-support/install-remote-support.ps1";
  EXPECT_EQ(find_remote_support_installer_script(resources.path()),
            path_exists(shared) ? std::optional(shared) : std::nullopt);

  std::ofstream(resources / "install-remote-support.ps1") << "";
  EXPECT_EQ(find_remote_support_installer_script(resources.path()), resources / "install-remote-support.ps1");

  std::filesystem::create_directories(resources / "scripts" / "remote-support");
  std::ofstream(resources / "scripts" / "remote-support" / "install-remote-support.ps1") << "";
  EXPECT_EQ(find_remote_support_installer_script(resources.path()),
            resources / "scripts" / "remote-support" / "install-remote-support.ps1");
}

}  // namespace
}  // namespace tolvane::service
