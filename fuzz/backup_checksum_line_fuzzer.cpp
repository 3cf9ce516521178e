// Fuzz target: the reader of "manifest.sha256". A line it accepts names a
// digest of 64 lower-case hexadecimal digits, and the writer's own form of
// that digest is accepted again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "backup/archive_verification.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane::backup;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto digest = parse_manifest_checksum(bytes);
  if (!digest) return 0;
  tolvane::fuzz::require(digest->size() == 64 && digest->find_first_not_of("0123456789abcdef") == std::string::npos,
                         "an accepted checksum names 64 lower-case hexadecimal digits");
  auto again = parse_manifest_checksum(*digest + "  manifest.json\n");
  tolvane::fuzz::require(again && *again == *digest, "the writer's form of an accepted digest is accepted");
  return 0;
}
