// The report window the reports screen sends to getReports: two RFC 3339
// texts, kept as sent (the answer echoes them unchanged) and parsed by the
// report itself. Read from {"from": ..., "to": ...} or ["from", "to"].
#pragma once

#include <string>

#include "repository/core/decode.h"

namespace tolvane::repository {

struct DateRange {
  std::string from;  // the window includes it
  std::string to;    // the window ends before it
};

template <>
struct InputRecord<DateRange> {
  static constexpr auto layout =
      record_layout<DateRange>("DateRange", field("from", &DateRange::from), field("to", &DateRange::to));
};

}  // namespace tolvane::repository
