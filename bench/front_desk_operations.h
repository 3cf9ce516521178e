#pragma once
// The front desk's steps of a visit on the large shop: a check-in with the
// desk's observations, contact updates and two before photos; a checkout of a
// visit of three service lines with a discount, a tip and two payments; and a
// price quote read through 50 pricing rules of one service.
//
// What they need that the large shop does not have (the shop's tax rate, the
// visits in their statuses, the photos, the rules) is written untimed into the
// working copy before the operations are recorded; the writes come with the
// statements that put their visit back between runs.

#include <filesystem>
#include <vector>

#include "bench_operation.h"

namespace tolvane::bench {

std::vector<BenchOperation> front_desk_operations(const std::filesystem::path& database_file);

}  // namespace tolvane::bench
