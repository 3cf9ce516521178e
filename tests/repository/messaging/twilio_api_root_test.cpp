/*
 * Checks which values of TOLVANE_TWILIO_API_ROOT may replace Twilio's address, and when the
 * variable takes effect. The first test calls the parser directly; the second goes through the
 * environment, the resulting API root and the log. An unacceptable value leaves Twilio's own
 * address in place.
 */
#include "repository/messaging/twilio_api_root.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "runtime/logging.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace tolvane::repository {
namespace {

TEST(TwilioApiRootTest, OnlyASchemeAndHostReplaceTwilios) {
  const struct {
    const char* value;
    std::optional<std::string> origin;
  } cases[] = {
      {"http://127.0.0.1:8181", "http://127.0.0.1:8181"},
      {" http://localhost:8181/ ", "http://localhost:8181"},
      {"http://[::1]:9000", "http://[::1]:9000"},
      {"https://twilio.test.example", "https://twilio.test.example"},
      {"https://10.0.0.5:8443", "https://10.0.0.5:8443"},
      // The token travels with every request: never in the clear beyond this computer.
      {"http://api.twilio.com", std::nullopt},
      {"http://127.0.0.1.example.com", std::nullopt},
      {"ftp://127.0.0.1", std::nullopt},
      {"http://127.0.0.1:8181/2010-04-01", std::nullopt},
      {"https://user:pw@example.com", std::nullopt},
      {"https://example.com?x=1", std::nullopt},
      {"https://", std::nullopt},
      {"127.0.0.1:8181", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [value, origin] : cases) EXPECT_EQ(twilio_api_origin_override(value), origin) << value;
}

TEST(TwilioApiRootTest, TheVariableIsReadWhenAskedLoggedAndAnIgnoredOneLeavesTwilio) {
  const tolvane::testing::TempDir logs;
  // Started before the first reading, since the messages checked at the end are logged while the
  // variable is being read.
  runtime::start_log(logs.path(), "Tolvane", false);
  {
    tolvane::testing::ScopedEnvironment root("TOLVANE_TWILIO_API_ROOT", "http://127.0.0.1:8181");
    read_twilio_api_origin_from_environment();
    EXPECT_EQ(twilio_api_root(), "http://127.0.0.1:8181/2010-04-01");
    // Plain http to another host is refused, so this reading must also drop the local address
    // accepted just before, not keep it.
    root.set("http://twilio.example.com");
    read_twilio_api_origin_from_environment();
    EXPECT_EQ(twilio_api_root(), "https://api.twilio.com/2010-04-01");
  }
  // The scoped variable has gone out of effect, but the root follows only once it is read again.
  read_twilio_api_origin_from_environment();
  EXPECT_EQ(twilio_api_root(), "https://api.twilio.com/2010-04-01");
  runtime::stop_log();

  // Read only after the log has been stopped, so that its lines are in the file.
  std::ifstream file(runtime::log_file_path(logs.path(), "Tolvane"));
  const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("[INFO] Twilio requests go to http://127.0.0.1:8181 (TOLVANE_TWILIO_API_ROOT is set)"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("[WARN] TOLVANE_TWILIO_API_ROOT is ignored"), std::string::npos) << log;
}

}  // namespace
}  // namespace tolvane::repository
