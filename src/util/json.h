#pragma once
// The JSON type of the bridge. Objects keep their keys in insertion order,
// because records travel with their keys in a fixed order.

#include <nlohmann/json.hpp>

namespace tolvane {
using Json = nlohmann::ordered_json;
}
