#pragma once
// How the shop's long work (a backup, a restore, the checks of their archives
// and database copies, an import's check of its file) shares the PC with the front desk. While the
// window is in use the work runs on a thread of its own at a lower priority,
// and its helpers leave one core to the desk, so a key typed at the desk is
// shown at once on a PC of two cores; the work still takes every cycle the
// desk leaves idle. While the window closes (the exit backup) nobody waits on
// the desk, and the work keeps the caller's priority and every core.
//
//   auto created = run_beside_the_desk([&] { return run_backup_under_lock(paths, kind); });
//   unsigned helpers = long_work_threads(8);  // called from within that work
//
// Linux keeps a nice value per thread, and a thread starts with the value of
// the thread that created it: the pools the work builds run at its priority.

#include <future>
#include <thread>
#include <type_traits>
#include <utility>

namespace tolvane {

// The nice value of long work beside the desk: such a thread weighs about a
// tenth of one of the desk's, and gives way as soon as one of them wakes.
inline constexpr int kBesideTheDeskNice = 10;

// The cores this process may run on (its CPU affinity, so a process pinned to
// two cores counts two), at least one.
[[nodiscard]] unsigned usable_cores();

// How many threads long work on the calling thread may keep busy, at most
// `most` and at least one: every usable core, or one fewer on a thread that
// runs beside the desk (one that run_beside_the_desk started, or any thread
// started from it).
[[nodiscard]] unsigned long_work_threads(unsigned most);

namespace detail {
// Lowers the calling thread to kBesideTheDeskNice for the rest of its life
// (a thread that runs nicer keeps its value), which marks it, and the threads
// it starts, as running beside the desk. Without privilege a thread cannot raise its priority again, so
// only a thread of the work's own may call it.
void enter_beside_the_desk();
}  // namespace detail

// Runs `work` on a thread of its own beside the desk and waits for it;
// answers what it answered, or throws what it threw.
template <typename Work>
std::invoke_result_t<Work&> run_beside_the_desk(Work&& work) {
  std::packaged_task<std::invoke_result_t<Work&>()> task([&work] {
    detail::enter_beside_the_desk();
    return work();
  });
  auto answer = task.get_future();
  std::thread(std::move(task)).join();
  return answer.get();
}

}  // namespace tolvane
