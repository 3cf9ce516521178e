#pragma once
// Runs the process in one time zone for the life of the object (TZ, which the
// C library's local time reads as the computer's zone) and puts the old one
// back afterwards.

#include <time.h>

#include <optional>
#include <string>

#include "support/scoped_environment.h"

namespace tolvane::testing {

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const std::string& zone) {
    environment_.emplace("TZ", zone);
    ::tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;
  ~ScopedTimeZone() {
    environment_.reset();
    ::tzset();
  }

 private:
  std::optional<ScopedEnvironment> environment_;
};

}  // namespace tolvane::testing
