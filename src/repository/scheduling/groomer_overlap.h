// The overlap rule of the appointment book: a groomer takes one live
// appointment at a time and none in blocked time.
//
//   auto free = check_groomer_overlap(connection, groomer_id, {starts_at, ends_at}, moving_id, allow_overlap);
//   if (!free) return Unexpected(free.error());  // Conflict "That groomer already has ..."
//
// Intervals are half-open: one visit ending at 11:00 and the next starting at
// 11:00 do not overlap. Only live appointments (scheduled to ready for pickup)
// hold a slot, and only by their own groomer, not the groomers of their lines;
// blocks of the groomer and shop-wide blocks count whatever their type.
// Availability and business hours are not consulted.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"

namespace tolvane::repository {

// [starts_at, ends_at) in UTC epoch milliseconds.
struct TimeSpan {
  std::int64_t starts_at = 0;
  std::int64_t ends_at = 0;
};

// Succeeds at once when `allow_overlap`; otherwise Conflict when a live
// appointment of the groomer other than `leave_out`, or a block of the
// groomer or of the whole shop, overlaps `span`. On the caller's connection.
[[nodiscard]] RepositoryResult<void> check_groomer_overlap(database::Connection& connection, std::int64_t groomer_id,
                                                           TimeSpan span, std::optional<std::int64_t> leave_out,
                                                           bool allow_overlap);

// The keys of the groomer's live appointments other than `leave_out` that
// overlap `span`, by start. Blocks are not looked at. Throws SqliteError.
[[nodiscard]] std::vector<std::int64_t> overlapping_appointment_ids(database::Connection& connection,
                                                                    std::int64_t groomer_id, TimeSpan span,
                                                                    std::optional<std::int64_t> leave_out);

}  // namespace tolvane::repository
