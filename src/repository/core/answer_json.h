// Answers of the scheduling and checkout records list their keys sorted by
// the bytes of their names, while their audit after-images keep the record's
// field order. Both come from one record-order object:
//
//   Json record = appointment_record_json(appointment);  // audit after-image
//   Json answer = sorted_keys(record);                   // the page's answer
#pragma once

#include "util/json.h"

namespace tolvane::repository {

// `object` with its members sorted by key, recursively through nested
// objects and arrays. Any other value is returned unchanged.
[[nodiscard]] Json sorted_keys(const Json& value);

}  // namespace tolvane::repository
