#pragma once
// Tests of the session keyring (suites named *OnKeyring) write and delete the
// program's real entries, so they run only in the throw-away keyring that
// scripts/in-private-keyring starts for `make test-native`, never in the
// keyring of a developer's desktop session. CTest runs them one at a time.

#include <gtest/gtest.h>

#include <cstdlib>

namespace tolvane::testing {

inline void require_private_keyring() {
  ASSERT_STREQ(std::getenv("TOLVANE_PRIVATE_KEYRING"), "1")
      << "run keyring tests through scripts/in-private-keyring (make test-native)";
}

}  // namespace tolvane::testing
