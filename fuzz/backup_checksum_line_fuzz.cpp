// Fuzz target: the reader of "manifest.sha256". A line it accepts names a
// digest of 64 lower-case hexadecimal digits, and the writer's own form of
// that digest is accepted again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "backup/archive_verification.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane::backup;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto digest = parse_manifest_checksum(bytes);
  if (!digest) return 0;
  if (digest->size() != 64 || digest->find_first_not_of("0123456789abcdef") != std::string::npos) __builtin_trap();
  auto again = parse_manifest_checksum(*digest + "  manifest.json\n");
  if (!again || *again != *digest) __builtin_trap();
  return 0;
}
