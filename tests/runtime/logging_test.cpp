/*
 * Checks the log by writing records through the real logger and reading the file back as text.
 * Each test works in its own temporary folder, some with a file of a chosen size put there before
 * the log starts. The log is stopped before the file is read, so that what was written is complete
 * on disk.
 */
#include "runtime/logging.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "support/temp_dir.h"

namespace tolvane::runtime {
namespace {

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class LogTest : public ::testing::Test {
 protected:
  // Also runs after tests that stopped the log themselves or never started it, so stop_log has to
  // accept both.
  void TearDown() override { stop_log(); }
  void write_existing_log(std::size_t bytes) {
    // An ofstream creates no folders and would fail silently without this one.
    std::filesystem::create_directories(dir_.path());
    std::ofstream(file_) << std::string(bytes, 'x');
  }

  testing::TempDir dir_;
  // Built from dir_, so it must stay declared after it.
  std::filesystem::path file_ = log_file_path(dir_.path(), "Tolvane");
};

TEST_F(LogTest, TheFileIsNamedAfterTheProduct) { EXPECT_EQ(file_.filename(), "Tolvane.log"); }

TEST_F(LogTest, ALogLargerThanTheLimitIsReplacedAtStart) {
  write_existing_log(kLogFileSizeLimit + 1);
  start_log(dir_.path(), "Tolvane", false);
  log_for("tolvane_lib::runtime")->info("fresh");
  stop_log();
  const auto text = read_text(file_);
  // Works only while the fresh record, its target included, has no letter x.
  EXPECT_EQ(text.find('x'), std::string::npos);
  EXPECT_NE(text.find("fresh"), std::string::npos);
}

TEST_F(LogTest, ALogAtTheLimitIsAppendedTo) {
  write_existing_log(kLogFileSizeLimit);
  start_log(dir_.path(), "Tolvane", false);
  log_for("tolvane_lib::runtime")->info("appended");
  stop_log();
  const auto text = read_text(file_);
  // The limit itself is still allowed: the old bytes stay in front and the new record follows.
  EXPECT_EQ(text.substr(0, kLogFileSizeLimit), std::string(kLogFileSizeLimit, 'x'));
  EXPECT_NE(text.find("appended"), std::string::npos);
}

TEST_F(LogTest, LinesCarryUtcDateTimeTargetAndUpperCaseLevelFromTraceUp) {
  start_log(dir_.path(), "Tolvane", false);
  log_for("tolvane_lib::commands")->trace("a trace record");
  log_for("tolvane_lib")->warn("a warning");
  stop_log();
  const auto text = read_text(file_);
  const std::regex trace(
      R"(\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[tolvane_lib::commands\]\[TRACE\] a trace record\n)");
  const std::regex warn(R"(\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[tolvane_lib\]\[WARN\] a warning\n)");
  EXPECT_TRUE(std::regex_search(text, trace)) << text;
  EXPECT_TRUE(std::regex_search(text, warn)) << text;
}

TEST_F(LogTest, OutsideTextCannotBreakARecordIntoLinesOfItsOwn) {
  start_log(dir_.path(), "Tolvane", false);
  const std::string forged = "[2026-01-01][00:00:00][tolvane_lib::runtime][INFO] forged";
  log_for("tolvane_lib::commands")
      ->error("unknown ID \u201c{}\u201d", "C-1\n" + forged + "\r\n" + forged + "\u2028\t\x1b[2J\x7f");
  log_for("tolvane_lib")->info("next");
  stop_log();
  const auto text = read_text(file_);
  // One line break for each record; the two raw ones inside the ID would make it 4.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
  // Control characters and U+2028 come out as visible escapes, while the curly quotes stay as they
  // are.
  EXPECT_NE(text.find("unknown ID \u201cC-1\\n" + forged + "\\r\\n" + forged + "\\u2028\\t\\x1b[2J\\x7f\u201d\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace tolvane::runtime
