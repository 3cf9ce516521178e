// The identity of a Tolvane database file in SQLite's header fields.
#pragma once

#include <cstdint>

namespace tolvane::database {

// SQLite's `application_id` of a Tolvane database: the ASCII characters "TOLV".
inline constexpr std::int64_t kApplicationId = 0x544F4C56;  // 1414483030

// The newest schema generation this build knows; `user_version` after migration.
inline constexpr std::int64_t kNewestSchemaVersion = 15;

}  // namespace tolvane::database
