// The record an imported row links to (a pets row's owner, a visit row's
// pet), with the warning its row gives when the link was made by a phone,
// e-mail or name because the ID the row gives names no record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tolvane::repository {

struct ImportLink {
  std::int64_t id = 0;
  std::optional<std::string> warning;
};

}  // namespace tolvane::repository
