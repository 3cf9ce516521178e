// A process killed at random moments while two threads write through kept
// connections: every change it acknowledged is in the file afterwards, and
// the file passes SQLite's integrity check.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <random>
#include <set>
#include <thread>

#include "repository/core/repository_connection.h"
#include "repository/fixtures/migrated_database.h"

namespace tolvane::repository {
namespace {

constexpr int kWritesPerThread = 100'000;  // far more than a round lets happen

// Adds staff member `number` in a change of its own, then reports it on `acknowledgements`.
void write_staff_until_killed(const std::filesystem::path& database_file, int first_number, int acknowledgements) {
  for (std::int32_t number = first_number; number < first_number + kWritesPerThread; ++number) {
    auto written = write_in_transaction(database_file, [&](database::Connection& connection) -> RepositoryResult<void> {
      connection.prepare("INSERT INTO staff(first_name, display_name, internal_notes) VALUES ('Killed', ?1, ?2)")
          .bind_all(std::to_string(number), std::string(2'000, 'n'))
          .run();
      return {};
    });
    if (!written) ::_exit(2);
    if (::write(acknowledgements, &number, sizeof number) != sizeof number) ::_exit(3);
  }
}

std::set<std::int32_t> stored_staff_numbers(const testing::MigratedDatabase& shop) {
  std::set<std::int32_t> numbers;
  auto rows = shop.connect().prepare("SELECT CAST(display_name AS INTEGER) FROM staff WHERE first_name = 'Killed'");
  while (rows.step()) numbers.insert(static_cast<std::int32_t>(rows.column_int64(0)));
  return numbers;
}

TEST(KilledWrites, NothingAcknowledgedIsLostAndTheFileStaysWhole) {
  testing::MigratedDatabase shop;
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> moment_us(0, 50'000);
  std::set<std::int32_t> acknowledged;
  for (int round = 0; round < 12; ++round) {
    std::array<int, 2> pipe_ends{};
    ASSERT_EQ(::pipe(pipe_ends.data()), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_ends[0]);
      const int base = (round + 1) * 1'000'000;
      std::thread other([&] { write_staff_until_killed(shop.path(), base + 500'000, pipe_ends[1]); });
      write_staff_until_killed(shop.path(), base, pipe_ends[1]);
      other.join();
      ::_exit(0);
    }
    ::close(pipe_ends[1]);
    // Once the writers are under way, at a random moment.
    std::int32_t number = 0;
    ASSERT_EQ(::read(pipe_ends[0], &number, sizeof number), static_cast<ssize_t>(sizeof number));
    acknowledged.insert(number);
    const int delay = moment_us(random);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    SCOPED_TRACE("killed after " + std::to_string(delay) + " us");
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << status;
    while (::read(pipe_ends[0], &number, sizeof number) == sizeof number) acknowledged.insert(number);
    ::close(pipe_ends[0]);

    const std::set<std::int32_t> stored = stored_staff_numbers(shop);
    for (const std::int32_t each : acknowledged) ASSERT_TRUE(stored.contains(each)) << "lost change " << each;
    ASSERT_TRUE(database::verify_database_integrity(shop.path()));
  }
}

}  // namespace
}  // namespace tolvane::repository
