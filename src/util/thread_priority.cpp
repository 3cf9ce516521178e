#include "util/thread_priority.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tolvane {
namespace {

int nice_of_this_thread() {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  return errno == 0 ? nice : 0;
}

// A thread runs beside the desk when it runs at the long work's priority: the
// work's own thread, and every thread it or its helpers start, since a thread
// starts with the nice value of the thread that created it.
bool beside_the_desk() { return nice_of_this_thread() >= kBesideTheDeskNice; }

}  // namespace

unsigned usable_cores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) return std::max(CPU_COUNT(&allowed), 1);
  return std::max(std::thread::hardware_concurrency(), 1U);
}

unsigned long_work_threads(unsigned most) {
  const unsigned cores = usable_cores();
  const unsigned usable = beside_the_desk() && cores > 1 ? cores - 1 : cores;
  return std::clamp(usable, 1U, std::max(most, 1U));
}

namespace detail {

void enter_beside_the_desk() {
  // For a thread id, PRIO_PROCESS sets that thread alone. A thread that
  // already runs nicer keeps its value; should the system refuse, the work
  // still runs, at the desk's priority and on every core.
  if (beside_the_desk()) return;
  (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kBesideTheDeskNice);
}

}  // namespace detail
}  // namespace tolvane
