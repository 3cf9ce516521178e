#pragma once
// What a fuzz target asserts about a reader's answer. A broken promise stops
// the run like a crash, so libFuzzer keeps the input that broke it.
//
//   require(digits.find_first_not_of("0123456789") == std::string::npos, "phone_digits keeps only digits");

#include <cstdio>
#include <cstdlib>

namespace tolvane::fuzz {

inline void require(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

}  // namespace tolvane::fuzz
