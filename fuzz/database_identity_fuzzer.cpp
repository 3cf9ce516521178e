// Fuzz target: the reader of the record of the shop database's identity, the
// file start-up trusts to let a write-ahead log be applied. A record it
// accepts is exactly its written form and reads back unchanged.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "database/database_identity.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane::database;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto record = parse_database_identity(bytes);
  if (!record) return 0;
  tolvane::fuzz::require(database_identity_text(*record) == bytes, "an accepted record is exactly its written form");
  const auto again = parse_database_identity(database_identity_text(*record));
  tolvane::fuzz::require(again && *again == *record, "a written record reads back unchanged");
  return 0;
}
