#include "util/thread_priority.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tolvane {
namespace {

thread_local bool beside_the_desk = false;

}  // namespace

unsigned usable_cores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) return std::max(CPU_COUNT(&allowed), 1);
  return std::max(std::thread::hardware_concurrency(), 1U);
}

unsigned long_work_threads(unsigned most) {
  const unsigned cores = usable_cores();
  const unsigned usable = beside_the_desk && cores > 1 ? cores - 1 : cores;
  return std::clamp(usable, 1U, std::max(most, 1U));
}

namespace detail {

void enter_beside_the_desk() {
  beside_the_desk = true;
  // For a thread id, PRIO_PROCESS reads and sets that thread alone. A thread
  // that already runs nicer keeps its value; should the system refuse, the
  // work still runs, at the desk's priority.
  const auto thread = static_cast<id_t>(gettid());
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, thread);
  if (errno == 0 && nice >= kBesideTheDeskNice) return;
  (void)setpriority(PRIO_PROCESS, thread, kBesideTheDeskNice);
}

}  // namespace detail
}  // namespace tolvane
