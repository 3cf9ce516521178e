// Fuzz target: the portable-path rule that every entry name, manifest path
// and attachment path passes. What the strict form accepts is its own
// normal form; what the normalizer answers is accepted by the strict form.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "backup/portable_path.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane::backup;
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  if (auto valid = validate_portable_relative_path(path)) {
    auto normal = normalize_portable_components(path);
    tolvane::fuzz::require(normal && *normal == path && *valid == path, "a valid path is its own normal form");
  }
  if (auto normal = normalize_portable_components(path)) {
    auto valid = validate_portable_relative_path(*normal);
    tolvane::fuzz::require(valid && *valid == *normal, "a normal form is a valid path");
    (void)case_folded_name(*normal);
  }
  return 0;
}
