// A backup process killed at random moments: whatever it left, no file
// stands under an archive name unless it is a complete, verified archive,
// and no completed history row names anything else.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "backup/archive_verification.h"
#include "backup/backup_fixture.h"
#include "backup/backup_writer.h"
#include "util/sha256.h"

namespace tolvane::backup {
namespace {

class KilledBackupTest : public testing::BackupFixture {};

// Kills are spread over 16 rounds and the folder and history are checked once at the end, so
// leftovers of one round are also there while the next backup runs.
TEST_F(KilledBackupTest, NeverLeavesAHalfArchiveUnderAFinalNameNorACompletedRowForOne) {
  // The fixed seed repeats the photos from run to run; the delays still vary, as they scale with
  // the time measured below.
  std::mt19937 random(20240614);
  for (int i = 0; i < 12; ++i) {
    // Random bytes hardly compress, so about 4.8 MB must really be written, which gives the kills
    // time to land.
    std::string photo(400'000, '\0');
    for (char& c : photo) c = static_cast<char>(random());
    add_attachment("pet/" + std::to_string(i) + ".jpg", photo);
  }
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(run_backup_under_lock(paths_, BackupKind::manual));
  const auto one_backup = std::chrono::steady_clock::now() - started;

  // Up to 5/4 of a full run: if one takes 200 ms, delays run from 0 to 250 ms, so some children
  // may finish first.
  std::uniform_int_distribution<std::int64_t> moment(
      0, std::chrono::duration_cast<std::chrono::microseconds>(one_backup).count() * 5 / 4);
  for (int round = 0; round < 16; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child must leave through `_exit`, or it would go on into the parent's rounds and the
      // fixture's teardown.
      const bool written = static_cast<bool>(run_backup_under_lock(paths_, BackupKind::manual));
      ::_exit(written ? 0 : 1);
    }
    const std::int64_t delay = moment(random);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    ::kill(child, SIGKILL);
    // Not examined: killed and finished are both fine. Until it is waited for, a finished child
    // keeps its pid, so the signal cannot reach another process.
    int status = 0;
    ::waitpid(child, &status, 0);
    SCOPED_TRACE("killed after " + std::to_string(delay) + " us");
  }

  int archives = 0;
  for (const auto& entry : std::filesystem::directory_iterator(paths_.backup_directory)) {
    const std::string name = entry.path().filename();
    // Files under other names may be left by a kill and are not judged.
    if (!name.ends_with(".tolvane-backup")) continue;
    ++archives;
    auto verified = open_verified_backup_archive(entry.path());
    ASSERT_TRUE(verified) << name << ": " << verified.error().technical_text();
    EXPECT_TRUE(verify_archive_payload(entry.path(), verified->manifest, 2)) << name;
  }
  auto rows = connect().prepare(
      "SELECT archive_relative_path, archive_size_bytes, sha256 FROM backup_history WHERE status = 'completed'");
  int completed = 0;
  while (rows.step()) {
    ++completed;
    const std::filesystem::path archive = paths_.backup_directory / rows.column_text(0);
    ASSERT_TRUE(std::filesystem::exists(archive)) << archive;
    const std::string bytes = testing::read_file(archive);
    EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), rows.column_int64(1)) << archive;
    EXPECT_EQ(sha256_hex_of_bytes(bytes), rows.column_text(2)) << archive;
  }
  // The uninterrupted backup at the start accounts for at least one row.
  EXPECT_GE(completed, 1);
  EXPECT_LE(completed, archives) << "an archive may be published just before its row";
}

}  // namespace
}  // namespace tolvane::backup
