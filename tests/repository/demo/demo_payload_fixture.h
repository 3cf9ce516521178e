#pragma once
// The demo shop exactly as the page generates and sends it to seedDemoShop
// (tests/fixtures/demo_seed_payload.json), and copies of it with one change.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "util/json.h"
#include "util/request_text.h"

namespace tolvane::repository::testing {

inline std::string demo_seed_payload_text() {
  std::ifstream file(TOLVANE_DEMO_SEED_PAYLOAD_FILE, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Parsed once per test program (some 300 KB of JSON); each caller gets its own copy.
inline Json demo_seed_payload() {
  static const Json parsed = [] {
    auto text = parse_request_text(demo_seed_payload_text());
    return text ? *text : Json();
  }();
  EXPECT_FALSE(parsed.is_null()) << "the committed demo payload is JSON";
  return parsed;
}

// `payload` with the value at `pointer` ("/pets/0/weightLbs") replaced.
inline Json with_value(Json payload, std::string_view pointer, Json value) {
  payload[Json::json_pointer(std::string(pointer))] = std::move(value);
  return payload;
}

// `payload` without the member at `pointer`.
inline Json without_member(Json payload, std::string_view pointer) {
  const Json::json_pointer path{std::string(pointer)};
  payload[path.parent_pointer()].erase(path.back());
  return payload;
}

}  // namespace tolvane::repository::testing
