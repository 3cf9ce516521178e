#include "util/thread_priority.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <stdexcept>
#include <thread>

namespace tolvane {
namespace {

int nice_of_this_thread() { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); }

// Runs `check` on a thread of its own allowed on the first `cores` CPUs this process may use.
template <typename Check>
void on_cores(int cores, Check check) {
  std::thread([&] {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
      if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &pinned), ++taken;
    ASSERT_EQ(CPU_COUNT(&pinned), cores) << "this machine offers fewer cores";
    ASSERT_EQ(sched_setaffinity(0, sizeof(pinned), &pinned), 0);
    check();
  }).join();
}

TEST(ThreadPriority, WorkBesideTheDeskRunsNicerAndSoDoThreadsItStartsWhileTheCallerKeepsItsPriority) {
  const int before = nice_of_this_thread();
  ASSERT_LT(before, kBesideTheDeskNice) << "run the tests at the desk's priority";
  int worker = 0;
  int helper = 0;
  const int answer = run_beside_the_desk([&] {
    worker = nice_of_this_thread();
    std::thread([&] { helper = nice_of_this_thread(); }).join();
    return 7;
  });
  EXPECT_EQ(answer, 7);
  EXPECT_EQ(worker, kBesideTheDeskNice);
  EXPECT_EQ(helper, kBesideTheDeskNice);
  EXPECT_EQ(nice_of_this_thread(), before);
}

TEST(ThreadPriority, WorkBesideTheDeskLeavesOneCoreToTheDeskAndOtherWorkTakesEveryCore) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "needs two cores";
  on_cores(2, [] {
    EXPECT_EQ(usable_cores(), 2U);
    EXPECT_EQ(long_work_threads(8), 2U);
    EXPECT_EQ(run_beside_the_desk([] { return long_work_threads(8); }), 1U);
    // A thread the work starts for a part of it (as the backup checks its copy
    // on one) counts as that work, not as the desk.
    EXPECT_EQ(
        run_beside_the_desk([] { return std::async(std::launch::async, [] { return long_work_threads(8); }).get(); }),
        1U);
  });
  on_cores(1, [] {
    EXPECT_EQ(run_beside_the_desk([] { return long_work_threads(8); }), 1U);
    EXPECT_EQ(long_work_threads(0), 1U);
  });
  EXPECT_EQ(long_work_threads(1), 1U);
}

TEST(ThreadPriority, WhatTheWorkThrowsReachesTheCaller) {
  EXPECT_THROW(run_beside_the_desk([]() -> int { throw std::runtime_error("the archive could not be read"); }),
               std::runtime_error);
}

}  // namespace
}  // namespace tolvane
