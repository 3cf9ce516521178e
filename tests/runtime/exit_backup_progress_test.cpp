// The closing window's words for each step of the backup on exit, which the
// page's backup progress shows alike (tests/shared_cases/backup_steps.json).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "runtime/exit.h"
#include "util/json.h"

namespace tolvane::runtime {
namespace {

using backup::BackupActivity;
using backup::BackupKind;
using backup::BackupStage;

BackupStage stage_named(const std::string& name) {
  // A stage missing from this list is never matched, so a new one has to be added here before the
  // shared cases can name it.
  for (const BackupStage stage : {BackupStage::holding, BackupStage::copying_database, BackupStage::packing,
                                  BackupStage::checking_copy, BackupStage::checking})
    if (backup::backup_stage_text(stage) == name) return stage;
  // Records a failure without stopping the test; the stage returned below only lets the caller
  // carry on.
  ADD_FAILURE() << "no backup stage is called " << name;
  return BackupStage::holding;
}

TEST(ExitBackupProgress, EachStepIsWordedAsThePageWordsIt) {
  std::ifstream file(TOLVANE_BACKUP_STEPS_FILE);
  std::stringstream text;
  text << file.rdbuf();
  const Json steps = Json::parse(text.str()).at("steps");
  // With no steps the loop below would check nothing and still pass.
  ASSERT_FALSE(steps.empty());
  for (const Json& step : steps) {
    const std::string stage = step.at("stage").get<std::string>();
    // The total is 40 rather than 0, so packing has a known share and barFilled depends on the
    // stage alone.
    const ExitBackupProgress shown =
        describe_exit_backup_progress(BackupActivity{BackupKind::automatic, stage_named(stage), 40, 40});
    EXPECT_EQ(shown.step, step.at("sentence").get<std::string>()) << stage;
    EXPECT_EQ(shown.fraction.has_value(), step.at("barFilled").get<bool>()) << stage;
  }
}

TEST(ExitBackupProgress, TheBarShowsHowMuchIsPackedOnlyWhileThatIsKnown) {
  const ExitBackupProgress packing =
      describe_exit_backup_progress(BackupActivity{BackupKind::automatic, BackupStage::packing, 10, 40});
  EXPECT_EQ(packing.step, "Packing the database and files…");
  // 10 of 40 is 0.25, which a double holds exactly, so plain equality is enough.
  EXPECT_EQ(packing.fraction, 0.25);
  // A total of 0 gives no fraction at all, neither 0 nor a division by zero.
  EXPECT_FALSE(
      describe_exit_backup_progress(BackupActivity{BackupKind::automatic, BackupStage::packing, 0, 0}).fraction);
  // No activity yet still gets a sentence of its own.
  EXPECT_EQ(describe_exit_backup_progress(std::nullopt).step, "Waiting for the backup to begin…");
}

}  // namespace
}  // namespace tolvane::runtime
