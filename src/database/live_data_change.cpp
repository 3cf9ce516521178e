#include "database/live_data_change.h"

#include <chrono>

namespace tolvane::database {

namespace {

// How long a change waits while a restore holds the writes.
constexpr std::chrono::seconds kChangePatience{10};

}  // namespace

std::optional<LiveDataGate::Pass> enter_live_data_change(const std::filesystem::path& database_file) {
  return LiveDataGate::instance().enter_write(database_file, kChangePatience);
}

}  // namespace tolvane::database
