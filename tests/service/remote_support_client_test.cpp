#include "service/remote_support_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "support/scoped_environment.h"
#include "support/stand_in_program.h"
#include "support/temp_dir.h"

namespace tolvane::service {
namespace {

using tolvane::testing::ScopedEnvironment;
using tolvane::testing::StandInProgram;

// Each line offers only its last word, which must be 6 to 16 ASCII digits and nothing else; the
// first line that qualifies wins. In "first 12345678901234567\nthen 654321\n" the first line
// offers 17 digits and is passed over, so the answer is 654321.
TEST(RemoteSupportClientTest, TheDeviceIdIsTheFirstLastWordOfSixToSixteenDigits) {
  struct Case {
    const char* output;
    std::optional<std::string> id;
  };
  // The row with U+00A0 splits its literal because a hex escape swallows every hex digit that
  // follows it.
  const Case cases[] = {
      {"Your ID is 123456789\n", "123456789"},
      {"123456789", "123456789"},
      {"ID: 123 456 789\n", std::nullopt},  // the last word has 3 digits
      {"12345\n1234567890123456\n", "1234567890123456"},
      {"first 12345678901234567\nthen 654321\n", "654321"},  // 17 digits is skipped
      {"\n   \nID:123456789\nID 987654321 ready\n", std::nullopt},
      {"\r\n  device   123456789  \r\nnext 222222222\r\n", "123456789"},
      {"device\t123456789\r", "123456789"},
      {"device\xC2\xA0"
       "123456789",
       "123456789"},  // separated by U+00A0
      {"device 12345678a", std::nullopt},
      {"device ١٢٣٤٥٦", std::nullopt},  // digits, but not ASCII ones
      {"", std::nullopt},
  };
  for (const auto& [output, id] : cases) EXPECT_EQ(parse_device_id(output), id) << output;
}

TEST(RemoteSupportClientTest, CommandLinesCarryEachValueAsOneArgument) {
  EXPECT_EQ(client_get_id_args(), (std::vector<std::string>{"--get-id"}));
  EXPECT_EQ(client_password_args("Hx7kPq2mZr"), (std::vector<std::string>{"--password", "Hx7kPq2mZr"}));
  // An empty password still has to be an argument of its own, or the option would stand without a
  // value.
  EXPECT_EQ(client_password_args(""), (std::vector<std::string>{"--password", ""}));
  // The settings travel as one comma-separated argument, so a comma inside a value would start
  // another piece. An empty relay drops its whole piece, as the next case shows.
  EXPECT_EQ(client_config_args({"support.example.com", "relay.example.com:21117", "QUJD="}),
            (std::vector<std::string>{"--config", "host=support.example.com,relay=relay.example.com:21117,key=QUJD="}));
  EXPECT_EQ(client_config_args({"support.example.com", "", "QUJD="}),
            (std::vector<std::string>{"--config", "host=support.example.com,key=QUJD="}));
}

class RemoteSupportClientSearchTest : public ::testing::Test {
 protected:
  // The file is empty and is not made executable, so the lookup is held only to the path being
  // there.
  std::filesystem::path file(const std::filesystem::path& relative) {
    const auto path = dir_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "";
    return path;
  }

  tolvane::testing::TempDir dir_;
  // All the places are emptied first, so a client installed on the machine running the tests
  // cannot be found.
  ScopedEnvironment configured_{"TOLVANE_RUSTDESK_PATH", std::nullopt};
  ScopedEnvironment program_files_{"ProgramFiles", std::nullopt};
  ScopedEnvironment program_files_x86_{"ProgramFiles(x86)", std::nullopt};
  ScopedEnvironment local_app_data_{"LOCALAPPDATA", std::nullopt};
  ScopedEnvironment path_{"PATH", std::nullopt};
};

// Places are filled from the lowest priority to the highest and the earlier ones stay in place, so
// each new answer proves that the newcomer wins over those before it.
TEST_F(RemoteSupportClientSearchTest, TakesTheFirstPlaceThatExists) {
  EXPECT_EQ(locate_remote_support_client(), std::nullopt);

  const auto on_path = file("bin/rustdesk");
  file("bin-later/rustdesk");
  // The first entry does not exist and must be skipped; of the two that hold a client, the earlier
  // one counts.
  path_.set((dir_ / "empty").string() + ":" + (dir_ / "bin").string() + ":" + (dir_ / "bin-later").string());
  EXPECT_EQ(locate_remote_support_client(), on_path);

  const auto local = file("local/RustDesk/rustdesk.exe");
  local_app_data_.set((dir_ / "local").string());
  EXPECT_EQ(locate_remote_support_client(), local);

  const auto x86 = file("x86/RustDesk/rustdesk.exe");
  program_files_x86_.set((dir_ / "x86").string());
  program_files_.set((dir_ / "program-files-without-it").string());
  EXPECT_EQ(locate_remote_support_client(), x86);

  configured_.set((dir_ / "missing/rustdesk").string());  // a path that does not exist is passed over
  EXPECT_EQ(locate_remote_support_client(), x86);
  const auto configured = file("custom place/client");
  configured_.set(configured.string());
  EXPECT_EQ(locate_remote_support_client(), configured);
}

TEST(RemoteSupportClientRunTest, AnswersTheOutputOrAFailureShownToTheUser) {
  tolvane::testing::TempDir dir;
  StandInProgram client(dir / "rustdesk");
  const auto detail = [&](std::string_view body) {
    client.behave(body);
    auto ran = run_remote_support_client(client.path(), client_get_id_args());
    EXPECT_FALSE(ran) << body;
    return ran ? std::string() : ran.error().user_sentence();
  };

  client.behave("printf '  ID 123456789\\n'");
  EXPECT_EQ(run_remote_support_client(client.path(), client_get_id_args()).value(), "  ID 123456789\n");
  // Output that is not UTF-8 is no error when the exit code is 0: it becomes an empty text, in
  // which no device ID is found.
  client.behave("printf 'ID \\377\\376 123456789'");  // not UTF-8
  EXPECT_EQ(run_remote_support_client(client.path(), client_get_id_args()).value(), "");

  EXPECT_EQ(detail("exit 1"), "Remote Support could not complete that step: the command reported a failure");
  // A failing client's own words from standard error are trimmed and shown. When they are missing
  // or not UTF-8, a general reason takes their place.
  EXPECT_EQ(detail("printf '  service is not running \\n' >&2; exit 2"),
            "Remote Support could not complete that step: service is not running");
  EXPECT_EQ(detail("printf '\\377 broken' >&2; exit 2"),
            "Remote Support could not complete that step: the command reported a failure");
  // Two successful runs above and three through detail: each call starts the client exactly once,
  // with no second try.
  EXPECT_EQ(client.runs().size(), 5u);

  auto missing = run_remote_support_client(dir / "gone", client_get_id_args());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().user_sentence(), "Remote Support could not complete that step: No such file or directory");
}

// Every run the shop makes (the probe and the actions) waits this long for the client.
TEST(RemoteSupportClientRunTest, TheShopsDeadlineIsTwentySeconds) {
  EXPECT_EQ(kRemoteSupportClientDeadline, std::chrono::seconds(20));
}

}  // namespace
}  // namespace tolvane::service
