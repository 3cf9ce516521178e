/*
 * Runs small shell scripts through run_child_process and checks what comes back: output, exit
 * status, or the kind of failure. The fixture writes each script into its own temporary directory,
 * and the tests then pass the path, the arguments and an optional deadline. The last test looks up
 * names on a PATH built from directories of the same kind.
 */
#include "platform/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/scoped_environment.h"
#include "support/stand_in_program.h"
#include "support/temp_dir.h"

namespace tolvane::platform {
namespace {

using namespace std::chrono_literals;

// Gone, or a zombie that nobody has reaped yet.
bool has_ended(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_field, name, state;
  // Reads the first three words, as in `1234 (sleep) S`, so it suits a program name without
  // spaces. A process that is gone has no stat file, the read fails, and that counts as ended.
  if (!(stat >> pid_field >> name >> state)) return true;
  return state == "Z" || state == "X";
}

class ChildProcessTest : public ::testing::Test {
 protected:
  std::filesystem::path script(std::string_view name, std::string_view body) {
    const auto path = dir_ / std::string(name);
    tolvane::testing::write_executable(path, "#!/bin/sh\n" + std::string(body) + "\n");
    return path;
  }

  tolvane::testing::TempDir dir_;
};

TEST_F(ChildProcessTest, PassesEachArgumentWholeAndCapturesBothStreamsAndTheStatus) {
  const auto program = script("echo-arguments", R"(for a in "$@"; do printf '[%s]' "$a"; done
cat                      # standard input is the null device: nothing, and no wait
echo 'to error' >&2
exit 3)");
  // An empty argument shows up as [] in the output. A shell in between would split the last one at
  // ; and | and expand $HOME.
  const std::vector<std::string> arguments = {"--config", "", "two words", "it's \"quoted\"", "a;b|c $HOME"};
  auto ran = run_child_process(program, arguments, 5s);
  ASSERT_TRUE(ran) << ran.error().text;
  EXPECT_EQ(ran->standard_output, R"([--config][][two words][it's "quoted"][a;b|c $HOME])");
  EXPECT_EQ(ran->standard_error, "to error\n");
  // A non-zero status is still a completed run: the result holds a value, and succeeded() is what
  // tells them apart.
  EXPECT_EQ(ran->exit_status, 3);
  EXPECT_FALSE(ran->succeeded());
}

TEST_F(ChildProcessTest, DrainsOutputLargerThanAPipeHoldsOnBothStreams) {
  // 1 MiB on each stream (sixteen pipes full), written alternately: a reader
  // that waited for the end before reading would leave the program blocked on
  // a full pipe. The deadline only stops a hang; a busy machine needs room.
  const auto program = script("talkative", R"(i=0
while [ $i -lt 16 ]; do
  head -c 65536 /dev/zero | tr '\0' 'o'
  head -c 65536 /dev/zero | tr '\0' 'e' >&2
  i=$((i + 1))
done)");
  auto ran = run_child_process(program, {}, 120s);
  ASSERT_TRUE(ran) << ran.error().text;
  EXPECT_TRUE(ran->succeeded());
  // 16 rounds of 65536 bytes make 1048576, which is 1 << 20.
  EXPECT_EQ(ran->standard_output, std::string(1 << 20, 'o'));
  EXPECT_EQ(ran->standard_error, std::string(1 << 20, 'e'));
}

TEST_F(ChildProcessTest, KillsAProgramStillRunningAtTheDeadlineWithWhatItStarted) {
  const auto pid_file = dir_ / "helper.pid";
  // `wait` keeps the shell alive past the deadline, and $! hands the test the pid of the
  // background sleep.
  const auto program = script("hangs", "sleep 30 &\necho $! > '" + pid_file.string() + "'\nwait");
  const auto started = std::chrono::steady_clock::now();
  auto ran = run_child_process(program, {}, 300ms);
  const auto took = std::chrono::steady_clock::now() - started;

  ASSERT_FALSE(ran);
  EXPECT_EQ(ran.error().kind, ChildProcessFailure::Kind::timed_out);
  EXPECT_GE(took, 300ms);
  // Far below the 30 seconds of the sleep, so a call that waited for the helper to finish would
  // fail here.
  EXPECT_LT(took, 5s);

  // The helper it started in the background went with it.
  int helper = 0;
  std::ifstream(pid_file) >> helper;
  // If the script wrote no pid, helper stays 0; /proc/0/stat does not exist, so has_ended would
  // report a false success.
  ASSERT_GT(helper, 0);
  bool helper_ended = false;
  // A killed process may take a moment to disappear, so this polls for up to 100 × 20 ms, about 2
  // seconds.
  for (int tries = 0; tries < 100 && !helper_ended; ++tries) {
    helper_ended = has_ended(helper);
    if (!helper_ended) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(helper_ended);
}

TEST_F(ChildProcessTest, WithoutADeadlineWaitsForTheEnd) {
  auto ran = run_child_process(script("slow", "sleep 1\necho done"), {}, std::nullopt);
  ASSERT_TRUE(ran) << ran.error().text;
  EXPECT_EQ(ran->standard_output, "done\n");
}

TEST_F(ChildProcessTest, AProgramThatCannotStartOrEndsBySignalIsNoSuccess) {
  auto missing = run_child_process(dir_ / "no-such-program", {}, 5s);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, ChildProcessFailure::Kind::not_started);
  // The system's own wording for ENOENT.
  EXPECT_EQ(missing.error().text, "No such file or directory");

  // The shell kills itself, so the run completes and has a value but no exit status to report.
  auto signalled = run_child_process(script("killed", "kill -KILL $$"), {}, 5s);
  ASSERT_TRUE(signalled) << signalled.error().text;
  EXPECT_EQ(signalled->exit_status, std::nullopt);
  EXPECT_FALSE(signalled->succeeded());
}

TEST_F(ChildProcessTest, FindsTheFirstSearchPathDirectoryHoldingTheName) {
  std::filesystem::create_directories(dir_ / "first");
  std::filesystem::create_directories(dir_ / "second");
  std::filesystem::create_directories(dir_ / "third");
  std::ofstream(dir_ / "second" / "rustdesk") << "";
  std::ofstream(dir_ / "third" / "rustdesk") << "";
  std::ofstream(dir_ / "first" / "rustdesk.exe") << "";  // the name must match exactly

  // The leading and doubled colons make empty entries, which must neither match nor end the
  // search. Both second and third hold the name, so the order of PATH decides.
  tolvane::testing::ScopedEnvironment path(
      "PATH", "::" + (dir_ / "first").string() + "::" + (dir_ / "second").string() + ":" + (dir_ / "third").string());
  EXPECT_EQ(find_on_search_path("rustdesk"), dir_ / "second" / "rustdesk");
  EXPECT_EQ(find_on_search_path("pwsh"), std::nullopt);
  path.set(std::nullopt);
  EXPECT_EQ(find_on_search_path("rustdesk"), std::nullopt);
}

}  // namespace
}  // namespace tolvane::platform
