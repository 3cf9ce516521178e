/*
 * Runs a job on a pthread with a chosen stack size: start() keeps the job in the object and gives
 * the thread its address, and join() clears the handle so that start() can be used again.
 */
#include "app/large_stack_thread.h"

namespace tolvane::app {
namespace {

void* run_job(void* job) {
  (*static_cast<const std::function<void()>*>(job))();
  return nullptr;
}

}  // namespace

bool ThreadWithStack::start(std::size_t stack_bytes, std::function<void()> job) {
  if (thread_) return false;
  // Kept as a member because the new thread reads it by address, possibly after start() has
  // returned.
  job_ = std::move(job);
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attributes, stack_bytes) == 0 &&
                       pthread_create(&thread, &attributes, run_job, &job_) == 0;
  pthread_attr_destroy(&attributes);
  if (started) thread_ = thread;
  return started;
}

void ThreadWithStack::join() {
  if (!thread_) return;
  pthread_join(*thread_, nullptr);
  thread_.reset();
}

bool run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& job) {
  ThreadWithStack thread;
  if (!thread.start(stack_bytes, job)) return false;
  thread.join();
  return true;
}

}  // namespace tolvane::app
