// Fuzz target: the strict reader of the archive's JSON documents
// ("manifest.json" and "metadata/restoration-settings.json"). Whatever the
// bytes, decoding answers a record or an error; a record that decodes must
// survive being written and read again unchanged.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "backup/manifest.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  using namespace tolvane::backup;

  if (auto manifest = parse_backup_manifest(bytes)) {
    // Text that is not UTF-8 cannot be written; everything else must round-trip.
    if (auto json = serialize_backup_manifest_json(*manifest)) {
      auto again = parse_backup_manifest(*json);
      tolvane::fuzz::require(again && *again == *manifest, "a decoded manifest reads back unchanged");
    }
  }
  if (auto snapshot = parse_restoration_settings(bytes)) {
    if (auto json = serialize_restoration_settings_json(*snapshot)) {
      auto again = parse_restoration_settings(*json);
      tolvane::fuzz::require(again && *again == *snapshot, "a decoded settings snapshot reads back unchanged");
    }
  }
  return 0;
}
