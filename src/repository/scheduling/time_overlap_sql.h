// The overlap of a stored interval with a slot, as SQL conditions over a table
// with `starts_at` and `ends_at` (epoch milliseconds) and a slot bound to ?2
// (its start) and ?3 (its end, exclusive).
//
// An interval overlaps [?2, ?3) when it starts before ?3 and ends after ?2.
// One that lasts a day or less then starts less than a day before ?2, so a
// bounded range of a time index finds it, however many years the book holds;
// a longer one has an index of its own (generation 6), searched by its end.
// The two conditions never meet the same row, so their results can be joined
// with UNION ALL.
#pragma once

#include <string_view>

namespace tolvane::repository {

inline constexpr std::string_view kOverlapWithinADay = "starts_at>?2-86400000 AND starts_at<?3 AND ends_at>?2";
inline constexpr std::string_view kOverlapLongerThanADay =
    "ends_at-starts_at>86400000 AND ends_at>?2 AND starts_at<=?2-86400000";

}  // namespace tolvane::repository
