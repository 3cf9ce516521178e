/*
 * Checks what an onlooker can learn about a backup or restore from its data folder alone: whether
 * it is busy, which step it has reached and how many bytes are done. The folder counts as busy
 * through its operation lock, and reports fill in the details while that lock is held. The longer
 * tests run the real work on the test's thread while a second thread polls, then compare the
 * stages it caught with the expected order. Polling can miss a short stage, so a gap in the list
 * is accepted but a step out of order is not.
 */
#include "backup/backup_activity.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "backup/backup_fixture.h"
#include "backup/backup_writer.h"
#include "backup/operation_lock.h"
#include "backup/payload_writer.h"
#include "backup/restore_job.h"
#include "backup/watched_file_system.h"
#include "util/file_descriptor.h"

namespace tolvane::backup {
namespace {

class BackupActivityTest : public testing::BackupFixture {};

TEST_F(BackupActivityTest, TheFolderIsBusyExactlyWhileItsLockIsHeld) {
  EXPECT_FALSE(current_backup_activity(paths_.data_directory));
  report_backup_progress(paths_.data_directory, {BackupKind::manual, BackupStage::packing, 1, 2});
  EXPECT_FALSE(current_backup_activity(paths_.data_directory)) << "a report without the lock leaves no mark";
  {
    auto lock = acquire_backup_operation_lock(paths_.data_directory);
    ASSERT_TRUE(lock);
    // Moving the lock to a new owner must keep the folder busy. Both objects end with this block,
    // and only then is the folder expected to be free.
    auto moved = std::move(*lock);
    const auto held = current_backup_activity(paths_.data_directory);
    ASSERT_TRUE(held);
    // Nothing has been reported under this lock yet. The mark left by the lock alone has no kind
    // and the stage `holding`, and the earlier report made without the lock must not show up here.
    EXPECT_FALSE(held->kind);
    EXPECT_EQ(held->stage, BackupStage::holding);

    report_backup_progress(paths_.data_directory, {BackupKind::automatic, BackupStage::packing, 10, 300});
    // Adds to the bytes already reported and does not replace them: 10 from the report plus 90
    // here gives the 100 of 300 checked below.
    add_backup_bytes_done(paths_.data_directory, 90);
    const auto packing = current_backup_activity(paths_.data_directory / "." / "");
    ASSERT_TRUE(packing) << "the same folder written another way";
    EXPECT_EQ(packing->kind, BackupKind::automatic);
    EXPECT_EQ(packing->stage, BackupStage::packing);
    EXPECT_EQ(packing->bytes_done, 100u);
    EXPECT_EQ(packing->bytes_total, 300u);
    EXPECT_FALSE(current_backup_activity(directory_ / "elsewhere"));
  }
  EXPECT_FALSE(current_backup_activity(paths_.data_directory));
}

TEST_F(BackupActivityTest, ARestoreStaysBusyAfterItsSafetyBackupUntilItEnds) {
  add_client("Maple");
  auto created = run_backup_under_lock(paths_, BackupKind::manual);
  ASSERT_TRUE(created) << created.error().technical_text();
  EXPECT_FALSE(current_backup_activity(paths_.data_directory)) << "a finished backup leaves the folder free";

  std::optional<BackupActivity> during_swap;
  testing::WatchedFileSystem files;
  // Runs in the middle of the restore, at its first step through `files`. If the hook were never
  // called, `during_swap` would stay empty and the check after the restore would fail.
  files.at_first_step = [&] { during_swap = current_backup_activity(paths_.data_directory); };
  auto restored = restore_backup_archive(paths_, created->path, files);
  ASSERT_TRUE(restored) << restored.error().technical_text();
  ASSERT_TRUE(during_swap);
  EXPECT_FALSE(during_swap->kind) << "the safety backup's steps are over";
  EXPECT_FALSE(current_backup_activity(paths_.data_directory));
}

TEST_F(BackupActivityTest, ARestoreTellsEachOfItsStepsInOrder) {
  connect().exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
      "INSERT INTO clients (first_name, last_name) SELECT 'Client' || i, 'Tester' FROM n");
  // Sets a floor for the byte total checked later: the payload holds this attachment and the
  // database, so its total must come out above 200,000.
  add_attachment("pet/a.jpg", std::string(200'000, 'a'));
  auto created = run_backup_under_lock(paths_, BackupKind::manual);
  ASSERT_TRUE(created) << created.error().technical_text();

  // The only thing both threads touch while the restore runs, hence atomic. `seen` is a plain
  // vector that belongs to the watcher until it is joined.
  std::atomic<bool> finished{false};
  // Each change of step or writer stage, as first seen.
  std::vector<std::pair<RestoreStep, BackupActivity>> seen;
  std::jthread watcher([&] {
    while (!finished) {
      const auto step = current_restore_step(paths_.data_directory);
      const auto now = current_backup_activity(paths_.data_directory);
      // Either reading can be empty before the restore takes the folder or after it lets go, so
      // such samples are dropped.
      if (!step || !now) continue;
      // A new entry starts when the step or the stage changes. Otherwise the last entry is
      // overwritten, so each one ends up with the latest byte counts seen for it.
      if (seen.empty() || seen.back().first != *step || seen.back().second.stage != now->stage)
        seen.emplace_back(*step, *now);
      else
        seen.back().second = *now;
    }
  });
  std::optional<RestoreStep> at_swap;
  testing::WatchedFileSystem files;
  files.at_first_step = [&] { at_swap = current_restore_step(paths_.data_directory); };
  auto restored = restore_backup_archive(paths_, created->path, files);
  // Must be set before the join, or the watcher would loop for ever. The join must in turn come
  // before `seen` is read.
  finished = true;
  watcher.join();
  ASSERT_TRUE(restored) << restored.error().technical_text();

  EXPECT_EQ(at_swap, RestoreStep::swapping);
  const std::vector<RestoreStep> order{RestoreStep::reading_archive, RestoreStep::checking_restored_copy,
                                       RestoreStep::safety_backup, RestoreStep::swapping,
                                       RestoreStep::checking_installed_copy};
  std::ptrdiff_t last = 0;
  bool safety_backup_shown = false;
  for (const auto& [step, activity] : seen) {
    // Turns the step into its place in `order`. Equal places are allowed because one step can span
    // several writer stages: 0, 2, 2, 3 passes, while 0, 2, 1 fails.
    const std::ptrdiff_t at = std::ranges::find(order, step) - order.begin();
    EXPECT_GE(at, last) << restore_step_text(step) << " out of order";
    last = at;
    EXPECT_LE(activity.bytes_done, activity.bytes_total);
    if (step == RestoreStep::reading_archive && activity.bytes_total > 0) {
      EXPECT_GT(activity.bytes_total, 200'000u) << "the payload's bytes";
    }
    if (step == RestoreStep::safety_backup && activity.kind == BackupKind::pre_restore) safety_backup_shown = true;
  }
  EXPECT_TRUE(safety_backup_shown) << "the safety backup's own steps show within the restore's";
  EXPECT_FALSE(current_restore_step(paths_.data_directory));
}

TEST_F(BackupActivityTest, WaitingForTheCheckOfTheCopiedDatabaseIsAStepOfItsOwn) {
  // Enough rows that checking the copy takes a while after the packing.
  connect().exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
      "INSERT INTO clients (first_name, last_name) SELECT 'Client' || i, 'Tester' FROM n");
  std::atomic<bool> finished{false};
  std::vector<BackupActivity> steps;  // each step as first seen
  std::jthread watcher([&] {
    while (!finished) {
      const auto now = current_backup_activity(paths_.data_directory);
      // Samples without a kind show only the held lock and are skipped. Unlike in the restore
      // test, an entry is never updated, so it keeps the counts from the first sight of its stage.
      if (now && now->kind && (steps.empty() || steps.back().stage != now->stage)) steps.push_back(*now);
    }
  });
  auto created = run_backup_under_lock(paths_, BackupKind::manual);
  finished = true;
  watcher.join();
  ASSERT_TRUE(created) << created.error().technical_text();

  const std::vector<BackupStage> order{BackupStage::copying_database, BackupStage::packing, BackupStage::checking_copy,
                                       BackupStage::checking};
  // Starts below the first index because the comparison is strict: copying at 0 must pass, and a
  // stage that came back after another would fail.
  std::ptrdiff_t last = -1;
  bool checked_copy = false;
  for (const BackupActivity& step : steps) {
    const std::ptrdiff_t at = std::ranges::find(order, step.stage) - order.begin();
    EXPECT_GT(at, last) << "step " << backup_stage_text(step.stage) << " out of order";
    last = at;
    if (step.stage != BackupStage::checking_copy) continue;
    checked_copy = true;
    // This is the first sample of the stage, so the byte count must already be full when the wait
    // begins, not reach its total during it.
    EXPECT_EQ(step.bytes_done, step.bytes_total) << "packed before the wait";
  }
  EXPECT_TRUE(checked_copy) << "the wait for the copy's check is shown";
}

TEST_F(BackupActivityTest, PackingCountsEveryByteReadFromAFile) {
  // Three full MiB and 17 bytes more. If a reader takes at most 1 MiB at a time it needs four
  // reads, the last one short, which is where the lower bound on `calls` comes from.
  const std::string bytes(3 * 1024 * 1024 + 17, 'x');
  testing::write_file(directory_ / "payload.bin", bytes);
  FileDescriptor archive(::open((directory_ / "out.zip").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  ZipWriter zip(archive.get());
  PayloadWriter payload(zip, 2);
  std::uint64_t seen = 0;
  int calls = 0;
  // The callback is given the size of each read, not a running total, so the test adds them up
  // itself.
  payload.on_bytes_read([&](std::uint64_t read) {
    seen += read;
    ++calls;
  });
  ASSERT_TRUE(payload.add_file("payload.bin", directory_ / "payload.bin", BackupFileRole::attachment));
  ASSERT_TRUE(payload.finish());
  EXPECT_EQ(seen, bytes.size());
  EXPECT_GE(calls, 4) << "told chunk by chunk, not once at the end";
}

}  // namespace
}  // namespace tolvane::backup
