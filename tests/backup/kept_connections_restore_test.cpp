// A restore while connections are kept open between operations: the restore
// closes them before it moves the files, and every thread reads the restored
// shop afterwards, never the file that was moved aside.

#include <gtest/gtest.h>

#include <future>
#include <latch>
#include <string>
#include <utility>
#include <vector>

#include "backup/backup_fixture.h"
#include "backup/restore_job.h"
#include "database/connection.h"

namespace tolvane::backup {
namespace {

class KeptConnectionsRestoreTest : public testing::BackupFixture {
 public:
  // The clients' first names, read on a kept connection.
  std::vector<std::string> names_on_kept_connection() const {
    auto connection = database::open_kept_connection(paths_.database_path);
    if (!connection) return {"cannot open: " + connection.error().technical_text()};
    auto query = connection->prepare("SELECT first_name FROM clients ORDER BY id");
    std::vector<std::string> names;
    while (query.step()) names.push_back(query.column_text(0));
    return names;
  }
};

TEST_F(KeptConnectionsRestoreTest, TwoThreadsWithIdleKeptConnectionsReadTheRestoredShop) {
  const std::filesystem::path archive = back_up_then_change();

  std::latch both_reading(2);
  std::latch both_idle(2);
  std::promise<void> restored;
  const std::shared_future<void> restore_done = restored.get_future().share();
  auto reader = [&] {
    std::vector<std::string> before;
    {
      // Both threads hold a connection at once, so two are kept afterwards.
      auto connection = database::open_kept_connection(paths_.database_path);
      if (connection) connection->exec("SELECT count(*) FROM clients");
      both_reading.arrive_and_wait();
      before = names_on_kept_connection();
    }
    both_idle.count_down();
    restore_done.wait();
    return std::make_pair(before, names_on_kept_connection());
  };
  auto first = std::async(std::launch::async, reader);
  auto second = std::async(std::launch::async, reader);
  both_idle.wait();

  auto outcome = restore_backup_archive(paths_, archive);
  restored.set_value();
  ASSERT_TRUE(outcome) << outcome.error().technical_text();

  const std::vector<std::string> current{"Before", "Current"};
  const std::vector<std::string> restored_shop{"Before"};
  for (auto* thread : {&first, &second}) {
    auto [before, after] = thread->get();
    EXPECT_EQ(before, current);
    EXPECT_EQ(after, restored_shop);
  }
  EXPECT_EQ(names_on_kept_connection(), restored_shop);
  EXPECT_TRUE(database::verify_database_integrity(paths_.database_path));
}

}  // namespace
}  // namespace tolvane::backup
