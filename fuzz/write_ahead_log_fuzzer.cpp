// Fuzz target: the reader of a SQLite write-ahead log, a file start-up finds
// beside the shop database and that may come from anywhere. What it accepts
// has a valid page size, and every frame it counts lies inside the bytes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "database/write_ahead_log.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto log = tolvane::database::parse_write_ahead_log(bytes);
  if (!log) return 0;
  tolvane::fuzz::require(log->page_size >= 512 && log->page_size <= 65'536 && (log->page_size & (log->page_size - 1)) == 0,
                         "an accepted log has a page size SQLite can have");
  tolvane::fuzz::require(32 + log->committed_frames * (24 + std::size_t{log->page_size}) <= size,
                         "every frame counted lies inside the log");
  tolvane::fuzz::require(log->first_page_digests.size() <= log->committed_frames,
                         "no more first pages than frames");
  return 0;
}
