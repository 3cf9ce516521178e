/*
 * Checks that writers to one file get their turns in the order they asked, that a thread holding
 * the turn can take it again, and that a writer leaves the queue when its patience runs out.
 */
#include "database/write_turns.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tolvane::database {
namespace {

constexpr std::chrono::minutes kLongPatience{5};
const std::string kFile = "/shop/tolvane.sqlite3";

void wait_until_waiting(std::size_t writers) {
  while (WriteTurns::instance().waiting(kFile) != writers) std::this_thread::yield();
}

TEST(WriteTurns, WritersGetTheirTurnsInTheOrderTheyAsked) {
  auto& turns = WriteTurns::instance();
  std::optional<WriteTurns::Turn> first = turns.take(kFile, kLongPatience);
  ASSERT_TRUE(first);
  std::mutex order_mutex;
  std::vector<char> order;
  const auto writer = [&](char name) {
    // Declared before the lock and so destroyed after it: the name is recorded while the turn is
    // still held, which makes `order` the order of the turns. A writer that ran out of patience
    // records '!'.
    auto turn = turns.take(kFile, kLongPatience);
    std::lock_guard lock(order_mutex);
    order.push_back(turn ? name : '!');
  };
  {
    std::jthread second(writer, 'b');
    // Without this wait either thread could queue first, and the expected order would be luck.
    wait_until_waiting(1);
    std::jthread third(writer, 'c');
    wait_until_waiting(2);
    // Another file's writer does not queue behind them.
    EXPECT_TRUE(turns.take("/other/tolvane.sqlite3", std::chrono::milliseconds(0)));
    // Both threads are blocked behind `first`, so it must end before the closing brace joins them.
    first.reset();
  }
  EXPECT_EQ(order, (std::vector<char>{'b', 'c'}));
  EXPECT_EQ(turns.waiting(kFile), 0u);
}

TEST(WriteTurns, TheHolderPassesAtOnceAndAWriterOutOfPatienceGivesUp) {
  auto& turns = WriteTurns::instance();
  std::optional<WriteTurns::Turn> outer = turns.take(kFile, kLongPatience);
  std::optional<WriteTurns::Turn> inner = turns.take(kFile, std::chrono::milliseconds(0));
  ASSERT_TRUE(outer && inner);
  const auto other_thread_gets_a_turn = [&] {
    bool got = false;
    // Joined at once, so `got` is written before it is read.
    std::jthread([&] { got = turns.take(kFile, std::chrono::milliseconds(0)).has_value(); }).join();
    return got;
  };
  EXPECT_FALSE(other_thread_gets_a_turn());
  EXPECT_EQ(turns.waiting(kFile), 0u) << "a writer that gave up is no longer in the queue";
  inner.reset();
  EXPECT_FALSE(other_thread_gets_a_turn()) << "the turn passes on only when the holder's last one ends";
  outer.reset();
  EXPECT_TRUE(other_thread_gets_a_turn());
}

}  // namespace
}  // namespace tolvane::database
