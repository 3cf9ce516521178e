/*
 * Checks the gate that lets work on a shop's database pass, or makes it wait while someone holds
 * the writes or the connections. Passes and holds last as long as their objects, and a thread's
 * own hold does not block it, so the tests use std::async to act as somebody else. Short timeouts
 * show that a call is blocked, long ones that it is let through in the end.
 */
#include "database/live_data_gate.h"

#include <gtest/gtest.h>

#include <future>

namespace tolvane::database {
namespace {

using namespace std::chrono_literals;

// Only names a database to the gate; these tests create no file there.
const std::filesystem::path kShop = "/shops/one/tolvane.sqlite3";

TEST(LiveDataGate, HeldWritesMakeOtherThreadsWaitButNotTheHolder) {
  auto& gate = LiveDataGate::instance();
  auto writes = gate.hold_writes(kShop, 1s);
  ASSERT_TRUE(writes);
  EXPECT_TRUE(gate.enter_write(kShop, 0ms)) << "the holder's own work passes";
  EXPECT_TRUE(std::async(std::launch::async, [&] { return gate.enter_connection(kShop, 0ms).has_value(); }).get())
      << "reads go on while only writes are held";
  EXPECT_FALSE(std::async(std::launch::async, [&] { return gate.enter_write(kShop, 50ms).has_value(); }).get());
  EXPECT_TRUE(
      std::async(std::launch::async, [&] { return gate.enter_write("/shops/two/tolvane.sqlite3", 0ms).has_value(); })
          .get())
      << "another shop's database is not held";

  auto waiting = std::async(std::launch::async, [&] { return gate.enter_write(kShop, 5s).has_value(); });
  // Still waiting after 100 ms shows the write is blocked; moving the hold into the inner block
  // then ends it.
  EXPECT_EQ(waiting.wait_for(100ms), std::future_status::timeout);
  { auto released = std::move(*writes); }
  EXPECT_TRUE(waiting.get()) << "a waiting write goes on once the hold ends";
}

TEST(LiveDataGate, AHoldWaitsForPassesUnderWayAndNestedPassesNeverWait) {
  auto& gate = LiveDataGate::instance();
  std::promise<void> entered;
  std::promise<void> finish;
  auto writer = std::async(std::launch::async, [&] {
    auto pass = gate.enter_write(kShop, 0ms);
    entered.set_value();
    finish.get_future().wait();
    // A change that has begun may take further passes while a restore waits for it.
    return gate.enter_write(kShop, 0ms).has_value();
  });
  entered.get_future().wait();
  auto hold = std::async(std::launch::async, [&] { return gate.hold_writes(kShop, 5s).has_value(); });
  // The hold is already waiting when the writer asks for its second pass. If that pass had to wait
  // for the hold, each would wait for the other.
  EXPECT_EQ(hold.wait_for(100ms), std::future_status::timeout) << "the hold waits for the write under way";
  finish.set_value();
  EXPECT_TRUE(writer.get());
  EXPECT_TRUE(hold.get());
  // The hold object died on the other thread's stack; the gate is open again.
  EXPECT_TRUE(gate.enter_write(kShop, 0ms));
}

TEST(LiveDataGate, HeldConnectionsGiveUpWhenAConnectionStaysOpen) {
  auto& gate = LiveDataGate::instance();
  // The pass is taken on another thread and moved out, so it stays open and does not belong to the
  // thread that asks for the hold.
  auto open_connection = std::async(std::launch::async, [&] { return gate.enter_connection(kShop, 0ms); }).get();
  ASSERT_TRUE(open_connection);
  EXPECT_FALSE(gate.hold_connections(kShop, 50ms));
  EXPECT_TRUE(std::async(std::launch::async, [&] { return gate.enter_connection(kShop, 0ms).has_value(); }).get())
      << "a hold that gave up leaves the gate open";
}

}  // namespace
}  // namespace tolvane::database
