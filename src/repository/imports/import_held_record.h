// What a row whose record the shop already holds is told: the sentence naming
// that record, and the row of the same file that added it when an earlier row
// did (0 when the shop held it before the file).
#pragma once

#include <cstdint>
#include <string>

namespace tolvane::repository {

struct HeldRecord {
  std::string message;
  std::uint32_t same_as_row = 0;
};

}  // namespace tolvane::repository
