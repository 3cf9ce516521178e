/*
 * Hands out turns per file in ticket order, with one mutex guarding the queues of all files. A
 * writer draws a ticket and sleeps until its file has no holder and that ticket is in front, then
 * its thread becomes the holder. Destroying the Turn gives the file up and wakes the sleepers.
 */
#include "database/write_turns.h"

#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace tolvane::database {

namespace {

struct Queue {
  std::thread::id holder;  // none while nobody has the turn
  int turns_of_holder = 0;
  std::list<std::uint64_t> waiting;  // tickets, in the order they were drawn
};

std::mutex turns_mutex;
// Shared by the writers of all files, so wake-ups use notify_all: a single one could reach a
// writer whose turn has not come.
std::condition_variable turn_passed;
std::uint64_t next_ticket = 0;

// By file; a file's queue goes when nobody has or waits for its turn.
std::map<std::string, Queue>& queues() {
  static std::map<std::string, Queue> by_file;
  return by_file;
}

}  // namespace

WriteTurns& WriteTurns::instance() {
  static WriteTurns turns;
  return turns;
}

// The emptied source passes nothing on when it is destroyed, so a turn counts down once.
WriteTurns::Turn::Turn(Turn&& other) noexcept
    : turns_(std::exchange(other.turns_, nullptr)), file_(std::move(other.file_)) {}

WriteTurns::Turn::~Turn() {
  if (turns_ != nullptr) turns_->pass_on(file_);
}

std::optional<WriteTurns::Turn> WriteTurns::take(const std::string& file, std::chrono::milliseconds patience) {
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock lock(turns_mutex);
  // Stays valid through the wait: map nodes do not move, and a queue with a waiting ticket is not
  // erased.
  Queue& queue = queues()[file];
  if (queue.holder != self) {
    const auto ticket = queue.waiting.insert(queue.waiting.end(), next_ticket++);
    const bool came = turn_passed.wait_for(
        lock, patience, [&] { return queue.holder == std::thread::id() && queue.waiting.front() == *ticket; });
    queue.waiting.erase(ticket);
    if (!came) {
      // The writer behind may be the first now.
      if (queue.holder == std::thread::id() && queue.waiting.empty()) queues().erase(file);
      turn_passed.notify_all();
      return std::nullopt;
    }
    queue.holder = self;
  }
  ++queue.turns_of_holder;
  return Turn(this, file);
}

void WriteTurns::pass_on(const std::string& file) {
  std::lock_guard lock(turns_mutex);
  const auto found = queues().find(file);
  Queue& queue = found->second;
  // After two nested takes, the first Turn to end leaves 1 and the thread keeps the file; the
  // second reaches 0 and frees it.
  if (--queue.turns_of_holder > 0) return;
  queue.holder = {};
  if (queue.waiting.empty())
    queues().erase(found);
  else
    turn_passed.notify_all();
}

std::size_t WriteTurns::waiting(const std::string& file) const {
  std::lock_guard lock(turns_mutex);
  const auto found = queues().find(file);
  return found == queues().end() ? 0 : found->second.waiting.size();
}

}  // namespace tolvane::database
